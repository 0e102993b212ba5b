#pragma once
// The buzzer's sysfs PWM channel: channel 2 of pwmchip0, exported on demand.
// Results are those of board_sysfs.h.
#include <cstddef>

#define BOARD_PWM_CHIP "/sys/devices/platform/soc@3000000/2000c00.pwm/pwm/pwmchip0"
#define BOARD_PWM_EXPORT BOARD_PWM_CHIP "/export"
#define BOARD_PWM_CHANNEL BOARD_PWM_CHIP "/pwm2"
#define BOARD_PWM_CHANNEL_NUMBER 2

bool board_pwm_channel_exists(void);
int board_pwm_export(void);  // writes "2" to the chip's export file
// One attribute of the channel: "period", "duty_cycle", "polarity", "enable".
int board_pwm_write(const char *attr, const char *text);
int board_pwm_write_int(const char *attr, int value);
int board_pwm_read_line(const char *attr, char *buf, size_t size);
int board_pwm_read_int(const char *attr, int *value);
