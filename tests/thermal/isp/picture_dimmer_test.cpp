// Dynamic-range compression: the device's linear curve on worked examples, the
// other curves on their defining cases, and the guards against degenerate input.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ImageDimmer.h"
#include "picture_stage_fixture.h"

namespace {

constexpr int kW = 120, kH = 90, kN = kW * kH;
constexpr int kOffset = 32768, kMaxGain = 4;

struct Compressed {
    std::vector<unsigned char> y8;
    int state;
};

Compressed run_device(const std::vector<short> &y16, stIrPara &p) {
    PictureFrame f(kW, kH);
    f.srcY16 = y16;
    f.src.pus_data = f.srcY16.data();
    ImageDimmer dimmer;
    int state = -1;
    dimmer.ModelDRT(&f.content, &p, 0, &state, kMaxGain, kOffset);
    return {std::vector<unsigned char>(f.dstY8.begin(), f.dstY8.begin() + kN), state};
}

Compressed run_device(const std::vector<short> &y16) {
    stIrPara p = picture_device_para();
    return run_device(y16, p);
}

TEST(PictureDimmerLinear, UniformFrameMapsToBrightness) {
    // range 1 is restrained to 1 + 4*63 = 253; gain (255*1024)/253 = 1032.
    Compressed r = run_device(std::vector<short>(kN, 1000));
    EXPECT_EQ(r.state, 1);
    for (unsigned char v : r.y8) ASSERT_EQ(v, 70);
}

TEST(PictureDimmerLinear, RampHitsTheWorkedValues) {
    std::vector<short> ramp(kN);
    for (int i = 0; i < kN; ++i) ramp[i] = (short)i;
    Compressed r = run_device(ramp);
    const struct {
        int i;
        int y8;
    } cases[] = {{0, 0}, {5399, 70}, {8000, 131}, {10799, 197}};
    for (const auto &c : cases) EXPECT_EQ(r.y8[c.i], c.y8) << "Y16 " << c.i;
    EXPECT_EQ(r.state, 10790 - 9 + 1);  // 10 pixels discarded at either end
}

TEST(PictureDimmerLinear, OneHotPixelSaturatesAndLeavesTheRest) {
    for (int at : {0, 4321, kN - 1}) {  // first pixel hottest included: it must not map to 0
        std::vector<short> y16(kN, 1000);
        y16[at] = 5000;
        Compressed r = run_device(y16);
        for (int i = 0; i < kN; ++i) ASSERT_EQ(r.y8[i], i == at ? 255 : 70) << "hot at " << at << ", pixel " << i;
    }
}

TEST(PictureDimmerLinear, WideRangeUsesTheTruncatedQ10Gain) {
    // contrast 256 over a range of 20,000: gain 262144 / 20000 = 13 (Q10).
    std::vector<short> y16(kN);
    for (int i = 0; i < kN; ++i) y16[i] = (short)(-10000 + (i < kN / 2 ? 0 : 19999));
    stIrPara p = picture_device_para();
    p.linear_contrast = 256;
    p.linear_brightness = 128;
    Compressed r = run_device(y16, p);
    EXPECT_EQ(r.state, 20000);
    // mean -> -10000 + 19999/2 rounded down = -1 (sum/n truncated, then - offset);
    // base = 128 - (-1*13)/1024 = 128; -10000 -> 128 + (-130000)/1024 = 2; 9999 -> 254.
    EXPECT_EQ(r.y8[0], 2);
    EXPECT_EQ(r.y8[kN - 1], 254);
}

TEST(PictureDimmerLinear, HistogramThresholds) {
    ImageDimmer d;
    std::vector<short> ramp(kN);
    for (int i = 0; i < kN; ++i) ramp[i] = (short)(i - 5000);
    std::vector<unsigned short> hist(65536, 0);
    int max, min, high, low, mean;
    d.GetHist(hist.data(), &max, &min, &high, &low, &mean, ramp.data(), kW, kH, 65536, 1, 1, kOffset);
    EXPECT_EQ(min, -5000);
    EXPECT_EQ(max, 5799);
    EXPECT_EQ(low, -4991);  // at least 10 pixels at or below
    EXPECT_EQ(high, 5790);  // at least 10 pixels at or above
    EXPECT_EQ(mean, 399);
}

TEST(PictureDimmerLinear, DegenerateRatiosAndRestrainDoNotDivideByZero) {
    // Ratios above 500 per mille cross low over high; with restrain 0 the range
    // would be zero or negative.
    stIrPara p = picture_device_para();
    p.discard_upratio = 1000;
    p.discard_downratio = 1000;
    p.linear_restrain_rangethre = 0;
    std::vector<short> y16(kN);
    for (int i = 0; i < kN; ++i) y16[i] = (short)(i % 7);
    Compressed r = run_device(y16, p);
    EXPECT_LE(r.state, 1);
}

TEST(PictureDimmerPlateau, SpreadsAroundTheMidValue) {
    std::vector<short> ramp(kN);
    for (int i = 0; i < kN; ++i) ramp[i] = (short)(i / 54);  // 200 levels of 54 pixels
    stIrPara p = picture_device_para();
    p.drt_type = 1;
    Compressed r = run_device(ramp, p);
    // Every level is cut to the plateau 5: equal steps of f/total from mid - f/2.
    EXPECT_EQ(r.state, 200);
    EXPECT_EQ(r.y8[0], 128 - 100 + (int)(5 * (200.0f / 1000.0f)));
    EXPECT_EQ(r.y8[kN - 1], 128 + 100);
    EXPECT_TRUE(std::is_sorted(r.y8.begin(), r.y8.end()));
}

TEST(PictureDimmerMix, WeightsFollowTheRange) {
    stIrPara p = picture_device_para();
    p.linear_brightness = 128;  // keeps the linear part inside 0..255 so both curves compare
    const struct {
        int levels;
        int wLin;
    } cases[] = {{20, 1024}, {100, 820}, {300, 204}};
    for (const auto &c : cases) {
        std::vector<short> y16(kN);
        for (int i = 0; i < kN; ++i) y16[i] = (short)(1000 + (i * c.levels) / kN);
        // Ten pixels discarded at either end leave the full range of levels.
        p.drt_type = 0;
        Compressed lin = run_device(y16, p);
        p.drt_type = 1;
        Compressed he = run_device(y16, p);
        p.drt_type = 2;
        Compressed mix = run_device(y16, p);
        EXPECT_EQ(mix.state, c.levels);
        for (int i = 0; i < kN; i += 97) {
            const int expect = (c.wLin * lin.y8[i] + (1024 - c.wLin) * he.y8[i]) >> 10;
            ASSERT_NEAR(mix.y8[i], expect, 1) << "levels " << c.levels << " pixel " << i;
        }
    }
}

TEST(PictureDimmerManual, WindowCases) {
    ImageDimmer d;
    const struct {
        int maxY16, minY16;
        short in;
        unsigned char out;
    } cases[] = {
        {200, 100, 99, 0}, {200, 100, 100, 0}, {200, 100, 150, 127}, {200, 100, 200, 254},
        {200, 100, 201, 255}, {150, 150, 149, 0}, {150, 150, 150, 255}, {100, 200, 150, 0},
    };
    for (const auto &c : cases) {
        short in = c.in;
        unsigned char out = 77;
        d.DRCManualTone(&out, &in, 1, 1, c.maxY16, c.minY16);
        EXPECT_EQ(out, c.out) << c.minY16 << ".." << c.maxY16 << " at " << c.in;
    }
}

TEST(PictureDimmerManual, RatioHundredSpreadsTheWholeRangeAndZeroKeepsOnlyTheMaximum) {
    std::vector<short> ramp(kN);
    for (int i = 0; i < kN; ++i) ramp[i] = (short)(i % 256);
    stIrPara p = picture_device_para();
    p.drt_type = 3;
    p.manultone_ratio = 100;
    Compressed r = run_device(ramp, p);
    EXPECT_EQ(r.y8[0], 0);
    EXPECT_EQ(r.y8[128], 128);
    EXPECT_EQ(r.y8[255], 255);
    p.manultone_ratio = 0;
    r = run_device(ramp, p);
    EXPECT_EQ(r.y8[254], 0);
    EXPECT_EQ(r.y8[255], 255);
}

TEST(PictureDimmerPersonMedical, ForcesTheRedTintPaletteAndScalesTheBodyBand) {
    stIrPara p = picture_device_para();
    p.drt_type = 4;
    p.psdclr_type = 2;
    std::vector<short> y16(kN, 300);  // tbase: grey 205
    for (int i = 0; i < 100; ++i) y16[i] = 600;  // above 550: white
    for (int i = 100; i < 200; ++i) y16[i] = (short)(i - 100);  // background below T = 100
    Compressed r = run_device(y16, p);
    EXPECT_EQ(p.psdclr_type, 10);
    EXPECT_EQ(r.y8[5000], 205);
    EXPECT_EQ(r.y8[0], 255);
    EXPECT_EQ(r.y8[100], 0);  // the background's low end
    EXPECT_LT(r.y8[199], 175);
}

TEST(PictureDimmerPersonMedical, AllBackgroundAtTheThresholdDoesNotDivideByZero) {
    stIrPara p = picture_device_para();
    p.drt_type = 4;
    std::vector<short> y16(kN, 100);  // every pixel at T = tbase - 200: low = T
    y16[0] = 50;
    Compressed r = run_device(y16, p);
    EXPECT_EQ(r.y8[0], 0);
    // The pixels at T are in the body band: int(-200 / 6.6667) + 205 = 175.
    EXPECT_EQ(r.y8[1], 175);
}

TEST(PictureDimmerDispatch, UnknownTypeWritesNothing) {
    stIrPara p = picture_device_para();
    p.drt_type = 9;
    PictureFrame f(kW, kH);
    std::fill(f.dstY8.begin(), f.dstY8.end(), 42);
    ImageDimmer d;
    int state = 0;
    d.ModelDRT(&f.content, &p, 0, &state, kMaxGain, kOffset);
    EXPECT_TRUE(std::all_of(f.dstY8.begin(), f.dstY8.end(), [](unsigned char v) { return v == 42; }));
}

TEST(PictureDimmerDetail, FlatFrameGivesTheBaseCurveAndDetailIsClipped) {
    stIrPara p = picture_device_para();
    std::vector<short> y16(kN, 1000), detail(kN), baseY16(kN), pad((kW + 15) * (kH + 15));
    std::vector<unsigned char> dst(kN), baseY8(kN);
    int pos[512] = {0};
    pos[4] = 4096;  // identity 3x3 kernel: the base is the frame itself
    ImageDimmer d;
    int state = 0;
    d.FixedPointIIE(dst.data(), y16.data(), kW, kH, &p, pos, detail.data(), baseY8.data(), baseY16.data(),
                    pad.data(), 0, &state, kMaxGain, kOffset);
    EXPECT_EQ(dst[kN / 2], 70);
    // A zero-weight kernel makes the base 0: the detail (1000) is clipped to 20
    // and adds 32 * 20 * 64 >> 10 = 40.
    std::fill(std::begin(pos), std::end(pos), 0);
    d.FixedPointIIE(dst.data(), y16.data(), kW, kH, &p, pos, detail.data(), baseY8.data(), baseY16.data(),
                    pad.data(), 0, &state, kMaxGain, kOffset);
    EXPECT_EQ(detail[0], 20);
    EXPECT_EQ(dst[0], 70 + 40);
}

// The detail term grows with the coefficient: a large one saturates the pixel
// (it overflowed int at 2,000,000 x 20 x 64).
TEST(PictureDimmerDetail, LargeCoefficientsSaturateInsteadOfOverflowing) {
    struct Case {
        int coef;
        short value;  // flat frame; the zero kernel makes the base 0, the detail +-20
        unsigned char expected;
    };
    const Case cases[] = {
        {32, 1000, 70 + 40},   {32, -1000, 70 - 40},    {2000000, 1000, 255}, {2000000, -1000, 0},
        {INT32_MAX, 1000, 255}, {-2000000, 1000, 0},    {INT32_MIN, -1000, 255},
    };
    for (const Case &c : cases) {
        stIrPara p = picture_device_para();
        p.iie_enhance_coef = c.coef;
        std::vector<short> y16(kN, c.value), detail(kN), baseY16(kN), pad((kW + 15) * (kH + 15));
        std::vector<unsigned char> dst(kN), baseY8(kN);
        int pos[512] = {0};
        ImageDimmer d;
        int state = 0;
        d.FixedPointIIE(dst.data(), y16.data(), kW, kH, &p, pos, detail.data(), baseY8.data(), baseY16.data(),
                        pad.data(), 0, &state, kMaxGain, kOffset);
        EXPECT_EQ(dst[kN / 2], c.expected) << c.coef << " " << c.value;
    }
}

}  // namespace

// The stage keeps its tables between frames and clears only the bins a frame
// uses: each curve on a frame must read the same after any frame before it as
// on a stage that never saw a frame (overlapping spans, a span far apart, a
// span that holds the previous one, and a hotter plateau whose high point lies
// where the previous frame's bins were).
TEST(PictureDimmerFrames, EveryCurveIsTheSameAfterAnyEarlierFrame) {
    auto scene = [](int base, int spread, int seed) {
        std::vector<short> y16(kN);
        unsigned s = 12345u + seed;
        for (int i = 0; i < kN; ++i) {
            s = s * 1103515245u + 12345u;
            y16[i] = (short)(base + (int)((s >> 16) % (unsigned)spread) + (i % kW) / 4);
        }
        return y16;
    };
    const std::vector<short> frames[] = {scene(1000, 400, 1), scene(1200, 400, 2), scene(-20000, 50, 3),
                                         scene(900, 3000, 4), scene(1000, 40, 5), scene(30000, 2000, 6)};
    for (int type = 0; type <= 2; ++type) {
        stIrPara p = picture_device_para();
        p.drt_type = type;
        PictureFrame f(kW, kH);
        ImageDimmer kept;
        for (size_t k = 0; k < std::size(frames); ++k) {
            f.srcY16 = frames[k];
            f.src.pus_data = f.srcY16.data();
            int state = -1;
            kept.ModelDRT(&f.content, &p, 0, &state, kMaxGain, kOffset);
            stIrPara fresh = p;
            const Compressed alone = run_device(frames[k], fresh);
            ASSERT_EQ(state, alone.state) << "type " << type << ", frame " << k;
            ASSERT_EQ(std::vector<unsigned char>(f.dstY8.begin(), f.dstY8.begin() + kN), alone.y8)
                << "type " << type << ", frame " << k;
        }
    }
}
