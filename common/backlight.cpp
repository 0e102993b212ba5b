/*
 * Scales a brightness percentage to the display's raw range and writes it to sysfs. Both public
 * calls go through write_backlight, which reads the maximum afresh each time. Only
 * set_backlight_percent checks its argument and goes on to the settings.
 */
#include "backlight.h"

#include "board_power.h"
#include "board_sysfs.h"
#include "system_config.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

// Writes `percent` of the maximum (rounded), or 0 when `percent` is negative.
static int write_backlight(const char *brightness_path, int percent)
{
    std::string path = brightness_path;
    // Keeps the directory and its slash, so the maximum comes from the file beside the brightness
    // one.
    std::string max_path = path.substr(0, path.find_last_of('/') + 1) + "max_brightness";
    int max = 0;
    int rc = board_file_read_int(max_path.c_str(), &max);
    if (rc == BOARD_ERR_OPEN) {
        std::perror("无法打开max_brightness");
        return 1;
    }
    if (rc != BOARD_OK || max < 0) {
        std::fprintf(stderr, "读取最大亮度失败\n");
        return 1;
    }
    // 64-bit: long is 32 bits on the device, and percent * max_brightness may not fit.
    int64_t level = 0;
    if (percent > 0) {
        // Adding 50 rounds to the nearest level: 50 percent of 255 gives 12800 / 100 = 128.
        level = (static_cast<int64_t>(percent) * max + 50) / 100;
        level = level < 0 ? 0 : (level > max ? max : level);
    }
    char text[24];
    std::snprintf(text, sizeof text, "%lld\n", static_cast<long long>(level));
    rc = board_file_write(path.c_str(), text);
    if (rc == BOARD_ERR_OPEN) {
        std::perror("无法打开亮度文件");
        return 1;
    }
    if (rc != BOARD_OK) {
        std::perror("写入亮度失败");
        return 1;
    }
    return 0;
}

int set_backlight_percent(int percent)
{
    if (percent < 0 || percent > 100) {
        std::fprintf(stderr, "错误：百分比需在0-100之间\n");
        return 1;
    }
    if (write_backlight(BOARD_BACKLIGHT_BRIGHTNESS, percent) != 0)
        return 1;
    // Stored only after a successful write, so a failure keeps the previous setting.
    config_get()->system.screen_brightness = percent;
    config_update();
    return 0;
}

int perform_screen_blanking(void) { return write_backlight(BOARD_BACKLIGHT_BRIGHTNESS, -1); }
