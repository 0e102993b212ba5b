// Grey post-processing of the 8-bit image: gamma tables and lookup, Laplace
// sharpening, brightness/contrast around the frame mean.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "InfraredCore.h"
#include "InfraredGray.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The table starts filled with 77, a value that no case below expects, so an entry the generator
// leaves unwritten shows up instead of passing as a valid zero.
Bytes gammaTable(int type, float gamma)
{
    // Only the shape comes from the parameter block; the exponent travels as the separate gamma
    // argument. The block starts from InitialPara so that its other fields are defined.
    stIrPara para = CInfraredCore::InitialPara();
    para.gmc_gammatype = type;
    Bytes table(256, 77);
    InfraredGray().ImgGetGammaTable(table.data(), gamma, &para);
    return table;
}

TEST(GammaTable, EntriesOfEachShape)
{
    // The power entries agree with 255 * (i / 255)^gamma with the fraction cut: 128 at 1.25 gives
    // 107.7 and is expected as 107. The S-curve entries agree with the same law on a half range of
    // 127.5, mirrored above the centre: 64 gives 53.9, so 53, and 191 gives 255 - 53 = 202.
    const struct {
        const char *what;
        int type;
        float gamma;
        int entry, expected;
    } cases[] = {
        {"power 1.25, black", 0, 1.25f, 0, 0},
        {"power 1.25, 64", 0, 1.25f, 64, 45},
        {"power 1.25, 128", 0, 1.25f, 128, 107},
        {"power 1.25, 200", 0, 1.25f, 200, 188},
        {"power 1.25, white", 0, 1.25f, 255, 255},
        {"power 0.5 lifts the middle", 0, 0.5f, 128, 180},
        {"S-curve 1.25, 3", 1, 1.25f, 3, 1},
        {"S-curve 1.25, 64", 1, 1.25f, 64, 53},
        {"S-curve 1.25, mirror of 64", 1, 1.25f, 191, 202},
        {"S-curve 1.25, centre", 1, 1.25f, 127, 126},
        {"S-curve 1.25, above the centre", 1, 1.25f, 128, 129},
        {"S-curve 1.25, 254 pinned", 1, 1.25f, 254, 255},
        {"S-curve 1.25, white", 1, 1.25f, 255, 255},
        {"type 2 is all zero", 2, 1.25f, 200, 0},
        {"negative type is all zero", -1, 1.25f, 255, 0},
        // An exponent that is not a number gives a defined table, not a
        // conversion of NaN.
        {"power NaN", 0, std::nanf(""), 128, 0},
        {"S-curve NaN", 1, std::nanf(""), 64, 0},
        {"power of infinity", 0, -INFINITY, 128, 255},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gammaTable(c.type, c.gamma)[c.entry], c.expected) << c.what;
    }
}

TEST(GammaTable, ExponentOneIsTheIdentityForBothShapes)
{
    // With exponent 1 each index must come back exactly. As fractions are cut, a result only
    // slightly under i would appear as i - 1, so this also guards the precision of the
    // calculation.
    for (int type : {0, 1}) {
        const Bytes t = gammaTable(type, 1.0f);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(t[i], i) << "type " << type;
        }
    }
}

TEST(GammaTable, SCurveIsPointSymmetric)
{
    const Bytes t = gammaTable(1, 1.25f);
    // Running over all 256 indices checks each pair from both ends, for example 64 with 53 against
    // 191 with 202.
    for (int j = 0; j < 256; ++j) {
        ASSERT_EQ(t[255 - j], 255 - t[j]) << j;
    }
}

TEST(GammaCorrect, LooksUpEachByteAndWritesOnlyCount)
{
    Bytes table(256);
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<unsigned char>(255 - i);
    }
    // The table inverts, so 0, 10, 255 become 255, 245, 0. The fourth source byte lies beyond the
    // count of 3; reading it too would replace the 9 in dst with 252.
    Bytes src{0, 10, 255, 3}, dst(4, 9);
    InfraredGray().ImgGammaCorrect(dst.data(), src.data(), 3, table.data());
    EXPECT_EQ(dst, (Bytes{255, 245, 0, 9}));
    // A count of 0 must leave the earlier result as it was, including the 9 at the end.
    InfraredGray().ImgGammaCorrect(dst.data(), src.data(), 0, table.data());
    EXPECT_EQ(dst, (Bytes{255, 245, 0, 9}));
}

// A 3 x 3 image whose neighbours of the centre sum to 400 (mean 50) around
// the given centre.
Bytes sharpenCentre(unsigned char centre, float weight, Bytes around = {10, 20, 30, 40, 60, 70, 80, 90})
{
    // The eight neighbours are given in reading order without the centre, which lands at index 4.
    // The vector passed as around must therefore hold at least eight values.
    Bytes src{around[0], around[1], around[2], around[3], centre, around[4], around[5], around[6], around[7]};
    // Filling dst with 1 makes a border pixel that was not copied from src visible, as long as the
    // neighbours are not 1 themselves.
    Bytes dst(9, 1);
    InfraredGray().LaplaceSharpen(dst.data(), src.data(), 3, 3, weight);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) {
        EXPECT_EQ(dst[i], src[i]) << "border pixel " << i;
    }
    return dst;
}

TEST(LaplaceSharpen, InteriorPixelFromTheQ10Weight)
{
    // The seven ones and a zero have a mean of 7/8, which truncates to 0, so a centre of 8 becomes
    // 8 + (8 - 0) = 16. An exact mean would give 15.
    const Bytes zeros(8, 0), twos(8, 200), sevenOnes{1, 1, 1, 1, 1, 1, 1, 0};
    // The expected values follow centre + weight * (centre - neighbour mean): 100 + 0.5 * (100 -
    // 50) = 125. In Q10 the weight 0.0009 becomes 0.92, cut to 0, so the pixel keeps its value.
    const struct {
        const char *what;
        unsigned char centre;
        float weight;
        Bytes around;
        int expected;
    } cases[] = {
        {"weight 1", 100, 1.0f, {10, 20, 30, 40, 60, 70, 80, 90}, 150},
        {"weight 0.5", 100, 0.5f, {10, 20, 30, 40, 60, 70, 80, 90}, 125},
        {"weight 0 unchanged", 100, 0.0f, {10, 20, 30, 40, 60, 70, 80, 90}, 100},
        {"negative weight softens to the mean", 100, -1.0f, {10, 20, 30, 40, 60, 70, 80, 90}, 50},
        {"weight truncated to Q10", 100, 0.0009f, {10, 20, 30, 40, 60, 70, 80, 90}, 100},
        {"neighbour mean truncated", 8, 1.0f, sevenOnes, 16},
        {"saturates high", 250, 1.0f, zeros, 255},
        {"clips below zero", 0, 1.0f, twos, 0},
        // A huge weight must not overflow the sum into a wrong sign.
        {"huge weight", 100, 1.0e7f, {10, 20, 30, 40, 60, 70, 80, 90}, 255},
        {"huge negative weight", 100, -1.0e7f, {10, 20, 30, 40, 60, 70, 80, 90}, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sharpenCentre(c.centre, c.weight, c.around)[4], c.expected) << c.what;
    }
}

TEST(LaplaceSharpen, ImagesWithoutInteriorAndFlatImagesPassUnchanged)
{
    // The first three sizes have no pixel with eight neighbours. The 6 x 4 image has interior
    // pixels, but on a flat image the centre equals the neighbour mean, so even weight 2 adds
    // nothing.
    const struct {
        int w, h;
        unsigned char value;
    } cases[] = {{2, 5, 0}, {5, 2, 0}, {1, 1, 0}, {6, 4, 90}};
    for (const auto &c : cases) {
        Bytes src(c.w * c.h);
        for (size_t i = 0; i < src.size(); ++i) {
            // A value of 0 selects a pattern rather than a black image. Steps of 37, wrapped to a
            // byte, give up to ten different values here, so a misplaced copy is noticed.
            src[i] = c.value ? c.value : static_cast<unsigned char>(i * 37);
        }
        Bytes dst(src.size(), 1);
        InfraredGray().LaplaceSharpen(dst.data(), src.data(), c.w, c.h, 2.0f);
        EXPECT_EQ(dst, src) << c.w << "x" << c.h;
    }
}

Bytes adjust(Bytes src, int contrast, int bright)
{
    // The bytes are passed as a single row, so the mean is taken over the whole vector and the
    // cases need no image shape.
    Bytes dst(src.size(), 1);
    InfraredGray().Y8AdjustBC(dst.data(), src.data(), static_cast<int>(src.size()), 1, contrast, bright);
    return dst;
}

TEST(Y8AdjustBC, AroundTheRoundedMean)
{
    // Contrast 128 keeps the full distance from the mean and brightness adds its offset from 128.
    // With contrast 0 and brightness 130 the mean of 15 becomes 15 + 0 + 2 = 17 for each pixel.
    const struct {
        const char *what;
        Bytes src;
        int contrast, bright;
        Bytes expected;
    } cases[] = {
        {"128/128 unchanged", {0, 10, 20, 31, 255}, 128, 128, {0, 10, 20, 31, 255}},
        // Mean 15 (61 / 4 + 0.5 truncated); contrast 64 halves the distance,
        // the division truncating toward zero on both sides.
        {"half contrast", {0, 10, 20, 31}, 64, 128, {8, 13, 17, 23}},
        {"brightness 255 lifts by 127", {0, 10, 20, 128}, 128, 255, {127, 137, 147, 255}},
        {"brightness 0 lowers by 128", {0, 100, 200, 255}, 128, 0, {0, 0, 72, 127}},
        {"contrast 0 flattens at the mean", {0, 10, 20, 31}, 0, 130, {17, 17, 17, 17}},
        {"mean 1.25 rounds to 1", {1, 1, 1, 2}, 0, 128, {1, 1, 1, 1}},
        {"mean 1.75 rounds to 2", {1, 2, 2, 2}, 0, 128, {2, 2, 2, 2}},
        {"double contrast saturates", {0, 128, 255}, 256, 128, {0, 128, 255}},
        // A contrast far outside the usual range saturates instead of wrapping.
        {"huge contrast", {0, 127, 255}, 2000000000, 128, {0, 127, 255}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(adjust(c.src, c.contrast, c.bright), c.expected) << c.what;
    }
}

TEST(Y8AdjustBC, EmptyImageWritesNothing)
{
    // Width 0 leaves no pixels to average, so the mean must not be computed by dividing by the
    // pixel count. Processing the 5 by mistake would store 0 and not 9.
    Bytes src{5}, dst{9};
    InfraredGray().Y8AdjustBC(dst.data(), src.data(), 0, 1, 0, 0);
    EXPECT_EQ(dst[0], 9);
}

}  // namespace
