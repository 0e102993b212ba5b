#include "board_gpio.h"

#include "board_sysfs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int board_gpio_path(int gpio, const char *file, char *buf, size_t size)
{
    int n = std::snprintf(buf, size, "/sys/class/gpio/gpio%d/%s", gpio, file ? file : "");
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size)
            buf[0] = '\0';
        return -1;
    }
    return 0;
}

// The path of one of the line's files; false (errno set) when it does not fit.
static bool line_file(int gpio, const char *file, char (&path)[64])
{
    if (board_gpio_path(gpio, file, path, sizeof path) != 0) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

static int write_line_file(int gpio, const char *file, const char *text)
{
    char path[64];
    if (!line_file(gpio, file, path))
        return BOARD_ERR_OPEN;
    return board_file_write(path, text);
}

int board_gpio_export(int gpio) { return board_file_write_int(BOARD_GPIO_EXPORT, gpio); }

int board_gpio_unexport(int gpio) { return board_file_write_int(BOARD_GPIO_UNEXPORT, gpio); }

int board_gpio_set_direction(int gpio, const char *dir) { return write_line_file(gpio, "direction", dir); }

int board_gpio_set_edge(int gpio, const char *edge) { return write_line_file(gpio, "edge", edge); }

int board_gpio_write(int gpio, int value) { return write_line_file(gpio, "value", value ? "1" : "0"); }

int board_gpio_read(int gpio, int *value)
{
    char path[64];
    if (!line_file(gpio, "value", path))
        return BOARD_ERR_OPEN;
    // The whole first line as a number: a text that is none is a failed read,
    // not the level 0.
    return board_file_read_int(path, value);
}
