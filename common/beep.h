#pragma once
// The buzzer: a PWM channel switched by beep_control and, while the meter chip
// drives its buzzer line (GPIO 113, rising edges), by the line monitor thread.

#define BEEP_SIGNAL_GPIO 113

typedef struct {
    int period;      // ns
    int duty_cycle;  // ns
    char polarity[16];
    int enabled;
} pwm_config;

// 1 while the PWM output is enabled; written under the buzzer lock only.
extern int last_pwm_state;

int beep_init(void);                             // 0, or 1 on failure
int beep_control(int freq_hz, int duration_ms);  // blocks for duration_ms; 0 or -1
void beep_Uinit(void);

// One pass of the line monitor: waits up to 10 ms for an edge and switches the
// PWM on (edge with the line high) or off (no edge). The monitor thread runs it
// forever.
void beep_line_monitor_step(void);

int pwm_init(void);
int pwm_set_config(const pwm_config *config);
int pwm_set_enable(int enable);
int pwm_get_status(pwm_config *config);
void pwm_print_status(const pwm_config *config);
