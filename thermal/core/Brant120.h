#ifndef THERMAL_CORE_BRANT120_H
#define THERMAL_CORE_BRANT120_H
/*
 * Driver of the 120x90 detector module reached over SPI through the registry's
 * SPIWrite (register writes) and SPITransmit (register reads) callbacks. It
 * loads the module's start-up registers, sets gain, integration time and
 * resolution for a gear, and runs the module's own NUC by toggling its NUC bits.
 *
 * Wire format, one SPI transaction per access:
 *   write: AF reg val            (3 bytes, nothing received)
 *   read:  BC reg 00 00          (4 bytes full duplex, value in received byte 3)
 */
#include <cstdint>

#include "CalibrationPackage.h"
#include "ITADTD.h"

class CorvelLog;

// One start-up register: address and value.
struct DETECTOR_CONF {
    unsigned char reg;
    unsigned char value;
};
static_assert(sizeof(DETECTOR_CONF) == 2);

class Brant120 {
public:
    static constexpr int kConfCount = 21;
    static constexpr unsigned char kWriteCommand = 0xAF;
    static constexpr unsigned char kReadCommand = 0xBC;
    // Registers the driver relies on.
    static constexpr unsigned char kRegGain = 0x10;        // bits 4..6 gain
    static constexpr unsigned char kRegRes = 0x16;         // low nibble resolution
    static constexpr unsigned char kRegRes2 = 0x17;
    static constexpr unsigned char kRegNucRun = 0x18;      // bit 0: 0 runs, 1 stops the NUC
    static constexpr unsigned char kRegNucEnable1 = 0x1B;  // bit 7
    static constexpr unsigned char kRegNucEnable2 = 0x1C;  // bit 7
    static constexpr unsigned char kRegIntLow = 0x20;      // integration count
    static constexpr unsigned char kRegIntHigh = 0x21;
    static constexpr unsigned char kRegFrameLow = 0x22;    // frame control
    static constexpr unsigned char kRegFrameHigh = 0x23;
    // The module needs this long with the NUC bits set, and again after clearing.
    static constexpr int kNucHalfWaitMs = 480;

    // The module's start-up table, in the order it is written.
    static const DETECTOR_CONF kStartupTable[kConfCount];

    Brant120(ITA_REGISTRY *registry, int cameraID, ITARange range);
    Brant120(const Brant120 &) = delete;
    Brant120 &operator=(const Brant120 &) = delete;

    void setLogger(CorvelLog *logger) { m_logger = logger; }
    void setDebug(bool on) { isDebug = on; }

    int sensorWriteReg(unsigned char reg, unsigned char value);
    int sensorReadReg(unsigned char reg, unsigned char *value);
    int sensorRegInitial(const DETECTOR_CONF *table);

    int DetectorInit(int clockHz, unsigned char option0, unsigned char option1, unsigned char fps,
                     const DATA_DETECTOR *block);
    int configGain(unsigned char gain);
    int configInt(unsigned short integration);
    int configRes(unsigned char res);
    int startNUC();
    int stopNUC();
    int DoNUC();
    int ChangeGears(ITARange range, unsigned char gain, unsigned char integration, unsigned char res,
                    const DATA_DETECTOR *block, bool doNUC);

    int clockMHz() const { return m_clkMHz; }

private:
    void log(int level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    // Read-modify-write of one register; failures are numbered 2n-1 (read) and
    // 2n (write) in the operation's error line.
    int updateReg(unsigned char reg, unsigned char clear, unsigned char set, const char *errFormat,
                  int step, const char *dataFormat);
    void notify(ITA_EVENT_TYPE event);

    int m_cameraID;
    ITA_REGISTRY *m_registry;  // the instance's copy, not owned
    ITARange m_range;
    CorvelLog *m_logger;
    bool isDebug;
    int m_clkMHz;              // detector clock; integration counts scale with it
};

#endif
