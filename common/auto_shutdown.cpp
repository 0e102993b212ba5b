// The idle watcher: powers the instrument off after the automatic power-off
// time of the settings has passed without input.
#include "input.h"

#include <unistd.h>

#include <cstdio>

#include "system_config.h"

int last_poweroff_idx = -1;

namespace {

// Ten-second ticks after which the instrument powers off; 0 for none.
int threshold_of(int setting)
{
    switch (setting) {
    case SHUTDOWN_AFTER_5_MIN: return 30;
    case SHUTDOWN_AFTER_10_MIN: return 60;
    case SHUTDOWN_AFTER_20_MIN: return 120;
    default: return 0;
    }
}

const char *notice_of(int setting)
{
    switch (setting) {
    case SHUTDOWN_AFTER_5_MIN: return "Idle for 5m, device will shutdown!!!!";
    case SHUTDOWN_AFTER_10_MIN: return "Idle for 10m, device will shutdown!!!!";
    default: return "Idle for 20m, device will shutdown!!!!";
    }
}

int read_setting() { return static_cast<int>(config_get()->system.auto_shutdown); }

} // namespace

void auto_shutdown_tick(void)
{
    int setting = read_setting();
    const int threshold = threshold_of(setting);
    if (setting != last_poweroff_idx) {
        // A new setting restarts the count; the first tick counts as one.
        idle_count.store(threshold ? 1 : 0);
    } else if (!threshold) {
        idle_count.store(0);
    } else if (idle_count.load() >= threshold) {
        std::puts(notice_of(setting));
        sleep(1);
        shutdown_system(1);
        setting = read_setting();
    } else {
        // An increment, not a store of load() + 1: a reader's reset that lands
        // in between is not overwritten.
        idle_count.fetch_add(1);
    }
    last_poweroff_idx = setting;
}

void *detect_auto_shutdown(void *)
{
    std::puts(" judge_key_pressed_type ");
    for (;;) {
        auto_shutdown_tick();
        sleep(10);
    }
    return nullptr;
}
