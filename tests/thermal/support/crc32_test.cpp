// CRC-32 against the published check values.
#include "CRC32.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>

namespace {

struct CrcCase {
    const char *data;
    int length;
    uint32_t crc;
};

std::ostream &operator<<(std::ostream &os, const CrcCase &c)
{
    // A null char pointer must not be streamed, so the null case prints as a word.
    return os << (c.data ? c.data : "null") << "/" << c.length;
}

class Crc32Check : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc32Check, MatchesTheReference)
{
    const CrcCase c = GetParam();
    CRC32 crc;
    // The result is a signed int; the cast makes it comparable with the unsigned check values.
    EXPECT_EQ(static_cast<uint32_t>(crc.calcCRC32(reinterpret_cast<const unsigned char *>(c.data), c.length)),
              c.crc);
}

// A length of zero, a negative length and a null pointer all give 0, so the result alone doesn't
// tell bad input from empty data.
INSTANTIATE_TEST_SUITE_P(Vectors, Crc32Check,
                         ::testing::Values(CrcCase{"123456789", 9, 0xCBF43926u}, CrcCase{"abc", 3, 0x352441C2u},
                                           CrcCase{"a", 1, 0xE8B7BE43u},
                                           CrcCase{"The quick brown fox jumps over the lazy dog", 43,
                                                   0x414FA339u},
                                           CrcCase{"abc", 0, 0u}, CrcCase{"abc", -3, 0u},
                                           CrcCase{nullptr, 5, 0u}));

TEST(Crc32, ValueIsReturnedAsSignedBitPattern)
{
    CRC32 crc;
    const unsigned char data[] = "123456789";
    // The array also holds a terminating zero, which the length of 9 leaves out.
    EXPECT_EQ(crc.calcCRC32(data, 9), static_cast<int>(0xCBF43926u));
    // The top bit of 0xCBF43926 is set, so as a signed value it is negative; callers can't treat a
    // negative result as an error.
    EXPECT_LT(crc.calcCRC32(data, 9), 0);
}

}  // namespace
