/*
 * Joins attribute names to the battery directory and leaves the file access, and its result codes,
 * to the board_sysfs.h helpers.
 */
#include "board_power.h"

#include "board_sysfs.h"

#include <string>

int board_battery_read_line(const char *name, char *buf, size_t size)
{
    // BOARD_BATTERY_DIR ends in a slash, so `name` is appended without one.
    std::string path = std::string(BOARD_BATTERY_DIR) + (name ? name : "");
    return board_file_read_line(path.c_str(), buf, size);
}

int board_battery_read_int(const char *name, int *value)
{
    std::string path = std::string(BOARD_BATTERY_DIR) + (name ? name : "");
    return board_file_read_int(path.c_str(), value);
}

int board_led_write(const char *led_path, int state) { return board_file_write_int(led_path, state); }
