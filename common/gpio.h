#pragma once
// sysfs GPIO lines of the board: shutter motor driver 100..102, meter chip power
// 103, the meter chip's buzzer line 113. Every call opens and closes its file
// and returns 0, or -1 when the file cannot be opened or the write is short.
#include <cstddef>

int gpio_export(int gpio);
int gpio_unexport(int gpio);
int gpio_set_direction(int gpio, const char *dir);  // "in" or "out"
int gpio_write(int gpio, int value);                 // "1" for non-zero, else "0"
int gpio_set_edge(int gpio, const char *edge);       // e.g. "rising"
int gpio_read(int gpio, int *value);
// "/sys/class/gpio/gpio<n>/<file>" into a buffer of `size` (64 on the device).
int _make_gpio_path(int gpio, char *buf, const char *file, size_t size = 64);
