/*
 * Fills a 256-entry table at construction, then folds each input byte through it; calculating a
 * checksum changes no member.
 */
#include "CRC32.h"

CRC32::CRC32() : m_polynomial(0xEDB88320u), m_table{}
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (c >> 1) ^ m_polynomial : c >> 1;
        m_table[i] = c;
    }
}

int CRC32::calcCRC32(const unsigned char *data, int length) const
{
    // Null data gives 0 too, whatever the length.
    if (data == nullptr || length < 1)
        return 0;
    uint32_t c = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        c = m_table[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return static_cast<int>(~c);
}
