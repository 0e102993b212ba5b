#pragma once
// Local date and time in whole minutes; setting it also writes the hardware
// clock.
#include <ctime>

typedef struct {
    int year;    // e.g. 2026
    int month;   // 1..12
    int day;     // 1..31
    int hour;    // 0..23
    int minute;  // 0..59
} DateTime;

// The last clock reading or the last date set; what get_time_date returns when
// the clock cannot be read.
extern DateTime new_time;

DateTime get_time_date(void);
// 0 when the system clock was set (and "hwclock -w" run), 1 when refused or failed.
int set_time_date(DateTime t);

int datetime_validate(const DateTime *dt);           // 1 valid, 0 otherwise
int datetime_set_from_struct(const DateTime *dt);    // system clock only; 1 or 0
int datetime_get_current_time(struct timespec *ts);  // 1 or 0
int datetime_to_struct(const struct timespec *ts, DateTime *dt);  // 1 or 0
