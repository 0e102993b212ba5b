#pragma once
// Pointer driver over a Linux input device ("/dev/input/event1").
#include <stdbool.h>

#include "lvgl.h"

void evdev_init(void);
// The same for another device; true when it opened.
bool evdev_set_file(const char *dev_name);
void evdev_read(lv_indev_drv_t *drv, lv_indev_data_t *data);
