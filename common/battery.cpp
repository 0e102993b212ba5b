#include "battery.h"

#include "board_power.h"
#include "board_sysfs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

BatteryInfo battery_info = {LEVEL_75_BATTERY, 4200, UNKNOWN_BATTERY};
// The poller stores and other threads copy the record under this lock: an
// unlocked copy is a data race with the poller's writes.
static pthread_mutex_t battery_lock = PTHREAD_MUTEX_INITIALIZER;

static BatteryInfo battery_snapshot(void)
{
    pthread_mutex_lock(&battery_lock);
    BatteryInfo copy = battery_info;
    pthread_mutex_unlock(&battery_lock);
    return copy;
}

static void store_field(int BatteryInfo::*field, int value)
{
    pthread_mutex_lock(&battery_lock);
    battery_info.*field = value;
    pthread_mutex_unlock(&battery_lock);
}

int read_sysfs_file(const char *name, char *buf, size_t size)
{
    int rc = board_battery_read_line(name, buf, size);
    if (rc == BOARD_ERR_OPEN)
        std::perror("Error opening file");
    return rc == BOARD_OK ? 0 : (rc == BOARD_ERR_OPEN ? -1 : -2);
}

static int write_led(const char *path, int state)
{
    int rc = board_led_write(path, state);
    if (rc == BOARD_ERR_OPEN)
        std::perror("Failed to open charge LED control");
    else if (rc != BOARD_OK)
        std::perror("Failed to write LED state");
    return rc == BOARD_OK ? 0 : -1;
}

int set_charge_led(int state) { return write_led(BOARD_LED_CHARGE, state); }

int set_status_led(int state) { return write_led(BOARD_LED_STATUS, state); }

void show_battery_led_status(int status)
{
    switch (status) {
    case CHARGING:
        set_charge_led(1);
        set_status_led(0);
        break;
    case FULL_CHARING:
        set_charge_led(0);
        set_status_led(1);
        break;
    case NO_CHARGING:
        set_charge_led(0);
        set_status_led(0);
        break;
    default:
        break;
    }
}

void detect_charge_state(void)
{
    char text[64];
    // Read like the other gauge files but not kept: nothing on the device uses
    // the voltage, so voltage_now stays at its initial value.
    read_sysfs_file("voltage_now", text, sizeof text);
    int status = UNKNOWN_BATTERY;
    if (read_sysfs_file("status", text, sizeof text) != 0) {
        std::puts("Status: (unavailable)");
    } else if (std::strcmp(text, "Discharging") == 0) {
        status = NO_CHARGING;
    } else if (std::strcmp(text, "Charging") == 0) {
        status = CHARGING;
    } else if (std::strcmp(text, "Full") == 0) {
        status = FULL_CHARING;
    }
    if (status != battery_snapshot().status) {
        show_battery_led_status(status);
        store_field(&BatteryInfo::status, status);
    }
}

int battery_level_of(int p)
{
    if (p > 98)
        return LEVEL_100_BATTERY;
    if (p >= 75)
        return LEVEL_75_BATTERY;
    if (p >= 50)
        return LEVEL_50_BATTERY;
    if (p > 24)
        return LEVEL_25_BATTERY;
    if (p > 4)
        return LEVEL_5_BATTERY;
    return LOW_BATTERY;
}

void get_battery_level(void)
{
    const int status = battery_snapshot().status;
    if (status == CHARGING || status == FULL_CHARING)
        return;
    // The whole first line as a number: a garbled "4x" or a long line cut to
    // its first characters is no reading, and must not start the low-battery
    // power-off as a 4 % would.
    int p = 0;
    const int rc = board_battery_read_int("capacity", &p);
    if (rc == BOARD_ERR_OPEN)
        std::perror("Error opening file");
    if (rc != BOARD_OK) {
        // An unreadable gauge is not an empty battery: it must not start the
        // low-battery power-off.
        std::puts("Capacity: (unavailable)");
        store_field(&BatteryInfo::capacity, BATTERY_LEVEL_UNKNOWN);
        return;
    }
    if (p < 0)
        return;
    store_field(&BatteryInfo::capacity, battery_level_of(p > 100 ? 100 : p));
}

static void *get_battery_thread(void *)
{
    for (;;) {
        detect_charge_state();
        get_battery_level();
        sleep(1);
    }
    return nullptr;
}

int battery_init(void)
{
    pthread_t tid;
    return pthread_create(&tid, nullptr, get_battery_thread, nullptr);
}

void battery_uninit(void) {}

void get_battery_info(BatteryInfo *info)
{
    if (!info) {
        std::puts("info is NULL");
        return;
    }
    *info = battery_snapshot();
}
