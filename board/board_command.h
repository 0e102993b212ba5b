#pragma once
// Commands of the device. Fixed command texts ("hwclock -w", "poweroff",
// "rm /mnt/*_Low.raw") go through board_system() and the shell; a command that
// carries outside data (a file name from the SD card, a value typed by the
// user) goes through board_exec() as a program and its arguments, which no
// shell ever parses. Both keep a log of what was asked and hand the command to
// the runner in force: on the device the real one; a test or the simulator
// installs its own.
#include <string>
#include <vector>

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // A command text for the shell. Same result convention as system(): -1
    // when the command could not run.
    virtual int run(const char *command) = 0;
    // argv[0] (searched in PATH) with its arguments, null-terminated, no shell.
    // The wait status as system() gives it; -1 when the program could not be
    // started.
    virtual int run_argv(const char *const argv[]) = 0;
};

// The runner of the device: system(3), and a spawned program waited for.
class LinuxCommandRunner : public CommandRunner {
public:
    int run(const char *command) override;
    int run_argv(const char *const argv[]) override;
};

// Logs `command` and runs it; returns the runner's result (-1 for null).
int board_system(const char *command);

// Logs the program and its arguments (quoted as a shell would need them, so the
// entry reads unambiguously) and runs them; returns the runner's result (-1 for
// a null or empty argv).
int board_exec(const char *const argv[]);

// Installs `runner` (not owned; null restores the Linux runner).
void board_set_command_runner(CommandRunner *runner);

// The commands asked since the last clear, oldest first. The log keeps the
// latest 256 entries so a long-running process does not grow it without bound.
std::vector<std::string> board_command_log(void);
void board_command_log_clear(void);
