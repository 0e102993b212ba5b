// The multimeter page: the meter record's reading, maximum and minimum every
// 500 ms, the function buttons and HOLD, which go to the meter chip through
// the meter protocol's setters.
#include "multimeter_page.h"

#include <unistd.h>

#include <cmath>

#include "date_time.h"
#include "dvom_7502.h"
#include "interface_flags.h"
#include "language.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

// Builds a screen whose widget pointers live in one record, `multimeter`, which the builders fill
// and the timer and click callbacks read back. Showing the page builds the widgets, starts the
// refresh timer and loads the screen. From then on readings flow from a snapshot of the meter
// record into the labels, while clicks flow the other way, through interface_flags to the meter.
// Multimeter_Page_deinit has to run before the page is shown again: it deletes the timer and
// clears the pointers but keeps the screen object for the next visit.
MultimeterControls multimeter;
lv_timer_t *ui_MultimeterPageTimer = nullptr;

// Row order is the order of the buttons from top to bottom. The second field is an identifier, not
// the row number: AC voltage is the fifth row but carries 6, so look rows up by value and never
// subscript with it. The first field is the address of a slot in `multimeter`, which lets the
// table stay constant while the buttons are created anew on each visit.
const MultimeterFunction multimeter_functions[MULTIMETER_FUNCTIONS] = {
    {&multimeter.btn_auto, MULTIMETER_AUTO_INDEX, TEXT_ID_AUTO, eGears_Auto, &m_auto_icon, 0},
    {&multimeter.btn_resistor, 1, TEXT_ID_RESISTANCE, eGears_Res, &resistor_icon, -2},
    {&multimeter.btn_diode, 2, TEXT_ID_DIODE, eGears_Diode, &diode_icon, 0},
    {&multimeter.btn_voltage, 3, TEXT_ID_DC_VOLTAGE, eGears_DCV, &voltage_icon, 3},
    {&multimeter.btn_voltage_AC, 6, TEXT_ID_AC_VOLTAGE, eGears_ACV, &voltage_AC_icon, 3},
    {&multimeter.btn_capacitor, 4, TEXT_ID_CAPACITANCE, eGears_Cap, &capacitor_icon, 0},
    {&multimeter.btn_buzzer, 5, TEXT_ID_BUZZER, eGears_OnOff, &buzzer_icon, 0},
};

namespace {

constexpr uint32_t kPageBg = 0x4F4F4F;
constexpr uint32_t kPressedBg = 0x0B0B0B;
constexpr uint32_t kIdleIcon = 0x9E9E9E;
constexpr uint32_t kHoldOff = 0x383838;
constexpr uint32_t kHoldOn = 0x0096FF;
constexpr uint32_t kExtremes = 0x7BE7FF;
constexpr useconds_t kClickPauseUs = 100000;

// The highlighted function button and its icon, set and cleared as a pair. They point into the
// widget tree, so they must be nulled when the screen's children go.
lv_obj_t *multimeter_pervious_pressed_btn = nullptr;
lv_obj_t *multimeter_pervious_img = nullptr;
// Static because lv_obj_add_style keeps a pointer to the style, not a copy: it has to outlive the
// buttons that use it.
lv_style_t btn_style;

void no_scroll(lv_obj_t *obj)
{
    // The scrollbar mode only hides the bar; clearing the flag is what stops the widget from being
    // dragged.
    lv_obj_set_scrollbar_mode(obj, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
}

// A coloured rectangle without border.
lv_obj_t *panel(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint32_t rgb,
                lv_coord_t radius)
{
    lv_obj_t *p = lv_obj_create(parent);
    lv_obj_set_size(p, w, h);
    lv_obj_set_pos(p, x, y);
    lv_obj_set_style_bg_color(p, lv_color_hex(rgb), 0);
    lv_obj_set_style_radius(p, radius, 0);
    lv_obj_set_style_border_width(p, 0, 0);
    return p;
}

// A panel that holds other widgets at their own places.
lv_obj_t *frame(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint32_t rgb,
                lv_coord_t radius)
{
    lv_obj_t *f = panel(parent, x, y, w, h, rgb, radius);
    // Without this the theme's padding would offset the children; with it, (0, 0) is the frame's
    // own corner.
    lv_obj_set_style_pad_all(f, 0, 0);
    no_scroll(f);
    return f;
}

lv_obj_t *text(lv_obj_t *parent, const lv_font_t *font, uint32_t rgb, const char *s)
{
    lv_obj_t *l = ui_white_label(parent, font, s);
    lv_obj_set_style_text_color(l, lv_color_hex(rgb), 0);
    return l;
}

void recolor(lv_obj_t *img, uint32_t rgb)
{
    lv_obj_set_style_img_recolor(img, lv_color_hex(rgb), 0);
    // Full opacity replaces the icon's own colour completely, while its alpha channel still gives
    // the shape.
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
}

void set_hold_look(void)
{
    // Paints from the flag and does not talk to the meter, so callers change hold_flag first and
    // send Dvom_HOLD_set themselves.
    lv_obj_set_style_bg_color(multimeter.label_hold, lv_color_hex(interface_flags.hold_flag ? kHoldOn : kHoldOff), 0);
}

// One extreme with its unit right of it, or both empty.
void set_extreme(lv_obj_t *value, lv_obj_t *unit, const _dvom_numerical_content_obj *r)
{
    if (r) {
        // The precision comes from the record: a value of 1.5 with decimal_point 3 is shown as
        // "1.500".
        lv_label_set_text_fmt(value, "%.*f", r->decimal_point, r->value);
        lv_label_set_text(unit, r->unit_ < DVOM_UNITS_COUNT ? unit_str[r->unit_] : "");
    } else {
        lv_label_set_text(value, "");
        lv_label_set_text(unit, "");
    }
    // The value is centred: its unit follows its new width.
    lv_obj_align_to(unit, value, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
}

void empty_extremes(void)
{
    set_extreme(multimeter.label_max, multimeter.label_max_unit, nullptr);
    set_extreme(multimeter.label_min, multimeter.label_min_unit, nullptr);
}

void show_reading(void)
{
    // The label is null before the page is built and after the record is cleared; there is nothing
    // to write to then.
    if (!multimeter.label_number)
        return;
    // One consistent copy: the receive thread decodes into the record meanwhile.
    _dvom_obj d;
    dvom_snapshot(&d);
    const char *unit = d.current.unit_ < DVOM_UNITS_COUNT ? unit_str[d.current.unit_] : "";
    lv_label_set_text(multimeter.label_unit, unit);
    // A state other than a number shows its own text in place of the value. The early return
    // leaves the extremes as they were.
    if (d.numerical_state != DVOM_STATE_NUMBER) {
        lv_label_set_text(multimeter.label_number,
                          d.numerical_state < DVOM_STATES_COUNT ? numerical_state_str[d.numerical_state] : "");
        return;
    }
    lv_label_set_text_fmt(multimeter.label_number, "%.*f", d.current.decimal_point, d.current.value);
    // Auto shows no extremes: they are blanked on each numeric refresh, as they are while the
    // maximum is NaN.
    if (!std::isnan(d.max.value) && interface_flags.multimeter_gear_pressed_index != MULTIMETER_AUTO_INDEX) {
        set_extreme(multimeter.label_max, multimeter.label_max_unit, &d.max);
        set_extreme(multimeter.label_min, multimeter.label_min_unit, &d.min);
    } else {
        empty_extremes();
    }
}

// A value frame at (x, 200) under its header at (x, 176): the value and
// its unit.
void extreme_column(lv_obj_t *parent, lv_coord_t x, TEXT_ID header, lv_obj_t **value, lv_obj_t **unit)
{
    lv_obj_t *head = frame(parent, x, 176, 118, 24, 0x717171, 0);
    lv_obj_center(ui_white_label(head, font_info_16.font, get_label_text(header)));
    lv_obj_t *box = frame(parent, x, 200, 118, 36, 0x000000, 2);
    *value = text(box, font_info_24.font, kExtremes, "-0.0000");
    // Moved 10 px left of centre to leave room for the unit on the right.
    lv_obj_align(*value, LV_ALIGN_CENTER, -10, 0);
    *unit = text(box, font_info_16.font, kExtremes, "MΩ");
    lv_obj_align_to(*unit, *value, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
}

// A panel of the function column: no border or scrollbar, scrolling
// vertically without elastic ends.
lv_obj_t *column_panel(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint32_t rgb,
                       lv_coord_t radius)
{
    // Built on panel, not frame, so the theme's padding stays and the content can scroll.
    lv_obj_t *p = panel(parent, x, y, w, h, rgb, radius);
    lv_obj_set_scrollbar_mode(p, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_scroll_dir(p, LV_DIR_VER);
    lv_obj_clear_flag(p, LV_OBJ_FLAG_SCROLL_ELASTIC);
    return p;
}

const MultimeterFunction *function_of(lv_obj_t *btn)
{
    // Compares with the slots the column builder filled. Cleared slots hold null, so `btn` must
    // not be null or it would match the first row.
    for (const MultimeterFunction &f : multimeter_functions)
        if (*f.btn == btn)
            return &f;
    return nullptr;
}

}  // namespace

void Show_multimeter_status_bar(lv_obj_t *parent)
{
    lv_obj_t *bar = lv_obj_create(parent);
    lv_obj_set_size(bar, 312, 28);
    lv_obj_align(bar, LV_ALIGN_TOP_MID, 0, 4);
    lv_obj_set_style_bg_color(bar, lv_color_hex(0x212121), 0);
    lv_obj_set_style_bg_opa(bar, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(bar, 0, 0);
    lv_obj_set_style_radius(bar, 2, 0);
    no_scroll(bar);
    const DateTime t = get_time_date();
    multimeter.label_time = ui_white_label(bar, font_info_14.font, "");
    // Written once per build; this page's own timer refreshes the battery symbol but not the date.
    lv_label_set_text_fmt(multimeter.label_time, "%d/%02d/%02d", t.year, t.month, t.day);
    lv_obj_align(multimeter.label_time, LV_ALIGN_LEFT_MID, 5, 0);
    multimeter.battery = lv_img_create(bar);
    lv_obj_align(multimeter.battery, LV_ALIGN_RIGHT_MID, 0, 0);
    ui_update_battery_level(multimeter.battery);
}

void Show_multimeter_range_switch(lv_obj_t *parent)
{
    // A style left from an earlier visit owns allocated properties. Resetting frees them, whereas
    // initialising over them would lose that memory.
    if (btn_style.prop_cnt > 0)
        lv_style_reset(&btn_style);
    else
        lv_style_init(&btn_style);
    lv_style_set_bg_color(&btn_style, lv_color_hex(kPageBg));
    lv_style_set_border_width(&btn_style, 0);
    lv_style_set_radius(&btn_style, 4);
    lv_style_set_shadow_width(&btn_style, 0);

    // The grey panel lies 3 px inside this black one on every side (251 + 3 = 254, 64 - 6 = 58,
    // 200 - 6 = 194), which leaves a black rim.
    column_panel(parent, 251, 36, 64, 200, 0x000000, 3);
    lv_obj_t *inner = column_panel(parent, 254, 39, 58, 194, kPageBg, 1);
    lv_obj_t *above = nullptr;
    for (const MultimeterFunction &f : multimeter_functions) {
        lv_obj_t *btn = lv_btn_create(inner);
        lv_obj_add_style(btn, &btn_style, 0);
        lv_obj_set_size(btn, 52, 28);
        // Buttons follow each other every 38 px (28 high plus a gap of 10). Seven take 7 * 28 + 6
        // * 10 = 256 px, more than the panel's 194, hence the scrolling.
        if (above)
            lv_obj_align_to(btn, above, LV_ALIGN_OUT_BOTTOM_MID, 0, 10);
        else
            lv_obj_align(btn, LV_ALIGN_TOP_MID, 0, -5);
        lv_obj_t *line = lv_img_create(inner);
        lv_img_set_src(line, &line_icon);
        lv_obj_align_to(line, btn, LV_ALIGN_OUT_BOTTOM_MID, 0, 3);
        lv_obj_t *icon = lv_img_create(btn);
        lv_img_set_src(icon, f.icon);
        lv_obj_align(icon, LV_ALIGN_CENTER, 0, f.icon_dy);
        if (f.gear == eGears_DCV)
            recolor(icon, kIdleIcon);
        if (f.index == interface_flags.multimeter_gear_pressed_index) {
            lv_obj_set_style_bg_color(btn, lv_color_hex(kPressedBg), 0);
            recolor(icon, 0x0098FF);
            multimeter_pervious_pressed_btn = btn;
            multimeter_pervious_img = icon;
        }
        // The icon travels as user data so that the click handler can recolour it without
        // searching the button's children.
        lv_obj_add_event_cb(btn, multimeter_interface_event_cb, LV_EVENT_CLICKED, icon);
        *f.btn = btn;
        above = btn;
    }
}

void Show_multimeter_main_win(void)
{
    // The screen survives deinit and is reused; a null parent makes the new object a screen.
    if (!multimeter.main_page)
        multimeter.main_page = lv_obj_create(nullptr);
    lv_obj_t *page = multimeter.main_page;
    lv_obj_set_size(page, 320, 240);
    lv_obj_center(page);
    lv_obj_set_style_bg_color(page, lv_color_hex(kPageBg), 0);
    no_scroll(page);

    Show_multimeter_status_bar(page);

    // Every visit starts in Auto with HOLD off.
    Dvom_gears_set(eGears_Auto);
    // Has to precede the function column, which highlights the button whose index equals this one.
    interface_flags.multimeter_gear_pressed_index = MULTIMETER_AUTO_INDEX;

    // The label covers all but a strip of this blue frame: it starts at 6 instead of 4 and both
    // end at x = 127, so 2 px of blue remain on the left.
    frame(page, 4, 37, 123, 29, 0x0096FF, 2);
    lv_obj_t *type = text(page, font_info_20.font, 0x0096FF, get_label_text(TEXT_ID_AUTO));
    multimeter.label_type = type;
    lv_obj_set_size(type, 121, 29);
    lv_obj_set_pos(type, 6, 37);
    lv_obj_set_style_bg_color(type, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(type, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(type, 2, 0);
    lv_obj_set_style_pad_top(type, 3, 0);

    lv_obj_t *hold_frame = frame(page, 169, 37, 75, 28, 0x000000, 2);
    lv_obj_t *hold = ui_white_label(hold_frame, font_info_20.font, "HOLD");
    multimeter.label_hold = hold;
    lv_obj_set_size(hold, 71, 24);
    lv_obj_center(hold);
    lv_obj_set_style_bg_opa(hold, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(hold, 2, 0);
    lv_obj_set_style_pad_top(hold, 3, 0);
    // Labels ignore clicks by default; without this flag HOLD would get no event.
    lv_obj_add_flag(hold, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(hold, multimeter_interface_event_cb, LV_EVENT_CLICKED, nullptr);
    interface_flags.hold_flag = 0;
    set_hold_look();
    Dvom_HOLD_set(0);

    lv_obj_t *reading = frame(page, 4, 71, 240, 100, 0x0C0C0C, 2);
    multimeter.label_number = ui_white_label(reading, font_info_56.font, "0.0000");
    lv_obj_align(multimeter.label_number, LV_ALIGN_CENTER, -13, 0);
    multimeter.label_unit = ui_white_label(reading, font_info_16.font, "MΩ");
    lv_obj_set_pos(multimeter.label_unit, 199, 42);

    extreme_column(page, 4, TEXT_ID_MIN_VALUE, &multimeter.label_min, &multimeter.label_min_unit);
    extreme_column(page, 126, TEXT_ID_MAX_VALUE, &multimeter.label_max, &multimeter.label_max_unit);

    // Fills the reading at once instead of after the first timer interval. It writes to the
    // extreme labels too, so both columns must exist by now.
    show_reading();
    empty_extremes();  // until the refresh fills them

    Show_multimeter_range_switch(page);
    ui_MultimeterPageTimer = lv_timer_create(Multimeter_Page_timer_cb, MULTIMETER_REFRESH_MS, nullptr);
}

void Show_multimeter_page(void)
{
    Show_multimeter_main_win();
    lv_disp_load_scr(multimeter.main_page);
}

void Multimeter_Page_timer_cb(lv_timer_t *)
{
    show_reading();
    if (multimeter.battery)
        ui_update_battery_level(multimeter.battery);
}

void multimeter_interface_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (target == multimeter.label_hold) {
        // The negation keeps the flag at 0 or 1, the value then sent to the meter.
        interface_flags.hold_flag = !interface_flags.hold_flag;
        set_hold_look();
        Dvom_HOLD_set(interface_flags.hold_flag);
    } else if (const MultimeterFunction *f = function_of(target)) {
        lv_obj_t *icon = static_cast<lv_obj_t *>(lv_event_get_user_data(e));
        // Choosing a function releases HOLD, with the flag, the look and the meter changed
        // together.
        interface_flags.hold_flag = 0;
        set_hold_look();
        Dvom_HOLD_set(0);
        lv_obj_set_style_bg_color(target, lv_color_hex(kPressedBg), 0);
        // A second click on the selected button must skip this, or it would lose the highlight it
        // has just been given.
        if (multimeter_pervious_pressed_btn && multimeter_pervious_pressed_btn != target) {
            lv_obj_set_style_bg_color(multimeter_pervious_pressed_btn, lv_color_hex(kPageBg), 0);
            recolor(multimeter_pervious_img, kIdleIcon);
        }
        multimeter_pervious_pressed_btn = target;
        multimeter_pervious_img = icon;
        interface_flags.multimeter_gear_pressed_index = f->index;
        lv_label_set_text(multimeter.label_type, get_label_text(static_cast<TEXT_ID>(f->name)));
        Dvom_gears_set(f->gear);
        recolor(icon, 0x0096FF);
        // The old function's extremes would otherwise stay on screen until the next refresh.
        empty_extremes();
    }
    // Blocks the calling thread, and LVGL's event handling with it, for 100 ms after each click.
    usleep(kClickPauseUs);
}

void Multimeter_Page_deinit(void)
{
    // The timer goes first because its callback writes to the labels whose pointers are cleared
    // below.
    if (ui_MultimeterPageTimer) {
        lv_timer_del(ui_MultimeterPageTimer);
        ui_MultimeterPageTimer = nullptr;
    }
    // Every widget went with the screen's children; the clock refresh then
    // leaves the page alone.
    lv_obj_t *const screen = multimeter.main_page;
    multimeter = MultimeterControls{};
    multimeter.main_page = screen;
    multimeter_pervious_pressed_btn = multimeter_pervious_img = nullptr;
    // The meter goes back to Auto whenever the page is left.
    Dvom_gears_set(eGears_Auto);
}

void multimeter_page_forget(void)
{
    // Only drops pointers, including the screen's: nothing is deleted here, so the screen and the
    // timer must already be gone. The next visit then creates a new screen.
    multimeter = MultimeterControls{};
    ui_MultimeterPageTimer = nullptr;
    multimeter_pervious_pressed_btn = multimeter_pervious_img = nullptr;
    // Frees the properties the buttons refer to, so no button may still be using the style.
    if (btn_style.prop_cnt > 0)
        lv_style_reset(&btn_style);
}
