// The meter record as the receive thread and the setters change it: decoding
// into `dvom`, HOLD, gear changes and their commands, calibration commands.
#include "dvom_fixture.h"

#include "support/case_name.h"

#include <cmath>

namespace {

// Encoded meter bytes go in through the receive path, setters are called between frames, and each
// test then compares a snapshot of the shared `dvom` record, its pending message bits or the bytes
// written to the chip. Two fields carry the function: `gears` is the selection, `gears_` the
// function the decoder follows, and they differ in Auto and in calibration. Message bits gather
// until `dvom_message_take` removes them, so a test that wants the effect of one step drains them
// with 0xFF first. The order of calls matters, since a selection is refused before the first frame
// and frames are dropped between a selection and its acknowledgement.
constexpr uint32_t DC = SIM_METER_DC;

using MeterRecord = MeterRecordTest;

// Feeds the same twelve bytes twice, first in Auto and then in DCV, so that any difference in the
// result comes from the selected gear alone.
TEST_F(MeterRecord, FirstFrameAnswersAndDecodesInTheSelectedGear)
{
    // `response` turns 1 with the first decoded frame. Until then `Dvom_gears_set` refuses every
    // selection, so the value before the frame is checked too.
    EXPECT_EQ(snap().response, 0);
    feed({0x5A, 0xA5, 0x02, 0xAA, 0x9D, 0x4F, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00});
    _dvom_obj o = snap();
    EXPECT_EQ(o.response, 1);
    // Auto: the DC indicator names the function, no extremes are kept.
    EXPECT_EQ(o.gears, eGears_Auto);
    EXPECT_EQ(o.gears_, eGears_DCV);
    // Exact equality, not a mask: DVOM_MSG_MAXMIN must be absent in Auto, and DVOM_MSG_GEARS is
    // present because the frame moved `gears_` to DCV.
    EXPECT_EQ(o.message, DVOM_MSG_VALUE | DVOM_MSG_GEARS);
    EXPECT_FLOAT_EQ(o.current.value, 12.34f);

    enter(eGears_DCV);
    feed({0x5A, 0xA5, 0x02, 0xAA, 0x9D, 0x4F, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00});
    o = snap();
    EXPECT_EQ(o.numerical_state, DVOM_STATE_NUMBER);
    EXPECT_FLOAT_EQ(o.current.value, 12.34f);
    EXPECT_EQ(o.current.decimal_point, 2);
    EXPECT_EQ(o.current.unit, 1);
    // `unit_` is the index into `unit_str`, while `unit` is a separate small number that is 1 for
    // volts here and 0 after a gear change.
    EXPECT_STREQ(unit_str[o.current.unit_], "V");
    EXPECT_EQ(o.message, DVOM_MSG_VALUE | DVOM_MSG_MAXMIN);
    EXPECT_FLOAT_EQ(o.max.value, 12.34f);
    EXPECT_FLOAT_EQ(o.min.value, 12.34f);
}

TEST_F(MeterRecord, ExtremesCompareAcrossRanges)
{
    enter(eGears_DCV);
    show_number(12.34, 2);
    show_number(900, 1, DC | SIM_METER_MILLI);  // 0.9 V
    show_number(1.5, 3);
    _dvom_obj o = snap();
    EXPECT_FLOAT_EQ(o.max.value, 12.34f);
    EXPECT_FLOAT_EQ(o.min.value, 900.0f);
    EXPECT_STREQ(unit_str[o.min.unit_], "mV");
    EXPECT_EQ(o.min.decimal_point, 1);
}

// A special display after 12.34 V in the DCV gear.
struct SpecialCase {
    // Becomes the suffix of the test name through `CaseName`, so it has to be unique within its
    // suite.
    const char *name;
    SimMeterDisplay display;
    uint8_t state;
    // The value expected after the display: 12.34 where the last reading is kept, another number
    // where the state replaces it.
    float value;
};

class MeterSpecial : public MeterRecordTest, public ::testing::WithParamInterface<SpecialCase> {};

// Starts from a real reading so that a kept value, a replaced value and untouched extremes can be
// told apart. An overload, for example, sets the value to 20.0 but must leave the maximum at
// 12.34.
TEST_P(MeterSpecial, ShowsTheStateAndKeepsTheExtremes)
{
    const SpecialCase &c = GetParam();
    enter(eGears_DCV);
    show_number(12.34, 2);
    // The 12.34 V frame raised value and extremes bits of its own; without this drain the exact
    // message check below would see them.
    dvom_message_take(0xFF);
    show(c.display);
    _dvom_obj o = snap();
    EXPECT_EQ(o.numerical_state, c.state);
    EXPECT_FLOAT_EQ(o.current.value, c.value);
    EXPECT_EQ(o.current.decimal_point, 2);
    EXPECT_EQ(o.message, DVOM_MSG_VALUE);  // no extremes update
    EXPECT_FLOAT_EQ(o.max.value, 12.34f);
    EXPECT_FLOAT_EQ(o.min.value, 12.34f);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, MeterSpecial,
    ::testing::Values(SpecialCase{"overload", SimMeterDisplay::text(" 0L ", DC), DVOM_STATE_OL, 20.0f},
                      SpecialCase{"blank", SimMeterDisplay::text("    ", DC), DVOM_STATE_BLANK, 12.34f},
                      SpecialCase{"auto", SimMeterDisplay::text("AUto", DC), DVOM_STATE_AUTO, 0.0f},
                      SpecialCase{"pass", SimMeterDisplay::text(" PA5", DC), DVOM_STATE_PAS, 0.0f},
                      SpecialCase{"error_2", SimMeterDisplay::text(" Er2", DC), DVOM_STATE_ER2, 0.0f},
                      SpecialCase{"error_c", SimMeterDisplay::text(" ErC", DC), DVOM_STATE_ERC, 0.0f},
                      // No number: the last reading stays as it was.
                      SpecialCase{"dashes", SimMeterDisplay::text("----", DC), DVOM_STATE_NUMBER, 12.34f},
                      SpecialCase{"unlisted_segments", SimMeterDisplay::text("1?34", DC), DVOM_STATE_NUMBER,
                                  12.34f}),
    CaseName());

// Digits that do not decode, after 12.34 V: neither the value nor its unit
// (nor the function the chip reports) changes.
struct UnreadableCase {
    const char *name;
    int gear;
    SimMeterDisplay display;
};

class MeterUnreadable : public MeterRecordTest, public ::testing::WithParamInterface<UnreadableCase> {};

// The indicators of an unreadable frame can still be legible, and here they name another unit or
// function. Applying them alone would turn 12.34 V into 12.34 mV, so the decoder must take digits
// and indicators together or not at all.
TEST_P(MeterUnreadable, ChangesNeitherValueNorUnit)
{
    const UnreadableCase &c = GetParam();
    // The record starts in Auto, so those rows need no selection.
    if (c.gear != eGears_Auto)
        enter(c.gear);
    show_number(12.34, 2);
    const _dvom_obj before = snap();
    dvom_message_take(0xFF);
    show(c.display);
    _dvom_obj o = snap();
    EXPECT_EQ(o.numerical_state, DVOM_STATE_NUMBER);
    EXPECT_FLOAT_EQ(o.current.value, 12.34f);
    EXPECT_EQ(o.current.decimal_point, 2);
    EXPECT_EQ(o.current.unit, 1);
    EXPECT_STREQ(unit_str[o.current.unit_], "V");
    EXPECT_EQ(o.gears_, before.gears_);
    EXPECT_EQ(o.AC_V_frequency, before.AC_V_frequency);
    // The value bit is raised although nothing changed. In the Auto rows the missing
    // DVOM_MSG_GEARS also shows that the function was not switched.
    EXPECT_EQ(o.message, DVOM_MSG_VALUE);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MeterUnreadable,
    ::testing::Values(UnreadableCase{"dashes_in_millivolts", eGears_DCV, SimMeterDisplay::text("----", DC | SIM_METER_MILLI)},
                      UnreadableCase{"unlisted_segment_in_millivolts", eGears_DCV,
                                     SimMeterDisplay::text("1?34", DC | SIM_METER_MILLI)},
                      UnreadableCase{"auto_dashes_with_ac", eGears_Auto,
                                     SimMeterDisplay::text("----", SIM_METER_AC | SIM_METER_MILLI)},
                      UnreadableCase{"auto_unlisted_segment_as_resistance", eGears_Auto,
                                     SimMeterDisplay::text("12?4", SIM_METER_OHM | SIM_METER_KILO)}),
    CaseName());

// A frame that lost a byte reads as another number. It is decoded at its 12th
// byte like any frame, and taken back at the next byte, which completes the
// following frame's header: the reading, its unit and the extremes are as they
// were, and the following frame is decoded at its own 12th byte.
struct ShortCase {
    const char *name;
    double before;  // the reading before, with its decimals and flags
    int before_decimals;
    uint32_t flags;
    Bytes bad;      // the frame as it arrived
    double after;   // the following frame's reading
    int after_decimals;
    float max, min;
};

Bytes number_frame(double v, int decimals, uint32_t flags) { return sim_meter_encode(SimMeterDisplay::number(v, decimals, flags)); }

// Drops byte `i`, which must lie inside the frame. A full frame shrinks to 11 bytes, so the first
// byte of the next frame is counted as its twelfth.
Bytes without(Bytes b, size_t i)
{
    b.erase(b.begin() + static_cast<long>(i));
    return b;
}

// Keeps the first `n` bytes. `n` must not exceed the frame length, or `resize` would pad with
// zeros instead of cutting.
Bytes first(Bytes b, size_t n)
{
    b.resize(n);
    return b;
}

class MeterShortFrame : public MeterRecordTest, public ::testing::WithParamInterface<ShortCase> {};

// With a lost byte, 11 bytes plus `next[0]` make a full frame that is decoded, and `next[1]` then
// completes the header that undoes it. The cut frame reaches only 7 + 2 = 9 bytes, so there the
// record simply stays as it was.
TEST_P(MeterShortFrame, IsTakenBackByTheNextHeader)
{
    const ShortCase &c = GetParam();
    enter(eGears_DCV);
    show_number(c.before, c.before_decimals, c.flags);
    const _dvom_obj before = snap();
    const Bytes next = number_frame(c.after, c.after_decimals, c.flags);
    feed(c.bad);
    // Only the two header bytes are sent, to look at the record after the wrong reading is undone
    // and before the good frame overwrites it.
    feed({next[0], next[1]});
    _dvom_obj o = snap();
    EXPECT_EQ(o.numerical_state, before.numerical_state);
    EXPECT_FLOAT_EQ(o.current.value, before.current.value);
    EXPECT_EQ(o.current.decimal_point, before.current.decimal_point);
    EXPECT_EQ(o.current.unit, before.current.unit);
    EXPECT_EQ(o.current.unit_, before.current.unit_);
    EXPECT_FLOAT_EQ(o.max.value, before.max.value);
    EXPECT_EQ(o.max.unit_, before.max.unit_);
    EXPECT_FLOAT_EQ(o.min.value, before.min.value);

    // The other ten bytes finish the frame whose header was already counted. If undoing had lost
    // the framer's place, this reading would not decode.
    feed(Bytes(next.begin() + 2, next.end()));
    o = snap();
    EXPECT_NEAR(o.current.value, c.after, 1e-4);
    EXPECT_EQ(o.current.unit_, before.current.unit_);
    // A bad reading left behind would show here: in the lost digit row the maximum would be 3300
    // instead of 200.
    EXPECT_FLOAT_EQ(o.max.value, c.max);
    EXPECT_EQ(o.max.unit_, before.current.unit_);
    EXPECT_FLOAT_EQ(o.min.value, c.min);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MeterShortFrame,
    ::testing::Values(
        // Byte 5 lost: 330.0 V reads 3300 V.
        ShortCase{"lost_digit_byte", 100.0, 1, DC, without(number_frame(330.0, 1, DC), 5), 200.0, 1, 200.0f, 100.0f},
        // Byte 7 lost: the millivolt indicator goes, 500.0 mV reads 500.0 V.
        ShortCase{"lost_unit_byte", 400.0, 1, DC | SIM_METER_MILLI,
                  without(number_frame(500.0, 1, DC | SIM_METER_MILLI), 7), 450.0, 1, 450.0f, 400.0f},
        ShortCase{"lost_sign_byte", 2.0, 3, DC, without(number_frame(-1.5, 3, DC), 2), 1.0, 3, 2.0f, 1.0f},
        // A frame cut short is never decoded.
        ShortCase{"cut_frame", 100.0, 1, DC, first(number_frame(330.0, 1, DC), 7), 200.0, 1, 200.0f, 100.0f}),
    CaseName());

// The state kept for undoing belongs to the function in which it was saved. Putting it back after
// the change to ACV would show the old 12.34 V and its extremes as an AC reading.
TEST_F(MeterRecord, ShortFrameAfterAGearChangeIsNotTakenBackIntoTheOldFunction)
{
    enter(eGears_DCV);
    show_number(12.34, 2);
    const Bytes next = number_frame(1.0, 3, DC);
    feed(without(number_frame(330.0, 1, DC), 5));
    // The chip acknowledged the selection before the frame was found short.
    Dvom_gears_set(eGears_ACV);
    // `next[0]` is the twelfth byte since the damaged frame began and `next[1]` completes the
    // header, so the undo point is reached with ACV already selected.
    feed({next[0], next[1]});
    _dvom_obj o = snap();
    EXPECT_EQ(o.gears, eGears_ACV);
    EXPECT_TRUE(std::isnan(o.current.value));
    EXPECT_TRUE(std::isnan(o.max.value));
    EXPECT_EQ(o.current.unit_, DVOM_UNIT_BLANK);
}

TEST_F(MeterRecord, AutoDisplayInAutoGearHasNoUnit)
{
    show(SimMeterDisplay::text("AUto"));
    _dvom_obj o = snap();
    EXPECT_EQ(o.numerical_state, DVOM_STATE_AUTO);
    EXPECT_EQ(o.current.unit_, DVOM_UNIT_BLANK);
    EXPECT_TRUE(std::isnan(o.max.value) || o.max.value == 0.0f);  // never filled in Auto
    EXPECT_EQ(o.message & DVOM_MSG_MAXMIN, 0);
}

// This gear reports a state, not a number. The first live display raises DVOM_MSG_LIVE alone,
// repeating it raises nothing, and a numeric display counts as blank, which is a change again.
TEST_F(MeterRecord, LiveGearReportsOnlyStateChanges)
{
    enter(eGears_LIVE);
    show(sim_meter_live_display());
    EXPECT_EQ(snap().numerical_state, DVOM_STATE_LIVE);
    EXPECT_EQ(dvom_message_take(0xFF), DVOM_MSG_LIVE);
    show(sim_meter_live_display());
    EXPECT_EQ(dvom_message_take(0xFF), 0);
    show_number(1.0, 0);
    EXPECT_EQ(snap().numerical_state, DVOM_STATE_BLANK);
    EXPECT_EQ(dvom_message_take(0xFF), DVOM_MSG_LIVE);
}

// The setting raises no message and shows with the next decoded frame: 100.0 × 9 / 5 + 32 = 212.
TEST_F(MeterRecord, TemperatureRangeTurnsReadingsIntoFahrenheit)
{
    enter(eGears_Temp);
    Dvom_temperature_range_set(1);
    EXPECT_EQ(dvom_message_take(0xFF), 0);
    show_number(100.0, 1, SIM_METER_TEMPERATURE);
    _dvom_obj o = snap();
    EXPECT_FLOAT_EQ(o.current.value, 212.0f);
    EXPECT_STREQ(unit_str[o.current.unit_], "℉");
}

TEST_F(MeterRecord, HoldFreezesTheReadingUntilReleased)
{
    enter(eGears_DCV);
    show_number(1.0, 2);
    Dvom_HOLD_set(1);
    // Masked because bits from the 1.0 reading may still be pending; this call also drains them
    // for the exact checks that follow.
    EXPECT_EQ(dvom_message_take(0xFF) & DVOM_MSG_HOLD, DVOM_MSG_HOLD);
    Dvom_HOLD_set(1);
    EXPECT_EQ(dvom_message_take(0xFF), 0);
    // A frame arriving under HOLD is dropped whole: neither the value nor any message bit changes.
    show_number(2.0, 2);
    EXPECT_FLOAT_EQ(snap().current.value, 1.0f);
    EXPECT_EQ(dvom_message_take(0xFF), 0);
    Dvom_HOLD_set(0);
    show_number(3.0, 2);
    EXPECT_FLOAT_EQ(snap().current.value, 3.0f);
}

// ---- Gear changes --------------------------------------------------------------

TEST_F(MeterRecord, GearChangeBeforeTheChipAnswersDoesNothing)
{
    // No frame has arrived, so the request is ignored without a command or a beep.
    Dvom_gears_set(eGears_DCV);
    EXPECT_EQ(snap().gears, eGears_Auto);
    EXPECT_TRUE(written().empty());
    EXPECT_FALSE(beeped());
}

// Reference, curve, HOLD and extremes are all filled first, so that each has something to lose
// when the gear changes.
TEST_F(MeterRecord, GearChangeStartsTheNewFunctionClean)
{
    enter(eGears_DCV);
    show_number(12.34, 2);
    Dvom_REL_set(1);
    Dvom_history_init(4, 10);
    Dvom_HOLD_set(1);
    dvom_message_take(0xFF);
    written().clear();
    sim_board_clear_writes();

    Dvom_gears_set(eGears_Res);
    _dvom_obj o = snap();
    EXPECT_EQ(o.gears, eGears_Res);
    EXPECT_EQ(o.gears_, eGears_Res);
    EXPECT_EQ(o.message,
              DVOM_MSG_GEARS | DVOM_MSG_HOLD | DVOM_MSG_REL | DVOM_MSG_MAXMIN | DVOM_MSG_CURVE);
    EXPECT_EQ(o.HOLD, 0);
    EXPECT_EQ(o.REL, nullptr);
    EXPECT_EQ(o.numerical_state, DVOM_STATE_BLANK);
    EXPECT_TRUE(std::isnan(o.max.value));
    EXPECT_TRUE(std::isnan(o.min.value));
    EXPECT_EQ(o.max.unit_, DVOM_UNIT_BLANK);
    // The last frame was a DCV one: nothing of it is carried into resistance.
    EXPECT_TRUE(std::isnan(o.current.value));
    EXPECT_EQ(o.current.unit_, DVOM_UNIT_BLANK);
    EXPECT_EQ(o.current.unit, 0);
    for (int i = 0; i < o.history_width; ++i)
        EXPECT_TRUE(std::isnan(o.history[i].value));
    EXPECT_TRUE(beeped());
    // The command 0x050B travels in the third and fourth bytes, and the last byte is their sum:
    // 0x05 + 0x0B = 0x10.
    EXPECT_EQ(written(), (std::vector<Bytes>{{0xAA, 0x55, 0x05, 0x0B, 0, 0, 0, 0, 0, 0x10}}));
}

struct RefusedCase {
    const char *name;
    int from;
    int gear;
    bool beeps;
};

class MeterGearRefused : public MeterRecordTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refused selection must have no side effects on the record, not even a message bit. Only
// calibration asked for from a gear other than resistance is answered with a beep; the same gear
// or an index out of range is ignored silently.
TEST_P(MeterGearRefused, LeavesTheRecordAndSendsNothing)
{
    const RefusedCase &c = GetParam();
    enter(c.from);
    show_number(1.0, 2);
    _dvom_obj before = snap();
    // Entering the starting gear may itself send a command and beep, so both logs are emptied
    // before the refused call.
    written().clear();
    sim_board_clear_writes();
    Dvom_gears_set(c.gear);
    _dvom_obj o = snap();
    EXPECT_EQ(o.gears, before.gears);
    EXPECT_EQ(o.message, before.message);
    EXPECT_FLOAT_EQ(o.current.value, before.current.value);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(beeped(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(Gears, MeterGearRefused,
                         ::testing::Values(RefusedCase{"same_gear", eGears_DCV, eGears_DCV, false},
                                           RefusedCase{"beyond_the_table", eGears_DCV, 16, false},
                                           RefusedCase{"negative", eGears_DCV, -1, false},
                                           RefusedCase{"calibration_from_dcv", eGears_DCV, eGears_CAL, true},
                                           RefusedCase{"calibration_from_auto", eGears_Auto, eGears_CAL, true}),
                         CaseName());

// Calibration is reached from resistance, and afterwards both gear changes and HOLD are refused.
// The indicators still move `gears_`, which the calibration steps depend on.
TEST_F(MeterRecord, CalibrationFromResistanceStaysForGood)
{
    enter(eGears_Res);
    written().clear();
    enter(eGears_CAL);
    EXPECT_EQ(written(), (std::vector<Bytes>{{0xAA, 0x55, 0x02, 0xA0, 0, 0, 0, 0, 0, 0xA2}}));
    EXPECT_EQ(snap().gears, eGears_CAL);
    // The decoder follows the chip's function inside calibration...
    show_number(1.5, 3, SIM_METER_MILLIVOLT);
    EXPECT_EQ(snap().gears_, eGears_DCV);
    show_number(1.5, 3, SIM_METER_TEMPERATURE);
    EXPECT_EQ(snap().gears_, eGears_Temp);
    EXPECT_EQ(snap().gears, eGears_CAL);
    // ...and nothing leaves it.
    written().clear();
    Dvom_gears_set(eGears_Auto);
    Dvom_HOLD_set(1);
    EXPECT_EQ(snap().gears, eGears_CAL);
    EXPECT_EQ(snap().HOLD, 0);
    EXPECT_TRUE(written().empty());
}

// The chip can start calibration by itself: the display text sets `gears`, while the ohm indicator
// keeps `gears_` at resistance. The selection is then as final as one made through
// `Dvom_gears_set`.
TEST_F(MeterRecord, ChipShowingCalEntersCalibration)
{
    enter(eGears_Res);
    show(SimMeterDisplay::text(" CAL", SIM_METER_OHM));
    _dvom_obj o = snap();
    EXPECT_EQ(o.numerical_state, DVOM_STATE_CAL);
    EXPECT_EQ(o.gears, eGears_CAL);
    EXPECT_EQ(o.gears_, eGears_Res);
    Dvom_gears_set(eGears_DCV);
    EXPECT_EQ(snap().gears, eGears_CAL);
}

// After a selection the chip may still be sending the old function. Accepting such a frame would
// put 1.5 kΩ into the voltage record and its extremes, so frames are dropped without a message bit
// until the acknowledgement for 0x050C arrives.
TEST_F(MeterRecord, OldFunctionFramesAreDroppedUntilTheChipAcknowledges)
{
    enter(eGears_Res);
    show_number(1.5, 3, SIM_METER_OHM | SIM_METER_KILO);
    Dvom_gears_set(eGears_DCV);
    dvom_message_take(0xFF);
    // Frames already on their way still show resistance.
    show_number(1.5, 3, SIM_METER_OHM | SIM_METER_KILO);
    show_number(1.5, 3, SIM_METER_OHM | SIM_METER_KILO);
    _dvom_obj o = snap();
    EXPECT_TRUE(std::isnan(o.current.value));
    EXPECT_TRUE(std::isnan(o.max.value));
    EXPECT_EQ(o.current.unit_, DVOM_UNIT_BLANK);
    EXPECT_EQ(o.message, 0);

    feed(sim_meter_ack_bytes(0x050C));
    show_number(12.34, 2);
    o = snap();
    EXPECT_FLOAT_EQ(o.current.value, 12.34f);
    EXPECT_STREQ(unit_str[o.current.unit_], "V");
    // Both extremes equal the first DCV reading, so neither dropped frame left a trace in them.
    EXPECT_FLOAT_EQ(o.max.value, 12.34f);
    EXPECT_FLOAT_EQ(o.min.value, 12.34f);
}

// No acknowledgement is fed here. Exactly DVOM_SETTLE_FRAMES_MAX frames are dropped and the next
// one is decoded, so a lost acknowledgement cannot silence the meter for good.
TEST_F(MeterRecord, ChipThatNeverAcknowledgesIsHeardAgainAfterAWhile)
{
    enter(eGears_Res);
    Dvom_gears_set(eGears_DCV);
    for (int i = 0; i < DVOM_SETTLE_FRAMES_MAX; ++i)
        show_number(1.5, 3, SIM_METER_OHM);
    EXPECT_TRUE(std::isnan(snap().current.value));
    show_number(12.34, 2);
    EXPECT_FLOAT_EQ(snap().current.value, 12.34f);
}

// Step commands need `gears` at calibration, and the temperature steps also need `gears_` at
// temperature. A refused step sends nothing.
TEST_F(MeterRecord, CalibrationStepsOnlyWhileCalibrating)
{
    enter(eGears_Res);
    Dvom_calibration_K1();
    Dvom_calibration_K2();
    Dvom_calibration_temp_plus();
    // 0x050B is the selection of resistance itself; the three steps added nothing to it.
    EXPECT_EQ(sent(), (std::vector<uint16_t>{0x050B}));
    enter(eGears_CAL);
    sent().clear();
    show_number(1.5, 3, SIM_METER_OHM);  // calibrating resistance
    Dvom_calibration_K1();
    Dvom_calibration_K2();
    Dvom_calibration_temp_plus();
    Dvom_calibration_temp_minus();
    // K1 and K2 went out as 0x0501 and 0x0503, while both temperature steps were refused because
    // the last frame showed resistance.
    EXPECT_EQ(sent(), (std::vector<uint16_t>{0x0501, 0x0503}));
    show_number(25.0, 1, SIM_METER_TEMPERATURE);
    Dvom_calibration_temp_plus();
    Dvom_calibration_temp_minus();
    // The log was not cleared in between, so the earlier two commands remain ahead of 0x0508 and
    // 0x0509.
    EXPECT_EQ(sent(), (std::vector<uint16_t>{0x0501, 0x0503, 0x0508, 0x0509}));
}

}  // namespace
