#pragma once
// A system clock that stands still at the time a test gives it.
#include <ctime>

#include "board_clock.h"

class FixedClock : public SystemClock {
public:
    int get(struct timespec *ts) override
    {
        *ts = now;
        return 0;
    }
    int set(const struct timespec *ts) override
    {
        now = *ts;
        return 0;
    }
    struct timespec now = {0, 0};
};
