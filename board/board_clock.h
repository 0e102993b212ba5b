#pragma once
// The system clock (CLOCK_REALTIME). Setting it needs privileges the host does
// not have, so it sits behind an interface; the hardware clock is written with
// the shell command "hwclock -w" through board_system().
#include <ctime>

class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual int get(struct timespec *ts) = 0;        // 0, or -1 with errno
    virtual int set(const struct timespec *ts) = 0;  // 0, or -1 with errno
};

// clock_gettime/clock_settime on CLOCK_REALTIME.
class LinuxSystemClock : public SystemClock {
public:
    int get(struct timespec *ts) override;
    int set(const struct timespec *ts) override;
};

int board_clock_get(struct timespec *ts);
int board_clock_set(const struct timespec *ts);

// Installs `clock` (not owned; null restores the Linux clock).
void board_set_clock(SystemClock *clock);
