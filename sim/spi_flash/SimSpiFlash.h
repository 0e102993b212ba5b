#pragma once
// A serial NOR flash on the detector module's SPI bus: 4,096-byte sectors,
// 256-byte pages, 24-bit addresses, erased bytes 0xFF, programming that only
// clears bits. One command per chip-select period, full duplex: the reply of a
// status, id or read command comes in the received bytes after the command
// and address bytes. Erase and page program keep the chip busy (status bit 0)
// for a time of the porting clock and need the write-enable latch (bit 1).
//
// Commands: 0x66/0x99 reset, 0x05/0x35 status registers, 0x06 write enable,
// 0x20 sector erase, 0x02 page program, 0x03 read, 0x90 id.
//
// attach() fills SPIWrite, SPITransmit, InternalFlashPrepare and
// InternalFlashDone with userParam pointing here; a bench that shares the bus
// with other devices forwards to select/deselect/spiWrite/spiTransfer.
#include <cstdint>
#include <vector>

#include "ITADTD.h"
#include "SimFaultPlan.h"

class SimSpiFlash {
public:
    static constexpr int SECTOR = 4096;
    static constexpr int PAGE = 256;
    static constexpr int DEFAULT_CAPACITY = 1 << 24;

    // One command as the chip took it.
    struct Command {
        uint32_t timeMs;
        uint8_t code;
        uint32_t address;  // erase, program, read
        int length;        // bytes of the transfer
        bool accepted;     // false: ignored (busy, latch off, malformed)
    };

    explicit SimSpiFlash(int capacity = DEFAULT_CAPACITY);

    void attach(ITA_REGISTRY &registry);

    // Chip select and the two transfer kinds (0 or an injected failure).
    int select();
    int deselect();
    int spiWrite(const uint8_t *data, int length);
    int spiTransfer(const uint8_t *tx, uint8_t *rx, int length);
    bool selected() const { return m_selected; }

    // Contents.
    std::vector<uint8_t> &memory() { return m_memory; }
    void load(uint32_t address, const std::vector<uint8_t> &bytes);
    std::vector<uint8_t> bytes(uint32_t address, int length) const;

    // Timing and faults.
    void setEraseMs(int ms) { m_eraseMs = ms; }
    void setPageMs(int ms) { m_pageMs = ms; }
    void setStuckBusy(bool on) { m_stuckBusy = on; }
    void setId(uint8_t manufacturer, uint8_t device) { m_id[0] = manufacturer, m_id[1] = device; }
    bool busy() const;
    // Makes the callback call `nth` from now (chip select calls included) return
    // `result` without effect; with `always`, every later one too.
    void failAt(int nth, int result, bool always = false) { m_faults.failAt(nth, result, always); }
    // Programs clear only the bits of `mask` in page writes from now on (a worn
    // chip), so read-backs differ.
    void setProgramMask(uint8_t mask) { m_programMask = mask; }

    const std::vector<Command> &commands() const { return m_commands; }
    void clearCommands() { m_commands.clear(); }
    int count(uint8_t code) const;
    // Transfers outside a selection, and second commands inside one.
    int protocolErrors() const { return m_protocolErrors; }

private:
    void execute(const uint8_t *tx, uint8_t *rx, int length);
    uint32_t address(const uint8_t *tx) const;

    std::vector<uint8_t> m_memory;
    bool m_selected = false;
    bool m_commandInSelection = false;
    bool m_writeEnabled = false;
    bool m_resetEnabled = false;
    uint32_t m_busyUntil = 0;
    bool m_busySet = false;
    int m_eraseMs = 40;
    int m_pageMs = 1;
    bool m_stuckBusy = false;
    uint8_t m_programMask = 0xFF;
    uint8_t m_id[2] = {0x5E, 0x17};
    uint8_t m_status2 = 0x02;
    int m_protocolErrors = 0;
    std::vector<Command> m_commands;
    SimFaultPlan m_faults;
};
