// The meter chip's frames as pure functions: segment table, display decoding,
// unit rules, framing and command frames. Frames come from the simulated chip's
// own encoder (a second implementation) or are written out byte by byte.
#include "support/case_name.h"
#include "dvom_frame.h"

#include <algorithm>
#include "SimMeterFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads as 12.34 in the DC voltage gear. Given as literal bytes, it checks the decoder without
// relying on the simulated encoder, and it is the base for the minus sign case.
const Bytes kDcv1234 = {0x5A, 0xA5, 0x02, 0xAA, 0x9D, 0x4F, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00};

// Works on its own copy, so shared constants stay as they are. The index is not checked and must
// lie within the frame.
Bytes with_byte(Bytes b, int i, uint8_t v)
{
    b[i] = v;
    return b;
}

Bytes frame_of(const SimMeterDisplay &d) { return sim_meter_encode(d); }

TEST(MeterSegments, EveryListedPatternAndNoOther)
{
    // The position in this array is the symbol number the decoder must return: 0x0A stands second
    // and so has to give 1. Reordering the entries changes what the test demands.
    const uint8_t patterns[] = {0xEB, 0x0A, 0xAD, 0x8F, 0x4E, 0xC7, 0xE7, 0x8A, 0xEF, 0xCF, 0xEE,
                                0x23, 0x65, 0x27, 0x61, 0x04, 0x00, 0xE1, 0xEC, 0xE5, 0x24};
    int listed = 0;
    for (int p = 0; p < 256; ++p) {
        uint8_t sym = nixietube_data_analysis(static_cast<uint8_t>(p));
        const uint8_t *hit = std::find(std::begin(patterns), std::end(patterns), p);
        if (hit == std::end(patterns)) {
            EXPECT_EQ(sym, DVOM_SYM_INVALID) << std::hex << p;
            continue;
        }
        ++listed;
        EXPECT_EQ(sym, hit - patterns) << std::hex << p;
        // The way back must give the same pattern, so the table has to be one to one in both
        // directions.
        EXPECT_EQ(dvom_symbol_segments(sym), p);
    }
    // Confirms that each entry was met once. A pattern entered twice would be found once in the
    // sweep and leave the count one short.
    EXPECT_EQ(listed, 21);
}

struct DisplayCase {
    const char *name;
    Bytes frame;
    uint8_t gears;
    uint8_t temperature_range;
    uint8_t state;
    float value;     // checked when the frame sets a value
    // Number frames set the decimals, even to 0 as for "12"; the word and dash displays do not
    // touch them.
    int decimals;    // -1: the frame leaves the decimals alone
};

class MeterDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MeterDisplay, Decodes)
{
    const DisplayCase &c = GetParam();
    // The decoder gets a bare pointer without a length, so a test frame of the wrong size has to
    // stop here.
    ASSERT_EQ(c.frame.size(), 12u);
    dvom_display d = dvom_decode_display(c.frame.data(), c.gears, c.temperature_range);
    EXPECT_EQ(d.state, c.state);
    // In these two states the record keeps the value it had. The other states set one, even the
    // words: overload carries 20 and the error texts carry 0.
    if (c.state == DVOM_STATE_KEEP || c.state == DVOM_STATE_BLANK) {
        EXPECT_FALSE(d.sets_value);
    } else {
        ASSERT_TRUE(d.sets_value);
        EXPECT_FLOAT_EQ(d.value, c.value);
    }
    EXPECT_EQ(d.sets_decimals != 0, c.decimals >= 0);
    if (c.decimals >= 0) {
        EXPECT_EQ(d.decimal_point, c.decimals);
    }
    // These flags belong to one state each: the unit is blanked for AUto, and shows_cal is set for
    // CAL but not for the pass and error texts of the same gear.
    EXPECT_EQ(d.blank_unit != 0, c.state == DVOM_STATE_AUTO);
    EXPECT_EQ(d.shows_cal != 0, c.state == DVOM_STATE_CAL);
}

constexpr uint8_t K = DVOM_STATE_KEEP;

INSTANTIATE_TEST_SUITE_P(
    Frames, MeterDisplay,
    ::testing::Values(
        DisplayCase{"dcv_12_34", kDcv1234, eGears_DCV, 0, 0, 12.34f, 2},
        DisplayCase{"minus_sign", with_byte(kDcv1234, 2, 0x12), eGears_DCV, 0, 0, -12.34f, 2},
        DisplayCase{"full_scale_1999_9",
                    {0x5A, 0xA5, 0xC8, 0xCF, 0xCF, 0xDF, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00}, eGears_DCV, 0, 0,
                    1999.9f, 1},
        DisplayCase{"alternative_header", frame_of([] {
                        SimMeterDisplay d = SimMeterDisplay::number(5.678, 3);
                        d.alt_header = true;
                        return d;
                    }()),
                    eGears_DCV, 0, 0, 5.678f, 3},
        DisplayCase{"four_decimals", frame_of(SimMeterDisplay::number(0.1234, 4)), eGears_Cap, 0, 0, 0.1234f, 4},
        DisplayCase{"no_decimals_leading_blanks", frame_of(SimMeterDisplay::number(12, 0)), eGears_Res, 0, 0, 12, 0},
        DisplayCase{"blank_inside_counts_zero", frame_of(SimMeterDisplay::text("1 2 ")), eGears_DCV, 0, 0, 1020, 0},
        // Frequency: the 10,000 bit and the four-decimals bit mean something else.
        DisplayCase{"frequency_ignores_10000_and_4_decimals", [] {
                        // If both bits counted here, 1234 would become 11234 at four decimals,
                        // 1.1234. In the frequency gear the result must stay 12.34.
                        SimMeterDisplay d = SimMeterDisplay::number(12.34, 2);
                        d.over_10000 = true;
                        Bytes f = sim_meter_encode(d);
                        f[8] |= 0x80;
                        return f;
                    }(),
                    eGears_Frequency, 0, 0, 12.34f, 2},
        DisplayCase{"other_gear_takes_4_decimals_first", [] {
                        // Now the points for two and for four decimals are both set. Outside the
                        // frequency gear four is tested first, so the digits 1234 read as 0.1234.
                        Bytes f = frame_of(SimMeterDisplay::number(12.34, 2));
                        f[8] |= 0x80;
                        return f;
                    }(),
                    eGears_DCV, 0, 0, 0.1234f, 4},
        DisplayCase{"temperature_celsius", frame_of(SimMeterDisplay::number(25.0, 1)), eGears_Temp, 0, 0, 25.0f, 1},
        DisplayCase{"temperature_fahrenheit", frame_of(SimMeterDisplay::number(25.0, 1)), eGears_Temp, 1, 0, 77.0f,
                    1},
        DisplayCase{"fahrenheit_only_in_temperature_gear", frame_of(SimMeterDisplay::number(25.0, 1)), eGears_DCV,
                    1, 0, 25.0f, 1},
        DisplayCase{"auto", frame_of(SimMeterDisplay::text("AUto")), eGears_Auto, 0, DVOM_STATE_AUTO, 0.0f, -1},
        DisplayCase{"overload", frame_of(SimMeterDisplay::text(" 0L ")), eGears_Res, 0, DVOM_STATE_OL, 20.0f, -1},
        DisplayCase{"blank", frame_of(SimMeterDisplay::text("    ")), eGears_DCV, 0, DVOM_STATE_BLANK, 0, -1},
        DisplayCase{"calibration", frame_of(SimMeterDisplay::text(" CAL")), eGears_Res, 0, DVOM_STATE_CAL, 0, -1},
        DisplayCase{"pass", frame_of(SimMeterDisplay::text(" PA5")), eGears_CAL, 0, DVOM_STATE_PAS, 0, -1},
        DisplayCase{"error_1", frame_of(SimMeterDisplay::text(" Er1")), eGears_CAL, 0, DVOM_STATE_ER1, 0, -1},
        DisplayCase{"error_2", frame_of(SimMeterDisplay::text(" Er2")), eGears_CAL, 0, DVOM_STATE_ER2, 0, -1},
        DisplayCase{"error_3", frame_of(SimMeterDisplay::text(" Er3")), eGears_CAL, 0, DVOM_STATE_ER3, 0, -1},
        DisplayCase{"error_c", frame_of(SimMeterDisplay::text(" ErC")), eGears_CAL, 0, DVOM_STATE_ERC, 0, -1},
        // Letters and dashes in digit positions are no number.
        DisplayCase{"dashes", frame_of(SimMeterDisplay::text("----")), eGears_DCV, 0, K, 0, -1},
        DisplayCase{"letter_among_digits", frame_of(SimMeterDisplay::text("12A4")), eGears_DCV, 0, K, 0, -1},
        DisplayCase{"unlisted_pattern", frame_of(SimMeterDisplay::text("1?34")), eGears_DCV, 0, K, 0, -1}),
    CaseName());

// Bytes 2 to 6 have to match as a whole. One extra bit in either end byte, or an ordinary number,
// gives BLANK, so there is no state in between for a near match.
TEST(MeterDisplay, LiveWirePatternOnlyExactly)
{
    EXPECT_EQ(dvom_decode_live(frame_of(sim_meter_live_display()).data()), DVOM_STATE_LIVE);
    Bytes f = frame_of(sim_meter_live_display());
    EXPECT_EQ(Bytes(f.begin() + 2, f.begin() + 7), (Bytes{0x00, 0xE0, 0x6B, 0x01, 0x00}));
    EXPECT_EQ(dvom_decode_live(with_byte(f, 2, 0x02).data()), DVOM_STATE_BLANK);  // DC shown as well
    EXPECT_EQ(dvom_decode_live(with_byte(f, 6, 0x40).data()), DVOM_STATE_BLANK);
    EXPECT_EQ(dvom_decode_live(frame_of(SimMeterDisplay::number(1.0, 0)).data()), DVOM_STATE_BLANK);
    // Bytes 7..11 play no part.
    EXPECT_EQ(dvom_decode_live(with_byte(f, 8, 0xFF).data()), DVOM_STATE_LIVE);
}

struct UnitCase {
    const char *name;
    uint8_t gears;
    uint32_t flags;
    uint8_t temperature_range;
    // Step within the quantity, from the smallest scale up: for resistance 0 is ohms, 1 kilo, 2
    // mega. For voltage 0 is millivolts, so plain volts are 1.
    int unit;    // -1: left alone
    // Number in the one list that covers all quantities: kilohms are step 1 of resistance but
    // entry 3 here.
    int unit_;   // -1: left alone
    // Set where the gear alone does not say what is measured, in Auto and in calibration: the gear
    // the reading really belongs to.
    int gears_;  // -1: left alone
    int frequency;  // -1: left alone
};

class MeterUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(MeterUnit, FollowsTheGearsRule)
{
    const UnitCase &c = GetParam();
    SimMeterDisplay d = SimMeterDisplay::number(1.5, 1, c.flags);
    // Put into each frame, also where no frequency is expected. A -1 in the table therefore proves
    // that the rule ignored these bytes, not that they were empty.
    d.frequency = 0x1234;
    dvom_unit_rule r = dvom_decode_unit(sim_meter_encode(d).data(), c.gears, c.temperature_range);
    // Folds flag and value into one number, so a field set when it should not be fails just like a
    // wrong value.
    EXPECT_EQ(r.sets_unit ? r.unit : -1, c.unit);
    EXPECT_EQ(r.sets_unit_ ? r.unit_ : -1, c.unit_);
    EXPECT_EQ(r.sets_gears_ ? r.gears_ : -1, c.gears_);
    EXPECT_EQ(r.sets_frequency ? r.frequency : -1, c.frequency);
}

// Many cases set two or more flags at once to pin the order of the tests. Mega wins over kilo,
// nano over micro, micro over milli; in Auto continuity comes before resistance, then DC, then AC.
// Calibration has rules of its own: resistance is in kilohms without the kilo flag, temperature is
// in Celsius even with range 1, and a frame that fits nothing blanks the unit, where Auto leaves
// it alone.
INSTANTIATE_TEST_SUITE_P(
    Rules, MeterUnit,
    ::testing::Values(
        UnitCase{"dcv_volts", eGears_DCV, SIM_METER_DC, 0, 1, 1, -1, -1},
        UnitCase{"dcv_millivolts", eGears_DCV, SIM_METER_DC | SIM_METER_MILLI, 0, 0, 0, -1, -1},
        UnitCase{"diode_volts", eGears_Diode, 0, 0, 1, 1, -1, -1},
        UnitCase{"acv_with_frequency", eGears_ACV, SIM_METER_AC, 0, 1, 1, -1, 0x1234},
        UnitCase{"res_ohms", eGears_Res, SIM_METER_OHM, 0, 0, 2, -1, -1},
        UnitCase{"res_kilo", eGears_Res, SIM_METER_OHM | SIM_METER_KILO, 0, 1, 3, -1, -1},
        UnitCase{"res_mega_before_kilo", eGears_Res, SIM_METER_MEGA | SIM_METER_KILO, 0, 2, 4, -1, -1},
        UnitCase{"continuity_kilo", eGears_OnOff, SIM_METER_KILO, 0, 1, 3, -1, -1},
        UnitCase{"cap_nano_before_micro", eGears_Cap, SIM_METER_NANO | SIM_METER_MICRO, 0, 0, 9, -1, -1},
        UnitCase{"cap_micro", eGears_Cap, SIM_METER_MICRO, 0, 1, 10, -1, -1},
        UnitCase{"cap_milli", eGears_Cap, SIM_METER_MILLI, 0, 2, 11, -1, -1},
        UnitCase{"cap_farads", eGears_Cap, 0, 0, 3, 12, -1, -1},
        UnitCase{"temp_celsius", eGears_Temp, 0, 0, 0, 16, -1, -1},
        UnitCase{"temp_fahrenheit", eGears_Temp, 0, 1, 1, 17, -1, -1},
        UnitCase{"frequency_hz", eGears_Frequency, 0, 0, 0, 18, -1, -1},
        UnitCase{"frequency_khz", eGears_Frequency, SIM_METER_KILO, 0, 1, 19, -1, -1},
        UnitCase{"frequency_mhz", eGears_Frequency, SIM_METER_MEGA | SIM_METER_KILO, 0, 2, 20, -1, -1},
        UnitCase{"dcma_micro", eGears_DCmA, SIM_METER_MICRO | SIM_METER_MILLI, 0, 0, 13, -1, -1},
        UnitCase{"dca_milli", eGears_DCA, SIM_METER_MILLI, 0, 1, 14, -1, -1},
        UnitCase{"acma_amps", eGears_ACmA, 0, 0, 2, 15, -1, -1},
        UnitCase{"aca_amps", eGears_ACA, SIM_METER_AC, 0, 2, 15, -1, -1},
        UnitCase{"auto_continuity_first", eGears_Auto, SIM_METER_CONTINUITY | SIM_METER_OHM | SIM_METER_DC, 0, 0, 2,
                 eGears_OnOff, -1},
        UnitCase{"auto_resistance", eGears_Auto, SIM_METER_OHM | SIM_METER_KILO | SIM_METER_DC, 0, 1, 3, eGears_Res,
                 -1},
        UnitCase{"auto_dc_before_ac", eGears_Auto, SIM_METER_DC | SIM_METER_AC, 0, 1, 1, eGears_DCV, -1},
        UnitCase{"auto_ac_millivolts", eGears_Auto, SIM_METER_AC | SIM_METER_MILLI, 0, 0, 0, eGears_ACV, 0x1234},
        UnitCase{"auto_nothing_shown", eGears_Auto, SIM_METER_MILLI, 0, -1, -1, -1, -1},
        UnitCase{"cal_millivolts", eGears_CAL, SIM_METER_MILLIVOLT | SIM_METER_OHM, 0, 0, 0, eGears_DCV, -1},
        UnitCase{"cal_resistance", eGears_CAL, SIM_METER_OHM | SIM_METER_TEMPERATURE, 0, 1, 3, eGears_Res, -1},
        UnitCase{"cal_temperature", eGears_CAL, SIM_METER_TEMPERATURE, 1, 0, 16, eGears_Temp, -1},
        UnitCase{"cal_nothing_blanks_unit", eGears_CAL, SIM_METER_MILLI, 0, -1, DVOM_UNIT_BLANK, -1, -1},
        UnitCase{"cal_milliamps", eGears_CAL, SIM_METER_CURRENT | SIM_METER_MILLI, 0, 1, 14, eGears_DCmA, -1},
        UnitCase{"cal_amps", eGears_CAL, SIM_METER_CURRENT, 0, 2, 15, eGears_DCA, -1},
        UnitCase{"live_nothing", eGears_LIVE, SIM_METER_DC, 0, -1, -1, -1, -1},
        UnitCase{"ncv_nothing", eGears_NCV, SIM_METER_AC, 0, -1, -1, -1, -1}),
    CaseName());

// ---- Framing ---------------------------------------------------------------

struct Pushed {
    std::vector<Bytes> frames;  // display frames that stood, in order
    int acks = 0;
    int dropped = 0;  // cut frames, and frames found short after they were taken
};

// Feeds a whole stream through one framer, byte by byte, and keeps the books as a receiver must. A
// display frame is provisional when it is reported, since the very next byte may show that it was
// short.
Pushed push_all(const Bytes &stream, uint8_t ack_low)
{
    // The set holds the low bytes of the awaited commands and their count, here one.
    dvom_ack_set acks = {{ack_low}, 1};
    dvom_framer f = {};
    uint8_t out[DVOM_RX_LEN];
    Pushed p;
    for (uint8_t b : stream) {
        switch (dvom_frame_push(&f, b, &acks, out)) {
        // Copied at once, because later frames are written into the same buffer.
        case DVOM_FRAME_DISPLAY: p.frames.emplace_back(out, out + DVOM_RX_LEN); break;
        case DVOM_FRAME_ACK: ++p.acks; break;
        case DVOM_FRAME_CUT: ++p.dropped; break;
        case DVOM_FRAME_SHORT:
            ++p.dropped;
            // Takes back the frame reported last, which is the one now known to be short. The
            // counter has already gone up, so the loss is counted even if the list is empty.
            if (!p.frames.empty())
                p.frames.pop_back();
            break;
        case DVOM_FRAME_NONE: break;
        }
    }
    return p;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// `frame` without its byte at `index`, as when the line loses it.
Bytes without(Bytes frame, size_t index)
{
    // Takes the frame by value, so the shared constants can be passed in. An index must be below
    // the length; removing two neighbours means using the same index twice, as the rest moves up.
    frame.erase(frame.begin() + static_cast<long>(index));
    return frame;
}

// n must not exceed the length of the frame.
Bytes first(const Bytes &frame, size_t n) { return Bytes(frame.begin(), frame.begin() + static_cast<long>(n)); }

// The sample frames carry different readings, 1.0, 2.0 and 3.0, so a lost, doubled or swapped
// frame shows up when the lists are compared.
const Bytes kFrameA = sim_meter_encode(SimMeterDisplay::number(1.0, 2, SIM_METER_DC));
const Bytes kFrameB = sim_meter_encode(SimMeterDisplay::number(2.0, 2, SIM_METER_DC));
const Bytes kFrameAlt = [] {
    SimMeterDisplay d = SimMeterDisplay::number(3.0, 2, SIM_METER_DC);
    d.alt_header = true;
    return sim_meter_encode(d);
}();
// The low byte of this command, 0x0C, is what most streams below await. Awaiting 0x0B instead
// turns the same ten bytes into a cut frame.
const Bytes kAckDcv = sim_meter_ack_bytes(0x050C);

// A display frame whose last byte is a header's first byte (its AC frequency ends in 0x5A).
const Bytes kEndsIn5A = [] {
    SimMeterDisplay d = SimMeterDisplay::number(2.5, 1, SIM_METER_AC);
    d.frequency = 0x015A;
    return sim_meter_encode(d);
}();

struct FramingCase {
    const char *name;
    Bytes stream;
    uint8_t ack_low;
    std::vector<Bytes> frames;
    int acks;
    // Counts broken frames, not stray bytes: noise before a header leaves it at 0.
    int dropped;
};

class MeterFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(MeterFraming, FindsTheFrames)
{
    const FramingCase &c = GetParam();
    Pushed p = push_all(c.stream, c.ack_low);
    EXPECT_EQ(p.frames, c.frames);
    EXPECT_EQ(p.acks, c.acks);
    EXPECT_EQ(p.dropped, c.dropped);
}

// A display frame that holds an acknowledgement's bytes 0..9 for the DCV command.
Bytes ack_like_display(uint8_t b10, uint8_t b11)
{
    // Ten bytes of acknowledgement plus these two fill a display frame of 12. The last two decide
    // the reading: a header there ends an acknowledgement, anything else completes a display
    // frame.
    Bytes f = cat({kAckDcv, {b10, b11}});
    return f;
}

// Length decides how a damaged frame is noticed. With one byte lost, 11 remain and the next
// frame's first byte makes 12, so it is reported and then withdrawn. With two or more lost, the
// whole next header falls within the 12 bytes, for instance at places 11 and 12 after ten bytes,
// and the frame is cut without having been reported. Both count as one dropped, and in both the
// header found starts the next frame, so that one is not lost.
INSTANTIATE_TEST_SUITE_P(
    Streams, MeterFraming,
    ::testing::Values(
        FramingCase{"two_frames", cat({kFrameA, kFrameB}), 0x0C, {kFrameA, kFrameB}, 0, 0},
        FramingCase{"both_headers", cat({kFrameA, kFrameAlt, kFrameB}), 0x0C, {kFrameA, kFrameAlt, kFrameB}, 0, 0},
        FramingCase{"noise_before_header", cat({{0x00, 0x13, 0xA5, 0x55}, kFrameA}), 0x0C, {kFrameA}, 0, 0},
        // A rejected second byte is looked at again as a first byte.
        FramingCase{"repeated_first_byte", cat({{0x5A}, kFrameA}), 0x0C, {kFrameA}, 0, 0},
        FramingCase{"other_header_after_first_byte", cat({{0xAA}, kFrameA}), 0x0C, {kFrameA}, 0, 0},
        FramingCase{"wrong_pair_then_frame", cat({{0x5A, 0x55}, kFrameA}), 0x0C, {kFrameA}, 0, 0},
        FramingCase{"ack_then_frame", cat({kAckDcv, kFrameA}), 0x0C, {kFrameA}, 1, 0},
        FramingCase{"ack_between_frames", cat({kFrameA, kAckDcv, kFrameB}), 0x0C, {kFrameA, kFrameB}, 1, 0},
        // Ten bytes and a header: no display frame, and not the awaited acknowledgement.
        FramingCase{"ack_of_another_command_is_no_ack", cat({kAckDcv, kFrameA}), 0x0B, {kFrameA}, 0, 1},
        // The same ten bytes followed by a frequency, not a header: a display frame.
        FramingCase{"ack_like_display_frame", cat({ack_like_display(0x01, 0x32), kFrameA}), 0x0C,
                    {ack_like_display(0x01, 0x32), kFrameA}, 0, 0},
        FramingCase{"ack_like_display_frame_header_split", cat({ack_like_display(0x5A, 0x32), kFrameA}), 0x0C,
                    {ack_like_display(0x5A, 0x32), kFrameA}, 0, 0},
        // A frame that lost one byte ends in the next frame's first byte: it is
        // taken at its 12th byte and dropped at the next, which completes a header.
        FramingCase{"lost_digit_byte", cat({kFrameA, without(kFrameB, 5), kFrameA}), 0x0C, {kFrameA, kFrameA}, 0, 1},
        FramingCase{"lost_last_byte", cat({without(kFrameB, 11), kFrameA}), 0x0C, {kFrameA}, 0, 1},
        FramingCase{"lost_byte_before_other_header", cat({without(kFrameB, 3), kFrameAlt}), 0x0C, {kFrameAlt}, 0, 1},
        FramingCase{"lost_byte_before_ack", cat({without(kFrameB, 8), kAckDcv, kFrameA}), 0x0C, {kFrameA}, 1, 1},
        // A frame cut short holds the next frame's header among its 12 bytes.
        FramingCase{"cut_after_header", cat({first(kFrameB, 2), kFrameA}), 0x0C, {kFrameA}, 0, 1},
        FramingCase{"cut_after_seven_bytes", cat({first(kFrameB, 7), kFrameA, kFrameB}), 0x0C, {kFrameA, kFrameB},
                    0, 1},
        FramingCase{"two_bytes_lost", cat({without(without(kFrameB, 4), 4), kFrameA}), 0x0C, {kFrameA}, 0, 1},
        FramingCase{"two_cut_frames", cat({first(kFrameB, 5), first(kFrameA, 9), kFrameB}), 0x0C, {kFrameB}, 0, 2},
        // Its last byte and the next frame's first byte are no header: both stand.
        FramingCase{"frame_ending_in_header_byte", cat({kEndsIn5A, kFrameA, kEndsIn5A, kFrameAlt}), 0x0C,
                    {kEndsIn5A, kFrameA, kEndsIn5A, kFrameAlt}, 0, 0}),
    CaseName());

// Every display the chip can show, of listed segment patterns, is one display
// frame that stands: no header pair occurs inside one.
TEST(MeterFraming, NoDisplayFrameHoldsAHeader)
{
    // The 21 symbols at 4 positions, with 5 decimal settings, 4 sign values and 8 flag sets, make
    // 21 * 4 * 5 * 4 * 8 = 13440 frames.
    const std::string symbols = "0123456789AUtoL- CPEr";
    const uint32_t flag_sets[] = {0,
                                  SIM_METER_AC,
                                  SIM_METER_DC,
                                  SIM_METER_MICRO | SIM_METER_KILO,
                                  SIM_METER_NANO | SIM_METER_MILLI,
                                  SIM_METER_MEGA | SIM_METER_CONTINUITY | SIM_METER_OHM,
                                  SIM_METER_CURRENT | SIM_METER_MILLIVOLT | SIM_METER_TEMPERATURE,
                                  0xFFF};
    int frames = 0;
    for (size_t pos = 0; pos < 4; ++pos)
        for (char sym : symbols)
            for (int decimals = 0; decimals <= 4; ++decimals)
                for (int sign = 0; sign < 4; ++sign)
                    for (uint32_t flags : flag_sets) {
                        // Three digits stay 8 while the symbol under test moves through the four
                        // positions.
                        SimMeterDisplay d = SimMeterDisplay::text("8888", flags);
                        d.symbols[pos] = sym;
                        d.decimals = decimals;
                        // The low bit of sign gives the minus and the next bit the 10,000 digit,
                        // so 0 to 3 covers the four combinations.
                        d.negative = sign & 1;
                        d.over_10000 = sign & 2;
                        // Ties the header to the position: the first and third use the usual one,
                        // the second and fourth the other.
                        d.alt_header = pos & 1;
                        const Bytes f = sim_meter_encode(d);
                        // The frame that follows matters: a header across the join, or a frame
                        // withdrawn as short, would not show until its first bytes arrive.
                        Pushed p = push_all(cat({f, kFrameA}), 0x0C);
                        ASSERT_EQ(p.frames, (std::vector<Bytes>{f, kFrameA})) << d.symbols << " " << decimals;
                        ++frames;
                    }
    // Guards against loops that run too little, for example after the symbol list was cut down,
    // and would then pass without testing much.
    EXPECT_GT(frames, 10000);
}

TEST(MeterFraming, AcknowledgementOfAnEarlierCommandIsStillOne)
{
    // Resistance, then calibration, sent before either acknowledgement was read.
    dvom_ack_set acks = {{0xA0, 0x0B}, 2};
    // The acknowledgements come in the order of sending, 0x0B before 0xA0, while the set lists
    // them the other way round, so a match may not depend on the place in the set. The display
    // frame at the end is needed too: its header confirms the second acknowledgement.
    Bytes stream = cat({sim_meter_ack_bytes(0x050B), sim_meter_ack_bytes(0x02A0), kFrameA});
    dvom_framer f = {};
    uint8_t out[DVOM_RX_LEN];
    std::vector<uint8_t> acked;
    std::vector<Bytes> frames;
    for (uint8_t b : stream) {
        dvom_frame_event ev = dvom_frame_push(&f, b, &acks, out);
        // For an acknowledgement the buffer holds the command's low byte at index 3, which tells
        // which of the two was answered.
        if (ev == DVOM_FRAME_ACK)
            acked.push_back(out[3]);
        if (ev == DVOM_FRAME_DISPLAY)
            frames.emplace_back(out, out + DVOM_RX_LEN);
    }
    EXPECT_EQ(acked, (std::vector<uint8_t>{0x0B, 0xA0}));
    EXPECT_EQ(frames, std::vector<Bytes>{kFrameA});
}

TEST(MeterFraming, AFrameIsTakenAtItsTwelfthByte)
{
    dvom_framer f = {};
    uint8_t out[DVOM_RX_LEN];
    // A null set means that no acknowledgement is awaited. The first 11 bytes must report nothing,
    // not even when the header is complete.
    for (size_t i = 0; i + 1 < kFrameA.size(); ++i)
        EXPECT_EQ(dvom_frame_push(&f, kFrameA[i], nullptr, out), DVOM_FRAME_NONE) << i;
    EXPECT_EQ(f.rx_len, 11);
    EXPECT_EQ(dvom_frame_push(&f, kFrameA.back(), nullptr, out), DVOM_FRAME_DISPLAY);
    EXPECT_EQ(Bytes(out, out + 12), kFrameA);
    // Back to zero, so the next byte is looked at as the start of a new frame.
    EXPECT_EQ(f.rx_len, 0);
}

TEST(MeterFraming, GarbageBurstRecoversAtTheFirstFrame)
{
    // Garbage that itself holds a header is cut where the first real frame's
    // header starts; every real frame comes through whole.
    Bytes garbage = {0x13, 0x5A, 0xA5, 0x77, 0xAA, 0x01, 0x5A, 0x42, 0xFF, 0x00};
    // The first byte is skipped and the false header starts at the second, leaving nine bytes of
    // garbage. The real header makes it eleven, still inside the 12, so the garbage is cut and
    // never reported as a frame.
    Pushed p = push_all(cat({garbage, kFrameA, kFrameB, kFrameB}), 0x0C);
    EXPECT_EQ(p.frames, (std::vector<Bytes>{kFrameA, kFrameB, kFrameB}));
}

// ---- Commands --------------------------------------------------------------

struct CommandCase {
    const char *name;
    int gear;  // -1: `command` is given directly
    uint16_t command;
    Bytes bytes;
};

class MeterCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MeterCommand, FrameAndChecksum)
{
    const CommandCase &c = GetParam();
    uint16_t command = c.command;
    if (c.gear >= 0) {
        // A gear without a command gives -1, which the cast below would turn into 0xFFFF, so it
        // has to stop here.
        ASSERT_GE(dvom_gear_command(c.gear), 0);
        command = static_cast<uint16_t>(dvom_gear_command(c.gear));
    }
    uint8_t out[DVOM_TX_LEN];
    dvom_command_frame(command, out);
    EXPECT_EQ(Bytes(out, out + DVOM_TX_LEN), c.bytes);
    // The bytes are compared with the literal row and with the simulated chip's own encoder, so a
    // mistake in either one shows.
    EXPECT_EQ(Bytes(out, out + DVOM_TX_LEN), sim_meter_command_bytes(command));
}

// The last byte is the sum of the bytes between header and checksum, cut to eight bits. For DCV
// that is 0x05 + 0x0C = 0x11. The wrapping case gives 0x05 + 0xFE = 0x103, of which 0x03 is sent;
// the header bytes 0xAA and 0x55 do not count.
INSTANTIATE_TEST_SUITE_P(
    Frames, MeterCommand,
    ::testing::Values(
        CommandCase{"dcv", eGears_DCV, 0, {0xAA, 0x55, 0x05, 0x0C, 0, 0, 0, 0, 0, 0x11}},
        CommandCase{"resistance", eGears_Res, 0, {0xAA, 0x55, 0x05, 0x0B, 0, 0, 0, 0, 0, 0x10}},
        CommandCase{"auto", eGears_Auto, 0, {0xAA, 0x55, 0x05, 0x14, 0, 0, 0, 0, 0, 0x19}},
        CommandCase{"ac_amps_last_in_table", eGears_ACA, 0, {0xAA, 0x55, 0x05, 0x16, 0, 0, 0, 0, 0, 0x1B}},
        CommandCase{"calibration", eGears_CAL, 0, {0xAA, 0x55, 0x02, 0xA0, 0, 0, 0, 0, 0, 0xA2}},
        CommandCase{"k1", -1, DVOM_CMD_K1, {0xAA, 0x55, 0x05, 0x01, 0, 0, 0, 0, 0, 0x06}},
        CommandCase{"k2", -1, DVOM_CMD_K2, {0xAA, 0x55, 0x05, 0x03, 0, 0, 0, 0, 0, 0x08}},
        CommandCase{"temp_plus", -1, DVOM_CMD_TEMP_PLUS, {0xAA, 0x55, 0x05, 0x08, 0, 0, 0, 0, 0, 0x0D}},
        CommandCase{"temp_minus", -1, DVOM_CMD_TEMP_MINUS, {0xAA, 0x55, 0x05, 0x09, 0, 0, 0, 0, 0, 0x0E}},
        CommandCase{"checksum_wraps", -1, 0x05FE, {0xAA, 0x55, 0x05, 0xFE, 0, 0, 0, 0, 0, 0x03}}),
    CaseName());

// The gear is checked on both sides before the table is used: -1 lies below it, 16 just past its
// end and 255 is what -1 becomes in an unsigned byte.
TEST(MeterCommand, GearOutsideTheTableHasNoCommand)
{
    EXPECT_EQ(dvom_gear_command(-1), -1);
    EXPECT_EQ(dvom_gear_command(16), -1);
    EXPECT_EQ(dvom_gear_command(255), -1);
}

}  // namespace
