// The Temp tab: measuring range, temperature unit, the hottest- and
// coldest-point marks and the two alarms with their thresholds. Unit, marks
// and alarms are saved at once; the range is only recorded here and applied
// when the page is left.
#include <initializer_list>

#include "interface_flags.h"
#include "language.h"
#include "ringfifo.h"
#include "set_page.h"
#include "settings_values.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

// Builds the temperature tab on the shared content panel and handles its taps.
// Show_temp_set_message creates the widgets from interface_flags and the working thresholds and
// keeps in temp_set those the handlers need later. Range and unit options are recognised by their
// child index on the panel, switches and threshold controls by widget pointer. Every threshold
// edit, by button or by slider, ends in thresholds_changed, which applies alarm_threshold_rule,
// redraws both rows and saves. set_temp_forget drops the pointers without deleting a widget.
TempsetControls temp_set;

namespace {

// Children of the content panel that the option handler tells apart.
enum : uint32_t { kRange1 = 3, kRange2 = 4, kRangeAuto = 5, kCelsius = 6, kFahrenheit = 7 };

// The range option that now wears the border, so the next choice knows which one to clear; null
// when none is marked.
lv_obj_t *pervious_range_label = nullptr;

void temp_set_win_btn_event_cb(lv_event_t *e);
void temp_set_sub_add_btn_event_cb(lv_event_t *e);

// Both units are written out, not converted: -20℃ * 9 / 5 + 32 gives the -4℉ shown. A change of
// limits needs both texts edited.
void show_range_texts(void)
{
    const bool f = interface_flags.temp_unit_flag == 1;
    if (temp_set.range_1)
        lv_label_set_text(temp_set.range_1, f ? "-4℉-302℉" : "-20℃-150℃");
    if (temp_set.range_2)
        lv_label_set_text(temp_set.range_2, f ? "212℉-752℉" : "100℃-400℃");
}

// A switch with its ON/OFF label, on when `flag` is 1.
void show_switch_label(lv_obj_t *label, bool on)
{
    lv_label_set_text(label, on ? "ON" : "OFF");
    // The text sits on the side the knob has left free: left when on, right when off.
    lv_obj_align(label, on ? LV_ALIGN_LEFT_MID : LV_ALIGN_RIGHT_MID, on ? 5 : -5, 0);
}

lv_obj_t *flag_switch(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, uint8_t flag)
{
    lv_obj_t *sw = lv_switch_create(parent);
    lv_obj_set_pos(sw, x, y);
    lv_obj_set_size(sw, 58, 22);
    lv_obj_set_style_bg_color(sw, lv_color_hex(0x6B6B6B), 0);
    lv_obj_add_state(sw, LV_STATE_CHECKED);
    lv_obj_t *label = lv_label_create(sw);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_style_text_font(label, font_info_16.font, 0);
    if (flag != 1)
        lv_obj_clear_state(sw, LV_STATE_CHECKED);
    show_switch_label(label, flag == 1);
    // The label travels as user data, so the handler can rewrite the text without searching the
    // switch's children.
    lv_obj_add_event_cb(sw, temp_set_win_btn_event_cb, LV_EVENT_VALUE_CHANGED, label);
    return sw;
}

// One threshold row of the alarm box: slider with its text, - and +.
void threshold_row(lv_obj_t *box, int row, lv_coord_t y, int16_t value, lv_obj_t **slider, lv_obj_t **text)
{
    *slider = set_slider(box, 34, y + 4, 126, 18, ALARM_TEMP_MIN, ALARM_TEMP_MAX, value, nullptr);
    *text = lv_label_create(*slider);
    lv_obj_set_style_text_color(*text, lv_color_white(), 0);
    lv_obj_set_style_text_font(*text, font_info_12.font, 0);
    lv_obj_align(*text, LV_ALIGN_RIGHT_MID, -5, 0);
    // Row 0 is the high threshold and row 1 the low one; the button handler tells them apart by
    // these slots.
    temp_set.sub_btn[row] = set_step_button(box, &sub_icon, 32, 32);
    lv_obj_set_pos(temp_set.sub_btn[row], -6, y);
    temp_set.add_btn[row] = set_step_button(box, &add_icon, 32, 32);
    lv_obj_set_pos(temp_set.add_btn[row], 170, y);
    lv_obj_add_event_cb(temp_set.sub_btn[row], temp_set_sub_add_btn_event_cb, LV_EVENT_CLICKED, *text);
    lv_obj_add_event_cb(temp_set.add_btn[row], temp_set_sub_add_btn_event_cb, LV_EVENT_CLICKED, *text);
}

// After a threshold moved: the rule, both texts and sliders, and both
// thresholds to the settings (high first, as the stored rule expects).
void thresholds_changed(bool high_moved)
{
    // Runs before anything is shown or stored. It can also shift the threshold that was not
    // touched, which is why both are redrawn and saved. Setting a slider from code sends no
    // VALUE_CHANGED, so this does not call itself.
    alarm_threshold_rule(&high_worn_value, &low_worn_value, high_moved);
    update_alarm_temp_labels();
    lv_slider_set_value(temp_set.high_temp_slider, high_worn_value, LV_ANIM_OFF);
    lv_slider_set_value(temp_set.low_temp_slider, low_worn_value, LV_ANIM_OFF);
    set_alarms_value(1, high_worn_value);
    set_alarms_value(0, low_worn_value);
}

// Puts the border on the slider being edited and takes it off the other, so one at most is marked.
void edit_look(bool high)
{
    set_slider_border(high ? temp_set.high_temp_slider : temp_set.low_temp_slider);
    clean_slider_border(high ? temp_set.low_temp_slider : temp_set.high_temp_slider);
}

void temp_set_sub_add_btn_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_CLICKED)
        return;
    lv_obj_t *btn = lv_event_get_target(e);
    const bool high = btn == temp_set.sub_btn[0] || btn == temp_set.add_btn[0];
    const int step = btn == temp_set.sub_btn[0] || btn == temp_set.sub_btn[1] ? -1 : 1;
    // The step may leave the range or meet the other threshold; thresholds_changed corrects that.
    // With high at 60 and low at 59, + on low gives 60 and the rule returns it to 59.
    if (high)
        high_worn_value = static_cast<int16_t>(high_worn_value + step);
    else
        low_worn_value = static_cast<int16_t>(low_worn_value + step);
    edit_look(high);
    thresholds_changed(high);
}

void unit_chosen(uint8_t unit)
{
    // The flag comes first because both text updates read it. The thresholds themselves stay in
    // Celsius; only their display changes.
    interface_flags.temp_unit_flag = unit;
    update_alarm_temp_labels();
    show_range_texts();
    lv_obj_t *celsius = lv_obj_get_child(set.page, kCelsius);
    lv_obj_t *fahrenheit = lv_obj_get_child(set.page, kFahrenheit);
    set_border(unit ? fahrenheit : celsius);
    clean_border(unit ? celsius : fahrenheit);
    set_temp_unit(unit);
}

void switch_toggled(lv_obj_t *sw, lv_obj_t *label)
{
    // The table is made on each call because the widgets differ after every build of the tab.
    struct {
        lv_obj_t *sw;
        uint8_t *flag;
    } const switches[] = {
        {temp_set.high_worn_switch, &interface_flags.hight_temp_worn_flag},
        {temp_set.low_worn_switch, &interface_flags.low_temp_worn_flag},
        {temp_set.high_mark_switch, &interface_flags.high_temp_mark_flag},
        {temp_set.low_mark_switch, &interface_flags.low_temp_mark_flag},
    };
    for (const auto &s : switches) {
        if (s.sw != sw)
            continue;
        *s.flag = *s.flag ? 0 : 1;
        show_switch_label(label, *s.flag == 1);
        if (sw == temp_set.high_worn_switch)
            set_alarms_enable(1, *s.flag);
        else if (sw == temp_set.low_worn_switch)
            set_alarms_enable(0, *s.flag);
        else if (sw == temp_set.high_mark_switch)
            set_temp_max_temp_mark(*s.flag);
        else
            set_temp_min_temp_mark(*s.flag);
    }
}

void temp_set_win_btn_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (lv_event_get_code(e) == LV_EVENT_VALUE_CHANGED) {
        switch_toggled(target, static_cast<lv_obj_t *>(lv_event_get_user_data(e)));
        return;
    }
    if (lv_event_get_code(e) != LV_EVENT_CLICKED)
        return;
    // The index counts within the parent, so it identifies an option only because the options are
    // direct children of the panel.
    const uint32_t child = lv_obj_get_index(target);
    if (child >= kRange1 && child <= kRangeAuto) {
        set_border(target);
        // A second tap on the marked option must not clear the border that was just set.
        if (pervious_range_label && pervious_range_label != target)
            clean_border(pervious_range_label);
        pervious_range_label = target;
        // Applied to the library when the page is left.
        interface_flags.range_flag = static_cast<uint8_t>(child - kRange1);
    } else if (child == kCelsius || child == kFahrenheit) {
        unit_chosen(child == kFahrenheit ? 1 : 0);
    }
}

}  // namespace

// Clamps both values to the alarm limits and then keeps low strictly below high. On a clash the
// moved value yields and stops one degree from the other: high dragged to 5 with low at 10 becomes
// 11. If the other value sits at the end of the range there is no room beyond it, so that one
// gives way by a degree instead.
void alarm_threshold_rule(int16_t *high, int16_t *low, bool high_moved)
{
    auto limit = [](int16_t v) {
        return static_cast<int16_t>(v < ALARM_TEMP_MIN ? ALARM_TEMP_MIN : v > ALARM_TEMP_MAX ? ALARM_TEMP_MAX : v);
    };
    *high = limit(*high);
    *low = limit(*low);
    if (*low < *high)
        return;
    if (high_moved) {
        if (*low == ALARM_TEMP_MAX) {
            *high = ALARM_TEMP_MAX;
            *low = ALARM_TEMP_MAX - 1;
        } else {
            *high = static_cast<int16_t>(*low + 1);
        }
    } else if (*high == ALARM_TEMP_MIN) {
        *low = ALARM_TEMP_MIN;
        *high = ALARM_TEMP_MIN + 1;
    } else {
        *low = static_cast<int16_t>(*high - 1);
    }
}

void update_alarm_temp_labels(void)
{
    const struct {
        lv_obj_t *label;
        int16_t value;
    } texts[] = {{temp_set.high_temp_value, high_worn_value}, {temp_set.low_temp_value, low_worn_value}};
    for (const auto &t : texts) {
        if (!t.label)
            continue;
        // Converted for display only: 60 reads 140℉, and 11 (51.8) is rounded to 52℉.
        if (interface_flags.temp_unit_flag == 1)
            lv_label_set_text_fmt(t.label, "%.0f℉", celsius_to_fahrenheit(t.value));
        else
            lv_label_set_text_fmt(t.label, "%d℃", t.value);
    }
}

void Show_temp_set_message(void)
{
    // The sliders below start from these values, so they are put in order first. Passing false
    // keeps high and lowers low on a clash, unless high is at the minimum.
    alarm_threshold_rule(&high_worn_value, &low_worn_value, false);
    lv_obj_t *p = set.page;
    lv_obj_add_flag(p, LV_OBJ_FLAG_SCROLLABLE);

    // Creation order matters: three titles take indexes 0 to 2, then the ranges 3 to 5 and the
    // units 6 and 7, as the enum expects. A widget added before the units would make taps select
    // the wrong option.
    lv_obj_t *range_title = set_title(p, get_label_text(TEXT_ID_TEMP_RANGE), -5, -4);
    lv_obj_set_style_text_align(range_title, LV_TEXT_ALIGN_CENTER, 0);
    set_title(p, get_label_text(TEXT_ID_TEMP_UNIT), -5, 91);
    set_title(p, get_label_text(TEXT_ID_HIGH_TEMP), -5, 159);

    temp_set.range_1 = set_option(p, "", -5, 18, 100, 24);
    temp_set.range_2 = set_option(p, "", 110, 18, 100, 24);
    lv_obj_t *range_auto = set_option(p, get_label_text(TEXT_ID_AUTO_SELECT), -5, 52, 100, 24);
    show_range_texts();
    lv_obj_t *ranges[] = {temp_set.range_1, temp_set.range_2, range_auto};
    // Drops the pointer from an earlier build, so a flag outside 0..2 leaves no option marked and
    // no old widget to clear.
    pervious_range_label = nullptr;
    if (interface_flags.range_flag < 3) {
        pervious_range_label = ranges[interface_flags.range_flag];
        set_border(pervious_range_label);
    }

    lv_obj_t *celsius = set_option(p, "℃", -5, 113, 100, 24);
    lv_obj_t *fahrenheit = set_option(p, "℉", 115, 113, 100, 24);
    set_border(interface_flags.temp_unit_flag == 1 ? fahrenheit : celsius);

    set_title(p, get_label_text(TEXT_ID_LOW_TEMP), -5, 199);
    temp_set.high_mark_switch = flag_switch(p, 155, 157, interface_flags.high_temp_mark_flag);
    temp_set.low_mark_switch = flag_switch(p, 155, 197, interface_flags.low_temp_mark_flag);

    set_title(p, get_label_text(TEXT_ID_ALARM_SETTINGS), -5, 236);
    // The alarm widgets live in their own box, after the options, and leave the panel's option
    // indexes alone.
    lv_obj_t *box = lv_obj_create(p);
    lv_obj_set_pos(box, -8, 256);
    lv_obj_set_size(box, 224, 160);
    lv_obj_set_style_radius(box, 10, 0);
    lv_obj_set_style_border_width(box, 0, 0);
    lv_obj_clear_flag(box, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_color(box, lv_color_hex(0x2F2F2F), 0);
    lv_obj_t *high_alarm = lv_label_create(box);
    lv_label_set_text(high_alarm, get_label_text(TEXT_ID_HIGH_ALARM));
    lv_obj_t *low_alarm = lv_label_create(box);
    lv_label_set_text(low_alarm, get_label_text(TEXT_ID_LOW_ALARM));
    for (lv_obj_t *l : {high_alarm, low_alarm}) {
        lv_obj_set_style_text_color(l, lv_color_white(), 0);
        lv_obj_set_style_text_font(l, font_info_12.font, 0);
    }
    lv_obj_set_pos(high_alarm, -6, -2);
    lv_obj_set_pos(low_alarm, -6, 80);
    temp_set.high_worn_switch = flag_switch(box, 142, -4, interface_flags.hight_temp_worn_flag);
    temp_set.low_worn_switch = flag_switch(box, 142, 77, interface_flags.low_temp_worn_flag);
    threshold_row(box, 0, 27, high_worn_value, &temp_set.high_temp_slider, &temp_set.high_temp_value);
    threshold_row(box, 1, 109, low_worn_value, &temp_set.low_temp_slider, &temp_set.low_temp_value);
    update_alarm_temp_labels();

    for (lv_obj_t *o : {temp_set.range_1, temp_set.range_2, range_auto, celsius, fahrenheit})
        lv_obj_add_event_cb(o, temp_set_win_btn_event_cb, LV_EVENT_CLICKED, nullptr);
}

// Returns true when the slider belongs to this tab and has been dealt with, false so the caller
// can treat it as another's. The null test matters because cleared temp_set fields are null too
// and would match.
bool temp_set_slider_changed(lv_obj_t *slider)
{
    if (!slider || (slider != temp_set.high_temp_slider && slider != temp_set.low_temp_slider))
        return false;
    const bool high = slider == temp_set.high_temp_slider;
    const int16_t value = static_cast<int16_t>(lv_slider_get_value(slider));
    if (high)
        high_worn_value = value;
    else
        low_worn_value = value;
    // Writes the corrected value back to the slider: low dragged to 70 with high at 60 jumps back
    // to 59.
    thresholds_changed(high);
    edit_look(high);
    return true;
}

void set_temp_forget(void)
{
    temp_set = TempsetControls{};
    pervious_range_label = nullptr;
}
