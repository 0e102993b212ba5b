// Base64 against RFC 4648 and the decoder's stopping rules.
#include "Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct B64Case {
    const char *plain;
    const char *encoded;
};

std::ostream &operator<<(std::ostream &os, const B64Case &c)
{
    return os << '"' << c.plain << '"';
}

class Base64Rfc4648 : public ::testing::TestWithParam<B64Case> {};

TEST_P(Base64Rfc4648, EncodesAndDecodes)
{
    const B64Case c = GetParam();
    std::string plain = c.plain;
    // The encoder works on raw bytes and a count, so the text is passed without its terminating
    // zero.
    EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char *>(plain.data()),
                            static_cast<unsigned>(plain.size())),
              c.encoded);
    EXPECT_EQ(base64_decode(c.encoded), plain);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Base64Rfc4648,
                         ::testing::Values(B64Case{"", ""}, B64Case{"f", "Zg=="}, B64Case{"fo", "Zm8="},
                                           B64Case{"foo", "Zm9v"}, B64Case{"foob", "Zm9vYg=="},
                                           B64Case{"fooba", "Zm9vYmE="}, B64Case{"foobar", "Zm9vYmFy"},
                                           B64Case{"abc", "YWJj"}));

TEST(Base64, AllByteValuesRoundTripWithTheFullAlphabet)
{
    unsigned char bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    std::string text = base64_encode(bytes, 256);
    // 256 bytes make 85 groups of three and one byte over; 86 groups of four characters are 344.
    EXPECT_EQ(text.size(), 344u);
    EXPECT_EQ(text.substr(0, 8), "AAECAwQF");
    // The last full group is 252, 253, 254, giving "/P3+"; the single 255 gives "/w==". Both
    // special characters of the alphabet thus appear.
    EXPECT_EQ(text.substr(text.size() - 8), "/P3+/w==");
    std::string back = base64_decode(text);
    ASSERT_EQ(back.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(static_cast<unsigned char>(back[i]), i);
}

struct DecodeCase {
    const char *text;
    const char *bytes;
};

std::ostream &operator<<(std::ostream &os, const DecodeCase &c)
{
    return os << ::testing::PrintToString(std::string(c.text));
}

class Base64Decode : public ::testing::TestWithParam<DecodeCase> {};

// Bytes completed before the stop are kept and no error is reported, so a caller can't tell a cut
// text from a whole one.
TEST_P(Base64Decode, StopsSilentlyAtTheFirstForeignCharacter)
{
    const DecodeCase c = GetParam();
    EXPECT_EQ(base64_decode(c.text), c.bytes);
}

// Padding may be missing: two left-over characters carry 12 bits and give one byte, three give
// two. One alone has only 6 bits and gives none, so "Zm9vY" is "foo". A padding sign also ends the
// text, even with more behind it.
INSTANTIATE_TEST_SUITE_P(Rules, Base64Decode,
                         ::testing::Values(DecodeCase{"=Zm9v", ""}, DecodeCase{"Zm9v\nYmFy", "foo"},
                                           DecodeCase{"Zm9v YmFy", "foo"}, DecodeCase{"Zm9vY", "foo"},
                                           DecodeCase{"Zm9vYg", "foob"}, DecodeCase{"Zm9vYmE", "fooba"},
                                           DecodeCase{"Zg==Zm9v", "f"}, DecodeCase{"Zm9v*YmFy", "foo"}));

TEST(Base64, NullBytesEncodeToNothing)
{
    // The length is not zero here, so the pointer itself has to be checked before any byte is
    // read.
    EXPECT_EQ(base64_encode(nullptr, 5), "");
}

}  // namespace
