/*
 * Rijndael block cipher for keys and blocks of 16, 24 or 32 bytes, with ECB, CBC and CFB chaining
 * on top. MakeKey expands the key into one schedule per direction and must succeed before Encrypt
 * or Decrypt has any effect. Both walk the buffer block by block and reach the common round
 * function through EncryptBlock and DecryptBlock. In CBC and CFB the two directions share m_chain,
 * which lives on from call to call, so a message split over several calls must arrive in order.
 */
#include "AES.h"

#include <cstring>

namespace {

// Doubling in GF(2^8): a bit shifted out at the top is folded back with 0x1B, so 0x80 gives 0x1B.
uint8_t xtime(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

uint8_t gmul(uint8_t a, uint8_t b)
{
    // Shift-and-add multiplication with XOR as the addition: gmul(0x80, 3) takes 0x80, doubles it
    // to 0x1B and ends with 0x80 ^ 0x1B = 0x9B.
    uint8_t p = 0;
    while (b != 0) {
        if (b & 1)
            p ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return p;
}

uint32_t word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | b3;
}

// Moves a table entry down one row: 0x11223344 becomes 0x44112233.
uint32_t ror8(uint32_t w)
{
    return (w >> 8) | (w << 24);
}

// The Rijndael S-boxes and the round tables (SubBytes with MixColumns folded
// in, one table per row), generated once from the field arithmetic.
struct Tables {
    uint8_t S[256];
    uint8_t Si[256];
    uint32_t T[4][256];
    uint32_t Ti[4][256];
    uint32_t U[4][256];  // InvMixColumns of a key byte, for the decryption keys

    Tables()
    {
        uint8_t p = 1, q = 1;
        // Zero has no inverse and the walk below never reaches it, so its entry is set by hand.
        S[0] = 0x63;
        // Walk the multiplicative group with generator 3; q tracks 1/p.
        do {
            // The first pass gives p = 3 and q = 0xF6, the inverse of 3; the rotations XOR to r =
            // 0x18, so S[3] = 0x7B. S[1] is written last, when p returns to 1.
            p = static_cast<uint8_t>(p ^ xtime(p));
            q ^= static_cast<uint8_t>(q << 1);
            q ^= static_cast<uint8_t>(q << 2);
            q ^= static_cast<uint8_t>(q << 4);
            if (q & 0x80)
                q ^= 0x09;
            uint8_t r = static_cast<uint8_t>(q ^ (q << 1 | q >> 7) ^ (q << 2 | q >> 6) ^
                                             (q << 3 | q >> 5) ^ (q << 4 | q >> 4));
            S[p] = static_cast<uint8_t>(r ^ 0x63);
        } while (p != 1);
        for (int i = 0; i < 256; ++i)
            Si[S[i]] = static_cast<uint8_t>(i);
        for (int i = 0; i < 256; ++i) {
            uint8_t s = S[i], si = Si[i], x = static_cast<uint8_t>(i);
            T[0][i] = word(gmul(s, 2), s, s, gmul(s, 3));
            Ti[0][i] = word(gmul(si, 14), gmul(si, 9), gmul(si, 13), gmul(si, 11));
            U[0][i] = word(gmul(x, 14), gmul(x, 9), gmul(x, 13), gmul(x, 11));
            for (int t = 1; t < 4; ++t) {
                T[t][i] = ror8(T[t - 1][i]);
                Ti[t][i] = ror8(Ti[t - 1][i]);
                U[t][i] = ror8(U[t - 1][i]);
            }
        }
    }
};

const Tables &tables()
{
    // Built on the first call; C++ guarantees that concurrent first calls construct it once.
    static const Tables t;
    return t;
}

// Row shifts of ShiftRows by column count (4, 6, 8 columns).
void shifts(int columns, int s[4])
{
    s[0] = 0;
    s[1] = 1;
    // Four and six columns shift by 0, 1, 2, 3; eight columns by 0, 1, 3, 4.
    s[2] = columns == 8 ? 3 : 2;
    s[3] = columns == 8 ? 4 : 3;
}

void loadBlock(const char *in, uint32_t *a, int columns)
{
    // Row 0 goes into the top byte of each word, whatever the byte order of the host.
    auto *b = reinterpret_cast<const uint8_t *>(in);
    for (int j = 0; j < columns; ++j)
        a[j] = word(b[4 * j], b[4 * j + 1], b[4 * j + 2], b[4 * j + 3]);
}

void storeBlock(const uint32_t *a, char *out, int columns)
{
    auto *b = reinterpret_cast<uint8_t *>(out);
    for (int j = 0; j < columns; ++j) {
        b[4 * j] = static_cast<uint8_t>(a[j] >> 24);
        b[4 * j + 1] = static_cast<uint8_t>(a[j] >> 16);
        b[4 * j + 2] = static_cast<uint8_t>(a[j] >> 8);
        b[4 * j + 3] = static_cast<uint8_t>(a[j]);
    }
}

// One block through the rounds. The inverse cipher uses the equivalent form:
// the same structure with the inverse tables, right shifts and keys that have
// been through InvMixColumns.
void transform(const uint32_t (*K)[AES::kMaxBlockWords], int rounds, int columns, bool inverse,
               const char *in, char *out)
{
    const Tables &tb = tables();
    const uint32_t(*T)[256] = inverse ? tb.Ti : tb.T;
    const uint8_t *box = inverse ? tb.Si : tb.S;
    int s[4];
    shifts(columns, s);
    if (inverse) {
        // A right shift by s is a left shift by columns - s: with eight columns 1, 3, 4 become 7,
        // 5, 4.
        for (int r = 1; r < 4; ++r)
            s[r] = columns - s[r];
    }
    uint32_t a[AES::kMaxBlockWords];
    uint32_t t[AES::kMaxBlockWords];
    loadBlock(in, a, columns);
    for (int j = 0; j < columns; ++j)
        a[j] ^= K[0][j];
    for (int r = 1; r < rounds; ++r) {
        for (int j = 0; j < columns; ++j) {
            // Each new column reads four old ones, so the results collect in t and replace a only
            // after the whole row of columns is done.
            t[j] = T[0][a[j] >> 24] ^ T[1][(a[(j + s[1]) % columns] >> 16) & 0xFF] ^
                   T[2][(a[(j + s[2]) % columns] >> 8) & 0xFF] ^ T[3][a[(j + s[3]) % columns] & 0xFF] ^
                   K[r][j];
        }
        memcpy(a, t, sizeof(uint32_t) * columns);
    }
    for (int j = 0; j < columns; ++j) {
        // The last round has no MixColumns, hence the plain S-box instead of the round tables.
        t[j] = word(box[a[j] >> 24], box[(a[(j + s[1]) % columns] >> 16) & 0xFF],
                    box[(a[(j + s[2]) % columns] >> 8) & 0xFF], box[a[(j + s[3]) % columns] & 0xFF]) ^
               K[rounds][j];
    }
    storeBlock(t, out, columns);
}

bool validSize(int bytes)
{
    return bytes == 16 || bytes == 24 || bytes == 32;
}

}  // namespace

AES::AES() : m_keyed(false), m_Ke{}, m_Kd{}, m_keyLength(0), m_blockSize(0), m_rounds(0), m_chain0{}, m_chain{}
{
}

AES::~AES() = default;

void AES::MakeKey(const char *key, const char *chain, int keyLength, int blockSize)
{
    // A refused call returns before touching any member, so an earlier key and chain stay in
    // force.
    if (key == nullptr || !validSize(keyLength) || !validSize(blockSize))
        return;
    const Tables &tb = tables();
    const int nk = keyLength / 4;
    const int nb = blockSize / 4;
    m_keyLength = keyLength;
    m_blockSize = blockSize;
    // The larger of key and block decides: 16/16 bytes gives 10 rounds, 32/16 and 16/32 both give
    // 14.
    m_rounds = (nk > nb ? nk : nb) + 6;
    memset(m_chain0, 0, sizeof(m_chain0));
    if (chain != nullptr)
        memcpy(m_chain0, chain, blockSize);
    memcpy(m_chain, m_chain0, sizeof(m_chain));

    // Rijndael key schedule: Nb * (rounds + 1) words.
    const int total = nb * (m_rounds + 1);
    uint32_t w[(kMaxRounds + 1) * kMaxBlockWords];
    auto *k = reinterpret_cast<const uint8_t *>(key);
    for (int i = 0; i < nk; ++i)
        w[i] = word(k[4 * i], k[4 * i + 1], k[4 * i + 2], k[4 * i + 3]);
    uint8_t rcon = 1;
    for (int i = nk; i < total; ++i) {
        uint32_t t = w[i - 1];
        if (i % nk == 0) {
            // The byte order of the lookups performs the one-byte rotation together with the
            // substitution.
            t = word(tb.S[(t >> 16) & 0xFF], tb.S[(t >> 8) & 0xFF], tb.S[t & 0xFF], tb.S[t >> 24]) ^
                (uint32_t(rcon) << 24);
            // With a 16-byte key and a large block the constant runs past 0x80: i = 32 uses 0x80
            // and i = 36 uses 0x1B.
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Only 32-byte keys get here, halfway through each group of eight words: substitution
            // without rotation or constant.
            t = word(tb.S[t >> 24], tb.S[(t >> 16) & 0xFF], tb.S[(t >> 8) & 0xFF], tb.S[t & 0xFF]);
        }
        w[i] = w[i - nk] ^ t;
    }
    for (int r = 0; r <= m_rounds; ++r) {
        for (int j = 0; j < nb; ++j) {
            m_Ke[r][j] = w[r * nb + j];
            // Decryption takes the round keys in reverse. The first and last are added outside the
            // mixing rounds and therefore skip InvMixColumns.
            uint32_t d = w[(m_rounds - r) * nb + j];
            if (r > 0 && r < m_rounds)
                d = tb.U[0][d >> 24] ^ tb.U[1][(d >> 16) & 0xFF] ^ tb.U[2][(d >> 8) & 0xFF] ^ tb.U[3][d & 0xFF];
            m_Kd[r][j] = d;
        }
    }
    m_keyed = true;
}

// Fixed at four columns and without a key check of its own; EncryptBlock makes that check first.
void AES::DefEncryptBlock(const char *in, char *out)
{
    transform(m_Ke, m_rounds, 4, false, in, out);
}

void AES::DefDecryptBlock(const char *in, char *out)
{
    transform(m_Kd, m_rounds, 4, true, in, out);
}

void AES::EncryptBlock(const char *in, char *out)
{
    if (!m_keyed)
        return;
    if (m_blockSize == 16)
        DefEncryptBlock(in, out);
    else
        transform(m_Ke, m_rounds, m_blockSize / 4, false, in, out);
}

void AES::DecryptBlock(const char *in, char *out)
{
    if (!m_keyed)
        return;
    if (m_blockSize == 16)
        DefDecryptBlock(in, out);
    else
        transform(m_Kd, m_rounds, m_blockSize / 4, true, in, out);
}

void AES::Xor(char *buffer, const char *data)
{
    for (int i = 0; i < m_blockSize; ++i)
        buffer[i] ^= data[i];
}

void AES::Encrypt(const char *in, char *out, unsigned length, int mode)
{
    // m_blockSize is 0 until MakeKey succeeds, so m_keyed must be tested before the remainder is
    // taken. A length that is not a whole number of blocks leaves out untouched; no padding is
    // added.
    if (!m_keyed || length == 0 || length % m_blockSize != 0 || in == nullptr || out == nullptr)
        return;
    const unsigned bs = static_cast<unsigned>(m_blockSize);
    char block[32];
    for (unsigned off = 0; off < length; off += bs) {
        switch (mode) {
        case ECB:
            EncryptBlock(in + off, out + off);
            break;
        case CBC:
            // m_chain holds the previous cipher block, or the initial chain, and doubles as the
            // work buffer, so in is not modified.
            Xor(m_chain, in + off);
            EncryptBlock(m_chain, out + off);
            memcpy(m_chain, out + off, bs);
            break;
        case CFB:
            EncryptBlock(m_chain, block);
            Xor(block, in + off);
            memcpy(out + off, block, bs);
            // The feedback is the full cipher block, which block holds after the Xor.
            memcpy(m_chain, block, bs);
            break;
        default:
            return;
        }
    }
}

void AES::Decrypt(const char *in, char *out, unsigned length, int mode)
{
    if (!m_keyed || length == 0 || length % m_blockSize != 0 || in == nullptr || out == nullptr)
        return;
    const unsigned bs = static_cast<unsigned>(m_blockSize);
    char block[32];
    char cipher[32];
    for (unsigned off = 0; off < length; off += bs) {
        // Keep the cipher block: out may be the same buffer as in.
        memcpy(cipher, in + off, bs);
        switch (mode) {
        case ECB:
            DecryptBlock(cipher, out + off);
            break;
        case CBC:
            DecryptBlock(cipher, block);
            // The XOR needs the previous cipher block, so m_chain is replaced only afterwards.
            Xor(block, m_chain);
            memcpy(out + off, block, bs);
            memcpy(m_chain, cipher, bs);
            break;
        case CFB:
            // CFB runs the forward cipher in both directions.
            EncryptBlock(m_chain, block);
            Xor(block, cipher);
            memcpy(out + off, block, bs);
            memcpy(m_chain, cipher, bs);
            break;
        default:
            // The mode is the same for every block, so an unknown one returns on the first pass
            // with nothing written.
            return;
        }
    }
}
