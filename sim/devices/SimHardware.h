#pragma once
// The detector module's side of the board, put in place of the real devices:
// the capture device, spidev and the sensor converter on i2c-dev, all fed by one
// simulated detector, and the shutter motor on GPIO 100..102 of the simulated
// board. The firmware runs on it unchanged through board_dev and sysfs GPIO.
//
// Everything that touches the detector (frames, register transfers, sensor
// conversions, shutter movements, a test changing the scene) does so under one
// lock; withDetector() is the way in for tests and the simulator.
#include <mutex>
#include <vector>

#include "SimAdc.h"
#include "SimCaptureDevice.h"
#include "SimDetector.h"
#include "SimShutterMotor.h"
#include "SimSpiDevice.h"

#define SIM_VIDEO_DEVICE "/dev/video0"
#define SIM_SPI_DEVICE "/dev/spidev2.0"
#define SIM_I2C_DEVICE "/dev/i2c-3"
#define SIM_PACKAGE_LOW "/mnt/SIM120_Low.raw"
#define SIM_PACKAGE_HIGH "/mnt/SIM120_High.raw"
#define SIM_UPTIME_FILE "/proc/uptime"

class SimHardware {
public:
    // Where the scene stands, in metres (the distance of the device's matrices).
    static constexpr double SCENE_DISTANCE_M = 0.5;

    SimHardware();
    ~SimHardware();
    SimHardware(const SimHardware &) = delete;
    SimHardware &operator=(const SimHardware &) = delete;

    // Puts the devices in place of the three device paths and listens to the
    // shutter lines (the simulated board must be up for the lines).
    void install();
    void uninstall();

    template <typename F>
    auto withDetector(F fn)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return fn(m_detector);
    }

    SimCaptureDevice &capture() { return m_capture; }
    SimSpiDevice &spi() { return m_spi; }
    SimAdc &adc() { return m_adc; }
    SimShutterMotor &motor() { return m_motor; }

    // Files of the board that the detector side needs under the simulated
    // board's root: the two calibration packages the detector's frames follow
    // (PACKAGE_LOW, PACKAGE_HIGH in /mnt) and /proc/uptime. False when a file
    // cannot be written.
    bool layoutRoot(double uptimeS = 100.0);
    // The uptime the firmware reads from /proc/uptime, in seconds.
    static bool setUptime(double seconds);

    // Converter code of a sensor input: 0 lens, 1 FPA, 2 shutter; 3 is open.
    int16_t inputCode(int input);

private:
    void renderCapture(uint8_t *frame, size_t len);
    static void onGpio(int gpio, int value, void *self);

    std::mutex m_lock;
    SimDetector m_detector;
    std::vector<int16_t> m_pixels;
    SimCaptureDevice m_capture;
    SimSpiDevice m_spi;
    SimAdc m_adc;
    SimShutterMotor m_motor;
    bool m_installed = false;
};
