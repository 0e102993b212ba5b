// TEC temperature core, the parts no front-end slot reaches: the whole-frame
// matrices and the one- and two-point corrections, worked out on the straight
// curve page of the fixture (shutter at 25.0 C: curve offset 2249, raw value y
// at gain 1.0 reads (249 + y) / 10 C).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/case_name.h"
#include "tec_fixture.h"

namespace {

using measure_test::TecMeasure;

constexpr int kW = 16, kH = 10;

// ---- Whole-frame matrices ----

TEST(TecWholeFrame, NormalConvertsEveryPixelAtTheRecordsSettings)
{
    TecMeasure m;
    IMAGE_MEASURE_STRUCT &p = m.params();
    // The record's own distance (5 m: half a degree more) and emissivity act.
    p.distanceCorr = 1;
    p.distanceCoef[3] = 10000000;
    p.distanceCoef[4] = 1000;
    p.distanceCoef[6] = p.distanceCoef[7] = p.distanceCoef[8] = -1;
    p.distance = 5.0f;
    p.emissCorr = 1;
    p.emiss = 0.9f;
    p.reflectTemp = 15.0f;
    std::vector<short> frame(kW * kH);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<short>(100 + 3 * static_cast<int>(i % 37) - static_cast<int>(i / 40));
    std::vector<float> out(frame.size(), -1.0f);
    ASSERT_EQ(m.core().GetTempMatrix(frame.data(), out.data(), kW, kH), 0);
    for (size_t i = 0; i < frame.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], m.temp(frame[i])) << i;
    EXPECT_GT(out[0], TecMeasure::reading(100) + 0.5f) << "the emissivity raised the reading";
    EXPECT_FLOAT_EQ(p.distance, 5.0f);
    EXPECT_FLOAT_EQ(p.emiss, 0.9f);
}

TEST(TecWholeFrame, FastIsExactOnItsSamplesAndStraightBetween)
{
    TecMeasure m;
    m.params().gain1 = 37;   // not straight in raw counts
    // Raw values -40..58 over the frame: a span of 98, so the 50 samples are
    // the even offsets from the coldest and each odd one lies halfway between.
    std::vector<short> frame(kW * kH);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<short>(-40 + static_cast<int>(i % 99));
    std::vector<float> out(frame.size());
    ASSERT_EQ(m.core().GetTempMatrixFast(frame.data(), out.data(), kW, kH), 0);
    for (size_t i = 0; i < frame.size(); ++i) {
        const int v = frame[i];
        const float expected = (v + 40) % 2 == 0 ? m.temp(static_cast<short>(v))
                                                 : (m.temp(static_cast<short>(v - 1)) + m.temp(static_cast<short>(v + 1))) / 2;
        ASSERT_NEAR(out[i], expected, 1e-4) << "raw " << v;
    }
    // Where a step of the curve falls between two samples, a pixel reads the
    // line between them, not its own reading.
    int between = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        between += std::fabs(out[i] - m.temp(frame[i])) > 1e-3f;
    EXPECT_GT(between, 0);
}

// ---- Point corrections ----

struct OnePointCase {
    const char *name;
    std::function<void(IMAGE_MEASURE_STRUCT &)> set;
    float temp;
    short y;
    int offset2;   // what the correction stores
};

// s = the curve's reading of y + raw offset at gain part 1 alone, on the
// drifts of the last conversion; offset part 2 = (T - s) x 100 - offset part 1.
const OnePointCase kOnePoint[] = {
    {"curve alone", [](IMAGE_MEASURE_STRUCT &) {}, 37.4f, 100, 250},   // s 34.9
    {"less offset part 1", [](IMAGE_MEASURE_STRUCT &p) { p.offset1 = 30; }, 37.4f, 100, 220},
    {"raw offset", [](IMAGE_MEASURE_STRUCT &p) { p.y16Offset = 50; }, 42.4f, 100, 250},   // s 39.9
    {"gain part 2 left out", [](IMAGE_MEASURE_STRUCT &p) { p.gain2 = 50; }, 37.4f, 100, 250},
    {"gain part 1", [](IMAGE_MEASURE_STRUCT &p) { p.gain1 = 150; }, 42.4f, 100, 250},   // s 39.9
    {"shutter drift of the last conversion",
     [](IMAGE_MEASURE_STRUCT &p) {
         p.shutterCorr = 1;
         p.shutterDriftCoef = 200;
         p.shutterRefTemp = 20.0f;   // 10 counts
     },
     37.4f, 100, 350},   // s 33.9
    {"below the reading", [](IMAGE_MEASURE_STRUCT &) {}, 33.4f, 100, -150},
};

class TecOnePoint : public ::testing::TestWithParam<OnePointCase> {};

TEST_P(TecOnePoint, StoresTheOffsetThatReadsThePoint)
{
    const OnePointCase &c = GetParam();
    TecMeasure m;
    IMAGE_MEASURE_STRUCT &p = m.params();
    c.set(p);
    m.temp(0);   // the curve offset and the drifts the correction works on
    p.offset2 = 999;
    m.core().SecondCorrectByOnePoint(c.temp, c.y);
    EXPECT_EQ(p.offset2, c.offset2);
    if (p.gain2 == 0) {
        p.offsetCorr = 1;
        EXPECT_NEAR(m.temp(c.y), c.temp, 1e-4) << "the point now reads its temperature";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TecOnePoint, ::testing::ValuesIn(kOnePoint), CaseName());

TEST(TecOnePointReverse, TakesTheTemperatureBeforeTheLaterCorrections)
{
    TecMeasure m;
    IMAGE_MEASURE_STRUCT &p = m.params();
    p.emissCorr = 1;
    p.emiss = 0.9f;
    p.reflectTemp = 10.0f;
    m.temp(0);
    m.core().SecondCorrectByOnePoint(37.4f, 100);
    const float seen = m.core().EmissionReverseCorrectionNew(37.4f);
    EXPECT_NE(seen, 37.4f);
    EXPECT_EQ(p.offset2, static_cast<int>((seen - 34.9f) * 100.0f));
}

TEST(TecTwoPoint, FitsGainPartTwoAndOffset)
{
    const struct {
        const char *name;
        short yA, yB;
        short y16Offset;
    } cases[] = {{"two points", 100, 400, 0}, {"raw offset added", 80, 380, 20}};
    for (const auto &c : cases) {
        TecMeasure m;
        IMAGE_MEASURE_STRUCT &p = m.params();
        // Gain 0.80 - 0.05 = 0.75 puts raw 100 and 400 at curve positions +75 and
        // +300 (32.4 and 54.9 C); offset part 1 (0.3 C) and 1.2 C more read 33.9 and 56.4.
        p.gain1 = 80;
        p.offset1 = 30;
        p.y16Offset = c.y16Offset;
        m.temp(0);
        int out[2] = {99, 99};
        const float error = m.core().SecondCorrectByTwoPoint(33.9f, 56.4f, c.yA, c.yB, out);
        EXPECT_EQ(out[0], -5) << c.name;
        EXPECT_EQ(out[1], 120) << c.name;
        EXPECT_NEAR(error, 0.0f, 1e-4) << c.name << ": the error of the fit chosen";
    }
    // Points no candidate meets exactly: the error is the best fit's, smaller
    // than that of the last candidate tried.
    TecMeasure m;
    m.params().gain1 = 80;
    m.temp(0);
    const float error = m.core().SecondCorrectByTwoPoint(33.9f, 70.0f, 100, 400, nullptr);
    const float last = std::fabs(19.9f + m.core().StandardY16ToTempWithY16CorrectionInSecondCorrect(100, 80, 10) -
                                 33.9f) +
                       std::fabs(19.9f + m.core().StandardY16ToTempWithY16CorrectionInSecondCorrect(400, 80, 10) -
                                 70.0f);
    EXPECT_GT(error, 0.0f);
    EXPECT_LT(error, last);
}

}  // namespace
