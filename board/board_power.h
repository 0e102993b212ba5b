#pragma once
// Power-supply, charge-LED and backlight attribute files. Results are those of
// board_sysfs.h.
#include <cstddef>

#define BOARD_BATTERY_DIR "/sys/devices/platform/soc@3000000/2009000.gpadc/power_supply/adc-bat/"
#define BOARD_LED_CHARGE "/sys/class/charge_led/led_chg"
#define BOARD_LED_STATUS "/sys/class/charge_led/led_sta"
#define BOARD_BACKLIGHT_DIR "/sys/devices/platform/soc@3000000/soc@3000000:lcd_fb0@0/backlight/lcd_fb0/"
#define BOARD_BACKLIGHT_BRIGHTNESS BOARD_BACKLIGHT_DIR "brightness"
#define BOARD_BACKLIGHT_MAX BOARD_BACKLIGHT_DIR "max_brightness"

// First line of a file of the battery directory ("capacity", "status",
// "voltage_now") without its line break.
int board_battery_read_line(const char *name, char *buf, size_t size);
// The same file's first line as a decimal int (board_file_read_int).
int board_battery_read_int(const char *name, int *value);

// An LED attribute gets its state as a decimal number.
int board_led_write(const char *led_path, int state);
