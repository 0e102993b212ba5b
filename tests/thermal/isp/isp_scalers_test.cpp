// The stand-alone scalers on their own: whole-factor bicubic (8 and 16 bits),
// any-factor bicubic, area reduction and the Q7 bilinear pass, with their
// rounding, borders and edges.
#include <gtest/gtest.h>

#include <vector>

#include "ERROR.h"
#include "SR_BICUBIC.h"
#include "PortingTestHooks.h"
#include "ZoomY16.h"
#include "porting.h"

namespace {

// Interior value of a constant 100 doubled by a bicubic path: the per-term
// truncation lowers odd rows and columns.
int doubled100(int i, int j) { return (i % 2 == 0 && j % 2 == 0) ? 100 : (i % 2 == 0 || j % 2 == 0) ? 99 : 96; }

// Expected w x h result: interior cells from `interior`, the near first rows
// and columns and the far last ones repeating the nearest interior cell.
template <typename F>
std::vector<int> withBorders(int w, int h, int near, int far, F interior)
{
    std::vector<int> out(w * h);
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            const int r = i < near ? near : (i >= h - far ? h - far - 1 : i);
            const int c = j < near ? near : (j >= w - far ? w - far - 1 : j);
            out[i * w + j] = interior(r, c);
        }
    }
    return out;
}

template <typename T>
std::vector<int> ints(const std::vector<T> &v)
{
    return std::vector<int>(v.begin(), v.end());
}

TEST(SrBicubic, FactorTwoOnAConstantImage)
{
    std::vector<unsigned char> src(8 * 6, 100), dst(16 * 12, 1);
    SR_BICUBIC().bicubic(dst.data(), src.data(), 8, 6, 16, 12);
    EXPECT_EQ(ints(dst), withBorders(16, 12, 2, 4, doubled100));

    std::vector<short> src16(8 * 6, 100), dst16(16 * 12, 1);
    SR_BICUBIC().bicubic(dst16.data(), src16.data(), 8, 6, 16, 12);
    EXPECT_EQ(ints(dst16), withBorders(16, 12, 2, 4, doubled100));
}

TEST(SrBicubic, FactorOneReproducesTheInterior)
{
    const int w = 7, h = 6;
    std::vector<short> src(w * h), dst(w * h);
    for (int i = 0; i < w * h; ++i) {
        src[i] = static_cast<short>((i * 7919) % 2000 - 1000);
    }
    SR_BICUBIC().bicubic(dst.data(), src.data(), w, h, w, h);
    EXPECT_EQ(ints(dst), withBorders(w, h, 1, 2, [&](int i, int j) { return src[i * w + j]; }));
}

TEST(SrBicubic, OvershootSaturatesInsteadOfWrapping)
{
    // A step from the lowest to the highest value between source columns 3
    // and 4, scaled by 4: the kernel undershoots left of the edge (output
    // columns up to 11) and overshoots right of it (from 17 on); wrapped, those
    // pixels would land at the other end of the range.
    const int w = 8, h = 4, W = 4 * w;
    std::vector<unsigned char> src(w * h), dst(W * 4 * h);
    std::vector<short> src16(w * h), dst16(W * 4 * h);
    for (int i = 0; i < w * h; ++i) {
        src[i] = i % w < w / 2 ? 0 : 255;
        src16[i] = static_cast<short>(i % w < w / 2 ? -32768 : 32767);
    }
    SR_BICUBIC().bicubic(dst.data(), src.data(), w, h, W, 4 * h);
    SR_BICUBIC().bicubic(dst16.data(), src16.data(), w, h, W, 4 * h);
    for (int i = 0; i < 4 * h; ++i) {
        for (int j = 0; j < W; ++j) {
            if (j <= 11) {
                ASSERT_LE(dst[i * W + j], 16) << i << "," << j;
                ASSERT_LE(dst16[i * W + j], -32752) << i << "," << j;
            } else if (j >= 17) {
                ASSERT_GE(dst[i * W + j], 239) << i << "," << j;
                ASSERT_GE(dst16[i * W + j], 32751) << i << "," << j;
            }
        }
    }
}

TEST(SrBicubic, SizesOutsideTheKernelLeaveTheResultBlank)
{
    const struct {
        const char *what;
        int srcW, srcH, dstW, dstH;
    } cases[] = {
        {"smaller than the source", 8, 8, 4, 4},
        {"width ratio above the height ratio", 8, 8, 24, 16},
        {"width ratio below the height ratio", 8, 8, 12, 24},
        {"height not a multiple", 8, 8, 16, 17},
        {"source of 3 rows", 8, 3, 16, 6},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(SR_BICUBIC::fits(c.srcW, c.srcH, c.dstW, c.dstH)) << c.what;
        std::vector<unsigned char> src(c.srcW * c.srcH, 100), dst(c.dstW * c.dstH, 1);
        SR_BICUBIC().bicubic(dst.data(), src.data(), c.srcW, c.srcH, c.dstW, c.dstH);
        EXPECT_EQ(dst, std::vector<unsigned char>(dst.size(), 0)) << c.what;
    }
    EXPECT_TRUE(SR_BICUBIC::fits(4, 4, 32, 32));
}

TEST(CubicWeights, FractionOfThePositionWithTheScalersKernel)
{
    float w[4];
    SR_BICUBIC().getW_x(w, 7.0f, -0.5f);
    EXPECT_EQ((std::vector<float>(w, w + 4)), (std::vector<float>{0, 1, 0, 0}));
    ZoomY16().getW_y(w, 3.5f, -0.5f);
    EXPECT_EQ((std::vector<float>(w, w + 4)), (std::vector<float>{-0.0625f, 0.5625f, 0.5625f, -0.0625f}));
}

TEST(ZoomY16Bicubic, ConstantImageDoubled)
{
    std::vector<short> src(8 * 8, 100), dst(16 * 16, 1);
    EXPECT_EQ(ZoomY16().bicubic_y16(dst.data(), src.data(), 8, 8, 16, 16), ITA_OK);
    // b1 = ceil(2) = 2 near rows and columns, b2 = ceil(4) = 4 far ones.
    EXPECT_EQ(ints(dst), withBorders(16, 16, 2, 4, doubled100));
}

// At a factor f that is not whole the far border, ceil(2f) wide, is narrower
// than twice the near one, ceil(f): every row and column the interior reaches
// is computed, and exactly the border ones repeat it.
TEST(ZoomY16Bicubic, BordersOfAFactorThatIsNotWhole)
{
    struct Case {
        int src, dst;    // square images
        int near, far;   // ceil(f), ceil(2f)
    };
    const Case cases[] = {{8, 12, 2, 3}, {8, 20, 3, 5}, {16, 20, 2, 3}, {12, 30, 3, 5}};
    for (const Case &c : cases) {
        // A ramp in both directions: neighbouring computed rows and columns differ.
        std::vector<short> src(c.src * c.src), dst(c.dst * c.dst);
        for (int y = 0; y < c.src; ++y)
            for (int x = 0; x < c.src; ++x) src[y * c.src + x] = static_cast<short>(100 * x + 1000 * y);
        ASSERT_EQ(ZoomY16().bicubic_y16(dst.data(), src.data(), c.src, c.src, c.dst, c.dst), ITA_OK) << c.dst;
        const int n = c.dst;
        auto at = [&](int row, int col) { return static_cast<int>(dst[row * n + col]); };
        const int mid = n / 2;
        for (int k = 0; k < n; ++k) {
            // Column k of the middle row, row k of the middle column.
            const int col = k < c.near ? c.near : (k >= n - c.far ? n - c.far - 1 : k);
            EXPECT_EQ(at(mid, k), at(mid, col)) << c.src << "->" << c.dst << " column " << k;
            EXPECT_EQ(at(k, mid), at(col, mid)) << c.src << "->" << c.dst << " row " << k;
        }
        // The outermost computed ones are not copies of their neighbours.
        EXPECT_LT(at(mid, n - c.far - 2), at(mid, n - c.far - 1)) << c.src << "->" << c.dst;
        EXPECT_LT(at(n - c.far - 2, mid), at(n - c.far - 1, mid)) << c.src << "->" << c.dst;
        EXPECT_LT(at(mid, c.near), at(mid, c.near + 1)) << c.src << "->" << c.dst;
        EXPECT_LT(at(c.near, mid), at(c.near + 1, mid)) << c.src << "->" << c.dst;
    }
}

// The work image is the pipeline's memory (tag 0): held only while the scaler
// runs, and without it the scaler reports it and writes nothing.
TEST(ZoomY16Bicubic, WorkImageComesFromThePipelinesMemory)
{
    std::vector<short> src(8 * 8, 100), dst(16 * 16, 1);
    const int32_t tag0 = g_memArray[0];
    porting_test::failOneAllocationAfter(0);
    EXPECT_EQ(ZoomY16().bicubic_y16(dst.data(), src.data(), 8, 8, 16, 16), ITA_OUT_OF_MEMORY);
    porting_test::failOneAllocationAfter(-1);
    EXPECT_EQ(dst, std::vector<short>(16 * 16, 1));
    EXPECT_EQ(g_memArray[0], tag0);
}

TEST(ZoomY16Bicubic, SourceWithoutInteriorIsRefusedUntouched)
{
    // 4 x 2 doubled: 4 rows cannot hold 2 near and 4 far border rows.
    std::vector<short> src(4 * 2, 100), dst(8 * 4, 1);
    EXPECT_EQ(ZoomY16().bicubic_y16(dst.data(), src.data(), 4, 2, 8, 4), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(dst, std::vector<short>(8 * 4, 1));
}

TEST(ZoomY16Smaller, HalfSizeAveragesTwoByTwoBlocks)
{
    const int w = 120, h = 90;
    std::vector<short> src(w * h), dst(60 * 45);
    for (int i = 0; i < w * h; ++i) {
        src[i] = static_cast<short>((i * 7919) % 4001 - 2000);
    }
    ZoomY16().imgSmaller(src.data(), w, h, dst.data(), 60, 45);
    for (int i = 0; i < 45; ++i) {
        for (int j = 0; j < 60; ++j) {
            const int sum = src[2 * i * w + 2 * j] + src[2 * i * w + 2 * j + 1] + src[(2 * i + 1) * w + 2 * j] +
                            src[(2 * i + 1) * w + 2 * j + 1];
            ASSERT_EQ(dst[i * 60 + j], sum / 4) << i << "," << j;  // truncated toward zero
        }
    }
}

TEST(ZoomY16Smaller, BoxesOfAnyRatio)
{
    // 10 -> 4 columns: step 2.5, boxes 0..2 (2.5 rounds to 3, minus 1), 3..4,
    // 5..7, 8..9.
    std::vector<short> src{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, dst(4, 1);
    ZoomY16().imgSmaller(src.data(), 10, 1, dst.data(), 4, 1);
    EXPECT_EQ(dst, (std::vector<short>{10, 35, 60, 85}));
}

TEST(ZoomY16Bilinear, ConstantStaysConstantAndTheLastColumnStaysInside)
{
    const struct {
        int srcW, srcH, dstW, dstH;
    } sizes[] = {{4, 4, 8, 8}, {8, 6, 4, 3}, {5, 3, 100, 60}, {7, 5, 20, 14}, {1, 1, 4, 4}};
    for (const auto &s : sizes) {
        std::vector<short> src(s.srcW * s.srcH, -1234), dst(s.dstW * s.dstH, 1);
        ZoomY16().ZoomY16_Neon(dst.data(), src.data(), s.srcW, s.srcH, s.dstW, s.dstH);
        EXPECT_EQ(dst, std::vector<short>(dst.size(), -1234)) << s.srcW << "x" << s.srcH;
    }
}

TEST(ZoomY16Bilinear, Q7WeightsWithTheEdgeNeighbourClamped)
{
    // Factor 1 samples at 63/128 of the way to the right neighbour; the last
    // column has none and keeps its own value.
    std::vector<short> src(4 * 4), dst(4 * 4);
    for (int i = 0; i < 16; ++i) {
        src[i] = static_cast<short>(128 * (i % 4));
    }
    ZoomY16().ZoomY16_Neon(dst.data(), src.data(), 4, 4, 4, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((std::vector<short>(dst.begin() + 4 * i, dst.begin() + 4 * i + 4)),
                  (std::vector<short>{63, 191, 319, 384}))
            << "row " << i;
    }
    // Negative values shift arithmetically (toward minus infinity).
    std::vector<short> neg{-1, 0, 0, 0};
    std::vector<short> out(4);
    ZoomY16().ZoomY16_Neon(out.data(), neg.data(), 2, 2, 2, 2);
    EXPECT_EQ(out[0], -1);
}

TEST(ZoomY16Sharpen, InteriorOnly)
{
    std::vector<short> src{0, 0, 0, 0, 100, 0, 0, 0, 0}, dst(9, 5);
    ZoomY16().LaplaceSharpen_y16(dst.data(), src.data(), 3, 3, 1.0f);
    EXPECT_EQ(dst, (std::vector<short>{0, 0, 0, 0, 200, 0, 0, 0, 0}));
    ZoomY16().LaplaceSharpen_y16(dst.data(), src.data(), 3, 3, 400.0f);
    EXPECT_EQ(dst[4], 32767);
}

}  // namespace
