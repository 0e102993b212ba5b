#pragma once
// Shell commands of the device ("hwclock -w", "poweroff", "sync", "rm ...").
// They all go through board_system(), which keeps a log of what was asked and
// hands the command to the runner in force: on the device the C library's
// system(); a test or the simulator installs its own runner.
#include <string>
#include <vector>

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Same result convention as system(): -1 when the command could not run.
    virtual int run(const char *command) = 0;
};

// The runner of the device: system(3).
class LinuxCommandRunner : public CommandRunner {
public:
    int run(const char *command) override;
};

// Logs `command` and runs it; returns the runner's result (-1 for null).
int board_system(const char *command);

// Installs `runner` (not owned; null restores the Linux runner).
void board_set_command_runner(CommandRunner *runner);

// The commands asked since the last clear, oldest first. The log keeps the
// latest 256 entries so a long-running process does not grow it without bound.
std::vector<std::string> board_command_log(void);
void board_command_log_clear(void);
