#pragma once
// The register file of the detector module reached over I2C (device 0x8A):
// three pages of 256 one-byte registers that register 0x7C selects (0xA8,
// 0xA9, 0xAB; any other value selects a page of its own). The module seeds its
// frame timing when bit 0 of register 0x01 on page 0xA8 is written: the bit
// reads back set for a number of reads, then clear.
//
// Every bus call is logged with its time (porting clock), page and bytes, and
// any call can be made to fail as a broken transfer does (nothing changes).
// attach() fills the four I2C callbacks of a registry with userParam pointing
// here; a bench that serves other callbacks too forwards to the operations.
#include <cstdint>
#include <map>
#include <vector>

#include "ITADTD.h"
#include "SimFaultPlan.h"

// The 66-byte settings block a package of this module carries at offset 216,
// one little-endian uint16 per field. Defaults: a valid block of sensor type 2.
struct SimSensorConfig {
    uint16_t detectTmp = 0, integration = 30, gain = 3, rasel = 36, hssd = 16;
    uint16_t nucStep = 32, nucLow = 11683, nucHigh = 12683, vskAdLow = 100, vskAdHigh = 200, vskThres = 50;
    uint16_t porNmos = 0, stbEnable = 1, stbNum = 8, refPoll = 2, poll = 3, nucValue = 0;
    uint16_t gsk = 66, vcm = 17, vrd = 104, rdRc = 189;
    uint16_t pmosLoopHigh = 0, pmosLoopLow = 0, raselLoopHigh = 0, raselLoopLow = 0;
    uint16_t nucHighFine = 12000, nucLowFine = 11000, adcMiddle = 0, version = 0x3143, adStep = 100;
    uint16_t useRegInt = 0;
};
inline constexpr int SIM_SENSOR_CONFIG_OFFSET = 216;
inline constexpr int SIM_SENSOR_CONFIG_LEN = 66;
// Writes the block into a package image, growing it when it is shorter.
void put_sensor_config(std::vector<uint8_t> &package, const SimSensorConfig &c);

class SimI2CDetector {
public:
    enum class Kind { Open, Close, Read, Write };

    struct Transaction {
        uint32_t timeMs;
        Kind kind;
        uint8_t page;   // page in force when the call came (Read, Write)
        uint8_t reg;
        uint8_t value;  // written, or read back
        int result;
    };

    static constexpr uint8_t DEVICE_ADDRESS = 0x8A;
    static constexpr uint8_t PAGE_REGISTER = 0x7C;
    static constexpr uint8_t PAGE_MAIN = 0xA8;
    static constexpr uint8_t PAGE_ADC = 0xA9;
    static constexpr uint8_t PAGE_ANALOG = 0xAB;
    static constexpr uint8_t SEED_REGISTER = 0x01;

    SimI2CDetector();

    void attach(ITA_REGISTRY &registry);

    // The operations behind the callbacks (0 or ITA_I2C_ERROR).
    int open(uint8_t address);
    int close();
    int read(uint8_t reg, uint8_t *value);
    int write(uint8_t reg, uint8_t value);

    uint8_t reg(uint8_t page, uint8_t address) const;
    void poke(uint8_t page, uint8_t address, uint8_t value);
    uint8_t page() const { return m_page; }
    bool isOpen() const { return m_open; }

    // Reads of register 0x01 that still show bit 0 after it was set; -1: never clears.
    void setSeedReads(int reads) { m_seedReads = reads; }

    // Makes the call `nth` from now (0 = the very next) return `result`; with
    // `always`, that one and every later one fail.
    void failAt(int nth, int result, bool always = false) { m_faults.failAt(nth, result, always); }
    void clearFailures() { m_faults.clear(); }

    const std::vector<Transaction> &log() const { return m_log; }
    void clearLog() { m_log.clear(); }

private:
    std::vector<uint8_t> &pageBytes(uint8_t page);

    std::map<uint8_t, std::vector<uint8_t>> m_pages;
    uint8_t m_page = PAGE_MAIN;
    bool m_open = false;
    int m_seedReads = 2;
    int m_seedLeft = 0;  // reads left before the seed bit clears; -1 never
    std::vector<Transaction> m_log;
    SimFaultPlan m_faults;
};
