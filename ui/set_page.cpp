// The settings page's frame: the four tabs, the status bar, the return to the
// thermal view, the page's timer and its tear-down, and the looks the tabs share.
#include "set_page.h"

#include <cstdio>

#include "date_time.h"
#include "interface_flags.h"
#include "ir_cv_120_90.h"
#include "language.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

// Builds the screen that the four settings tabs share and swaps their content in one panel,
// set.page. A press on a tab recolours the buttons, empties the panel, drops the pointers to the
// old widgets and builds the new tab, in that order. Slider changes from the tabs meet in
// slider_event_cb, which offers them to one tab after another. Leaving runs set_page_deinit, which
// stops the timer but keeps the screen object for the next visit, while set_page_forget drops that
// pointer too.
SetInterfaceControls set;
lv_timer_t *ui_SetPageTimer = nullptr;

namespace {

constexpr uint32_t kTimerMs = 500;
constexpr uint32_t kPanel = 0x212121;
constexpr uint32_t kPanelBorder = 0x6A6A6A;
constexpr uint32_t kSelected = 0x0096FF;
constexpr uint32_t kIdleIcon = 0x8E8E8E;

// The button of the open tab, and below it that button's icon; the next press on another tab uses
// both to restore the idle look.
lv_obj_t *set_pervious_pressed_btn = nullptr;
lv_obj_t *set_pervious_img = nullptr;
lv_style_t tab_style;
// Guards the one-time setup of tab_style, which the four buttons share by reference and which
// therefore has to outlive them.
bool tab_style_ready = false;

struct Tab {
    // The address of the pointer, not the pointer itself, because the buttons do not exist yet
    // when this table is set up.
    lv_obj_t **btn;
    const lv_img_dsc_t *icon;
    TEXT_ID text;
};
// The order fixes the tab numbers: position plus one is the value of
// interface_flags.set_page_index and the case in build_tab.
const Tab tabs[] = {
    {&set.btn_measure, &measure_para_icon, TEXT_ID_MEASUREMENT},
    {&set.btn_temp_set, &temp_set_icon, TEXT_ID_TEMP_SETTINGS},
    {&set.btn_sys_set, &sys_set_icon, TEXT_ID_SYSTEM_SETTINGS},
    {&set.btn_about, &about_icon, TEXT_ID_ABOUT},
};

void icon_look(lv_obj_t *img, bool open)
{
    lv_obj_set_style_img_recolor(img, open ? lv_color_white() : lv_color_hex(kIdleIcon), 0);
    // 127 of 255 tints an idle icon about halfway to grey; the open tab's icon turns fully white.
    lv_obj_set_style_img_recolor_opa(img, open ? LV_OPA_COVER : 127, 0);
}

// The open tab's content, built into the cleaned panel.
void build_tab(unsigned index)
{
    switch (index) {
    case 1: Show_measure_para_message(); break;
    case 2: Show_temp_set_message(); break;
    case 3: Show_sys_set_message(); break;
    case 4: Show_about_message(); break;
    default: break;
    }
}

void highlight_tab(lv_obj_t *btn, lv_obj_t *img)
{
    lv_obj_set_style_bg_color(btn, lv_color_hex(kSelected), 0);
    // Pressing the open tab again must not reset it, or the colour set just above would be lost.
    // The new icon is not touched here; callers brighten it with icon_look.
    if (set_pervious_pressed_btn && set_pervious_pressed_btn != btn) {
        lv_obj_set_style_bg_color(set_pervious_pressed_btn, lv_color_hex(kPanel), 0);
        if (set_pervious_img)
            icon_look(set_pervious_img, false);
    }
    set_pervious_pressed_btn = btn;
    set_pervious_img = img;
}

void delete_now(void *obj) { lv_obj_del(static_cast<lv_obj_t *>(obj)); }

// A deletion still pending for an object deleted by other means is dropped.
void cancel_deletion(lv_event_t *e) { lv_async_call_cancel(delete_now, lv_event_get_target(e)); }

}  // namespace

void set_delete_later(lv_obj_t *obj)
{
    // If the object is deleted earlier, for instance together with its parent, its DELETE event
    // removes the queued call. Otherwise that call would later delete an object already freed.
    lv_obj_add_event_cb(obj, cancel_deletion, LV_EVENT_DELETE, nullptr);
    // LVGL runs the call from its timer handling after the current event has finished, so a
    // handler may use this on an object whose event is still being processed.
    lv_async_call(delete_now, obj);
}

void Show_set_page(void)
{
    Show_set_page_main_win();
    lv_disp_load_scr(set.main_page);
}

void Show_set_page_main_win(void)
{
    // The buttons' style is initialised once and kept across visits; set_page_forget clears the
    // flag so that it is set up afresh.
    if (!tab_style_ready) {
        lv_style_init(&tab_style);
        lv_style_set_border_width(&tab_style, 1);
        lv_style_set_border_color(&tab_style, lv_color_hex(kPanelBorder));
        lv_style_set_shadow_width(&tab_style, 0);
        lv_style_set_radius(&tab_style, 2);
        lv_style_set_bg_color(&tab_style, lv_color_hex(kPanel));
        tab_style_ready = true;
    }
    // The screen object is reused after set_page_deinit, but the panel, tabs and bar are created
    // anew each time, so it must be empty when this runs.
    if (!set.main_page)
        set.main_page = lv_obj_create(nullptr);
    lv_obj_set_size(set.main_page, 320, 240);
    lv_obj_center(set.main_page);
    lv_obj_set_scrollbar_mode(set.main_page, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(set.main_page, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_color(set.main_page, lv_color_hex(0x505050), 0);

    set.page = lv_obj_create(set.main_page);
    lv_obj_set_pos(set.page, 72, 36);
    lv_obj_set_size(set.page, 244, 200);
    lv_obj_set_style_bg_color(set.page, lv_color_hex(kPanel), 0);
    lv_obj_set_style_border_width(set.page, 0, 0);
    lv_obj_set_style_radius(set.page, 2, 0);
    lv_obj_set_scroll_dir(set.page, LV_DIR_VER);

    // A page left on another tab opens on Measure again.
    set_pervious_pressed_btn = set_pervious_img = nullptr;
    for (unsigned i = 0; i < 4; ++i) {
        lv_obj_t *btn = lv_btn_create(set.main_page);
        *tabs[i].btn = btn;
        lv_obj_add_style(btn, &tab_style, 0);
        lv_obj_set_size(btn, 64, 47);
        // Tops at 36, 87, 138 and 189; the last button ends at 189 + 47 = 236, level with the
        // bottom of the panel at 36 + 200.
        lv_obj_align(btn, LV_ALIGN_TOP_LEFT, 4, 36 + 51 * static_cast<lv_coord_t>(i));
        // The icon must stay the button's first child: child 0 of the Measure button is fetched as
        // its icon after the loop.
        lv_obj_t *img = lv_img_create(btn);
        lv_img_set_src(img, tabs[i].icon);
        lv_obj_align(img, LV_ALIGN_TOP_MID, 0, -5);
        icon_look(img, false);
        lv_obj_t *label = ui_white_label(btn, font_info_14.font, get_label_text(tabs[i].text));
        lv_obj_align(label, LV_ALIGN_BOTTOM_MID, 0, 5);
        lv_obj_add_event_cb(btn, set_win_btn_event_cb, LV_EVENT_PRESSED, img);
    }
    lv_obj_t *measure_img = lv_obj_get_child(set.btn_measure, 0);
    highlight_tab(set.btn_measure, measure_img);
    icon_look(measure_img, true);
    interface_flags.set_page_index = 1;
    build_tab(1);

    Show_status_bar(set.main_page);
    // Building the page twice without a tear-down between would otherwise leave two timers
    // running. The new timer starts after the status bar because its callback uses set.battery.
    if (ui_SetPageTimer)
        lv_timer_del(ui_SetPageTimer);
    ui_SetPageTimer = lv_timer_create(Set_Page_timer_cb, kTimerMs, nullptr);
}

void Show_status_bar(lv_obj_t *parent)
{
    lv_obj_t *bar = lv_obj_create(parent);
    lv_obj_set_size(bar, 312, 28);
    lv_obj_align(bar, LV_ALIGN_TOP_LEFT, 3, 3);
    lv_obj_set_style_radius(bar, 3, 0);
    lv_obj_set_style_border_width(bar, 0, 0);
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_color(bar, lv_color_hex(kPanel), 0);

    set.btn_return = lv_btn_create(bar);
    lv_obj_set_size(set.btn_return, 32, 24);
    lv_obj_align(set.btn_return, LV_ALIGN_LEFT_MID, -11, 0);
    lv_obj_set_style_radius(set.btn_return, 2, 0);
    lv_obj_set_style_shadow_width(set.btn_return, 0, 0);
    lv_obj_set_style_bg_color(set.btn_return, lv_color_hex(0x4F4F4F), 0);
    lv_obj_t *icon = lv_img_create(set.btn_return);
    lv_img_set_src(icon, &return_icon);
    lv_obj_center(icon);
    lv_obj_add_event_cb(set.btn_return, set_win_return_event_cb, LV_EVENT_RELEASED, nullptr);

    set.battery = lv_img_create(bar);
    lv_obj_align(set.battery, LV_ALIGN_RIGHT_MID, 10, 0);
    ui_update_battery_level(set.battery);

    const DateTime t = get_time_date();
    // The time is written once, when the page is built; the page's timer refreshes the battery
    // alone.
    set.label_time = ui_white_label(bar, font_info_14.font, "");
    lv_label_set_text_fmt(set.label_time, "%d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    lv_obj_center(set.label_time);
}

void set_win_btn_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_PRESSED)
        return;
    lv_obj_t *btn = lv_event_get_target(e);
    lv_obj_t *img = static_cast<lv_obj_t *>(lv_event_get_user_data(e));
    highlight_tab(btn, img);
    // The third tab gives 3. Zero would mean that no button matched, and build_tab then leaves the
    // panel empty.
    unsigned index = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (*tabs[i].btn == btn)
            index = i + 1;
    interface_flags.set_page_index = static_cast<uint8_t>(index);
    // Deletes the panel's children and keeps the panel with its look and size.
    lv_obj_clean(set.page);
    // The tab left is gone with its widgets. The sliders of every tab share one
    // handler that tells them apart by address, and a new widget may be given
    // the address of a deleted one: no pointer to the old tab may survive.
    set_measure_forget();
    set_temp_forget();
    set_system_forget_widgets();
    // Must come after the forget calls, which would otherwise wipe the pointers this has just
    // stored.
    build_tab(index);
    icon_look(img, true);
}

void Set_Page_timer_cb(lv_timer_t *) { ui_update_battery_level(set.battery); }

void set_win_return_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_RELEASED || lv_event_get_target(e) != set.btn_return)
        return;
    // The result affects the log line alone; the page changes to the thermal view in either case.
    if (shut_open() == ITA_INACTIVE_CALL)
        std::puts("shut_open no nuc");
    Switch_new_page(HOME_PAGE);
}

void set_page_deinit(void)
{
    set_temp_range(interface_flags.range_flag);
    // The callback uses set.battery, so the timer must not outlive the status bar.
    if (ui_SetPageTimer) {
        lv_timer_del(ui_SetPageTimer);
        ui_SetPageTimer = nullptr;
    }
    set.label_time = nullptr;
    // The screen was cleaned: nothing of the old visit may be touched again.
    set.page = set.btn_return = set.battery = nullptr;
    set.btn_measure = set.btn_temp_set = set.btn_sys_set = set.btn_about = nullptr;
    set_pervious_pressed_btn = set_pervious_img = nullptr;
    set_measure_forget();
    set_temp_forget();
    set_system_forget();
}

void set_border(lv_obj_t *obj)
{
    lv_obj_set_style_border_width(obj, 1, 0);
    lv_obj_set_style_border_color(obj, lv_color_hex(kSelected), 0);
    lv_obj_set_style_bg_color(obj, lv_color_hex(0x232D33), 0);
}

void clean_border(lv_obj_t *obj)
{
    // Together with the colour below this restores the idle look that set_option gives.
    lv_obj_set_style_border_width(obj, 0, 0);
    lv_obj_set_style_bg_color(obj, lv_color_hex(0x3B3B3B), 0);
}

void set_slider_border(lv_obj_t *obj)
{
    // Changes colours only; the one-pixel border width comes from set_slider and stays, so
    // selecting a slider does not shift its layout.
    lv_obj_set_style_border_color(obj, lv_color_hex(kSelected), 0);
    lv_obj_set_style_bg_color(obj, lv_color_hex(kSelected), LV_PART_INDICATOR);
}

void clean_slider_border(lv_obj_t *obj)
{
    lv_obj_set_style_border_color(obj, lv_color_hex(kPanelBorder), 0);
    lv_obj_set_style_bg_color(obj, lv_color_hex(0x585858), LV_PART_INDICATOR);
}

void slider_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_VALUE_CHANGED)
        return;
    lv_obj_t *slider = lv_event_get_target(e);
    // Each tab returns true for a slider of its own, which ends the search. A closed tab's
    // pointers are null and match nothing.
    if (!measure_slider_changed(slider) && !temp_set_slider_changed(slider))
        sys_set_slider_changed(slider);
}

void set_page_forget(void)
{
    // Unlike set_page_deinit, this drops the screen and the timer without deleting them, so both
    // must be gone already; a timer still running would call back with a null battery.
    set = SetInterfaceControls{};
    ui_SetPageTimer = nullptr;
    set_pervious_pressed_btn = set_pervious_img = nullptr;
    // Frees the style's properties, so no living widget may still use the style at this point.
    if (tab_style_ready)
        lv_style_reset(&tab_style);
    tab_style_ready = false;
    set_measure_forget();
    set_temp_forget();
    set_system_forget();
    set_date_edit_reset();
}

lv_obj_t *set_title(lv_obj_t *parent, const char *text, lv_coord_t x, lv_coord_t y)
{
    lv_obj_t *label = lv_label_create(parent);
    // A null text is shown as an empty label.
    lv_label_set_text(label, text ? text : "");
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_style_text_font(label, font_info_14.font, 0);
    lv_obj_set_pos(label, x, y);
    return label;
}

lv_obj_t *set_option(lv_obj_t *parent, const char *text, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *label = ui_white_label(parent, font_info_14.font, text ? text : "");
    lv_obj_set_pos(label, x, y);
    lv_obj_set_size(label, w, h);
    lv_obj_set_style_radius(label, 4, 0);
    lv_obj_set_style_border_width(label, 0, 0);
    lv_obj_set_style_bg_color(label, lv_color_hex(0x3B3B3B), 0);
    lv_obj_set_style_bg_opa(label, LV_OPA_COVER, 0);
    lv_obj_set_style_pad_top(label, 4, 0);
    // Labels take no touches by default; callers add their handlers to the returned label.
    lv_obj_add_flag(label, LV_OBJ_FLAG_CLICKABLE);
    return label;
}

lv_obj_t *set_slider(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, int32_t min,
                     int32_t max, int32_t value, void *user_data)
{
    lv_obj_t *slider = lv_slider_create(parent);
    lv_obj_set_pos(slider, x, y);
    lv_obj_set_size(slider, w, h);
    lv_obj_set_style_radius(slider, 3, 0);
    lv_obj_set_style_border_width(slider, 1, 0);
    lv_obj_set_style_bg_color(slider, lv_color_hex(kPanel), 0);
    lv_obj_set_style_bg_opa(slider, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(slider, 0, LV_PART_INDICATOR);
    // The knob is invisible, so the slider looks like a bar that fills up.
    lv_obj_set_style_bg_opa(slider, LV_OPA_TRANSP, LV_PART_KNOB);
    lv_obj_set_style_shadow_width(slider, 0, LV_PART_KNOB);
    clean_slider_border(slider);
    // The range goes first because LVGL limits a value to the current range, 0 to 100 by default:
    // a distance of 150 would otherwise be cut to 100.
    lv_slider_set_range(slider, min, max);
    lv_slider_set_value(slider, value, LV_ANIM_OFF);
    lv_obj_add_event_cb(slider, slider_event_cb, LV_EVENT_VALUE_CHANGED, user_data);
    return slider;
}

lv_obj_t *set_step_button(lv_obj_t *parent, const lv_img_dsc_t *icon, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *btn = lv_btn_create(parent);
    lv_obj_set_size(btn, w, h);
    lv_obj_set_style_radius(btn, 3, 0);
    lv_obj_set_style_border_width(btn, 0, 0);
    lv_obj_set_style_shadow_width(btn, 0, 0);
    lv_obj_set_style_bg_color(btn, lv_color_hex(0x474747), 0);
    lv_obj_t *img = lv_img_create(btn);
    lv_img_set_src(img, icon);
    lv_obj_center(img);
    return btn;
}

void set_step_buttons_beside(lv_obj_t *slider, lv_obj_t *sub, lv_obj_t *add)
{
    // Computed once from the slider's present place and size, so the slider must be placed first,
    // and moving it later leaves the buttons behind. For a slider at x 37, 144 wide, and buttons
    // 30 wide, the left one lands at 37 - 10 - 30 = -3 and the right one at 37 + 144 + 10 = 191.
    lv_obj_align_to(sub, slider, LV_ALIGN_OUT_LEFT_MID, -10, 0);
    lv_obj_align_to(add, slider, LV_ALIGN_OUT_RIGHT_MID, 10, 0);
}
