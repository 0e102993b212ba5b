// Automatic range-change tests on a 10 x 10 frame over straight curves: a base
// temperature everywhere and a few hotter pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ERROR.h"
#include "measure_fixture.h"
#include "support/captured_log.h"
#include "support/case_name.h"

namespace {

using measure_test::LinearMeasure;

constexpr int kW = 10, kH = 10;

// The step of 7 shares no factor with the 100 pixels, so up to 100 hot values land on pixels of
// their own, here 0, 7, 14 and so on. Another frame size needs a step that still shares no factor
// with it, or one hot value would overwrite another and the hot count would be wrong.
std::vector<short> frame(double base, const std::vector<double> &hot)
{
    // With the housing at 25 C, 20 C becomes 100 x (20 - 25) - 5 = -505 counts.
    std::vector<short> y(kW * kH, LinearMeasure::y16For(base));
    for (size_t i = 0; i < hot.size(); ++i)
        y[i * 7 % y.size()] = LinearMeasure::y16For(hot[i]);   // spread over the frame
    return y;
}

// Two-range rows give only two thresholds; aggregate initialisation sets the other two to 0, and
// the two-range call does not pass them.
struct RangeCase {
    const char *name;
    bool three;            // three-range test
    int range;
    float ratioA, ratioB;  // ratio1/ratio2, or ratioUp/ratioDown
    int thr[4];            // lowToHigh, highToLow; or lowToMid, midToLow, midToHigh, highToMid
    double base;
    std::vector<double> hot;
    // In the two-range rows 1 means change and 0 stay, whichever the direction; in the three-range
    // rows 1 is up, -1 down and 0 stay.
    int expect;
};

// On 100 pixels a ratio reads as a percentage: 0.03 asks for the 3 hottest. The going-down ratio
// of the two-range high and three-range mid rows counts the remainder: 0.9 leaves 10 pixels that
// must be hot, 0.97 leaves 3, and 1.0 leaves none, so the range stays. A ratio of 2.0 asks for 200
// pixels, more than the frame has. A reading equal to the threshold is not enough in the two-range
// test but counts in the three-range one.
const RangeCase kCases[] = {
    // Two ranges: the low range goes up when its m hottest are all above the threshold.
    {"low no area switches", false, 1, 0.0f, 0.5f, {100, 80}, 20, {}, 1},
    {"low hottest exactly at threshold stays", false, 1, 0.01f, 0.5f, {100, 80}, 20, {100.0}, 0},
    {"low hottest above threshold switches", false, 1, 0.01f, 0.5f, {100, 80}, 20, {100.1}, 1},
    {"low third hottest below stays", false, 1, 0.03f, 0.5f, {100, 80}, 20, {150, 150, 99}, 0},
    {"low three hottest above switch", false, 1, 0.03f, 0.5f, {100, 80}, 20, {150, 150, 101}, 1},
    {"low area beyond the frame stays", false, 1, 2.0f, 0.5f, {0, 80}, 20, {}, 0},
    // Any other range goes down unless its m hottest are all above the threshold.
    {"high ratio2 one stays", false, 2, 0.5f, 1.0f, {100, 80}, 20, {}, 0},
    {"high ten hottest above stay", false, 2, 0.5f, 0.9f, {100, 80}, 20,
     {90, 90, 90, 90, 90, 90, 90, 90, 90, 90}, 0},
    {"high nine of ten above switches", false, 2, 0.5f, 0.9f, {100, 80}, 20, {90, 90, 90, 90, 90, 90, 90, 90, 90}, 1},
    {"body range tests as high", false, 0, 0.5f, 0.9f, {100, 80}, 20, {90, 90, 90}, 1},
    // Three ranges.
    {"three low hottest below stays", true, 1, 0.03f, 0.5f, {100, 50, 200, 150}, 20, {90}, 0},
    {"low n hottest at threshold go up", true, 1, 0.03f, 0.5f, {100, 50, 200, 150}, 20, {100, 120, 150}, 1},
    {"three low third hottest below stays", true, 1, 0.03f, 0.5f, {100, 50, 200, 150}, 20, {150, 120, 99}, 0},
    {"three low frame exhausted stays", true, 1, 2.0f, 0.5f, {100, 50, 200, 150}, 200, {}, 0},
    {"mid hottest below goes down at once", true, 2, 0.02f, 0.97f, {100, 50, 200, 150}, 20, {}, -1},
    {"mid n hot pixels go up", true, 2, 0.02f, 0.97f, {100, 50, 200, 150}, 20, {250, 210}, 1},
    {"mid t mid pixels stay", true, 2, 0.02f, 0.97f, {100, 50, 200, 150}, 20, {120, 110, 100}, 0},
    {"mid cold pixel before enough go down", true, 2, 0.02f, 0.97f, {100, 50, 200, 150}, 20, {120, 110}, -1},
    {"high hottest below goes down", true, 3, 0.02f, 0.5f, {100, 50, 200, 150}, 20, {140}, -1},
    {"high n hottest at threshold stay", true, 3, 0.02f, 0.5f, {100, 50, 200, 150}, 20, {160, 150}, 0},
    {"high frame exhausted stays", true, 3, 2.0f, 0.5f, {100, 50, 200, 150}, 200, {}, 0},
};

class RangeTable : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTable, Decision)
{
    const RangeCase &c = GetParam();
    LinearMeasure m;
    std::vector<short> y = frame(c.base, c.hot);
    // 99 is no decision, so a call that returned 0 without writing its answer would fail the
    // comparison.
    int out = 99;
    const int ret = c.three ? m.mt.isMultiChangeRange(y.data(), kW, kH, c.range, c.ratioA, c.ratioB, c.thr[0],
                                                      c.thr[1], c.thr[2], c.thr[3], &out)
                            : m.mt.isChangeRange(y.data(), kW, kH, c.range, c.ratioA, c.ratioB, c.thr[0], c.thr[1],
                                                 &out);
    ASSERT_EQ(ret, 0);
    EXPECT_EQ(out, c.expect);
}

INSTANTIATE_TEST_SUITE_P(TenByTen, RangeTable, ::testing::ValuesIn(kCases), CaseName());

// The table rests on these readings. For 100 C the raw value is 7495; the curve holds 8500 at the
// 25 C housing, the sum is 15995, and the next entry above, 16000, is number 1500: -50 + 150.0 =
// 100 C.
TEST(RangeChange, FrameValuesReadAsBuilt)
{
    LinearMeasure m;
    for (double t : {-50.0, -3.5, 20.0, 100.0, 100.5, 249.0}) {
        float r = 0;
        ASSERT_EQ(m.mt.calcTempByY16(LinearMeasure::y16For(t), &r), 0);
        EXPECT_NEAR(r, t, 1e-3) << t;
    }
}

TEST(RangeChange, NoAreaDecidesWithoutAConversion)
{
    LinearMeasure m;
    m.params().currentShutterTemp = -60.0f;   // below the curves: every conversion fails
    std::vector<short> y = frame(20, {});
    int out = 99;
    // A ratio of 0 asks for no pixels, so the answer comes before any reading is needed.
    ASSERT_EQ(m.mt.isChangeRange(y.data(), kW, kH, 1, 0.0f, 0.0f, 100, 80, &out), 0);
    EXPECT_EQ(out, 1);
    out = 99;
    // One pixel is now needed, so the failing conversion is reached and its code is returned.
    EXPECT_EQ(m.mt.isChangeRange(y.data(), kW, kH, 1, 0.01f, 0.0f, 100, 80, &out), ITA_INVALIDE_ENVIRTEMP);
    EXPECT_EQ(m.mt.isMultiChangeRange(y.data(), kW, kH, 2, 0.1f, 0.1f, 1, 2, 3, 4, &out), ITA_INVALIDE_ENVIRTEMP);
    EXPECT_EQ(out, 99) << "a failed conversion decides nothing";
}

TEST(RangeChange, RequestsRefusedBeforeTheCore)
{
    std::vector<short> y(kW * kH, 0);
    int out = 99;
    // No loadData call follows, so the wrapper has no curves to read from.
    MTWrapper bare(ITA_INDUSTRY_LOW, 120, 90, 1);
    EXPECT_EQ(bare.isChangeRange(y.data(), kW, kH, 1, 0.1f, 0.1f, 1, 2, &out), ITA_MT_NOT_READY);
    EXPECT_EQ(bare.isMultiChangeRange(y.data(), kW, kH, 1, 0.1f, 0.1f, 1, 2, 3, 4, &out), ITA_MT_NOT_READY);

    LinearMeasure m;
    EXPECT_EQ(m.mt.isChangeRange(nullptr, kW, kH, 1, 0.1f, 0.1f, 1, 2, &out), ITA_NULL_PTR_ERR);
    EXPECT_EQ(m.mt.isMultiChangeRange(y.data(), kW, kH, 1, 0.1f, 0.1f, 1, 2, 3, 4, nullptr), ITA_NULL_PTR_ERR);
    // 65536 x 65536 pixels do not fit an int: the sort would be sized wrongly.
    EXPECT_EQ(m.mt.isChangeRange(y.data(), 65536, 65536, 1, 0.1f, 0.1f, 1, 2, &out), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(m.mt.isMultiChangeRange(y.data(), 0, kH, 1, 0.1f, 0.1f, 1, 2, 3, 4, &out), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(out, 99);
}

TEST(RangeChange, FramesOfAnySizeInTurn)
{
    // The sort buffer grows for a larger frame and serves smaller ones after.
    LinearMeasure m;
    // Growing, shrinking and returning to a size on one wrapper; half of each frame must be above
    // 100 C: 50, 8, 450 and 50 pixels.
    for (int side : {10, 4, 30, 10}) {
        std::vector<short> y(side * side, LinearMeasure::y16For(120));
        int out = 99;
        ASSERT_EQ(m.mt.isChangeRange(y.data(), side, side, 1, 0.5f, 0.0f, 100, 80, &out), 0) << side;
        EXPECT_EQ(out, 1) << side;
    }
}

TEST(RangeChange, DebugLinesTellTheDecision)
{
    LinearMeasure m;
    CapturedLog log;
    m.mt.setLogger(&log.logger);
    m.params().isDebug = 1;
    std::vector<short> y = frame(20, {100});
    int out = 0;
    // The single pixel asked for reads exactly 100, which is not above the threshold, so the last
    // figure logged is 0.
    ASSERT_EQ(m.mt.isChangeRange(y.data(), kW, kH, 1, 0.01f, 0.0f, 100, 80, &out), 0);
    EXPECT_TRUE(log.logged("AutoChange areaNum tempTh \t1\t100 "));
    EXPECT_TRUE(log.logged("AutoChange Temp Range  ifShiting \t100.000000\t1\t0 "));
    // The hottest pixel, 100 C, is below the mid-to-low threshold of 150, so the mid range goes
    // down.
    ASSERT_EQ(m.mt.isMultiChangeRange(y.data(), kW, kH, 2, 0.01f, 0.5f, 100, 150, 200, 150, &out), 0);
    EXPECT_EQ(out, -1);
    EXPECT_TRUE(log.logged(" AutoChange:mid to low"));
    // The log is declared after the wrapper and so destroyed first; detaching it keeps the wrapper
    // from holding a pointer to a dead logger.
    m.mt.setLogger(nullptr);
}

}  // namespace
