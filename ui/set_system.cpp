// The System tab (language, automatic power-off, brightness, USB storage,
// distance unit, date and time) and the About tab with the factory reset.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "backlight.h"
#include "board_command.h"
#include "board_path.h"
#include "date_time.h"
#include "factory_page.h"
#include "interface_flags.h"
#include "language.h"
#include "set_page.h"
#include "settings_values.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"
#include "usb_storage.h"

SyssetControls sys_set;
AboutControls about;

namespace {

// Children of the content panel, in creation order; the handlers find the
// options by these positions.
enum : uint32_t {
    kLanguageTitle = 0,
    kChinese = 1,
    kEnglish = 2,
    kAutoOffTitle = 3,
    kAutoOffFirst = 4,  // OFF, 5min, 10min, 20min
    kAutoOffLast = 7,
    kBrightnessTitle = 8,
    kBrightnessText = 9,
    kUsbTitle = 13,
    kUsbOn = 14,
    kDistanceUnitTitle = 15,
    kMeters = 16,
    kInches = 17,
    kDateTitle = 18,
};

constexpr int kYearFirst = 2025, kYearLast = 2037;
constexpr int kBrightnessMin = 10, kBrightnessMax = 100;

const char day4[] =
    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28";
const char day3[] =
    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29";
const char day2[] =
    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n30";
const char day1[] =
    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n30\n31";

lv_obj_t *pervious_time_label = nullptr;
lv_obj_t *date_highlight_bar = nullptr;
// The date editor: locked or editing; kept while the tab is rebuilt.
bool date_editing = false;
// The clock when editing began. The year roller holds only 2025..2037: a clock
// outside that span keeps its own year until the user turns the roller.
DateTime date_edit_start = {};
bool year_turned = false;

lv_obj_t *child(uint32_t index) { return set.page ? lv_obj_get_child(set.page, static_cast<int32_t>(index)) : nullptr; }

void relabel(uint32_t index, TEXT_ID text)
{
    if (lv_obj_t *o = child(index))
        lv_label_set_text(o, get_label_text(text));
}

void show_brightness(void)
{
    if (lv_obj_t *o = child(kBrightnessText))
        lv_label_set_text_fmt(o, "%d%%", brightness_value);
}

void highlight_pair(lv_obj_t *chosen, lv_obj_t *other)
{
    set_border(chosen);
    clean_border(other);
}

// The year the day list is built for: the roller's, or the clock's own while
// the roller has not been turned.
int effective_year(void)
{
    if (!year_turned && (date_edit_start.year < kYearFirst || date_edit_start.year > kYearLast))
        return date_edit_start.year;
    return kYearFirst + lv_roller_get_selected(sys_set.roller_year);
}

void sys_set_win_btn_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_CLICKED)
        return;
    lv_obj_t *target = lv_event_get_target(e);
    const uint32_t index = lv_obj_get_index(target);
    if (index == kChinese || index == kEnglish) {
        const int lang = index == kEnglish ? 1 : 0;
        interface_flags.language_flag = static_cast<uint8_t>(lang);
        highlight_pair(target, child(index == kEnglish ? kChinese : kEnglish));
        reload_language();
        set_language(lang);
    } else if (index >= kAutoOffFirst && index <= kAutoOffLast) {
        set_border(target);
        if (pervious_time_label && pervious_time_label != target)
            clean_border(pervious_time_label);
        pervious_time_label = target;
        interface_flags.auto_shutdown_flag = static_cast<uint8_t>(index - kAutoOffFirst);
        set_auto_poweroff_time(index - kAutoOffFirst);
    } else if (index == kMeters || index == kInches) {
        const int unit = index == kInches ? 1 : 0;
        interface_flags.distance_unit_flag = static_cast<uint8_t>(unit);
        highlight_pair(target, child(index == kInches ? kMeters : kInches));
        set_distance_unit(unit);
    }
}

void apply_brightness(void)
{
    show_brightness();
    set_backlight_percent(brightness_value);
}

void sys_set_add_sub_btn_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_CLICKED)
        return;
    lv_obj_t *btn = lv_event_get_target(e);
    if (btn == sys_set.btn_sub && brightness_value > kBrightnessMin)
        brightness_value--;
    else if (btn == sys_set.btn_add && brightness_value < kBrightnessMax)
        brightness_value++;
    set_slider_border(sys_set.bright_slider);
    lv_slider_set_value(sys_set.bright_slider, brightness_value, LV_ANIM_OFF);
    apply_brightness();
}

// ---- USB mass storage ----

void usb_mode_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_CLICKED)
        return;
    lv_obj_t *target = lv_event_get_target(e);
    if (target == sys_set.label_usb_open) {
        std::puts("usb_on");
        if (usb_storage_on() != 0)
            return;  // the card stays mounted here; it is not shared
        Show_usb_share_page(set.main_page);
    } else if (target == sys_set.label_usb_off) {
        std::puts("usb_off");
        usb_storage_off();
        lv_obj_t *win = sys_set.usb_share_win;
        sys_set.usb_share_win = sys_set.label_usb_off = nullptr;
        if (win) {
            // Deleted once this event has finished: its target lives in it.
            set_delete_later(win);
        }
    }
}

// ---- date and time ----

void roller_fade_event_cb(lv_event_t *e);
void roller_time_update(lv_event_t *e);

lv_obj_t *date_roller(lv_obj_t *box, lv_coord_t width, const char *options, lv_roller_mode_t mode)
{
    lv_obj_t *r = lv_roller_create(box);
    lv_roller_set_options(r, options, mode);
    lv_obj_set_style_text_font(r, font_info_14.font, 0);
    lv_obj_set_style_text_line_space(r, 7, 0);
    lv_obj_set_style_text_color(r, lv_color_white(), 0);
    lv_roller_set_visible_row_count(r, 5);
    lv_obj_set_size(r, width, 130);
    lv_obj_set_style_border_width(r, 0, 0);
    lv_obj_set_style_shadow_width(r, 0, 0);
    lv_obj_set_style_radius(r, 10, 0);
    lv_obj_set_style_bg_color(r, lv_color_hex(0x2F2F2F), 0);
    lv_obj_set_style_radius(r, 8, LV_PART_SELECTED);
    lv_obj_set_style_bg_color(r, lv_color_hex(0x555A64), LV_PART_SELECTED);
    lv_obj_set_style_bg_opa(r, LV_OPA_TRANSP, LV_PART_SELECTED);
    lv_obj_add_event_cb(r, roller_time_update, LV_EVENT_ALL, nullptr);
    lv_obj_add_event_cb(r, roller_fade_event_cb, LV_EVENT_ALL, nullptr);
    return r;
}

lv_obj_t *const *date_rollers(void)
{
    static lv_obj_t *rollers[5];
    rollers[0] = sys_set.roller_year;
    rollers[1] = sys_set.roller_mouth;
    rollers[2] = sys_set.roller_day;
    rollers[3] = sys_set.roller_hour;
    rollers[4] = sys_set.roller_minute;
    return rollers;
}

void show_edit_state(void)
{
    lv_obj_t *const *rollers = date_rollers();
    for (int i = 0; i < 5; ++i) {
        if (!rollers[i])
            continue;
        if (date_editing)
            lv_obj_clear_state(rollers[i], LV_STATE_DISABLED);
        else
            lv_obj_add_state(rollers[i], LV_STATE_DISABLED);
    }
    if (date_highlight_bar) {
        if (date_editing)
            lv_obj_clear_flag(date_highlight_bar, LV_OBJ_FLAG_HIDDEN);
        else
            lv_obj_add_flag(date_highlight_bar, LV_OBJ_FLAG_HIDDEN);
    }
    if (sys_set.label_edit_date)
        lv_label_set_text(sys_set.label_edit_date, get_label_text(date_editing ? TEXT_ID_CONFIRM : TEXT_ID_EDIT));
}

// The rollers on the clock's date and time; the year roller stops at its ends.
void show_clock(const DateTime &t)
{
    const int year = t.year < kYearFirst ? kYearFirst : t.year > kYearLast ? kYearLast : t.year;
    lv_roller_set_selected(sys_set.roller_year, static_cast<uint16_t>(year - kYearFirst), LV_ANIM_OFF);
    lv_roller_set_selected(sys_set.roller_mouth, static_cast<uint16_t>(t.month - 1), LV_ANIM_OFF);
    lv_roller_set_selected(sys_set.roller_hour, static_cast<uint16_t>(t.hour), LV_ANIM_OFF);
    lv_roller_set_selected(sys_set.roller_minute, static_cast<uint16_t>(t.minute), LV_ANIM_OFF);
    update_days();
}

void confirm_date(void)
{
    DateTime t = date_edit_start;
    if (year_turned || (t.year >= kYearFirst && t.year <= kYearLast))
        t.year = kYearFirst + lv_roller_get_selected(sys_set.roller_year);
    t.month = lv_roller_get_selected(sys_set.roller_mouth) + 1;
    t.day = lv_roller_get_selected(sys_set.roller_day) + 1;
    t.hour = lv_roller_get_selected(sys_set.roller_hour);
    t.minute = lv_roller_get_selected(sys_set.roller_minute);
    std::printf("%d-%d-%d %d:%d\n", t.year, t.month, t.day, t.hour, t.minute);
    // Nothing was changed: the clock keeps running as it is, its seconds too.
    if (std::memcmp(&t, &date_edit_start, sizeof t) != 0)
        set_time_date(t);
    ui_update_time();
}

void begin_edit(void)
{
    date_edit_start = get_time_date();
    year_turned = false;
    show_clock(date_edit_start);
}

void roller_time_update(lv_event_t *e)
{
    const lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *target = lv_event_get_target(e);
    if (code == LV_EVENT_RELEASED && target == sys_set.label_edit_date) {
        date_editing = !date_editing;
        if (date_editing)
            begin_edit();
        else
            confirm_date();
        show_edit_state();
    } else if (code == LV_EVENT_VALUE_CHANGED && (target == sys_set.roller_year || target == sys_set.roller_mouth)) {
        if (target == sys_set.roller_year)
            year_turned = true;
        update_days();
    }
}

// The rollers fade out towards their top and bottom edges.
void roller_fade_event_cb(lv_event_t *e)
{
    static int16_t mask_top_id = -1;
    static int16_t mask_bottom_id = -1;
    const lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    if (code == LV_EVENT_COVER_CHECK) {
        lv_event_set_cover_res(e, LV_COVER_RES_MASKED);
    } else if (code == LV_EVENT_DRAW_MAIN_BEGIN) {
        const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        const lv_coord_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
        const lv_coord_t font_h = lv_font_get_line_height(font);
        lv_area_t coords;
        lv_obj_get_coords(obj, &coords);
        lv_area_t area = coords;
        area.y2 = coords.y1 + (lv_obj_get_height(obj) - font_h - line_space) / 2;
        auto *top = static_cast<lv_draw_mask_fade_param_t *>(lv_mem_buf_get(sizeof(lv_draw_mask_fade_param_t)));
        lv_draw_mask_fade_init(top, &area, LV_OPA_TRANSP, area.y1, LV_OPA_COVER, area.y2);
        mask_top_id = lv_draw_mask_add(top, nullptr);
        area.y1 = area.y2 + font_h + line_space - 1;
        area.y2 = coords.y2;
        auto *bottom = static_cast<lv_draw_mask_fade_param_t *>(lv_mem_buf_get(sizeof(lv_draw_mask_fade_param_t)));
        lv_draw_mask_fade_init(bottom, &area, LV_OPA_COVER, area.y1, LV_OPA_TRANSP, area.y2);
        mask_bottom_id = lv_draw_mask_add(bottom, nullptr);
    } else if (code == LV_EVENT_DRAW_POST_END) {
        for (int16_t *id : {&mask_top_id, &mask_bottom_id}) {
            void *param = lv_draw_mask_remove_id(*id);
            if (param) {
                lv_draw_mask_free_param(param);
                lv_mem_buf_release(param);
            }
            *id = -1;
        }
    }
}

// ---- factory reset ----

void factory_reset(void)
{
    // Removed directly: no shell needed for one known file. Only when that
    // fails for another reason than a missing file is the command tried.
    const std::string path = board_path(CONFIG_FILE);
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
        std::perror("factory reset: removing the settings file");
        board_system("rm /mnt/system_config.json");
    }
    sync();
    shutdown_system(1);
}

void factory_reset_btn_click_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_RELEASED)
        return;
    lv_obj_t *target = lv_event_get_target(e);
    if (target == about.btn_reset) {
        Show_factory_reset(set.main_page);
        return;
    }
    lv_obj_t *backdrop = static_cast<lv_obj_t *>(lv_event_get_user_data(e));
    if (target == about.btn_yes)
        factory_reset();
    else if (target != about.btn_no)
        return;
    about.btn_yes = about.btn_no = nullptr;
    set_delete_later(backdrop);
}

}  // namespace

int days_in_month(int year, int month)
{
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    return 31;
}

void update_days(void)
{
    if (!sys_set.roller_day)
        return;
    const int month = lv_roller_get_selected(sys_set.roller_mouth) + 1;
    const int days = days_in_month(effective_year(), month);
    const char *list = days == 28 ? day4 : days == 29 ? day3 : days == 30 ? day2 : day1;
    lv_roller_set_options(sys_set.roller_day, list, LV_ROLLER_MODE_INFINITE);
    // The clock's day, or the month's last when the month is shorter: the
    // roller then shows the day that Confirm would write.
    const int day = get_time_date().day;
    lv_roller_set_selected(sys_set.roller_day, static_cast<uint16_t>((day <= days ? day : days) - 1), LV_ANIM_OFF);
}

void reload_language(void)
{
    relabel(kBrightnessTitle, TEXT_ID_BRIGHTNESS);
    show_brightness();
    relabel(kLanguageTitle, TEXT_ID_LANGUAGE);
    relabel(kAutoOffTitle, TEXT_ID_AUTO_OFF);
    relabel(kDateTitle, TEXT_ID_DATE_TIME);
    relabel(kUsbTitle, TEXT_ID_USB_MODE);
    relabel(kUsbOn, TEXT_ID_ON);
    relabel(kDistanceUnitTitle, TEXT_ID_DISTANCE_UNIT);
    relabel(kMeters, TEXT_ID_METERS);
    relabel(kInches, TEXT_ID_INCHES);
    if (sys_set.label_edit_date)
        lv_label_set_text(sys_set.label_edit_date, get_label_text(date_editing ? TEXT_ID_CONFIRM : TEXT_ID_EDIT));
    const struct {
        lv_obj_t *btn;
        TEXT_ID text;
    } tabs[] = {{set.btn_measure, TEXT_ID_MEASUREMENT},
                {set.btn_temp_set, TEXT_ID_TEMP_SETTINGS},
                {set.btn_sys_set, TEXT_ID_SYSTEM_SETTINGS},
                {set.btn_about, TEXT_ID_ABOUT}};
    for (const auto &t : tabs) {
        lv_obj_t *label = t.btn ? lv_obj_get_child(t.btn, 1) : nullptr;
        if (!label)
            continue;
        lv_label_set_text(label, get_label_text(t.text));
        lv_obj_set_style_text_font(label, font_info_14.font, 0);
    }
}

void Show_sys_set_message(void)
{
    lv_obj_t *p = set.page;
    lv_obj_add_flag(p, LV_OBJ_FLAG_SCROLLABLE);
    set_title(p, get_label_text(TEXT_ID_LANGUAGE), -5, -4);
    lv_obj_t *cn = set_option(p, "简体中文", -5, 18, 100, 24);
    lv_obj_t *en = set_option(p, "English", 110, 18, 100, 24);
    set_border(interface_flags.language_flag == 1 ? en : cn);

    set_title(p, get_label_text(TEXT_ID_AUTO_OFF), -5, 74);
    const char *const off_texts[] = {"OFF", "5min", "10min", "20min"};
    const lv_coord_t off_pos[][2] = {{-5, 96}, {110, 96}, {-5, 130}, {110, 130}};
    lv_obj_t *off[4];
    for (int i = 0; i < 4; ++i)
        off[i] = set_option(p, off_texts[i], off_pos[i][0], off_pos[i][1], 100, 24);
    pervious_time_label = nullptr;
    if (interface_flags.auto_shutdown_flag < 4) {
        pervious_time_label = off[interface_flags.auto_shutdown_flag];
        set_border(pervious_time_label);
    }

    set_title(p, get_label_text(TEXT_ID_BRIGHTNESS), -5, 196);
    lv_obj_t *bright = lv_label_create(p);
    lv_obj_set_style_text_color(bright, lv_color_white(), 0);
    lv_obj_set_style_text_font(bright, font_info_20.font, 0);
    lv_obj_set_pos(bright, 173, 193);
    sys_set.btn_sub = set_step_button(p, &sub_icon, 30, 26);
    lv_obj_set_pos(sys_set.btn_sub, -5, 218);
    sys_set.btn_add = set_step_button(p, &add_icon, 30, 26);
    lv_obj_set_pos(sys_set.btn_add, 190, 218);
    lv_obj_add_event_cb(sys_set.btn_sub, sys_set_add_sub_btn_event_cb, LV_EVENT_CLICKED, bright);
    lv_obj_add_event_cb(sys_set.btn_add, sys_set_add_sub_btn_event_cb, LV_EVENT_CLICKED, bright);
    sys_set.bright_slider = set_slider(p, 35, 222, 144, 18, 0, 100, 50, bright);
    lv_slider_set_range(sys_set.bright_slider, kBrightnessMin, kBrightnessMax);
    lv_slider_set_value(sys_set.bright_slider, brightness_value, LV_ANIM_ON);
    show_brightness();

    set_title(p, get_label_text(TEXT_ID_USB_MODE), -5, 266);
    sys_set.label_usb_open = set_option(p, get_label_text(TEXT_ID_ON), -5, 288, 100, 24);
    lv_obj_add_event_cb(sys_set.label_usb_open, usb_mode_event_cb, LV_EVENT_CLICKED, nullptr);

    set_title(p, get_label_text(TEXT_ID_DISTANCE_UNIT), -5, 334);
    lv_obj_t *meters = set_option(p, get_label_text(TEXT_ID_METERS), -5, 356, 100, 24);
    lv_obj_t *inches = set_option(p, get_label_text(TEXT_ID_INCHES), 110, 356, 100, 24);
    set_border(interface_flags.distance_unit_flag == 1 ? inches : meters);

    set_title(p, get_label_text(TEXT_ID_DATE_TIME), -9, 395);
    Show_calendar();

    for (lv_obj_t *o : {cn, en, off[0], off[1], off[2], off[3], meters, inches})
        lv_obj_add_event_cb(o, sys_set_win_btn_event_cb, LV_EVENT_CLICKED, nullptr);
}

void Show_calendar(void)
{
    lv_obj_t *box = lv_obj_create(set.page);
    lv_obj_set_pos(box, -9, 417);
    lv_obj_set_size(box, 224, 164);
    lv_obj_set_style_radius(box, 10, 0);
    lv_obj_set_style_bg_color(box, lv_color_hex(0x2F2F2F), 0);
    lv_obj_set_style_border_width(box, 0, 0);
    lv_obj_set_scrollbar_mode(box, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(box, LV_OBJ_FLAG_SCROLLABLE);

    char years[13 * 5 + 1] = "";
    for (int y = kYearFirst; y <= kYearLast; ++y) {
        char line[8];
        std::snprintf(line, sizeof line, y == kYearFirst ? "%d" : "\n%d", y);
        std::strncat(years, line, sizeof years - std::strlen(years) - 1);
    }
    char hours[24 * 3 + 1] = "", minutes[60 * 3 + 1] = "";
    for (int i = 0; i < 60; ++i) {
        char line[4];
        std::snprintf(line, sizeof line, i ? "\n%02d" : "%02d", i);
        if (i < 24)
            std::strncat(hours, line, sizeof hours - std::strlen(hours) - 1);
        std::strncat(minutes, line, sizeof minutes - std::strlen(minutes) - 1);
    }
    sys_set.roller_year = date_roller(box, 60, years, LV_ROLLER_MODE_NORMAL);
    lv_obj_align(sys_set.roller_year, LV_ALIGN_LEFT_MID, -10, -20);
    sys_set.roller_mouth = date_roller(box, 40, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12", LV_ROLLER_MODE_INFINITE);
    lv_obj_align(sys_set.roller_mouth, LV_ALIGN_CENTER, -30, -20);
    sys_set.roller_day = date_roller(box, 40, day1, LV_ROLLER_MODE_INFINITE);
    lv_obj_align(sys_set.roller_day, LV_ALIGN_CENTER, 10, -20);
    sys_set.roller_hour = date_roller(box, 40, hours, LV_ROLLER_MODE_INFINITE);
    lv_obj_align(sys_set.roller_hour, LV_ALIGN_CENTER, 50, -20);
    sys_set.roller_minute = date_roller(box, 40, minutes, LV_ROLLER_MODE_INFINITE);
    lv_obj_align(sys_set.roller_minute, LV_ALIGN_CENTER, 90, -20);

    date_highlight_bar = lv_obj_create(box);
    lv_obj_set_size(date_highlight_bar, 214, 26);
    lv_obj_align(date_highlight_bar, LV_ALIGN_CENTER, 0, -20);
    lv_obj_set_style_radius(date_highlight_bar, 8, 0);
    lv_obj_set_style_bg_color(date_highlight_bar, lv_color_white(), 0);
    lv_obj_set_style_bg_opa(date_highlight_bar, 51, 0);
    lv_obj_set_style_border_width(date_highlight_bar, 0, 0);
    lv_obj_clear_flag(date_highlight_bar, LV_OBJ_FLAG_CLICKABLE);
    ui_clear_on_delete(date_highlight_bar, reinterpret_cast<void **>(&date_highlight_bar));

    lv_obj_t *colon = ui_white_label(box, font_info_20.font, ":");
    lv_obj_set_pos(colon, 168, 35);

    sys_set.label_edit_date = set_option(box, get_label_text(TEXT_ID_EDIT), 67, 119, 66, 22);
    lv_obj_add_event_cb(sys_set.label_edit_date, roller_time_update, LV_EVENT_RELEASED, date_highlight_bar);

    // An edit in progress when the tab was left goes on from the clock as it
    // is now, so what the rollers show is what Confirm writes.
    if (date_editing)
        begin_edit();
    else {
        date_edit_start = get_time_date();
        year_turned = false;
        show_clock(date_edit_start);
    }
    show_edit_state();
}

bool sys_set_slider_changed(lv_obj_t *slider)
{
    if (!slider || slider != sys_set.bright_slider)
        return false;
    brightness_value = static_cast<uint8_t>(lv_slider_get_value(slider));
    apply_brightness();
    return true;
}

void Show_usb_share_page(lv_obj_t *parent)
{
    lv_obj_t *win = lv_obj_create(parent);
    sys_set.usb_share_win = win;
    ui_clear_on_delete(win, reinterpret_cast<void **>(&sys_set.usb_share_win));
    lv_obj_set_size(win, 320, 240);
    lv_obj_center(win);
    lv_obj_set_style_bg_color(win, lv_color_hex(0x4F4F4F), 0);
    lv_obj_set_style_border_width(win, 0, 0);
    lv_obj_set_style_pad_all(win, 0, 0);
    lv_obj_set_style_outline_width(win, 0, 0);
    lv_obj_set_style_radius(win, 2, 0);
    lv_obj_clear_flag(win, LV_OBJ_FLAG_SCROLLABLE);
    sys_set.label_usb_off = lv_img_create(win);
    lv_img_set_src(sys_set.label_usb_off, &return_icon);
    lv_obj_set_pos(sys_set.label_usb_off, 11, 10);
    lv_obj_add_flag(sys_set.label_usb_off, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(sys_set.label_usb_off, usb_mode_event_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *img = lv_img_create(win);
    lv_img_set_src(img, &img_usb);
    lv_obj_set_pos(img, 3, 35);
    lv_obj_t *label = ui_white_label(img, font_info_20.font, get_label_text(TEXT_ID_USB_SHARING));
    lv_obj_set_pos(label, 106, 138);
}

void Show_about_message(void)
{
    lv_obj_t *p = set.page;
    lv_obj_clear_flag(p, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_t *model = ui_white_label(p, font_info_14.font, "");
    lv_label_set_text_fmt(model, "%s:  %s", get_label_text(TEXT_ID_MODEL), "Quillon");
    lv_obj_align(model, LV_ALIGN_TOP_MID, 0, 21);
    lv_obj_t *version = ui_white_label(p, font_info_14.font, "");
    lv_label_set_text_fmt(version, "%s:  V%d.%d.%d", get_label_text(TEXT_ID_VERSION), 1, 2, 6);
    lv_obj_align(version, LV_ALIGN_TOP_MID, 0, 66);
    lv_obj_t *maker = ui_white_label(p, font_info_12.font, "Marrowdale");
    lv_obj_set_pos(maker, 29, 165);
    about.btn_reset = set_option(p, get_label_text(TEXT_ID_RESET_DEVICE), 54, 117, 106, 24);
    lv_obj_add_event_cb(about.btn_reset, factory_reset_btn_click_event_cb, LV_EVENT_RELEASED, nullptr);
}

void Show_factory_reset(lv_obj_t *parent)
{
    lv_obj_t *win = nullptr;
    lv_obj_t *backdrop = ui_dialog_mask(parent, 2, &win);
    lv_obj_t *text = ui_white_label(win, font_info_14.font, get_label_text(TEXT_ID_CONFIRM_RESET));
    lv_obj_align(text, LV_ALIGN_CENTER, 0, -10);
    about.btn_no = ui_dialog_button(win, 0, 72, TEXT_ID_CANCEL, factory_reset_btn_click_event_cb, backdrop);
    about.btn_yes = ui_dialog_button(win, 115, 72, TEXT_ID_CONFIRM, factory_reset_btn_click_event_cb, backdrop);
}

void set_system_forget_widgets(void)
{
    sys_set = SyssetControls{};
    about = AboutControls{};
    pervious_time_label = nullptr;
    date_highlight_bar = nullptr;
}

void set_system_forget(void)
{
    // A page left with the card shared gives it back: nothing else ends the
    // sharing once its window is gone. The factory menu (already on the
    // screen: the new page is built before this one is torn down) shares the
    // card itself, so the sharing goes on there.
    const bool to_factory = factory.main_page && lv_scr_act() == factory.main_page;
    if (usb_storage_exported() && !to_factory)
        usb_storage_off();
    set_system_forget_widgets();
}

void set_date_edit_reset(void)
{
    date_editing = false;
    year_turned = false;
    date_edit_start = DateTime{};
}
