/*
 * Addresses the attributes of one PWM channel by name through the board_sysfs.h helpers; the
 * channel directory has to exist, by export if necessary, before its attributes can be opened.
 */
#include "board_pwm.h"

#include "board_sysfs.h"

#include <string>

static std::string attr_path(const char *attr) { return std::string(BOARD_PWM_CHANNEL "/") + attr; }

bool board_pwm_channel_exists(void) { return board_dir_exists(BOARD_PWM_CHANNEL); }

// This number must stay in step with the "pwm2" in BOARD_PWM_CHANNEL.
int board_pwm_export(void) { return board_file_write(BOARD_PWM_EXPORT, "2"); }

int board_pwm_write(const char *attr, const char *text) { return board_file_write(attr_path(attr).c_str(), text); }

int board_pwm_write_int(const char *attr, int value) { return board_file_write_int(attr_path(attr).c_str(), value); }

int board_pwm_read_line(const char *attr, char *buf, size_t size)
{
    return board_file_read_line(attr_path(attr).c_str(), buf, size);
}

int board_pwm_read_int(const char *attr, int *value) { return board_file_read_int(attr_path(attr).c_str(), value); }
