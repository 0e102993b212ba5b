// The gallery: thumbnails of the SD card's pictures six to a page, the pager,
// the selection mode with its delete, the full-screen picture with swipes, its
// delete and details, and the card poll.
#include "gallery_page.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interface_flags.h"
#include "ir_cv_120_90.h"
#include "language.h"
#include "photo_album.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

GalleryPage gallery;
GalleryTools tools;
IMG_Message img_mes;

char **all_pic_path = nullptr;
int picture_num = 0;
int picture_all_index = 1;
int picture_current_index = 1;
int picture_index = 0;
int preview_index = 0;

lv_obj_t *img[GALLERY_PLACES];
lv_obj_t *label_num[GALLERY_PLACES];
lv_obj_t *white_border[GALLERY_PLACES];
lv_obj_t *select_img[GALLERY_PLACES];
lv_obj_t *not_selected_img[GALLERY_PLACES];
int celect_flag[GALLERY_PLACES];

uint8_t delete_mode_flag = 0;
uint8_t edit_cancal_flag = 0;
uint8_t last_sd_status = 0;
lv_obj_t *no_sdcard_win = nullptr;
lv_obj_t *del_mask_bg = nullptr;
lv_obj_t *bg_img = nullptr;
lv_timer_t *check_sd_timer = nullptr;

namespace {

constexpr uint32_t kCardPollMs = 1000;
constexpr uint16_t kThumbZoom = 78;  // of 256: a 320x240 picture shows about 98x73
constexpr uint32_t kBorderGrey = 0x646464;

struct Place {
    lv_coord_t x, y;    // thumbnail and frame
    lv_coord_t lx, ly;  // file-name label
};
const Place kPlaces[GALLERY_PLACES] = {
    {-11, -11, -6, 63}, {94, -11, 97, 63}, {199, -11, 204, 63},
    {-11, 76, -6, 150}, {94, 76, 97, 150}, {199, 76, 204, 150},
};

lv_style_t gallery_label_style;
bool label_style_ready = false;

void show(lv_obj_t *obj, bool on) { ui_show(obj, on); }

bool shown(lv_obj_t *obj) { return obj && !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }

void free_list(void)
{
    if (all_pic_path) {
        for (int i = 0; i < picture_num; ++i)
            std::free(all_pic_path[i]);
        std::free(all_pic_path);
    }
    all_pic_path = nullptr;
    picture_num = 0;
}

void clear_selections(void)
{
    for (int &f : celect_flag)
        f = 0;
}

int selected_count(void)
{
    int n = 0;
    for (int i = 0; i < GALLERY_PLACES; ++i)
        n += celect_flag[i] != 0;
    return n;
}

// The widgets of one page of thumbnails; dropped whenever img_list is emptied.
void forget_places(void)
{
    for (int i = 0; i < GALLERY_PLACES; ++i)
        img[i] = label_num[i] = white_border[i] = select_img[i] = not_selected_img[i] = nullptr;
}

// Every widget pointer of the page but its screen. Run after the screen was
// emptied: a pointer kept past that would let the card poll or a later tap
// reach a deleted object.
void forget_widgets(void)
{
    lv_obj_t *screen = gallery.main_page;
    gallery = GalleryPage{};
    gallery.main_page = screen;
    tools = GalleryTools{};
    forget_places();
    no_sdcard_win = del_mask_bg = bg_img = nullptr;
}

void empty_screen(void)
{
    if (gallery.main_page)
        lv_obj_clean(gallery.main_page);
    forget_widgets();
}

// The name shown at place `i` of the current page, or null when the list has
// none there.
const char *name_at(int i)
{
    const int k = 6 * (picture_current_index - 1) + i;
    if (!all_pic_path || i < 0 || k < 0 || k >= picture_num)
        return nullptr;
    return all_pic_path[k];
}

// Paths are kept whole: a computer may put names of any length on the card,
// and a path cut to a fixed buffer can name another picture ("A...A.jpg" is
// the first 59 characters of "A...A.jpg_copy.jpg"), which a delete would then
// remove instead of the chosen one.
std::string picture_source(const char *name) { return std::string("A:") + PHOTO_DIR + name; }

// The file of a picture name; the double slash of "/mnt/SDCARD//name" is the
// device's own and the file system takes it.
std::string picture_file(const char *name) { return std::string(PHOTO_DIR) + "/" + name; }

void write_counter(void)
{
    if (gallery.label_pic_num)
        lv_label_set_text_fmt(gallery.label_pic_num, "%d/%d", picture_current_index, picture_all_index);
}

lv_obj_t *return_button(lv_obj_t *parent)
{
    lv_obj_t *btn = ui_return_button(parent, 2, gallery_page_event_cb);
    lv_obj_align(btn, LV_ALIGN_LEFT_MID, -11, 0);
    return btn;
}

lv_obj_t *text_button(lv_obj_t *parent, TEXT_ID text, lv_coord_t x)
{
    lv_obj_t *label = lv_label_create(parent);
    lv_label_set_text(label, get_label_text(text));
    lv_obj_add_style(label, &gallery_label_style, 0);
    lv_obj_set_size(label, 50, 24);
    lv_obj_align(label, LV_ALIGN_LEFT_MID, x, 0);
    lv_obj_add_flag(label, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(label, gallery_page_event_cb, LV_EVENT_RELEASED, nullptr);
    return label;
}

lv_obj_t *dark_panel(lv_obj_t *parent, lv_coord_t w, lv_coord_t h, lv_coord_t x, lv_coord_t y, lv_coord_t radius)
{
    lv_obj_t *p = lv_obj_create(parent);
    lv_obj_set_size(p, w, h);
    lv_obj_set_pos(p, x, y);
    lv_obj_set_style_bg_color(p, lv_color_hex(0x212121), 0);
    lv_obj_set_style_radius(p, radius, 0);
    lv_obj_set_style_border_width(p, 0, 0);
    lv_obj_set_scrollbar_mode(p, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(p, LV_OBJ_FLAG_SCROLLABLE);
    return p;
}

void pager_button(lv_obj_t **btn, lv_obj_t *bar, lv_coord_t x, const lv_img_dsc_t *icon_src)
{
    *btn = lv_btn_create(bar);
    lv_obj_set_size(*btn, 40, 20);
    lv_obj_align(*btn, LV_ALIGN_LEFT_MID, x, 0);
    lv_obj_set_style_shadow_width(*btn, 0, 0);
    lv_obj_set_style_bg_color(*btn, lv_color_hex(0x5C5C5C), 0);
    lv_obj_set_style_radius(*btn, 2, 0);
    lv_obj_t *icon = lv_img_create(*btn);
    lv_img_set_src(icon, icon_src);
    lv_obj_center(icon);
    lv_obj_add_event_cb(*btn, switch_pic_event_cb, LV_EVENT_CLICKED, nullptr);
}

void set_selection_mode(bool on)
{
    edit_cancal_flag = on ? 1 : 0;
    for (int i = 0; i < picture_index; ++i)
        show(white_border[i], on);
    show(gallery.btn_left, !on);
    show(gallery.btn_right, !on);
    if (!on) {
        reset_border_style();
        show(tools.label_delet, false);
        clear_selections();
    }
    if (tools.label_edit)
        lv_label_set_text(tools.label_edit, get_label_text(on ? TEXT_ID_CANCEL : TEXT_ID_EDIT));
}

void close_delete_dialog(void)
{
    if (del_mask_bg)
        lv_obj_del(del_mask_bg);
    del_mask_bg = gallery.btn_yes = gallery.btn_no = nullptr;
}

// The grid of `page` (from 1), rebuilt on an emptied screen.
void build_page(int page)
{
    Show_galler_main_win();
    if (page != picture_current_index && gallery.img_list) {
        picture_current_index = page;
        lv_obj_clean(gallery.img_list);
        forget_places();
        reflash_all_pic();
    }
}

void open_full_screen(int place)
{
    const char *name = name_at(place);
    if (!name)
        return;
    preview_index = place;
    if (tools.label_edit)
        lv_obj_clear_flag(tools.label_edit, LV_OBJ_FLAG_CLICKABLE);
    const std::string src = picture_source(name);
    empty_screen();
    clear_selections();
    edit_cancal_flag = 0;
    bg_img = lv_img_create(gallery.main_page);
    lv_img_set_src(bg_img, src.c_str());
    std::printf("显示图片:%s\n", src.c_str());
    lv_obj_center(bg_img);
    lv_obj_add_flag(bg_img, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(bg_img, LV_OBJ_FLAG_GESTURE_BUBBLE);
    lv_obj_add_event_cb(bg_img, boost_bg_clicked_cb, LV_EVENT_ALL, nullptr);
    Show_gallery_toolbar(gallery.main_page, 1);
}

// Back from the full-screen picture to the grid of its page.
void return_to_grid(void)
{
    const int page = picture_current_index;
    empty_screen();
    build_page(page);
}

void delete_selected(void)
{
    for (int i = 0; i < picture_index; ++i) {
        if (!celect_flag[i])
            continue;
        std::printf("del %d\n", i);
        if (white_border[i]) {
            show(white_border[i], false);
            lv_obj_del(white_border[i]);
            white_border[i] = select_img[i] = not_selected_img[i] = nullptr;
        }
        if (const char *name = name_at(i))
            delete_image_file(picture_file(name).c_str());
    }
    std::puts("刷新图片");
    if (gallery.img_list) {
        lv_obj_clean(gallery.img_list);
        forget_places();
    }
    reflash_all_pic();
    // Selection mode stays on over the new page's pictures.
    for (int i = 0; i < picture_index; ++i) {
        show(white_border[i], true);
        if (white_border[i])
            lv_obj_set_style_border_color(white_border[i], lv_color_hex(kBorderGrey), 0);
        show(select_img[i], false);
        show(not_selected_img[i], true);
    }
    clear_selections();
}

void delete_shown(void)
{
    const char *name = name_at(preview_index);
    // The count follows from the listing of the rebuilt page.
    if (name)
        delete_image_file(picture_file(name).c_str());
    empty_screen();
    build_page(1);
}

const char *temp_unit_text(void) { return config_get()->temperature.unit == TEMP_FAHRENHEIT ? "℉" : "℃"; }

void card_removed(void)
{
    close_delete_dialog();
    if (bg_img) {
        // Back to the grid, which finds no card and shows the notice.
        return_to_grid();
        return;
    }
    if (edit_cancal_flag)
        set_selection_mode(false);
    if (tools.status_win)
        lv_obj_del(tools.status_win);
    tools = GalleryTools{};
    clear_selections();
    edit_cancal_flag = 0;
    Show_gallery_toolbar(gallery.main_page, 0);
    // The thumbnails of a card that is gone are not left under the notice,
    // where a tap could still reach them.
    if (gallery.img_list)
        lv_obj_del(gallery.img_list);
    gallery.img_list = nullptr;
    forget_places();
    free_list();
    picture_index = 0;
    show(gallery.btn_left, false);
    show(gallery.btn_right, false);
    Show_notinserted_sdcard(gallery.main_page);
}

}  // namespace

int gallery_page_count(int count) { return count > 0 ? (count + 5) / 6 : 1; }

void Show_gallery_page(void)
{
    Show_galler_main_win();
    lv_disp_load_scr(gallery.main_page);
}

void Show_galler_main_win(void)
{
    if (!gallery.main_page)
        gallery.main_page = lv_obj_create(nullptr);
    lv_obj_t *screen = gallery.main_page;
    lv_obj_set_size(screen, 320, 240);
    lv_obj_center(screen);
    lv_obj_set_scrollbar_mode(screen, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(screen, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_color(screen, lv_color_hex(0x505050), 0);
    clear_selections();
    edit_cancal_flag = 0;

    Show_gallery_toolbar(screen, 0);

    lv_obj_t *bar = lv_obj_create(screen);
    lv_obj_set_size(bar, 312, 23);
    lv_obj_set_pos(bar, 4, 213);
    lv_obj_set_style_radius(bar, 0, 0);
    lv_obj_set_style_pad_all(bar, 0, 0);
    lv_obj_set_style_border_width(bar, 0, 0);
    lv_obj_set_style_bg_color(bar, lv_color_hex(0x898989), 0);
    lv_obj_set_scrollbar_mode(bar, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_SCROLLABLE);
    picture_all_index = gallery_page_count(picture_num);
    picture_current_index = 1;
    gallery.label_pic_num = ui_white_label(bar, font_info_20.font, "");
    lv_obj_center(gallery.label_pic_num);
    write_counter();
    pager_button(&gallery.btn_left, bar, 68, &left_img);
    pager_button(&gallery.btn_right, bar, 202, &right_img);

    last_sd_status = static_cast<uint8_t>(is_sdcard_mounted());
    if (last_sd_status)
        Show_img_list(screen);
    else
        Show_notinserted_sdcard(screen);

    if (!check_sd_timer)
        check_sd_timer = lv_timer_create(check_sd_card_event_cb, kCardPollMs, nullptr);
}

void Show_gallery_toolbar(lv_obj_t *parent, int type)
{
    if (!label_style_ready) {
        lv_style_init(&gallery_label_style);
        lv_style_set_radius(&gallery_label_style, 2);
        lv_style_set_border_width(&gallery_label_style, 0);
        lv_style_set_bg_color(&gallery_label_style, lv_color_hex(0x3B3B3B));
        lv_style_set_bg_opa(&gallery_label_style, LV_OPA_COVER);
        lv_style_set_text_color(&gallery_label_style, lv_color_white());
        lv_style_set_text_font(&gallery_label_style, font_info_14.font);
        lv_style_set_text_align(&gallery_label_style, LV_TEXT_ALIGN_CENTER);
        lv_style_set_pad_top(&gallery_label_style, 4);
        label_style_ready = true;
    }
    tools.status_win = dark_panel(parent, 312, 28, 4, 4, 3);
    lv_obj_t *title = ui_white_label(tools.status_win, font_info_14.font, get_label_text(TEXT_ID_GALLERY));
    lv_obj_center(title);
    if (type == 0) {
        delete_mode_flag = 0;
        tools.btn_return_preview = return_button(tools.status_win);
        tools.label_edit = text_button(tools.status_win, TEXT_ID_EDIT, 247);
        tools.label_delet = text_button(tools.status_win, TEXT_ID_DELETE, 190);
        show(tools.label_delet, false);
    } else {
        delete_mode_flag = 1;
        tools.btn_return_boost = return_button(tools.status_win);
        tools.label_details = text_button(tools.status_win, TEXT_ID_DETAILS, 191);
        tools.label_delet = text_button(tools.status_win, TEXT_ID_DELETE, 247);
    }
    lv_obj_move_foreground(tools.status_win);
}

void Show_img_list(lv_obj_t *parent)
{
    // A card inserted again replaces the panel instead of stacking another.
    if (gallery.img_list)
        lv_obj_del(gallery.img_list);
    forget_places();
    gallery.img_list = dark_panel(parent, 312, 177, 4, 36, 2);
    picture_index = 0;
    if (last_sd_status)
        reflash_all_pic();
    show(tools.label_edit, true);
}

void Show_notinserted_sdcard(lv_obj_t *parent)
{
    if (no_sdcard_win)
        lv_obj_del(no_sdcard_win);
    no_sdcard_win = dark_panel(parent, 312, 203, 4, 36, 2);
    lv_obj_t *text = ui_white_label(no_sdcard_win, font_info_14.font, get_label_text(TEXT_ID_NO_SDCARD));
    lv_obj_align(text, LV_ALIGN_CENTER, 0, -10);
    show(tools.label_edit, false);
}

void reflash_all_pic(void)
{
    picture_index = 0;
    if (!is_sdcard_mounted() || !gallery.img_list)
        return;
    free_list();
    int count = 0;
    all_pic_path = read_and_sort_images(PHOTO_DIR, &count);
    picture_num = all_pic_path ? count : 0;
    // At least one page: with no picture the counter reads 1/1, not 1/0 or 0/0.
    picture_all_index = gallery_page_count(picture_num);
    if (picture_current_index > picture_all_index)
        picture_current_index = picture_all_index;
    if (picture_current_index < 1)
        picture_current_index = 1;
    picture_index = picture_current_index < picture_all_index ? GALLERY_PLACES
                                                              : picture_num - GALLERY_PLACES * (picture_all_index - 1);
    std::printf("图片数量:%d页\n", picture_num);
    std::printf("总页面数量:%d页\n", picture_all_index);
    std::printf("当前页面图片数量:%d\n", picture_index);
    std::printf("当前处于第%d页\n", picture_current_index);
    for (int i = 0; i < picture_index; ++i) {
        const char *name = name_at(i);
        std::printf("图片名:%s\n", name);
        const std::string src = picture_source(name);
        std::printf("图片路径:%s\n", src.c_str());
        img[i] = lv_img_create(gallery.img_list);
        lv_img_set_src(img[i], src.c_str());
        lv_img_set_zoom(img[i], kThumbZoom);
        lv_img_set_size_mode(img[i], LV_IMG_SIZE_MODE_REAL);
        lv_obj_set_pos(img[i], kPlaces[i].x, kPlaces[i].y);
        lv_obj_add_flag(img[i], LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(img[i], img_list_event_cb, LV_EVENT_RELEASED, nullptr);
        label_num[i] = lv_label_create(gallery.img_list);
        lv_label_set_text(label_num[i], name);
        lv_obj_set_style_text_color(label_num[i], lv_color_white(), 0);
        lv_obj_set_style_text_font(label_num[i], font_info_10.font, 0);
        lv_obj_set_pos(label_num[i], kPlaces[i].lx, kPlaces[i].ly);
    }
    write_counter();
    init_border_style();
}

void init_border_style(void)
{
    if (!gallery.img_list)
        return;
    for (int i = 0; i < GALLERY_PLACES; ++i) {
        lv_obj_t *frame = lv_obj_create(gallery.img_list);
        white_border[i] = frame;
        lv_obj_set_size(frame, 98, 74);
        lv_obj_set_pos(frame, kPlaces[i].x, kPlaces[i].y);
        lv_obj_set_style_radius(frame, 1, 0);
        lv_obj_set_style_border_width(frame, 1, 0);
        lv_obj_set_style_border_color(frame, lv_color_hex(kBorderGrey), 0);
        lv_obj_set_style_bg_opa(frame, LV_OPA_TRANSP, 0);
        lv_obj_add_flag(frame, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_scrollbar_mode(frame, LV_SCROLLBAR_MODE_OFF);
        lv_obj_clear_flag(frame, LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_add_event_cb(frame, img_list_event_cb, LV_EVENT_RELEASED, nullptr);
        select_img[i] = lv_img_create(frame);
        lv_img_set_src(select_img[i], &selected_icon);
        lv_obj_set_pos(select_img[i], 65, -10);
        not_selected_img[i] = lv_obj_create(frame);
        lv_obj_set_size(not_selected_img[i], 12, 12);
        lv_obj_set_pos(not_selected_img[i], 65, -10);
        lv_obj_set_style_radius(not_selected_img[i], 0, 0);
        lv_obj_set_style_border_width(not_selected_img[i], 1, 0);
        lv_obj_set_style_border_color(not_selected_img[i], lv_color_hex(0xA7A7A7), 0);
        lv_obj_set_style_bg_color(not_selected_img[i], lv_color_hex(0x262626), 0);
        // The tap belongs to the frame, not to the box drawn on it.
        lv_obj_clear_flag(not_selected_img[i], LV_OBJ_FLAG_CLICKABLE);
        lv_obj_clear_flag(not_selected_img[i], LV_OBJ_FLAG_SCROLLABLE);
        show(frame, false);
        show(select_img[i], false);
    }
}

void reset_border_style(void)
{
    for (int i = 0; i < GALLERY_PLACES; ++i) {
        if (!white_border[i])
            continue;
        lv_obj_set_style_border_color(white_border[i], lv_color_hex(kBorderGrey), 0);
        show(white_border[i], false);
        show(select_img[i], false);
        show(not_selected_img[i], true);
    }
}

void switch_border_style(int index)
{
    if (index < 0 || index >= GALLERY_PLACES || !white_border[index])
        return;
    if (!shown(select_img[index])) {
        lv_obj_set_style_border_color(white_border[index], lv_color_white(), 0);
        show(select_img[index], true);
        show(not_selected_img[index], false);
        std::puts("显示选中边框");
    } else {
        lv_obj_set_style_border_color(white_border[index], lv_color_hex(kBorderGrey), 0);
        show(not_selected_img[index], true);
        show(select_img[index], false);
        celect_flag[index] = 0;
        std::puts("显示未选中边框");
    }
}

void remove_select_border_style(void)
{
    for (int i = 0; i < GALLERY_PLACES; ++i) {
        if (!celect_flag[i])
            continue;
        show(white_border[i], false);
        celect_flag[i] = 0;
    }
}

void Show_del_win(lv_obj_t *parent)
{
    close_delete_dialog();
    lv_obj_t *win = nullptr;
    del_mask_bg = ui_dialog_mask(parent, 2, &win);
    lv_obj_move_foreground(del_mask_bg);
    const int n = selected_count();
    lv_obj_t *text = ui_white_label(win, font_info_14.font, "");
    if (n >= 1)
        lv_label_set_text_fmt(text, get_label_text(TEXT_ID_DELETE_IMAGE), n);
    else
        lv_label_set_text(text, get_label_text(TEXT_ID_DELETE_2));
    lv_obj_align(text, LV_ALIGN_CENTER, 0, -10);
    gallery.btn_no = ui_dialog_button(win, 0, 72, TEXT_ID_CANCEL, del_img_event_cb, del_mask_bg);
    gallery.btn_yes = ui_dialog_button(win, 115, 72, TEXT_ID_CONFIRM, del_img_event_cb, del_mask_bg);
}

void message_unit_convert(JPG_IMAGE_DATA data)
{
    if (config_get()->system.distance_unit == DISTANCE_FEET) {
        img_mes.unit_distance = "In";
        // Rounded, not truncated: the hundredths are shown to one decimal, and
        // a truncated 150 cm (59.055 in) would read 59.0 instead of 59.1.
        img_mes.distance = static_cast<int>(std::lround(data.distance * 39.3701));
    } else {
        img_mes.unit_distance = "m";
        img_mes.distance = data.distance;
    }
    const bool fahrenheit = config_get()->temperature.unit == TEMP_FAHRENHEIT;
    auto conv = [fahrenheit](float c) { return fahrenheit ? c * 9 / 5 + 32 : c; };
    img_mes.unit_temp = temp_unit_text();
    img_mes.center_temp = conv(data.center_temp);
    img_mes.max_temp = conv(data.max_temp);
    img_mes.min_temp = conv(data.min_temp);
}

void Show_img_message(lv_obj_t *parent, JPG_IMAGE_DATA data)
{
    message_unit_convert(data);
    if (tools.img_message)
        lv_obj_del(tools.img_message);
    lv_obj_t *win = lv_obj_create(parent);
    tools.img_message = win;
    lv_obj_set_size(win, 320, 240);
    lv_obj_center(win);
    lv_obj_set_style_border_width(win, 0, 0);
    lv_obj_set_style_radius(win, 0, 0);
    lv_obj_set_scrollbar_mode(win, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(win, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_color(win, lv_color_hex(0x505050), 0);

    lv_obj_t *bar = dark_panel(win, 312, 28, -9, -9, 3);
    lv_obj_center(ui_white_label(bar, font_info_14.font, get_label_text(TEXT_ID_IMAGE_INFO)));
    tools.btn_return_message = return_button(bar);
    lv_obj_t *panel = dark_panel(win, 312, 200, -9, 23, 2);

    // A file whose trailer was missing or not behind the picture's end marker
    // comes back all zero: it has no measurement to show (a real capture
    // always has a month).
    const bool known = data.save_time.month != 0;
    // Room for any int and float a trailer from the card can hold, with its
    // unit: a value cut to a shorter buffer could end inside the unit's
    // multi-byte character.
    char values[8][64];
    if (known) {
        std::snprintf(values[0], sizeof values[0], "%d/%d/%d", data.save_time.year, data.save_time.month,
                      data.save_time.day);
        std::snprintf(values[1], sizeof values[1], "%d:%d", data.save_time.hour, data.save_time.minute);
        std::snprintf(values[2], sizeof values[2], "%.2f", data.emissivity / 100.0);
        std::snprintf(values[3], sizeof values[3], "%.1f%s", img_mes.distance / 100.0, img_mes.unit_distance);
        std::snprintf(values[4], sizeof values[4], "%.1f%s", img_mes.center_temp, img_mes.unit_temp);
        std::snprintf(values[5], sizeof values[5], "%.1f%s", img_mes.max_temp, img_mes.unit_temp);
        std::snprintf(values[6], sizeof values[6], "%.1f%s", img_mes.min_temp, img_mes.unit_temp);
    } else {
        for (int i = 0; i < 7; ++i)
            std::snprintf(values[i], sizeof values[i], "--");
    }
    std::snprintf(values[7], sizeof values[7], "%d*%dpx", 320, 240);
    const TEXT_ID names[8] = {TEXT_ID_DATE,        TEXT_ID_TIME,     TEXT_ID_EMISSIVITY, TEXT_ID_DISTANCE,
                              TEXT_ID_CENTER_TEMP, TEXT_ID_MAX_TEMP, TEXT_ID_MIN_TEMP,   TEXT_ID_RESOLUTION};
    for (int row = 0; row < 8; ++row) {
        const lv_coord_t y = static_cast<lv_coord_t>(-5 + 23 * row);
        lv_obj_t *name = ui_white_label(panel, font_info_14.font, "");
        lv_label_set_text_fmt(name, "%s:", get_label_text(names[row]));
        lv_obj_align(name, LV_ALIGN_TOP_LEFT, -5, y);
        lv_obj_t *value = ui_white_label(panel, font_info_14.font, values[row]);
        lv_obj_set_style_text_align(value, LV_TEXT_ALIGN_RIGHT, 0);
        lv_obj_align(value, LV_ALIGN_TOP_RIGHT, 5, y);
    }
}

int handleImageSwipe(lv_dir_t dir)
{
    std::printf("befor delete_mode_flag=%u, preview_index=%u, picture_num=%d, picture_index=%d, "
                "picture_all_index=%d, picture_current_index=%d\n",
                delete_mode_flag, static_cast<unsigned>(preview_index), picture_num, picture_index, picture_all_index,
                picture_current_index);
    if (dir == LV_DIR_LEFT) {
        if (preview_index + 1 < picture_index) {
            ++preview_index;
        } else if (picture_current_index < picture_all_index) {
            ++picture_current_index;
            preview_index = 0;
            picture_index = picture_current_index < picture_all_index
                                ? GALLERY_PLACES
                                : picture_num - GALLERY_PLACES * (picture_all_index - 1);
        } else {
            return -1;
        }
    } else if (dir == LV_DIR_RIGHT) {
        if (preview_index > 0) {
            --preview_index;
        } else if (picture_current_index > 1) {
            --picture_current_index;
            preview_index = GALLERY_PLACES - 1;
            picture_index = GALLERY_PLACES;
        } else {
            return -1;
        }
    }
    if (const char *name = name_at(preview_index)) {
        const std::string src = picture_source(name);
        if (bg_img)
            lv_img_set_src(bg_img, src.c_str());
        std::printf("显示图片:%s\n", src.c_str());
    }
    std::printf("delete_mode_flag=%u, preview_index=%u, picture_num=%d, picture_index=%d, picture_all_index=%d, "
                "picture_current_index=%d\n",
                delete_mode_flag, static_cast<unsigned>(preview_index), picture_num, picture_index, picture_all_index,
                picture_current_index);
    return 0;
}

void switch_pic_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    int page = picture_current_index;
    if (target == gallery.btn_left) {
        std::puts("left");
        if (page > 1)
            --page;
    } else if (target == gallery.btn_right) {
        std::puts("right");
        if (page < picture_all_index)
            ++page;
    }
    if (page == picture_current_index || !gallery.img_list)
        return;
    picture_current_index = page;
    clear_selections();
    lv_obj_clean(gallery.img_list);
    forget_places();
    reflash_all_pic();
}

void img_list_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    for (int i = 0; i < GALLERY_PLACES; ++i) {
        if (target == white_border[i]) {
            celect_flag[i] = 1;
            std::printf("选中:%d\n", i);
            switch_border_style(i);
            show(tools.label_delet, selected_count() > 0);
            return;
        }
        if (target == img[i]) {
            if (!shown(tools.label_delet))
                open_full_screen(i);
            return;
        }
    }
}

void gallery_page_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (!target)
        return;
    if (target == tools.label_edit) {
        set_selection_mode(!edit_cancal_flag);
    } else if (target == tools.label_delet) {
        Show_del_win(gallery.main_page);
    } else if (target == tools.label_details) {
        const char *name = name_at(preview_index);
        if (!name)
            return;
        const std::string path = std::string(PHOTO_DIR) + name;
        std::printf("读取图片信息%s\n", path.c_str());
        Show_img_message(gallery.main_page, read_jpeg_date(path.c_str()));
    } else if (target == tools.btn_return_preview) {
        if (shut_open() == ITA_INACTIVE_CALL)
            std::puts("shut_open no nuc");
        Switch_new_page(HOME_PAGE);
    } else if (target == tools.btn_return_boost) {
        return_to_grid();
    } else if (target == tools.btn_return_message) {
        if (tools.img_message)
            lv_obj_del(tools.img_message);
        tools.img_message = tools.btn_return_message = nullptr;
    }
}

void del_img_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (target == gallery.btn_yes) {
        if (delete_mode_flag == 1) {
            delete_shown();  // rebuilds the screen, the dialog with it
            return;
        }
        delete_selected();
        show(tools.label_delet, false);
    }
    close_delete_dialog();
}

void boost_bg_clicked_cb(lv_event_t *e)
{
    const lv_event_code_t code = lv_event_get_code(e);
    lv_indev_t *indev = lv_indev_get_act();
    if (code == LV_EVENT_CLICKED) {
        // The release that ends a swipe also arrives as a click; only a tap
        // shows or hides the bar.
        if (lv_indev_get_gesture_dir(indev) != LV_DIR_NONE)
            return;
        show(tools.status_win, !shown(tools.status_win));
    } else if (code == LV_EVENT_GESTURE) {
        const lv_dir_t dir = lv_indev_get_gesture_dir(indev);
        std::printf("dir : %d\n", dir);
        handleImageSwipe(dir);
    }
}

void check_sd_card_event_cb(lv_timer_t *)
{
    const uint8_t now = static_cast<uint8_t>(is_sdcard_mounted());
    if (now == last_sd_status)
        return;
    last_sd_status = now;
    if (!gallery.main_page)
        return;
    if (now) {
        if (no_sdcard_win)
            lv_obj_del(no_sdcard_win);
        no_sdcard_win = nullptr;
        show(gallery.btn_left, true);
        show(gallery.btn_right, true);
        Show_img_list(gallery.main_page);
    } else {
        card_removed();
    }
}

void Gallery_page_deinit(void)
{
    free_list();
    if (check_sd_timer)
        lv_timer_del(check_sd_timer);
    check_sd_timer = nullptr;
    clear_selections();
    edit_cancal_flag = 0;
    // The screen was emptied before this runs.
    forget_widgets();
}

void gallery_page_forget(void)
{
    free_list();
    check_sd_timer = nullptr;
    gallery = GalleryPage{};
    forget_widgets();
    clear_selections();
    edit_cancal_flag = delete_mode_flag = last_sd_status = 0;
    picture_all_index = picture_current_index = 1;
    picture_index = preview_index = 0;
    img_mes = IMG_Message{};
    if (label_style_ready)
        lv_style_reset(&gallery_label_style);
    label_style_ready = false;
}
