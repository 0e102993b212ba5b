#pragma once
// The simulated 120x90 detector module behind the library's ITA_REGISTRY
// callbacks: SPI register file, shutter, sensor temperatures, frames and the
// calibration package files, as the device's glue presents them.
//
// attach() fills the six callbacks the device registers (package read and
// write, SPI write and transfer, sensor temperatures, shutter) and points
// userParam at the bench; tests clear entries to simulate a missing facility.
// Times come from the library's porting clock, so a test running on the
// virtual clock sees schedules and NUC waits in test time.
#include <cstdint>
#include <string>
#include <vector>

#include "ITADTD.h"
#include "PackageModel.h"
#include "SimFrameModel.h"
#include "SimI2CDetector.h"
#include "SimRegisterFile.h"
#include "SimSensors.h"
#include "SimSpiFlash.h"
#include "SimTecModule.h"

class SimDetector {
public:
    static constexpr int HEADER_LINES_BYTES = 2 * 240;  // two 240-byte lines before the pixels
    static constexpr int CAPTURE_FRAME_BYTES = HEADER_LINES_BYTES + SimFrameModel::PIXELS * 2;

    struct Event {
        uint32_t timeMs;
        ITA_EVENT_TYPE event;
    };

    SimDetector();
    SimDetector(const SimDetector &) = delete;
    SimDetector &operator=(const SimDetector &) = delete;

    // Fills the device's six callbacks (and NotifyEvent with `notify`).
    void attach(ITA_REGISTRY &registry, bool notify = false);
    // Modules of other kinds on the same bench: the I2C register file behind
    // the four I2C callbacks, or a flash on the SPI bus that takes the SPI
    // transfers while its chip select (InternalFlashPrepare) is held.
    void attachI2C(ITA_REGISTRY &registry, SimI2CDetector &module);
    void attachFlash(ITA_REGISTRY &registry, SimSpiFlash &flash);
    // A TEC module's curve pages (ReadCurveData, or ReadCurveDataEx with
    // useEx) and its configuration text (ReadConfig).
    void attachTec(ITA_REGISTRY &registry, SimTecModule &module, bool useEx = false);
    SimTecModule *tec() { return m_tec; }
    SimI2CDetector *i2c() { return m_i2c; }
    SimSpiFlash *flash() { return m_flash; }
    // Also collects the library's log lines (OutputLog), which the device
    // itself does not register.
    void attachLog(ITA_REGISTRY &registry);
    const std::vector<std::string> &logLines() const { return m_logLines; }
    bool logged(const std::string &text) const;

    // Packages of the low file (ranges 0 and 1) and the high file (range 2),
    // from mkpackage designs; the frame model follows the same designs.
    void usePackages(const mkpackage::PackageDesign &low, const mkpackage::PackageDesign &high);
    void setPackageBytes(int range, std::vector<uint8_t> bytes);
    void removePackage(int range);
    std::vector<uint8_t> &packageBytes(int range);

    // The detector clock the library was configured with (scales integration
    // and the frame period).
    void setClockHz(int clockHz)
    {
        m_clockHz = clockHz;
        m_frames.setClockHz(clockHz);
    }
    // Frames per second set by the frame-control registers 0x22/0x23 (the
    // period in units of 100 clocks); 0 while they are 0.
    double frameRate() const;

    SimRegisterFile &registers() { return m_regs; }
    SimSensors &sensors() { return m_sensors; }
    SimFrameModel &frames() { return m_frames; }
    const std::vector<Event> &events() const { return m_events; }

    // One frame of 120x90 signed counts with the current registers, shutter,
    // temperatures and scene.
    void renderFrame(int16_t *pixels);
    // The same as the capture device delivers it: two zero header lines, then
    // the pixels little-endian.
    std::vector<uint8_t> captureFrame();

    // The callbacks' operations.
    int readPackage(unsigned char *buffer, int offset, int length, int range);
    int writePackage(const unsigned char *buffer, int offset, int length, int range);
    void notifyEvent(ITA_EVENT_TYPE event);
    void logLine(const char *line) { m_logLines.emplace_back(line); }

private:
    void onRegisterWrite(uint8_t address, uint8_t oldValue, uint8_t newValue);
    std::vector<uint8_t> *packageFor(int range);

    SimRegisterFile m_regs;
    SimI2CDetector *m_i2c = nullptr;
    SimSpiFlash *m_flash = nullptr;
    SimTecModule *m_tec = nullptr;
    SimSensors m_sensors;
    SimFrameModel m_frames;
    std::vector<uint8_t> m_low;
    std::vector<uint8_t> m_high;
    bool m_hasLow = false;
    bool m_hasHigh = false;
    std::vector<Event> m_events;
    std::vector<std::string> m_logLines;
    int m_clockHz = 6000000;
};
