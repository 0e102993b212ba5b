// The shutter motor: an H-bridge driver on GPIO 100 (enable), 101 and 102
// (bridge inputs). A pulse of one polarity closes the shutter, the other opens
// it; between pulses the bridge rests with the driver awake.
#include "ir_cv_120_90.h"

#include "gpio.h"

#include <unistd.h>

namespace {

constexpr useconds_t kOpenPulseUs = 40000;
constexpr useconds_t kClosePulseUs = 12000;
constexpr int kShutterLines[3] = {gpio_pd4_sleep, gpio_pd5_in1, gpio_pd6_in2};

void drive(int in1, int in2)
{
    gpio_write(gpio_pd4_sleep, 1);
    gpio_write(gpio_pd5_in1, in1);
    gpio_write(gpio_pd6_in2, in2);
}

}  // namespace

int init_shutterControl_gpio(void)
{
    for (int line : kShutterLines) {
        if (gpio_export(line) != 0) {
            std::perror("Export GPIO out failed");
            return 1;
        }
    }
    for (int line : kShutterLines) {
        if (gpio_set_direction(line, "out") != 0) {
            std::perror("Set direction out failed");
            return 1;
        }
    }
    drive(0, 0);
    return std::puts("init_shutterControl_gpio success");
}

int uinit_shutterControl_gpio(void)
{
    for (int line : kShutterLines) {
        if (gpio_unexport(line) != 0) {
            std::perror("Export GPIO out failed");
            return 1;
        }
    }
    std::puts("uinit_shutterControl_gpio success");
    return 0;
}

void Shutter_ON(void)
{
    drive(0, 1);
    usleep(kOpenPulseUs);
}

void Shutter_OFF(void)
{
    drive(1, 0);
    usleep(kClosePulseUs);
}

void Shutter_Stop(void) { drive(0, 0); }

ITA_RESULT shutterControl(int, ITA_SHUTTER_STATUS status, void *)
{
    if (status == ITA_STATUS_OPEN) {
        Shutter_ON();
    } else if (status == ITA_STATUS_CLOSE) {
        Shutter_OFF();
    } else {
        return ITA_OK;
    }
    Shutter_Stop();
    return ITA_OK;
}
