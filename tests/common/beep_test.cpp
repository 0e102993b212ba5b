#include "sim/sim_fixture.h"

#include "beep.h"
#include "board_edge.h"
#include "board_path.h"
#include "board_pwm.h"
#include "gpio.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

const std::string kChannel = BOARD_PWM_CHANNEL "/";

class Beep : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        ASSERT_EQ(board_pwm_export(), 0);
        last_pwm_state = 0;
        sim_board_clear_writes();
    }
    // The writes to the channel's attributes, as "attr=value".
    static std::vector<std::string> pwm_writes()
    {
        std::vector<std::string> out;
        for (const std::string &w : sim_board_writes())
            if (w.compare(0, kChannel.size(), kChannel) == 0)
                out.push_back(w.substr(kChannel.size()));
        return out;
    }
};

TEST_F(Beep, GearChangeToneWritesPeriodDutyPolarityThenEnablesAndDisables)
{
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(beep_control(2750, 100), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    EXPECT_EQ(pwm_writes(), (std::vector<std::string>{"period=363636", "duty_cycle=72727", "polarity=normal",
                                                      "enable=1", "enable=0"}));
    EXPECT_EQ(sim_board_pwm_int("period"), 363636);
    EXPECT_EQ(sim_board_pwm_int("duty_cycle"), 72727);
    EXPECT_FALSE(sim_board_buzzer_on());
    EXPECT_EQ(last_pwm_state, 0);
}

TEST_F(Beep, ZeroOrNegativeFrequencyDoesNothing)
{
    EXPECT_EQ(beep_control(0, 100), -1);
    EXPECT_EQ(beep_control(-5, 100), -1);
    EXPECT_TRUE(sim_board_writes().empty());
}

// Each tone after the previous one: the kernel must accept every single write.
struct ToneCase {
    int freq;
    int period, duty;
};

TEST_F(Beep, EveryToneSequenceIsAcceptedByTheKernel)
{
    const ToneCase tones[] = {{2750, 363636, 72727}, {20000, 50000, 10000}, {1000, 1000000, 200000},
                              {100000, 10000, 2000}, {2750, 363636, 72727}};
    for (const ToneCase &t : tones) {
        ASSERT_EQ(beep_control(t.freq, 1), 0) << t.freq;
        EXPECT_EQ(sim_board_pwm_int("period"), t.period) << t.freq;
        EXPECT_EQ(sim_board_pwm_int("duty_cycle"), t.duty) << t.freq;
    }
}

TEST_F(Beep, PolarityIsWrittenWithTheOutputOff)
{
    // The line monitor has the buzzer on when the beep starts.
    ASSERT_EQ(board_pwm_write("enable", "1"), 0);
    last_pwm_state = 1;
    sim_board_clear_writes();
    EXPECT_EQ(beep_control(2750, 1), 0);
    const auto w = pwm_writes();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w.front(), "enable=0");
    EXPECT_EQ(w[3], "polarity=normal");
    EXPECT_EQ(w.back(), "enable=0");
}

TEST_F(Beep, MissingChannelFails)
{
    std::filesystem::remove_all(at(BOARD_PWM_CHANNEL));
    EXPECT_EQ(beep_control(2750, 1), -1);
    EXPECT_EQ(last_pwm_state, 0);
}

TEST_F(Beep, LineMonitorFollowsTheEdges)
{
    EdgeSource *src = board_edge_source();
    ASSERT_EQ(src->open(BEEP_SIGNAL_GPIO), 0);
    sim_board_gpio_edge('1');
    beep_line_monitor_step();
    EXPECT_TRUE(sim_board_buzzer_on());
    sim_board_gpio_edge('1');
    beep_line_monitor_step();  // still on: no second write
    sim_board_gpio_edge('0');
    beep_line_monitor_step();  // an edge that reads low changes nothing
    EXPECT_TRUE(sim_board_buzzer_on());
    beep_line_monitor_step();  // 10 ms without an edge
    EXPECT_FALSE(sim_board_buzzer_on());
    EXPECT_EQ(pwm_writes(), (std::vector<std::string>{"enable=1", "enable=0"}));
}

// beep_init starts the monitor thread, which lives until the process ends: run
// it in a child process of its own.

// Polls `cond` until it holds or `ms` of wall time have passed. The bound only
// keeps a broken monitor from hanging the test; a loaded machine never gets
// near it.
bool wait_for(bool (*cond)(), int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

// The monitor switched the output on at least once. Read from the write log,
// not from the output's state: the monitor switches off again 10 ms after the
// last edge, and a test thread held up that long would miss a state that came
// and went.
bool buzzer_switched_on()
{
    for (const std::string &w : sim_board_writes())
        if (w == kChannel + "enable=1")
            return true;
    return false;
}

// What a previous run may have left behind: the PWM channel and the buzzer
// line still exported (the line's edge back at "none").
struct InitCase {
    const char *name;
    bool channel_exported;
    bool line_exported;
};

void init_and_beep_from_the_line(const InitCase &c)
{
    if (!c.channel_exported)
        std::filesystem::remove_all(board_path(BOARD_PWM_CHANNEL));
    if (c.line_exported && (gpio_export(BEEP_SIGNAL_GPIO) != 0 || gpio_set_edge(BEEP_SIGNAL_GPIO, "none") != 0))
        std::exit(6);
    if (beep_init() != 0)
        std::exit(2);
    if (!board_pwm_channel_exists() || sim_board_gpio_text(BEEP_SIGNAL_GPIO, "direction") != "in" ||
        sim_board_gpio_text(BEEP_SIGNAL_GPIO, "edge") != "rising")
        std::exit(3);
    // A rising edge stays pending until the monitor reads it, so the monitor
    // answers it however late it runs.
    sim_board_gpio_edge('1');
    if (!wait_for(buzzer_switched_on, 10000))
        std::exit(4);
    // No further edge: the monitor switches the output off.
    if (!wait_for([] { return !sim_board_buzzer_on(); }, 10000))
        std::exit(5);
    std::exit(0);
}

// An edge source that notes every use after it was closed, and a close that
// comes while the monitor is still inside a call (its descriptor could be
// reused by then).
class WatchedSource : public EdgeSource {
public:
    int open(int) override
    {
        if (busy_.load())
            closed_while_busy_++;  // a reopen closes the line first
        open_ = true;
        return 0;
    }
    int clear() override { return use(0); }
    int wait(int timeout_ms) override { return use(timeout_ms); }
    int read_value(char *level) override
    {
        *level = '0';
        return use(0);
    }
    void close() override
    {
        if (busy_.load())
            closed_while_busy_++;
        open_ = false;
    }
    bool is_open() const override { return open_.load(); }
    std::atomic<int> used_closed_{0};
    std::atomic<int> closed_while_busy_{0};

private:
    int use(int ms)
    {
        busy_++;
        if (!open_.load())
            used_closed_++;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        busy_--;
        return 0;
    }
    std::atomic<bool> open_{false};
    std::atomic<int> busy_{0};
};

void init_then_uninit_twice()
{
    static WatchedSource src;
    board_set_edge_source(&src);
    for (int round = 0; round < 2; ++round) {
        if (beep_init() != 0 || !src.is_open())
            std::exit(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (round == 0 && beep_init() != 0)  // set up again without an uninit
            std::exit(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        beep_Uinit();
        if (src.is_open() || std::filesystem::exists(board_path("/sys/class/gpio/gpio113")))
            std::exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a monitor left running would use it now
    }
    std::exit(src.used_closed_ == 0 && src.closed_while_busy_ == 0 ? 0 : 4);
}

TEST_F(Beep, UninitStopsTheMonitorBeforeClosingTheLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(init_then_uninit_twice(), ::testing::ExitedWithCode(0), "");
}

class BeepInit : public Beep, public ::testing::WithParamInterface<InitCase> {};

TEST_P(BeepInit, ExportsTheLinesAndTheMonitorSoundsTheBuzzer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(init_and_beep_from_the_line(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BeepInit, ::testing::Values(
    InitCase{"fresh_board", false, false},
    InitCase{"channel_left_exported", true, false},
    InitCase{"line_left_exported", false, true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
