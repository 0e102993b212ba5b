// Weight tables, the two space filters, the histogram, MeanTHr and HSM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "SpaceFilter.h"

namespace {

TEST(WeightTables, GreyTableEntries)
{
    std::vector<int> t(512);
    SpaceFilter sf;
    sf.GetGaussGrayWeightTable(t.data(), 512, 5);
    EXPECT_EQ(t[0], 4096);
    EXPECT_EQ(t[1], 4015);
    EXPECT_EQ(t[2], 3781);
    EXPECT_EQ(t[100], 0);
    sf.GetGaussGrayWeightTable(t.data(), 512, 15);
    EXPECT_EQ(t[0], 4096);
    EXPECT_EQ(t[15], 2484);
}

TEST(WeightTables, PositionTableStdFive)
{
    int t[9];
    SpaceFilter().GetGuassPosWeightTable(t, 3, 3, 5);
    const int expected[9] = {49, 351, 49, 351, 2494, 351, 49, 351, 49};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t[i], expected[i]) << i;
    }
}

class SpaceFilterFrame : public ::testing::Test {
protected:
    static constexpr int w = 6, h = 5;
    SpaceFilter sf;
    std::vector<int> grey = std::vector<int>(512), pos = std::vector<int>(9);
    std::vector<short> pad = std::vector<short>((w + 15) * (h + 15));
    std::vector<int32_t> sumWV = std::vector<int32_t>(w * h), sumW = std::vector<int32_t>(w * h);
    std::vector<short> src = std::vector<short>(w * h, 500), dst = std::vector<short>(w * h, -7);
    stIrImage s{w, h, w * h, 1, nullptr, nullptr};
    stIrImage d{w, h, w * h, 1, nullptr, nullptr};
    stIrContent content{&s, &d, nullptr, nullptr, nullptr, nullptr};
    stIrPara para{};

    void SetUp() override
    {
        sf.GetGaussGrayWeightTable(grey.data(), 512, 5);
        sf.GetGuassPosWeightTable(pos.data(), 3, 3, 5);
        s.pus_data = src.data();
        d.pus_data = dst.data();
        para.rn_win_size = 3;
    }

    void filter(int type)
    {
        para.rn_arith_type = type;
        sf.SpaceDomainFilter(&content, &para, pos.data(), grey.data(), pad.data(), sumWV.data(), sumW.data());
    }
};

TEST_F(SpaceFilterFrame, UniformFramePassesBothFilters)
{
    filter(1);
    EXPECT_EQ(dst, src);
    // The truncated position weights sum to 4094, so S >> 12 of a flat 4096 is
    // 4094 and of a flat 500 is 499; the arithmetic shift rounds a flat -500
    // (-499.75) down to -500.
    for (auto [flat, expected] : {std::pair<short, short>{500, 499}, {4096, 4094}, {-500, -500}}) {
        std::fill(src.begin(), src.end(), flat);
        filter(0);
        for (short v : dst) {
            ASSERT_EQ(v, expected) << flat;
        }
    }
}

TEST_F(SpaceFilterFrame, AnOutlierIsNeitherSmoothedNorSpread)
{
    src[2 * w + 3] = 600;
    filter(1);
    EXPECT_EQ(dst, src);
}

TEST_F(SpaceFilterFrame, GreyFilterAveragesSmallDifferences)
{
    src[2 * w + 3] = 502;
    filter(1);
    // 502 against eight 500s weighing table[2] = 3781: (502*4096 + 8*500*3781) / (4096 + 8*3781) = 500.24
    EXPECT_EQ(dst[2 * w + 3], 500);
}

TEST_F(SpaceFilterFrame, OtherArithmeticTypesWriteNothing)
{
    filter(2);
    for (short v : dst) {
        ASSERT_EQ(v, -7);
    }
}

TEST(Histogram, DiscardsPerMilleAtBothEnds)
{
    std::vector<short> v(2000);
    for (int i = 0; i < 2000; ++i) {
        v[i] = static_cast<short>(i - 1000);
    }
    std::vector<unsigned short> hist(65536, 0);
    int mx, mn, hi, lo, mean;
    SpaceFilter().GetHist(hist.data(), &mx, &mn, &hi, &lo, &mean, v.data(), 2000, 1, 65536, 1, 1, 32768);
    EXPECT_EQ(mn, -1000);
    EXPECT_EQ(mx, 999);
    EXPECT_EQ(lo, -999);  // two values at or below
    EXPECT_EQ(hi, 998);
    // Mean of the bins (32767.5, truncated) minus the offset: -1 for a mean of -0.5.
    EXPECT_EQ(mean, -1);
}

// Bins are clamped where a sample falls outside them: with 100 bins at offset
// 10, -30 counts in bin 0 and 500 in bin 99; min, max and mean are those of
// the bins.
TEST(Histogram, SamplesBeyondTheBinsFallIntoTheEndBins)
{
    const std::vector<short> v = {-30, -10, -3, 0, 7, 40, 89, 120, 500, 5, 6, 7};
    std::vector<unsigned short> hist(100, 0);
    int mx, mn, hi, lo, mean;
    SpaceFilter().GetHist(hist.data(), &mx, &mn, &hi, &lo, &mean, const_cast<short *>(v.data()),
                          static_cast<int>(v.size()), 1, 100, 1, 1, 10);
    EXPECT_EQ(hist[0], 2);
    EXPECT_EQ(hist[99], 3);
    EXPECT_EQ(hist[17], 2);
    EXPECT_EQ(mn, -10);
    EXPECT_EQ(mx, 89);
    // Bins 0 0 7 10 17 50 99 99 99 15 16 17: 429 / 12 = 35, minus the offset.
    EXPECT_EQ(mean, 25);
    EXPECT_EQ(lo, -10);
    EXPECT_EQ(hi, 89);
}

struct MeanThrCase {
    short centre;
    short ring;  // value of the other 8 pixels of the 3x3 window
    short expected;
};

class MeanThr : public ::testing::TestWithParam<MeanThrCase> {};

TEST_P(MeanThr, ZeroesQuietPointsAndLimitsTheRest)
{
    const MeanThrCase c = GetParam();
    const int w = 3, h = 3;
    std::vector<short> src(w * h, c.ring), dst(w * h, 0);
    src[4] = c.centre;
    SpaceFilter().MeanTHr(src.data(), dst.data(), w, h, 3, 5, 100, -100);
    EXPECT_EQ(dst[4], c.expected);
    EXPECT_EQ(dst[0], c.ring);  // the border is copied
}

INSTANTIATE_TEST_SUITE_P(Cases, MeanThr,
                         ::testing::Values(MeanThrCase{3, 1, 0}, MeanThrCase{-4, 2, 0},
                                           MeanThrCase{3, 20, 3},     // busy neighbourhood keeps it
                                           MeanThrCase{60, 0, 60},    // above the point threshold
                                           MeanThrCase{500, 0, 100},  // limited to the delta thresholds
                                           MeanThrCase{-500, 0, -100}),
                         [](const auto &info) { return std::to_string(info.index); });

class HsmTest : public SpaceFilterFrame {
protected:
    std::vector<short> prev = std::vector<short>(w * h), diff = std::vector<short>(w * h);
    std::vector<unsigned short> hist = std::vector<unsigned short>(65536);

    void SetUp() override
    {
        SpaceFilterFrame::SetUp();
        para.hsm_weight = 100;
        para.hsm_stayThr = 30;
        para.hsm_stayWeight = 10;
        para.hsm_interval = 50;
        para.hsm_slope = 1.0f;
        para.hsm_intercept = -20.0f;
        para.hsm_midfilterWinSize = 3;
        para.hsm_point_thr = 5;
        para.hsm_delta_upthr = 5000;
        para.hsm_delta_downthr = -5000;
    }

    void hsm(int frame) { sf.HSM(&content, &para, frame, prev.data(), diff.data(), hist.data()); }
};

TEST_F(HsmTest, FrameZeroPassesAndBecomesThePreviousFrame)
{
    src[7] = 123;
    hsm(0);
    EXPECT_EQ(dst, src);
    EXPECT_EQ(prev, src);
}

TEST_F(HsmTest, GainFromTheSpreadOfTheChange)
{
    hsm(0);
    // Narrow spread (f = 1 < 30): stay weight 10.
    std::fill(src.begin(), src.end(), 501);
    hsm(1);
    for (short v : dst) {
        ASSERT_EQ(v, 501 + 10 * 1);
    }
    EXPECT_EQ(prev, src);
    // Spread 0..29 on 30 pixels: f = 30, gain int(-20 + 30) = 10; 0..39 would need 40 pixels.
    std::vector<short> before = src;
    for (int i = 0; i < w * h; ++i) {
        src[i] = static_cast<short>(before[i] + i);
    }
    hsm(2);
    for (int i = 0; i < w * h; ++i) {
        ASSERT_EQ(dst[i], src[i] + 10 * i) << i;
    }
}

TEST_F(HsmTest, SaturatesToPlusMinus32767)
{
    hsm(0);
    std::fill(src.begin(), src.end(), 3500);
    hsm(1);
    for (short v : dst) {
        ASSERT_EQ(v, 32767);
    }
}

TEST_F(HsmTest, MedianStepKeepsThePreviousFrame)
{
    hsm(0);
    std::fill(src.begin(), src.end(), 501);
    para.hsm_midfilterSwitch = true;
    hsm(1);
    // A difference of 1 everywhere is quiet (below 5): the filtered change is 0
    // inside the frame and the border keeps its 1.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            ASSERT_EQ(dst[y * w + x], border ? 511 : 501) << x << "," << y;
        }
    }
    EXPECT_EQ(prev, src);
}

}  // namespace

namespace {

// The filter reads each pair weight once and divides in single precision with
// a correction; on any frame it must equal the plain formula: nine weights
// table[min(|v - e|, 511)] over the replicated 3x3 window, integer quotient
// truncated toward zero.
TEST(GreyFilterExactness, MatchesTheIntegerFormulaOnWideRangeFrames)
{
    const int w = 37, h = 23;
    SpaceFilter sf;
    std::vector<int> grey(512);
    for (int std : {1, 5, 40, 400}) {
        sf.GetGaussGrayWeightTable(grey.data(), 512, std);
        unsigned seed = 7u + std;
        std::vector<short> src(w * h), dst(w * h), pad((w + 15) * (h + 15));
        for (short &v : src) {
            seed = seed * 1664525u + 1013904223u;
            const int spread = (seed >> 30) == 0 ? 65535 : 600;  // some huge jumps, mostly close values
            v = static_cast<short>(static_cast<int>((seed >> 8) % spread) - spread / 2);
        }
        std::vector<int32_t> sumWV(w * h), sumW(w * h);
        sf.FixedPointGrayFilter(dst.data(), src.data(), w, h, grey.data(), 3, 3, pad.data(), sumWV.data(),
                                sumW.data());
        auto at = [&](int x, int y) {
            return static_cast<int>(src[std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)]);
        };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int v = at(x, y);
                int32_t a = 0, b = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int e = at(x + dx, y + dy);
                        const int g = grey[std::min(std::abs(v - e), 511)];
                        a += g;
                        b += e * g;
                    }
                }
                ASSERT_EQ(dst[y * w + x], static_cast<short>(b / a)) << "std " << std << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
