// The gallery page itself: the screen with the top bar and the pager, the top
// bar's actions, the delete dialog and the tear-down. The list, the
// thumbnails, the full-screen picture and the card poll have files of their
// own (gallery_parts.h).
#include <cstdio>
#include <string>

#include "gallery_parts.h"
#include "ir_cv_120_90.h"
#include "language.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

// Builds the gallery's screen, top bar and delete dialog, and routes taps by comparing the event's
// target with the pointers kept in gallery and tools. The pager's buttons report to
// switch_pic_event_cb instead. Show_gallery_toolbar sets delete_mode_flag, which del_img_event_cb
// reads later to choose between the selected thumbnails and the picture shown full screen. Widgets
// are deleted first and their pointers dropped after, while the screen object itself is kept and
// filled again at the next visit.
GalleryPage gallery;
GalleryTools tools;
uint8_t delete_mode_flag = 0;
uint8_t edit_cancal_flag = 0;
lv_obj_t *del_mask_bg = nullptr;

// The address stays valid for the whole run: resets assign a blank record in place and never move
// it.
void *gallery_page_obj(void) { return &gallery; }

namespace {

// Labels keep a pointer to this style, not a copy, so it has to outlive them.
lv_style_t gallery_label_style;
bool label_style_ready = false;

// Every widget pointer of the page but its screen. Run after the screen was
// emptied: a pointer kept past that would let the card poll or a later tap
// reach a deleted object.
void forget_widgets(void)
{
    // The screen is carried across the reset, or the next visit would create a second one.
    lv_obj_t *screen = gallery.main_page;
    gallery = GalleryPage{};
    gallery.main_page = screen;
    tools = GalleryTools{};
    gallery_forget_places();
    no_sdcard_win = del_mask_bg = bg_img = nullptr;
}

lv_obj_t *text_button(lv_obj_t *parent, TEXT_ID text, lv_coord_t x)
{
    lv_obj_t *label = lv_label_create(parent);
    lv_label_set_text(label, get_label_text(text));
    lv_obj_add_style(label, &gallery_label_style, 0);
    lv_obj_set_size(label, 50, 24);
    lv_obj_align(label, LV_ALIGN_LEFT_MID, x, 0);
    // Labels ignore touches by default; without this flag the release event would never come.
    lv_obj_add_flag(label, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(label, gallery_page_event_cb, LV_EVENT_RELEASED, nullptr);
    return label;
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
    // An image is not clickable by default, so a tap on the icon reaches the button, the target
    // switch_pic_event_cb compares.
    lv_img_set_src(icon, icon_src);
    lv_obj_center(icon);
    lv_obj_add_event_cb(*btn, switch_pic_event_cb, LV_EVENT_CLICKED, nullptr);
}

void show_details(void)
{
    // preview_index counts within the current page, so it only names the right picture while
    // picture_current_index still belongs to it.
    const char *name = gallery_name_at(preview_index);
    if (!name)
        return;
    const std::string path = gallery_picture_path(name);
    std::printf("读取图片信息%s\n", path.c_str());
    Show_img_message(gallery.main_page, read_jpeg_date(path.c_str()));
}

}  // namespace

lv_obj_t *gallery_dark_panel(lv_obj_t *parent, lv_coord_t w, lv_coord_t h, lv_coord_t x, lv_coord_t y,
                             lv_coord_t radius)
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

// The caller must store the result in one of the tools.btn_return_ fields: the shared callback
// tells the return buttons apart by those pointers alone.
lv_obj_t *gallery_return_button(lv_obj_t *parent)
{
    lv_obj_t *btn = ui_return_button(parent, 2, gallery_page_event_cb);
    lv_obj_align(btn, LV_ALIGN_LEFT_MID, -11, 0);
    return btn;
}

void gallery_empty_screen(void)
{
    if (gallery.main_page)
        lv_obj_clean(gallery.main_page);
    forget_widgets();
}

void gallery_close_delete_dialog(void)
{
    if (del_mask_bg)
        lv_obj_del(del_mask_bg);
    // The buttons go with the mask, so their pointers are cleared with it.
    del_mask_bg = gallery.btn_yes = gallery.btn_no = nullptr;
}

void Show_gallery_page(void)
{
    // Must come first: at the first visit this call creates the screen that is loaded next.
    Show_galler_main_win();
    lv_disp_load_scr(gallery.main_page);
}

// Adds the bars without removing earlier ones, so the screen has to be empty when this is called.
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
    gallery_clear_selections();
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
    // Gives the counter a value before the card is listed: 13 names make (13 + 5) / 6 = 3 pages,
    // "1/3", and an empty list reads "1/1".
    picture_all_index = gallery_page_count(picture_num);
    picture_current_index = 1;
    gallery.label_pic_num = ui_white_label(bar, font_info_20.font, "");
    lv_obj_center(gallery.label_pic_num);
    gallery_write_counter();
    pager_button(&gallery.btn_left, bar, 68, &left_img);
    pager_button(&gallery.btn_right, bar, 202, &right_img);

    // Comes last because filling the grid writes the counter and shows the Edit label, which have
    // to exist by then.
    gallery_follow_card(screen);
}

void Show_gallery_toolbar(lv_obj_t *parent, int type)
{
    // Initialised once, as a repeated lv_style_init would wipe a style that labels may still use;
    // gallery_page_forget clears the flag.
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
    tools.status_win = gallery_dark_panel(parent, 312, 28, 4, 4, 3);
    lv_obj_t *title = ui_white_label(tools.status_win, font_info_14.font, get_label_text(TEXT_ID_GALLERY));
    lv_obj_center(title);
    if (type == 0) {
        delete_mode_flag = 0;
        tools.btn_return_preview = gallery_return_button(tools.status_win);
        tools.label_edit = text_button(tools.status_win, TEXT_ID_EDIT, 247);
        tools.label_delet = text_button(tools.status_win, TEXT_ID_DELETE, 190);
        // Hidden until something is selected; img_list_event_cb also opens a thumbnail full screen
        // only while this label is hidden.
        ui_show(tools.label_delet, false);
    } else {
        delete_mode_flag = 1;
        tools.btn_return_boost = gallery_return_button(tools.status_win);
        tools.label_details = text_button(tools.status_win, TEXT_ID_DETAILS, 191);
        tools.label_delet = text_button(tools.status_win, TEXT_ID_DELETE, 247);
    }
    lv_obj_move_foreground(tools.status_win);
}

void Show_del_win(lv_obj_t *parent)
{
    // A second tap on Delete replaces the dialog instead of stacking another mask.
    gallery_close_delete_dialog();
    lv_obj_t *win = nullptr;
    del_mask_bg = ui_dialog_mask(parent, 2, &win);
    lv_obj_move_foreground(del_mask_bg);
    const int n = gallery_selected_count();
    lv_obj_t *text = ui_white_label(win, font_info_14.font, "");
    // The translated text serves as the format string, so each language's version must hold
    // exactly one integer conversion for n. With nothing selected, as in the full-screen view, the
    // text without a number is used.
    if (n >= 1)
        lv_label_set_text_fmt(text, get_label_text(TEXT_ID_DELETE_IMAGE), n);
    else
        lv_label_set_text(text, get_label_text(TEXT_ID_DELETE_2));
    lv_obj_align(text, LV_ALIGN_CENTER, 0, -10);
    gallery.btn_no = ui_dialog_button(win, 0, 72, TEXT_ID_CANCEL, del_img_event_cb, del_mask_bg);
    gallery.btn_yes = ui_dialog_button(win, 115, 72, TEXT_ID_CONFIRM, del_img_event_cb, del_mask_bg);
}

void gallery_page_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    // A null target would match whichever field is null at the moment, such as label_edit under
    // the full-screen bar.
    if (!target)
        return;
    if (target == tools.label_edit) {
        gallery_set_selection_mode(!edit_cancal_flag);
    } else if (target == tools.label_delet) {
        Show_del_win(gallery.main_page);
    } else if (target == tools.label_details) {
        show_details();
    } else if (target == tools.btn_return_preview) {
        // The result only affects the log; the page changes either way.
        if (shut_open() == ITA_INACTIVE_CALL)
            std::puts("shut_open no nuc");
        Switch_new_page(HOME_PAGE);
    } else if (target == tools.btn_return_boost) {
        gallery_return_to_grid();
    } else if (target == tools.btn_return_message) {
        if (tools.img_message)
            lv_obj_del(tools.img_message);
        // Both are cleared, since the return button belongs to the window just deleted.
        tools.img_message = tools.btn_return_message = nullptr;
    }
}

void del_img_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (target == gallery.btn_yes) {
        if (delete_mode_flag == 1) {
            gallery_delete_shown();  // rebuilds the screen, the dialog with it
            return;
        }
        gallery_delete_selected();
        // The delete cleared the selections, so the label hides although selection mode stays on.
        ui_show(tools.label_delet, false);
    }
    gallery_close_delete_dialog();
}

void Gallery_page_deinit(void)
{
    gallery_free_list();
    // The poll must stop here, or it would go on running after the page has closed.
    if (check_sd_timer)
        lv_timer_del(check_sd_timer);
    check_sd_timer = nullptr;
    gallery_clear_selections();
    edit_cancal_flag = 0;
    // The screen was emptied before this runs.
    forget_widgets();
}

// Unlike Gallery_page_deinit, this drops the screen and timer pointers without deleting the
// objects, so it fits only when those are already gone.
void gallery_page_forget(void)
{
    gallery_free_list();
    check_sd_timer = nullptr;
    // Cleared before forget_widgets, which then carries over a null screen, so the next visit
    // creates a new one.
    gallery = GalleryPage{};
    forget_widgets();
    gallery_clear_selections();
    edit_cancal_flag = delete_mode_flag = last_sd_status = 0;
    picture_all_index = picture_current_index = 1;
    picture_index = preview_index = 0;
    img_mes = IMG_Message{};
    // Only an initialised style may be reset; the cleared flag makes the next toolbar set it up
    // again with the font current then.
    if (label_style_ready)
        lv_style_reset(&gallery_label_style);
    label_style_ready = false;
}
