#pragma once
// sysfs GPIO lines ("/sys/class/gpio"). Each call opens and closes its file.
// Results are those of board_sysfs.h (BOARD_OK, BOARD_ERR_OPEN, BOARD_ERR_IO).
#include <cstddef>

#define BOARD_GPIO_EXPORT "/sys/class/gpio/export"
#define BOARD_GPIO_UNEXPORT "/sys/class/gpio/unexport"

// "/sys/class/gpio/gpio<n>/<file>" into `buf`; 0, or -1 when it does not fit.
int board_gpio_path(int gpio, const char *file, char *buf, size_t size);

int board_gpio_export(int gpio);
int board_gpio_unexport(int gpio);
int board_gpio_set_direction(int gpio, const char *dir);  // "in" or "out"
int board_gpio_set_edge(int gpio, const char *edge);      // "none", "rising", ...
int board_gpio_write(int gpio, int value);                // "1" for non-zero, else "0"
// Reads up to 2 bytes of "value" and converts them as a decimal number.
int board_gpio_read(int gpio, int *value);
