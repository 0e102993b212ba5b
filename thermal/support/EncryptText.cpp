#include "EncryptText.h"

#include <cstring>

#include "AES.h"
#include "Base64.h"
#include "ERROR.h"
#include "porting.h"

namespace {

constexpr int kBlock = 16;
constexpr int kTextTag = 2;

struct KeyPair {
    const char *key;
    const char *iv;
};

const KeyPair kPair1{"HarborFinchLight", "QmoxVelnQmoxVeln"};
const KeyPair kPair2{"MossyCanyonRidge", "TarnoPileTarnoPi"};

std::string encrypt(const std::string &text, const KeyPair &pair)
{
    if (text.empty())
        return std::string();
    // The tail of a text that is not a whole number of blocks is zero-padded;
    // decryption ends the text at the first zero, so nothing is lost.
    size_t n = (text.size() + kBlock - 1) / kBlock * kBlock;
    std::string plain(n, '\0');
    memcpy(plain.data(), text.data(), text.size());
    std::string cipher(n, '\0');
    AES aes;
    aes.MakeKey(pair.key, pair.iv, kBlock, kBlock);
    aes.Encrypt(plain.data(), cipher.data(), static_cast<unsigned>(n), AES::CBC);
    return base64_encode(reinterpret_cast<const unsigned char *>(cipher.data()), static_cast<unsigned>(n));
}

std::string decrypt(const std::string &base64, const KeyPair &pair)
{
    std::string cipher = base64_decode(base64);
    size_t m = cipher.size();
    // Anything but whole blocks is not our cipher text; handing it back as if
    // it were plain text would let garbage through as configuration.
    if (m == 0 || m % kBlock != 0)
        return std::string();
    auto *in = static_cast<char *>(porting_calloc_mem(static_cast<int>(m) + 1, 1, kTextTag));
    auto *out = static_cast<char *>(porting_calloc_mem(static_cast<int>(m) + 1, 1, kTextTag));
    std::string plain;
    if (in != nullptr && out != nullptr) {
        memcpy(in, cipher.data(), m);
        AES aes;
        aes.MakeKey(pair.key, pair.iv, kBlock, kBlock);
        aes.Decrypt(in, out, static_cast<unsigned>(m), AES::CBC);
        plain = out;  // up to the first zero byte
    }
    porting_free_mem(in);
    porting_free_mem(out);
    return plain;
}

}  // namespace

std::string EncryptionAES(const std::string &text)
{
    return encrypt(text, kPair1);
}

std::string DecryptionAES(const std::string &base64)
{
    return decrypt(base64, kPair1);
}

std::string EncryptionAESEx(const std::string &text)
{
    return encrypt(text, kPair2);
}

std::string DecryptionAESEx(const std::string &base64)
{
    return decrypt(base64, kPair2);
}

int DecryptAndEncrypt(const char *in, char *out, int outCapacity)
{
    if (in == nullptr || out == nullptr)
        return ITA_NULL_PTR_ERR;
    if (outCapacity < 0)
        return ITA_ILLEGAL_PAPAM_ERR;
    std::string result = EncryptionAESEx(DecryptionAES(in));
    if (result.size() > static_cast<size_t>(outCapacity))
        return ITA_BUF_OVERFLOW;
    memcpy(out, result.data(), result.size());
    if (result.size() < static_cast<size_t>(outCapacity))
        out[result.size()] = '\0';
    return ITA_OK;
}
