// Bordered copies and stripe removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AssistanceCommon.h"
#include "RemoveStripe.h"
#include "SpaceFilter.h"

namespace {

TEST(PadMatrix, ReplicatesColumnsThenRows)
{
    short src[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
    std::vector<short> dst(7 * 4, -1);
    AssistanceCommon().PadMatrix(dst.data(), src, 3, 2, 4, 2);
    const std::vector<short> expected = {1, 1, 1, 2, 3, 3, 3,  //
                                         1, 1, 1, 2, 3, 3, 3,  //
                                         4, 4, 4, 5, 6, 6, 6,  //
                                         4, 4, 4, 5, 6, 6, 6};
    EXPECT_EQ(dst, expected);

    std::vector<short> row(11 * 2, -1);
    AssistanceCommon().PadMatrix(row.data(), src, 3, 2, 9, 1);
    const std::vector<short> expectedRow = {1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 3,  //
                                            4, 4, 4, 4, 4, 5, 6, 6, 6, 6, 6};
    EXPECT_EQ(row, expectedRow);
}

class StripeTest : public ::testing::Test {
protected:
    void SetUp() override { SpaceFilter().GetGaussGrayWeightTable(grey.data(), 512, 15); }

    // Vertical removal with the defaults (window 9, weight threshold 3500).
    std::vector<short> vertical(std::vector<short> in, int w, int h, int detailThr)
    {
        std::vector<short> out(w * h), high(w * h), pad((w + 15) * (h + 15));
        weight.assign(w * h, 0);
        std::vector<int32_t> colSum(w), colCount(w), sumW(w * h), sumWV(w * h);
        stripe.RemoveVerStripe(out.data(), in.data(), w, h, 9, grey.data(), 3500, detailThr, weight.data(),
                               high.data(), colSum.data(), colCount.data(), pad.data(), sumW.data(), sumWV.data());
        return out;
    }

    std::vector<short> horizontal(std::vector<short> in, int w, int h, int detailThr)
    {
        std::vector<short> out(w * h), low(w * h), high(w * h), rowOffset(h), pad((w + 15) * (h + 15));
        weight.assign(w * h, 0);
        stripe.RemoveHorStripe(out.data(), in.data(), w, h, 9, grey.data(), 3500, detailThr, low.data(),
                               weight.data(), high.data(), rowOffset.data(), pad.data());
        return out;
    }

    RemoveStripe stripe;
    std::vector<int> grey = std::vector<int>(512);
    std::vector<unsigned short> weight;
};

TEST_F(StripeTest, UniformFrameIsUnchangedWithWeight4095)
{
    const int w = 20, h = 10;
    const std::vector<short> in(w * h, 1234);
    EXPECT_EQ(vertical(in, w, h, 10), in);
    for (unsigned short wt : weight) {
        ASSERT_EQ(wt, 4095);  // 9 * 4096 * (4096 / 9) >> 12
    }
    EXPECT_EQ(horizontal(in, w, h, 20), in);
    for (unsigned short wt : weight) {
        ASSERT_EQ(wt, 4095);
    }
}

// Column offset the algorithm gives a pixel of value v whose 9-wide row window
// holds `same` pixels equal to v (itself included) and the rest equal to u.
int expectedOffset(const std::vector<int> &grey, int v, int u, int same, int detailThr)
{
    const int t = grey[std::abs(u - v)];
    const int sumW = same * 4096 + (9 - same) * t;
    if (((sumW * (4096 / 9)) >> 12) < 3500) {
        return 0;  // too textured to count
    }
    const int detail = v - (same * v * 4096 + (9 - same) * u * t) / sumW;
    return std::min(std::max(detail, -detailThr), detailThr);
}

struct RaiseCase {
    int raise;
    int detailThr;
    int height;
};

class VerticalStripe : public StripeTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(VerticalStripe, RemovesTheColumnOffset)
{
    const RaiseCase c = GetParam();
    const int w = 16, h = c.height;
    std::vector<short> in(w * h, 1000);
    for (int y = 0; y < h; ++y) {
        in[y * w + 5] = static_cast<short>(1000 + c.raise);
    }
    // Column 5 sees eight flat pixels; columns 1..9 see the raised one once.
    const int raised = 1000 + c.raise;
    const int offset5 = expectedOffset(grey, raised, 1000, 1, c.detailThr);
    const int offsetNear = expectedOffset(grey, 1000, raised, 8, c.detailThr);
    const std::vector<short> out = vertical(in, w, h, c.detailThr);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int offset = x == 5 ? offset5 : (x >= 1 && x <= 9 ? offsetNear : 0);
            ASSERT_EQ(out[y * w + x], in[y * w + x] - offset) << x << "," << y;
        }
    }
}

// Raised by 8 the column's detail is 7 (table[8] = 3553 for std 15), not 8; by 50
// every weight of the column is below 3500 and nothing is removed. 5000 rows sum
// 35000 in a column, beyond 16 bits.
INSTANTIATE_TEST_SUITE_P(Cases, VerticalStripe,
                         ::testing::Values(RaiseCase{8, 10, 10}, RaiseCase{-8, 10, 10}, RaiseCase{3, 10, 10},
                                           RaiseCase{8, 3, 10}, RaiseCase{50, 10, 10}, RaiseCase{8, 10, 5000}),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(StripeTest, ExpectedOffsetOfARaisedColumn)
{
    EXPECT_EQ(grey[8], 3553);
    EXPECT_EQ(expectedOffset(grey, 1008, 1000, 1, 10), 7);
    EXPECT_EQ(expectedOffset(grey, 1000, 1008, 8, 10), 0);
    EXPECT_EQ(expectedOffset(grey, 1000, 992, 8, 10), 1);  // truncation toward zero
    EXPECT_EQ(expectedOffset(grey, 1050, 1000, 1, 10), 0);
}

TEST_F(StripeTest, HorizontalRemovesARaisedRow)
{
    const int w = 10, h = 16;
    std::vector<short> in(w * h, 1000);
    for (int x = 0; x < w; ++x) {
        in[5 * w + x] = 1008;
    }
    const std::vector<short> out = horizontal(in, w, h, 20);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(out[y * w + x], y == 5 ? 1001 : 1000) << x << "," << y;
        }
    }
}

}  // namespace

namespace {

// The row filter shares one weight per pixel pair and divides in single
// precision with a correction; it must equal the plain formula of the row
// window on any frame, odd and even windows alike.
// A frame of mostly close values with some huge jumps.
std::vector<short> roughFrame(int n, unsigned seed)
{
    std::vector<short> in(n);
    for (short &v : in) {
        seed = seed * 1664525u + 1013904223u;
        const int spread = (seed >> 29) == 0 ? 65535 : 80;
        v = static_cast<short>(static_cast<int>((seed >> 8) % spread) - spread / 2);
    }
    return in;
}

TEST(StripeRowFilterExactness, MatchesTheIntegerFormula)
{
    std::vector<int> grey(512);
    SpaceFilter().GetGaussGrayWeightTable(grey.data(), 512, 15);
    // Rows narrower and wider than the stretch whose pair weights are made at once.
    for (int w : {29, 263}) {
        const int h = 7;
        std::vector<short> in = roughFrame(w * h, 99u);
        for (int win : {1, 2, 3, 9, 10, 15}) {
            std::vector<short> high(w * h), pad((w + 15) * (h + 15));
            std::vector<unsigned short> weight(w * h);
            std::vector<int32_t> sumW(w * h), sumWV(w * h);
            RemoveStripe().FixedPointGrayFilterRVN(high.data(), weight.data(), in.data(), w, h, grey.data(), win, 1,
                                                   pad.data(), sumW.data(), sumWV.data());
            const int c = (win - 1) / 2;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int v = in[y * w + x];
                    int32_t a = 0, b = 0;
                    for (int k = -c; k <= c; ++k) {
                        const int e = in[y * w + std::clamp(x + k, 0, w - 1)];
                        const int g = grey[std::min(std::abs(v - e), 511)];
                        a += g;
                        b += e * g;
                    }
                    ASSERT_EQ(high[y * w + x], static_cast<short>(v - b / a)) << win << " " << x << "," << y;
                    ASSERT_EQ(weight[y * w + x], (a * (4096 / win)) >> 12) << win << " " << x << "," << y;
                }
            }
        }
    }
}

// The column offsets against their plain formula on rough frames, with weight
// thresholds that count every pixel, some, or none (a weight is at most
// 65535), and widths that end in a part group of columns.
TEST(VerticalStripeExactness, ColumnOffsetsFollowTheWeightThreshold)
{
    std::vector<int> grey(512);
    SpaceFilter().GetGaussGrayWeightTable(grey.data(), 512, 15);
    for (int w : {5, 29}) {
        const int h = 9;
        std::vector<short> in = roughFrame(w * h, 7u + w);
        for (int thr : {-5, 0, 3500, 4000, 65535, 65536}) {
            std::vector<short> out(w * h), high(w * h), pad((w + 15) * (h + 15));
            std::vector<unsigned short> weight(w * h);
            std::vector<int32_t> colSum(w), colCount(w), sumW(w * h), sumWV(w * h);
            RemoveStripe().RemoveVerStripe(out.data(), in.data(), w, h, 9, grey.data(), thr, 10, weight.data(),
                                           high.data(), colSum.data(), colCount.data(), pad.data(), sumW.data(),
                                           sumWV.data());
            for (int x = 0; x < w; ++x) {
                int sum = 0, count = 0;
                for (int y = 0; y < h; ++y) {
                    if (weight[y * w + x] >= thr) {
                        sum += high[y * w + x];
                        ++count;
                    }
                }
                const int offset = count == 0 ? 0 : std::clamp(sum / count, -10, 10);
                for (int y = 0; y < h; ++y) {
                    ASSERT_EQ(out[y * w + x], static_cast<short>(in[y * w + x] - offset))
                        << "threshold " << thr << " at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
