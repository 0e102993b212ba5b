#pragma once
// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement), table-driven.
#include <cstdint>

class CRC32 {
public:
    CRC32();
    ~CRC32() = default;
    // The checksum as a signed 32-bit value; 0 for a length below 1.
    int calcCRC32(const unsigned char *data, int length) const;

private:
    uint32_t m_polynomial;
    uint32_t m_table[256];
};
