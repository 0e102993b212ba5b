// The optional features of the meter record: relative reference, history with
// its curve, record list.
#include "dvom_fixture.h"

#include "support/case_name.h"

#include <cmath>

namespace {

constexpr uint32_t DC = SIM_METER_DC;

using MeterRel = MeterRecordTest;
using MeterHistory = MeterRecordTest;
using MeterRecordList = MeterRecordTest;

struct RelCase {
    const char *name;
    double reference;  // V, 2 decimals
    double reading;    // V
    int decimals;      // of the reading
    float value;
    // Scale of the value, not the displayed unit: for voltage 0 means millivolts and 1 means
    // volts.
    int unit;
    int decimals_after;
};

class MeterRelCases : public MeterRecordTest, public ::testing::WithParamInterface<RelCase> {};

// Reference and reading are brought to millivolts before subtracting: 1.05 V less 1.00 V is 1050 -
// 1000 = 50 at unit 0. A difference too large for that scale moves up: 19.00 V less 1.00 V is
// 18000 mV and is kept as 18.0 at unit 1.
TEST_P(MeterRelCases, SubtractsOnOneScale)
{
    const RelCase &c = GetParam();
    enter(eGears_DCV);
    show_number(c.reference, 2);
    Dvom_REL_set(1);
    ASSERT_NE(snap().REL, nullptr);
    show_number(c.reading, c.decimals);
    _dvom_obj o = snap();
    EXPECT_NEAR(o.current.value, c.value, 1e-3);
    EXPECT_EQ(o.current.unit, c.unit);
    EXPECT_EQ(o.current.decimal_point, c.decimals_after);
    EXPECT_STREQ(unit_str[o.current.unit_], "V");  // the displayed unit is left as it was
}

INSTANTIATE_TEST_SUITE_P(
    Differences, MeterRelCases,
    ::testing::Values(RelCase{"small_difference_in_base_unit", 1.00, 1.05, 2, 50.0f, 0, 2},
                      RelCase{"thousands_keep_one_decimal", 12.34, 13.34, 2, 1000.0f, 0, 1},
                      RelCase{"large_difference_moves_up_a_range", 1.00, 19.00, 2, 18.0f, 1, 2},
                      // The size of a difference, not its sign, decides what fits.
                      RelCase{"negative_thousands_keep_one_decimal", 12.34, 9.00, 2, -3340.0f, 0, 1},
                      RelCase{"negative_hundreds_keep_two", 1.00, 0.5, 3, -500.0f, 0, 2}),
    CaseName());

TEST_F(MeterRel, UnreadableFrameKeepsTheDifference)
{
    enter(eGears_DCV);
    show_number(1.00, 2);
    Dvom_REL_set(1);
    show_number(1.05, 2);
    // Dashes hold no number, so decoding leaves the value alone and the record still contains the
    // last difference instead of a raw reading.
    show(SimMeterDisplay::text("----", DC));
    // Subtracting again from the kept difference would give 50 - 1000.
    _dvom_obj o = snap();
    EXPECT_NEAR(o.current.value, 50.0f, 1e-3);
    // Still 50 mV on the common scale, not 50 V: a reference taken from it now
    // leaves 1100 - 50 mV of the next reading, not 1100 - 50,000.
    EXPECT_EQ(o.current.unit, 0);
    // Called while a reference is already held: the difference now in the record becomes the new
    // reference.
    Dvom_REL_set(1);
    show_number(1.10, 2);
    o = snap();
    EXPECT_NEAR(o.current.value, 1050.0f, 1e-3);
    EXPECT_EQ(o.current.unit, 0);
}

TEST_F(MeterRel, OffReleasesAndExcludedGearsNeverTakeOne)
{
    enter(eGears_DCV);
    show_number(1.00, 2);
    Dvom_REL_set(1);
    // Empties the pending messages, so the take further down sees just what switching off has
    // posted.
    dvom_message_take(0xFF);
    Dvom_REL_set(0);
    EXPECT_EQ(snap().REL, nullptr);
    EXPECT_EQ(dvom_message_take(0xFF), DVOM_MSG_REL);
    // There is nothing left to release, so no message may be posted for it.
    Dvom_REL_set(0);
    EXPECT_EQ(dvom_message_take(0xFF), 0);

    for (int gear : {eGears_Auto, eGears_OnOff, eGears_Diode, eGears_LIVE, eGears_NCV}) {
        enter(gear);
        show_number(1.00, 2);
        Dvom_REL_set(1);
        EXPECT_EQ(snap().REL, nullptr) << gear;
    }
}

TEST_F(MeterRel, NoMemoryLeavesItOff)
{
    enter(eGears_DCV);
    show_number(1.00, 2);
    // The meter code allocates through this hook. If the reference cannot be stored, REL stays
    // null, no message is posted and later readings come through unchanged.
    malloc_dvom = [](size_t) -> void * { return nullptr; };
    Dvom_REL_set(1);
    EXPECT_EQ(snap().REL, nullptr);
    EXPECT_EQ(dvom_message_take(0xFF) & DVOM_MSG_REL, 0);
    show_number(1.50, 2);
    EXPECT_FLOAT_EQ(snap().current.value, 1.5f);
}

// The curve lies in one of two arrays, by its height: 100 fits into bytes, 300 needs 16 bits. The
// other pointer is null.
std::vector<int> curve(const _dvom_obj &o)
{
    std::vector<int> c;
    for (int i = 0; i < o.history_width; ++i)
        c.push_back(o.history_curve_u16 ? o.history_curve_u16[i] : o.history_curve_u8[i]);
    return c;
}

TEST_F(MeterHistory, RingExtremesAndCurve)
{
    enter(eGears_DCV);
    Dvom_history_init(4, 100);
    _dvom_obj o = snap();
    ASSERT_NE(o.history, nullptr);
    ASSERT_NE(o.history_curve_u8, nullptr);
    EXPECT_EQ(o.history_curve_u16, nullptr);
    for (double v : {1.0, 3.0, 2.0})
        show_number(v, 2);
    o = snap();
    // Readings enter at the end, so after three of them the first of the four slots is still NaN.
    // It draws as 0 and takes no part in the extremes; 2.0 lies halfway between 1.0 and 3.0, hence
    // 50.
    EXPECT_TRUE(std::isnan(o.history[0].value));
    EXPECT_FLOAT_EQ(o.history[3].value, 2.0f);
    EXPECT_FLOAT_EQ(o.max.value, 3.0f);
    EXPECT_FLOAT_EQ(o.min.value, 1.0f);
    EXPECT_EQ(curve(o), (std::vector<int>{0, 0, 100, 50}));
    EXPECT_EQ(o.message & (DVOM_MSG_CURVE | DVOM_MSG_MAXMIN), DVOM_MSG_CURVE | DVOM_MSG_MAXMIN);

    // Extremes are those of the ring, not of all time.
    for (double v : {2.5, 2.0, 2.0})
        show_number(v, 2);
    // Six readings have gone through four slots, which now hold 2.0, 2.5, 2.0, 2.0. The old 3.0
    // and 1.0 have left, and the curve is scaled anew to the range 2.0 to 2.5.
    o = snap();
    EXPECT_FLOAT_EQ(o.max.value, 2.5f);
    EXPECT_FLOAT_EQ(o.min.value, 2.0f);
    EXPECT_EQ(curve(o), (std::vector<int>{0, 100, 0, 0}));
}

std::vector<float> ring(const _dvom_obj &o)
{
    std::vector<float> r;
    for (int i = 0; i < o.history_width; ++i)
        r.push_back(o.history[i].value);
    return r;
}

// A frame that lost a byte (330.0 V read as 3300 V) went into the full ring and
// pushed its oldest reading out; the next frame's header takes it back.
TEST_F(MeterHistory, ShortFrameLeavesTheRingAsItWas)
{
    enter(eGears_DCV);
    Dvom_history_init(3, 100);
    for (double v : {100.0, 200.0, 150.0})
        show_number(v, 1);
    Bytes bad = sim_meter_encode(SimMeterDisplay::number(330.0, 1, DC));
    bad.erase(bad.begin() + 5);
    const Bytes next = sim_meter_encode(SimMeterDisplay::number(120.0, 1, DC));
    feed(bad);
    // The 11 bytes left of the bad frame and the first byte here make 12, so a false reading is
    // stored. The second byte completes a header and reveals the mistake, and the 100.0 pushed out
    // must return.
    feed({next[0], next[1]});
    _dvom_obj o = snap();
    EXPECT_EQ(ring(o), (std::vector<float>{100.0f, 200.0f, 150.0f}));
    EXPECT_EQ(curve(o), (std::vector<int>{0, 100, 50}));
    EXPECT_FLOAT_EQ(o.max.value, 200.0f);
    EXPECT_FLOAT_EQ(o.min.value, 100.0f);
    feed(Bytes(next.begin() + 2, next.end()));
    o = snap();
    EXPECT_EQ(ring(o), (std::vector<float>{200.0f, 150.0f, 120.0f}));
    // The range is now 120 to 200, so 150 gives 30 * 100 / 80 = 37.5, cut off to 37.
    EXPECT_EQ(curve(o), (std::vector<int>{100, 37, 0}));
    EXPECT_FLOAT_EQ(o.max.value, 200.0f);
    EXPECT_FLOAT_EQ(o.min.value, 120.0f);
}

TEST_F(MeterHistory, NewestOfEqualReadingsWinsAndAFlatCurveLiesOnTheBottom)
{
    enter(eGears_DCV);
    Dvom_history_init(3, 300);
    show_number(1000, 0, DC | SIM_METER_MILLI);  // 1000 mV
    show_number(1.0, 3);                          // 1.000 V
    // Both readings are equal once on one scale, so the unit shows which was kept as extreme:
    // volts, the newer one. The range is zero here, and the curve must not be divided by it.
    _dvom_obj o = snap();
    ASSERT_NE(o.history_curve_u16, nullptr);
    EXPECT_STREQ(unit_str[o.max.unit_], "V");
    EXPECT_STREQ(unit_str[o.min.unit_], "V");
    EXPECT_EQ(curve(o), (std::vector<int>{0, 0, 0}));
    show_number(2.0, 3);
    EXPECT_EQ(curve(snap()), (std::vector<int>{0, 0, 300}));
}

TEST_F(MeterHistory, RefusedWithoutRoomOrLength)
{
    Dvom_history_init(0, 10);
    EXPECT_EQ(snap().history, nullptr);
    // The curve cannot be had: the readings go back too.
    static int calls;
    calls = 0;
    // Lets the first allocation, the readings, succeed and refuses the second, the curve. A lambda
    // used as a plain function pointer cannot capture, hence the static counter, reset above
    // because it outlives the test.
    malloc_dvom = [](size_t n) -> void * { return ++calls == 2 ? nullptr : std::malloc(n); };
    Dvom_history_init(8, 10);
    EXPECT_EQ(snap().history, nullptr);
    EXPECT_EQ(snap().history_width, 0);
    malloc_dvom = std::malloc;
    Dvom_history_init(8, 10);
    EXPECT_NE(snap().history, nullptr);
    Dvom_history_init(16, 10);  // one history at a time
    EXPECT_EQ(snap().history_width, 8);
}

TEST_F(MeterRecordList, FillsThenShifts)
{
    enter(eGears_DCV);
    // Must return without touching a list that does not exist.
    Dvom_record();  // no list yet
    Dvom_record_init(2);
    for (double v : {1.0, 2.0}) {
        show_number(v, 2);
        dvom_message_take(0xFF);
        Dvom_record();
        EXPECT_EQ(dvom_message_take(0xFF), 0);
    }
    show_number(3.0, 2);
    dvom_message_take(0xFF);
    Dvom_record();
    // Filling free places posted no message; the message comes once the list is full and the
    // oldest entry, 1.0, has to make way.
    EXPECT_EQ(dvom_message_take(0xFF), DVOM_MSG_RECORD);
    _dvom_obj o = snap();
    EXPECT_FLOAT_EQ(o.record[0].value, 2.0f);
    EXPECT_FLOAT_EQ(o.record[1].value, 3.0f);

    enter(eGears_LIVE);
    Dvom_record();
    EXPECT_EQ(dvom_message_take(0xFF), 0);
}

// With no places there is neither a slot to fill nor an oldest entry to shift out, so the count
// stays at 0.
TEST_F(MeterRecordList, EmptyListTakesNothing)
{
    Dvom_record_init(0);
    Dvom_record();
    EXPECT_EQ(snap().record_quantity, 0);
}

}  // namespace
