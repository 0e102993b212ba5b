#pragma once
// The board's 16-bit converter at I2C address 0x48 that measures the lens, FPA
// and shutter temperature sensors, as the firmware sees it through "/dev/i2c-3".
//
// Register-pointer protocol: a write's first byte selects the register
// (0 conversion result, 1 configuration; 2 and 3 thresholds), further bytes are
// written to it high byte first; a read returns the selected register, high
// byte first. Writing the configuration with bit 15 set starts one conversion of
// the input chosen by bits 14..12 (4..7: input 0..3 against ground); the result
// is ready after the conversion time, and until then the result register keeps
// the previous conversion and configuration bit 15 reads 0.
//
// Another slave address, or an absent converter, answers no byte (ENXIO).
#include "SimCharDevice.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class SimAdc : public SimCharDevice {
public:
    static constexpr uint8_t ADDRESS = 0x48;
    static constexpr int64_t CONVERSION_US = 1200;  // single shot at the fastest data rate

    // The code of one input (0..3) at the moment its conversion starts.
    using InputSource = std::function<int16_t(int input)>;

    // Microseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;

    // `clock` defaults to the monotonic clock.
    explicit SimAdc(InputSource source, Clock clock = nullptr);

    void setPresent(bool present);
    // Every transfer written or read since the last clear, as the bus saw it.
    struct Transfer {
        bool write;
        std::vector<uint8_t> bytes;
    };
    std::vector<Transfer> transfers() const;
    void clearTransfers();
    uint16_t configuration() const;

    int ioctl(int fd, unsigned long request, void *arg) override;
    ssize_t read(int fd, void *buf, size_t len) override;
    ssize_t write(int fd, const void *buf, size_t len) override;

private:
    void onOpen() override { m_slave = 0; }
    bool answersLocked() const;
    void settleLocked();

    InputSource m_source;
    Clock m_clock;
    bool m_present = true;
    unsigned long m_slave = 0;
    uint8_t m_pointer = 0;
    uint16_t m_regs[4] = {0, 0x8583, 0x8000, 0x7FFF};  // power-on values
    int16_t m_pending = 0;
    int64_t m_readyAtUs = 0;
    bool m_converting = false;
    std::vector<Transfer> m_transfers;
};
