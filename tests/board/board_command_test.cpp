#include "board_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Recorder : public CommandRunner {
public:
    int run(const char *command) override
    {
        ran.push_back(command);
        return result;
    }
    int run_argv(const char *const argv[]) override
    {
        std::vector<std::string> args;
        for (const char *const *a = argv; *a; ++a)
            args.push_back(*a);
        spawned.push_back(args);
        return result;
    }
    std::vector<std::string> ran;
    std::vector<std::vector<std::string>> spawned;
    int result = 0;
};

TEST(CommandRunner, LogsEveryCommandAndHandsItToTheRunner)
{
    Recorder rec;
    rec.result = 256;
    board_set_command_runner(&rec);
    board_command_log_clear();
    EXPECT_EQ(board_system("hwclock -w"), 256);
    EXPECT_EQ(board_system("poweroff"), 256);
    EXPECT_EQ(board_system(nullptr), -1);
    board_set_command_runner(nullptr);
    EXPECT_EQ(rec.ran, (std::vector<std::string>{"hwclock -w", "poweroff"}));
    EXPECT_EQ(board_command_log(), rec.ran);
}

TEST(CommandRunner, LogKeepsTheLatestEntries)
{
    Recorder rec;
    board_set_command_runner(&rec);
    board_command_log_clear();
    for (int i = 0; i < 300; ++i)
        board_system(("cmd " + std::to_string(i)).c_str());
    board_set_command_runner(nullptr);
    auto log = board_command_log();
    ASSERT_EQ(log.size(), 256u);
    EXPECT_EQ(log.front(), "cmd 44");
    EXPECT_EQ(log.back(), "cmd 299");
}

// A program and its arguments reach the runner unchanged; the log entry quotes
// each argument the way a shell would need it, so it reads unambiguously.
struct ArgvCase {
    std::vector<const char *> argv;
    const char *logged;
};

TEST(CommandRunner, ArgumentVectorsReachTheRunnerAsTheyAre)
{
    const ArgvCase cases[] = {
        {{"cp", "/mnt/SDCARD/P_120_Low.raw", "/mnt"}, "cp /mnt/SDCARD/P_120_Low.raw /mnt"},
        {{"cp", "/mnt/SDCARD/a b.raw", "/mnt"}, "cp '/mnt/SDCARD/a b.raw' /mnt"},
        {{"cp", "/mnt/SDCARD/it's.raw", "/mnt"}, "cp '/mnt/SDCARD/it'\\''s.raw' /mnt"},
        {{"rm", "x; reboot", "$(poweroff)", "*"}, "rm 'x; reboot' '$(poweroff)' '*'"},
        {{"echo", ""}, "echo ''"},
    };
    for (const ArgvCase &c : cases) {
        SCOPED_TRACE(c.logged);
        Recorder rec;
        rec.result = 3;
        board_set_command_runner(&rec);
        board_command_log_clear();
        std::vector<const char *> argv = c.argv;
        argv.push_back(nullptr);
        EXPECT_EQ(board_exec(argv.data()), 3);
        board_set_command_runner(nullptr);
        ASSERT_EQ(rec.spawned.size(), 1u);
        EXPECT_EQ(rec.spawned[0], std::vector<std::string>(c.argv.begin(), c.argv.end()));
        EXPECT_TRUE(rec.ran.empty());
        EXPECT_EQ(board_command_log(), std::vector<std::string>{c.logged});
    }
}

TEST(CommandRunner, EmptyArgumentVectorRunsNothing)
{
    Recorder rec;
    board_set_command_runner(&rec);
    board_command_log_clear();
    const char *empty[] = {nullptr};
    EXPECT_EQ(board_exec(nullptr), -1);
    EXPECT_EQ(board_exec(empty), -1);
    board_set_command_runner(nullptr);
    EXPECT_TRUE(rec.spawned.empty());
    EXPECT_TRUE(board_command_log().empty());
}

// The device's runner: the program runs without a shell, so text that a shell
// would act on stays one argument.
TEST(CommandRunner, LinuxRunnerStartsTheProgramWithoutAShell)
{
    char tmpl[] = "/tmp/board_exec.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // where a shell would create its files
    const char *name = "a; touch injected $(touch sub) `touch tick`";
    const char *argv[] = {"touch", name, nullptr};
    LinuxCommandRunner linux_runner;
    int status = linux_runner.run_argv(argv);
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> made;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        made.push_back(entry.path().filename());
    EXPECT_EQ(made, std::vector<std::string>{name});
    std::filesystem::remove_all(dir);
}

struct ExitCase {
    const char *program;
    int status;  // the exit status, or -1: could not be started
};

TEST(CommandRunner, LinuxRunnerGivesTheWaitStatus)
{
    const ExitCase cases[] = {{"true", 0}, {"false", 1}, {"/no/such/program", -1}, {"no-such-program-here", -1}};
    LinuxCommandRunner linux_runner;
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.program);
        const char *argv[] = {c.program, nullptr};
        int rc = linux_runner.run_argv(argv);
        if (c.status < 0) {
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(errno, ENOENT);
        } else {
            ASSERT_TRUE(WIFEXITED(rc));
            EXPECT_EQ(WEXITSTATUS(rc), c.status);
        }
    }
}

}  // namespace
