#pragma once
// Microseconds of the monotonic clock: the devices' own sense of time (pulse
// lengths, conversion times), apart from the library's porting clock.
#include <cstdint>
#include <ctime>

inline int64_t sim_monotonic_us()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
