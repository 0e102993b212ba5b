#pragma once
// Pointer driver over a Linux input device ("/dev/input/event1").
#include <stdbool.h>

#include "lvgl.h"

void evdev_init(void);
// The same for another device; true when it opened.
bool evdev_set_file(const char *dev_name);
void evdev_read(lv_indev_drv_t *drv, lv_indev_data_t *data);
// Integer linear mapping of x from [in_min, in_max] to [out_min, out_max].
int map(int x, int in_min, int in_max, int out_min, int out_max);
