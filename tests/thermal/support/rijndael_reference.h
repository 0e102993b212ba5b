#pragma once
// A deliberately plain, byte-at-a-time Rijndael encryption of one block, written
// from the algorithm's definition (S-box from the field inverse and the affine
// map, state as rows and columns, explicit ShiftRows/MixColumns). Slow; used
// only to check the table-driven cipher for the 24- and 32-byte blocks, which
// have no published vectors here.
#include <cstdint>
#include <string>
#include <vector>

namespace rijndael_reference {

inline uint8_t mul(uint8_t a, uint8_t b)
{
    uint8_t p = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & 1)
            p ^= a;
        bool high = a & 0x80;
        a = static_cast<uint8_t>(a << 1);
        if (high)
            a ^= 0x1B;
        b >>= 1;
    }
    return p;
}

inline uint8_t sbox(uint8_t x)
{
    uint8_t inv = 0;
    for (int c = 1; c < 256 && x != 0; ++c) {
        if (mul(x, static_cast<uint8_t>(c)) == 1) {
            inv = static_cast<uint8_t>(c);
            break;
        }
    }
    uint8_t out = 0x63;
    for (int bit = 0; bit < 8; ++bit) {
        int v = ((inv >> bit) ^ (inv >> ((bit + 4) % 8)) ^ (inv >> ((bit + 5) % 8)) ^ (inv >> ((bit + 6) % 8)) ^
                 (inv >> ((bit + 7) % 8))) &
                1;
        out ^= static_cast<uint8_t>(v << bit);
    }
    return out;
}

// key and block lengths in bytes (16, 24 or 32).
inline std::string encryptBlock(const std::string &key, const std::string &in)
{
    const int nk = static_cast<int>(key.size()) / 4;
    const int nb = static_cast<int>(in.size()) / 4;
    const int nr = (nk > nb ? nk : nb) + 6;
    // Key schedule, one 4-byte word per entry.
    std::vector<std::vector<uint8_t>> w(static_cast<size_t>(nb * (nr + 1)), std::vector<uint8_t>(4));
    for (int i = 0; i < nk; ++i)
        for (int j = 0; j < 4; ++j)
            w[i][j] = static_cast<uint8_t>(key[4 * i + j]);
    uint8_t rcon = 1;
    for (int i = nk; i < nb * (nr + 1); ++i) {
        std::vector<uint8_t> t = w[i - 1];
        if (i % nk == 0) {
            t = {sbox(t[1]), sbox(t[2]), sbox(t[3]), sbox(t[0])};
            t[0] ^= rcon;
            rcon = mul(rcon, 2);
        } else if (nk > 6 && i % nk == 4) {
            for (auto &b : t)
                b = sbox(b);
        }
        for (int j = 0; j < 4; ++j)
            w[i][j] = w[i - nk][j] ^ t[j];
    }
    uint8_t s[4][8];
    for (int c = 0; c < nb; ++c)
        for (int r = 0; r < 4; ++r)
            s[r][c] = static_cast<uint8_t>(in[4 * c + r]);
    auto addKey = [&](int round) {
        for (int c = 0; c < nb; ++c)
            for (int r = 0; r < 4; ++r)
                s[r][c] ^= w[round * nb + c][r];
    };
    const int shift[4] = {0, 1, nb == 8 ? 3 : 2, nb == 8 ? 4 : 3};
    addKey(0);
    for (int round = 1; round <= nr; ++round) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < nb; ++c)
                s[r][c] = sbox(s[r][c]);
        for (int r = 1; r < 4; ++r) {
            uint8_t row[8];
            for (int c = 0; c < nb; ++c)
                row[c] = s[r][(c + shift[r]) % nb];
            for (int c = 0; c < nb; ++c)
                s[r][c] = row[c];
        }
        if (round < nr) {
            for (int c = 0; c < nb; ++c) {
                uint8_t a[4] = {s[0][c], s[1][c], s[2][c], s[3][c]};
                for (int r = 0; r < 4; ++r)
                    s[r][c] = mul(a[r], 2) ^ mul(a[(r + 1) % 4], 3) ^ a[(r + 2) % 4] ^ a[(r + 3) % 4];
            }
        }
        addKey(round);
    }
    std::string out(in.size(), '\0');
    for (int c = 0; c < nb; ++c)
        for (int r = 0; r < 4; ++r)
            out[4 * c + r] = static_cast<char>(s[r][c]);
    return out;
}

}  // namespace rijndael_reference
