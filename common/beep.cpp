#include "beep.h"

#include "board_edge.h"
#include "board_pwm.h"
#include "board_sysfs.h"
#include "gpio.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

int last_pwm_state = 0;

static pthread_mutex_t beep_mutex = PTHREAD_MUTEX_INITIALIZER;
static EdgeSource *beep_signal = nullptr;
static pthread_t monitor_tid;
static bool monitor_running = false;
static std::atomic<bool> monitor_stop{false};

// Duty cycle of every beep: 20 % of the period.
static const double kDutyFraction = 0.2;
// Settling time between updating the state and writing "enable".
static const useconds_t kEnableDelayUs = 100;
static const int kMonitorTimeoutMs = 10;

static int report(int rc)
{
    if (rc == BOARD_ERR_OPEN)
        std::perror("Error opening sysfs file");
    else if (rc != BOARD_OK)
        std::perror("Error writing to sysfs");
    return rc == BOARD_OK ? 0 : -1;
}

static int write_attr_int(const char *attr, int value) { return report(board_pwm_write_int(attr, value)); }

// The kernel refuses a duty cycle longer than the period at every single write,
// so the order depends on the values in force: a shorter period goes after the
// duty cycle, a longer one before it.
static int write_period_and_duty(int period, int duty)
{
    int current_duty = 0;
    if (report(board_pwm_read_int("duty_cycle", &current_duty)) != 0)
        return -1;
    if (period >= current_duty)
        return (write_attr_int("period", period) == 0 && write_attr_int("duty_cycle", duty) == 0) ? 0 : -1;
    return (write_attr_int("duty_cycle", duty) == 0 && write_attr_int("period", period) == 0) ? 0 : -1;
}

// Under beep_mutex. Writes "enable" on a change of state only.
static int switch_output(int on)
{
    if (on == last_pwm_state)
        return 0;
    last_pwm_state = on;
    usleep(kEnableDelayUs);
    if (report(board_pwm_write("enable", on ? "1" : "0")) != 0) {
        last_pwm_state = !on;
        return -1;
    }
    return 0;
}

int beep_control(int freq_hz, int duration_ms)
{
    if (freq_hz <= 0)
        return -1;  // no tone to make, and no period to divide by
    int period = static_cast<int>(1e9 / freq_hz);
    int duty = static_cast<int>(period * kDutyFraction);

    pthread_mutex_lock(&beep_mutex);
    // The polarity can only change while the output is off; the line monitor
    // may have left it on, or a previous run of the program.
    int enabled = 0;
    board_pwm_read_int("enable", &enabled);
    if (enabled || last_pwm_state) {
        last_pwm_state = 1;
        switch_output(0);
    }
    int rc = write_period_and_duty(period, duty);
    if (rc == 0)
        rc = report(board_pwm_write("polarity", "normal"));
    if (rc == 0)
        rc = switch_output(1);
    if (rc != 0) {
        pthread_mutex_unlock(&beep_mutex);
        return -1;
    }
    // The mutex is held for the whole beep so the monitor cannot cut it short.
    if (duration_ms > 0)
        usleep(static_cast<useconds_t>(duration_ms) * 1000u);
    if (last_pwm_state)
        switch_output(0);
    pthread_mutex_unlock(&beep_mutex);
    return 0;
}

void beep_line_monitor_step(void)
{
    EdgeSource *src = beep_signal ? beep_signal : board_edge_source();
    int want = 0;
    int rc = src->wait(kMonitorTimeoutMs);
    if (rc == 1) {
        char level = '0';
        if (src->read_value(&level) != 0 || level != '1')
            return;
        want = 1;
    } else if (rc < 0) {
        // A broken source must not turn this into a busy loop.
        usleep(kMonitorTimeoutMs * 1000);
    }
    pthread_mutex_lock(&beep_mutex);
    switch_output(want);
    pthread_mutex_unlock(&beep_mutex);
}

static void *gpio_interrupt_monitor(void *)
{
    while (!monitor_stop.load())
        beep_line_monitor_step();
    return nullptr;
}

// Ends the monitor before its line is closed: a closed descriptor may be reused
// by another file, which the monitor would then poll and read.
static void stop_monitor(void)
{
    if (!monitor_running)
        return;
    monitor_stop.store(true);
    pthread_join(monitor_tid, nullptr);
    monitor_running = false;
}

int pwm_init(void)
{
    if (board_pwm_channel_exists())
        return 0;
    std::fprintf(stderr, "PWM interface not found. Exporting...\n");
    if (report(board_pwm_export()) != 0) {
        std::fprintf(stderr, "Failed to export PWM2\n");
        return -1;
    }
    usleep(100 * 1000);  // the kernel creates the channel directory asynchronously
    return 0;
}

int beep_init(void)
{
    if (pwm_init() != 0) {
        std::fprintf(stderr, "PWM initialization failed\n");
        return 1;
    }
    // Each step on its own: after a restart the line is still exported (the
    // export write then fails with EBUSY) and still needs its direction and edge.
    if (gpio_export(BEEP_SIGNAL_GPIO) != 0)
        std::perror("GPIO setup failed");
    if (gpio_set_direction(BEEP_SIGNAL_GPIO, "in") != 0)
        std::perror("GPIO setup failed");
    if (gpio_set_edge(BEEP_SIGNAL_GPIO, "rising") != 0)
        std::perror("GPIO setup failed");
    stop_monitor();  // a second set-up reopens the line under a running monitor otherwise
    EdgeSource *src = board_edge_source();
    if (src->open(BEEP_SIGNAL_GPIO) != 0) {
        std::perror("Open value file failed");
        return 1;
    }
    // Reading the value once clears an edge that is already pending.
    src->clear();
    src->wait(0);
    beep_signal = src;
    std::printf("Waiting for interrupt on PD18 (GPIO%d)...\n", BEEP_SIGNAL_GPIO);
    monitor_stop.store(false);
    if (pthread_create(&monitor_tid, nullptr, gpio_interrupt_monitor, nullptr) != 0) {
        std::perror("Create input thread failed");
        return 1;
    }
    monitor_running = true;
    return 0;
}

void beep_Uinit(void)
{
    stop_monitor();
    if (beep_signal)
        beep_signal->close();
    beep_signal = nullptr;
    gpio_unexport(BEEP_SIGNAL_GPIO);
}

int pwm_set_config(const pwm_config *config)
{
    if (!config)
        return -1;
    if (write_period_and_duty(config->period, config->duty_cycle) != 0)
        return -1;
    return report(board_pwm_write("polarity", config->polarity));
}

int pwm_set_enable(int enable)
{
    pthread_mutex_lock(&beep_mutex);
    int rc = switch_output(enable ? 1 : 0);
    pthread_mutex_unlock(&beep_mutex);
    return rc;
}

int pwm_get_status(pwm_config *config)
{
    if (!config)
        return -1;
    if (report(board_pwm_read_int("period", &config->period)) != 0 ||
        report(board_pwm_read_int("duty_cycle", &config->duty_cycle)) != 0 ||
        report(board_pwm_read_line("polarity", config->polarity, sizeof config->polarity)) != 0 ||
        report(board_pwm_read_int("enable", &config->enabled)) != 0)
        return -1;
    return 0;
}

void pwm_print_status(const pwm_config *config)
{
    if (!config)
        return;
    double freq = config->period > 0 ? 1e9 / config->period : 0.0;
    double duty = config->period > 0 ? config->duty_cycle * 100.0 / config->period : 0.0;
    std::printf("\n--- PWM2 (PD18) Status ---\n");
    std::printf("Frequency:   %.2f Hz (%.2f kHz)\n", freq, freq / 1000.0);
    std::printf("Duty Cycle:  %.2f%%\n", duty);
    std::printf("Period:      %d ns\n", config->period);
    std::printf("Duty Cycle:  %d ns\n", config->duty_cycle);
    std::printf("Polarity:    %s\n", config->polarity);
    std::printf("State:       %s\n\n", config->enabled ? "ENABLED" : "DISABLED");
}
