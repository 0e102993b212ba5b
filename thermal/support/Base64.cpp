/*
 * Converts bytes to Base64 text and back through a 24-bit group: three bytes on one side, four
 * 6-bit values on the other. Encoding looks the values up in the alphabet table, while decoding
 * reverses that by character ranges, so the two must stay in step. Neither direction keeps state
 * between calls.
 */
#include "Base64.h"

#include <cstdint>

namespace {

// A constant array, not a string object: usable from other static initialisers.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of an alphabet character, -1 for anything else.
int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

std::string base64_encode(const unsigned char *bytes, unsigned length)
{
    std::string out;
    if (bytes == nullptr || length == 0)
        return out;
    out.reserve((length + 2) / 3 * 4);
    unsigned i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    unsigned rest = length - i;
    if (rest > 0) {
        // A single leftover byte fills the top 8 of the 24 bits and the unset bits read as zero:
        // 0x4D gives the values 19 and 16, so the text is "TQ==".
        uint32_t v = bytes[i] << 16;
        if (rest == 2)
            v |= bytes[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_decode(const std::string &text)
{
    std::string out;
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        int v = sextet(c);
        if (v < 0)
            break;  // "=", a line break, a blank: the text ends here
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, of which the low 4 are filler: "TQ" gives 1232, and shifting
    // right by 4 restores 0x4D. Three characters hold 18 bits with 2 of filler.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}
