#ifndef THERMAL_CORE_FLASH120_H
#define THERMAL_CORE_FLASH120_H
/*
 * Driver of the serial NOR flash some detector modules carry for their
 * calibration packages. It shares the detector's SPI callbacks: the module
 * routes a transfer to the flash while InternalFlashPrepare holds its chip
 * select, and every command is one such period (select, one SPIWrite or
 * SPITransmit, release). Transfers are full duplex: a reply comes in the
 * received bytes after the command and address bytes.
 *
 * Sectors of 4,096 bytes, pages of 256, 24-bit addresses.
 */
#include <cstdint>

#include "ITADTD.h"

class CorvelLog;

class Flash120 {
public:
    static constexpr int kSectorSize = 4096;
    static constexpr int kPageSize = 256;
    static constexpr int kCommandLen = 4;                 // command and three address bytes
    static constexpr int64_t kAddressSpace = 1 << 24;     // what 24-bit addresses reach
    static constexpr int kWriteEnableTimeoutMs = 1000;
    static constexpr int kPageTimeoutMs = 1000;
    static constexpr int kEraseTimeoutMs = 3000;

    Flash120(ITA_REGISTRY *registry, int cameraID);
    Flash120(const Flash120 &) = delete;
    Flash120 &operator=(const Flash120 &) = delete;

    void setLogger(CorvelLog *logger) { m_logger = logger; }
    void setDebug(int on);
    int debug() const { return m_debug; }

    int P25QCSEnable();
    int P25QCSDisable();
    int P25QInit();
    void P25QExit() {}
    int P25QReadID(unsigned short *id);
    int P25QReadSR(unsigned short *value);
    // 2 busy, 0 idle, or a failure code.
    int P25QGetStatus();
    int P25QWriteEnable();
    int P25QEraseSector(unsigned sector);
    int P25QReadSector(unsigned sector, unsigned char *dst, int length);
    // Erases the sectors the bytes cover, then programs them page by page.
    int P25QProgramSector(unsigned sector, unsigned char *src, int length);
    int P25QReadInfo(unsigned char *dst, int length) { return P25QReadSector(0, dst, length); }
    int P25QReadCurve(unsigned sector, unsigned char *dst, int length) { return P25QReadSector(sector, dst, length); }
    // A whole package: erased, programmed and read back, its first page (the
    // header) programmed only once the rest reads back right.
    int P25QWriteCurve(unsigned sector, unsigned char *src, int length);

    // Whether [sector * 4096, + length) lies within what the addresses reach.
    static bool fits(unsigned sector, int64_t length);

private:
    bool hasBus() const;
    // One command of m_tx in its own chip-select period: a transfer into m_rx,
    // or a write.
    int command(const char *who, int length, bool transfer);
    void putAddress(uint8_t code, uint32_t address);
    // Polls the status 1 ms apart until idle: 0, a failure, or ITA_ERROR with
    // timedOut once `limitMs` after `start` have passed.
    int waitIdle(uint32_t start, int limitMs, bool *timedOut);
    int programPage(uint32_t address, const unsigned char *src, int length, int pagesLeft, bool last);
    // Erases the sectors `length` bytes from `sector` cover.
    int eraseFor(unsigned sector, int length);
    // Bytes [from, to) of src at base + from: programmed page by page, or read
    // back and compared.
    int programSpan(uint32_t base, const unsigned char *src, int from, int to);
    int verifySpan(uint32_t base, const unsigned char *src, int from, int to);
    int readSpan(uint32_t address, unsigned char *dst, int length);

    // Command, address and up to one page of data; the reply of a transfer.
    unsigned char m_tx[kCommandLen + kPageSize];
    unsigned char m_rx[kCommandLen + kPageSize];
    ITA_REGISTRY *m_registry;  // the instance's copy, not owned
    int m_cameraID;
    CorvelLog *m_logger;
    int m_debug;
};

#endif
