#pragma once
// A headless display and pointer for tests and benchmarks: the screen is flushed
// into memory, time is a fake tick the caller advances, pointer readings come
// from a script, and frames can be written out as PNG files.
#include <cstdint>

#include "lvgl.h"

// lv_init, a w×h full-refresh display flushing into memory and a pointer device;
// the fake tick starts at 0.
void gui_backend_init(lv_coord_t w = 320, lv_coord_t h = 240);
// lv_deinit and the backend's own state.
void gui_backend_deinit(void);

// Fake time: the library's tick while enabled (the default after init).
void gui_backend_use_fake_tick(bool on);
void gui_backend_tick_set(uint32_t ms);
void gui_backend_tick_advance(uint32_t ms);
uint32_t gui_backend_tick(void);
// Advances the tick by `ms` in steps, running the timer handler after each step.
void gui_backend_run(uint32_t ms, uint32_t step_ms = 5);

// Redraws now when something changed; the frame is then in memory.
void gui_backend_refresh(void);
const lv_color_t *gui_backend_frame(void);
lv_color_t gui_backend_pixel(lv_coord_t x, lv_coord_t y);
uint32_t gui_backend_flush_count(void);
lv_disp_t *gui_backend_disp(void);
lv_indev_t *gui_backend_indev(void);

// Pointer script: each reading is taken by one read of the pointer device
// (every 30 ms of library time); with none queued the last one holds.
void gui_backend_pointer(lv_coord_t x, lv_coord_t y, bool pressed);
void gui_backend_press(lv_coord_t x, lv_coord_t y);
void gui_backend_release(void);
// Press, hold for one read period, release, and run until both were read.
void gui_backend_tap(lv_coord_t x, lv_coord_t y);
// A tap at the centre of an object (layout brought up to date first).
void gui_backend_click_obj(lv_obj_t *obj);

// Widgets by text: the first label under root (depth first) whose text equals
// `text`, or contains it; NULL when none.
lv_obj_t *gui_backend_find_label(lv_obj_t *root, const char *text);
lv_obj_t *gui_backend_find_text(lv_obj_t *root, const char *part);

// PNG files (8-bit RGBA): the last frame, or an image descriptor of 4-byte pixels.
int gui_backend_save_png(const char *path);
int gui_backend_save_png_dsc(const lv_img_dsc_t *dsc, const char *path);
