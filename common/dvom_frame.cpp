/*
 * Turns received bytes into framing events, whole display frames into values and units, and
 * command numbers into bytes to send. dvom_frame_push collects bytes in the caller's framer and
 * copies a finished frame to `out`, the form in which the digit and unit decoders take it; these
 * two work separately and both need the selected gear. Their results carry sets_ flags: a field
 * whose flag is 0 is to be left as it was, not overwritten with the zero it holds.
 */
#include "dvom_frame.h"

#include <cstring>

namespace {

// Segment patterns in symbol-code order.
const uint8_t kSegments[] = {
    0xEB, 0x0A, 0xAD, 0x8F, 0x4E, 0xC7, 0xE7, 0x8A, 0xEF, 0xCF,  // 0..9
    0xEE, 0x23, 0x65, 0x27, 0x61, 0x04, 0x00, 0xE1, 0xEC, 0xE5, 0x24,
};
constexpr int kSymbols = sizeof kSegments;

constexpr uint8_t kHeader0[2] = {0x5A, 0xAA};
constexpr uint8_t kHeader1[2] = {0xA5, 0x55};
constexpr uint8_t kAckMark = 0xAA;  // byte 7 of an acknowledgement

bool bit(const uint8_t *frame, int byte, int b) { return (frame[byte] >> b) & 1u; }

bool is_first_header_byte(uint8_t b) { return b == kHeader0[0] || b == kHeader0[1]; }

// A null set awaits nothing, so no frame can then count as an acknowledgement; the second bound
// keeps an oversized count inside the array.
bool awaited(const dvom_ack_set *acks, uint8_t low)
{
    for (int i = 0; acks && i < acks->count && i < DVOM_ACKS_MAX; ++i)
        if (acks->low[i] == low)
            return true;
    return false;
}

// Where the next frame's header starts inside a complete window (bytes 0 and 1
// are this frame's own), -1 when nowhere.
int inner_header(const uint8_t rx[DVOM_RX_LEN])
{
    // A header whose first byte is the last one, rx[11], cannot be seen here because its second
    // byte has not arrived; dvom_frame_push catches that case through after_display.
    for (int i = 2; i + 1 < DVOM_RX_LEN; ++i)
        if (dvom_is_header(rx[i], rx[i + 1]))
            return i;
    return -1;
}

bool is_digit(uint8_t sym) { return sym <= 9; }

dvom_display special(uint8_t state, bool sets_value, float value)
{
    dvom_display d = {};
    d.state = state;
    d.sets_value = sets_value;
    d.value = value;
    return d;
}

dvom_unit_rule unit_pair(uint8_t unit, uint8_t unit_)
{
    dvom_unit_rule r = {};
    r.sets_unit = r.sets_unit_ = 1;
    r.unit = unit;
    r.unit_ = unit_;
    return r;
}

dvom_unit_rule voltage_rule(const uint8_t *f) { return bit(f, 7, 0) ? unit_pair(0, 0) : unit_pair(1, 1); }

dvom_unit_rule resistance_rule(const uint8_t *f)
{
    // Bit 2 of byte 7 is tested first and wins if both bits are set. Each pair is the power of
    // 1,000 and the unit_str index, so (2, 4) means 1,000² ohms shown as MΩ.
    return bit(f, 7, 2) ? unit_pair(2, 4) : bit(f, 6, 6) ? unit_pair(1, 3) : unit_pair(0, 2);
}

dvom_unit_rule current_rule(const uint8_t *f)
{
    return bit(f, 6, 4) ? unit_pair(0, 13) : bit(f, 7, 0) ? unit_pair(1, 14) : unit_pair(2, 15);
}

dvom_unit_rule with_function(dvom_unit_rule r, uint8_t gears_)
{
    r.sets_gears_ = 1;
    r.gears_ = gears_;
    return r;
}

dvom_unit_rule with_frequency(dvom_unit_rule r, const uint8_t *f)
{
    r.sets_frequency = 1;
    // High byte first: 0x00 0x32 gives 50.
    r.frequency = static_cast<uint16_t>(f[10] << 8 | f[11]);
    return r;
}

}  // namespace

uint8_t nixietube_data_analysis(uint8_t segments)
{
    // Blank is the listed pattern 0x00, so an unlit digit yields DVOM_SYM_BLANK and not the
    // invalid code.
    for (int i = 0; i < kSymbols; ++i)
        if (kSegments[i] == segments)
            return static_cast<uint8_t>(i);
    return DVOM_SYM_INVALID;
}

uint8_t dvom_symbol_segments(uint8_t symbol) { return symbol < kSymbols ? kSegments[symbol] : 0; }

uint8_t dvom_digit_segments(const uint8_t frame[DVOM_RX_LEN], int k)
{
    // A digit straddles two bytes: 0xE0 followed by 0x0B gives 0xEB, the digit 0. Bit 4 of the
    // first byte is masked out because it carries the minus sign (digit 1) or a decimal point
    // (digits 2 to 4), which would spoil the table lookup.
    uint8_t b = static_cast<uint8_t>((frame[k + 1] & 0xF0) | (frame[k + 2] & 0x0F));
    return static_cast<uint8_t>(b & ~0x10);
}

bool dvom_is_header(uint8_t first, uint8_t second)
{
    return (first == kHeader0[0] && second == kHeader1[0]) || (first == kHeader0[1] && second == kHeader1[1]);
}

dvom_frame_event dvom_frame_push(dvom_framer *f, uint8_t byte, const dvom_ack_set *acks, uint8_t out[DVOM_RX_LEN])
{
    uint8_t *rx = f->rx;
    const bool after_display = f->after_display;
    // Cleared on every call, so the lost-byte check applies to the one byte right after a display
    // frame.
    f->after_display = 0;
    if (after_display && dvom_is_header(rx[DVOM_RX_LEN - 1], byte)) {
        rx[0] = rx[DVOM_RX_LEN - 1];
        rx[1] = byte;
        f->rx_len = 2;
        return DVOM_FRAME_SHORT;
    }
    if (f->rx_len >= DVOM_RX_LEN)
        f->rx_len = 0;
    rx[f->rx_len++] = byte;
    if (f->rx_len == 1) {
        if (!is_first_header_byte(byte))
            f->rx_len = 0;
        return DVOM_FRAME_NONE;
    }
    if (f->rx_len == 2) {
        if (!dvom_is_header(rx[0], byte)) {
            // This byte may itself start the next frame: looking again at it keeps
            // "5A 5A A5 ..." from costing a whole frame.
            rx[0] = byte;
            f->rx_len = is_first_header_byte(byte) ? 1 : 0;
        }
        return DVOM_FRAME_NONE;
    }
    if (f->rx_len < DVOM_RX_LEN)
        return DVOM_FRAME_NONE;

    // Copied before the memmove below shifts the buffer. All 12 bytes go out even when the event
    // turns out to be an acknowledgement, so `out` must have room for them.
    std::memcpy(out, rx, DVOM_RX_LEN);
    int next = inner_header(rx);
    if (next < 0) {
        f->rx_len = 0;
        f->after_display = 1;
        return DVOM_FRAME_DISPLAY;
    }
    // A display frame can hold the same bytes 0..9 as an acknowledgement; only
    // a frame header right after the tenth byte tells them apart.
    bool ack = next == DVOM_ACK_LEN && rx[0] == kHeader0[1] && rx[1] == kHeader1[1] && awaited(acks, rx[3]) &&
               rx[7] == kAckMark;
    // Since `next` lies between 2 and 10, 2 to 10 bytes remain, starting with a header already
    // checked. An acknowledgement (next = 10) leaves just that header, and ten more bytes complete
    // the next frame.
    std::memmove(rx, rx + next, DVOM_RX_LEN - next);
    f->rx_len = static_cast<uint8_t>(DVOM_RX_LEN - next);
    return ack ? DVOM_FRAME_ACK : DVOM_FRAME_CUT;
}

dvom_display dvom_decode_display(const uint8_t frame[DVOM_RX_LEN], uint8_t gears, uint8_t temperature_range)
{
    uint8_t d[4];
    for (int k = 0; k < 4; ++k)
        d[k] = nixietube_data_analysis(dvom_digit_segments(frame, k + 1));

    if (d[0] == DVOM_SYM_A && d[1] == DVOM_SYM_U && d[2] == DVOM_SYM_t && d[3] == DVOM_SYM_o) {
        dvom_display r = special(DVOM_STATE_AUTO, true, 0.0f);
        r.blank_unit = 1;
        return r;
    }
    if (d[1] == 0 && d[2] == DVOM_SYM_L)
        return special(DVOM_STATE_OL, true, 20.0f);
    // Must come before the digit loop, where blanks count as zeros and four of them would read as
    // the number 0.
    if (d[0] == DVOM_SYM_BLANK && d[1] == DVOM_SYM_BLANK && d[2] == DVOM_SYM_BLANK && d[3] == DVOM_SYM_BLANK)
        return special(DVOM_STATE_BLANK, false, 0.0f);
    if (d[0] == DVOM_SYM_BLANK && d[1] == DVOM_SYM_C && d[2] == DVOM_SYM_A && d[3] == DVOM_SYM_L) {
        dvom_display r = special(DVOM_STATE_CAL, true, 0.0f);
        r.shows_cal = 1;
        return r;
    }
    if (d[1] == DVOM_SYM_P && d[2] == DVOM_SYM_A && d[3] == 5)
        return special(DVOM_STATE_PAS, true, 0.0f);
    if (d[1] == DVOM_SYM_E && d[2] == DVOM_SYM_r) {
        uint8_t state = d[3] == 1 ? DVOM_STATE_ER1 : d[3] == 2 ? DVOM_STATE_ER2 : d[3] == 3 ? DVOM_STATE_ER3
                                                                                        : DVOM_STATE_ERC;
        return special(state, true, 0.0f);
    }
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        // Letters and dashes (such as "----" while the chip ranges) are no number.
        if (!is_digit(d[k]) && d[k] != DVOM_SYM_BLANK)
            return special(DVOM_STATE_KEEP, false, 0.0f);
        // A blank keeps its place as a zero: blank, 1, 2, 3 gives 123.
        n = n * 10 + (is_digit(d[k]) ? d[k] : 0);
    }
    bool frequency = gears == eGears_Frequency;
    // The flag is a leading 1 before the four digits: 2345 becomes 12345, and with four decimals
    // 1.2345. The frequency gear ignores both this bit and the four-decimal one.
    if (bit(frame, 2, 3) && !frequency)
        n += 10000;
    uint8_t decimals = 0;
    if (bit(frame, 8, 7) && !frequency)
        decimals = 4;
    else if (bit(frame, 3, 4))
        decimals = 3;
    else if (bit(frame, 4, 4))
        decimals = 2;
    else if (bit(frame, 5, 4))
        decimals = 1;
    static const float kPow10[] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f};
    float value = static_cast<float>(n) / kPow10[decimals];
    // The sign has to go on before the Fahrenheit conversion: -10 gives 14, while negating
    // afterwards would give -50.
    if (bit(frame, 2, 4))
        value = -value;
    if (gears == eGears_Temp && temperature_range != 0)
        value = value * 9.0f / 5.0f + 32.0f;
    dvom_display r = special(DVOM_STATE_NUMBER, true, value);
    r.sets_decimals = 1;
    r.decimal_point = decimals;
    return r;
}

uint8_t dvom_decode_live(const uint8_t frame[DVOM_RX_LEN])
{
    static const uint8_t kLive[5] = {0x00, 0xE0, 0x6B, 0x01, 0x00};
    return std::memcmp(frame + 2, kLive, sizeof kLive) == 0 ? DVOM_STATE_LIVE : DVOM_STATE_BLANK;
}

dvom_unit_rule dvom_decode_unit(const uint8_t frame[DVOM_RX_LEN], uint8_t gears, uint8_t temperature_range)
{
    const uint8_t *f = frame;
    switch (gears) {
    case eGears_Auto:
        // The indicators are tested in order and the first one set decides. With none set, the
        // empty rule leaves unit and function unchanged.
        if (bit(f, 7, 3))
            return with_function(resistance_rule(f), eGears_OnOff);
        if (bit(f, 7, 5))
            return with_function(resistance_rule(f), eGears_Res);
        if (bit(f, 2, 1))
            return with_function(voltage_rule(f), eGears_DCV);
        if (bit(f, 2, 0))
            return with_frequency(with_function(voltage_rule(f), eGears_ACV), f);
        return dvom_unit_rule{};
    case eGears_DCV:
    case eGears_Diode:
        return voltage_rule(f);
    case eGears_ACV:
        return with_frequency(voltage_rule(f), f);
    case eGears_Res:
    case eGears_OnOff:
        return resistance_rule(f);
    case eGears_Cap:
        return bit(f, 6, 5)   ? unit_pair(0, 9)
               : bit(f, 6, 4) ? unit_pair(1, 10)
               : bit(f, 7, 0) ? unit_pair(2, 11)
                              : unit_pair(3, 12);
    case eGears_Temp:
        return temperature_range ? unit_pair(1, 17) : unit_pair(0, 16);
    case eGears_Frequency:
        return bit(f, 7, 2) ? unit_pair(2, 20) : bit(f, 6, 6) ? unit_pair(1, 19) : unit_pair(0, 18);
    case eGears_DCmA:
    case eGears_DCA:
    case eGears_ACmA:
    case eGears_ACA:
        return current_rule(f);
    case eGears_CAL: {
        if (bit(f, 8, 1))
            return with_function(unit_pair(0, 0), eGears_DCV);
        if (bit(f, 7, 5))
            return with_function(unit_pair(1, 3), eGears_Res);
        if (bit(f, 8, 5))
            return with_function(unit_pair(0, 16), eGears_Temp);
        // Only the unit text is blanked; the power of 1,000 and the reported function stay as they
        // were.
        if (!bit(f, 8, 0)) {
            dvom_unit_rule r = {};
            r.sets_unit_ = 1;
            r.unit_ = DVOM_UNIT_BLANK;
            return r;
        }
        return with_function(current_rule(f), bit(f, 7, 0) ? eGears_DCmA : eGears_DCA);
    }
    default:  // LIVE, NCV
        return dvom_unit_rule{};
    }
}

void dvom_command_frame(uint16_t command, uint8_t out[DVOM_TX_LEN])
{
    std::memset(out, 0, DVOM_TX_LEN);
    out[0] = 0xAA;
    out[1] = 0x55;
    out[2] = static_cast<uint8_t>(command >> 8);
    out[3] = static_cast<uint8_t>(command & 0xFF);
    // The cast keeps the low 8 bits of the sum. For 0x0514 the frame is AA 55 05 14, five zeros,
    // then 19.
    out[9] = static_cast<uint8_t>(out[2] + out[3]);
}

int dvom_gear_command(int gear)
{
    // Tested first because calibration is number 15, just past the end of frame_function, and the
    // range check would refuse it.
    if (gear == eGears_CAL)
        return DVOM_CMD_CAL;
    if (gear < 0 || gear >= DVOM_SELECTABLE_GEARS)
        return -1;
    return DVOM_CMD_SELECT + frame_function[gear];
}
