// The gallery's pages of thumbnails: six pictures of the list a page with
// their names, the pager, the selection frames of the selection mode and the
// delete of the selected pictures.
#include <algorithm>
#include <cstdio>
#include <string>

#include "gallery_parts.h"
#include "language.h"
#include "photo_album.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

lv_obj_t *img[GALLERY_PLACES];
lv_obj_t *label_num[GALLERY_PLACES];
lv_obj_t *white_border[GALLERY_PLACES];
lv_obj_t *select_img[GALLERY_PLACES];
lv_obj_t *not_selected_img[GALLERY_PLACES];
int celect_flag[GALLERY_PLACES];

namespace {

constexpr uint32_t kBorderGrey = 0x646464;

struct Place {
    lv_coord_t x, y;    // thumbnail and frame
    lv_coord_t lx, ly;  // file-name label
};
const Place kPlaces[GALLERY_PLACES] = {
    {-11, -11, -6, 63}, {94, -11, 97, 63}, {199, -11, 204, 63},
    {-11, 76, -6, 150}, {94, 76, 97, 150}, {199, 76, 204, 150},
};

// A place's frame, which its thumbnail fills.
constexpr lv_coord_t kFrameW = 98, kFrameH = 74;
// Of 256: the zoom at which one of the device's own 320x240 pictures fills the
// frame (about 98x73); its widget then takes 102x78, the zoomed picture with
// the graphics library's two pixels all round, at the place's position.
constexpr uint16_t kThumbZoom = 78;
constexpr lv_coord_t kThumbW = 102, kThumbH = 78;
// A name's room: from its start to the next place's thumbnail. The device's
// own names, "260307090503.jpg" and "260307090503_1.jpg", fit.
constexpr lv_coord_t kNameW = 100;

// The zoom that fits a w x h picture into the frame. Pictures of any size come
// from elsewhere on the card: at the device pictures' fixed zoom a 2047-pixel
// one covered the whole grid.
uint16_t fit_zoom(uint32_t w, uint32_t h)
{
    if (w == 0 || h == 0)
        return kThumbZoom;
    const uint32_t zoom = std::min(kFrameW * 256u / w, kFrameH * 256u / h);
    return static_cast<uint16_t>(std::max(zoom, 1u));
}

// The thumbnail of `src` at place `i`, scaled to fit its frame and centred
// where the thumbnail of one of the device's pictures stands; those keep their
// zoom and place exactly.
lv_obj_t *thumbnail(const char *src, int i)
{
    lv_img_header_t header;
    const bool known = lv_img_decoder_get_info(src, &header) == LV_RES_OK;
    lv_obj_t *t = lv_img_create(gallery.img_list);
    lv_img_set_src(t, src);
    lv_img_set_zoom(t, known ? fit_zoom(header.w, header.h) : kThumbZoom);
    lv_img_set_size_mode(t, LV_IMG_SIZE_MODE_REAL);
    // Placed after the zoom: the real size mode takes the zoomed size when the
    // widget is next measured, which a new position makes it.
    lv_obj_set_pos(t, kPlaces[i].x, kPlaces[i].y);
    lv_obj_update_layout(t);
    const lv_coord_t dx = std::max(0, (kThumbW - lv_obj_get_width(t)) / 2);
    const lv_coord_t dy = std::max(0, (kThumbH - lv_obj_get_height(t)) / 2);
    if (dx || dy)
        lv_obj_set_pos(t, kPlaces[i].x + dx, kPlaces[i].y + dy);
    lv_obj_add_flag(t, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(t, img_list_event_cb, LV_EVENT_RELEASED, nullptr);
    return t;
}

// The file name under place `i`. A name from a computer may be of any length
// and ran on into the next names: it is cut where its room ends, plainly, as
// nothing in the interface shows an ellipsis.
lv_obj_t *name_label(const char *name, int i)
{
    lv_obj_t *label = lv_label_create(gallery.img_list);
    lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
    lv_label_set_text(label, name);
    lv_obj_set_width(label, kNameW);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_style_text_font(label, font_info_10.font, 0);
    lv_obj_set_pos(label, kPlaces[i].lx, kPlaces[i].ly);
    return label;
}

}  // namespace

void gallery_forget_places(void)
{
    for (int i = 0; i < GALLERY_PLACES; ++i)
        img[i] = label_num[i] = white_border[i] = select_img[i] = not_selected_img[i] = nullptr;
}

void gallery_clear_selections(void)
{
    for (int &f : celect_flag)
        f = 0;
}

int gallery_selected_count(void)
{
    int n = 0;
    for (int i = 0; i < GALLERY_PLACES; ++i)
        n += celect_flag[i] != 0;
    return n;
}

void gallery_write_counter(void)
{
    if (gallery.label_pic_num)
        lv_label_set_text_fmt(gallery.label_pic_num, "%d/%d", picture_current_index, picture_all_index);
}

void gallery_set_selection_mode(bool on)
{
    edit_cancal_flag = on ? 1 : 0;
    for (int i = 0; i < picture_index; ++i)
        ui_show(white_border[i], on);
    ui_show(gallery.btn_left, !on);
    ui_show(gallery.btn_right, !on);
    if (!on) {
        reset_border_style();
        ui_show(tools.label_delet, false);
        gallery_clear_selections();
    }
    if (tools.label_edit)
        lv_label_set_text(tools.label_edit, get_label_text(on ? TEXT_ID_CANCEL : TEXT_ID_EDIT));
}

void gallery_delete_selected(void)
{
    for (int i = 0; i < picture_index; ++i) {
        if (!celect_flag[i])
            continue;
        std::printf("del %d\n", i);
        if (white_border[i]) {
            ui_show(white_border[i], false);
            lv_obj_del(white_border[i]);
            white_border[i] = select_img[i] = not_selected_img[i] = nullptr;
        }
        if (const char *name = gallery_name_at(i))
            delete_image_file(gallery_picture_file(name).c_str());
    }
    std::puts("刷新图片");
    if (gallery.img_list) {
        lv_obj_clean(gallery.img_list);
        gallery_forget_places();
    }
    reflash_all_pic();
    // Selection mode stays on over the new page's pictures.
    for (int i = 0; i < picture_index; ++i) {
        ui_show(white_border[i], true);
        if (white_border[i])
            lv_obj_set_style_border_color(white_border[i], lv_color_hex(kBorderGrey), 0);
        ui_show(select_img[i], false);
        ui_show(not_selected_img[i], true);
    }
    gallery_clear_selections();
}

void Show_img_list(lv_obj_t *parent)
{
    // A card inserted again replaces the panel instead of stacking another.
    if (gallery.img_list)
        lv_obj_del(gallery.img_list);
    gallery_forget_places();
    gallery.img_list = gallery_dark_panel(parent, 312, 177, 4, 36, 2);
    picture_index = 0;
    if (last_sd_status)
        reflash_all_pic();
    ui_show(tools.label_edit, true);
}

void reflash_all_pic(void)
{
    picture_index = 0;
    if (!is_sdcard_mounted() || !gallery.img_list)
        return;
    gallery_load_list();
    std::printf("图片数量:%d页\n", picture_num);
    std::printf("总页面数量:%d页\n", picture_all_index);
    std::printf("当前页面图片数量:%d\n", picture_index);
    std::printf("当前处于第%d页\n", picture_current_index);
    for (int i = 0; i < picture_index; ++i) {
        const char *name = gallery_name_at(i);
        std::printf("图片名:%s\n", name);
        const std::string src = gallery_picture_source(name);
        std::printf("图片路径:%s\n", src.c_str());
        img[i] = thumbnail(src.c_str(), i);
        label_num[i] = name_label(name, i);
    }
    gallery_write_counter();
    init_border_style();
}

void init_border_style(void)
{
    if (!gallery.img_list)
        return;
    for (int i = 0; i < GALLERY_PLACES; ++i) {
        lv_obj_t *frame = lv_obj_create(gallery.img_list);
        white_border[i] = frame;
        lv_obj_set_size(frame, kFrameW, kFrameH);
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
        ui_show(frame, false);
        ui_show(select_img[i], false);
    }
}

void reset_border_style(void)
{
    for (int i = 0; i < GALLERY_PLACES; ++i) {
        if (!white_border[i])
            continue;
        lv_obj_set_style_border_color(white_border[i], lv_color_hex(kBorderGrey), 0);
        ui_show(white_border[i], false);
        ui_show(select_img[i], false);
        ui_show(not_selected_img[i], true);
    }
}

void switch_border_style(int index)
{
    if (index < 0 || index >= GALLERY_PLACES || !white_border[index])
        return;
    if (!ui_shown(select_img[index])) {
        lv_obj_set_style_border_color(white_border[index], lv_color_white(), 0);
        ui_show(select_img[index], true);
        ui_show(not_selected_img[index], false);
        std::puts("显示选中边框");
    } else {
        lv_obj_set_style_border_color(white_border[index], lv_color_hex(kBorderGrey), 0);
        ui_show(not_selected_img[index], true);
        ui_show(select_img[index], false);
        celect_flag[index] = 0;
        std::puts("显示未选中边框");
    }
}

void remove_select_border_style(void)
{
    for (int i = 0; i < GALLERY_PLACES; ++i) {
        if (!celect_flag[i])
            continue;
        ui_show(white_border[i], false);
        celect_flag[i] = 0;
    }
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
    if (page != picture_current_index && gallery.img_list)
        gallery_switch_page(page);
}

void img_list_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    for (int i = 0; i < GALLERY_PLACES; ++i) {
        if (target == white_border[i]) {
            celect_flag[i] = 1;
            std::printf("选中:%d\n", i);
            switch_border_style(i);
            ui_show(tools.label_delet, gallery_selected_count() > 0);
            return;
        }
        if (target == img[i]) {
            if (!ui_shown(tools.label_delet))
                gallery_open_full_screen(i);
            return;
        }
    }
}
