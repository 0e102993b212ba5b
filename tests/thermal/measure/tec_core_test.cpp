// TEC temperature core: each step of the conversion on a straight curve page,
// the switches and thresholds that decide whether a step acts, and the reverse
// conversion back to the raw value.
#include <gtest/gtest.h>

#include <cmath>

#include "support/case_name.h"
#include "tec_fixture.h"

namespace {

using measure_test::TecMeasure;

// A row states only what differs from the fixture's all-off baseline: set changes the parameter
// record, then y16 is converted once. The lambdas capture nothing, which is what lets them convert
// to this plain function pointer.
struct StepCase {
    const char *name;
    void (*set)(IMAGE_MEASURE_STRUCT &);
    short y16;
    float expected;
};

// reading() turns counts on top of the curve offset into degrees: reading(100) is (2249 + 100 -
// 2000) / 10 = 34.9 C. A step on the raw value therefore shows as a changed argument, such as 150
// or 95, and a step on the temperature as a term added behind it.
const StepCase kSteps[] = {
    {"curve and gain", [](IMAGE_MEASURE_STRUCT &) {}, 100, TecMeasure::reading(100)},
    {"raw offset", [](IMAGE_MEASURE_STRUCT &p) { p.y16Offset = 50; }, 100, TecMeasure::reading(150)},
    {"gain parts add", [](IMAGE_MEASURE_STRUCT &p) { p.gain2 = 50; }, 100, TecMeasure::reading(150)},
    {"humidity 60 % leaves the raw value",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.humiCorr = 1;
         p.humidity = 60;
     },
     1000, TecMeasure::reading(1000)},
    {"humidity 100 % scales it by 0.992",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.humiCorr = 1;
         p.humidity = 100;
     },
     1000, TecMeasure::reading(992)},
    {"offset parts",
     [](IMAGE_MEASURE_STRUCT &p) {
         // Both parts are hundredths of a degree and act on the finished temperature: 150 + 50
         // adds 2.0 C.
         p.offsetCorr = 1;
         p.offset1 = 150;
         p.offset2 = 50;
     },
     100, TecMeasure::reading(100) + 2.0f},
    {"shutter drift",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.shutterCorr = 1;
         p.shutterDriftCoef = 100;
         p.shutterRefTemp = 20.0f;   // 5 degrees of drift at 1.0 per degree
     },
     100, TecMeasure::reading(95)},
    {"lens drift",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.lensCorr = 1;
         // Two degrees above the reference at 2.0 counts per degree take 4 counts off the raw
         // value, leaving 96.
         p.lensDriftCoef = 200;
         p.lensTemp = 30.0f;
         p.lensRefTemp = 28.0f;
     },
     100, TecMeasure::reading(96)},
    {"six-coefficient distance",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.distanceCorr = 1;
         p.distanceCoef[3] = 10000000;   // C = 10: the identity in K
         p.distanceCoef[5] = 5000;       // constant 5 tenths
         // The three values of -1 set this form apart from the nine-coefficient one in the next
         // row, where slot 5 has another meaning and scale.
         p.distanceCoef[6] = p.distanceCoef[7] = p.distanceCoef[8] = -1;
     },
     100, TecMeasure::reading(100) + 0.5f},
    {"nine-coefficient distance",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.distanceCorr = 1;
         p.distanceCoef[5] = 100000;   // C = 10
         p.distanceCoef[8] = 100;      // A = 1
     },
     100, TecMeasure::reading(100) + 0.1f},
    {"distance without terms",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.distanceCorr = 1;
         p.distanceCoef[5] = 0;
     },
     100, TecMeasure::reading(100)},
    {"far above the page", [](IMAGE_MEASURE_STRUCT &) {}, 30000, (TecMeasure::kLen - 1 - TecMeasure::kZero) / 10.0f},
    {"far below the page", [](IMAGE_MEASURE_STRUCT &) {}, -30000, -TecMeasure::kZero / 10.0f},
    {"emissivity 0.99 is no correction",
     [](IMAGE_MEASURE_STRUCT &p) {
         // 0.99 still counts as no correction, while 0.98 already acts, as
         // EmissivityAppliesFrom098Down shows.
         p.emissCorr = 1;
         p.emiss = 0.99f;
     },
     500, TecMeasure::reading(500)},
    {"emissivity 1.0 is no correction",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.emissCorr = 1;
         p.emiss = 1.0f;
     },
     500, TecMeasure::reading(500)},
    {"ambient, gear 0 against 3 C",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.range = 1;
         p.environCorr = 1;
         p.environOffsetCoef = 1000;   // 0.1 per degree
         // The gear picks the reference ambient: 13 - 3 is 10 degrees, which at 0.1 each lowers
         // the reading by 1.0. In the next row 13 - 23 is -10, so the same ambient raises it by
         // 1.0.
         p.gear = 0;
         p.environTemp = 13.0f;
     },
     100, TecMeasure::reading(100) - 1.0f},
    {"ambient, gear 1 against 23 C",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.range = 1;
         p.environCorr = 1;
         p.environOffsetCoef = 1000;
         p.gear = 1;
         p.environTemp = 13.0f;
     },
     100, TecMeasure::reading(100) + 1.0f},
    {"ambient, other gears none",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.range = 1;
         p.environCorr = 1;
         p.environOffsetCoef = 1000;
         p.gear = 2;
         p.environTemp = 13.0f;
     },
     100, TecMeasure::reading(100)},
    {"range 0 skips ambient, atmosphere and window",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.range = 0;
         p.environCorr = p.atmosphereCorr = p.windowCorr = 1;
         p.environOffsetCoef = 1000;
         p.environTemp = 13.0f;
         p.atmosphereTransmit = 50;
         p.windowTransmit = 0.5f;
     },
     100, TecMeasure::reading(100)},
};

class TecStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(TecStep, ReadsAsWorkedOut)
{
    // A new measurement for each row keeps one row's settings out of the next. The tolerance
    // covers float rounding only, since a neighbouring page entry would already be 0.1 off.
    TecMeasure m;
    GetParam().set(m.params());
    EXPECT_NEAR(m.temp(GetParam().y16), GetParam().expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Conversion, TecStep, ::testing::ValuesIn(kSteps), CaseName());

// Only the order of the readings is checked, not their values. It holds because the reflected 20 C
// lies below the apparent 74.9 C; hotter surroundings would turn the direction round.
TEST(TecRadiometric, EmissivityAppliesFrom098Down)
{
    // A target hotter than its surroundings looks colder through a low
    // emissivity: the correction raises the reading.
    TecMeasure m;
    IMAGE_MEASURE_STRUCT &p = m.params();
    p.emissCorr = 1;
    p.reflectTemp = 20.0f;
    const float apparent = TecMeasure::reading(500);
    p.emiss = 0.98f;
    const float at098 = m.temp(500);
    p.emiss = 0.9f;
    const float at090 = m.temp(500);
    EXPECT_GT(at098, apparent);
    EXPECT_GT(at090, at098);
}

TEST(TecRadiometric, AtmosphereAndWindowActOutsideRange0)
{
    TecMeasure m;
    IMAGE_MEASURE_STRUCT &p = m.params();
    p.range = 1;
    p.atmosphereTemp = 20.0f;
    p.windowTemp = 20.0f;
    const float apparent = TecMeasure::reading(500);
    p.atmosphereCorr = 1;
    // This field is a percentage, while windowTransmit below is a fraction: 90 and 0.9f are the
    // same share.
    p.atmosphereTransmit = 90;
    const float atmosphere = m.temp(500);
    EXPECT_GT(atmosphere, apparent);
    // Only one medium may act at a time, or the second reading would carry both corrections and
    // could not be compared with the first.
    p.atmosphereCorr = 0;
    p.windowCorr = 1;
    p.windowTransmit = 0.9f;
    EXPECT_NEAR(m.temp(500), atmosphere, 0.11);   // the same medium, the same share
}

TEST(TecOffset, FollowsTheShutterTemperature)
{
    TecMeasure m;
    m.params().shutterTemp = 30.0f;   // position of 300 tenths: between 2299 and 2301
    // Raw 0 adds nothing, so the reading is the curve offset itself: 29.9 C is entry 2299, just as
    // 25.0 C gives 2249 in the fixture.
    EXPECT_FLOAT_EQ(m.temp(0), 29.9f);
    // Below the page: no position above it is found (0), and none below it,
    // so the last one found (2299) stands for it.
    m.params().shutterTemp = -300.0f;
    // The search keeps its last position in the instance, so this value depends on the reading
    // taken at 30 C above. The division is an integer one: 2299 / 2 is 1149, and 1149 - 2000 gives
    // -85.1 C.
    EXPECT_FLOAT_EQ(m.temp(0), ((0 + 2299) / 2 - 2000) / 10.0f);
}

struct RoundTrip {
    const char *name;
    void (*set)(IMAGE_MEASURE_STRUCT &);
};

const RoundTrip kTrips[] = {
    {"plain", [](IMAGE_MEASURE_STRUCT &) {}},
    {"gain, offsets, raw offset, humidity",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.gain1 = 120;
         p.offsetCorr = 1;
         p.offset1 = 230;
         p.y16Offset = -40;
         p.humiCorr = 1;
         p.humidity = 90;
     }},
    {"drifts",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.shutterCorr = p.lensCorr = 1;
         // The drifts take 3 x 1.5 = 4.5 and 2 x 0.8 = 1.6 counts off, so the shift to put back is
         // not a whole number of counts.
         p.shutterDriftCoef = 150;
         p.shutterRefTemp = 22.0f;
         p.lensDriftCoef = 80;
         p.lensTemp = 31.0f;
         p.lensRefTemp = 29.0f;
     }},
    {"emissivity and six-coefficient distance",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.emissCorr = 1;
         p.emiss = 0.9f;
         p.reflectTemp = 18.0f;
         p.distanceCorr = 1;
         p.distanceCoef[0] = 2;
         p.distanceCoef[1] = 3;
         p.distanceCoef[3] = 10000000;
         p.distanceCoef[5] = 4000;
         p.distanceCoef[6] = p.distanceCoef[7] = p.distanceCoef[8] = -1;
     }},
    {"range 1 with ambient, atmosphere and window",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.range = 1;
         p.environCorr = 1;
         p.environSlopeCoef = 20;
         p.environOffsetCoef = 500;
         p.environTemp = 15.0f;
         p.atmosphereCorr = 1;
         p.atmosphereTransmit = 95;
         p.atmosphereTemp = 21.0f;
         p.windowCorr = 1;
         p.windowTransmit = 0.92f;
         p.windowTemp = 24.0f;
     }},
};

class TecReverse : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TecReverse, RawValueReadsBackItsTemperature)
{
    TecMeasure m;
    GetParam().set(m.params());
    for (float t : {-10.0f, 0.0f, 36.5f, 80.0f, 250.0f}) {
        SCOPED_TRACE(t);
        short y = 0;
        // A failed reverse ends the test here; otherwise the initial 0 would be converted and
        // compared as if it were a result.
        ASSERT_EQ(m.mt.calcY16ByTemp(t, &y), 0);
        // The page has 0.1 C steps; the radiometric steps add their rounding.
        EXPECT_NEAR(m.temp(y), t, 0.35);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, TecReverse, ::testing::ValuesIn(kTrips), CaseName());

TEST(TecReverseLimits, NoRealRootIsNoRawValue)
{
    TecMeasure m;
    IMAGE_MEASURE_STRUCT &p = m.params();
    p.distanceCorr = 1;
    p.distanceCoef[2] = 0;
    p.distanceCoef[0] = -1000000;   // B < 0 with a small C: the quadratic has no root for hot targets
    p.distanceCoef[3] = 1;
    // The 7 marks the output, so that a refused target can be seen to leave it alone.
    short y = 7;
    EXPECT_EQ(m.mt.calcY16ByTemp(1000.0f, &y), ITA_MT_OUT_OF_RANGE);
    EXPECT_EQ(y, 7);
}

TEST(TecReverseLimits, ZeroGainSaturatesInsteadOfDividing)
{
    TecMeasure m;
    m.params().gain1 = 0;
    short y = 0;
    ASSERT_EQ(m.mt.calcY16ByTemp(80.0f, &y), 0);
    // The call still returns 0, so a caller sees a zero gain only by the saturated raw value, not
    // by an error code.
    EXPECT_EQ(y, 16384);
}

}  // namespace
