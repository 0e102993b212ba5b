// KF/B self-calibration over straight curves: black-body points are generated
// with a known pair, and the fit must find that pair again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ERROR.h"
#include "measure_fixture.h"
#include "support/captured_log.h"
#include "support/case_name.h"

namespace {

using measure_test::LinearMeasure;

// The raw value whose reading comes closest to t (readings rise with the raw value).
short rawReading(MTWrapper &mt, float t)
{
    // Bisection over all 65536 raw values, done in at most 16 steps. The bounds are int because lo
    // + 1 and hi - lo (65535 at the start) would not fit a short. The wanted value stays within
    // lo..hi throughout.
    int lo = -32768, hi = 32767;
    auto read = [&](int y) {
        float r = 0;
        // Each probe has to convert, including raw values far outside the scene. A failed one is
        // reported, but the search goes on with 0 degrees for that probe.
        EXPECT_EQ(mt.calcTempByY16(static_cast<short>(y), &r), 0);
        return r;
    };
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        // Finds the lowest raw value reading at least t - 0.05, so a reading just under t still
        // counts as t. If no raw value reads that high, the search ends at 32767 without an error.
        if (read(mid) < t - 0.05f)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<short>(lo);
}

// Makes the record through the KF/B pair in force at the time of the call, so set the pair first.
// The record holds ten points and the count is not checked here; pass no more than ten
// temperatures.
Auto_CorrectTempPara points(MTWrapper &mt, std::initializer_list<float> temps)
{
    Auto_CorrectTempPara para{};
    for (float t : temps) {
        para.TBlackBody[para.count] = t;
        para.Y16[para.count] = rawReading(mt, t);
        ++para.count;
    }
    return para;
}

using Fit = int (MTWrapper::*)(float *, float *, Auto_CorrectTempPara *);

// One fit method with the two parameter fields its pair is kept in. The member pointers let a
// single test body set, reset and check the right pair for each variant.
struct FitCase {
    const char *name;
    Fit fit;
    float Mt_Params::*kfField;
    float Mt_Params::*bField;
    int mtType;
    int fieldType;    // 3: the 50-degree lens mixes near and far by distance
    float distance;   // 0.5: near curve alone on that lens
};

const FitCase kFits[] = {
    {"far auto", &MTWrapper::AutoCorrectTempFar, &Mt_Params::farKFAuto, &Mt_Params::farBAuto, 1, 1, 1.5f},
    {"far by user", &MTWrapper::AutoCorrectTempFarByUser, &Mt_Params::farKFManual, &Mt_Params::farBManual, 1, 1,
     1.5f},
    {"near auto on the wide lens", &MTWrapper::AutoCorrectTempNear, &Mt_Params::nearKFAuto, &Mt_Params::nearBAuto, 1,
     3, 0.5f},
    {"near by user on the wide lens", &MTWrapper::AutoCorrectTempNearByUser, &Mt_Params::nearKFManual,
     &Mt_Params::nearBManual, 1, 3, 0.5f},
    // Body range on the wide lens: its own finer grid (KF 0.9..1.1, B 3.3..-3.3).
    {"body near auto", &MTWrapper::AutoCorrectTempNear, &Mt_Params::nearKFAuto, &Mt_Params::nearBAuto, 0, 3, 0.5f},
};

class FitTable : public ::testing::TestWithParam<FitCase> {};

// The points are made with a known pair, the pair is then put back to neutral, and the fit has
// only the errors that remain to work from.
TEST_P(FitTable, RecoversTheGeneratingPair)
{
    const FitCase &c = GetParam();
    LinearMeasure m;
    Mt_Params &p = m.params();
    p.mtType = c.mtType;
    p.fieldType = c.fieldType;
    p.distance = c.distance;
    p.*c.kfField = 10500.0f;   // KF 1.05
    p.*c.bField = 50.0f;       // B 0.5 C
    Auto_CorrectTempPara para = points(m.mt, {5.0f, 35.0f, 60.0f, 95.0f});
    // Neutral again: gain 1, offset 0. With the generating pair still in force the points would
    // already read right and there would be nothing to fit.
    p.*c.kfField = 10000.0f;
    p.*c.bField = 0.0f;

    float kf = 0, b = 0;
    // 1 means a better pair was found; the cases that return 0 are in
    // NothingToImproveKeepsThePair.
    ASSERT_EQ((m.mt.*c.fit)(&kf, &b, &para), 1);
    // The tolerances are 0.01 in gain and 0.1 C in offset, in the units of KF / 10000 and B / 100.
    EXPECT_NEAR(kf, 10500.0f, 100.0f);
    EXPECT_NEAR(b, 50.0f, 10.0f);
    for (int i = 0; i < para.count; ++i) {
        EXPECT_LE(std::fabs(para.ErrorCorrect[i]), 0.15f) << i;
        // Guards the test itself: each point must have been clearly wrong before the fit, or the
        // small remaining errors above would prove nothing.
        EXPECT_GT(std::fabs(para.ErrorNoCorrect[i]), 0.3f) << i;
    }
    EXPECT_EQ(p.*c.kfField, 10000.0f) << "the fit leaves the pair in force for its caller to replace";
    EXPECT_EQ(p.*c.bField, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Variants, FitTable, ::testing::ValuesIn(kFits), CaseName());

// When there is nothing to fit, the call returns 0 but still hands out the pair in force, so a
// caller that stores the outputs regardless changes nothing.
TEST(KfbFit, NothingToImproveKeepsThePair)
{
    LinearMeasure m;
    Mt_Params &p = m.params();
    p.farKFAuto = 10200.0f;
    p.farBAuto = -30.0f;
    // rawReading only comes close to each temperature. The loop below replaces the black-body
    // values with the readings themselves, which makes every error exactly 0.
    Auto_CorrectTempPara exact = points(m.mt, {10.0f, 50.0f, 90.0f});
    for (int i = 0; i < exact.count; ++i)
        ASSERT_EQ(m.mt.calcTempByY16(exact.Y16[i], &exact.TBlackBody[i]), 0);   // read exactly
    Auto_CorrectTempPara none{};
    Auto_CorrectTempPara tooMany = exact;
    tooMany.count = 11;   // the record holds ten
    // A marker that must survive the call, showing that the count is checked before any error is
    // written.
    tooMany.ErrorNoCorrect[0] = 77.0f;
    const struct {
        const char *name;
        Auto_CorrectTempPara *para;
    } cases[] = {{"points already exact", &exact}, {"no points", &none}, {"eleven points", &tooMany}};
    for (const auto &c : cases) {
        float kf = 0, b = 0;
        EXPECT_EQ(m.mt.AutoCorrectTempFar(&kf, &b, c.para), 0) << c.name;
        EXPECT_EQ(kf, 10200.0f) << c.name;
        EXPECT_EQ(b, -30.0f) << c.name;
        EXPECT_EQ(p.farKFAuto, 10200.0f) << c.name;
        EXPECT_EQ(p.farBAuto, -30.0f) << c.name;
    }
    for (int i = 0; i < exact.count; ++i) {
        EXPECT_EQ(exact.ErrorNoCorrect[i], 0.0f);
        EXPECT_EQ(exact.ErrorCorrect[i], 0.0f);
    }
    EXPECT_EQ(tooMany.ErrorNoCorrect[0], 77.0f) << "a refused record is not written";
    float kf = -1.0f, b = -1.0f;
    // Unlike the empty and the oversized record, a null record leaves even the two outputs alone.
    EXPECT_EQ(m.mt.AutoCorrectTempFar(&kf, &b, nullptr), 0);
    EXPECT_EQ(kf, -1.0f) << "without a record nothing is written";
}

TEST(KfbFit, LargeErrorsStillChooseARealCandidate)
{
    // Every sum lies above 65535 here; the fit must still report the grid's
    // best candidate, not a pair it never chose.
    LinearMeasure m;
    Auto_CorrectTempPara para = points(m.mt, {30.0f, 31.0f});
    // Raw values that read about 30 and 31 are declared to be 400, an error of some 370 degrees
    // each. No pair on the grid can close that gap, so the best candidate lies at the upper end of
    // the grid.
    para.TBlackBody[0] = para.TBlackBody[1] = 400.0f;
    float kf = 0, b = 0;
    ASSERT_EQ(m.mt.AutoCorrectTempFar(&kf, &b, &para), 1);
    EXPECT_GE(kf, 12500.0f) << "the highest gains read closest";
    EXPECT_EQ(std::fmod(kf, 100.0f), 0.0f) << "a grid gain";
    EXPECT_EQ(b, 1000.0f) << "the highest offset";
    EXPECT_LT(std::fabs(para.ErrorCorrect[0]), std::fabs(para.ErrorNoCorrect[0]));
}

TEST(KfbFit, ResultAndPointsAreLogged)
{
    LinearMeasure m;
    CapturedLog log;
    m.mt.setLogger(&log.logger);
    Auto_CorrectTempPara para = points(m.mt, {20.0f});
    float kf = 0, b = 0;
    // The return value does not matter here: the result line is expected even though the point
    // already reads right and the neutral pair is kept.
    m.mt.AutoCorrectTempFar(&kf, &b, &para);
    EXPECT_TRUE(log.logged("actf 120 1 0.000000"));
    EXPECT_TRUE(log.logged("AutoCorrectTempFar result:kf=10000.000000 b=0.000000"));
    EXPECT_TRUE(log.logged("0 TBlackBody=20.000000 Y16="));
    // The log is declared after the wrapper and destroyed before it, so the wrapper must let go of
    // the logger first.
    m.mt.setLogger(nullptr);

    MTWrapper bare(ITA_INDUSTRY_LOW, 120, 90, 1);
    kf = b = -1.0f;
    EXPECT_EQ(bare.AutoCorrectTempNear(&kf, &b, &para), 0) << "no package, nothing fitted";
    EXPECT_EQ(kf, -1.0f);
}

}  // namespace
