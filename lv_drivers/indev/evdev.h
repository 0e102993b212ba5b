#pragma once
// Pointer driver over a Linux input device ("/dev/input/event1").
#include <linux/input.h>
#include <stdbool.h>
#include <stdint.h>

#include "lvgl.h"

void evdev_init(void);
// The same for another device; true when it opened.
bool evdev_set_file(const char *dev_name);
void evdev_read(lv_indev_drv_t *drv, lv_indev_data_t *data);

// What the records of a device have left: the reader keeps one for its device.
// Tests and the fuzz target feed records to one of their own.
typedef struct {
    int evdev_root_x, evdev_root_y;  // last position (kept on the screen for relative motion)
    int evdev_button;         // LV_INDEV_STATE_PRESSED or _RELEASED
    int evdev_key_val;        // last key of a keypad-type reader
    bool touch_key_down;      // BTN_TOUCH / BTN_MOUSE held
    uint32_t active_slots;    // bit per multi-touch slot with a contact
    int current_slot;
} evdev_state_t;

// One input record applied to `st`; `hor_max` and `ver_max` are the display's
// largest coordinates. True when a keypad reader must report a key at once.
bool evdev_apply(evdev_state_t *st, const struct input_event *in, int hor_max, int ver_max, bool keypad);
// The position a pointer reader reports: the state's, clamped to the display.
lv_point_t evdev_point(const evdev_state_t *st, int hor_max, int ver_max);
