/*
 * Plays the flash chip for a driver: the registry callbacks lead to select, deselect and the two
 * transfer calls, and both transfers end in execute(), which decodes one command. These four entry
 * points first ask the shared fault plan for a result, and a non-zero one is returned with the
 * chip and the receive buffer untouched. A driver has to select, send one command and deselect,
 * and go through the same round with write enable before an erase or a program. A refused command
 * still returns 0; the refusal shows in the command log.
 */
#include "SimSpiFlash.h"

#include <algorithm>
#include <cstring>

#include "porting.h"

namespace {

constexpr uint8_t kResetEnable = 0x66;
constexpr uint8_t kReset = 0x99;
constexpr uint8_t kStatus1 = 0x05;
constexpr uint8_t kStatus2 = 0x35;
constexpr uint8_t kWriteEnable = 0x06;
constexpr uint8_t kSectorErase = 0x20;
constexpr uint8_t kPageProgram = 0x02;
constexpr uint8_t kRead = 0x03;
constexpr uint8_t kReadId = 0x90;
constexpr int kAddressed = 4;  // command and three address bytes

SimSpiFlash *chip(void *user) { return static_cast<SimSpiFlash *>(user); }

ITA_RESULT cbWrite(int, unsigned char *data, int length, void *user)
{
    return static_cast<ITA_RESULT>(chip(user)->spiWrite(data, length));
}

ITA_RESULT cbTransfer(int, unsigned char *tx, unsigned char *rx, int length, void *user)
{
    return static_cast<ITA_RESULT>(chip(user)->spiTransfer(tx, rx, length));
}

ITA_RESULT cbPrepare(int, void *user) { return static_cast<ITA_RESULT>(chip(user)->select()); }

ITA_RESULT cbDone(int, void *user) { return static_cast<ITA_RESULT>(chip(user)->deselect()); }

}  // namespace

SimSpiFlash::SimSpiFlash(int capacity) : m_memory(static_cast<size_t>(capacity), 0xFF) {}

void SimSpiFlash::attach(ITA_REGISTRY &registry)
{
    registry.SPIWrite = cbWrite;
    registry.SPITransmit = cbTransfer;
    registry.InternalFlashPrepare = cbPrepare;
    registry.InternalFlashDone = cbDone;
    // The callbacks find the chip through this raw pointer, so the object must stay at its address
    // for as long as the registry is in use.
    registry.userParam = this;
}

// Copies straight into the memory, past the latch, the busy time and the rule that programming
// only clears bits. The range must lie within the capacity, as nothing wraps here.
void SimSpiFlash::load(uint32_t address, const std::vector<uint8_t> &bytes)
{
    std::copy(bytes.begin(), bytes.end(), m_memory.begin() + address);
}

std::vector<uint8_t> SimSpiFlash::bytes(uint32_t address, int length) const
{
    return std::vector<uint8_t>(m_memory.begin() + address, m_memory.begin() + address + length);
}

bool SimSpiFlash::busy() const
{
    // The signed difference keeps this right when the millisecond clock wraps: with an end at 10
    // and the clock at 0xFFFFFFF0 it is -26, still busy. m_busySet is needed because an old end
    // time would look like the future again once the clock is 2^31 ms past it.
    return m_stuckBusy || (m_busySet && static_cast<int32_t>(porting_get_ms() - m_busyUntil) < 0);
}

int SimSpiFlash::count(uint8_t code) const
{
    return static_cast<int>(std::count_if(m_commands.begin(), m_commands.end(),
                                          [code](const Command &c) { return c.code == code && c.accepted; }));
}

int SimSpiFlash::select()
{
    const int result = m_faults.next();
    if (result == 0) {
        m_selected = true;
        // Opens the way for one command; without a new select, the next transfer counts as a
        // protocol error.
        m_commandInSelection = false;
    }
    return result;
}

int SimSpiFlash::deselect()
{
    const int result = m_faults.next();
    if (result == 0) {
        m_selected = false;
    }
    return result;
}

int SimSpiFlash::spiWrite(const uint8_t *data, int length)
{
    const int result = m_faults.next();
    if (result == 0) {
        execute(data, nullptr, length);
    }
    return result;
}

int SimSpiFlash::spiTransfer(const uint8_t *tx, uint8_t *rx, int length)
{
    const int result = m_faults.next();
    if (result == 0) {
        execute(tx, rx, length);
    }
    return result;
}

uint32_t SimSpiFlash::address(const uint8_t *tx) const
{
    // Addresses beyond the capacity wrap: on a 1 MiB chip 0x123456 means 0x023456. The caller must
    // have checked that four bytes were sent.
    return (static_cast<uint32_t>(tx[1]) << 16 | static_cast<uint32_t>(tx[2]) << 8 | tx[3]) %
           static_cast<uint32_t>(m_memory.size());
}

void SimSpiFlash::execute(const uint8_t *tx, uint8_t *rx, int length)
{
    if (rx != nullptr && length > 0) {
        std::memset(rx, 0xFF, static_cast<size_t>(length));  // nothing drives the line while sending
    }
    if (length < 1 || tx == nullptr) {
        return;
    }
    if (!m_selected || m_commandInSelection) {
        ++m_protocolErrors;  // the chip only decodes the first byte after its select
        return;
    }
    // Set before decoding, so a command that is then refused uses up the selection too.
    m_commandInSelection = true;
    const uint8_t code = tx[0];
    const bool addressed = code == kSectorErase || code == kPageProgram || code == kRead;
    Command c{porting_get_ms(), code, addressed && length >= kAddressed ? address(tx) : 0, length, false};
    const bool isBusy = busy();
    switch (code) {
    case kStatus1:
    case kStatus2:
        // Answered even while busy, which is what lets a driver poll for the end of an erase. The
        // value repeats in all bytes after the first: 0x02 once write enable was taken, 0x01
        // during the erase that follows.
        if (rx != nullptr && length >= 2) {
            const uint8_t value = code == kStatus1
                                      ? static_cast<uint8_t>((isBusy ? 0x01 : 0) | (m_writeEnabled ? 0x02 : 0))
                                      : m_status2;
            std::fill(rx + 1, rx + length, value);
        }
        c.accepted = true;
        break;
    case kResetEnable:
        m_resetEnabled = true;
        c.accepted = true;
        break;
    case kReset:
        c.accepted = m_resetEnabled;
        // Ends the busy time and drops the latch, but the memory keeps what an erase or program
        // has already done to it.
        if (m_resetEnabled) {
            m_writeEnabled = false;
            m_busySet = false;
        }
        m_resetEnabled = false;
        break;
    case kWriteEnable:
        c.accepted = !isBusy;
        m_writeEnabled = m_writeEnabled || !isBusy;
        break;
    case kSectorErase:
        c.accepted = !isBusy && m_writeEnabled && length == kAddressed;
        if (c.accepted) {
            // Any address in a sector erases all of it: 0x1234 gives the start 0x1000. The fill
            // has no bound of its own, so the capacity must be a whole number of sectors. The
            // bytes change at once; the busy time only delays the next command.
            const uint32_t start = c.address / SECTOR * SECTOR;
            std::fill(m_memory.begin() + start, m_memory.begin() + start + SECTOR, 0xFF);
            m_busyUntil = porting_get_ms() + static_cast<uint32_t>(m_eraseMs);
            m_busySet = true;
            m_writeEnabled = false;
        }
        break;
    case kPageProgram:
        // One to 256 data bytes, a total length of 5 to 260.
        c.accepted = !isBusy && m_writeEnabled && length > kAddressed && length <= kAddressed + PAGE;
        if (c.accepted) {
            // Within one page: an address past its end wraps to the page start.
            const uint32_t page = c.address / PAGE * PAGE;
            // Four bytes sent to 0x10FE land at 0x10FE, 0x10FF, 0x1000 and 0x1001.
            uint32_t offset = c.address % PAGE;
            for (int i = kAddressed; i < length; ++i) {
                // The AND can turn ones into zeros but never back. Bits outside the mask are
                // forced to one in the operand and so keep their old value: with mask 0x0F,
                // writing 0x00 over 0xFF leaves 0xF0.
                m_memory[page + offset] &= static_cast<uint8_t>(tx[i] | static_cast<uint8_t>(~m_programMask));
                offset = (offset + 1) % PAGE;
            }
            m_busyUntil = porting_get_ms() + static_cast<uint32_t>(m_pageMs);
            m_busySet = true;
            m_writeEnabled = false;
        }
        break;
    case kRead:
        // When refused, the receive buffer keeps the 0xFF fill from above, which looks just like
        // erased memory to the driver.
        c.accepted = !isBusy && rx != nullptr && length >= kAddressed;
        for (int i = kAddressed; c.accepted && i < length; ++i) {
            rx[i] = m_memory[(c.address + static_cast<uint32_t>(i - kAddressed)) % m_memory.size()];
        }
        break;
    case kReadId:
        c.accepted = !isBusy && rx != nullptr;
        // The two id bytes alternate from the fifth byte on, whatever address was sent.
        for (int i = kAddressed; c.accepted && i < length; ++i) {
            rx[i] = m_id[(i - kAddressed) % 2];
        }
        break;
    default:
        break;
    }
    // Logged whether accepted or not, unknown codes included; protocol errors returned earlier and
    // are only counted.
    m_commands.push_back(c);
}
