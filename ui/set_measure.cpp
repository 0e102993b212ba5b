// The Measure tab: emissivity (a custom value or a material of the table, in a
// popup), target distance and reflected temperature. Every change goes to its
// setter at once, which applies it to the library and saves the settings.
#include <cstdio>

#include "interface_flags.h"
#include "language.h"
#include "ringfifo.h"
#include "set_page.h"
#include "settings_values.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

// Fills the settings panel with the emissivity field and two slider rows, and keeps the values as
// whole numbers: emissivity in hundredths, distance in centimetres, reflected temperature in
// degrees Celsius. A slider drag comes in through measure_slider_changed and a press on a step
// button through para_sub_add_btn_event_cb; both store the number, redraw its text and call the
// setter. The emissivity field opens a popup that edits pending copies, and radiance_value takes
// the chosen one on confirm. The widget pointers in measure and radiance are valid only while
// their widgets exist, so set_measure_forget has to run after the panel is cleaned and before a
// new tab is built.
MeasureControls measure;
RadianceControls radiance;

// The position in this table is also the roller's row number and the index radiance_material_value
// takes, so reordering it changes all of them together. It needs RADIANCE_MATERIAL_COUNT entries:
// a missing one would leave null names for the roller text.
const RadianceMaterialItem k_radiance_materials[RADIANCE_MATERIAL_COUNT] = {
    {"木", "Wood", 0.85f},
    {"水", "Water", 0.96f},
    {"砖", "Brick", 0.75f},
    {"不锈钢", "StainlessSteel", 0.14f},
    {"胶带", "Tape", 0.96f},
    {"铝板", "AluminumPlate", 0.09f},
    {"铜板", "CopperPlate", 0.06f},
    {"黑铝", "BlackAluminum", 0.95f},
    {"人体皮肤", "HumanSkin", 0.98f},
    {"沥青", "Asphalt", 0.96f},
    {"PVC塑料", "PVC", 0.93f},
    {"黑纸", "BlackPaper", 0.86f},
    {"聚碳酸", "Polycarbonate", 0.80f},
    {"混泥土", "Concrete", 0.97f},
    {"氧化铜", "CopperOxide", 0.78f},
    {"铸铁", "CastIron", 0.81f},
    {"锈", "Rust", 0.80f},
    {"石膏", "Gypsum", 0.75f},
    {"油漆", "Paint", 0.90f},
    {"橡胶", "Rubber", 0.95f},
    {"土壤", "Soil", 0.93f},
};

namespace {

// Centimetres, so 0.5 m to 3.0 m. One step is 0.1 m, the last digit show_distance prints in
// metres, so a press on a button is visible there; the slider itself moves by single centimetres.
constexpr int kDistanceMin = 50, kDistanceMax = 300, kDistanceStep = 10;
// Whole degrees Celsius, also while the value is displayed in Fahrenheit.
constexpr int kReflectMin = -20, kReflectMax = 400;

// The two areas lie on top of each other in the popup. Which one is shown is also the popup's
// mode: radiance_popup_confirm_cb looks at it to choose between the custom value and the material.
lv_obj_t *radiance_custom_content = nullptr;
lv_obj_t *radiance_material_content = nullptr;
lv_obj_t *radiance_backdrop = nullptr;
// radiance_value as it stood when the popup opened, after clamping; cancel puts it back.
uint8_t radiance_popup_prev_value = 0;
// Hundredths from 1 to 100, edited by the popup's slider and step buttons and not applied before
// confirm.
uint8_t radiance_popup_pending_value = 0;
uint16_t radiance_popup_pending_material_idx = 0;
char radiance_roller_options[1024];

// Needs lo <= hi. clamp(45, 50, 300) gives 50, clamp(305, 50, 300) gives 300.
int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void show_radiance_value(void)
{
    // The field is absent while another tab is open. A radiance_value of 96 is shown as 0.96.
    if (measure.radiance_btn)
        lv_label_set_text_fmt(measure.radiance_btn, "%.2f", radiance_value / 100.0);
}

void show_distance(void)
{
    if (!measure.value_label[0])
        return;
    const double metres = distance_value / 100.0;
    // The unit affects the text alone; distance_value stays in centimetres. 150 is shown as 1.5m
    // or, at 59.055 inches, as 59.1in.
    if (interface_flags.distance_unit_flag == 1)
        lv_label_set_text_fmt(measure.value_label[0], "%.1fin", metres * 39.3701);
    else
        lv_label_set_text_fmt(measure.value_label[0], "%.1fm", metres);
}

void show_reflect_temp(void)
{
    if (!measure.value_label[1])
        return;
    // Converted for display only: 25 is shown as 25℃ or 77℉, and the setter still gets Celsius.
    if (interface_flags.temp_unit_flag == 1)
        lv_label_set_text_fmt(measure.value_label[1], "%.0f℉", celsius_to_fahrenheit(reflect_temp_value));
    else
        lv_label_set_text_fmt(measure.value_label[1], "%d℃", reflect_temp_value);
}

// The setters take metres and a fraction: the division is in floating point,
// so 1.5 m stays 150 cm and 0.96 stays 96 % (whole-number division would send
// 1 m for every distance below 2 m).
void apply_distance(void) { set_distance(distance_value / 100.0f); }

void apply_emissivity(void) { set_emissivity(radiance_value / 100.0f); }

// A new LVGL label carries placeholder text, so the caller has to follow up with show_distance or
// show_reflect_temp.
lv_obj_t *value_label(lv_coord_t x, lv_coord_t y)
{
    lv_obj_t *label = lv_label_create(set.page);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_style_text_font(label, font_info_20.font, 0);
    lv_obj_set_pos(label, x, y);
    return label;
}

// Declared ahead because slider_row registers it before its definition.
void para_sub_add_btn_event_cb(lv_event_t *e);
void radiance_btn_event_cb(lv_event_t *e);

// One slider row: title, value text, slider and its - and + buttons.
void slider_row(int row, TEXT_ID title, lv_coord_t title_y, lv_coord_t value_x, lv_coord_t value_y,
                lv_coord_t slider_y, int min, int max, int value, lv_obj_t **slider)
{
    set_title(set.page, get_label_text(title), -3, title_y);
    // Row 0 is the distance and row 1 the reflected temperature; the show functions and the button
    // handler rely on these indices. The label comes before the slider because it is handed over
    // as the slider's user data.
    measure.value_label[row] = value_label(value_x, value_y);
    *slider = set_slider(set.page, 37, slider_y, 144, 18, min, max, value, measure.value_label[row]);
    measure.sub_btn[row] = set_step_button(set.page, &sub_icon, 30, 26);
    measure.add_btn[row] = set_step_button(set.page, &add_icon, 30, 26);
    set_step_buttons_beside(*slider, measure.sub_btn[row], measure.add_btn[row]);
    // PRESSED comes once per touch, so holding a button down does not repeat the step.
    lv_obj_add_event_cb(measure.sub_btn[row], para_sub_add_btn_event_cb, LV_EVENT_PRESSED, measure.value_label[row]);
    lv_obj_add_event_cb(measure.add_btn[row], para_sub_add_btn_event_cb, LV_EVENT_PRESSED, measure.value_label[row]);
}

// Finds the row and the direction by comparing the pressed button with the stored pointers, moves
// that value by one step, then redraws and applies both rows, whichever of them changed.
void para_sub_add_btn_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_PRESSED)
        return;
    lv_obj_t *btn = lv_event_get_target(e);
    if (btn == measure.sub_btn[0] || btn == measure.add_btn[0]) {
        const int step = btn == measure.sub_btn[0] ? -kDistanceStep : kDistanceStep;
        // The sum is clamped as an int before it is narrowed. From 295 a press on + gives 305 and
        // ends at 300; from 55 a press on - gives 45 and ends at 50.
        distance_value = static_cast<uint16_t>(clamp(distance_value + step, kDistanceMin, kDistanceMax));
        set_slider_border(measure.distance_slider);
        clean_slider_border(measure.reflect_temp_slider);
    } else if (btn == measure.sub_btn[1] || btn == measure.add_btn[1]) {
        const int step = btn == measure.sub_btn[1] ? -1 : 1;
        // The range goes below zero, so this value needs a signed type, unlike the distance.
        reflect_temp_value = static_cast<int16_t>(clamp(reflect_temp_value + step, kReflectMin, kReflectMax));
        set_slider_border(measure.reflect_temp_slider);
        clean_slider_border(measure.distance_slider);
    } else {
        return;
    }
    show_distance();
    show_reflect_temp();
    // Setting a slider from code raises no VALUE_CHANGED event in LVGL, so measure_slider_changed
    // does not run here and the setters have to be called explicitly below.
    lv_slider_set_value(measure.distance_slider, distance_value, LV_ANIM_OFF);
    lv_slider_set_value(measure.reflect_temp_slider, reflect_temp_value, LV_ANIM_OFF);
    std::printf("distance_value:%d\n", distance_value);
    std::printf("reflect_temp_value:%d\n", reflect_temp_value);
    apply_distance();
    set_reflected_temperature(reflect_temp_value);
}

// ---- the emissivity popup ----

void show_custom_value(void)
{
    // Writes the pending value to both the text and the slider, so it serves the slider's handler
    // and the step buttons alike. Moving the slider from here sends no event, so the slider's
    // handler does not call itself again.
    if (radiance.em_label)
        lv_label_set_text_fmt(radiance.em_label, "%.2f", radiance_popup_pending_value / 100.0);
    if (radiance.slider)
        lv_slider_set_value(radiance.slider, radiance_popup_pending_value, LV_ANIM_OFF);
}

// The popup goes once the event that ends it has finished.
void close_popup(void)
{
    // The pointers are cleared at once although the widgets live on until the deferred deletion,
    // so from here on this code no longer reaches into the closing popup.
    radiance = RadianceControls{};
    radiance_custom_content = radiance_material_content = nullptr;
    if (radiance_backdrop)
        set_delete_later(radiance_backdrop);
    radiance_backdrop = nullptr;
}

void update_radiance_message(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_PRESSED)
        return;
    // A press on anything but the material tab counts as the custom tab. Both pending choices
    // survive the switch, so going back and forth loses nothing.
    const bool material = lv_event_get_target(e) == radiance.material_btn;
    if (material) {
        set_black_style(radiance.customize_btn);
        set_blue_style(radiance.material_btn);
        lv_obj_add_flag(radiance_custom_content, LV_OBJ_FLAG_HIDDEN);
        lv_obj_clear_flag(radiance_material_content, LV_OBJ_FLAG_HIDDEN);
    } else {
        set_blue_style(radiance.customize_btn);
        set_black_style(radiance.material_btn);
        lv_obj_clear_flag(radiance_custom_content, LV_OBJ_FLAG_HIDDEN);
        lv_obj_add_flag(radiance_material_content, LV_OBJ_FLAG_HIDDEN);
    }
}

void radiance_custom_slider_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_VALUE_CHANGED)
        return;
    // The limits 1 to 100 match the slider's range and fit into the eight-bit pending value.
    radiance_popup_pending_value = static_cast<uint8_t>(clamp(lv_slider_get_value(radiance.slider), 1, 100));
    show_custom_value();
}

void radiance_custom_sub_add_btn_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_PRESSED)
        return;
    lv_obj_t *btn = lv_event_get_target(e);
    // The limit is tested before the step, so at 1 a press on - and at 100 a press on + leave the
    // value as it is.
    if (btn == radiance.sub_btn && radiance_popup_pending_value > 1)
        radiance_popup_pending_value--;
    else if (btn == radiance.add_btn && radiance_popup_pending_value < 100)
        radiance_popup_pending_value++;
    show_custom_value();
}

void radiance_material_roller_event_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_VALUE_CHANGED)
        return;
    radiance_popup_pending_material_idx = lv_roller_get_selected(radiance.roller);
}

void radiance_popup_confirm_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_RELEASED)
        return;
    int value = radiance_popup_pending_value;
    // The shown area decides. With the material list open and row 1 selected (Water, 0.96) the
    // value becomes 96; with the custom area open the pending number is used, even if the roller
    // was turned before. This must be read before close_popup, which clears the area's pointer.
    if (ui_shown(radiance_material_content) &&
        radiance_popup_pending_material_idx < RADIANCE_MATERIAL_COUNT)
        value = radiance_material_value(radiance_popup_pending_material_idx);
    radiance_value = static_cast<uint8_t>(value);
    // The setter reads radiance_value, so the new number has to be stored first.
    apply_emissivity();
    show_radiance_value();
    close_popup();
}

void radiance_popup_cancel_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) != LV_EVENT_RELEASED)
        return;
    // Editing in the popup never touched radiance_value, so this applies the value from the
    // opening again rather than undoing a change.
    radiance_popup_pending_value = radiance_popup_prev_value;
    radiance_value = radiance_popup_prev_value;
    apply_emissivity();
    show_radiance_value();
    close_popup();
}

void radiance_btn_event_cb(lv_event_t *e)
{
    // CLICKED is not sent when the touch turned into a scroll, so dragging the panel by this field
    // does not open the popup.
    if (lv_event_get_code(e) == LV_EVENT_CLICKED)
        Show_radiance_para_message();
}

lv_obj_t *popup_tab(lv_obj_t *win, TEXT_ID text, lv_coord_t x)
{
    lv_obj_t *label = lv_label_create(win);
    lv_label_set_text(label, get_label_text(text));
    lv_obj_set_pos(label, x, 9);
    lv_obj_set_size(label, 90, 22);
    // LVGL labels ignore touches unless this flag is set.
    lv_obj_add_flag(label, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(label, update_radiance_message, LV_EVENT_PRESSED, nullptr);
    return label;
}

lv_obj_t *popup_area(lv_obj_t *win)
{
    lv_obj_t *area = lv_obj_create(win);
    // Both areas get this same place between the tabs and the buttons: it ends at 34 + 130 = 164,
    // and the buttons start at 166. One of the two has to be hidden at any time.
    lv_obj_set_pos(area, 0, 34);
    lv_obj_set_size(area, 290, 130);
    lv_obj_set_style_bg_opa(area, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(area, 0, 0);
    lv_obj_set_style_pad_all(area, 0, 0);
    lv_obj_clear_flag(area, LV_OBJ_FLAG_SCROLLABLE);
    return area;
}

lv_obj_t *popup_button(lv_obj_t *win, lv_coord_t x, TEXT_ID text, lv_event_cb_t cb, lv_obj_t *backdrop)
{
    lv_obj_t *btn = ui_dialog_button(win, x, 166, text, cb, backdrop);
    lv_obj_set_style_radius(btn, 4, 0);
    // Expects the button's first child to be its text.
    lv_obj_set_style_text_color(lv_obj_get_child(btn, 0), lv_color_hex(0xD9D9D9), 0);
    return btn;
}

// An LVGL roller takes its rows as one string separated by newlines, so the table is joined in a
// fixed buffer first, then the roller is styled and a translucent bar is laid over its middle row.
void build_material_roller(lv_obj_t *area)
{
    radiance.roller = lv_roller_create(area);
    lv_obj_t *r = radiance.roller;
    char *out = radiance_roller_options;
    size_t left = sizeof radiance_roller_options;
    // Keeps the buffer a valid empty string should the very first piece fail.
    out[0] = '\0';
    const bool english = get_language() == 1;
    for (int i = 0; i < RADIANCE_MATERIAL_COUNT; ++i) {
        const RadianceMaterialItem &m = k_radiance_materials[i];
        // Wood gives "Wood (0.85)" and a newline, 12 characters. The last row gets no newline, as
        // that would add an empty row to the roller.
        const int n = std::snprintf(out, left, "%s (%.2f)%s", english ? m.name_en : m.name,
                                    static_cast<double>(m.emissivity), i + 1 < RADIANCE_MATERIAL_COUNT ? "\n" : "");
        // A piece that does not fit is cut at the buffer's end; nothing follows it.
        if (n < 0 || static_cast<size_t>(n) >= left)
            break;
        // The count leaves out the terminating zero, so the next piece starts on it and overwrites
        // it.
        out += n;
        left -= static_cast<size_t>(n);
    }
    lv_roller_set_options(r, radiance_roller_options, LV_ROLLER_MODE_NORMAL);
    lv_obj_set_style_text_font(r, font_info_14.font, 0);
    lv_obj_set_style_text_line_space(r, 7, 0);
    lv_roller_set_visible_row_count(r, 5);
    // Comes after the row count, which also sets the roller's height; the 120 pixels given here
    // are the ones that hold.
    lv_obj_set_size(r, 260, 120);
    lv_obj_align(r, LV_ALIGN_TOP_MID, 0, 6);
    lv_obj_set_style_bg_color(r, lv_color_hex(0x1D1E23), 0);
    lv_obj_set_style_border_width(r, 0, 0);
    lv_obj_set_style_shadow_width(r, 0, 0);
    lv_obj_set_style_radius(r, 10, 0);
    lv_obj_set_style_text_color(r, lv_color_white(), 0);
    lv_obj_set_style_radius(r, 8, LV_PART_SELECTED);
    lv_obj_set_style_bg_color(r, lv_color_hex(0x555A64), LV_PART_SELECTED);
    // The selected row's own background stays invisible; the bar created below marks the row
    // instead.
    lv_obj_set_style_bg_opa(r, LV_OPA_TRANSP, LV_PART_SELECTED);
    lv_obj_set_style_text_font(r, font_info_18.font, LV_PART_SELECTED);
    // Has to follow the options, since LVGL limits the selection to the rows the roller already
    // has.
    lv_roller_set_selected(r, radiance_popup_pending_material_idx, LV_ANIM_OFF);
    lv_obj_add_event_cb(r, radiance_material_roller_event_cb, LV_EVENT_VALUE_CHANGED, nullptr);

    lv_obj_t *box = lv_obj_create(area);
    lv_obj_set_size(box, 214, 26);
    lv_obj_align_to(box, r, LV_ALIGN_CENTER, 0, -2);
    lv_obj_set_style_radius(box, 8, 0);
    lv_obj_set_style_bg_color(box, lv_color_hex(0xE6E6E6), 0);
    lv_obj_set_style_bg_opa(box, 51, 0);
    lv_obj_set_style_border_width(box, 0, 0);
    // The bar covers the middle of the roller; without this it would catch the touches meant for
    // turning it.
    lv_obj_clear_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_move_foreground(box);
}

}  // namespace

float meter_to_inch(float m) { return m * 39.3701f; }

int radiance_material_value(int index)
{
    // An index outside the table yields 1, the lowest emissivity the popup allows.
    if (index < 0 || index >= RADIANCE_MATERIAL_COUNT)
        return 1;
    // Adding 0.5 rounds to the nearest hundredth, so a product that lands just under a whole
    // number is not cut down by one: 0.06 gives about 6.5, which becomes 6.
    return clamp(static_cast<int>(k_radiance_materials[index].emissivity * 100.0f + 0.5f), 1, 100);
}

int radiance_nearest_material(int hundredths)
{
    // For values from 1 to 100 a difference cannot exceed 99, so the first material always
    // replaces this start value.
    int best = 0, best_diff = 1000;
    for (int i = 0; i < RADIANCE_MATERIAL_COUNT; ++i) {
        int diff = radiance_material_value(i) - hundredths;
        if (diff < 0)
            diff = -diff;
        // The strict comparison keeps the first of equals. 96 selects Water and not Tape or
        // Asphalt, and 50 selects Brick, 25 away, although Gypsum is just as near.
        if (diff < best_diff) {
            best = i;
            best_diff = diff;
        }
    }
    return best;
}

namespace {

// The popup tabs' shared look in one of its two colourings.
void popup_tab_style(lv_obj_t *obj, uint32_t border, uint32_t bg, lv_color_t text)
{
    lv_obj_set_style_radius(obj, 2, 0);
    lv_obj_set_style_border_width(obj, 1, 0);
    lv_obj_set_style_border_color(obj, lv_color_hex(border), 0);
    lv_obj_set_style_bg_color(obj, lv_color_hex(bg), 0);
    // A label's background is transparent by default, so the colour would not show without this.
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(obj, text, 0);
    lv_obj_set_style_text_align(obj, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_set_style_text_font(obj, font_info_14.font, 0);
    lv_obj_set_style_pad_all(obj, 2, 0);
}

}  // namespace

void set_blue_style(lv_obj_t *obj) { popup_tab_style(obj, 0x0098FF, 0x0098FF, lv_color_white()); }

void set_black_style(lv_obj_t *obj) { popup_tab_style(obj, 0x535662, 0x212121, lv_color_hex(0x8D8D8D)); }

// Expects set.page to be empty. It creates the widgets with blank or placeholder texts and then
// lets the show functions fill them from the stored values.
void Show_measure_para_message(void)
{
    measure.radiance_label = set_title(set.page, get_label_text(TEXT_ID_EMISSIVITY), -3, 1);
    measure.radiance_btn = ui_white_label(set.page, font_info_20.font, "");
    lv_obj_t *field = measure.radiance_btn;
    lv_obj_set_pos(field, 147, -3);
    lv_obj_set_size(field, 74, 24);
    lv_obj_set_style_radius(field, 2, 0);
    lv_obj_set_style_border_width(field, 1, 0);
    lv_obj_set_style_border_color(field, lv_color_hex(0x585858), 0);
    lv_obj_set_style_bg_color(field, lv_color_hex(0x212121), 0);
    lv_obj_set_style_bg_opa(field, LV_OPA_COVER, 0);
    lv_obj_set_style_pad_top(field, 1, 0);
    lv_obj_add_flag(field, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(field, radiance_btn_event_cb, LV_EVENT_CLICKED, nullptr);
    show_radiance_value();

    slider_row(0, TEXT_ID_DISTANCE, 43, 173, 43, 69, kDistanceMin, kDistanceMax, distance_value,
               &measure.distance_slider);
    slider_row(1, TEXT_ID_REFLECTED_TEMP, 117, 167, 113, 143, kReflectMin, kReflectMax, reflect_temp_value,
               &measure.reflect_temp_slider);
    show_distance();
    show_reflect_temp();
}

bool measure_slider_changed(lv_obj_t *slider)
{
    // After set_measure_forget the stored slider pointers are null, and a null argument would
    // otherwise match one of them.
    if (!slider)
        return false;
    if (slider == measure.distance_slider) {
        // VALUE_CHANGED arrives repeatedly during a drag, so the setter runs for each new
        // position, not just at the release.
        distance_value = static_cast<uint16_t>(lv_slider_get_value(slider));
        show_distance();
        clean_slider_border(measure.reflect_temp_slider);
        apply_distance();
    } else if (slider == measure.reflect_temp_slider) {
        reflect_temp_value = static_cast<int16_t>(lv_slider_get_value(slider));
        show_reflect_temp();
        clean_slider_border(measure.distance_slider);
        set_reflected_temperature(reflect_temp_value);
    } else {
        // Tells slider_event_cb that the slider belongs to another tab, so it goes on asking.
        return false;
    }
    set_slider_border(slider);
    return true;
}

void Show_radiance_para_message(void)
{
    lv_obj_t *win = nullptr;
    lv_obj_t *backdrop = ui_dialog_mask(set.main_page, 1, &win);
    radiance_backdrop = backdrop;
    lv_obj_set_size(win, 290, 200);
    // Without padding, the positions below count from the window's own edge.
    lv_obj_set_style_pad_all(win, 0, 0);

    // Brings the setting itself into the popup's range before it is copied. A stored 0 becomes 1
    // here, and cancel then returns to 1, not to 0.
    radiance_value = static_cast<uint8_t>(clamp(radiance_value, 1, 100));
    radiance_popup_prev_value = radiance_popup_pending_value = radiance_value;
    // The setting holds a number and no material, so the roller starts at the closest one. It must
    // be known before build_material_roller selects its row.
    radiance_popup_pending_material_idx = static_cast<uint16_t>(radiance_nearest_material(radiance_value));

    radiance.customize_btn = popup_tab(win, TEXT_ID_RADIANCE_CUSTOMIZE, 49);
    radiance.material_btn = popup_tab(win, TEXT_ID_RADIANCE_MATERIAL, 143);
    radiance_custom_content = popup_area(win);
    radiance_material_content = popup_area(win);

    radiance.em_label = ui_white_label(radiance_custom_content, font_info_20.font, "");
    lv_obj_set_pos(radiance.em_label, 124, 38);
    radiance.slider = set_slider(radiance_custom_content, 74, 67, 144, 18, 1, 100, radiance_popup_pending_value,
                                 nullptr);
    // The custom slider edits the popup's pending value, not a setting.
    lv_obj_remove_event_cb(radiance.slider, slider_event_cb);
    lv_obj_add_event_cb(radiance.slider, radiance_custom_slider_event_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    radiance.sub_btn = set_step_button(radiance_custom_content, &sub_icon, 30, 26);
    radiance.add_btn = set_step_button(radiance_custom_content, &add_icon, 30, 26);
    set_step_buttons_beside(radiance.slider, radiance.sub_btn, radiance.add_btn);
    lv_obj_add_event_cb(radiance.sub_btn, radiance_custom_sub_add_btn_event_cb, LV_EVENT_PRESSED, nullptr);
    lv_obj_add_event_cb(radiance.add_btn, radiance_custom_sub_add_btn_event_cb, LV_EVENT_PRESSED, nullptr);
    show_custom_value();

    build_material_roller(radiance_material_content);

    // The popup opens on the custom area, so confirming without a touch keeps the current value
    // instead of snapping it to the nearest material.
    lv_obj_add_flag(radiance_material_content, LV_OBJ_FLAG_HIDDEN);
    set_blue_style(radiance.customize_btn);
    set_black_style(radiance.material_btn);

    radiance.btn_no = popup_button(win, 39, TEXT_ID_CANCEL, radiance_popup_cancel_cb, backdrop);
    radiance.btn_yes = popup_button(win, 151, TEXT_ID_CONFIRM, radiance_popup_confirm_cb, backdrop);
}

void set_measure_forget(void)
{
    // Clears pointers and deletes nothing; the caller has removed the widgets already. The show
    // functions then find null and return.
    measure = MeasureControls{};
    radiance = RadianceControls{};
    radiance_custom_content = radiance_material_content = nullptr;
    radiance_backdrop = nullptr;
}
