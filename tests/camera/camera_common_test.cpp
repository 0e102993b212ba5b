// Picture conversions of the visible-light camera against pixels worked out by
// hand: limited-range YUYV to RGBA, the bilinear shrink, and the blend.
#include "SimVisibleCamera.h"
#include "camera_common.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Rgba = std::array<int, 4>;

Rgba pixel(const std::vector<uint8_t> &picture, int width, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {picture[at], picture[at + 1], picture[at + 2], picture[at + 3]};
}

// ---- YUYV to RGBA -------------------------------------------------------

struct YuyvCase {
    const char *name;
    std::array<uint8_t, 4> group;  // Y0 U Y1 V
    Rgba first, second;
};

// y = (Y - 16) x 1.164, u = U - 128, v = V - 128;
// R = y + 1.596 v, G = y - 0.392 u - 0.813 v, B = y + 2.017 u, truncated, clamped.
const YuyvCase kYuyvCases[] = {
    // y 97.776 (Y 100) and 214.176 (Y 200), u -28, v 22:
    // R 132.888 / 249.288, G 90.866 / 207.266, B 41.300 / 157.700.
    {"two_lumas_share_chroma", {100, 100, 200, 150}, {132, 90, 41, 255}, {249, 207, 157, 255}},
    // Grey: y 254.916 for Y 235, 0 for Y 16.
    {"white_and_black", {235, 128, 16, 128}, {254, 254, 254, 255}, {0, 0, 0, 255}},
    // Below black and above white: y -18.624 and 278.196, clamped.
    {"footroom_and_headroom_clamp", {0, 128, 255, 128}, {0, 0, 0, 255}, {255, 255, 255, 255}},
    // Yellow bar (Y 210, U 16, V 146): y 225.816, u -112, v 18:
    // R 254.544, G 255.086 clamped, B -0.088 truncated to 0.
    {"yellow", {210, 16, 210, 146}, {254, 255, 0, 255}, {254, 255, 0, 255}},
    // Magenta bar (Y 106, U 202, V 222): y 104.76, u 74, v 94:
    // R 254.784, G -0.670 truncated toward zero, B 254.018.
    {"magenta", {106, 202, 106, 222}, {254, 0, 254, 255}, {254, 0, 254, 255}},
    // Blue bar (Y 41, U 240, V 110): y 29.1, u 112, v -18:
    // R 0.372, G -0.170, B 255.004 clamped.
    {"blue", {41, 240, 41, 110}, {0, 0, 255, 255}, {0, 0, 255, 255}},
    // Extreme chroma: u 127, v -128 on Y 128 (y 130.368):
    // R -73.92 -> 0, G 184.648, B 386.527 -> 255.
    {"extreme_chroma", {128, 255, 128, 0}, {0, 184, 255, 255}, {0, 184, 255, 255}},
};

class YuyvPixels : public ::testing::TestWithParam<YuyvCase> {};

TEST_P(YuyvPixels, MatchHandComputedValues)
{
    const YuyvCase &c = GetParam();
    std::vector<uint8_t> dst(8, 7);
    yuyv_to_rgba8888(c.group.data(), dst.data(), 2, 1);
    EXPECT_EQ(pixel(dst, 2, 0, 0), c.first);
    EXPECT_EQ(pixel(dst, 2, 1, 0), c.second);
}

INSTANTIATE_TEST_SUITE_P(Conversion, YuyvPixels, ::testing::ValuesIn(kYuyvCases), CaseName());

// Rows are width x 2 bytes in and width x 4 out; an odd width converts its
// width / 2 groups and leaves the last pixel; a width below 2 converts nothing.
TEST(YuyvLayout, RowsAndOddWidths)
{
    // 3 x 2: row 0 white+black group then a stray byte pair, row 1 black+white.
    const std::vector<uint8_t> src = {235, 128, 16, 128, 99, 99, 16, 128, 235, 128, 99, 99};
    std::vector<uint8_t> dst(3 * 2 * 4, 7);
    yuyv_to_rgba8888(src.data(), dst.data(), 3, 2);
    EXPECT_EQ(pixel(dst, 3, 0, 0), (Rgba{254, 254, 254, 255}));
    EXPECT_EQ(pixel(dst, 3, 1, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(dst, 3, 2, 0), (Rgba{7, 7, 7, 7}));
    EXPECT_EQ(pixel(dst, 3, 0, 1), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(dst, 3, 1, 1), (Rgba{254, 254, 254, 255}));
    EXPECT_EQ(pixel(dst, 3, 2, 1), (Rgba{7, 7, 7, 7}));

    std::vector<uint8_t> narrow(4, 7);
    yuyv_to_rgba8888(src.data(), narrow.data(), 1, 1);
    EXPECT_EQ(narrow, std::vector<uint8_t>(4, 7));
}

// ---- Bilinear shrink ----------------------------------------------------

// A picture whose pixel (x, y) is {x, y, x + y, 255 - x} (sizes up to 256).
std::vector<uint8_t> coordinates(int width, int height)
{
    std::vector<uint8_t> p(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *q = &p[(static_cast<size_t>(y) * width + x) * 4];
            q[0] = static_cast<uint8_t>(x);
            q[1] = static_cast<uint8_t>(y);
            q[2] = static_cast<uint8_t>(x + y);
            q[3] = static_cast<uint8_t>(255 - x);
        }
    return p;
}

// Halving samples source pixel (2i, 2k) with weights 1, 0, 0, 0.
TEST(Shrink, HalvingTakesTheEvenPixels)
{
    const std::vector<uint8_t> src = coordinates(200, 150);
    std::vector<uint8_t> dst(100 * 75 * 4);
    ASSERT_EQ(resize_rgba8888(src.data(), dst.data(), 200, 150, 100, 75), 0);
    for (int k = 0; k < 75; ++k)
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(pixel(dst, 100, i, k), pixel(src, 200, 2 * i, 2 * k)) << i << "," << k;
}

struct ShrinkCase {
    const char *name;
    int sw, sh;
    std::vector<uint8_t> src;  // one channel; spread over R, G, B, A as v, v, v, v
    int dw, dh;
    std::vector<int> expected;  // one channel of the destination
};

const ShrinkCase kShrinkCases[] = {
    // 3x3 -> 2x2, ratio 1.5: (1, 1) samples at (1.5, 1.5) between 40, 80, 100, 200:
    // upper 60, lower 150, result 105. (1, 0) at (1.5, 0): 10 and 20 -> 15.
    // (0, 1) at (0, 1.5): 30 and 90 -> 60.
    {"three_to_two", 3, 3, {0, 10, 20, 30, 40, 80, 90, 100, 200}, 2, 2, {0, 15, 60, 105}},
    // 4x1 -> 3x1, ratio 4/3: samples at 0, 1.333, 2.667 of 0, 31, 62, 90:
    // 0, 41.333, 80.667, truncated; the one row serves as both neighbours.
    {"height_one", 4, 1, {0, 31, 62, 90}, 3, 1, {0, 41, 80}},
    // 1x4 -> 1x2, ratio 2: rows 0 and 2.
    {"width_one", 1, 4, {5, 6, 7, 8}, 1, 2, {5, 7}},
    {"one_pixel", 1, 1, {77}, 1, 1, {77}},
    // A same-size axis keeps its last row and column.
    {"same_size", 3, 2, {1, 2, 3, 4, 5, 6}, 3, 2, {1, 2, 3, 4, 5, 6}},
    // A flat picture stays flat at any fraction: 255 is not truncated to 254.
    {"flat_stays_flat", 7, 5, std::vector<uint8_t>(35, 255), 3, 2, std::vector<int>(6, 255)},
};

class ShrinkPixels : public ::testing::TestWithParam<ShrinkCase> {};

// Exactly-sized heap buffers: a read past the source shows under the sanitizer.
TEST_P(ShrinkPixels, MatchHandComputedValues)
{
    const ShrinkCase &c = GetParam();
    std::vector<uint8_t> src;
    for (uint8_t v : c.src)
        src.insert(src.end(), {v, v, v, v});
    std::vector<uint8_t> dst(static_cast<size_t>(c.dw) * c.dh * 4);
    ASSERT_EQ(resize_rgba8888(src.data(), dst.data(), c.sw, c.sh, c.dw, c.dh), 0);
    for (int i = 0; i < c.dw * c.dh; ++i) {
        const int v = c.expected[i];
        EXPECT_EQ(pixel(dst, c.dw, i % c.dw, i / c.dw), (Rgba{v, v, v, v})) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shrink, ShrinkPixels, ::testing::ValuesIn(kShrinkCases), CaseName());

struct RefusedCase {
    const char *name;
    bool null_src;
    int sw, sh, dw, dh;
};

const RefusedCase kRefused[] = {
    {"wider_destination", false, 4, 4, 5, 4},
    {"taller_destination", false, 4, 4, 4, 5},
    {"zero_source_width", false, 0, 4, 1, 1},
    {"zero_destination_height", false, 4, 4, 4, 0},
    {"negative_size", false, 4, -4, 2, 2},
    {"null_source", true, 4, 4, 2, 2},
};

class ShrinkRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ShrinkRefused, LeavesTheDestinationAlone)
{
    const RefusedCase &c = GetParam();
    const std::vector<uint8_t> src(4 * 4 * 4, 200);
    std::vector<uint8_t> dst(8 * 8 * 4, 7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(resize_rgba8888(c.null_src ? nullptr : src.data(), dst.data(), c.sw, c.sh, c.dw, c.dh), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Invalid resize parameters\n");
    EXPECT_EQ(dst, std::vector<uint8_t>(8 * 8 * 4, 7));
}

INSTANTIATE_TEST_SUITE_P(Shrink, ShrinkRefused, ::testing::ValuesIn(kRefused), CaseName());

// The camera's road: a frame of the simulated camera's colour bars, converted
// and shrunk to 320x240, shows eight bars of 40 pixels in the colours the
// bars' luma and chroma give (worked out by hand in the cases above and here).
TEST(Shrink, ColourBarPatternToPreview)
{
    constexpr int w = SimVisibleCamera::FRAME_WIDTH, h = SimVisibleCamera::FRAME_HEIGHT;
    std::vector<uint8_t> yuyv(static_cast<size_t>(w) * h * 2);
    sim_yuyv_colour_bars(yuyv.data(), yuyv.size(), w, h);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    yuyv_to_rgba8888(yuyv.data(), rgba.data(), w, h);
    std::vector<uint8_t> preview(320 * 240 * 4);
    ASSERT_EQ(resize_rgba8888(rgba.data(), preview.data(), w, h, 320, 240), 0);

    const Rgba bars[8] = {
        {254, 254, 254, 255},  // white:   y 254.916
        {254, 255, 0, 255},    // yellow
        {0, 255, 255, 255},    // cyan:    y 179.256, u 38, v -112 -> 0.504, 255.416, 255.902
        {0, 255, 0, 255},      // green:   y 150.156, u -74, v -94 -> 0.132, 255.586, 0.898
        {254, 0, 254, 255},    // magenta
        {254, 0, 0, 255},      // red:     y 75.66, u -38, v 112 -> 254.412, -0.500, -0.986
        {0, 0, 255, 255},      // blue
        {0, 0, 0, 255},        // black
    };
    for (int bar = 0; bar < 8; ++bar)
        for (int x : {bar * 40, bar * 40 + 39})
            for (int y : {0, 120, 239})
                EXPECT_EQ(pixel(preview, 320, x, y), bars[bar]) << "bar " << bar << " x " << x << " y " << y;
}

// ---- Blend --------------------------------------------------------------

struct BlendCase {
    const char *name;
    float degree;
    Rgba expected;
};

// Visible {200, 100, 50, 9}, infrared {100, 200, 250, 3}.
const BlendCase kBlendCases[] = {
    {"alpha_0", 0.0f, {200, 100, 50, 255}},
    // 128 / 255 = 0.50196: 200 - 50.196 = 149.804, 100 + 50.196, 50 + 100.392.
    {"alpha_128", 128.0f / 255.0f, {149, 150, 150, 255}},
    {"alpha_255", 1.0f, {100, 200, 250, 255}},
    {"above_one_is_infrared", 1.5f, {100, 200, 250, 255}},
    {"below_zero_is_visible", -0.5f, {200, 100, 50, 255}},
    {"not_a_number_is_visible", std::nanf(""), {200, 100, 50, 255}},
};

class Blend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(Blend, EveryPixelMixesByTheDegree)
{
    std::vector<uint8_t> visible(FUSE_BYTES), infrared(FUSE_BYTES);
    for (size_t i = 0; i < FUSE_BYTES; i += 4) {
        visible[i] = 200, visible[i + 1] = 100, visible[i + 2] = 50, visible[i + 3] = 9;
        infrared[i] = 100, infrared[i + 1] = 200, infrared[i + 2] = 250, infrared[i + 3] = 3;
    }
    std::unique_ptr<uint8_t, decltype(&std::free)> fused(fuseImages(visible.data(), infrared.data(), GetParam().degree),
                                                         &std::free);
    ASSERT_NE(fused, nullptr);
    const std::vector<uint8_t> out(fused.get(), fused.get() + FUSE_BYTES);
    for (int y : {0, 119, 239})
        for (int x : {0, 160, 319})
            EXPECT_EQ(pixel(out, FUSE_WIDTH, x, y), GetParam().expected) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Fuse, Blend, ::testing::ValuesIn(kBlendCases), CaseName());

TEST(Fuse, MissingPictureGivesNothing)
{
    const std::vector<uint8_t> picture(FUSE_BYTES, 1);
    EXPECT_EQ(fuseImages(nullptr, picture.data(), 0.5f), nullptr);
    EXPECT_EQ(fuseImages(picture.data(), nullptr, 0.5f), nullptr);
}

}  // namespace
