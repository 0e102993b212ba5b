// Two-point correction, the bad-pixel list and its replacement, the per-frame
// median and detection, and the gain matrix from two black-body frames.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "BadPoint.h"
#include "ERROR.h"
#include "InfraredCore.h"
#include "Nucb2p.h"
#include "PortingTestHooks.h"
#include "porting.h"

namespace {

struct NucCase {
    unsigned short x;
    unsigned short b;
    unsigned short k;
    short expected;
};

const NucCase kNucCases[] = {
    {1000, 1200, 8192, -200},
    // bit 15 marks a bad pixel and is no part of the gain
    {1000, 1200, 0x8000 | 8192, -200},
    // truncation toward zero, not floor
    {1200, 1201, 8191, 0},
    {1201, 1200, 8191, 0},
    {1000, 1003, 4096, -1},
    {3, 1, 16384, 4},
    // X and B are unsigned: 0 - 65535 = -65535, low 16 bits 1
    {0, 65535, 8192, 1},
    // 65535 * 32767 still fits 32 bits; the low 16 bits are kept
    {65535, 0, 0x7FFF, static_cast<short>(65535 * 32767 / 8192)},
    // the most negative product, truncated toward zero
    {0, 65535, 0xFFFF, static_cast<short>(-65535 * 32767 / 8192)},
};

class NucTest : public ::testing::TestWithParam<NucCase> {};

TEST_P(NucTest, CorrectsOnePixel)
{
    const NucCase c = GetParam();
    unsigned short x = c.x;
    short b = static_cast<short>(c.b);
    unsigned short k = c.k;
    short src = 0;
    short dst = 12345;
    stIrImage s{1, 1, 1, 1, &src, nullptr};
    stIrImage d{1, 1, 1, 1, &dst, nullptr};
    stIrContent content{&s, &d, &b, &k, &x, nullptr};
    Nucb2p().NUCbyTwoPoint(&content);
    EXPECT_EQ(dst, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NucTest, ::testing::ValuesIn(kNucCases),
                         [](const auto &info) { return std::to_string(info.index); });

// A frame of the cases one after another, long enough that whole groups of
// pixels and a remainder are corrected together: each pixel as on its own.
TEST(NucFrame, EveryPixelAsOnItsOwn)
{
    const int count = static_cast<int>(std::size(kNucCases));
    const int n = 8 * count + 3;  // groups of eight and three pixels after them, whatever the count
    std::vector<unsigned short> x(n), k(n);
    std::vector<short> b(n), src(n), dst(n, 12345);
    for (int i = 0; i < n; ++i) {
        const NucCase &c = kNucCases[(i * 7) % count];
        x[i] = c.x;
        b[i] = static_cast<short>(c.b);
        k[i] = c.k;
    }
    stIrImage s{n, 1, n, 1, src.data(), nullptr};
    stIrImage d{n, 1, n, 1, dst.data(), nullptr};
    stIrContent content{&s, &d, b.data(), k.data(), x.data(), nullptr};
    Nucb2p().NUCbyTwoPoint(&content);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(dst[i], kNucCases[(i * 7) % count].expected) << "pixel " << i;
    }
}

TEST(BadPointList, KeepsTheFirstMaximumPixelsInRowMajorOrder)
{
    const int w = 120, h = 90;
    CInfraredCore core(w, h, 1.0f);
    const int max = static_cast<int>(static_cast<float>(w * h) * 0.005f);
    ASSERT_EQ(max, 54);
    std::vector<unsigned short> k(w * h, 8192);
    // 55 bad pixels spread over the frame, marked in reverse scan order.
    for (int i = 54; i >= 0; --i) {
        k[(i * 197) % (w * h)] |= 0x8000;
    }
    std::vector<unsigned short> list(2 * (max + 1), 0xFFFF);
    BadPoint bp;
    EXPECT_EQ(bp.GetBadPointList(list.data(), k.data(), w, h, max), ITA_BADPOINT_OVERMUCH);
    EXPECT_EQ(list[0], 54);
    EXPECT_EQ(list[1], 54);
    int n = 0;
    for (int i = 0; i < w * h && n < 54; ++i) {
        if (k[i] & 0x8000) {
            EXPECT_EQ(list[2 + 2 * n], i % w) << n;
            EXPECT_EQ(list[3 + 2 * n], i / w) << n;
            ++n;
        }
    }

    k[(54 * 197) % (w * h)] &= 0x7FFF;  // 54 bad pixels fit
    EXPECT_EQ(bp.GetBadPointList(list.data(), k.data(), w, h, max), ITA_OK);
    EXPECT_EQ(list[0], 54);
    EXPECT_EQ(bp.GetBadPointList(nullptr, k.data(), w, h, max), ITA_NULL_PTR_ERR);
    EXPECT_EQ(bp.GetBadPointList(list.data(), nullptr, w, h, max), ITA_NULL_PTR_ERR);
}

// A 5x5 image; bad marks and values per case, one listed pixel replaced.
struct ReplaceCase {
    const char *name;
    int x, y;
    std::vector<int> bad;                       // indices marked in K
    std::vector<std::pair<int, short>> values;  // index, value over a base of 0
    short expected;
};

class ReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTest, ReplacesTheListedPixel)
{
    const ReplaceCase &c = GetParam();
    const int w = 5, h = 5;
    std::vector<short> img(w * h, 0);
    std::vector<unsigned short> k(w * h, 8192);
    for (auto [i, v] : c.values) {
        img[i] = v;
    }
    k[c.y * w + c.x] |= 0x8000;
    for (int i : c.bad) {
        k[i] |= 0x8000;
    }
    unsigned short list[4] = {1, 1, static_cast<unsigned short>(c.x), static_cast<unsigned short>(c.y)};
    img[c.y * w + c.x] = 999;
    EXPECT_EQ(BadPoint().ReplaceBadPoint(img.data(), list, k.data(), w, h), ITA_OK);
    EXPECT_EQ(img[c.y * w + c.x], c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTest,
    ::testing::Values(
        ReplaceCase{"corner, median of three", 0, 0, {}, {{1, 10}, {5, 30}, {6, 20}}, 20},
        ReplaceCase{"corner, neighbours bad: first good of the 5x5 search", 0, 0, {1, 5, 6}, {{2, 77}, {10, 55}}, 77},
        ReplaceCase{"two good neighbours: halves truncated, 50 + 51", 0, 0, {6}, {{1, 101}, {5, 103}}, 101},
        ReplaceCase{"two negative neighbours", 0, 0, {6}, {{1, -101}, {5, -103}}, -101},
        ReplaceCase{"eight neighbours 1..8: 5/2 + 4/2", 2, 2, {},
                    {{6, 1}, {7, 2}, {8, 3}, {11, 4}, {13, 5}, {16, 6}, {17, 7}, {18, 8}}, 4},
        ReplaceCase{"no good pixel in the 5x5 window: value kept", 0, 0,
                    {1, 2, 5, 6, 7, 10, 11, 12}, {}, 999}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(BadPointMedian, TakesTheFifthOfNineWithReplicatedBorder)
{
    const int w = 3, h = 3;
    short src[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    short dst[9] = {};
    std::vector<short> pad((w + 2) * (h + 2));
    stIrImage s{w, h, 9, 1, src, nullptr};
    stIrContent content{&s, &s, nullptr, nullptr, nullptr, nullptr};
    BadPoint().RemoveFrameBadPoint(src, dst, &content, pad.data());
    // (0,0): 0 0 1 / 0 0 1 / 3 3 4 -> 1; centre 0..8 -> 4; (2,2): 4 5 5 / 7 8 8 / 7 8 8 -> 7
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[4], 4);
    EXPECT_EQ(dst[8], 7);
}

TEST(BadPointDetection, ReplacesAnOutlierAndLeavesASmoothFrame)
{
    const int w = 8, h = 8;
    std::vector<short> src(w * h);
    for (int i = 0; i < w * h; ++i) {
        src[i] = static_cast<short>(100 + (i % w));
    }
    std::vector<short> dst(w * h);
    BadPoint bp;
    bp.corvel_detect_BadPoint(dst.data(), src.data(), w, h);
    EXPECT_EQ(dst, src);
    src[3 * w + 4] = 5000;
    bp.corvel_detect_BadPoint(dst.data(), src.data(), w, h);
    // Neighbours 103, 104, 105 in three rows: median of eight is (104 + 104) / 2.
    EXPECT_EQ(dst[3 * w + 4], 104);
}

// The detection's work buffers are the pipeline's memory (tag 0): held while it
// runs and given back, and without that memory the frame passes unchanged.
TEST(BadPointDetection, WorkBuffersComeFromThePipelinesMemory)
{
    const int w = 8, h = 8;
    std::vector<short> src(w * h, 100);
    src[3 * w + 4] = 5000;
    std::vector<short> dst(w * h);
    BadPoint bp;
    const int32_t tag0 = g_memArray[0];
    porting_test::failOneAllocationAfter(0);
    bp.corvel_detect_BadPoint(dst.data(), src.data(), w, h);
    porting_test::failOneAllocationAfter(-1);
    EXPECT_EQ(dst, src);
    bp.corvel_detect_BadPoint(dst.data(), src.data(), w, h);
    EXPECT_EQ(dst[3 * w + 4], 100);
    EXPECT_EQ(g_memArray[0], tag0);
}

// Eight good neighbours 100 x3, 101, 103, 104 x3 (middle pair 101 and 103):
// detection sums the pair before halving (102), list replacement halves each
// first (50 + 51).
TEST(BadPointDetection, EvenCountMedianDiffersFromTheListReplacement)
{
    const int w = 8, h = 8, cx = 4, cy = 3;
    std::vector<short> src(w * h, 100);
    const std::pair<int, short> ring[] = {{-1, 101}, {1, 103}, {-1 + w, 104}, {w, 104}, {1 + w, 104}};
    for (auto [offset, v] : ring) {
        src[cy * w + cx + offset] = v;
    }
    src[cy * w + cx] = 5000;
    std::vector<short> dst(w * h);
    BadPoint bp;
    bp.corvel_detect_BadPoint(dst.data(), src.data(), w, h);
    EXPECT_EQ(dst[cy * w + cx], 102);
    src[cy * w + cx] = dst[cy * w + cx];
    for (int i = 0; i < w * h; ++i) {
        EXPECT_EQ(dst[i], src[i]) << "only the outlier is replaced, " << i;
    }

    std::vector<unsigned short> k(w * h, 8192);
    k[cy * w + cx] |= 0x8000;
    unsigned short list[4] = {1, 1, cx, cy};
    src[cy * w + cx] = 5000;
    bp.ReplaceBadPoint(src.data(), list, k.data(), w, h);
    EXPECT_EQ(src[cy * w + cx], 101);
}

TEST(GainMatrix, IdenticalFramesGiveUnity)
{
    for (auto [w, h] : {std::pair{4, 2}, std::pair{4, 1}, std::pair{120, 90}}) {
        std::vector<unsigned short> high(w * h), low(w * h), k(w * h);
        for (int i = 0; i < w * h; ++i) {
            high[i] = low[i] = static_cast<unsigned short>(1000 + i % 7);
        }
        CInfraredCore core(4, 2, 1.0f);
        EXPECT_EQ(core.getGainMat(high.data(), low.data(), k.data(), w, h), 1);
        for (unsigned short v : k) {
            ASSERT_EQ(v, 8192) << w << "x" << h;
        }
    }
}

TEST(GainMatrix, SaturatesInsteadOfSettingTheBadPixelBit)
{
    const int w = 4, h = 2;
    std::vector<unsigned short> high(w * h, 1000), low(w * h, 0), k(w * h);
    high[0] = 10;  // a tiny response: D / 10 = 717619, whose low 16 bits have bit 15 set
    CInfraredCore core(w, h, 1.0f);
    core.getGainMat(high.data(), low.data(), k.data(), w, h);
    EXPECT_EQ(k[0], 0x7FFF);
    for (int i = 1; i < w * h; ++i) {
        EXPECT_EQ(k[i], 8192) << i;
    }
    // A negative gain (frames swapped on average) saturates at 0, not 0xFxxx.
    std::vector<unsigned short> high2(w * h, 100), low2(w * h, 2000);
    high2[0] = 3000;
    low2[0] = 0;
    core.getGainMat(high2.data(), low2.data(), k.data(), w, h);
    EXPECT_EQ(k[0] & 0x8000, 0);
}

}  // namespace
