/*
 * Drives the idle watcher one tick at a time, without real waiting, and records the power-off
 * requests it makes. This program supplies its own shutdown_system, which notes the call and
 * returns a chosen result while the machine stays on. A test chooses a setting, calls
 * auto_shutdown_tick repeatedly and reads the recorded calls or idle_count. The configuration, the
 * watcher's state and the records are all global, so SetUp has to reset them before each run.
 */
#include <gtest/gtest.h>
#include <linux/input.h>

#include <string>

#include "input.h"
#include "system_config.h"

namespace {

int shutdown_calls;
int shutdown_arg;
int shutdown_result;

class AutoShutdown : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_config(config_get());
        // Matches no setting, so the first tick sees a change and starts the count at one.
        last_poweroff_idx = -1;
        idle_count = 0;
        shutdown_calls = 0;
        shutdown_arg = -1;
        shutdown_result = -1;  // as when "poweroff" fails: the watcher goes on
    }
    static void set(int setting) { config_get()->system.auto_shutdown = static_cast<AutoShutdownTimer>(setting); }
    // Ticks until the first power-off request, at most `limit`; -1 when none.
    static int ticks_to_shutdown(int limit)
    {
        for (int i = 0; i < limit; ++i) {
            auto_shutdown_tick();
            // Returns the zero-based index of the tick: for five minutes the count is 1 at index 0
            // and 31 at index 30, where the request comes.
            if (shutdown_calls)
                return i;
        }
        return -1;
    }
};

TEST_F(AutoShutdown, PowersOffAfterTheSettingsIdleTime)
{
    struct {
        int setting;
        int tick;  // the tick (counting from the one that sees the setting) that powers off
        const char *notice;
    } const cases[] = {
        {SHUTDOWN_AFTER_5_MIN, 30, "Idle for 5m, device will shutdown!!!!"},
        {SHUTDOWN_AFTER_10_MIN, 60, "Idle for 10m, device will shutdown!!!!"},
        {SHUTDOWN_AFTER_20_MIN, 120, "Idle for 20m, device will shutdown!!!!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        // Resets by hand between settings; otherwise the previous request would still be recorded
        // and the next case would return 0 at once.
        SetUp();
        set(c.setting);
        testing::internal::CaptureStdout();
        EXPECT_EQ(ticks_to_shutdown(200), c.tick);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.notice), std::string::npos);
        EXPECT_EQ(shutdown_arg, 1);
    }
}

TEST_F(AutoShutdown, FailedPowerOffIsAskedAgainAtTheNextTick)
{
    set(SHUTDOWN_AFTER_5_MIN);
    ASSERT_EQ(ticks_to_shutdown(40), 30);
    auto_shutdown_tick();
    EXPECT_EQ(shutdown_calls, 2);
}

TEST_F(AutoShutdown, OffNeverPowersOff)
{
    set(SHUTDOWN_AFTER_5_MIN);
    // Builds up a count first, so that the zero checked below proves that switching off clears it.
    for (int i = 0; i < 20; ++i)
        auto_shutdown_tick();
    set(SHUTDOWN_OFF);
    EXPECT_EQ(ticks_to_shutdown(300), -1);
    EXPECT_EQ(idle_count.load(), 0);
}

TEST_F(AutoShutdown, ChangingTheSettingRestartsTheCountAtOne)
{
    set(SHUTDOWN_AFTER_20_MIN);
    for (int i = 0; i < 50; ++i)
        auto_shutdown_tick();
    EXPECT_EQ(idle_count.load(), 50);
    set(SHUTDOWN_AFTER_5_MIN);
    auto_shutdown_tick();
    EXPECT_EQ(idle_count.load(), 1);
    // The tick above already counted one, so the request comes at index 29 instead of 30.
    EXPECT_EQ(ticks_to_shutdown(40), 29);
}

TEST_F(AutoShutdown, InputRestartsTheCount)
{
    set(SHUTDOWN_AFTER_5_MIN);
    // Stops just short of the limit, so an ignored input would cause a request within the next few
    // ticks.
    for (int i = 0; i < 29; ++i)
        auto_shutdown_tick();
    ASSERT_EQ(shutdown_calls, 0);
    input_handle_event1(EV_ABS, ABS_X, 5);  // a touch: no key, but input all the same
    EXPECT_EQ(ticks_to_shutdown(40), 30);
}

} // namespace

int shutdown_system(int enable)
{
    ++shutdown_calls;
    shutdown_arg = enable;
    return shutdown_result;
}
