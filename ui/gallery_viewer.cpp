// The gallery's full-screen picture: opened from a thumbnail, swiped to its
// neighbours across pages, deleted, and the details of its measurement
// trailer in the units of the settings.
#include <cstdio>
#include <string>

#include "gallery_parts.h"
#include "language.h"
#include "photo_album.h"
#include "system_config.h"
#include "ui.h"
#include "ui_pages.h"

// Shows one gallery picture over the whole page and returns to the thumbnail grid. Opening stores
// the tapped place in `preview_index` and puts the picture into `bg_img`; swipes then move that
// index, together with the shared page number, and give the same image object a new source.
// Returning rebuilds the grid from that page number, while deleting goes back to page 1. The
// details panel formats the measurement data it is handed and takes the resolution from the
// picture `bg_img` holds.
lv_obj_t *bg_img = nullptr;
IMG_Message img_mes;

namespace {

// The grid of `page` (from 1), rebuilt on an emptied screen.
void build_page(int page)
{
    Show_galler_main_win();
    // Compared after the rebuild, so a page the fresh grid already shows is not loaded twice;
    // without a list there is nothing to switch.
    if (page != picture_current_index && gallery.img_list)
        gallery_switch_page(page);
}

// The size of the picture shown full screen, as its decoder reads it; 0 x 0
// when it cannot be read.
void shown_size(int *w, int *h)
{
    lv_img_header_t header;
    const void *src = bg_img ? lv_img_get_src(bg_img) : nullptr;
    // `header` is filled only when the decoder succeeds, so it may be read only while `known`
    // holds.
    const bool known = src && lv_img_decoder_get_info(src, &header) == LV_RES_OK;
    *w = known ? static_cast<int>(header.w) : 0;
    *h = known ? static_cast<int>(header.h) : 0;
}

}  // namespace

void gallery_open_full_screen(int place)
{
    const char *name = gallery_name_at(place);
    // A place without a picture leaves the grid and all state untouched, because this check comes
    // before anything is changed.
    if (!name)
        return;
    preview_index = place;
    if (tools.label_edit)
        lv_obj_clear_flag(tools.label_edit, LV_OBJ_FLAG_CLICKABLE);
    const std::string src = gallery_picture_source(name);
    gallery_empty_screen();
    gallery_clear_selections();
    edit_cancal_flag = 0;
    bg_img = lv_img_create(gallery.main_page);
    lv_img_set_src(bg_img, src.c_str());
    std::printf("显示图片:%s\n", src.c_str());
    lv_obj_center(bg_img);
    // LVGL images are not clickable by default; without this flag neither taps nor swipes would
    // reach the callback.
    lv_obj_add_flag(bg_img, LV_OBJ_FLAG_CLICKABLE);
    // Gestures normally bubble to the parent; clearing the flag delivers them to the picture
    // itself.
    lv_obj_clear_flag(bg_img, LV_OBJ_FLAG_GESTURE_BUBBLE);
    lv_obj_add_event_cb(bg_img, boost_bg_clicked_cb, LV_EVENT_ALL, nullptr);
    Show_gallery_toolbar(gallery.main_page, 1);
}

void gallery_return_to_grid(void)
{
    // Swipes change this page number, so the grid opens on the page of the last picture shown, not
    // the one it was opened from.
    const int page = picture_current_index;
    gallery_empty_screen();
    build_page(page);
}

void gallery_delete_shown(void)
{
    const char *name = gallery_name_at(preview_index);
    // The count follows from the listing of the rebuilt page.
    if (name)
        delete_image_file(gallery_picture_file(name).c_str());
    gallery_empty_screen();
    build_page(1);
}

// Returns -1 with nothing changed at the first or last picture, otherwise 0. A direction other
// than left or right keeps the place and just sets the same picture again.
int handleImageSwipe(lv_dir_t dir)
{
    std::printf("befor delete_mode_flag=%u, preview_index=%u, picture_num=%d, picture_index=%d, "
                "picture_all_index=%d, picture_current_index=%d\n",
                delete_mode_flag, static_cast<unsigned>(preview_index), picture_num, picture_index, picture_all_index,
                picture_current_index);
    if (dir == LV_DIR_LEFT) {
        // With 3 pictures on the page and `preview_index` 2, 2 + 1 < 3 fails, so the swipe goes on
        // to place 0 of the next page if there is one.
        if (preview_index + 1 < picture_index) {
            ++preview_index;
        } else if (picture_current_index < picture_all_index) {
            ++picture_current_index;
            preview_index = 0;
            picture_index = gallery_pictures_on_page(picture_current_index);
        } else {
            return -1;
        }
    } else if (dir == LV_DIR_RIGHT) {
        if (preview_index > 0) {
            --preview_index;
        } else if (picture_current_index > 1) {
            --picture_current_index;
            // A page with another after it is taken to be full, so stepping back lands on its last
            // place.
            preview_index = GALLERY_PLACES - 1;
            picture_index = gallery_pictures_on_page(picture_current_index);
        } else {
            return -1;
        }
    }
    if (const char *name = gallery_name_at(preview_index)) {
        const std::string src = gallery_picture_source(name);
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

void boost_bg_clicked_cb(lv_event_t *e)
{
    const lv_event_code_t code = lv_event_get_code(e);
    lv_indev_t *indev = lv_indev_get_act();
    if (code == LV_EVENT_CLICKED) {
        // The release that ends a swipe also arrives as a click; only a tap
        // shows or hides the bar.
        if (lv_indev_get_gesture_dir(indev) != LV_DIR_NONE)
            return;
        ui_show(tools.status_win, !ui_shown(tools.status_win));
    } else if (code == LV_EVENT_GESTURE) {
        const lv_dir_t dir = lv_indev_get_gesture_dir(indev);
        std::printf("dir : %d\n", dir);
        // The result is not needed: at either end the current picture simply stays.
        handleImageSwipe(dir);
    }
}

void message_unit_convert(JPG_IMAGE_DATA data)
{
    const SystemConfig *cfg = config_get();
    // Fills the shared `img_mes`; the panel's texts are formatted separately from the same data
    // and units.
    img_mes = gallery_details_values(data, cfg->temperature.unit, cfg->system.distance_unit);
}

void Show_img_message(lv_obj_t *parent, JPG_IMAGE_DATA data)
{
    // Units from the settings at the time of showing.
    message_unit_convert(data);
    const SystemConfig *cfg = config_get();
    int w = 0, h = 0;
    shown_size(&w, &h);
    char values[GALLERY_DETAIL_ROWS][GALLERY_DETAIL_TEXT];
    gallery_details_texts(data, cfg->temperature.unit, cfg->system.distance_unit, w, h, values);
    // At most one panel exists: an open one is deleted before its pointer is overwritten.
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

    lv_obj_t *bar = gallery_dark_panel(win, 312, 28, -9, -9, 3);
    lv_obj_center(ui_white_label(bar, font_info_14.font, get_label_text(TEXT_ID_IMAGE_INFO)));
    tools.btn_return_message = gallery_return_button(bar);
    lv_obj_t *panel = gallery_dark_panel(win, 312, 200, -9, 23, 2);

    // The order must match the rows of `values`, since one index picks both the caption and its
    // value.
    const TEXT_ID names[GALLERY_DETAIL_ROWS] = {TEXT_ID_DATE,        TEXT_ID_TIME,     TEXT_ID_EMISSIVITY,
                                                TEXT_ID_DISTANCE,    TEXT_ID_CENTER_TEMP, TEXT_ID_MAX_TEMP,
                                                TEXT_ID_MIN_TEMP,    TEXT_ID_RESOLUTION};
    for (int row = 0; row < GALLERY_DETAIL_ROWS; ++row) {
        // Rows are 23 pixels apart: row 0 at -5, row 7 at -5 + 161 = 156.
        const lv_coord_t y = -5 + 23 * row;
        lv_obj_t *name = ui_white_label(panel, font_info_14.font, "");
        lv_label_set_text_fmt(name, "%s:", get_label_text(names[row]));
        lv_obj_align(name, LV_ALIGN_TOP_LEFT, -5, y);
        lv_obj_t *value = ui_white_label(panel, font_info_14.font, values[row]);
        lv_obj_set_style_text_align(value, LV_TEXT_ALIGN_RIGHT, 0);
        lv_obj_align(value, LV_ALIGN_TOP_RIGHT, 5, y);
    }
}
