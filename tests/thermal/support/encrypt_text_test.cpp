// Encrypted texts: the two key pairs, padding, bad cipher text, re-encoding.
#include "EncryptText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Base64.h"
#include "ERROR.h"
#include "porting.h"

namespace {

// Reference cipher texts computed with an independent AES-128-CBC (no padding)
// from the key pairs.
TEST(EncryptText, MatchesAnIndependentAes128Cbc)
{
    EXPECT_EQ(EncryptionAES("ABCDEFGHIJKLMNOP"), "DL+iuOZPClhzNGGRJlQ4aw==");
    EXPECT_EQ(EncryptionAESEx("ABCDEFGHIJKLMNOP"), "a7SCK74RpX9JRsjDZjp7lA==");
    // A 20-character text is zero-padded to two blocks.
    EXPECT_EQ(EncryptionAES("thermal config 12345"), "sPQay5HS1IA3OzyPgqNqZBKmUYi13T1+dIRPxx+AWoA=");
    EXPECT_EQ(DecryptionAES("sPQay5HS1IA3OzyPgqNqZBKmUYi13T1+dIRPxx+AWoA="), "thermal config 12345");
}

class EncryptTextRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(EncryptTextRoundTrip, EveryLengthComesBackWhole)
{
    std::string text;
    for (int i = 0; i < GetParam(); ++i)
        text += static_cast<char>('!' + (i * 13) % 90);
    std::string c1 = EncryptionAES(text);
    std::string c2 = EncryptionAESEx(text);
    // Rounds up to whole blocks: 17 gives 32, while 16 stays 16 and 0 stays 0, so a full block
    // gets no extra padding.
    EXPECT_EQ(base64_decode(c1).size(), (text.size() + 15) / 16 * 16);
    EXPECT_EQ(DecryptionAES(c1), text);
    EXPECT_EQ(DecryptionAESEx(c2), text);
    if (!text.empty()) {
        EXPECT_NE(c1, c2);
        EXPECT_NE(DecryptionAESEx(c1), text);  // the pairs are not interchangeable
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, EncryptTextRoundTrip, ::testing::Values(0, 1, 15, 16, 17, 20, 31, 32, 100));

TEST(EncryptText, CipherTextOfAWrongLengthGivesNothing)
{
    // 30 bytes are valid Base64 input but not a multiple of the 16-byte block.
    unsigned char thirty[30];
    memset(thirty, 'a', sizeof(thirty));
    std::string b64 = base64_encode(thirty, sizeof(thirty));
    EXPECT_EQ(DecryptionAES(b64), "");
    EXPECT_EQ(DecryptionAESEx(b64), "");
    EXPECT_EQ(DecryptionAES(""), "");
    // Decoding stops at the first space; "not" leaves two bytes, again no whole block.
    EXPECT_EQ(DecryptionAES("not base64 at all"), "");
}

TEST(EncryptText, DecryptionReleasesItsWorkBuffers)
{
    std::string c = EncryptionAES("some configuration text");
    DecryptionAES(c);  // the allocation table exists from here on
    // Taken only after a first decryption, so that setting up the table is not mistaken for a
    // leak.
    int32_t before = g_memArray[2];
    int nodes = g_nodeCount;
    EXPECT_EQ(DecryptionAES(c), "some configuration text");
    EXPECT_EQ(g_memArray[2], before);
    EXPECT_EQ(g_nodeCount, nodes);
}

TEST(EncryptText, ReEncodesFromPairOneToPairTwo)
{
    // Exactly 32 characters, two full blocks without padding.
    const std::string text = "super-resolution init 0123456789";
    std::string in = EncryptionAES(text);
    char out[128];
    // The filler shows whether a terminating zero was written: without one, reading out as a
    // string would run on into it.
    memset(out, '#', sizeof(out));
    EXPECT_EQ(DecryptAndEncrypt(in.c_str(), out, sizeof(out)), ITA_OK);
    EXPECT_EQ(std::string(out), EncryptionAESEx(text));
    EXPECT_EQ(DecryptionAESEx(out), text);
    EXPECT_LE(strlen(out), in.size());
}

TEST(EncryptText, ReEncodingChecksPointersAndCapacity)
{
    // 20 characters are padded to 32 bytes, which make 11 groups of four Base64 characters.
    std::string in = EncryptionAES("0123456789abcdef0123");  // 44 Base64 characters out
    char out[64];
    memset(out, '#', sizeof(out));
    EXPECT_EQ(DecryptAndEncrypt(nullptr, out, 64), ITA_NULL_PTR_ERR);
    EXPECT_EQ(DecryptAndEncrypt(in.c_str(), nullptr, 64), ITA_NULL_PTR_ERR);
    EXPECT_EQ(DecryptAndEncrypt(in.c_str(), out, -1), ITA_ILLEGAL_PAPAM_ERR);
    // One character short of the 44 needed, so the size is checked before anything is written.
    EXPECT_EQ(DecryptAndEncrypt(in.c_str(), out, 43), ITA_BUF_OVERFLOW);
    EXPECT_EQ(out[0], '#');  // untouched
    // Exactly the characters: no room for, and no, terminating zero.
    EXPECT_EQ(DecryptAndEncrypt(in.c_str(), out, 44), ITA_OK);
    EXPECT_EQ(std::string(out, 44), EncryptionAESEx("0123456789abcdef0123"));
    EXPECT_EQ(out[44], '#');
}

}  // namespace
