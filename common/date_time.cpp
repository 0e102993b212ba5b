/*
 * Reads and sets the system clock as local time in whole minutes. Readings come from
 * board_clock_get and go through localtime_r; get_time_date also keeps the result in new_time and
 * falls back on it when a reading fails. Both setters pass datetime_validate before
 * set_system_clock, but only set_time_date updates new_time and runs hwclock. Success is 0 from
 * set_time_date but 1 from the datetime_ functions.
 */
#include "date_time.h"

#include "board_clock.h"
#include "board_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Starts as a valid date, so get_time_date has something to return even if the first reading
// fails.
DateTime new_time = {2025, 5, 1, 12, 30};

// February has its common-year length; datetime_validate adds the leap day.
static const int days_in_month[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// 2024 and 2000 are leap years, 1900 is not.
static bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int datetime_validate(const DateTime *dt)
{
    if (!dt)
        return 0;
    if (dt->year < 1970 || dt->month < 1 || dt->month > 12)
        return 0;
    // The month must have passed its range check by now, because it indexes the table. February
    // 2024 gives 28 + 1 = 29 days, February 2023 gives 28.
    int days = days_in_month[dt->month - 1] + (dt->month == 2 && is_leap(dt->year) ? 1 : 0);
    if (dt->day < 1 || dt->day > days)
        return 0;
    return dt->hour >= 0 && dt->hour <= 23 && dt->minute >= 0 && dt->minute <= 59;
}

int datetime_get_current_time(struct timespec *ts)
{
    if (!ts) {
        errno = EINVAL;
        return 0;
    }
    return board_clock_get(ts) == 0 ? 1 : 0;
}

// Seconds are dropped, not rounded: 12:30:59 becomes 12:30. On failure *dt is left unchanged.
int datetime_to_struct(const struct timespec *ts, DateTime *dt)
{
    if (!ts || !dt) {
        errno = EINVAL;
        return 0;
    }
    struct tm tm;
    if (!localtime_r(&ts->tv_sec, &tm)) {
        std::perror("localtime_r failed");
        return 0;
    }
    *dt = DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
    return 1;
}

// A failed reading shows only on stderr; the caller gets the previous new_time and cannot tell it
// from a fresh one.
DateTime get_time_date(void)
{
    struct timespec ts;
    if (board_clock_get(&ts) != 0) {
        std::perror("Failed to get time");
    } else {
        struct tm tm;
        if (localtime_r(&ts.tv_sec, &tm)) {
            new_time = DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
        } else {
            std::perror("localtime_r failed");
            std::fprintf(stderr, "Time conversion failed\n");
        }
    }
    return new_time;
}

// Local broken-down time of `dt` at second 0 into the system clock. 0, or -1
// after mktime failed (-2 after clock_settime failed), each with its perror line.
static int set_system_clock(const DateTime *dt)
{
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    tm.tm_year = dt->year - 1900;
    tm.tm_mon = dt->month - 1;
    tm.tm_mday = dt->day;
    tm.tm_hour = dt->hour;
    tm.tm_min = dt->minute;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;  // daylight saving as the zone rules say
    // mktime returns -1 on failure but also for the second just before the epoch, so errno
    // decides; it is cleared first so that an older error is not mistaken for this one.
    errno = 0;
    time_t t = mktime(&tm);
    if (t == static_cast<time_t>(-1) && errno != 0) {
        std::perror("mktime conversion failed");
        return -1;
    }
    struct timespec ts = {t, 0};
    if (board_clock_set(&ts) != 0) {
        std::perror("clock_settime failed");
        return -2;
    }
    return 0;
}

int set_time_date(DateTime t)
{
    // Nothing is stored before the request is known to be a real date.
    if (!datetime_validate(&t)) {
        std::fprintf(stderr, "时间参数无效\n");
        return 1;
    }
    // The last requested date, even when the clock then refuses it.
    new_time = t;
    if (set_system_clock(&t) != 0) {
        std::fprintf(stderr, "时间设置失败\n");
        return 1;
    }
    std::printf("set 当前时间结构体内容：\n年份: %d\n月份: %d\n日期: %d\n时间: %02d:%02d\n", t.year, t.month, t.day,
                t.hour, t.minute);
    // Has to follow the successful set, since hwclock -w copies the system time into the hardware
    // clock.
    board_system("hwclock -w");
    std::puts("系统时间已成功设置！");
    return 0;
}

int datetime_set_from_struct(const DateTime *dt)
{
    // Also covers a null dt, which datetime_validate reports as invalid.
    if (!datetime_validate(dt)) {
        std::fprintf(stderr, "Invalid DateTime structure\n");
        return 0;
    }
    return set_system_clock(dt) == 0 ? 1 : 0;
}
