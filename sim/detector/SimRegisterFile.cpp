/*
 * Serves SPI frames from an in-memory register array. Both entry points build a log record, then
 * ask injected() for this transaction's result, and go near the registers only when it is 0.
 * Writes and transfers share one failure list, so a countdown passes over both kinds, malformed
 * frames included.
 */
#include "SimRegisterFile.h"

#include <algorithm>
#include <cstring>

#include "porting.h"

SimRegisterFile::SimRegisterFile()
{
    reset();
}

void SimRegisterFile::reset()
{
    std::memset(m_regs, 0, sizeof m_regs);
}

void SimRegisterFile::failAt(int nth, int result, bool always)
{
    // A negative countdown means spent, so a negative nth is raised to 0, the very next
    // transaction.
    m_failures.push_back({std::max(nth, 0), result, always});
}

int SimRegisterFile::injected()
{
    int result = 0;
    // Each call counts as one transaction, so call it once per transfer. After failAt(2, -5) three
    // calls give 0, 0, -5 and the entry is dropped. When two are due together, the one added first
    // gives the result, yet both are used up.
    for (auto &f : m_failures) {
        if (f.countdown == 0) {
            if (result == 0) {
                result = f.result;
            }
            f.countdown = f.always ? 0 : -1;  // one-shot failures are spent
        } else if (f.countdown > 0) {
            --f.countdown;
        }
    }
    std::erase_if(m_failures, [](const Failure &f) { return f.countdown < 0; });
    return result;
}

int SimRegisterFile::spiWrite(const uint8_t *data, int length)
{
    Transaction t{porting_get_ms(), Kind::Write, {}, {}, 0};
    if (data != nullptr && length > 0) {
        t.tx.assign(data, data + length);
    }
    t.result = injected();
    if (t.result == 0) {
        if (length == 3 && data != nullptr && data[0] == WRITE_COMMAND) {
            const uint8_t old = m_regs[data[1]];
            m_regs[data[1]] = data[2];
            // Logged before the callback, so onWrite already finds this write in log().
            m_log.push_back(t);
            if (onWrite) {
                onWrite(data[1], old, data[2]);
            }
            return 0;
        }
        ++m_malformed;
    }
    m_log.push_back(t);
    return t.result;
}

int SimRegisterFile::spiTransfer(const uint8_t *tx, uint8_t *rx, int length)
{
    Transaction t{porting_get_ms(), Kind::Transfer, {}, {}, 0};
    if (tx != nullptr && length > 0) {
        t.tx.assign(tx, tx + length);
    }
    t.result = injected();
    if (t.result == 0 && rx != nullptr && length > 0) {
        // Only received byte 3 carries data; the rest read 0. An injected failure leaves rx
        // untouched.
        std::memset(rx, 0, static_cast<size_t>(length));
        if (length == 4 && tx != nullptr && tx[0] == READ_COMMAND) {
            rx[3] = m_regs[tx[1]];
        } else {
            ++m_malformed;
        }
        t.rx.assign(rx, rx + length);
    }
    m_log.push_back(t);
    return t.result;
}

std::vector<uint8_t> SimRegisterFile::writeFrame(uint8_t address, uint8_t value)
{
    return {WRITE_COMMAND, address, value};
}

std::vector<uint8_t> SimRegisterFile::readFrame(uint8_t address)
{
    return {READ_COMMAND, address, 0x00, 0x00};
}
