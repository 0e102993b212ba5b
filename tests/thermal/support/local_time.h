#pragma once
// Wall-clock readings for the fake clocks of the support tests.
#include <cstdint>
#include <ctime>

// Microseconds since the epoch of a local calendar time (the time zone decides
// the epoch offset, so stamps printed in local time come out as written here).
inline int64_t localUs(int year, int month, int day, int hour, int minute, int second, int ms)
{
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t)) * 1'000'000 + ms * 1000;
}
