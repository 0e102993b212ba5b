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

TEST(ReverseConversion, TemperaturesWithoutARawValue)
{
    PackageMeasure m;
    plain(m);
    short y = 7;
    EXPECT_EQ(m.mt.calcY16ByTemp(NAN, &y), ITA_MT_OUT_OF_RANGE);
    // At 3 m the low range's distance polynomial has no real root above ~1840 C.
    set(m, ITA_SET_DISTANCE, 3.0f);
    EXPECT_EQ(m.mt.calcY16ByTemp(2000.0f, &y), ITA_MT_OUT_OF_RANGE);
    EXPECT_EQ(y, 7);
    // A shutter colder than the curves: the conversion has no reference either.
    m.mt.getMtParams()->currentShutterTemp = -40.0f;
    EXPECT_EQ(m.mt.calcY16ByTemp(30.0f, &y), ITA_INVALIDE_ENVIRTEMP);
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

    short single(float t)
    {
        short y = 0;
        EXPECT_EQ(m.mt.calcY16ByTemp(t, &y), 0);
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
    } cases[] = {
        {"curves alone", -192, 550, [](PackageMeasure &) {}},
        {"emissivity and ambient", -192, 550,
         [](PackageMeasure &m) {
             set(m, ITA_SET_EMISS, 0.95f);
             sw(m, ITA_ENVIRON_CORR, 1);
             set(m, ITA_SET_ENVIRON, 10.0f);
         }},
        {"from -40 C", -400, -316, [](PackageMeasure &) {}},
        {"hot span", 1203, 1850, [](PackageMeasure &) {}},
    };
    for (const auto &c : cases) {
        c.setup(m);
        std::vector<float> t;
        for (int k = c.from; k <= c.to; ++k)
            t.push_back(static_cast<float>(k / 10.0));   // as 54.9f is written
        std::vector<short> y(t.size(), -1);
        ASSERT_EQ(m.mt.calcY16MatrixByTemp(t.data(), static_cast<int>(t.size()), 1, y.data(),
                                           static_cast<int>(y.size())),
                  0)
            << c.name;
        for (size_t i = 0; i < t.size(); ++i)
            ASSERT_EQ(y[i], single(t[i])) << c.name << ": " << t[i] << " C";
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
    ASSERT_EQ(m.mt.calcY16MatrixByTemp(t.data(), 120, 90, y.data(), static_cast<int>(y.size())), 0);
    for (size_t i = 1; i < y.size(); ++i)
        ASSERT_GE(y[i], y[i - 1]) << "raw values rise with temperature";
}

}  // namespace
