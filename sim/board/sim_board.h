#pragma once
// The simulated board: the device's sysfs tree as regular files under a root
// folder, with the few kernel reactions the firmware relies on (exporting a PWM
// channel or a GPIO line creates its directory; values the kernel refuses fail
// with its errno), a pipe-driven edge source for GPIO 113, a settable clock and
// a command runner that only records. Tests and the simulator program drive the
// battery and read back the LEDs, the buzzer and the backlight.
#include "board_edge.h"

#include <string>
#include <vector>

// Lays out the tree under `root` (created when missing), points DEVICE_ROOT at
// it and installs the hooks. Battery 80 % "Discharging", LEDs 0, backlight 0 of
// 255, no PWM channel or GPIO line exported. 0, or -1 when the tree cannot be made.
int sim_board_init(const char *root);
// Removes the hooks again (the files stay; DEVICE_ROOT is left as it is).
void sim_board_shutdown(void);
const std::string &sim_board_root(void);

// Puts the interface's outline font where the device keeps it, as a link to a
// host face that carries the Chinese and Latin glyphs, the digits, the degree
// signs and the Greek letters the pages show. 0, or -1 when the host has no
// such face (the interface then falls back to its built-in Latin fonts).
int sim_board_install_ui_font(void);

// Battery files: capacity in percent and the status text ("Charging",
// "Discharging", "Full", ...). A null text removes the file.
int sim_board_set_battery(int capacity_percent, const char *status);
int sim_board_set_battery_file(const char *name, const char *text);

// Read-back. -1 when the file is missing or holds no number.
int sim_board_led(const char *led_path);  // BOARD_LED_CHARGE or BOARD_LED_STATUS
int sim_board_backlight(void);
int sim_board_pwm_int(const char *attr);          // "period", "duty_cycle", "enable"
std::string sim_board_pwm_text(const char *attr);  // "polarity"
bool sim_board_buzzer_on(void);                    // the channel exists and is enabled
int sim_board_gpio_int(int gpio, const char *file);
std::string sim_board_gpio_text(int gpio, const char *file);

// The meter chip's buzzer line: one rising edge, after which the line reads
// `level` ('1' normally).
int sim_board_gpio_edge(char level);

// Every write the board let through since init or the last clear, oldest
// first, as "<device path>=<text>" (the latest 1024 are kept).
std::vector<std::string> sim_board_writes(void);
void sim_board_clear_writes(void);

// Called after each write to a GPIO line's "value" file that the board let
// through, with the line and the value written; the simulated detector's
// shutter motor listens here. Null removes the observer.
typedef void (*sim_board_gpio_observer_t)(int gpio, int value, void *ctx);
void sim_board_set_gpio_observer(sim_board_gpio_observer_t observer, void *ctx);

// Commands (board_system, board_exec) are recorded, not run, and succeed. A
// command whose text is exactly `command` (the program and its arguments
// joined by single spaces for board_exec) gets `exit_status` instead, as
// system() reports it: e.g. 1 for "mount | grep -q '/mnt/SDCARD'" when no card
// is in. 0 restores success; init clears the table.
void sim_board_set_command_status(const char *command, int exit_status);
// Called with every command text, on the thread that asked for it, before its
// result is returned. Null removes the observer.
typedef void (*sim_board_command_observer_t)(const char *command, void *ctx);
void sim_board_set_command_observer(sim_board_command_observer_t observer, void *ctx);

// Offset of the simulated clock from the host's, in seconds (set by
// board_clock_set).
long sim_board_clock_offset(void);

// The edge source put in place of the sysfs one: each byte written to a pipe is
// one edge carrying the level read afterwards.
class SimEdgeSource : public EdgeSource {
public:
    ~SimEdgeSource() override;
    int open(int gpio) override;
    int clear() override;
    int wait(int timeout_ms) override;
    int read_value(char *level) override;
    void close() override;
    bool is_open() const override { return read_fd_ >= 0; }
    int push(char level);

private:
    int read_fd_ = -1;
    int write_fd_ = -1;
    char pending_ = '0';
};
