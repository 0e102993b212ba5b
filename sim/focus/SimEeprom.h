#pragma once
// A byte-addressed EEPROM of 4 KiB, blank (0xFF) until written. Reads of
// chosen addresses can be made to fail, as a bus error would.
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

class SimEeprom {
public:
    static constexpr int kSize = 4096;

    SimEeprom() : m_bytes(kSize, 0xFF) {}

    // 0 on success, -1 for an address beyond the chip or a failing one.
    int read(unsigned short address, unsigned char *value);
    int write(unsigned short address, unsigned char value);

    void failReadsAt(unsigned short address) { m_failing.insert(address); }
    unsigned char at(unsigned short address) const { return m_bytes.at(address); }
    void set(unsigned short address, unsigned char value) { m_bytes.at(address) = value; }
    int writes() const { return m_writes; }

private:
    mutable std::mutex m_lock;
    std::vector<unsigned char> m_bytes;
    std::set<unsigned short> m_failing;
    int m_writes = 0;
};
