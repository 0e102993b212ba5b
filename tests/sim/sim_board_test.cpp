/*
 * Drives the board functions the firmware calls against a simulated board and checks that they
 * answer as a Linux device would. Most tests act through the board_ functions and look at the
 * result, or prepare the next answer, through the sim_board_ ones, so both sides must agree on the
 * same state. PWM channels and GPIO lines have to be exported before their attributes can be used,
 * and a refused write must leave the earlier value standing. Commands are logged and answered with
 * a chosen status instead of being run.
 */
#include "sim_fixture.h"

#include "board_clock.h"
#include "board_command.h"
#include "board_edge.h"
#include "board_gpio.h"
#include "board_power.h"
#include "board_pwm.h"
#include "board_sysfs.h"

#include <cerrno>
#include <filesystem>

namespace {

using SimBoard = SimBoardTest;

TEST_F(SimBoard, LaysOutTheTreeUnderTheRoot)
{
    // These are the values a board has before any test changes it, and other tests build on them:
    // the PWM channel, for one, must not exist until it is exported.
    char buf[32];
    EXPECT_EQ(board_battery_read_line("capacity", buf, sizeof buf), BOARD_OK);
    EXPECT_STREQ(buf, "80");
    EXPECT_EQ(board_battery_read_line("status", buf, sizeof buf), BOARD_OK);
    EXPECT_STREQ(buf, "Discharging");
    EXPECT_EQ(sim_board_led(BOARD_LED_CHARGE), 0);
    EXPECT_EQ(sim_board_led(BOARD_LED_STATUS), 0);
    int max = 0;
    EXPECT_EQ(board_file_read_int(BOARD_BACKLIGHT_MAX, &max), BOARD_OK);
    EXPECT_EQ(max, 255);
    EXPECT_FALSE(board_pwm_channel_exists());
    EXPECT_TRUE(std::filesystem::is_directory(at("/mnt")));
}

TEST_F(SimBoard, PwmExportCreatesTheChannelOnce)
{
    EXPECT_EQ(board_pwm_export(), BOARD_OK);
    EXPECT_TRUE(board_pwm_channel_exists());
    EXPECT_EQ(sim_board_pwm_int("period"), 0);
    EXPECT_EQ(sim_board_pwm_text("polarity"), "normal");
    // A second export fails as it does in the kernel, and errno has to be read right after it,
    // before another call can overwrite it.
    EXPECT_EQ(board_pwm_export(), BOARD_ERR_IO);
    EXPECT_EQ(errno, EBUSY);
}

// The kernel's rules for the PWM attributes, in write order from a fresh channel.
struct PwmStep {
    // One write to an attribute of the channel and the result it must give.
    const char *attr;
    const char *text;
    int rc;
};

TEST_F(SimBoard, PwmRefusesWhatTheKernelRefuses)
{
    ASSERT_EQ(board_pwm_export(), BOARD_OK);
    // The steps share one channel, so each result depends on the writes before it and the order
    // cannot be changed. The period of 100, for example, is refused only because the duty cycle
    // was set to 200 just before.
    const PwmStep steps[] = {
        {"duty_cycle", "100", BOARD_ERR_IO},  // above period 0
        {"period", "1000", BOARD_OK},
        {"duty_cycle", "200", BOARD_OK},
        {"period", "100", BOARD_ERR_IO},  // below duty 200
        {"polarity", "sideways", BOARD_ERR_IO},
        {"enable", "1", BOARD_OK},
        {"polarity", "inversed", BOARD_ERR_IO},  // busy while enabled
        {"enable", "0", BOARD_OK},
        {"polarity", "inversed", BOARD_OK},
        {"enable", "2", BOARD_ERR_IO},
    };
    for (const PwmStep &s : steps)
        EXPECT_EQ(board_pwm_write(s.attr, s.text), s.rc) << s.attr << "=" << s.text;
    // The refused writes left no trace: the period is still 1000 and not 100, and the polarity is
    // the one accepted while the channel was disabled.
    EXPECT_EQ(sim_board_pwm_int("period"), 1000);
    EXPECT_EQ(sim_board_pwm_int("duty_cycle"), 200);
    EXPECT_EQ(sim_board_pwm_text("polarity"), "inversed");
}

TEST_F(SimBoard, GpioExportCreatesTheLineAndUnexportRemovesIt)
{
    // Before the export the line has no files, so the failure is one of opening; once they exist,
    // a value the line does not take fails as an I/O error.
    EXPECT_EQ(board_gpio_set_direction(113, "in"), BOARD_ERR_OPEN);
    ASSERT_EQ(board_gpio_export(113), BOARD_OK);
    EXPECT_EQ(sim_board_gpio_text(113, "direction"), "in");
    EXPECT_EQ(board_gpio_write(113, 1), BOARD_ERR_IO);  // an input cannot be driven
    EXPECT_EQ(board_gpio_set_edge(113, "rising"), BOARD_OK);
    EXPECT_EQ(board_gpio_set_edge(113, "up"), BOARD_ERR_IO);
    // The refused "up" must not have replaced the edge set before it.
    EXPECT_EQ(sim_board_gpio_text(113, "edge"), "rising");
    EXPECT_EQ(board_gpio_export(113), BOARD_ERR_IO);
    EXPECT_EQ(board_gpio_unexport(113), BOARD_OK);
    EXPECT_FALSE(board_dir_exists("/sys/class/gpio/gpio113"));
    EXPECT_EQ(board_gpio_unexport(113), BOARD_ERR_IO);
}

TEST_F(SimBoard, BatteryFilesCanBeChangedAndRemoved)
{
    ASSERT_EQ(sim_board_set_battery(24, "Charging"), 0);
    char buf[32];
    EXPECT_EQ(board_battery_read_line("capacity", buf, sizeof buf), BOARD_OK);
    EXPECT_STREQ(buf, "24");
    // A null text removes the file, so the next read fails to open it instead of returning an
    // empty line.
    ASSERT_EQ(sim_board_set_battery_file("capacity", nullptr), 0);
    EXPECT_EQ(board_battery_read_line("capacity", buf, sizeof buf), BOARD_ERR_OPEN);
}

TEST_F(SimBoard, EdgesArriveThroughThePipe)
{
    EdgeSource *src = board_edge_source();
    ASSERT_EQ(src->open(113), 0);
    // A wait of 0 only polls: it gives 0 with no edge pending and 1 once one has come.
    EXPECT_EQ(src->wait(0), 0);
    ASSERT_EQ(sim_board_gpio_edge('1'), 0);
    EXPECT_EQ(src->wait(10), 1);
    char level = 0;
    EXPECT_EQ(src->read_value(&level), 0);
    EXPECT_EQ(level, '1');
    // Reading the value used up the edge; otherwise the same edge would be reported again.
    EXPECT_EQ(src->wait(0), 0);
    sim_board_gpio_edge('1');
    // An edge can also be dropped unread, after which nothing is pending.
    EXPECT_EQ(src->clear(), 0);
    EXPECT_EQ(src->wait(0), 0);
}

TEST_F(SimBoard, ClockAndCommandsStayInTheSimulation)
{
    struct timespec ts = {1767614460, 0};  // 2026-01-05 12:01 UTC
    EXPECT_EQ(board_clock_set(&ts), 0);
    struct timespec now;
    ASSERT_EQ(board_clock_get(&now), 0);
    // The tolerance of 5 s leaves room for time passing between setting the clock and reading it.
    EXPECT_NEAR(static_cast<double>(now.tv_sec), 1767614460.0, 5.0);
    board_command_log_clear();
    EXPECT_EQ(board_system("poweroff"), 0);
    const std::string made = at("/mnt/made");
    const char *argv[] = {"touch", made.c_str(), nullptr};
    EXPECT_EQ(board_exec(argv), 0);
    // Both ways of running a command end up in one log in call order, with an argument list joined
    // by single spaces.
    EXPECT_EQ(board_command_log(), (std::vector<std::string>{"poweroff", "touch " + made}));
    // The touch reported success, yet the file is absent: the command was recorded and not run.
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST_F(SimBoard, CommandsGetTheStatusGivenForTheirText)
{
    std::vector<std::string> heard;
    // The observer is a plain function pointer, so the lambda can capture nothing and reaches the
    // vector through the context pointer.
    sim_board_set_command_observer(
        [](const char *command, void *ctx) { static_cast<std::vector<std::string> *>(ctx)->push_back(command); },
        &heard);
    const char *mount = "mount | grep -q '/mnt/SDCARD'";
    sim_board_set_command_status(mount, 1);
    const char *argv[] = {"cp", "a b", "/mnt", nullptr};
    // An argument list is matched by its joined text, without quotes around "a b". Its status 3
    // comes back below as 3 << 8 = 768.
    sim_board_set_command_status("cp a b /mnt", 3);
    // What system() would give: the exit status in the high byte, as callers test it.
    EXPECT_EQ(board_system(mount), 256);
    EXPECT_EQ(board_exec(argv), 3 << 8);
    // The trailing space makes this a different text, which gets the default status 0 and not the
    // 1 set for the command.
    EXPECT_EQ(board_system("mount | grep -q '/mnt/SDCARD' "), 0);  // another text
    sim_board_set_command_status(mount, 0);
    EXPECT_EQ(board_system(mount), 0);
    // The observer must be removed before the vector it points to goes out of scope. The poweroff
    // that follows is therefore missing from the list checked below.
    sim_board_set_command_observer(nullptr, nullptr);
    EXPECT_EQ(board_system("poweroff"), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{mount, "cp a b /mnt", std::string(mount) + " ", mount}));
    // A fresh board answers every command with success again.
    sim_board_set_command_status(mount, 1);
    ASSERT_EQ(sim_board_init(root_.c_str()), 0);
    EXPECT_EQ(board_system(mount), 0);
}

}  // namespace
