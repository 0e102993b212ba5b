#pragma once
// Test-time replacements for the clocks and the sleep of the porting layer, so
// that schedules of tens of seconds and NUC waits of about a second run in test
// time, and an allocation failure on demand. Internal to the library: nothing
// here leaves libthermal.so.
//
// Installing or restoring a clock also clears the origins of porting_get_ms and
// porting_get_us, so the next reading of each is 0 again.
#include <cstdint>

namespace porting_test {

// Monotonic time in microseconds (any fixed origin), and a sleep of `us`
// microseconds that returns the sleep call's result (0 on success).
using MonotonicFn = int64_t (*)();
using SleepFn = int (*)(int64_t us);
// Wall-clock time in microseconds since the epoch (calendar functions and the
// log line stamps).
using WallFn = int64_t (*)();

// Replace the monotonic clock and the sleep. A null argument keeps the real one.
void installClock(MonotonicFn now, SleepFn sleep);
// Replace the wall clock (null restores the real one).
void installWallClock(WallFn now);
// Back to the real monotonic clock, sleep and wall clock.
void restoreRealClock();

// A ready-made virtual clock: time stands still until a sleep of the library (or
// advance) moves it; every porting sleep returns at once after adding its length.
// Thread-safe. useVirtualClock installs it starting at `startUs`.
void useVirtualClock(int64_t startUs = 1'000'000);
void advanceVirtualClock(int64_t us);
int64_t virtualClockUs();

// RAII: a test scope running on the virtual clock.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(int64_t startUs = 1'000'000) { useVirtualClock(startUs); }
    ~ScopedVirtualClock() { restoreRealClock(); }
    ScopedVirtualClock(const ScopedVirtualClock &) = delete;
    ScopedVirtualClock &operator=(const ScopedVirtualClock &) = delete;
};

// Lets the next `successes` allocations of porting_calloc_mem succeed, makes the
// one after them fail (return null) and the later ones succeed again; a
// negative count cancels a failure still pending.
void failOneAllocationAfter(int successes);
// Blocks porting_calloc_mem has handed out since the process started.
int64_t allocationsGranted();

}  // namespace porting_test
