// The gallery's full-screen picture: opened from a thumbnail, swiped to its
// neighbours across pages, deleted, and the details of its measurement
// trailer in the units of the settings.
#include <cmath>
#include <cstdio>
#include <string>

#include "gallery_parts.h"
#include "language.h"
#include "photo_album.h"
#include "ringfifo.h"
#include "system_config.h"
#include "ui.h"
#include "ui_pages.h"

namespace {

// The grid of `page` (from 1), rebuilt on an emptied screen.
void build_page(int page)
{
    Show_galler_main_win();
    if (page != picture_current_index && gallery.img_list) {
        picture_current_index = page;
        lv_obj_clean(gallery.img_list);
        gallery_forget_places();
        reflash_all_pic();
    }
}

const char *temp_unit_text(void) { return config_get()->temperature.unit == TEMP_FAHRENHEIT ? "℉" : "℃"; }

// A temperature of the details with its unit. A value that is not a number is
// one the thermal view showed as out of range (the capture stores it so) and
// reads as the view read it, without a unit; so does one from a file made
// elsewhere, or one too large for the unit, where "nan℃" or "inf℉" would
// tell the user nothing more.
void temp_text(char *out, float value, const char *unit)
{
    if (std::isfinite(value))
        std::snprintf(out, GALLERY_DETAIL_TEXT, "%.1f%s", value, unit);
    else
        std::snprintf(out, GALLERY_DETAIL_TEXT, "%s", TEMP_TEXT_OVER);
}

}  // namespace

void gallery_open_full_screen(int place)
{
    const char *name = gallery_name_at(place);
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
    lv_obj_add_flag(bg_img, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(bg_img, LV_OBJ_FLAG_GESTURE_BUBBLE);
    lv_obj_add_event_cb(bg_img, boost_bg_clicked_cb, LV_EVENT_ALL, nullptr);
    Show_gallery_toolbar(gallery.main_page, 1);
}

void gallery_return_to_grid(void)
{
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
        handleImageSwipe(dir);
    }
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

void gallery_details_texts(JPG_IMAGE_DATA data, char texts[GALLERY_DETAIL_ROWS][GALLERY_DETAIL_TEXT])
{
    message_unit_convert(data);
    // A file whose trailer was missing or not behind the picture's end marker
    // comes back all zero: it has no measurement to show (a real capture
    // always has a month).
    if (data.save_time.month != 0) {
        std::snprintf(texts[0], GALLERY_DETAIL_TEXT, "%d/%d/%d", data.save_time.year, data.save_time.month,
                      data.save_time.day);
        std::snprintf(texts[1], GALLERY_DETAIL_TEXT, "%d:%d", data.save_time.hour, data.save_time.minute);
        std::snprintf(texts[2], GALLERY_DETAIL_TEXT, "%.2f", data.emissivity / 100.0);
        std::snprintf(texts[3], GALLERY_DETAIL_TEXT, "%.1f%s", img_mes.distance / 100.0, img_mes.unit_distance);
        temp_text(texts[4], img_mes.center_temp, img_mes.unit_temp);
        temp_text(texts[5], img_mes.max_temp, img_mes.unit_temp);
        temp_text(texts[6], img_mes.min_temp, img_mes.unit_temp);
    } else {
        for (int i = 0; i < 7; ++i)
            std::snprintf(texts[i], GALLERY_DETAIL_TEXT, "--");
    }
    std::snprintf(texts[7], GALLERY_DETAIL_TEXT, "%d*%dpx", 320, 240);
}

void Show_img_message(lv_obj_t *parent, JPG_IMAGE_DATA data)
{
    char values[GALLERY_DETAIL_ROWS][GALLERY_DETAIL_TEXT];
    gallery_details_texts(data, values);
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

    const TEXT_ID names[GALLERY_DETAIL_ROWS] = {TEXT_ID_DATE,        TEXT_ID_TIME,     TEXT_ID_EMISSIVITY,
                                                TEXT_ID_DISTANCE,    TEXT_ID_CENTER_TEMP, TEXT_ID_MAX_TEMP,
                                                TEXT_ID_MIN_TEMP,    TEXT_ID_RESOLUTION};
    for (int row = 0; row < GALLERY_DETAIL_ROWS; ++row) {
        const lv_coord_t y = -5 + 23 * row;
        lv_obj_t *name = ui_white_label(panel, font_info_14.font, "");
        lv_label_set_text_fmt(name, "%s:", get_label_text(names[row]));
        lv_obj_align(name, LV_ALIGN_TOP_LEFT, -5, y);
        lv_obj_t *value = ui_white_label(panel, font_info_14.font, values[row]);
        lv_obj_set_style_text_align(value, LV_TEXT_ALIGN_RIGHT, 0);
        lv_obj_align(value, LV_ALIGN_TOP_RIGHT, 5, y);
    }
}
