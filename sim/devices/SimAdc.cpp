/*
 * Emulates a register-pointer converter behind ioctl, write and read. The caller first selects the
 * slave address, then writes to set the pointer and perhaps start a conversion, then reads the
 * chosen register. No thread finishes a conversion: the next write or read that the converter
 * answers moves an elapsed one into the result register. The mutex guards this state, and the
 * methods ending in Locked expect it to be held already.
 */
#include "SimAdc.h"

#include "SimMonotonic.h"

#include <cerrno>
#include <linux/i2c-dev.h>

namespace {

constexpr uint16_t kStartConversion = 0x8000;

}  // namespace

SimAdc::SimAdc(InputSource source, Clock clock)
    : m_source(std::move(source)), m_clock(clock ? std::move(clock) : Clock(sim_monotonic_us))
{
}

void SimAdc::setPresent(bool present)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_present = present;
}

std::vector<SimAdc::Transfer> SimAdc::transfers() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_transfers;
}

void SimAdc::clearTransfers()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_transfers.clear();
}

uint16_t SimAdc::configuration() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Does not settle a conversion, so bit 15 can still read 0 after the time has passed, until
    // the next transfer.
    return m_regs[1];
}

int SimAdc::ioctl(int fd, unsigned long request, void *arg)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (fd != m_fd) {
        errno = EBADF;
        return -1;
    }
    // The address travels in the argument itself, as with the kernel.
    if (request == I2C_SLAVE || request == I2C_SLAVE_FORCE) {
        const auto address = reinterpret_cast<unsigned long>(arg);
        if (address > 0x7F) {
            errno = EINVAL;
            return -1;
        }
        m_slave = address;
        return 0;
    }
    errno = ENOTTY;
    return -1;
}

bool SimAdc::answersLocked() const { return m_present && m_slave == ADDRESS; }

// A conversion whose time has passed lands in the result register.
void SimAdc::settleLocked()
{
    if (m_converting && m_clock() >= m_readyAtUs) {
        m_regs[0] = static_cast<uint16_t>(m_pending);
        m_regs[1] |= kStartConversion;
        m_converting = false;
    }
}

ssize_t SimAdc::write(int fd, const void *buf, size_t len)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (fd != m_fd) {
        errno = EBADF;
        return -1;
    }
    const auto *bytes = static_cast<const uint8_t *>(buf);
    if (!answersLocked()) {
        errno = ENXIO;
        return -1;
    }
    m_transfers.push_back({true, std::vector<uint8_t>(bytes, bytes + len)});
    if (len == 0)
        return 0;
    // An elapsed conversion must land before the new bytes are handled, or m_converting would
    // still be set and a new start would be ignored.
    settleLocked();
    // The mask keeps the pointer within the four registers.
    m_pointer = bytes[0] & 0x03;
    // Shorter writes only move the pointer, and the result register cannot be written. Bytes after
    // the third are logged but not stored.
    if (len >= 3 && m_pointer != 0) {
        const uint16_t value = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
        m_regs[m_pointer] = value;
        if (m_pointer == 1 && (value & kStartConversion) != 0 && !m_converting) {
            const int mux = (value >> 12) & 0x07;
            // Configuration 0xD583 has 5 in bits 14..12 and so samples input 1; selections below 4
            // give 0. The source runs under m_lock and must not call this object's locking
            // methods.
            m_pending = mux >= 4 ? m_source(mux - 4) : 0;
            m_readyAtUs = m_clock() + CONVERSION_US;
            m_converting = true;
            m_regs[1] &= static_cast<uint16_t>(~kStartConversion);
        }
    }
    return static_cast<ssize_t>(len);
}

ssize_t SimAdc::read(int fd, void *buf, size_t len)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (fd != m_fd) {
        errno = EBADF;
        return -1;
    }
    if (!answersLocked()) {
        errno = ENXIO;
        return -1;
    }
    settleLocked();
    auto *bytes = static_cast<uint8_t *>(buf);
    const uint16_t value = m_regs[m_pointer];
    // A longer read repeats the register: high, low, high, low.
    for (size_t i = 0; i < len; ++i)
        bytes[i] = i % 2 == 0 ? static_cast<uint8_t>(value >> 8) : static_cast<uint8_t>(value & 0xFF);
    m_transfers.push_back({false, std::vector<uint8_t>(bytes, bytes + len)});
    return static_cast<ssize_t>(len);
}
