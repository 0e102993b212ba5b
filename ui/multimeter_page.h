#pragma once
// The multimeter page (page MULTIMETER_PAGE): the meter chip's reading large
// with its unit, the selected function, a HOLD switch, the maximum and the
// minimum, and a scrollable column of seven function buttons.
#include <stdint.h>

#include "lvgl.h"

typedef struct {
    lv_obj_t *main_page;  // the page's screen: created at the first visit, kept
    lv_obj_t *label_time;
    lv_obj_t *label_temp;  // not used
    lv_obj_t *battery;
    lv_obj_t *label_type;  // name of the selected function
    lv_obj_t *label_hold;
    lv_obj_t *label_number;  // the reading
    lv_obj_t *label_unit;
    lv_obj_t *label_max;
    lv_obj_t *label_min;
    lv_obj_t *label_max_unit;
    lv_obj_t *label_min_unit;
    lv_obj_t *btn_resistor;
    lv_obj_t *btn_diode;
    lv_obj_t *btn_voltage;  // DC voltage
    lv_obj_t *btn_voltage_AC;
    lv_obj_t *btn_capacitor;
    lv_obj_t *btn_buzzer;  // continuity
    lv_obj_t *btn_auto;
} MultimeterControls;

extern MultimeterControls multimeter;
// The 500 ms refresh, null while the page is closed.
extern lv_timer_t *ui_MultimeterPageTimer;

#define MULTIMETER_REFRESH_MS 500
#define MULTIMETER_AUTO_INDEX 7  // multimeter_gear_pressed_index of Auto

// The function buttons top to bottom.
typedef struct {
    lv_obj_t **btn;
    uint8_t index;  // multimeter_gear_pressed_index
    int name;       // a TEXT_ID
    int gear;       // an eGears value
    const lv_img_dsc_t *icon;
    lv_coord_t icon_dy;  // the icon's offset from the button's centre
} MultimeterFunction;
#define MULTIMETER_FUNCTIONS 7
extern const MultimeterFunction multimeter_functions[MULTIMETER_FUNCTIONS];

// Builds the page (Show_multimeter_page builds and loads it).
void Show_multimeter_main_win(void);
void Show_multimeter_page(void);
// Tear-down after the page's screen was cleaned: the refresh stops and the
// meter goes back to Auto.
void Multimeter_Page_deinit(void);
void Show_multimeter_status_bar(lv_obj_t *parent);
void Show_multimeter_range_switch(lv_obj_t *parent);
void Multimeter_Page_timer_cb(lv_timer_t *timer);
void multimeter_interface_event_cb(lv_event_t *e);
