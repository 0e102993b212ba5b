#pragma once
// A bare bring-up screen for the thermal picture and the palettes: the live
// picture full screen on the active screen and one button that steps through
// the palettes. Nothing in the program calls it; it is started in place of
// ui_init when the picture road is brought up on new hardware.
#include <stdint.h>

#include "lvgl.h"

// The picture's descriptor (graphics heap), its one buffer (system heap) and
// the next palette the button sets (a ColorMode, 0..5).
extern lv_img_dsc_t *img_dsc_test;
extern uint8_t *corrected_ir_img_data_test;
extern int test_int;

#define TEST_SCREEN_START_MS 1500

// Builds the screen on the active screen.
void frame_test(void);
// One-shot: starts the frame timer with the image as user data.
void camera_startup_timer_test(lv_timer_t *timer);
// The frame timer: waits for the next picture and shows it.
void camera_work_timer_test(lv_timer_t *timer);
void btn_event_handler(lv_event_t *e);
