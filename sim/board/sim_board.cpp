/*
 * Simulates the device's board on a host by keeping its sysfs tree as plain files under one root
 * directory. sim_board_init seeds that tree, exports the root through the environment and installs
 * hooks for writes, commands, the clock and GPIO edges, so it has to run before the other calls
 * mean anything. A hooked write is first judged by kernel-like rules that look at the current
 * files; only an accepted one is logged and, for a GPIO value, passed to the observer. The
 * sim_board_ getters read the same files back, while the battery setters change them directly,
 * past the rules and the log.
 */
#include "sim_board.h"

#include "board_clock.h"
#include "board_command.h"
#include "board_gpio.h"
#include "board_path.h"
#include "board_power.h"
#include "board_pwm.h"
#include "board_sysfs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Number of channels of pwmchip0 ("npwm").
constexpr int kPwmChannels = 4;
constexpr int kGpioLines = 256;
constexpr int kMaxBrightness = 255;

// Only a distance from the host's clock is kept, so setting the time never touches the host.
// Setting a time one hour ahead stores 3600, and later reads add 3600 to the running host clock.
class SimClock : public SystemClock {
public:
    int get(struct timespec *ts) override
    {
        if (clock_gettime(CLOCK_REALTIME, ts) != 0)
            return -1;
        ts->tv_sec += offset;
        return 0;
    }
    int set(const struct timespec *ts) override
    {
        struct timespec now;
        if (clock_gettime(CLOCK_REALTIME, &now) != 0)
            return -1;
        // Whole seconds only: the caller's tv_nsec is dropped, and reads return the host's own
        // fraction.
        offset = ts->tv_sec - now.tv_sec;
        return 0;
    }
    long offset = 0;
};

// The simulator has no hardware clock and no shell to power off: commands are
// only recorded (board_system and board_exec keep the log). Each succeeds
// unless a test or the simulator gave its text another exit status; an
// observer hears of every command.
class SimCommandRunner : public CommandRunner {
public:
    int run(const char *command) override { return answer(command ? command : ""); }
    // Joins the arguments with single spaces, so a status registered for "a b" applies to the same
    // command whether it comes as a string or as an argument list. A null list counts as the empty
    // command.
    int run_argv(const char *const argv[]) override
    {
        std::string text;
        for (int i = 0; argv && argv[i]; ++i) {
            if (i)
                text += ' ';
            text += argv[i];
        }
        return answer(text);
    }

    // Guards the three fields below; the sim_board_ setters take it from outside the class.
    std::mutex lock;
    std::map<std::string, int> statuses;
    sim_board_command_observer_t observer = nullptr;
    void *observer_ctx = nullptr;

private:
    int answer(const std::string &command)
    {
        int status = 0;
        sim_board_command_observer_t tell;
        void *ctx;
        {
            std::lock_guard<std::mutex> guard(lock);
            auto it = statuses.find(command);
            if (it != statuses.end())
                status = it->second;
            // Copied out so that the observer runs without the lock and may itself change statuses
            // or the observer. A call already under way can therefore still arrive after a
            // replacement, and its ctx must live that long.
            tell = observer;
            ctx = observer_ctx;
        }
        if (tell)
            tell(command.c_str(), ctx);
        // As system() reports a command that ran and exited with that status.
        return W_EXITCODE(status, 0);
    }
};

// The hooks stay reachable until the process is gone: threads of the firmware
// (buzzer-line monitor, battery poller) keep running through exit.
std::string &root_dir = *new std::string;
SimClock &sim_clock = *new SimClock;
SimCommandRunner &sim_runner = *new SimCommandRunner;
SimEdgeSource &edge_source = *new SimEdgeSource;

// Joined as strings on purpose: with the path operator / an absolute right-hand side would replace
// the root, and the access would land in the host's real tree.
fs::path under_root(const std::string &abs) { return fs::path(root_dir + abs); }

// Replaces the whole file and creates missing parent directories. A directory error is not looked
// at here because the open then fails and the result is false.
bool put(const std::string &abs, const std::string &text)
{
    fs::path p = under_root(abs);
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// First line without its newline; a missing file reads as an empty string, which is what makes
// get_int use its fallback.
std::string get(const std::string &abs)
{
    std::ifstream in(under_root(abs));
    std::string text;
    std::getline(in, text);
    return text;
}

// A decimal number as the kernel's kstrtoint takes it: optional trailing newline.
bool parse_int(const char *text, long *out)
{
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
    // Exactly one newline is forgiven: "5\n" gives 5, while "5\n\n", "5x" and "5 " are refused. On
    // refusal *out is left untouched.
    if (*end == '\n')
        ++end;
    if (*end != '\0')
        return false;
    *out = v;
    return true;
}

int get_int(const std::string &abs, long fallback)
{
    long v;
    std::string text = get(abs);
    return parse_int(text.c_str(), &v) ? static_cast<int>(v) : static_cast<int>(fallback);
}

std::string word(const char *text)
{
    std::string w(text);
    if (!w.empty() && w.back() == '\n')
        w.pop_back();
    return w;
}

std::string gpio_dir(long n) { return "/sys/class/gpio/gpio" + std::to_string(n); }

// A new channel starts with period and duty_cycle both 0, so on_pwm_attr refuses any duty above 0
// until a period has been written.
int on_pwm_export(const char *text)
{
    long ch;
    if (!parse_int(text, &ch) || ch < 0 || ch >= kPwmChannels)
        return EINVAL;
    std::string dir = std::string(BOARD_PWM_CHIP "/pwm") + std::to_string(ch);
    if (fs::exists(under_root(dir)))
        return EBUSY;
    bool ok = put(dir + "/period", "0\n") && put(dir + "/duty_cycle", "0\n") && put(dir + "/polarity", "normal\n") &&
              put(dir + "/enable", "0\n");
    return ok ? 0 : EIO;
}

// Serves both export and unexport. Exporting a line twice gives EBUSY and unexporting an absent
// one EINVAL; a fresh line is an input, so its value cannot be written before its direction
// changes.
int on_gpio_export(const char *text, bool do_export)
{
    long n;
    if (!parse_int(text, &n) || n < 0 || n >= kGpioLines)
        return EINVAL;
    fs::path dir = under_root(gpio_dir(n));
    std::error_code ec;
    if (!do_export) {
        if (!fs::exists(dir))
            return EINVAL;
        fs::remove_all(dir, ec);
        return 0;
    }
    if (fs::exists(dir))
        return EBUSY;
    bool ok = put(gpio_dir(n) + "/direction", "in\n") && put(gpio_dir(n) + "/value", "0\n") &&
              put(gpio_dir(n) + "/edge", "none\n") && put(gpio_dir(n) + "/active_low", "0\n");
    return ok ? 0 : EIO;
}

// The kernel keeps duty_cycle <= period at every write and refuses a polarity
// change while the channel runs.
int on_pwm_attr(const std::string &attr, const char *text)
{
    const std::string ch = BOARD_PWM_CHANNEL;
    long v = 0;
    if (attr == "polarity") {
        std::string w = word(text);
        if (w != "normal" && w != "inversed")
            return EINVAL;
        return get_int(ch + "/enable", 0) ? EBUSY : 0;
    }
    if (!parse_int(text, &v) || v < 0)
        return EINVAL;
    // Order matters to callers: with period 1000 and duty_cycle 500, a period of 400 is refused
    // until the duty has been lowered to 400 or less.
    if (attr == "period")
        return v < get_int(ch + "/duty_cycle", 0) ? EINVAL : 0;
    if (attr == "duty_cycle")
        return v > get_int(ch + "/period", 0) ? EINVAL : 0;
    if (attr == "enable")
        return (v == 0 || v == 1) ? 0 : EINVAL;
    return 0;
}

int on_gpio_attr(long n, const std::string &attr, const char *text)
{
    std::string w = word(text);
    if (attr == "direction")
        return (w == "in" || w == "out" || w == "high" || w == "low") ? 0 : EINVAL;
    if (attr == "edge")
        return (w == "none" || w == "rising" || w == "falling" || w == "both") ? 0 : EINVAL;
    // Compares with the direction file as it stands now; anything other than "in" there, even a
    // missing file, lets the write pass.
    if (attr == "value")
        return get(gpio_dir(n) + "/direction") == "in" ? EPERM : 0;
    return 0;
}

std::mutex &writes_lock = *new std::mutex;
std::vector<std::string> &writes = *new std::vector<std::string>;

// Returns 0 to accept a write or the errno value to refuse it with. Paths that match no rule are
// accepted.
int kernel_rules(const char *abs_path, const char *text)
{
    const std::string p = abs_path;
    if (p == BOARD_PWM_EXPORT)
        return on_pwm_export(text);
    if (p == BOARD_GPIO_EXPORT)
        return on_gpio_export(text, true);
    if (p == BOARD_GPIO_UNEXPORT)
        return on_gpio_export(text, false);
    const std::string pwm_prefix = BOARD_PWM_CHANNEL "/";
    if (p.compare(0, pwm_prefix.size(), pwm_prefix) == 0)
        return on_pwm_attr(p.substr(pwm_prefix.size()), text);
    long n;
    char attr[32];
    // Both conversions must succeed, so the export files never match; the width 31 leaves room for
    // the terminator in attr.
    if (std::sscanf(abs_path, "/sys/class/gpio/gpio%ld/%31s", &n, attr) == 2)
        return on_gpio_attr(n, attr, text);
    if (p == BOARD_BACKLIGHT_BRIGHTNESS) {
        long v;
        // The limit is read from the max file on each write, so changing that file changes the
        // accepted range; the constant only steps in when it holds no number.
        if (!parse_int(text, &v) || v < 0 || v > get_int(BOARD_BACKLIGHT_MAX, kMaxBrightness))
            return EINVAL;
    }
    return 0;
}

// Called under its lock, so an observer that is removed is never called again
// once the removal returned.
std::mutex &observer_lock = *new std::mutex;
sim_board_gpio_observer_t gpio_observer = nullptr;
void *gpio_observer_ctx = nullptr;

void tell_gpio_observer(const char *abs_path, const char *text)
{
    long n;
    char attr[32];
    // Held during the callback, and taken for every accepted write whatever its path. An observer
    // must therefore neither make a hooked write nor set the observer from inside the call, as
    // this mutex is not recursive.
    std::lock_guard<std::mutex> guard(observer_lock);
    if (gpio_observer && std::sscanf(abs_path, "/sys/class/gpio/gpio%ld/%31s", &n, attr) == 2 &&
        std::strcmp(attr, "value") == 0)
        gpio_observer(static_cast<int>(n), std::atoi(text), gpio_observer_ctx);
}

int write_hook(const char *abs_path, const char *text, void *)
{
    int rc = kernel_rules(abs_path, text);
    if (rc == 0) {
        {
            // Released before the observer is told, so the observer can read or clear the log.
            std::lock_guard<std::mutex> guard(writes_lock);
            // Keeps the latest 1024 entries: the next one pushes out the oldest.
            if (writes.size() >= 1024)
                writes.erase(writes.begin());
            writes.push_back(std::string(abs_path) + "=" + text);
        }
        tell_gpio_observer(abs_path, text);
    }
    return rc;
}

}  // namespace

std::vector<std::string> sim_board_writes(void)
{
    std::lock_guard<std::mutex> guard(writes_lock);
    return writes;
}

void sim_board_set_gpio_observer(sim_board_gpio_observer_t observer, void *ctx)
{
    std::lock_guard<std::mutex> guard(observer_lock);
    gpio_observer = observer;
    gpio_observer_ctx = ctx;
}

void sim_board_clear_writes(void)
{
    std::lock_guard<std::mutex> guard(writes_lock);
    writes.clear();
}

int sim_board_init(const char *root)
{
    if (!root || !*root)
        return -1;
    root_dir = root;
    // The paths appended later begin with a slash, so "/tmp/b//" becomes "/tmp/b"; a lone "/" is
    // kept.
    while (root_dir.size() > 1 && root_dir.back() == '/')
        root_dir.pop_back();
    const std::string bat = BOARD_BATTERY_DIR;
    // The chain stops at the first failure, and no hook is installed then. Exported PWM and GPIO
    // directories left under the same root by an earlier run are not removed.
    bool ok = put(bat + "capacity", "80\n") && put(bat + "status", "Discharging\n") &&
              put(bat + "voltage_now", "3900000\n") && put(BOARD_LED_CHARGE, "0\n") && put(BOARD_LED_STATUS, "0\n") &&
              put(BOARD_BACKLIGHT_BRIGHTNESS, "0\n") &&
              put(BOARD_BACKLIGHT_MAX, std::to_string(kMaxBrightness) + "\n") && put(BOARD_PWM_EXPORT, "") &&
              put(BOARD_PWM_CHIP "/unexport", "") && put(BOARD_PWM_CHIP "/npwm", std::to_string(kPwmChannels) + "\n") &&
              put(BOARD_GPIO_EXPORT, "") && put(BOARD_GPIO_UNEXPORT, "");
    std::error_code ec;
    fs::create_directories(under_root("/mnt"), ec);
    if (!ok || ec)
        return -1;
    setenv(BOARD_ROOT_ENV, root_dir.c_str(), 1);
    // Clock offset, write log and command statuses start afresh on every init; both observers stay
    // as they were set.
    sim_clock.offset = 0;
    sim_board_clear_writes();
    {
        std::lock_guard<std::mutex> guard(sim_runner.lock);
        sim_runner.statuses.clear();
    }
    board_set_write_hook(write_hook, nullptr);
    board_set_command_runner(&sim_runner);
    board_set_clock(&sim_clock);
    board_set_edge_source(&edge_source);
    return 0;
}

int sim_board_install_ui_font(void)
{
    static const char kHostFace[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static const char kDeviceFont[] = "/mnt/app/Quillon/fonts/HarmonyOS_Sans_SC_Medium.ttf";
    std::error_code ec;
    if (!fs::exists(kHostFace, ec))
        return -1;
    const fs::path font = under_root(kDeviceFont);
    fs::create_directories(font.parent_path(), ec);
    // Creating a link fails where a file already exists, so a repeated install first removes the
    // old one.
    fs::remove(font, ec);
    fs::create_symlink(kHostFace, font, ec);
    // Each call resets ec, so this reports the link step alone.
    return ec ? -1 : 0;
}

// Takes back the hooks only: the files, the root and the environment variable remain, so the
// getters still work afterwards.
void sim_board_shutdown(void)
{
    board_set_write_hook(nullptr, nullptr);
    board_set_command_runner(nullptr);
    board_set_clock(nullptr);
    board_set_edge_source(nullptr);
    edge_source.close();
}

const std::string &sim_board_root(void) { return root_dir; }

int sim_board_set_battery(int capacity_percent, const char *status)
{
    if (sim_board_set_battery_file("capacity", std::to_string(capacity_percent).c_str()) != 0)
        return -1;
    return sim_board_set_battery_file("status", status);
}

// A null text deletes the file, to imitate a missing attribute; deleting one that is already gone
// counts as success.
int sim_board_set_battery_file(const char *name, const char *text)
{
    std::string abs = std::string(BOARD_BATTERY_DIR) + name;
    if (!text) {
        std::error_code ec;
        fs::remove(under_root(abs), ec);
        return ec ? -1 : 0;
    }
    return put(abs, std::string(text) + "\n") ? 0 : -1;
}

int sim_board_led(const char *led_path) { return get_int(led_path, -1); }

int sim_board_backlight(void) { return get_int(BOARD_BACKLIGHT_BRIGHTNESS, -1); }

int sim_board_pwm_int(const char *attr) { return get_int(std::string(BOARD_PWM_CHANNEL "/") + attr, -1); }

std::string sim_board_pwm_text(const char *attr) { return get(std::string(BOARD_PWM_CHANNEL "/") + attr); }

// Looks at enable alone, not at the duty; an unexported channel reads as -1 and so counts as off.
bool sim_board_buzzer_on(void) { return sim_board_pwm_int("enable") == 1; }

int sim_board_gpio_int(int gpio, const char *file) { return get_int(gpio_dir(gpio) + "/" + file, -1); }

std::string sim_board_gpio_text(int gpio, const char *file) { return get(gpio_dir(gpio) + "/" + file); }

int sim_board_gpio_edge(char level) { return edge_source.push(level); }

long sim_board_clock_offset(void) { return sim_clock.offset; }

void sim_board_set_command_status(const char *command, int exit_status)
{
    if (!command)
        return;
    std::lock_guard<std::mutex> guard(sim_runner.lock);
    // Success is the default, so 0 just drops the entry. Other values keep their low 8 bits, as a
    // process exit status does: 257 becomes 1.
    if (exit_status == 0)
        sim_runner.statuses.erase(command);
    else
        sim_runner.statuses[command] = exit_status & 0xFF;
}

void sim_board_set_command_observer(sim_board_command_observer_t observer, void *ctx)
{
    std::lock_guard<std::mutex> guard(sim_runner.lock);
    sim_runner.observer = observer;
    sim_runner.observer_ctx = ctx;
}
