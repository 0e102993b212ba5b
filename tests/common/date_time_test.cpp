/*
 * Checks how dates are validated, set and read, against a clock held in memory, so the machine's
 * own time stays untouched. SetUp installs that clock and a command runner that does nothing, and
 * resets the global new_time, which the tested code shares with the tests. A valid date goes from
 * set_time_date into new_time, then to the system clock and last to the hardware clock by a
 * command; the tests look at these places to see where a refusal stopped it. Return codes differ:
 * set_time_date gives 0 for success, the datetime_ functions give 1.
 */
#include "board_clock.h"
#include "board_command.h"
#include "date_time.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A clock that stands still where the test puts it and can refuse to be set.
class FixedClock : public SystemClock {
public:
    int get(struct timespec *ts) override
    {
        if (fail_get) {
            errno = EIO;
            return -1;
        }
        *ts = now;
        return 0;
    }
    // A refusal changes neither now nor sets, so a test can tell a refused call from one that was
    // never made or one that succeeded.
    int set(const struct timespec *ts) override
    {
        if (fail_set) {
            errno = EPERM;
            return -1;
        }
        now = *ts;
        ++sets;
        return 0;
    }
    struct timespec now = {1746102600, 0};  // 2025-05-01 12:30:00 UTC
    bool fail_get = false, fail_set = false;
    int sets = 0;
};

// Reports success without running anything. It keeps no record itself; the tests read the commands
// from board_command_log.
class NullRunner : public CommandRunner {
public:
    int run(const char *) override { return 0; }
    int run_argv(const char *const[]) override { return 0; }
};

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The conversions to and from calendar time depend on the zone. tzset makes the C library
        // take up the new value, and the seconds written in these tests hold for UTC.
        setenv("TZ", "UTC", 1);
        tzset();
        board_set_clock(&clock_);
        board_set_command_runner(&runner_);
        board_command_log_clear();
        new_time = DateTime{2025, 5, 1, 12, 30};
    }
    void TearDown() override
    {
        // The clock and the runner are members of this fixture and are destroyed with it, so their
        // addresses must not stay registered.
        board_set_clock(nullptr);
        board_set_command_runner(nullptr);
    }
    FixedClock clock_;
    NullRunner runner_;
};

struct DateCase {
    DateTime t;
    bool valid;
};

class Validate : public DateTimeTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(Validate, RangesAndLeapYears)
{
    const DateCase &c = GetParam();
    EXPECT_EQ(datetime_validate(&c.t), c.valid ? 1 : 0);
    EXPECT_EQ(set_time_date(c.t), c.valid ? 0 : 1);
    if (!c.valid) {
        // Nothing is stored and neither clock is touched.
        EXPECT_EQ(new_time.year, 2025);
        EXPECT_EQ(new_time.minute, 30);
        EXPECT_EQ(clock_.sets, 0);
        EXPECT_TRUE(board_command_log().empty());
    }
}

// Leap years by all three rules: 2028 divides by 4, 2100 by 100 and so is none, 2000 by 400 and so
// is one. The other dates lie on a limit or one step beyond it.
INSTANTIATE_TEST_SUITE_P(Cases, Validate, ::testing::Values(
    DateCase{{2028, 2, 29, 0, 0}, true}, DateCase{{2000, 2, 29, 0, 0}, true},
    DateCase{{2100, 2, 29, 0, 0}, false}, DateCase{{2027, 2, 29, 0, 0}, false},
    DateCase{{2026, 4, 31, 0, 0}, false}, DateCase{{2026, 12, 31, 23, 59}, true},
    DateCase{{1969, 12, 31, 23, 59}, false}, DateCase{{1970, 1, 1, 0, 0}, true},
    DateCase{{2026, 13, 1, 0, 0}, false}, DateCase{{2026, 0, 1, 0, 0}, false},
    DateCase{{2026, 1, 0, 0, 0}, false}, DateCase{{2026, 1, 1, 24, 0}, false},
    DateCase{{2026, 1, 1, 0, 60}, false}, DateCase{{2026, 1, 1, -1, 0}, false}));

TEST_F(DateTimeTest, NullIsNotValid) { EXPECT_EQ(datetime_validate(nullptr), 0); }

TEST_F(DateTimeTest, SetRunsHwclockOnceAtSecondZero)
{
    EXPECT_EQ(set_time_date(DateTime{2026, 1, 5, 12, 1}), 0);
    EXPECT_EQ(clock_.now.tv_sec, 1767614460);  // 2026-01-05 12:01:00 UTC
    EXPECT_EQ(clock_.now.tv_nsec, 0);
    EXPECT_EQ(board_command_log(), std::vector<std::string>{"hwclock -w"});
    DateTime now = get_time_date();
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 5);
    EXPECT_EQ(now.hour, 12);
    EXPECT_EQ(now.minute, 1);
}

TEST_F(DateTimeTest, RefusedClockKeepsTheRequestButSkipsTheHardwareClock)
{
    // new_time is stored before the clock is asked, so it holds the new date even though the clock
    // refused. The hardware clock is written from the system clock, so it must not be written
    // after a refusal.
    clock_.fail_set = true;
    EXPECT_EQ(set_time_date(DateTime{2026, 1, 5, 12, 1}), 1);
    EXPECT_EQ(new_time.year, 2026);  // the last requested date
    EXPECT_EQ(new_time.minute, 1);
    EXPECT_EQ(clock_.now.tv_sec, 1746102600);
    EXPECT_TRUE(board_command_log().empty());
    EXPECT_EQ(datetime_set_from_struct(&new_time), 0);
}

TEST_F(DateTimeTest, ReadingDropsTheSecondsAndFallsBackToTheLastValue)
{
    clock_.now.tv_sec = 1746102600 + 59;  // 12:30:59
    DateTime now = get_time_date();
    EXPECT_EQ(now.hour, 12);
    EXPECT_EQ(now.minute, 30);
    clock_.fail_get = true;
    // Differs from the clock's 30, so a result of 17 can only come from new_time.
    new_time.minute = 17;
    EXPECT_EQ(get_time_date().minute, 17);
    struct timespec ts;
    EXPECT_EQ(datetime_get_current_time(&ts), 0);
    // The clock still fails with EIO at this point, so EINVAL shows that the null pointer was
    // turned away before the clock was asked.
    EXPECT_EQ(datetime_get_current_time(nullptr), 0);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(DateTimeTest, StructConversions)
{
    struct timespec ts = {951782400, 0};  // 2000-02-29 00:00 UTC
    DateTime dt;
    ASSERT_EQ(datetime_to_struct(&ts, &dt), 1);
    EXPECT_EQ(dt.year, 2000);
    EXPECT_EQ(dt.month, 2);
    EXPECT_EQ(dt.day, 29);
    EXPECT_EQ(datetime_to_struct(nullptr, &dt), 0);
    EXPECT_EQ(datetime_set_from_struct(&dt), 1);
    EXPECT_EQ(clock_.now.tv_sec, 951782400);
    EXPECT_TRUE(board_command_log().empty());  // the system clock only
}

}  // namespace
