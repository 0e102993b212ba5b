/*
 * Passes each read or setting of the time to the installed SystemClock, which is the Linux one
 * until board_set_clock() replaces it.
 */
#include "board_clock.h"

#include <atomic>
#include <cerrno>

namespace {

// Never destroyed, so threads still running at exit keep a valid clock.
SystemClock *const linux_clock = new LinuxSystemClock;
// Atomic, so the clock can be exchanged while other threads call it; the replaced object must
// outlive calls already running on it.
std::atomic<SystemClock *> current{linux_clock};

}  // namespace

int LinuxSystemClock::get(struct timespec *ts) { return clock_gettime(CLOCK_REALTIME, ts); }

int LinuxSystemClock::set(const struct timespec *ts) { return clock_settime(CLOCK_REALTIME, ts); }

int board_clock_get(struct timespec *ts)
{
    if (!ts) {
        errno = EINVAL;
        return -1;
    }
    return current.load()->get(ts);
}

int board_clock_set(const struct timespec *ts)
{
    if (!ts) {
        errno = EINVAL;
        return -1;
    }
    return current.load()->set(ts);
}

void board_set_clock(SystemClock *clock) { current.store(clock ? clock : linux_clock); }
