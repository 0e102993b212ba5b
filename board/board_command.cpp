#include "board_command.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace {

constexpr size_t kLogDepth = 256;

// Never destroyed: the idle watcher may run "poweroff" while the main thread
// is already running the exit handlers.
std::mutex &lock = *new std::mutex;
CommandRunner *const linux_runner = new LinuxCommandRunner;
CommandRunner *current = linux_runner;
std::deque<std::string> &log_entries = *new std::deque<std::string>;

}  // namespace

int LinuxCommandRunner::run(const char *command) { return std::system(command); }

int board_system(const char *command)
{
    if (!command)
        return -1;
    CommandRunner *runner;
    {
        std::lock_guard<std::mutex> guard(lock);
        log_entries.emplace_back(command);
        if (log_entries.size() > kLogDepth)
            log_entries.pop_front();
        runner = current;
    }
    // Not under the lock: "poweroff" or "hwclock -w" may take a while, and the
    // idle watcher and the main thread may both run commands.
    return runner->run(command);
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
