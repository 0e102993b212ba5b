/*
 * Answers spidev requests from a few stored settings and passes messages on to a transfer
 * callback. ioctl() checks the descriptor and argument, then sends a message request to message()
 * and handles the rest as reads or writes of mode, word size and clock. Those settings serve as
 * defaults for transfers that name none.
 */
#include "SimSpiDevice.h"

#include <cerrno>
#include <linux/spi/spidev.h>
#include <unistd.h>
#include <vector>

SimSpiDevice::SimSpiDevice(Transfer transfer) : m_transfer(std::move(transfer)) {}

uint32_t SimSpiDevice::mode() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_mode;
}

uint8_t SimSpiDevice::bitsPerWord() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bits;
}

uint32_t SimSpiDevice::maxSpeedHz() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_speed;
}

uint32_t SimSpiDevice::lastTransferSpeedHz() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastSpeed;
}

uint8_t SimSpiDevice::lastTransferBits() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastBits;
}

void SimSpiDevice::failSetupRequests(int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_failSetup = count;
}

int SimSpiDevice::ioctl(int fd, unsigned long request, void *arg)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (fd != m_fd) {
        errno = EBADF;
        return -1;
    }
    if (arg == nullptr) {
        errno = EFAULT;
        return -1;
    }
    // Message requests carry their length in the request number, so the count comes from the size
    // field: SPI_IOC_MESSAGE(2) has the size of two transfer records and gives 2.
    if (_IOC_TYPE(request) == SPI_IOC_MAGIC && _IOC_NR(request) == 0 && _IOC_DIR(request) == _IOC_WRITE) {
        const unsigned int count = _IOC_SIZE(request) / sizeof(spi_ioc_transfer);
        // message() takes m_lock again for each transfer and would deadlock if it were still held
        // here.
        guard.unlock();
        return message(arg, count);
    }
    // Reads use up a planned failure just as writes do; messages have already left above and do
    // not.
    if (m_failSetup > 0) {
        --m_failSetup;
        errno = EINVAL;
        return -1;
    }
    switch (request) {
    case SPI_IOC_RD_MODE32: *static_cast<uint32_t *>(arg) = m_mode; return 0;
    case SPI_IOC_WR_MODE32: m_mode = *static_cast<uint32_t *>(arg); return 0;
    case SPI_IOC_RD_MODE: *static_cast<uint8_t *>(arg) = static_cast<uint8_t>(m_mode); return 0;
    // The 8-bit request replaces the whole mode, so bits above the low byte set through the 32-bit
    // one are cleared.
    case SPI_IOC_WR_MODE: m_mode = *static_cast<uint8_t *>(arg); return 0;
    case SPI_IOC_RD_BITS_PER_WORD: *static_cast<uint8_t *>(arg) = m_bits; return 0;
    case SPI_IOC_WR_BITS_PER_WORD: m_bits = *static_cast<uint8_t *>(arg); return 0;
    case SPI_IOC_RD_MAX_SPEED_HZ: *static_cast<uint32_t *>(arg) = m_speed; return 0;
    case SPI_IOC_WR_MAX_SPEED_HZ: m_speed = *static_cast<uint32_t *>(arg); return 0;
    default: errno = ENOTTY; return -1;
    }
}

// As the kernel: the total number of bytes moved, or -1 at the first failure.
int SimSpiDevice::message(const void *arg, unsigned int count)
{
    const auto *xfers = static_cast<const spi_ioc_transfer *>(arg);
    int total = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const spi_ioc_transfer &x = xfers[i];
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Zero in a transfer means the device's own setting: with m_speed at 10000000, a
            // speed_hz of 0 is recorded as 10000000.
            m_lastSpeed = x.speed_hz ? x.speed_hz : m_speed;
            m_lastBits = x.bits_per_word ? x.bits_per_word : m_bits;
        }
        const auto *tx = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(x.tx_buf));
        // A receive-only transfer clocks out zeros.
        std::vector<uint8_t> zeros;
        if (tx == nullptr) {
            zeros.assign(x.len, 0);
            tx = zeros.data();
        }
        auto *rx = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(x.rx_buf));
        // A failure ends the message, but transfers before it have already reached the callback
        // and are not undone.
        if (m_transfer(tx, rx, static_cast<int>(x.len)) != 0) {
            errno = EIO;
            return -1;
        }
        total += static_cast<int>(x.len);
    }
    return total;
}
