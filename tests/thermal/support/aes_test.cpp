// AES against FIPS-197 and SP 800-38A, and the object's chaining rules.
#include "AES.h"

#include <gtest/gtest.h>

#include <ostream>

#include <random>
#include <string>
#include <vector>

#include "rijndael_reference.h"

namespace {

// Takes two digits per byte, so "2b7e" becomes 0x2b and 0x7e. A lone last digit is dropped by the
// loop condition, and a pair that starts with no hex digit makes std::stoi throw.
std::string unhex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string hex(const std::string &bytes)
{
    static const char *digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a byte such as 0xc5 held in a signed char would shift to a
    // negative index. Here it gives 12 and 5, hence "c5".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The object is passed by reference because its chaining state moves on with each call; a second
// run continues where the first stopped. A refused call shows up as a result of all zero bytes,
// since out is filled that way beforehand.
std::string run(AES &aes, bool encrypt, const std::string &in, int mode)
{
    std::string out(in.size(), '\0');
    if (encrypt)
        aes.Encrypt(in.data(), out.data(), static_cast<unsigned>(in.size()), mode);
    else
        aes.Decrypt(in.data(), out.data(), static_cast<unsigned>(in.size()), mode);
    return out;
}

struct VectorCase {
    // Becomes part of the test's name through the generator at the end of the list, so it must be
    // unique and hold only letters, digits and underscores.
    const char *name;
    int mode;
    // This and the following texts are lower-case hex. The key's length selects the variant: 32,
    // 48 or 64 digits for 16, 24 or 32 bytes.
    const char *key;
    const char *iv;
    const char *plain;
    const char *cipher;
};

class AesVector : public ::testing::TestWithParam<VectorCase> {};

TEST_P(AesVector, EncryptsAndDecryptsThePublishedVector)
{
    const VectorCase c = GetParam();
    std::string key = unhex(c.key);
    std::string iv = unhex(c.iv);
    AES enc;
    enc.MakeKey(key.data(), iv.data(), static_cast<int>(key.size()), 16);
    ASSERT_TRUE(enc.isKeyed());
    // The comparison is made on lower-case text, since hex writes only lower-case digits; an
    // upper-case vector would fail even with the right bytes.
    EXPECT_EQ(hex(run(enc, true, unhex(c.plain), c.mode)), c.cipher);
    // Decryption gets a fresh object because encrypting has already moved the first one's chain
    // away from the initial vector. With CBC or CFB the first block would then come out wrong.
    AES dec;
    dec.MakeKey(key.data(), iv.data(), static_cast<int>(key.size()), 16);
    EXPECT_EQ(hex(run(dec, false, unhex(c.cipher), c.mode)), c.plain);
}

const char kFipsPlain[] = "00112233445566778899aabbccddeeff";
const char kZeroIv[] = "00000000000000000000000000000000";
const char kSpIv[] = "000102030405060708090a0b0c0d0e0f";
// Four blocks of 16 bytes, so in CBC and CFB three of them depend on the block before and a broken
// chain is noticed.
const char kSpPlain[] =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char kSpKey128[] = "2b7e151628aed2a6abf7158809cf4f3c";
const char kSpKey192[] = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
const char kSpKey256[] = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

INSTANTIATE_TEST_SUITE_P(
    Published, AesVector,
    ::testing::Values(
        // FIPS-197 appendix B and the appendix C example block
        VectorCase{"Fips197B", AES::ECB, kSpKey128, kZeroIv, "3243f6a8885a308d313198a2e0370734",
                   "3925841d02dc09fbdc118597196a0b32"},
        VectorCase{"Fips197C128", AES::ECB, "000102030405060708090a0b0c0d0e0f", kZeroIv, kFipsPlain,
                   "69c4e0d86a7b0430d8cdb78070b4c55a"},
        VectorCase{"Fips197C192", AES::ECB, "000102030405060708090a0b0c0d0e0f1011121314151617", kZeroIv,
                   kFipsPlain, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        VectorCase{"Fips197C256", AES::ECB,
                   "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", kZeroIv, kFipsPlain,
                   "8ea2b7ca516745bfeafc49904b496089"},
        // SP 800-38A F.1 (ECB), F.2 (CBC), F.3.13 (CFB128)
        VectorCase{"Sp800EcbAes128", AES::ECB, kSpKey128, kZeroIv, kSpPlain,
                   "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
                   "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        VectorCase{"Sp800EcbAes192", AES::ECB, kSpKey192, kZeroIv, kSpPlain,
                   "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
                   "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
        VectorCase{"Sp800EcbAes256", AES::ECB, kSpKey256, kZeroIv, kSpPlain,
                   "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
                   "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
        VectorCase{"Sp800CbcAes128", AES::CBC, kSpKey128, kSpIv, kSpPlain,
                   "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                   "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        VectorCase{"Sp800CbcAes192", AES::CBC, kSpKey192, kSpIv, kSpPlain,
                   "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
                   "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        VectorCase{"Sp800CbcAes256", AES::CBC, kSpKey256, kSpIv, kSpPlain,
                   "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                   "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
        VectorCase{"Sp800CfbAes128", AES::CFB, kSpKey128, kSpIv, kSpPlain,
                   "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
                   "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"}),
    [](const ::testing::TestParamInfo<VectorCase> &info) { return std::string(info.param.name); });

TEST(Aes, ChainCarriesOverBetweenCallsUntilTheNextMakeKey)
{
    std::string key = unhex(kSpKey128);
    std::string iv = unhex(kSpIv);
    // Two blocks, the least that can be divided between two calls at a block boundary.
    std::string plain = unhex(kSpPlain).substr(0, 32);
    AES whole;
    whole.MakeKey(key.data(), iv.data());
    std::string once = run(whole, true, plain, AES::CBC);
    AES split;
    split.MakeKey(key.data(), iv.data());
    std::string first = run(split, true, plain.substr(0, 16), AES::CBC);
    // This call has to start from the last cipher block of the call before, not from the initial
    // vector, or its half would differ from the one-call result.
    std::string second = run(split, true, plain.substr(16), AES::CBC);
    EXPECT_EQ(first + second, once);
    // Setting the same key again puts the chain back to the initial vector, so the whole text
    // encrypts as it did the first time.
    split.MakeKey(key.data(), iv.data());
    EXPECT_EQ(run(split, true, plain, AES::CBC), once);
}

TEST(Aes, InPlaceCbcDecryption)
{
    std::string key = unhex(kSpKey128);
    std::string iv = unhex(kSpIv);
    std::string buffer = unhex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    AES aes;
    // Key length and block size are left to their defaults, which must both be 16 for the
    // published plain text to come back.
    aes.MakeKey(key.data(), iv.data());
    // In CBC each cipher block is also needed to decrypt the next one. With input and output in
    // the same buffer it has to be saved before its plain text overwrites it, otherwise the second
    // block would be wrong.
    aes.Decrypt(buffer.data(), buffer.data(), 32, AES::CBC);
    EXPECT_EQ(hex(buffer), std::string(kSpPlain).substr(0, 64));
}

TEST(Aes, RefusedCallsLeaveTheOutputUntouched)
{
    std::string key = unhex(kSpKey128);
    // Input and output hold different letters, so even a plain copy of the input would be noticed.
    std::string in(32, 'p');
    std::string out(32, 'x');
    AES unkeyed;
    unkeyed.Encrypt(in.data(), out.data(), 32, AES::ECB);
    unkeyed.EncryptBlock(in.data(), out.data());
    EXPECT_EQ(out, std::string(32, 'x'));

    AES aes;
    // The null initial vector still leaves a keyed object, so the calls below are refused for
    // their length or mode and not for a lack of key.
    aes.MakeKey(key.data(), nullptr);
    // Lengths must be positive multiples of the block size: 20 and 17 are not, and not even their
    // first whole block may be written.
    aes.Encrypt(in.data(), out.data(), 20, AES::ECB);
    aes.Encrypt(in.data(), out.data(), 0, AES::CBC);
    aes.Decrypt(in.data(), out.data(), 17, AES::CBC);
    aes.Encrypt(in.data(), out.data(), 32, 7);  // no such mode
    EXPECT_EQ(out, std::string(32, 'x'));
}

struct MakeKeyCase {
    int keyLength;
    int blockSize;
    // Whether MakeKey accepts the sizes. If not, rounds holds the count that stays from the key
    // set before.
    bool taken;
    int rounds;
};

std::ostream &operator<<(std::ostream &os, const MakeKeyCase &c)
{
    return os << "key " << c.keyLength << " block " << c.blockSize;
}

class AesMakeKey : public ::testing::TestWithParam<MakeKeyCase> {};

TEST_P(AesMakeKey, TakesOnlyRijndaelSizesAndCountsRounds)
{
    const MakeKeyCase c = GetParam();
    std::string key = unhex(kSpKey256);
    std::string iv(32, '\x5a');
    AES aes;
    // A first valid key gives the refused cases something to preserve. Only the first 16 bytes of
    // the longer key are used.
    aes.MakeKey(key.data(), iv.data(), 16, 16);
    // ECB has no chain, so the same block can be encrypted again later and compared directly.
    std::string before = run(aes, true, std::string(16, 'a'), AES::ECB);
    // The temporary string is gone after this statement, yet the object goes on being used, so
    // MakeKey must have taken what it needs from the key by then.
    aes.MakeKey(std::string(32, 'k').data(), iv.data(), c.keyLength, c.blockSize);
    // The count is the larger of key and block size in 4-byte words, plus 6: a 16-byte key with a
    // 24-byte block gives 6 + 6 = 12. Refused sizes leave the 10 of the first key.
    EXPECT_EQ(aes.rounds(), c.rounds);
    if (!c.taken) {
        // still keyed with the old key
        EXPECT_EQ(aes.keyLength(), 16);
        EXPECT_EQ(run(aes, true, std::string(16, 'a'), AES::ECB), before);
        return;
    }
    // Larger Rijndael blocks: every mode round-trips.
    for (int mode : {AES::ECB, AES::CBC, AES::CFB}) {
        // Three blocks, so that the chained modes are tested past their first block.
        std::string plain(c.blockSize * 3, '\0');
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<char>(i * 7 + 1);
        // The key is set anew for each mode and again before decrypting, because every chained run
        // leaves the chain at its last block and the two directions must start from the same
        // vector.
        aes.MakeKey(std::string(32, 'k').data(), iv.data(), c.keyLength, c.blockSize);
        std::string cipher = run(aes, true, plain, mode);
        // Without this check, a cipher that merely copied its input would pass the round trip.
        EXPECT_NE(cipher, plain);
        aes.MakeKey(std::string(32, 'k').data(), iv.data(), c.keyLength, c.blockSize);
        EXPECT_EQ(run(aes, false, cipher, mode), plain) << "mode " << mode;
    }
}

// The refused rows cover a bad key length, a bad block size and a zero key length, each beside an
// otherwise valid size.
INSTANTIATE_TEST_SUITE_P(Sizes, AesMakeKey,
                         ::testing::Values(MakeKeyCase{16, 16, true, 10}, MakeKeyCase{24, 16, true, 12},
                                           MakeKeyCase{32, 16, true, 14}, MakeKeyCase{16, 24, true, 12},
                                           MakeKeyCase{16, 32, true, 14}, MakeKeyCase{24, 32, true, 14},
                                           MakeKeyCase{32, 24, true, 14}, MakeKeyCase{20, 16, false, 10},
                                           MakeKeyCase{16, 20, false, 10}, MakeKeyCase{0, 16, false, 10}));

// The reference is itself checked against a published block first, since the comparisons below are
// worth no more than it is.
TEST(Aes, PlainReferenceReproducesTheFipsBlock)
{
    EXPECT_EQ(hex(rijndael_reference::encryptBlock(unhex("000102030405060708090a0b0c0d0e0f"), unhex(kFipsPlain))),
              "69c4e0d86a7b0430d8cdb78070b4c55a");
}

class AesBlockSizes : public ::testing::TestWithParam<std::pair<int, int>> {};

// Round trips alone would not notice wrong row shifts or a wrong key
// schedule for the wider blocks: compare with the plain reference.
TEST_P(AesBlockSizes, EveryKeyAndBlockSizeMatchesThePlainReference)
{
    const auto [keyLength, blockSize] = GetParam();
    // The seed comes from the sizes, 1624 for a 16-byte key and a 24-byte block, so each pair has
    // its own data and a failure can be repeated.
    std::mt19937 rng(static_cast<unsigned>(keyLength * 100 + blockSize));
    for (int trial = 0; trial < 3; ++trial) {
        std::string key(static_cast<size_t>(keyLength), '\0');
        std::string plain(static_cast<size_t>(blockSize), '\0');
        for (char &c : key)
            c = static_cast<char>(rng());
        for (char &c : plain)
            c = static_cast<char>(rng());
        AES aes;
        // No initial vector is needed, as the single-block calls below are compared with a
        // reference that takes only key and text.
        aes.MakeKey(key.data(), nullptr, keyLength, blockSize);
        std::string cipher(plain.size(), '\0');
        aes.EncryptBlock(plain.data(), cipher.data());
        // The reference gets no sizes; they follow from the lengths of the two strings, which is
        // why both are built to exactly keyLength and blockSize.
        EXPECT_EQ(hex(cipher), hex(rijndael_reference::encryptBlock(key, plain)));
        std::string back(plain.size(), '\0');
        aes.DecryptBlock(cipher.data(), back.data());
        EXPECT_EQ(back, plain);
    }
}

// All nine pairings of the three key and block sizes, including the equal 24-byte one that the
// round-trip list above leaves out.
INSTANTIATE_TEST_SUITE_P(Sizes, AesBlockSizes,
                         ::testing::Values(std::pair{16, 16}, std::pair{24, 16}, std::pair{32, 16},
                                           std::pair{16, 24}, std::pair{24, 24}, std::pair{32, 24},
                                           std::pair{16, 32}, std::pair{24, 32}, std::pair{32, 32}));

TEST(Aes, NullKeyLeavesTheObjectUnkeyed)
{
    AES aes;
    // A null key must be ignored without being read; isKeyed is the way for a caller to find out.
    aes.MakeKey(nullptr, nullptr);
    EXPECT_FALSE(aes.isKeyed());
}

}  // namespace
