/*
 * Checks how commands travel from board_system() and board_exec() through the installed runner and
 * into the command log. Most tests install a Recorder, which runs nothing and returns a chosen
 * result, clear the log, issue commands and compare both records. The log and the runner are
 * shared by the whole process, so each of these tests clears the one and takes its runner out
 * again. The last tests call LinuxCommandRunner directly and start real programs.
 */
#include "board_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Keeps shell commands in `ran` and argument vectors in `spawned`, so a test can tell which way a
// command took.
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
        // The array ends with a null pointer. The strings are copied, so the record outlives the
        // caller's array.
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
    // As a wait status 256 means exit code 1; it must come back as it is, not decoded.
    rec.result = 256;
    board_set_command_runner(&rec);
    board_command_log_clear();
    EXPECT_EQ(board_system("hwclock -w"), 256);
    EXPECT_EQ(board_system("poweroff"), 256);
    EXPECT_EQ(board_system(nullptr), -1);
    // `rec` is a local object, so it is taken out before it goes out of scope. The null command
    // above got -1 and appears neither with the runner nor in the log.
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
    // 300 commands minus the 256 kept leaves 44 dropped, "cmd 0" to "cmd 43", so "cmd 44" is the
    // oldest entry.
    ASSERT_EQ(log.size(), 256u);
    EXPECT_EQ(log.front(), "cmd 44");
    EXPECT_EQ(log.back(), "cmd 299");
}

// A program and its arguments reach the runner unchanged; the log entry quotes
// each argument the way a shell would need it, so it reads unambiguously.
struct ArgvCase {
    // Without the closing null; the test adds it to a copy, so this list can still be compared
    // with what the runner got.
    std::vector<const char *> argv;
    const char *logged;
};

TEST(CommandRunner, ArgumentVectorsReachTheRunnerAsTheyAre)
{
    // Plain paths stay bare; a space, a shell character or an empty argument brings quotes. A
    // single quote closes the quoted text, is escaped and opens it again: it's becomes 'it'\''s'.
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
        // Stops here if nothing was recorded, since the next line reads the first entry.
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
    // mkdtemp writes the final name into this array, so it can't be a string literal.
    char tmpl[] = "/tmp/board_exec.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // where a shell would create its files
    // A shell would split this at the semicolon and run the inner commands, leaving files such as
    // "injected", "sub" and "tick". It holds no slash, so it is also a valid file name.
    const char *name = "a; touch injected $(touch sub) `touch tick`";
    const char *argv[] = {"touch", name, nullptr};
    LinuxCommandRunner linux_runner;
    int status = linux_runner.run_argv(argv);
    // The working directory belongs to the whole process; going back before the assertions keeps a
    // failure from leaving later tests in the temporary directory.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> made;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        made.push_back(entry.path().filename());
    // Exactly one file with the full text as its name shows that `touch` got a single argument.
    EXPECT_EQ(made, std::vector<std::string>{name});
    std::filesystem::remove_all(dir);
}

TEST(CommandRunner, LinuxRunnerGivesTheWaitStatus)
{
    const struct {
        const char *program;
        int status;
    } cases[] = {{"true", 0}, {"false", 1}};
    LinuxCommandRunner linux_runner;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        const char *argv[] = {c.program, nullptr};
        int rc = linux_runner.run_argv(argv);
        // The runner returns a wait status, so the exit code has to be extracted: `false` gives 1
        // only through WEXITSTATUS.
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), c.status);
    }
}

int mark_from_child(void *mark)
{
    *static_cast<volatile int *>(mark) = 1;
    return 0;
}

// posix_spawn learns that the program could not be started from its child,
// through the memory the two share while the parent waits (a clone with
// CLONE_VM | CLONE_VFORK, as glibc makes it). Whether such a child really
// shares the parent's memory: qemu-user runs that clone as a plain fork.
bool spawned_child_shares_memory()
{
    // The stack grows downwards on the usual platforms, so clone gets the end of the array.
    alignas(16) static char stack[64 * 1024];
    volatile int mark = 0;
    // CLONE_VFORK holds the parent until the child has ended, so `mark` is settled when it is
    // read. SIGCHLD lets the plain waitpid below collect the child.
    pid_t pid = clone(mark_from_child, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD,
                      const_cast<int *>(&mark));
    if (pid < 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait; it is repeated so the child is not left behind.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A forked child would set its own copy and leave this one at 0.
    return mark == 1;
}

TEST(CommandRunner, LinuxRunnerReportsAProgramThatCannotStart)
{
    if (!spawned_child_shares_memory())
        GTEST_SKIP() << "a child cloned with CLONE_VM | CLONE_VFORK does not share its parent's memory here "
                     << "(qemu-user runs it as a fork), so posix_spawn cannot learn that the program failed "
                     << "to start and reports its child's exit status 127 instead";
    LinuxCommandRunner linux_runner;
    // One name is a path, the other is looked up in PATH; both must end in ENOENT.
    for (const char *program : {"/no/such/program", "no-such-program-here"}) {
        SCOPED_TRACE(program);
        const char *argv[] = {program, nullptr};
        // Cleared so that an old ENOENT can't satisfy the check.
        errno = 0;
        EXPECT_EQ(linux_runner.run_argv(argv), -1);
        EXPECT_EQ(errno, ENOENT);
    }
}

}  // namespace
