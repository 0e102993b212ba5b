/*
 * Passes each GPIO call straight to the board layer and folds its status into 0 or -1, so callers
 * learn that a call failed but not why.
 */
#include "gpio.h"

#include "board_gpio.h"
#include "board_sysfs.h"

static int result(int rc) { return rc == BOARD_OK ? 0 : -1; }

int gpio_export(int gpio) { return result(board_gpio_export(gpio)); }

int gpio_unexport(int gpio) { return result(board_gpio_unexport(gpio)); }

int gpio_set_direction(int gpio, const char *dir) { return result(board_gpio_set_direction(gpio, dir)); }

int gpio_write(int gpio, int value) { return result(board_gpio_write(gpio, value)); }

int gpio_set_edge(int gpio, const char *edge) { return result(board_gpio_set_edge(gpio, edge)); }

int gpio_read(int gpio, int *value) { return result(board_gpio_read(gpio, value)); }

// Swaps the argument order for board_gpio_path and returns its value unmapped.
int _make_gpio_path(int gpio, char *buf, const char *file, size_t size)
{
    return board_gpio_path(gpio, file, buf, size);
}
