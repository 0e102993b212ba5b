// Reverse conversion: temperatures back to raw values on the package writer's
// curves, checked by converting the raw value forward again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ERROR.h"
#include "measure_fixture.h"
#include "support/captured_log.h"
#include "support/case_name.h"

namespace {

using measure_test::PackageMeasure;

struct RoundTripCase {
    const char *name;
    float tolerance;
    std::function<void(PackageMeasure &)> setup;
};

void set(PackageMeasure &m, ITAMCType op, float v)
{
    ASSERT_EQ(m.mt.parametersControl(op, &v), 0);
}

void sw(PackageMeasure &m, ITAMCType op, uint32_t v)
{
    ASSERT_EQ(m.mt.parametersControl(op, &v), 0);
}

int calcY16(PackageMeasure &m, float t, short &y)
{
    return m.mt.calcY16ByTemp(t, &y);
}

float reading(PackageMeasure &m, int y)
{
    float t = 0;
    EXPECT_EQ(m.mt.calcTempByY16(static_cast<short>(y), &t), 0) << y;
    return t;
}

// Housing at 25 C, FPA on a gear point, emissivity 1: nothing but the curves.
void plain(PackageMeasure &m)
{
    m.settle(25.0f, 20.0f);
    set(m, ITA_SET_EMISS, 1.0f);
}

// Each raw value reads as the first curve entry above it, so a round trip may
// gain one 0.1 C step. A gain other than 1 or the distance polynomial rounds
// once more (raw counts, or the reading to tenths); through the radiance table
// both directions truncate to tenths twice.
constexpr float kStep = 0.1001f;
constexpr float kTwoSteps = 0.2001f;
constexpr float kRadiance = 0.3001f;

const RoundTripCase kRoundTrips[] = {
    {"curves alone", kStep, plain},
    {"between two gears", kStep, [](PackageMeasure &m) { plain(m), m.settle(30.0f, 25.0f); }},
    {"distance polynomial", kTwoSteps, [](PackageMeasure &m) { plain(m), set(m, ITA_SET_DISTANCE, 4.0f); }},
    // The offsets act after the gain, the drifts before it.
    {"gain offsets and drifts", kTwoSteps,
     [](PackageMeasure &m) {
         plain(m);
         m.settle(25.0f, 3.0f);
         Mt_Params &p = *m.mt.getMtParams();
         p.farKFAuto = 12000.0f;
         p.fKf = 9800.0f;
         p.sDeltaY16 = 40;
         p.fDeltaY16jB = 6.0f;           // FPA below 5 C: 18 counts
         p.realTimeLensTemp = 30.0f;     // 5 C above the latch: 550 counts of lens drift
         sw(m, ITA_SHUTTER_CORR, 1);
         set(m, ITA_LOW_SHUTTER_CORR_K, 30.0f);
         p.currentShutterTemp = 26.0f;   // 1 C from the start: 30 counts of shutter drift
     }},
    {"FPA offset only below 5 C", kStep,
     [](PackageMeasure &m) {
         plain(m);
         m.mt.getMtParams()->fDeltaY16jC = 300.0f;
     }},
    {"far curve without distance compensation", kStep,
     [](PackageMeasure &m) { plain(m), sw(m, ITA_DISTANCE_COMPEN, 0), set(m, ITA_SET_DISTANCE, 0.5f); }},
    {"final linear correction", kStep,
     [](PackageMeasure &m) {
         plain(m);
         Mt_Params &p = *m.mt.getMtParams();
         p.tempCorr = 1;
         p.tempThr = 60.0f;
         p.tempA0 = 1.02f, p.tempB0 = -0.5f;
         p.tempA1 = 0.97f, p.tempB1 = 1.3f;
     }},
    // The conversion leaves the reading alone with the switch off or above 0.98.
    {"emissivity switched off", kStep,
     [](PackageMeasure &m) { plain(m), set(m, ITA_SET_EMISS, 0.9f), sw(m, ITA_EMISS_CORR, 0); }},
    {"emissivity 0.99", kStep, [](PackageMeasure &m) { plain(m), set(m, ITA_SET_EMISS, 0.99f); }},
    {"emissivity 0.95", kRadiance, [](PackageMeasure &m) { plain(m), set(m, ITA_SET_EMISS, 0.95f); }},
    {"emissivity and transmittance", kRadiance,
     [](PackageMeasure &m) {
         plain(m);
         set(m, ITA_SET_EMISS, 0.8f);
         set(m, ITA_SET_TRANSMIT, 0.9f);
         sw(m, ITA_TRANS_CORR, 1);
         set(m, ITA_SET_TRANS_TEMP, 10.0f);
     }},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// From 0 C up: colder, the package's curves rise less than one count per 0.1 C
// and neighbouring entries repeat, which the forward lookup steps over.
TEST_P(RoundTrip, ReadsBack)
{
    PackageMeasure m;
    GetParam().setup(m);
    for (float t = 0.0f; t <= 185.0f; t += 1.7f) {
        short y = 0;
        ASSERT_EQ(m.mt.calcY16ByTemp(t, &y), 0) << t;
        float back = 0;
        ASSERT_EQ(m.mt.calcTempByY16(y, &back), 0) << t;
        EXPECT_NEAR(back, t, GetParam().tolerance) << "raw " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, RoundTrip, ::testing::ValuesIn(kRoundTrips), CaseName());

// Every range of a package as it starts (its own emissivity, body or
// industrial distance rules), with the far calibration distance at 1.0 m so
// that 1.5 m needs the distance correction. The reading of the raw value that
// the reverse conversion gives must be the temperature within the curve's own
// resolution there: the step between the nearest readings below and above the
// temperature (one curve entry seen through the corrections, or one raw count
// where a count spans more than an entry; cold curves repeat entries, which
// the readings step over).
struct RangeTrip {
    const char *name;
    int range;
    int lens;
    float ambient;   // NAN: ambient correction off
    bool atCalibration;
    float from, to;
};

const RangeTrip kRangeTrips[] = {
    {"low at calibration", mkpackage::RANGE_INDUSTRY_LOW, 1, NAN, true, -20.0f, 180.0f},
    {"low at 1.5 m", mkpackage::RANGE_INDUSTRY_LOW, 1, NAN, false, -20.0f, 180.0f},
    {"low ambient 10 C at calibration", mkpackage::RANGE_INDUSTRY_LOW, 1, 10.0f, true, -20.0f, 180.0f},
    {"low ambient 40 C at 1.5 m", mkpackage::RANGE_INDUSTRY_LOW, 1, 40.0f, false, -20.0f, 180.0f},
    {"high at calibration", mkpackage::RANGE_INDUSTRY_HIGH, 1, NAN, true, 0.0f, 480.0f},
    {"high at 1.5 m", mkpackage::RANGE_INDUSTRY_HIGH, 1, NAN, false, 0.0f, 480.0f},
    {"high ambient 25 C at calibration", mkpackage::RANGE_INDUSTRY_HIGH, 1, 25.0f, true, 0.0f, 480.0f},
    {"high ambient 10 C at 1.5 m", mkpackage::RANGE_INDUSTRY_HIGH, 1, 10.0f, false, 0.0f, 480.0f},
    {"body at calibration", mkpackage::RANGE_HUMAN_BODY, 1, NAN, true, 0.0f, 100.0f},
    {"body at 1.5 m", mkpackage::RANGE_HUMAN_BODY, 1, NAN, false, 0.0f, 100.0f},
    {"body ambient 10 C at calibration", mkpackage::RANGE_HUMAN_BODY, 1, 10.0f, true, 0.0f, 100.0f},
    {"body ambient 25 C at 1.5 m", mkpackage::RANGE_HUMAN_BODY, 1, 25.0f, false, 0.0f, 100.0f},
    {"body lens at calibration", mkpackage::RANGE_HUMAN_BODY, ITA_ANGLE_90, NAN, true, 0.0f, 100.0f},
    {"body lens ambient 40 C at 1.5 m", mkpackage::RANGE_HUMAN_BODY, ITA_ANGLE_90, 40.0f, false, 0.0f, 100.0f},
};

class RangeRoundTrip : public ::testing::TestWithParam<RangeTrip> {};

TEST_P(RangeRoundTrip, ReadsBackWithinTheCurvesResolution)
{
    const RangeTrip &c = GetParam();
    PackageMeasure m(c.range);
    m.head.usDistance[1] = 10;   // 1.0 m
    m.head.ucLensType = static_cast<uint8_t>(c.lens);
    m.mt.loadData(&m.head, m.fpa.data(), m.curves.data());
    m.settle(25.0f, 20.0f);
    Mt_Params &p = *m.mt.getMtParams();
    if (!std::isnan(c.ambient)) {
        sw(m, ITA_ENVIRON_CORR, 1);
        set(m, ITA_SET_ENVIRON, c.ambient);
    }
    // The conversion sets the distance it calibrates at; ask once to learn it.
    float ignored = 0;
    ASSERT_EQ(m.mt.calcTempByY16(0, &ignored), 0);
    ASSERT_NE(p.correctDistance, 1.5f);
    set(m, ITA_SET_DISTANCE, c.atCalibration ? p.correctDistance : 1.5f);
    auto read = [&](int y) {
        float t = 0;
        EXPECT_EQ(m.mt.calcTempByY16(static_cast<short>(y), &t), 0) << y;
        return t;
    };
    for (float t = c.from; t <= c.to; t += 0.7f) {
        short y = 0;
        ASSERT_EQ(m.mt.calcY16ByTemp(t, &y), 0) << t;
        const float back = read(y);
        float below = -INFINITY, above = INFINITY;
        for (int k = y - 64; k <= y + 64; ++k) {
            const float r = read(k);
            if (r <= t)
                below = std::max(below, r);
            if (r >= t)
                above = std::min(above, r);
        }
        const float step = std::isfinite(above - below) ? above - below : 0.1f;
        EXPECT_LE(std::fabs(back - t), step + 1e-4f) << t << " C: raw " << y << " reads " << back;
    }
}

INSTANTIATE_TEST_SUITE_P(Package, RangeRoundTrip, ::testing::ValuesIn(kRangeTrips), CaseName());

// The top few percent of every range's span, the top itself included, and
// temperatures beyond either end. The span is what the raw values read: from
// the reading of the smallest raw value to that of the largest. With the FPA
// between two gear points the two gears' curves are blended, and near the top
// one of them ends before the other: the blend of the two inverses lay over a
// hundred raw values low there (high range: 516.5 C gave a raw value reading
// 514.1 C). The raw value given must read closest to the temperature of all.
struct SpanTop {
    const char *name;
    int range;
    float fpa;       // 20: on a gear point; 25: between two
    bool atCalibration;
    float ambient;   // NAN: ambient correction off
};

const SpanTop kSpanTops[] = {
    {"low on a gear point", mkpackage::RANGE_INDUSTRY_LOW, 20.0f, true, NAN},
    {"low between gears", mkpackage::RANGE_INDUSTRY_LOW, 25.0f, true, NAN},
    {"low between gears at 1.5 m", mkpackage::RANGE_INDUSTRY_LOW, 25.0f, false, NAN},
    {"high on a gear point", mkpackage::RANGE_INDUSTRY_HIGH, 20.0f, true, NAN},
    {"high between gears", mkpackage::RANGE_INDUSTRY_HIGH, 25.0f, true, NAN},
    {"high between gears at 1.5 m", mkpackage::RANGE_INDUSTRY_HIGH, 25.0f, false, NAN},
    {"high between gears ambient 10 C", mkpackage::RANGE_INDUSTRY_HIGH, 26.0f, false, 10.0f},
    {"body on a gear point", mkpackage::RANGE_HUMAN_BODY, 20.0f, true, NAN},
    {"body between gears", mkpackage::RANGE_HUMAN_BODY, 25.0f, true, NAN},
    {"body between gears at 1.5 m ambient 25 C", mkpackage::RANGE_HUMAN_BODY, 24.0f, false, 25.0f},
};

class SpanTopRoundTrip : public ::testing::TestWithParam<SpanTop> {};

TEST_P(SpanTopRoundTrip, ReadsClosestUpToTheTopAndReportsBeyond)
{
    const SpanTop &c = GetParam();
    PackageMeasure m(c.range);
    m.head.usDistance[1] = 10;   // 1.0 m: 1.5 m takes the distance polynomial
    m.mt.loadData(&m.head, m.fpa.data(), m.curves.data());
    m.settle(25.0f, c.fpa);
    if (!std::isnan(c.ambient)) {
        sw(m, ITA_ENVIRON_CORR, 1);
        set(m, ITA_SET_ENVIRON, c.ambient);
    }
    Mt_Params &p = *m.mt.getMtParams();
    reading(m, 0);   // the conversion sets the distance it calibrates at
    set(m, ITA_SET_DISTANCE, c.atCalibration ? p.correctDistance : 1.5f);

    const float bottom = reading(m, INT16_MIN);
    const float top = reading(m, INT16_MAX);
    ASSERT_LT(bottom, top);
    // The closest reading of all lies among the raw values around the answer.
    auto closest = [&](float t, int y) {
        float best = INFINITY;
        for (int k = std::max(y - 300, INT16_MIN); k <= std::min(y + 300, INT16_MAX); ++k)
            best = std::min(best, std::fabs(reading(m, k) - t));
        return best;
    };
    std::vector<float> temps;
    for (float t = top - 0.04f * (top - bottom); t < top; t += 0.07f)
        temps.push_back(t);
    temps.push_back(top - 0.05f);
    temps.push_back(top);
    for (float t : temps) {
        short y = 0;
        ASSERT_EQ(calcY16(m, t, y), 0) << t;
        const float back = reading(m, y);
        ASSERT_LE(std::fabs(back - t), closest(t, y) + 1e-4f) << t << " C: raw " << y << " reads " << back;
    }

    // The ends: the first raw value reading the top, the last reading the bottom.
    short yTop = 0, yBottom = 0;
    ASSERT_EQ(calcY16(m, top, yTop), 0);
    EXPECT_EQ(reading(m, yTop), top);
    EXPECT_LT(reading(m, yTop - 1), top);
    ASSERT_EQ(calcY16(m, bottom, yBottom), 0);
    EXPECT_EQ(reading(m, yBottom), bottom);
    EXPECT_GT(reading(m, yBottom + 1), bottom);
    // Beyond them: reported, and the end written all the same.
    for (float t : {top + 0.01f, top + 1.0f, 2500.0f}) {
        short y = 7;
        EXPECT_EQ(calcY16(m, t, y), ITA_ARG_OUT_OF_RANGE) << t;
        EXPECT_EQ(y, yTop) << t;
    }
    for (float t : {bottom - 0.01f, -40.0f, -273.0f}) {
        short y = 7;
        EXPECT_EQ(calcY16(m, t, y), ITA_ARG_OUT_OF_RANGE) << t;
        EXPECT_EQ(y, yBottom) << t;
    }
    // The matrix gives each tenth its single conversion, the ends included.
    std::vector<float> tenths;
    const int topTenth = static_cast<int>(std::floor(top * 10.0f));
    for (int k = topTenth - 40; k <= topTenth + 5; ++k)
        tenths.push_back(static_cast<float>(k / 10.0));
    std::vector<short> ys(tenths.size());
    ASSERT_EQ(m.mt.calcY16MatrixByTemp(tenths.data(), static_cast<int>(tenths.size()), 1, ys.data(),
                                       static_cast<int>(ys.size())),
              ITA_ARG_OUT_OF_RANGE);
    for (size_t i = 0; i < tenths.size(); ++i) {
        short y = 0;
        const int ret = calcY16(m, tenths[i], y);
        EXPECT_EQ(ret, tenths[i] > top ? ITA_ARG_OUT_OF_RANGE : 0) << tenths[i];
        EXPECT_EQ(ys[i], y) << tenths[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Package, SpanTopRoundTrip, ::testing::ValuesIn(kSpanTops), CaseName());

TEST(ReverseConversion, TemperaturesWithoutARawValue)
{
    PackageMeasure m;
    plain(m);
    short y = 7;
    EXPECT_EQ(m.mt.calcY16ByTemp(NAN, &y), ITA_MT_OUT_OF_RANGE);
    EXPECT_EQ(calcY16(m, INFINITY, y), ITA_MT_OUT_OF_RANGE);
    EXPECT_EQ(y, 7);
    // Parameters the reverse steps cannot use leave the temperature without a
    // raw value too (ITA_ARG_OUT_OF_RANGE is a temperature beyond the span).
    m.mt.getMtParams()->environCorr = 1;
    m.mt.getMtParams()->environTemp = NAN;
    EXPECT_EQ(m.mt.calcY16ByTemp(30.0f, &y), ITA_MT_OUT_OF_RANGE);
    EXPECT_EQ(y, 7);
    m.mt.getMtParams()->environCorr = 0;
    // A shutter colder than the curves: the conversion has no reference either.
    m.mt.getMtParams()->currentShutterTemp = -40.0f;
    EXPECT_EQ(m.mt.calcY16ByTemp(30.0f, &y), ITA_INVALIDE_ENVIRTEMP);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(m.mt.calcY16ByTemp(30.0f, nullptr), ITA_NULL_PTR_ERR);
    MTWrapper bare(ITA_INDUSTRY_LOW, 120, 90, 1);
    EXPECT_EQ(bare.calcY16ByTemp(30.0f, &y), ITA_MT_NOT_READY);
}

TEST(ReverseConversion, DebugLinesFollowTheSteps)
{
    PackageMeasure m;
    m.settle(25.0f, 20.0f);
    CapturedLog log;
    m.mt.setLogger(&log.logger);
    m.mt.getMtParams()->isDebug = 1;
    short y = 0;
    ASSERT_EQ(m.mt.calcY16ByTemp(50.0f, &y), 0);
    EXPECT_TRUE(log.logged("ReverseTemp:"));
    EXPECT_TRUE(log.logged(",fEmiss:0.95"));
    EXPECT_TRUE(log.logged("temp:"));
    EXPECT_TRUE(log.logged("iShutterValue:"));
    EXPECT_TRUE(log.logged("FN:"));
    EXPECT_TRUE(log.logged("y16:" + std::to_string(y)));
    m.mt.setLogger(nullptr);
}

class ReverseMatrix : public ::testing::Test {
protected:
    void SetUp() override { plain(m); }

    // The single conversion, which lies in the span unless `beyond` is given.
    short single(float t, bool *beyond = nullptr)
    {
        short y = 0;
        const int ret = m.mt.calcY16ByTemp(t, &y);
        if (beyond != nullptr && ret == ITA_ARG_OUT_OF_RANGE)
            *beyond = true;
        else
            EXPECT_EQ(ret, 0) << t;
        return y;
    }

    PackageMeasure m;
};

TEST_F(ReverseMatrix, EachValueIsItsTenthStepFromTheColdest)
{
    std::vector<float> t = {20.0f, 20.05f, 20.1f, 35.37f, 80.0f, 150.0f};
    std::vector<short> y(t.size(), -1);
    ASSERT_EQ(m.mt.calcY16MatrixByTemp(t.data(), 3, 2, y.data(), 6), 0);
    EXPECT_EQ(y[0], single(20.0f));
    EXPECT_EQ(y[1], single(20.0f)) << "within the first step";
    EXPECT_EQ(y[2], single(20.1f));
    EXPECT_EQ(y[3], single(35.3f));
    EXPECT_EQ(y[4], single(80.0f));
    EXPECT_EQ(y[5], single(150.0f));
}

TEST_F(ReverseMatrix, EqualTemperaturesGiveEqualValues)
{
    std::vector<float> t(12, 42.5f);
    std::vector<short> y(12, -1);
    ASSERT_EQ(m.mt.calcY16MatrixByTemp(t.data(), 4, 3, y.data(), 12), 0);
    for (short v : y)
        EXPECT_EQ(v, single(42.5f));
}

TEST_F(ReverseMatrix, EveryTenthReadsItsSingleConversionTheHottestIncluded)
{
    // Added up from the coldest, -19.2 + 741 x 0.1 lies below 54.9 and read as
    // 54.8, and (55.0 + 19.2) / 0.1 truncates to 741 steps, one short of 55.0.
    const struct {
        const char *name;
        int from, to;   // tenths
        std::function<void(PackageMeasure &)> setup;
        bool beyond;    // some tenths lie beyond the span (-30.0 .. 200.0 C)
    } cases[] = {
        {"curves alone", -192, 550, [](PackageMeasure &) {}, false},
        {"emissivity and ambient", -192, 550,
         [](PackageMeasure &m) {
             set(m, ITA_SET_EMISS, 0.95f);
             sw(m, ITA_ENVIRON_CORR, 1);
             set(m, ITA_SET_ENVIRON, 10.0f);
         },
         false},
        {"from -40 C", -400, -250, [](PackageMeasure &) {}, true},
        {"hot span", 1203, 1850, [](PackageMeasure &) {}, false},
        {"over the top", 1950, 2100, [](PackageMeasure &) {}, true},
    };
    for (const auto &c : cases) {
        c.setup(m);
        std::vector<float> t;
        for (int k = c.from; k <= c.to; ++k)
            t.push_back(static_cast<float>(k / 10.0));   // as 54.9f is written
        std::vector<short> y(t.size(), -1);
        // Beyond the span the matrix is complete all the same, each value the
        // span's end that the single conversion gives, and it says so.
        ASSERT_EQ(m.mt.calcY16MatrixByTemp(t.data(), static_cast<int>(t.size()), 1, y.data(),
                                           static_cast<int>(y.size())),
                  c.beyond ? ITA_ARG_OUT_OF_RANGE : ITA_OK)
            << c.name;
        bool beyond = false;
        for (size_t i = 0; i < t.size(); ++i)
            ASSERT_EQ(y[i], single(t[i], &beyond)) << c.name << ": " << t[i] << " C";
        EXPECT_EQ(beyond, c.beyond) << c.name;
    }
}

TEST_F(ReverseMatrix, RefusedRequestsLeaveZeros)
{
    const struct {
        const char *name;
        float bad;
    } cases[] = {{"above 2500", 2500.01f}, {"below -40", -40.01f}, {"not a number", NAN}};
    for (const auto &c : cases) {
        float t[] = {30.0f, c.bad, 40.0f, 50.0f};
        short y[4] = {5, 5, 5, 5};
        EXPECT_EQ(m.mt.calcY16MatrixByTemp(t, 2, 2, y, 4), ITA_MT_OUT_OF_RANGE) << c.name;
        for (short v : y)
            EXPECT_EQ(v, 0) << c.name;
    }
    float t[4] = {30.0f, 30.0f, 30.0f, 30.0f};
    short y[4] = {5, 5, 5, 5};
    EXPECT_EQ(m.mt.calcY16MatrixByTemp(nullptr, 2, 2, y, 4), ITA_NULL_PTR_ERR);
    EXPECT_EQ(m.mt.calcY16MatrixByTemp(t, 2, 2, nullptr, 4), ITA_NULL_PTR_ERR);
    EXPECT_EQ(m.mt.calcY16MatrixByTemp(t, 2, 2, y, 0), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(m.mt.calcY16MatrixByTemp(t, 2, 2, y, 3), ITA_ARG_OUT_OF_RANGE) << "output shorter than the matrix";
    EXPECT_EQ(m.mt.calcY16MatrixByTemp(t, 0, 2, y, 4), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(y[0], 5);
    MTWrapper bare(ITA_INDUSTRY_LOW, 120, 90, 1);
    EXPECT_EQ(bare.calcY16MatrixByTemp(t, 2, 2, y, 4), ITA_MT_NOT_READY);
}

TEST_F(ReverseMatrix, WidestSpanOfTemperatures)
{
    std::vector<float> t(120 * 90);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = -40.0f + 2540.0f * static_cast<float>(i) / static_cast<float>(t.size() - 1);
    std::vector<short> y(t.size());
    // The low range reads -30.0 .. 200.0 C here: the rest is the span's ends.
    ASSERT_EQ(m.mt.calcY16MatrixByTemp(t.data(), 120, 90, y.data(), static_cast<int>(y.size())),
              ITA_ARG_OUT_OF_RANGE);
    for (size_t i = 1; i < y.size(); ++i)
        ASSERT_GE(y[i], y[i - 1]) << "raw values rise with temperature";
    EXPECT_EQ(y.front(), single(-30.0f));
    EXPECT_EQ(y.back(), single(200.0f));
    EXPECT_FLOAT_EQ(reading(m, y.front()), -30.0f);
    EXPECT_FLOAT_EQ(reading(m, y.back()), 200.0f);
}

}  // namespace
