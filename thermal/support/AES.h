#pragma once
// Rijndael block cipher: 16-, 24- or 32-byte keys and blocks (a 16-byte block is
// AES). Whole buffers in ECB, CBC or CFB; no padding is ever added or removed. The
// chain vector carries over between calls; only MakeKey resets it.
#include <cstdint>

class AES {
public:
    enum { ECB = 0, CBC = 1, CFB = 2 };
    static constexpr int kMaxRounds = 14;
    static constexpr int kMaxBlockWords = 8;

    AES();
    virtual ~AES();

    // A null key, or a key length or block size other than 16, 24 or 32, leaves
    // the object unchanged. A null chain starts from a zero vector.
    void MakeKey(const char *key, const char *chain, int keyLength = 16, int blockSize = 16);
    // One block; nothing happens while the object is not keyed.
    void EncryptBlock(const char *in, char *out);
    void DecryptBlock(const char *in, char *out);
    // Nothing happens unless keyed and length is a non-zero multiple of the
    // block. in and out may be the same buffer.
    void Encrypt(const char *in, char *out, unsigned length, int mode = ECB);
    void Decrypt(const char *in, char *out, unsigned length, int mode = ECB);
    // buffer ^= data over one block.
    void Xor(char *buffer, const char *data);

    bool isKeyed() const { return m_keyed; }
    int blockSize() const { return m_blockSize; }
    int keyLength() const { return m_keyLength; }
    int rounds() const { return m_rounds; }

private:
    // The 16-byte block (AES proper) with the column count fixed.
    void DefEncryptBlock(const char *in, char *out);
    void DefDecryptBlock(const char *in, char *out);

    bool m_keyed;
    uint32_t m_Ke[kMaxRounds + 1][kMaxBlockWords];
    uint32_t m_Kd[kMaxRounds + 1][kMaxBlockWords];
    int m_keyLength;
    int m_blockSize;
    int m_rounds;
    char m_chain0[32];
    char m_chain[32];
};
