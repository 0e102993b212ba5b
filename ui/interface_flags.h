#pragma once
// The user interface's one global state record, shared by all pages. Most
// fields are replaced from the settings at boot.
#include <stdint.h>

#include "lvgl.h"

typedef struct {
    lv_obj_t *left_last_pressed_btn;   // highlighted button of the palette toolbar, or null
    lv_obj_t *right_last_pressed_btn;  // highlighted button of the tool toolbar, or null
    uint8_t left_show_flag;            // palette toolbar shown
    uint8_t right_show_flag;           // tool toolbar shown
    uint8_t left_pressed_btn_index;    // selected palette, 1..7 = ColorMode + 1
    uint8_t right_pressed_btn_index;   // last pressed tool button, 1..4
    uint8_t multimeter_flag;           // meter bar shown on the thermal view
    uint8_t hold_flag;                 // HOLD of the multimeter page
    uint8_t multimeter_gear_pressed_index;  // selected function button, 1..7
    uint8_t set_page_index;                 // open tab of the settings page
    uint8_t hight_temp_worn_flag;           // high alarm enabled
    uint8_t low_temp_worn_flag;             // low alarm enabled
    uint8_t high_temp_mark_flag;            // maximum mark shown
    uint8_t low_temp_mark_flag;             // minimum mark shown
    uint8_t range_flag;                     // a TemperatureRange
    uint8_t temp_unit_flag;                 // a TemperatureUnit
    uint8_t language_flag;                  // a UiLanguage: the row of the text table
    uint8_t auto_shutdown_flag;             // an AutoShutdownTimer
    uint8_t usb_mode_flag;
    uint8_t distance_unit_flag;             // a DistanceUnit
    uint8_t current_page_flag;              // page ids
    uint8_t previous_page_flag;
    uint8_t drag_able_flag[4];              // corner handle of the region box pressed last
    uint8_t show_select_box_flag;           // region box, its handles and the spot mark
    uint8_t show_corner_circles_flag;       // visible when the thermal view is next built
    uint8_t show_drag_mark_flag;
    lv_coord_t select_box_pos_x;  // region box and spot mark in screen pixels, kept
    lv_coord_t select_box_pos_y;  // across visits of the thermal view
    lv_coord_t select_box_width;
    lv_coord_t select_box_height;
    lv_coord_t drag_mark_pos_x;
    lv_coord_t drag_mark_pos_y;
} InterfaceFlags;

extern InterfaceFlags interface_flags;
// The values the interface starts with.
extern const InterfaceFlags interface_flags_start;
