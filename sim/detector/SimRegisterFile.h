#pragma once
// The module's 256 one-byte registers as seen over SPI. Write frames are
// "AF reg val" (3 bytes, nothing received); read frames are "BC reg 00 00"
// (4 bytes full duplex, the value comes back in received byte 3). Every
// transaction is logged with its time and bytes, and any transaction can be
// made to fail as a broken bus transfer does (nothing reaches the registers).
#include <cstdint>
#include <functional>
#include <vector>

class SimRegisterFile {
public:
    enum class Kind { Write, Transfer };

    struct Transaction {
        uint32_t timeMs;              // porting clock at the transaction
        Kind kind;
        std::vector<uint8_t> tx;      // bytes sent
        std::vector<uint8_t> rx;      // bytes received (Transfer only)
        int result;
    };

    static constexpr uint8_t WRITE_COMMAND = 0xAF;
    static constexpr uint8_t READ_COMMAND = 0xBC;
    static constexpr int REGISTER_COUNT = 256;

    SimRegisterFile();

    // Behind SPIWrite and SPITransmit. A frame that is not one of the two
    // formats is logged and ignored (nothing changes, nothing comes back).
    int spiWrite(const uint8_t *data, int length);
    int spiTransfer(const uint8_t *tx, uint8_t *rx, int length);

    uint8_t reg(uint8_t address) const { return m_regs[address]; }
    // Sets a register without a transaction (power-on state, module-side status).
    void poke(uint8_t address, uint8_t value) { m_regs[address] = value; }
    // Back to the power-on state: all registers 0.
    void reset();

    // Makes the transaction `nth` from now (0 = the very next) return `result`;
    // with `always`, that one and every later one fail.
    void failAt(int nth, int result, bool always = false);
    void clearFailures() { m_failures.clear(); }

    const std::vector<Transaction> &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    int malformedCount() const { return m_malformed; }

    // Called after every register write that reached the file.
    std::function<void(uint8_t address, uint8_t oldValue, uint8_t newValue)> onWrite;

    // Frames as the driver sends them, for building expected logs.
    static std::vector<uint8_t> writeFrame(uint8_t address, uint8_t value);
    static std::vector<uint8_t> readFrame(uint8_t address);

private:
    struct Failure {
        int countdown;
        int result;
        bool always;
    };
    int injected();

    uint8_t m_regs[REGISTER_COUNT];
    std::vector<Transaction> m_log;
    std::vector<Failure> m_failures;
    int m_malformed = 0;
};
