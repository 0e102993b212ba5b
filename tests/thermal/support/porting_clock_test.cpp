// Clocks: counters from the monotonic clock, calendar from the wall clock.
#include <gtest/gtest.h>

#include <ostream>

#include "PortingTestHooks.h"
#include "local_time.h"
#include "porting.h"

namespace {

// fakeWall reads this on each call, so a test moves the wall clock by assigning to it.
int64_t g_wallUs = 0;
int64_t fakeWall() { return g_wallUs; }

class PortingClock : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so a fake clock does not leak into the next test.
    void TearDown() override { porting_test::restoreRealClock(); }
};

// Each counter takes its origin at its own first reading, whatever the clock shows at that moment.
// The microsecond counter is first read 2,500 us after the millisecond one and therefore stays
// that far behind.
TEST_F(PortingClock, FirstReadingOfEachCounterIsZero)
{
    porting_test::ScopedVirtualClock clock(5'000'000'000);
    EXPECT_EQ(porting_get_ms(), 0u);
    porting_test::advanceVirtualClock(2'500);
    EXPECT_EQ(porting_get_us(), 0);  // its own origin, taken now
    EXPECT_EQ(porting_get_ms(), 2u);
    porting_test::advanceVirtualClock(1'999);
    EXPECT_EQ(porting_get_ms(), 4u);  // 4,499 us truncate to 4 ms
    EXPECT_EQ(porting_get_us(), 1'999);
}

struct MsCase {
    int64_t originUs;
    int64_t elapsedUs;
    uint32_t ms;
};

std::ostream &operator<<(std::ostream &os, const MsCase &c)
{
    return os << "origin " << c.originUs << " us + " << c.elapsedUs << " us";
}

class PortingClockMs : public PortingClock, public ::testing::WithParamInterface<MsCase> {};

// Whole seconds times 1000 plus the microsecond-field difference truncated
// toward zero on its own.
TEST_P(PortingClockMs, SecondsAndMicrosecondFieldsAreCombinedSeparately)
{
    const MsCase c = GetParam();
    porting_test::ScopedVirtualClock clock(c.originUs);
    // This reading also fixes the origin, so it has to come before the clock is advanced.
    ASSERT_EQ(porting_get_ms(), 0u);
    porting_test::advanceVirtualClock(c.elapsedUs);
    EXPECT_EQ(porting_get_ms(), c.ms);
}

// In the second case the clock goes from 1.9 s to 2.1 s: one whole second gives 1000, the
// microsecond fields differ by -800,000, which gives -800, and the sum is 200.
INSTANTIATE_TEST_SUITE_P(Fields, PortingClockMs,
                         ::testing::Values(MsCase{1'000'000, 4'499, 4}, MsCase{1'900'000, 200'000, 200},
                                           // field difference -800 us truncates to 0: 1000, not 999
                                           MsCase{1'000'900, 999'200, 1000},
                                           MsCase{1'000'100, 1'000'800, 1000},
                                           MsCase{1'000'900, 998'200, 998},
                                           MsCase{7'500'000, 3'600'000'000, 3'600'000}));

TEST_F(PortingClock, SleepMovesTheVirtualClockAndCountersFollow)
{
    porting_test::ScopedVirtualClock clock;
    // The result is dropped; the call is there to take the origin.
    porting_get_ms();
    // Under the virtual clock a sleep advances the time by its length, here 250 ms.
    EXPECT_EQ(porting_thread_sleep(250), 0);
    EXPECT_EQ(porting_get_ms(), 250u);
    EXPECT_EQ(porting_thread_sleep(-5), 0);  // a negative sleep does not sleep
    EXPECT_EQ(porting_get_ms(), 250u);
}

TEST_F(PortingClock, SettingTheWallClockBackMovesNoSchedule)
{
    porting_test::ScopedVirtualClock clock;
    g_wallUs = localUs(2025, 5, 1, 12, 0, 0, 0);
    porting_test::installWallClock(fakeWall);
    // Both origins are taken before the wall clock is moved, so a counter that followed the
    // calendar would show the jump.
    porting_get_ms();
    porting_get_us();
    porting_test::advanceVirtualClock(10'000'000);
    g_wallUs -= 60'000'000;  // the user sets the date a minute back
    EXPECT_EQ(porting_get_ms(), 10'000u);
    EXPECT_EQ(porting_get_us(), 10'000'000);
    g_wallUs += 3'600'000'000;  // and an hour forward
    EXPECT_EQ(porting_get_ms(), 10'000u);
}

TEST_F(PortingClock, MicrosecondCounterWrapsAfter32Bits)
{
    porting_test::ScopedVirtualClock clock;
    porting_get_us();
    // 2^32 + 5 keeps 5 in its low 32 bits. Another 2^31 sets the sign bit, and the reading turns
    // negative.
    porting_test::advanceVirtualClock((int64_t{1} << 32) + 5);
    EXPECT_EQ(porting_get_us(), 5);
    porting_test::advanceVirtualClock(int64_t{1} << 31);
    EXPECT_LT(porting_get_us(), 0);  // signed: differences of close readings only
}

TEST_F(PortingClock, RealClockCountsFromZeroAndAdvances)
{
    porting_test::restoreRealClock();
    EXPECT_EQ(porting_get_ms(), 0u);
    EXPECT_EQ(porting_get_us(), 0);
    EXPECT_EQ(porting_thread_sleep(20), 0);
    // These are lower bounds because a real sleep may last longer than asked.
    EXPECT_GE(porting_get_ms(), 20u);
    EXPECT_GE(porting_get_us(), 20'000);
}

TEST_F(PortingClock, CalendarReadsTheLocalWallClockWithMilliseconds)
{
    // The expected fields match this local time directly: the year is written in full and months
    // count from 1, unlike in struct tm.
    g_wallUs = localUs(2025, 5, 1, 12, 3, 4, 56);
    porting_test::installWallClock(fakeWall);
    PORTING_TIME t{};
    EXPECT_EQ(porting_get_time(&t), 0);
    EXPECT_EQ(t.year, 2025);
    EXPECT_EQ(t.month, 5);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 3);
    EXPECT_EQ(t.second, 4);
    EXPECT_EQ(t.millisecond, 56);
    // Seconds and milliseconds are counted from the epoch, so they are compared with the raw wall
    // value and not with calendar fields.
    EXPECT_EQ(porting_get_time_second(), g_wallUs / 1'000'000);
    EXPECT_EQ(porting_get_time_ms(), g_wallUs / 1'000);
    EXPECT_EQ(porting_get_time(nullptr), -1);
}

}  // namespace
