#include "board_command.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr size_t kLogDepth = 256;

// Never destroyed: the idle watcher may run "poweroff" while the main thread
// is already running the exit handlers.
std::mutex &lock = *new std::mutex;
CommandRunner *const linux_runner = new LinuxCommandRunner;
CommandRunner *current = linux_runner;
std::deque<std::string> &log_entries = *new std::deque<std::string>;

// Records `entry` and returns the runner to use. The command itself runs
// outside the lock: "poweroff" or "hwclock -w" may take a while, and the idle
// watcher and the main thread may both run commands.
CommandRunner *log_command(std::string entry)
{
    std::lock_guard<std::mutex> guard(lock);
    log_entries.push_back(std::move(entry));
    if (log_entries.size() > kLogDepth)
        log_entries.pop_front();
    return current;
}

// One argument as the shell would have to be given it.
std::string quoted(const char *arg)
{
    const char *safe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";
    if (*arg && std::strspn(arg, safe) == std::strlen(arg))
        return arg;
    std::string q = "'";
    for (const char *c = arg; *c; ++c)
        q += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    return q + "'";
}

}  // namespace

int LinuxCommandRunner::run(const char *command) { return std::system(command); }

int LinuxCommandRunner::run_argv(const char *const argv[])
{
    // posix_spawn is fork and exec in one call, safe in a process with threads.
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char *const *>(argv), environ);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

int board_system(const char *command)
{
    if (!command)
        return -1;
    return log_command(command)->run(command);
}

int board_exec(const char *const argv[])
{
    if (!argv || !argv[0])
        return -1;
    std::string entry = quoted(argv[0]);
    for (const char *const *a = argv + 1; *a; ++a) {
        entry += ' ';
        entry += quoted(*a);
    }
    return log_command(std::move(entry))->run_argv(argv);
}

void board_set_command_runner(CommandRunner *runner)
{
    std::lock_guard<std::mutex> guard(lock);
    current = runner ? runner : linux_runner;
}

std::vector<std::string> board_command_log(void)
{
    std::lock_guard<std::mutex> guard(lock);
    return std::vector<std::string>(log_entries.begin(), log_entries.end());
}

void board_command_log_clear(void)
{
    std::lock_guard<std::mutex> guard(lock);
    log_entries.clear();
}
