#include "backlight.h"
#include "date_time.h"
#include "system_config.h"

#include <cstdio>

int updata_config_to_dev(void)
{
    SystemConfig *c = config_get();
    if (!c->system.first_set_language)
        return 1;
    // A clock that has never been set starts near the epoch or at the build
    // date of the kernel; bring it to a plausible date.
    DateTime now = get_time_date();
    if (now.month <= 10 && now.year < 2026) {
        std::puts("Clock not set, setting a default date");
        set_time_date(DateTime{2026, 1, 5, 12, 1});
    }
    int brightness = c->system.screen_brightness;
    if (brightness >= 0 && brightness <= 100)
        set_backlight_percent(brightness);
    else
        std::fprintf(stderr, "错误：百分比需在0-100之间\n");
    return 0;
}
