/*
 * Bounds-checked byte reads and writes on an in-memory chip, serialised by one lock; only a write
 * that lands is counted.
 */
#include "SimEeprom.h"

int SimEeprom::read(unsigned short address, unsigned char *value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (address >= kSize || m_failing.count(address) != 0) {
        // *value keeps what the caller put there.
        return -1;
    }
    *value = m_bytes[address];
    return 0;
}

int SimEeprom::write(unsigned short address, unsigned char value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (address >= kSize) {
        return -1;
    }
    m_bytes[address] = value;
    ++m_writes;
    return 0;
}
