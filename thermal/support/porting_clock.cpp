// Sleep and clocks. The millisecond and microsecond counters run on the
// monotonic clock: the device sets its own date (and the user may), and the
// frame cycle's schedules must not jump when it does. Calendar readings use the
// wall clock. Tests may replace all three sources (PortingTestHooks.h).
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "PortingTestHooks.h"
#include "porting.h"

namespace {

int64_t readClockUs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

int64_t realMonotonicUs() { return readClockUs(CLOCK_MONOTONIC); }
int64_t realWallUs() { return readClockUs(CLOCK_REALTIME); }

int realSleepUs(int64_t us)
{
    timespec left{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
    int rc;
    while ((rc = nanosleep(&left, &left)) != 0 && errno == EINTR) {
    }
    return rc;
}

// The clock sources and the origins of the two counters; one lock, since the
// first reading of a counter is a check-then-set shared by every thread.
std::mutex g_clockLock;
porting_test::MonotonicFn g_monotonic = realMonotonicUs;
porting_test::SleepFn g_sleep = realSleepUs;
porting_test::WallFn g_wall = realWallUs;

struct Origin {
    bool set = false;
    int64_t us = 0;
};
Origin g_msOrigin;
Origin g_usOrigin;

// Time since the counter's origin as whole seconds and the difference of the
// microsecond fields (-999,999..999,999); the first reading (or one from
// before the origin, possible only with a replaced clock) starts it afresh.
struct Elapsed {
    int64_t seconds;
    int64_t micros;
};

Elapsed sinceOrigin(Origin &origin)
{
    std::lock_guard<std::mutex> lock(g_clockLock);
    int64_t now = g_monotonic();
    if (!origin.set || now < origin.us) {
        origin.set = true;
        origin.us = now;
    }
    return Elapsed{now / 1'000'000 - origin.us / 1'000'000, now % 1'000'000 - origin.us % 1'000'000};
}

int64_t wallUs()
{
    std::lock_guard<std::mutex> lock(g_clockLock);
    return g_wall();
}

std::mutex g_virtualLock;
int64_t g_virtualUs = 0;

int64_t virtualNow()
{
    std::lock_guard<std::mutex> lock(g_virtualLock);
    return g_virtualUs;
}

int virtualSleep(int64_t us)
{
    porting_test::advanceVirtualClock(us);
    return 0;
}

}  // namespace

extern "C" int porting_thread_sleep(int ms)
{
    porting_test::SleepFn sleep;
    {
        std::lock_guard<std::mutex> lock(g_clockLock);
        sleep = g_sleep;
    }
    return sleep(ms > 0 ? static_cast<int64_t>(ms) * 1000 : 0);
}

extern "C" uint32_t porting_get_ms(void)
{
    // The microsecond difference is truncated toward zero on its own, as the
    // device's counter always has: a reading may lead the exact elapsed time
    // by under a millisecond.
    Elapsed e = sinceOrigin(g_msOrigin);
    return static_cast<uint32_t>(e.seconds * 1000 + e.micros / 1000);
}

extern "C" int32_t porting_get_us(void)
{
    // Wraps after 2^32 us; only differences of close readings are used.
    Elapsed e = sinceOrigin(g_usOrigin);
    return static_cast<int32_t>(static_cast<uint32_t>(e.seconds * 1'000'000 + e.micros));
}

extern "C" int porting_get_time(PORTING_TIME *time)
{
    if (time == nullptr)
        return -1;
    int64_t now = wallUs();
    time_t seconds = static_cast<time_t>(now / 1'000'000);
    tm local{};
    localtime_r(&seconds, &local);
    time->year = static_cast<uint16_t>(local.tm_year + 1900);
    time->month = static_cast<uint16_t>(local.tm_mon + 1);
    time->day = static_cast<uint16_t>(local.tm_mday);
    time->hour = static_cast<uint16_t>(local.tm_hour);
    time->minute = static_cast<uint16_t>(local.tm_min);
    time->second = static_cast<uint16_t>(local.tm_sec);
    time->millisecond = static_cast<uint16_t>(now % 1'000'000 / 1000);
    return 0;
}

extern "C" int64_t porting_get_time_second(void)
{
    return wallUs() / 1'000'000;
}

extern "C" int64_t porting_get_time_ms(void)
{
    return wallUs() / 1000;
}

namespace porting_test {

void installClock(MonotonicFn now, SleepFn sleep)
{
    std::lock_guard<std::mutex> lock(g_clockLock);
    if (now != nullptr)
        g_monotonic = now;
    if (sleep != nullptr)
        g_sleep = sleep;
    g_msOrigin = Origin{};
    g_usOrigin = Origin{};
}

void installWallClock(WallFn now)
{
    std::lock_guard<std::mutex> lock(g_clockLock);
    g_wall = now != nullptr ? now : realWallUs;
    g_msOrigin = Origin{};
    g_usOrigin = Origin{};
}

void restoreRealClock()
{
    std::lock_guard<std::mutex> lock(g_clockLock);
    g_monotonic = realMonotonicUs;
    g_sleep = realSleepUs;
    g_wall = realWallUs;
    g_msOrigin = Origin{};
    g_usOrigin = Origin{};
}

void useVirtualClock(int64_t startUs)
{
    {
        std::lock_guard<std::mutex> lock(g_virtualLock);
        g_virtualUs = startUs;
    }
    installClock(virtualNow, virtualSleep);
}

void advanceVirtualClock(int64_t us)
{
    if (us <= 0)
        return;
    std::lock_guard<std::mutex> lock(g_virtualLock);
    g_virtualUs += us;
}

int64_t virtualClockUs()
{
    return virtualNow();
}

}  // namespace porting_test
