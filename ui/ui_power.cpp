// Power: the power-off dialog, the low-battery countdown and the power-off
// sequence, plus the dialog look they share with the pages.
#include <atomic>
#include <cstdio>

#include "backlight.h"
#include "battery.h"
#include "board_command.h"
#include "fbdev.h"
#include "interface_flags.h"
#include "language.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

int8_t power_off_second = 10;
lv_timer_t *countdown_timer = nullptr;

namespace {

constexpr uint32_t kCountdownTickMs = 100;
constexpr int8_t kCountdownSeconds = 10;
constexpr lv_coord_t kSecondsW = 20, kSecondsH = 21;
constexpr lv_coord_t kSentenceY = 65;
constexpr int kDialogMaskOpa = 51;

typedef struct {
    lv_obj_t *btn_yes;
    lv_obj_t *btn_no;
} Poweroff_win_t;

Poweroff_win_t poweroff_win;
// When the countdown started, in ticks of the graphics library's clock: its
// 100 ms timer runs late under load (about 12 s for ten seconds of ticks), so
// the seconds left come from the clock, not from counting the timer's runs.
uint32_t countdown_start_ms = 0;
lv_obj_t *label_sec = nullptr;
BatteryInfo last_battery_info = {6, 4200, 4};
// Set while "poweroff" runs or has run: the system then ends the firmware with
// SIGTERM, and that stop must not write the hardware clock a second time. A
// "poweroff" that could not run clears it again: the device goes on, and a
// later stop saves the clock as usual.
std::atomic<bool> clock_saved_for_poweroff{false};

// Backlight off, screen cleared and released, clock saved, then "poweroff".
int power_off_sequence(void)
{
    perform_screen_blanking();
    fbdev_clear_screen();
    fbdev_exit();
    board_system("hwclock -w");
    clock_saved_for_poweroff = true;
    if (board_system("poweroff") == -1) {
        clock_saved_for_poweroff = false;
        std::perror("shutdown_system failed");
        return -1;
    }
    std::puts("shutdown system");
    return 0;
}

void poweroff_btn_click_event_cb(lv_event_t *e)
{
    lv_obj_t *mask = static_cast<lv_obj_t *>(lv_event_get_user_data(e));
    if (lv_event_get_target(e) == poweroff_win.btn_yes)
        power_off_sequence();
    poweroff_win.btn_yes = poweroff_win.btn_no = nullptr;
    lv_obj_del(mask);
}

// Ends the countdown: the warning goes, the keys are free again.
void end_countdown(lv_timer_t *timer)
{
    if (timer->user_data)
        lv_obj_del(static_cast<lv_obj_t *>(timer->user_data));
    lv_timer_del(timer);
    countdown_timer = nullptr;
    label_sec = nullptr;
    key_lock = 0;
}

void low_power_timer_cb(lv_timer_t *timer)
{
    const uint32_t elapsed_s = lv_tick_elaps(countdown_start_ms) / 1000;
    const uint32_t total_s = kCountdownSeconds;
    power_off_second = static_cast<int8_t>(elapsed_s < total_s ? total_s - elapsed_s : 0);
    BatteryInfo info;
    get_battery_info(&info);
    if (info.status == CHARGING || info.status == FULL_CHARING) {
        power_off_second = kCountdownSeconds;
        end_countdown(timer);
        return;
    }
    if (power_off_second != 0) {
        if (label_sec)
            lv_label_set_text_fmt(label_sec, "%d", power_off_second);
        return;
    }
    if (label_sec)
        lv_label_set_text(label_sec, "0");
    end_countdown(timer);
    power_off_sequence();
}

}  // namespace

lv_obj_t *ui_white_label(lv_obj_t *parent, const lv_font_t *font, const char *text)
{
    lv_obj_t *label = lv_label_create(parent);
    lv_label_set_text(label, text ? text : "");
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_style_text_font(label, font, 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    return label;
}

lv_obj_t *ui_return_button(lv_obj_t *parent, lv_coord_t radius, lv_event_cb_t cb)
{
    lv_obj_t *btn = lv_btn_create(parent);
    lv_obj_set_size(btn, 32, 24);
    lv_obj_set_style_radius(btn, radius, 0);
    lv_obj_set_style_shadow_width(btn, 0, 0);
    lv_obj_set_style_bg_color(btn, lv_color_hex(0x4F4F4F), 0);
    lv_obj_t *icon = lv_img_create(btn);
    lv_img_set_src(icon, &return_icon);
    lv_obj_center(icon);
    lv_obj_add_event_cb(btn, cb, LV_EVENT_RELEASED, nullptr);
    return btn;
}

void ui_show(lv_obj_t *obj, bool on)
{
    if (!obj)
        return;
    if (on)
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

bool ui_shown(const lv_obj_t *obj) { return obj && !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }

lv_obj_t *ui_dialog_mask(lv_obj_t *parent, lv_coord_t border_width, lv_obj_t **win)
{
    lv_obj_t *mask = lv_obj_create(parent);
    lv_obj_set_size(mask, 320, 240);
    lv_obj_center(mask);
    lv_obj_set_style_bg_color(mask, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(mask, kDialogMaskOpa, 0);
    lv_obj_set_style_border_width(mask, 0, 0);
    lv_obj_set_style_radius(mask, 0, 0);
    lv_obj_set_style_pad_all(mask, 0, 0);
    lv_obj_clear_flag(mask, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_t *w = lv_obj_create(mask);
    lv_obj_set_size(w, 250, 132);
    lv_obj_center(w);
    lv_obj_set_style_bg_color(w, lv_color_hex(0x1D1E23), 0);
    lv_obj_set_style_border_width(w, border_width, 0);
    lv_obj_set_style_border_color(w, lv_color_hex(0x7D7D7D), 0);
    lv_obj_clear_flag(w, LV_OBJ_FLAG_SCROLLABLE);
    if (win)
        *win = w;
    return mask;
}

lv_obj_t *ui_dialog_button(lv_obj_t *win, lv_coord_t x, lv_coord_t y, TEXT_ID text, lv_event_cb_t cb, void *user_data)
{
    lv_obj_t *btn = lv_btn_create(win);
    lv_obj_set_size(btn, 100, 24);
    lv_obj_set_pos(btn, x, y);
    lv_obj_set_style_border_width(btn, 0, 0);
    lv_obj_set_style_shadow_width(btn, 0, 0);
    lv_obj_set_style_bg_color(btn, lv_color_hex(0x3B3B3B), 0);
    lv_obj_t *label = ui_white_label(btn, font_info_14.font, get_label_text(text));
    lv_obj_center(label);
    lv_obj_add_event_cb(btn, cb, LV_EVENT_RELEASED, user_data);
    return btn;
}

lv_obj_t *ui_confirm_dialog(lv_obj_t *parent, TEXT_ID question, lv_event_cb_t cb, lv_obj_t **btn_no,
                            lv_obj_t **btn_yes)
{
    lv_obj_t *win = nullptr;
    lv_obj_t *mask = ui_dialog_mask(parent, 2, &win);
    lv_obj_t *title = ui_white_label(win, font_info_14.font, get_label_text(question));
    lv_obj_align(title, LV_ALIGN_CENTER, 0, -10);
    *btn_no = ui_dialog_button(win, 0, 72, TEXT_ID_CANCEL, cb, mask);
    *btn_yes = ui_dialog_button(win, 115, 72, TEXT_ID_CONFIRM, cb, mask);
    return mask;
}

namespace {
void clear_slot_cb(lv_event_t *e) { *static_cast<void **>(lv_event_get_user_data(e)) = nullptr; }
}  // namespace

void ui_clear_on_delete(lv_obj_t *obj, void **slot) { lv_obj_add_event_cb(obj, clear_slot_cb, LV_EVENT_DELETE, slot); }

void Show_Poweroff_win(void)
{
    lv_obj_t *mask = ui_confirm_dialog(lv_scr_act(), TEXT_ID_CONFIRM_SHUTDOWN, poweroff_btn_click_event_cb,
                                       &poweroff_win.btn_no, &poweroff_win.btn_yes);
    lv_obj_move_foreground(mask);
}

void Show_low_power_warning(void)
{
    if (countdown_timer)
        return;
    // A countdown whose power-off failed ended at 0; a new one counts from 10
    // again instead of running below 0 and never reaching its end.
    power_off_second = kCountdownSeconds;
    // On the top layer: the warning stays over whatever page is shown and is
    // not deleted with a page while its countdown runs.
    lv_obj_t *win = nullptr;
    lv_obj_t *mask = ui_dialog_mask(lv_layer_top(), 1, &win);
    lv_obj_t *icon = lv_img_create(win);
    lv_img_set_src(icon, &low_power_icon);
    lv_obj_set_pos(icon, 85, 24);
    // The sentence in three pieces on one line, each after the width the one
    // before it takes, so the red seconds sit between "in" and "S" (between
    // "低电量" and "S后关机") whatever the face's widths; a gap of spaces for
    // them in one text moves with the face and put "10" on the "S".
    const bool english = interface_flags.language_flag != 0;
    lv_obj_t *row = lv_obj_create(win);
    lv_obj_remove_style_all(row);
    lv_obj_set_size(row, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_clear_flag(row, LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_CLICKABLE);
    lv_obj_t *before = ui_white_label(row, font_info_14.font, english ? "Low battery. Power off in " : "低电量");
    label_sec = ui_white_label(row, font_info_14.font, "");
    lv_obj_set_size(label_sec, kSecondsW, kSecondsH);
    lv_obj_set_style_text_color(label_sec, lv_color_hex(0xFF0000), 0);
    lv_label_set_text_fmt(label_sec, "%d", power_off_second);
    lv_obj_t *after = ui_white_label(row, font_info_14.font, english ? "S" : "S后关机");
    lv_obj_align_to(label_sec, before, LV_ALIGN_OUT_RIGHT_TOP, 0, 0);
    lv_obj_align_to(after, label_sec, LV_ALIGN_OUT_RIGHT_TOP, 0, 0);
    lv_obj_align(row, LV_ALIGN_TOP_MID, 0, kSentenceY);
    ui_clear_on_delete(label_sec, reinterpret_cast<void **>(&label_sec));
    key_lock = 1;
    countdown_start_ms = lv_tick_get();
    countdown_timer = lv_timer_create(low_power_timer_cb, kCountdownTickMs, mask);
    ui_clear_on_delete(mask, &countdown_timer->user_data);
}

void judge_low_power(lv_timer_t *)
{
    BatteryInfo info;
    get_battery_info(&info);
    if (info.capacity == LOW_BATTERY && last_battery_info.capacity != LOW_BATTERY)
        Show_low_power_warning();
    last_battery_info = info;
}

int shutdown_system(int enable)
{
    if (enable)
        return power_off_sequence();
    if (!clock_saved_for_poweroff)
        board_system("hwclock -w");
    std::puts("shutdown system");
    return 0;
}

void ui_power_forget(void)
{
    power_off_second = kCountdownSeconds;
    countdown_timer = nullptr;
    poweroff_win = Poweroff_win_t{};
    countdown_start_ms = 0;
    clock_saved_for_poweroff = false;
    label_sec = nullptr;
    last_battery_info = {6, 4200, 4};
}
