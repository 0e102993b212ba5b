#pragma once
// spidev as the firmware sees "/dev/spidev2.0": mode, word size and clock
// requests, and full-duplex or send-only transfers, carried to the simulated
// module's register file (Write frames without a receive buffer, Transmit
// frames with one). A transfer the register file fails is an I/O error.
#include "SimCharDevice.h"

#include <cstdint>
#include <functional>
#include <mutex>

class SimSpiDevice : public SimCharDevice {
public:
    // Carries one transfer: rx is null for a send-only one; 0 or a failure.
    using Transfer = std::function<int(const uint8_t *tx, uint8_t *rx, int len)>;

    explicit SimSpiDevice(Transfer transfer);

    uint32_t mode() const;
    uint8_t bitsPerWord() const;
    uint32_t maxSpeedHz() const;
    // Clock and word size of the last transfer.
    uint32_t lastTransferSpeedHz() const;
    uint8_t lastTransferBits() const;
    // The next `count` mode/word-size/clock requests fail with EINVAL.
    void failSetupRequests(int count);

    int ioctl(int fd, unsigned long request, void *arg) override;

private:
    int message(const void *arg, unsigned int count);

    Transfer m_transfer;
    uint32_t m_mode = 0;
    uint8_t m_bits = 8;
    uint32_t m_speed = 10000000;  // the controller's maximum until told otherwise
    uint32_t m_lastSpeed = 0;
    uint8_t m_lastBits = 0;
    int m_failSetup = 0;
};
