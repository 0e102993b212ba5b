// FPA gear choice, range change and drift coefficients, and the FPA median.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CMeasureTempCore.h"
#include "ERROR.h"
#include "measure_fixture.h"

namespace {

// The table holds ascending upper bounds; the gear is the number of bounds that lie below the FPA
// temperature.
struct GearCase {
    std::vector<float> table;
    float fpa;
    int gear;
};

TEST(FpaGear, UpperBoundsOfTheGearTable)
{
    // A bound belongs to the gear below it: with 10, 20, 30 a temperature of 10.0 gives gear 0 and
    // 10.01 gives gear 1. Above the last bound the gear equals the count, so three bounds make
    // four gears. An empty table gives -1.
    const GearCase cases[] = {
        {{10, 20, 30}, 10.0f, 0}, {{10, 20, 30}, 10.01f, 1}, {{10, 20, 30}, 30.0f, 2},
        {{10, 20, 30}, 30.5f, 3}, {{10, 20, 30}, -40.0f, 0}, {{25}, 25.0f, 0},
        {{25}, 25.1f, 1},         {{}, 25.0f, -1},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11.0f, 10},
    };
    for (const GearCase &c : cases) {
        Mt_Params p{};
        short curves[4] = {};
        // The core keeps a pointer to the parameters, which is why the gear table can be filled in
        // after it is built. The curves are only a placeholder, as choosing a gear does not need
        // them.
        CMeasureTempCore core(&p, 120, 90, curves);
        p.fpaGearCount = static_cast<uint8_t>(c.table.size());
        for (size_t k = 0; k < c.table.size(); ++k)
            p.gFpaTempArray[k] = c.table[k];
        p.realTimeFpaTemp = c.fpa;
        EXPECT_EQ(core.GetFpaGear(), c.gear) << c.fpa;
        // The chosen gear is kept in the core and in the parameter record, and the two must agree.
        // For the empty table only the return value is checked.
        if (c.gear >= 0) {
            EXPECT_EQ(core.gear(), c.gear);
            EXPECT_EQ(p.fpaGear, c.gear);
        }
    }
}

// No gear follows from an FPA temperature that is not a number (it picked the
// top gear): the gear in force stays and the front end reports the reading.
TEST(FpaGear, NonFiniteTemperatureKeepsTheGearInForce)
{
    measure_test::PackageMeasure m;
    m.settle(25.0f, 22.0f);
    int gear = -1;
    ASSERT_EQ(m.mt.calcFPAGear(&gear), 0);
    const int inForce = gear;
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        m.mt.getMtParams()->realTimeFpaTemp = bad;
        // A marker: on a bad reading the front end returns an error and leaves the output alone,
        // while the core answers with the gear it already has.
        gear = -7;
        EXPECT_EQ(m.mt.calcFPAGear(&gear), ITA_INVALID_SENSOR_VALUE) << bad;
        EXPECT_EQ(gear, -7);
        EXPECT_EQ(m.mt.core()->GetFpaGear(), inForce);
        EXPECT_EQ(m.mt.getMtParams()->fpaGear, inForce);
    }
}

TEST(FpaGear, GearCountBeyondTheRecordStopsAtTen)
{
    // A restored scene may claim more gears than the record holds.
    Mt_Params p{};
    short curves[4] = {};
    CMeasureTempCore core(&p, 120, 90, curves);
    // The bounds are 0 to 9 and the temperature lies above them all, so the gear equals the number
    // of bounds used. Trusting the count of 200 would read past the end of the array.
    p.fpaGearCount = 200;
    for (int k = 0; k < MT_MAX_FPA_GEARS; ++k)
        p.gFpaTempArray[k] = static_cast<float>(k);
    p.realTimeFpaTemp = 50.0f;
    EXPECT_EQ(core.GetFpaGear(), 10);
}

TEST(RangeChange, DriftCoefficientsByRangeAndGearTableCheck)
{
    measure_test::PackageMeasure m;
    Mt_Params &p = *m.mt.getMtParams();
    // Six different values, so a coefficient taken from the wrong range or from the wrong drift
    // shows up. Body and low industry share the low pair, high industry has its own, and the
    // custom range takes the general pair.
    p.lowShutterCorrK = 1.0f, p.highShutterCorrK = 2.0f, p.shutterCorrK = 3.0f;
    p.lowLensCorrK = 11.0f, p.highLensCorrK = 22.0f, p.lensCorrK = 33.0f;
    const struct {
        ITARange range;
        float lens, shutter;
    } cases[] = {{ITA_HUMAN_BODY, 11, 1}, {ITA_INDUSTRY_LOW, 11, 1}, {ITA_INDUSTRY_HIGH, 22, 2},
                 {ITA_CUSTOM_RANGE1, 33, 3}};
    for (const auto &c : cases) {
        ASSERT_EQ(m.mt.changeRange(c.range, ITA_ANGLE_25), 0);
        EXPECT_EQ(p.mtType, c.range);
        EXPECT_EQ(m.mt.core()->lensCorrK(), c.lens);
        EXPECT_EQ(m.mt.core()->shutterCorrK(), c.shutter);
    }
    // Gears closer than a degree: the core refuses, the front end carries on.
    p.fpaGearCount = 2;
    p.gFpaTempArray[0] = 10.0f, p.gFpaTempArray[1] = 10.5f;
    // 10.0 and 10.5 are only half a degree apart. The core reports this, yet the front end returns
    // 0 and the coefficients of the new range are in force afterwards.
    EXPECT_EQ(m.mt.core()->ChangeRange(), ITA_FPA_TEMP_ARRAY_ERROR);
    EXPECT_EQ(m.mt.changeRange(ITA_INDUSTRY_HIGH, ITA_ANGLE_25), 0);
    EXPECT_EQ(m.mt.core()->lensCorrK(), 22.0f);

    MTWrapper bare(ITA_INDUSTRY_LOW, 120, 90, 1);
    int gear;
    EXPECT_EQ(bare.changeRange(ITA_INDUSTRY_HIGH, ITA_ANGLE_25), ITA_MT_NOT_READY);
    // The range is recorded even though the call fails for want of a core.
    EXPECT_EQ(bare.getMtParams()->mtType, ITA_INDUSTRY_HIGH);
    EXPECT_EQ(bare.calcFPAGear(&gear), ITA_MT_NOT_READY);
    EXPECT_EQ(bare.refreshCoreParaInfo(), ITA_MT_NOT_READY);
}

TEST(RangeChange, HighRangeDefaultsIgnoreLensDrift)
{
    measure_test::PackageMeasure m(mkpackage::RANGE_INDUSTRY_HIGH);
    m.settle(25.0f, 20.0f);
    const short y = m.sceneY16(200.0, 20.0);
    float before, after;
    ASSERT_EQ(m.mt.calcTempByY16(y, &before), 0);
    m.mt.getMtParams()->realTimeLensTemp = 35.0f;
    ASSERT_EQ(m.mt.calcTempByY16(y, &after), 0);
    // Only the lens temperature changed between the two conversions, so exact equality means that
    // lens drift adds nothing in this range.
    EXPECT_EQ(before, after);
}

TEST(RangeChange, RestoredGearReachesTheCore)
{
    measure_test::PackageMeasure m;
    // Writing the record alone does not move the core; the refresh carries the gear over.
    m.mt.getMtParams()->fpaGear = 2;
    ASSERT_EQ(m.mt.refreshCoreParaInfo(), 0);
    EXPECT_EQ(m.mt.core()->gear(), 2);
}

TEST(FpaSmoothing, ReloadingAPackageKeepsTheCoreState)
{
    measure_test::PackageMeasure m;
    for (int i = 1; i <= 15; ++i)
        m.mt.smoothFocusTemp(static_cast<float>(i));
    m.mt.getMtParams()->fpaGear = 2;
    m.mt.refreshCoreParaInfo();
    CMeasureTempCore *core = m.mt.core();
    ASSERT_EQ(m.mt.loadData(&m.head, m.fpa.data(), m.curves.data()), 0);
    EXPECT_EQ(m.mt.core(), core);
    EXPECT_EQ(core->gear(), 2);
    // The window now holds 2 to 15 and 100, whose middle value is 9. Had the reload emptied it,
    // 100 would come back unchanged.
    EXPECT_EQ(m.mt.smoothFocusTemp(100.0f), 9.0f);
}

TEST(FpaSmoothing, MedianOfTheLastFifteen)
{
    measure_test::PackageMeasure m;
    // Until the window has filled, each reading is returned as it is: the fifteenth gives 15, not
    // the median 8. Smoothing starts with the sixteenth.
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(m.mt.smoothFocusTemp(static_cast<float>(i)), static_cast<float>(i));
    EXPECT_EQ(m.mt.smoothFocusTemp(100.0f), 9.0f);
    // A not-a-number reading neither crashes the sort nor sticks.
    m.mt.smoothFocusTemp(NAN);
    // Fifteen good readings push the not-a-number value out of the window.
    for (int i = 0; i < 15; ++i)
        m.mt.smoothFocusTemp(30.0f);
    EXPECT_EQ(m.mt.smoothFocusTemp(30.0f), 30.0f);
    m.mt.core()->ResetFocusTempState();
    // After the reset the window fills from the start again, so 5 comes back as it is. With the
    // old readings kept, the median would still be 30.
    EXPECT_EQ(m.mt.smoothFocusTemp(5.0f), 5.0f);
}

}  // namespace
