#pragma once
// The settings page (page SET_PAGE): a status bar with the return button, the
// clock and the battery, four tabs down the left edge (Measure, Temp, System,
// About) and the content panel of the open tab. Each tab edits the working
// copies of settings_values.h and the interface's copies in interface_flags,
// and hands every change to the settings setters at once; only the measuring
// range waits until the page is left.
#include "lvgl.h"

typedef struct {
    lv_obj_t *main_page;  // the page's screen: created at the first visit, kept
    lv_obj_t *page;       // content panel of the open tab
    lv_obj_t *btn_return;
    lv_obj_t *battery;
    lv_obj_t *btn_measure;  // the four tab buttons, in this order
    lv_obj_t *btn_temp_set;
    lv_obj_t *btn_sys_set;
    lv_obj_t *btn_about;
    lv_obj_t *bar_num;  // not used by the page
    lv_obj_t *label_time;
} SetInterfaceControls;

// Measure tab. Index 0 of the pairs is the distance row, 1 the reflected
// temperature row.
typedef struct {
    lv_obj_t *radiance_label;
    lv_obj_t *radiance_btn;  // the emissivity field; a click opens the popup
    lv_obj_t *distance_slider;
    lv_obj_t *reflect_temp_slider;
    lv_obj_t *sub_btn[2];
    lv_obj_t *add_btn[2];
    lv_obj_t *value_label[2];
} MeasureControls;

// The emissivity popup: a custom value or a material of the table.
typedef struct {
    lv_obj_t *customize_btn;  // the popup's two tab labels
    lv_obj_t *material_btn;
    lv_obj_t *em_label;  // custom value text
    lv_obj_t *slider;    // custom value 1..100
    lv_obj_t *btn_add;   // not used
    lv_obj_t *btn_sub;   // not used
    lv_obj_t *btn_no;    // Cancel
    lv_obj_t *btn_yes;   // Confirm
    lv_obj_t *sub_btn;   // custom - and +
    lv_obj_t *add_btn;
    lv_obj_t *roller;  // material list
} RadianceControls;

// Temp tab. Index 0 of the pairs is the high threshold, 1 the low one.
typedef struct {
    lv_obj_t *label_temp_range[3];  // not used
    lv_obj_t *high_mark_switch;     // hottest- and coldest-point marks
    lv_obj_t *low_mark_switch;
    lv_obj_t *high_worn_switch;  // high and low alarms
    lv_obj_t *low_worn_switch;
    lv_obj_t *low_temp_slider;
    lv_obj_t *high_temp_slider;
    lv_obj_t *range_1;  // the two fixed-range options
    lv_obj_t *range_2;
    lv_obj_t *range_auto;  // not used: the automatic option is found by position
    lv_obj_t *sub_btn[2];
    lv_obj_t *add_btn[2];
    lv_obj_t *high_temp_value;  // threshold texts inside the sliders
    lv_obj_t *low_temp_value;
} TempsetControls;

// System tab.
typedef struct {
    lv_obj_t *bright_slider;
    lv_obj_t *btn_add;  // brightness + and -
    lv_obj_t *btn_sub;
    lv_obj_t *btn_usb;             // not used
    lv_obj_t *label_bright_value;  // not used: the text is a child of the panel
    lv_obj_t *label_usb_open;      // the USB "On" option
    lv_obj_t *label_usb_off;       // the USB window's return image
    lv_obj_t *usb_share_win;
    lv_obj_t *roller_year;
    lv_obj_t *roller_mouth;
    lv_obj_t *roller_day;
    lv_obj_t *roller_hour;
    lv_obj_t *roller_minute;
    lv_obj_t *label_edit_date;
} SyssetControls;

// About tab and the factory-reset dialog.
typedef struct {
    lv_obj_t *version_label;  // not used
    lv_obj_t *model_label;    // not used
    lv_obj_t *btn_reset;
    lv_obj_t *btn_yes;
    lv_obj_t *btn_no;
} AboutControls;

// One row of the material table of the emissivity popup.
typedef struct {
    const char *name;     // Chinese
    const char *name_en;  // English
    float emissivity;
} RadianceMaterialItem;

#define RADIANCE_MATERIAL_COUNT 21
extern const RadianceMaterialItem k_radiance_materials[RADIANCE_MATERIAL_COUNT];

extern SetInterfaceControls set;
extern MeasureControls measure;
extern RadianceControls radiance;
extern TempsetControls temp_set;
extern SyssetControls sys_set;
extern AboutControls about;
// The page's 500 ms timer; null while the page is closed.
extern lv_timer_t *ui_SetPageTimer;

// Page table entry: builds the page and loads its screen.
void Show_set_page(void);
void Show_set_page_main_win(void);
// Tear-down after the screen was cleaned: applies the measuring range.
void set_page_deinit(void);
void Set_Page_timer_cb(lv_timer_t *timer);
void set_win_btn_event_cb(lv_event_t *e);
void set_win_return_event_cb(lv_event_t *e);
void Show_status_bar(lv_obj_t *parent);

// The option and slider looks: selected (border #0096FF on #232D33) and not
// (no border on #3B3B3B); a slider being edited (#0096FF) and idle.
void set_border(lv_obj_t *obj);
void clean_border(lv_obj_t *obj);
void set_slider_border(lv_obj_t *obj);
void clean_slider_border(lv_obj_t *obj);

// The sliders of every tab: the moved slider's tab decides what it edits.
void slider_event_cb(lv_event_t *e);

// Building blocks the tabs share. A white title in the 14 px font at (x, y).
lv_obj_t *set_title(lv_obj_t *parent, const char *text, lv_coord_t x, lv_coord_t y);
// A clickable option label w x h at (x, y): radius 4, no border, #3B3B3B,
// white centred 14 px text with top padding 4.
lv_obj_t *set_option(lv_obj_t *parent, const char *text, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
// A slider w x h at (x, y) over min..max at `value`: track #212121 with a
// #6A6A6A border and radius 3, square #585858 indicator, transparent knob;
// slider_event_cb runs on its value changes with `user_data`.
lv_obj_t *set_slider(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, int32_t min,
                     int32_t max, int32_t value, void *user_data);
// A - or + button w x h: radius 3, no border or shadow, #474747, the icon centred.
lv_obj_t *set_step_button(lv_obj_t *parent, const lv_img_dsc_t *icon, lv_coord_t w, lv_coord_t h);
// Deletes `obj` once the running event has finished (its target may live in
// it); nothing happens when the object is deleted before that, with its page.
void set_delete_later(lv_obj_t *obj);
// The - and + buttons of a slider, outside its left and right edges 10 px away.
void set_step_buttons_beside(lv_obj_t *slider, lv_obj_t *sub, lv_obj_t *add);

// Measure tab and its emissivity popup.
void Show_measure_para_message(void);
void Show_radiance_para_message(void);
void set_blue_style(lv_obj_t *obj);
void set_black_style(lv_obj_t *obj);
float meter_to_inch(float m);
// A material's emissivity in hundredths, 1..100.
int radiance_material_value(int index);
// The material whose value lies nearest to `hundredths` (the lower index on a tie).
int radiance_nearest_material(int hundredths);

// Temp tab.
void Show_temp_set_message(void);
void update_alarm_temp_labels(void);
// The alarm thresholds' rule: both in -20..400, low below high; the threshold
// the user moved stops one degree short of the other.
void alarm_threshold_rule(int16_t *high, int16_t *low, bool high_moved);

// System and About tabs.
void Show_sys_set_message(void);
void Show_calendar(void);
void Show_about_message(void);
void Show_usb_share_page(lv_obj_t *parent);
void Show_factory_reset(lv_obj_t *parent);
void reload_language(void);
void update_days(void);
// Days of a month (1..12) in a year.
int days_in_month(int year, int month);

// Each tab's slider handler, reached through slider_event_cb; false when the
// slider is not one of the tab's.
bool measure_slider_changed(lv_obj_t *slider);
bool temp_set_slider_changed(lv_obj_t *slider);
bool sys_set_slider_changed(lv_obj_t *slider);

// For a fresh start of the graphics library: every widget pointer and timer
// handle of the page dropped, the date-edit state back to locked.
void set_page_forget(void);
void set_measure_forget(void);
void set_temp_forget(void);
void set_system_forget(void);
// The System and About tabs' widget pointers only (a tab switch: the card's
// sharing window covers the tabs, so no switch happens while it is open).
void set_system_forget_widgets(void);
void set_date_edit_reset(void);
