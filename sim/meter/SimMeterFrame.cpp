/*
 * Turns a reading or a status word into the bytes the meter chip sends. A display is built by
 * number() or text(), which settle its four symbols; the encoder then maps each symbol to segments
 * and merges in the sign, point and unit bits. Command and acknowledgement frames are built apart
 * from that, with one common layout and checksum. No state is kept between calls, so a result
 * depends on its arguments alone.
 */
#include "SimMeterFrame.h"

#include <cmath>
#include <cstdlib>

namespace {

struct Glyph {
    char ch;
    uint8_t pattern;  // segments, bit 4 unused
};

const Glyph kGlyphs[] = {
    {'0', 0xEB}, {'1', 0x0A}, {'2', 0xAD}, {'3', 0x8F}, {'4', 0x4E}, {'5', 0xC7}, {'S', 0xC7},
    {'6', 0xE7}, {'7', 0x8A}, {'8', 0xEF}, {'9', 0xCF}, {'A', 0xEE}, {'U', 0x23}, {'t', 0x65},
    {'o', 0x27}, {'L', 0x61}, {'-', 0x04}, {' ', 0x00}, {'C', 0xE1}, {'P', 0xEC}, {'E', 0xE5},
    {'r', 0x24},
};

uint8_t pattern_of(char ch)
{
    for (const Glyph &g : kGlyphs)
        if (g.ch == ch)
            return g.pattern;
    return 0x01;  // a single segment: no symbol has it
}

void set_bit(std::vector<uint8_t> &f, int byte, int bit, bool on)
{
    // A false flag leaves the bit alone instead of clearing it, so flags can be merged into bytes
    // that already hold segments.
    if (on)
        f[byte] |= static_cast<uint8_t>(1u << bit);
}

}  // namespace

SimMeterDisplay SimMeterDisplay::number(double value, int decimals, uint32_t flags)
{
    SimMeterDisplay d;
    d.decimals = decimals;
    d.flags = flags;
    d.negative = value < 0;
    long counts = std::lround(std::fabs(value) * std::pow(10.0, decimals));
    // The display has four digits plus a leading "1": 12.345 with three decimals is 12345 counts,
    // which sets over_10000 and leaves "2345".
    if (counts >= 10000) {
        d.over_10000 = true;
        counts -= 10000;
    }
    counts %= 10000;
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, counts /= 10)
        s[i] = static_cast<char>('0' + counts % 10);
    // The units digit and everything after the point always show.
    int units = 3 - decimals;
    // For 25 with one decimal, "0250" has its units digit at index 2, so only index 0 is blanked.
    // With the leading "1" lit the zeros are significant: 10050 counts keep "0050".
    for (int i = 0; i < units && s[i] == '0' && !d.over_10000; ++i)
        s[i] = ' ';
    d.symbols = s;
    return d;
}

SimMeterDisplay SimMeterDisplay::text(const std::string &symbols, uint32_t flags)
{
    SimMeterDisplay d;
    d.symbols = (symbols + "    ").substr(0, 4);
    d.flags = flags;
    return d;
}

std::vector<uint8_t> sim_meter_encode(const SimMeterDisplay &d)
{
    std::vector<uint8_t> f(12, 0);
    f[0] = d.alt_header ? 0xAA : 0x5A;
    f[1] = d.alt_header ? 0x55 : 0xA5;
    // symbols is a public field and may have been set to another length, so it is padded and cut
    // again; this keeps sym[k - 1] in range.
    std::string sym = (d.symbols + "    ").substr(0, 4);
    // Digit k spans the low nibble of byte k + 2 and the high nibble of byte k + 1.
    for (int k = 1; k <= 4; ++k) {
        // For k = 1 and '5' (0xC7), byte 2 gets 0xC0 and byte 3 gets 0x07. The low nibble of byte
        // 2 and the high nibble of byte 6 take no segments and are free for the flags below.
        uint8_t p = pattern_of(sym[k - 1]);
        f[k + 1] |= p & 0xE0;  // bit 4 of the high nibble carries a flag, not a segment
        f[k + 2] |= p & 0x0F;
    }
    set_bit(f, 2, 4, d.negative);
    set_bit(f, 2, 3, d.over_10000);
    set_bit(f, 2, 1, d.flags & SIM_METER_DC);
    set_bit(f, 2, 0, d.flags & SIM_METER_AC);
    // At most one point bit is set, since decimals has a single value; 0 lights no point.
    set_bit(f, 3, 4, d.decimals == 3);
    set_bit(f, 4, 4, d.decimals == 2);
    set_bit(f, 5, 4, d.decimals == 1);
    set_bit(f, 8, 7, d.decimals == 4);
    set_bit(f, 6, 4, d.flags & SIM_METER_MICRO);
    set_bit(f, 6, 5, d.flags & SIM_METER_NANO);
    set_bit(f, 6, 6, d.flags & SIM_METER_KILO);
    set_bit(f, 7, 0, d.flags & SIM_METER_MILLI);
    set_bit(f, 7, 2, d.flags & SIM_METER_MEGA);
    set_bit(f, 7, 3, d.flags & SIM_METER_CONTINUITY);
    set_bit(f, 7, 5, d.flags & SIM_METER_OHM);
    set_bit(f, 8, 0, d.flags & SIM_METER_CURRENT);
    set_bit(f, 8, 1, d.flags & SIM_METER_MILLIVOLT);
    set_bit(f, 8, 5, d.flags & SIM_METER_TEMPERATURE);
    // High byte first: 50 is sent as 00 32.
    f[10] = static_cast<uint8_t>(d.frequency >> 8);
    f[11] = static_cast<uint8_t>(d.frequency & 0xFF);
    return f;
}

SimMeterDisplay sim_meter_live_display(void) { return SimMeterDisplay::text(" 0L "); }

std::vector<uint8_t> sim_meter_command_bytes(uint16_t command)
{
    uint8_t hi = static_cast<uint8_t>(command >> 8), lo = static_cast<uint8_t>(command & 0xFF);
    // 0x050C becomes AA 55 05 0C, five zero bytes and the checksum 11.
    return {0xAA, 0x55, hi, lo, 0, 0, 0, 0, 0, static_cast<uint8_t>(hi + lo)};
}

std::vector<uint8_t> sim_meter_ack_bytes(uint16_t command)
{
    uint8_t hi = static_cast<uint8_t>(command >> 8), lo = static_cast<uint8_t>(command & 0xFF);
    // The 0xAA at index 7 is outside the checksum, so command and acknowledgement end in the same
    // byte.
    return {0xAA, 0x55, hi, lo, 0, 0, 0, 0xAA, 0, static_cast<uint8_t>(hi + lo)};
}
