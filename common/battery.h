#pragma once
// Battery gauge and charge LEDs, polled once a second by get_battery_thread.
#include <cstddef>

// Battery levels (BatteryInfo.capacity). BATTERY_LEVEL_UNKNOWN: the gauge could
// not be read; it is neither a level icon nor an empty battery.
#define BATTERY_LEVEL_UNKNOWN (-1)
#define LOW_BATTERY 0
#define LEVEL_5_BATTERY 1
#define LEVEL_25_BATTERY 2
#define LEVEL_50_BATTERY 3
#define LEVEL_75_BATTERY 4
#define CHARGING_ING 5
#define LEVEL_100_BATTERY 6

// Charge statuses (BatteryInfo.status).
#define UNKNOWN_BATTERY 0
#define LOW_POWER 1
#define NO_CHARGING 2
#define CHARGING 3
#define FULL_CHARING 4

typedef struct {
    int capacity;     // a battery level, not a percentage
    int voltage_now;  // mV; not refreshed from the gauge (nothing reads it)
    int status;       // a charge status
} BatteryInfo;

// Written by the poller thread; other threads read it through get_battery_info.
extern BatteryInfo battery_info;

int battery_init(void);
void battery_uninit(void);
void get_battery_info(BatteryInfo *info);
// One poll of each file; both update battery_info.
void get_battery_level(void);
void detect_charge_state(void);
// Gauge percentage -> battery level (no charging rule).
int battery_level_of(int percent);

int read_sysfs_file(const char *name, char *buf, size_t size);
void show_battery_led_status(int status);
int set_charge_led(int state);
int set_status_led(int state);
