// The NEON stages against their plain twins on random frames of many sizes
// (widths that fill whole vectors and widths that leave a scalar tail): equal
// where the two agree, and the documented differences exactly where they do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ColorLayout.h"
#include "Colorspace_Neon.h"
#include "ImageDimmer_Neon.h"
#include "ImageZoom.h"
#include "ImageZoom_Neon.h"
#include "InfraredCore.h"
#include "InfraredStages.h"
#include "RemoveStripe_Neon.h"
#include "SpaceFilter_Neon.h"
#include "picture_stage_fixture.h"
#include "porting.h"

namespace {

// Width and height in pixels of one test frame.
struct Size {
    int w, h;
};
// 1 and 7 columns: the scalar tail alone; 8 and 16: whole vectors; the rest both.
const Size kSizes[] = {{1, 1}, {7, 3}, {8, 2}, {13, 5}, {16, 4}, {29, 7}, {120, 90}};

// Labels failure messages, for example "13x5".
std::string name(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Draws from lo to hi, both included, and both must fit T. The fixed seed repeats the frame on
// each run with the same standard library; the distribution's exact output may differ between
// libraries, so tests must compare two stages or a reference and not stored values.
template <class T>
std::vector<T> randomFrame(int n, int lo, int hi, unsigned seed)
{
    std::mt19937 rng(seed);
    // Draws int and narrows afterwards, because the standard does not allow a character type as
    // the distribution's result type.
    std::uniform_int_distribution<int> d(lo, hi);
    std::vector<T> v(n);
    for (T &x : v) x = static_cast<T>(d(rng));
    return v;
}

// The table is indexed by the absolute grey difference. Larger differences share entry 511, so the
// length of 512 and the clamp in the reference filters belong together.
std::vector<int> greyTable(int std)
{
    std::vector<int> t(512);
    SpaceFilter().GetGaussGrayWeightTable(t.data(), 512, std);
    return t;
}

// ---------------------------------------------------------------- colour

// The blue-first types of the built-in iron red take the second ramp.
bool secondIronRed(int type, int palette)
{
    // Marks the combinations where the two stages are meant to differ. The comparison below skips
    // their colours, and the iron-red tests check them by value.
    return palette == 2 && (type == COLOR_BGR888 || type == COLOR_RGB565);
}

TEST(NeonColour, EqualsThePlainStageInEveryTypeAndPalette)
{
    // Room for two custom palettes of 1024 bytes, reached as numbers 26 and 27. The step of 37 is
    // odd, so neighbouring bytes differ and a mistaken index shows.
    std::vector<unsigned char> custom(2 * 1024);
    for (size_t i = 0; i < custom.size(); ++i) custom[i] = static_cast<unsigned char>(i * 37 + 11);
    Colorspace plain;
    Colorspace_Neon neon;
    for (Size s : kSizes) {
        const std::vector<unsigned char> grey = randomFrame<unsigned char>(s.w * s.h, 0, 255, s.w * 31 + s.h);
        for (int type = 0; type < COLOR_TYPE_COUNT; ++type) {
            for (int palette : {0, 2, 10, 25, 26, 27}) {
                // The picture's size depends on the colour type, so it is worked out per type and
                // not from the pixel count alone.
                const size_t bytes = static_cast<size_t>(color_image_bytes(type, s.w, s.h));
                // Guard bytes behind the picture show a store past its end.
                std::vector<unsigned char> a(bytes + 32, 0xA5), b(bytes + 32, 0xA5);
                PictureFrame fa(s.w, s.h), fb(s.w, s.h);
                plain.InfraredPseudoColor(a.data(), const_cast<unsigned char *>(grey.data()), s.h, s.w, palette, type,
                                          &fa.content, true, custom.data());
                neon.InfraredPseudoColor(b.data(), const_cast<unsigned char *>(grey.data()), s.h, s.w, palette, type,
                                         &fb.content, true, custom.data());
                ASSERT_EQ(fa.dst.pixel_bytes, fb.dst.pixel_bytes) << type;
                // For the second ramp the colours differ by design, so only the 32 guard bytes are
                // compared here.
                if (secondIronRed(type, palette)) {
                    ASSERT_TRUE(std::equal(a.begin() + bytes, a.end(), b.begin() + bytes)) << "store past the end";
                    continue;
                }
                // Compares the guard bytes together with the picture, since both buffers started
                // with the same filling.
                ASSERT_EQ(a, b) << name(s) << " type " << type << " palette " << palette;
            }
        }
    }
}

// Grey value -> R, G, B of the second iron-red ramp at every sixteenth row.
struct RampRow {
    int grey;
    unsigned char r, g, b;
};
// Expected values are written out here instead of taken from the plain stage, which uses the other
// ramp for these types.
const RampRow kSecondIronRed[] = {
    {0, 0, 0, 32},      {16, 17, 0, 65},    {32, 34, 0, 97},     {48, 71, 0, 114},    {64, 109, 0, 131},
    {80, 146, 0, 148},  {96, 183, 3, 159},  {112, 220, 45, 77},  {128, 255, 88, 0},   {144, 255, 130, 0},
    {160, 255, 173, 0}, {176, 255, 215, 0}, {192, 255, 255, 4},  {208, 255, 255, 68}, {224, 255, 255, 131},
    {240, 255, 255, 195}, {255, 255, 255, 255},
};

TEST(NeonColour, IronRedInBgr888AndRgb565IsTheSecondRamp)
{
    // Each row's grey fills a frame of 13 pixels: vector lanes and the tail.
    Colorspace_Neon neon;
    for (const RampRow &row : kSecondIronRed) {
        // One group of eight lanes and five pixels left over, all with the same grey, so lanes and
        // tail must agree.
        std::vector<unsigned char> grey(13, static_cast<unsigned char>(row.grey));
        std::vector<unsigned char> bgr(3 * 13), rgb565(2 * 13);
        neon.InfraredPseudoColor(bgr.data(), grey.data(), 1, 13, 2, COLOR_BGR888, nullptr, false, nullptr);
        neon.InfraredPseudoColor(rgb565.data(), grey.data(), 1, 13, 2, COLOR_RGB565, nullptr, false, nullptr);
        // Packs 5, 6 and 5 bits with red on top. For grey 64 the colour 109, 0, 131 gives (13 <<
        // 11) | 0 | 16 = 26640.
        const unsigned word = ((row.r >> 3) << 11) | ((row.g >> 2) << 5) | (row.b >> 3);
        for (int i = 0; i < 13; ++i) {
            ASSERT_EQ(bgr[3 * i], row.b) << "grey " << row.grey << " pixel " << i;
            ASSERT_EQ(bgr[3 * i + 1], row.g) << "grey " << row.grey << " pixel " << i;
            ASSERT_EQ(bgr[3 * i + 2], row.r) << "grey " << row.grey << " pixel " << i;
            // The word is stored with its low byte first.
            ASSERT_EQ(rgb565[2 * i] | rgb565[2 * i + 1] << 8, word) << "grey " << row.grey << " pixel " << i;
        }
    }
}

TEST(NeonColour, IronRedBgr888DiffersFromThePlainStageBetweenItsEnds)
{
    // One pixel per grey value: the blue-first ramp reaches its reds earlier,
    // so from grey 33 to 254 no colour is the plain stage's; both ramps share
    // their black-blue start and their white end.
    std::vector<unsigned char> grey(256);
    // A single row of 256 pixels whose position equals its grey, so index y below names both.
    for (int y = 0; y < 256; ++y) grey[y] = static_cast<unsigned char>(y);
    std::vector<unsigned char> a(3 * 256), b(3 * 256);
    Colorspace().InfraredPseudoColor(a.data(), grey.data(), 1, 256, 2, COLOR_BGR888, nullptr, false, nullptr);
    Colorspace_Neon().InfraredPseudoColor(b.data(), grey.data(), 1, 256, 2, COLOR_BGR888, nullptr, false, nullptr);
    // True when the three bytes of pixel y are equal in both pictures.
    auto same = [&](int y) { return std::equal(a.begin() + 3 * y, a.begin() + 3 * y + 3, b.begin() + 3 * y); };
    EXPECT_TRUE(same(0));
    EXPECT_TRUE(same(255));
    // Greys 1 to 32 are left open, because the two ramps may share colours near their start.
    for (int y = 33; y <= 254; ++y) EXPECT_FALSE(same(y)) << "grey " << y;
}

// Enters through the call that takes its settings from the parameter block, and compares the
// pictures in a type where both stages agree. The pixel size must also reach the frame's
// descriptor.
TEST(NeonColour, PseudoColorMapRunsTheNeonPath)
{
    PictureFrame a(13, 5), b(13, 5);
    const std::vector<unsigned char> grey = randomFrame<unsigned char>(65, 0, 255, 5);
    std::copy(grey.begin(), grey.end(), a.srcY8.begin());
    std::copy(grey.begin(), grey.end(), b.srcY8.begin());
    stIrPara p = picture_device_para();
    p.colorimg_tpye = COLOR_RGBA8888;
    Colorspace().PseudoColorMap(&p, &a.content, nullptr, nullptr, false);
    Colorspace_Neon().PseudoColorMap(&p, &b.content, nullptr, nullptr, false);
    EXPECT_EQ(a.dstY8, b.dstY8);
    EXPECT_EQ(b.dst.pixel_bytes, 4);
}

// ---------------------------------------------------------------- compression

struct ToneCase {
    const char *name;
    // Limits of the tone window; the rows include equal and reversed limits.
    short maxY16, minY16;
    // Paired by index with the expected outputs: in[k] must give out[k].
    std::vector<short> in;
    std::vector<unsigned char> out;
};

TEST(NeonCompression, ManualToneMapsTheParameterWindow)
{
    // The values fit an integer gain of 130560 / (max - min) followed by a shift of 9. For 100 to
    // 200 the gain is cut from 1305.6 to 1305, so 150 gives 50 * 1305 >> 9 = 127, and the upper
    // limit itself gives 254 and not 255. Above the window the result is 255. For the widest
    // window the gain is cut to 1, so the top value reaches just 127.
    const ToneCase cases[] = {
        {"default window", 200, 100, {99, 100, 150, 200, 201, -32768, 32767}, {0, 0, 127, 254, 255, 0, 255}},
        {"equal limits", 150, 150, {149, 150, 151, -32768, 32767}, {0, 255, 255, 0, 255}},
        {"maximum below minimum", 100, 200, {99, 150, 250, 32767}, {0, 0, 0, 0}},
        {"window dividing 130560", 255, 0, {-1, 0, 1, 128, 255, 256}, {0, 0, 1, 128, 255, 255}},
        {"widest window", 32767, -32768, {-32768, 0, 32767}, {0, 64, 127}},
    };
    ImageDimmer_Neon neon;
    for (const ToneCase &c : cases) {
        // Each value in a vector lane and in the scalar tail: 3 rows of 11.
        for (size_t k = 0; k < c.in.size(); ++k) {
            // The whole frame holds one value, so a difference between positions can come only
            // from the path a pixel takes.
            std::vector<short> frame(33, c.in[k]);
            PictureFrame f(11, 3);
            std::copy(frame.begin(), frame.end(), f.srcY16.begin());
            stIrPara p = picture_device_para();
            // Type 3 selects the manual tone, which reads the two limits set below.
            p.drt_type = 3;
            p.manultone_maxy16 = c.maxY16;
            p.manultone_miny16 = c.minY16;
            int state = 0;
            neon.ModelDRT(&f.content, &p, 1, &state, 4, 32768);
            for (int i = 0; i < 33; ++i) ASSERT_EQ(f.dstY8[i], c.out[k]) << c.name << " y16 " << c.in[k] << " at " << i;
        }
    }
}

// Value spans of the compression frames: a scene's narrow span and the whole
// 16-bit range (bins 0 and 65535 at the offset 32768).
const std::pair<int, int> kSpans[] = {{8000, 9000}, {-32768, 32767}};

TEST(NeonCompression, OtherMethodsEqualThePlainStage)
{
    for (Size s : kSizes) {
        for (auto [lo, hi] : kSpans) {
            // Type 3 is absent here because the manual tone is checked against fixed values above.
            for (int type : {0, 1, 2, 4}) {
                PictureFrame a(s.w, s.h), b(s.w, s.h);
                const std::vector<short> y16 = randomFrame<short>(s.w * s.h, lo, hi, s.w + type);
                std::copy(y16.begin(), y16.end(), a.srcY16.begin());
                std::copy(y16.begin(), y16.end(), b.srcY16.begin());
                stIrPara pa = picture_device_para(), pb = pa;
                pa.drt_type = pb.drt_type = type;
                // Each stage gets its own state, and the two must also end equal, since the state
                // is handed on from frame to frame.
                int sa = 0, sb = 0;
                // New stages for each case, so nothing carried over from an earlier frame can
                // influence the result.
                ImageDimmer plain;
                ImageDimmer_Neon neon;
                plain.ModelDRT(&a.content, &pa, 1, &sa, 4, 32768);
                neon.ModelDRT(&b.content, &pb, 1, &sb, 4, 32768);
                ASSERT_EQ(a.dstY8, b.dstY8) << name(s) << " type " << type << " from " << lo;
                EXPECT_EQ(sa, sb);
            }
        }
    }
}

TEST(NeonCompression, HistogramEqualsThePlainOneAndFilesEveryBin)
{
    struct Case {
        const char *name;
        int lo, hi;       // values
        // Shares to discard at the two ends of the histogram, up to 1000 for everything.
        int up, down;     // per mille
        // The bin is the value plus offset, held within 0 to bins - 1. With the device offset a
        // value of 8000 falls in bin 40768.
        int offset, bins;
    };
    // The last two rows force the clamp: with offset 0 a value of -300 goes to bin 0, and with
    // 4096 bins a value of 5000 goes to bin 4095. The discard rows cover the cases where nothing
    // or everything is cut away.
    const Case cases[] = {
        {"device", 8000, 9000, 1, 1, 32768, 65536},
        {"whole range", -32768, 32767, 1, 1, 32768, 65536},
        {"nothing discarded", 100, 120, 0, 0, 32768, 65536},
        {"half discarded", 100, 120, 500, 500, 32768, 65536},
        {"all discarded", 100, 120, 1000, 1000, 32768, 65536},
        {"single value", 77, 77, 1, 1, 32768, 65536},
        {"negatives below the first bin", -300, 300, 1, 1, 0, 65536},
        {"values above the last bin", 0, 5000, 1, 1, 0, 4096},
    };
    for (Size s : kSizes) {
        for (const Case &c : cases) {
            const int n = s.w * s.h;
            std::vector<short> y16 = randomFrame<short>(n, c.lo, c.hi, n + c.up);
            // Both histograms start at zero, so untouched bins are compared as well.
            std::vector<unsigned short> ha(c.bins), hb(c.bins);
            int a[6], b[6];
            ImageDimmer plain;
            ImageDimmer_Neon neon;
            plain.GetHist(ha.data(), &a[0], &a[1], &a[2], &a[3], &a[4], y16.data(), s.w, s.h, c.bins, c.up, c.down,
                          c.offset);
            neon.GetHist(hb.data(), &b[0], &b[1], &b[2], &b[3], &b[4], y16.data(), s.w, s.h, c.bins, c.up, c.down,
                         c.offset);
            const std::string where = std::string(c.name) + " " + name(s);
            // Five results are returned through pointers; the sixth element is never written and
            // stays out of the comparison.
            ASSERT_EQ(std::vector<int>(a, a + 5), std::vector<int>(b, b + 5)) << where;
            ASSERT_EQ(ha, hb) << where;
            // The NEON stage also keeps the bin of each pixel for the linear pass that follows, so
            // the kept bins are checked one by one and not just through the histogram.
            ASSERT_EQ(neon.y16WorkCount(), n) << where;
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(neon.y16Work()[i], std::clamp(y16[i] + c.offset, 0, c.bins - 1)) << where << " at " << i;
        }
    }
}

TEST(NeonCompression, HistogramCountsSaturateAsInThePlainStage)
{
    // 70,000 pixels of one value: the 16-bit count stops at 65535.
    const int w = 350, h = 200;
    // One pixel is changed below, leaving 69999 equal values. A count that wrapped round at 16
    // bits would read 4463 instead of 65535.
    std::vector<short> y16(w * h, 1234);
    y16[5] = 1300;
    std::vector<unsigned short> ha(65536), hb(65536);
    int a[6], b[6];
    ImageDimmer().GetHist(ha.data(), &a[0], &a[1], &a[2], &a[3], &a[4], y16.data(), w, h, 65536, 1, 1, 32768);
    ImageDimmer_Neon().GetHist(hb.data(), &b[0], &b[1], &b[2], &b[3], &b[4], y16.data(), w, h, 65536, 1, 1, 32768);
    // Checked against the constant first, because two histograms that both wrapped would still be
    // equal.
    EXPECT_EQ(hb[1234 + 32768], 65535);
    EXPECT_EQ(ha, hb);
    EXPECT_EQ(std::vector<int>(a, a + 5), std::vector<int>(b, b + 5));
}

// The work buffer is taken by the first frame that needs a histogram, kept for later frames and
// released with the stage. Which curve takes it, and what is printed at that moment, are both
// fixed by the table.
TEST(NeonCompression, WorkBufferIsTakenOnceByTheHistogramCurves)
{
    struct Case {
        int firstType;   // the curve of the first frame
        bool taken;      // takes the work buffer
        const char *printed;
    };
    const Case cases[] = {
        {0, true, ""},                  // linear: taken without a word
        {1, true, "y16 malloc !!! "},   // plateau
        {2, true, "y16 malloc !!! "},   // mix
        {3, false, ""},                 // manual tone: no histogram
        {4, false, ""},                 // person-medical: its own histogram
    };
    for (const Case &c : cases) {
        const int w = 13, h = 5, n = w * h;
        // Read before the inner scope, whose end destroys the stage. The check after it therefore
        // sees the curve tables and the work buffer both given back.
        const int32_t tag0 = g_memArray[0];
        {
            ImageDimmer_Neon neon;
            // Read after construction, so the curve tables are not counted as part of the work
            // buffer.
            const int32_t built = g_memArray[0];  // the curve tables
            PictureFrame f(w, h);
            const std::vector<short> y16 = randomFrame<short>(n, 8000, 9000, 3);
            std::copy(y16.begin(), y16.end(), f.srcY16.begin());
            stIrPara p = picture_device_para();
            p.drt_type = c.firstType;
            int state = 0;
            ::testing::internal::CaptureStdout();
            neon.ModelDRT(&f.content, &p, 1, &state, 4, 32768);
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed) << c.firstType;
            EXPECT_EQ(neon.y16Work() != nullptr, c.taken) << c.firstType;
            if (c.taken) {
                // Two bytes per pixel: 13 * 5 * 2 = 130.
                EXPECT_EQ(g_memArray[0] - built, n * 2) << "tag 0, the first frame's size";
            }
            // Later frames of every type keep the buffer and print nothing.
            const unsigned short *kept = neon.y16Work();
            // Type 2 comes first: when the opening frame was type 3 or 4, this is the frame that
            // takes the buffer and prints. Types 1 and 0 then find it in place.
            for (int type : {2, 1, 0}) {
                p.drt_type = type;
                ::testing::internal::CaptureStdout();
                neon.ModelDRT(&f.content, &p, 1, &state, 4, 32768);
                const std::string out = ::testing::internal::GetCapturedStdout();
                EXPECT_EQ(out, !c.taken && type == 2 ? "y16 malloc !!! " : "") << c.firstType << " then " << type;
            }
            if (c.taken) {
                // The pointer must not move, because all later frames here have the size of the
                // first.
                EXPECT_EQ(neon.y16Work(), kept);
            }
            // Holds for each row, since the loop above has given the buffer even to stages that
            // opened with type 3 or 4.
            EXPECT_EQ(neon.y16WorkCount(), n);
        }
        EXPECT_EQ(g_memArray[0], tag0) << "released with the stage";
    }
}

TEST(NeonCompression, LinearPassReadsTheFiledBins)
{
    // The histogram files each pixel's Y16 + 32768; the linear curve's pixel
    // pass maps those bins: the result is the plain stage's for any frame,
    // however its values lie in the groups of eight.
    const int w = 29, h = 7, n = w * h;
    PictureFrame a(w, h), b(w, h);
    // Mixes both ends of the 16-bit range inside each group of eight: every third pixel lies near
    // -32768, the others near 32767. Pixel 0 goes to bin 0 and pixel 1, with the value 32766, to
    // bin 65534.
    for (int i = 0; i < n; ++i) a.srcY16[i] = b.srcY16[i] = static_cast<short>(i % 3 == 0 ? -32768 + i : 32767 - i);
    stIrPara p = picture_device_para();
    int sa = 0, sb = 0;
    ImageDimmer plain;
    ImageDimmer_Neon neon;
    plain.ModelDRT(&a.content, &p, 1, &sa, 4, 32768);
    neon.ModelDRT(&b.content, &p, 1, &sb, 4, 32768);
    EXPECT_EQ(a.dstY8, b.dstY8);
    // Shows that the bins were kept unchanged after the picture was drawn from them.
    for (int i = 0; i < n; ++i) ASSERT_EQ(neon.y16Work()[i], static_cast<unsigned short>(b.srcY16[i] + 32768)) << i;
}

// The enhancement splits the frame into a base and a detail layer and compresses the base with the
// chosen curve. This covers the histogram curves when they are reached by that route instead of
// through ModelDRT.
TEST(NeonCompression, DetailEnhancementWithAHistogramCurveEqualsThePlainStage)
{
    const int w = 29, h = 7, n = w * h;
    std::vector<int> pos(9);
    SpaceFilter().GetGuassPosWeightTable(pos.data(), 3, 3, 5);
    const std::vector<short> src = randomFrame<short>(n, 8000, 8400, 11);
    for (int type : {0, 1, 2}) {
        std::vector<unsigned char> out[2];
        ImageDimmer plain;
        ImageDimmer_Neon neon;
        // Both are called through the base type, so virtual dispatch picks the version under test
        // and the loop body stays the same.
        ImageDimmer *stages[2] = {&plain, &neon};
        for (int k = 0; k < 2; ++k) {
            // Input and work buffers are made anew for each stage, so one stage cannot see what
            // the other left behind.
            std::vector<short> in = src, detail(n), baseY16(n), pad((w + 15) * (h + 15));
            std::vector<unsigned char> baseY8(n);
            out[k].assign(n, 0);
            stIrPara p = picture_device_para();
            p.drt_type = type;
            int state = 0;
            stages[k]->FixedPointIIE(out[k].data(), in.data(), w, h, &p, pos.data(), detail.data(), baseY8.data(),
                                     baseY16.data(), pad.data(), 1, &state, 4, 32768);
        }
        EXPECT_EQ(out[0], out[1]) << "type " << type;
        // The filled work buffer shows that the NEON histogram ran on the base layer and was not
        // bypassed.
        EXPECT_EQ(neon.y16WorkCount(), n) << "type " << type;
    }
}

TEST(NeonCompression, DetailEnhancementCompressesItsBaseByTheWindow)
{
    // A flat frame has no detail: the picture is the base layer's manual tone.
    const int w = 13, h = 4;
    std::vector<short> src(w * h, 150), detail(w * h), baseY16(w * h), pad((w + 15) * (h + 15));
    std::vector<unsigned char> dst(w * h), baseY8(w * h);
    std::vector<int> pos(9, 0);
    // All the weight sits on the centre, and 4096 stands for 1.0, so the smoothing returns the
    // frame unchanged.
    pos[4] = 4096;
    stIrPara p = picture_device_para();
    p.drt_type = 3;
    int state = 0;
    ImageDimmer_Neon().FixedPointIIE(dst.data(), src.data(), w, h, &p, pos.data(), detail.data(), baseY8.data(),
                                     baseY16.data(), pad.data(), 1, &state, 4, 32768);
    // The same value as 150 has in the default window of the manual-tone table.
    for (unsigned char v : dst) ASSERT_EQ(v, 127);
}

// ---------------------------------------------------------------- zoom

TEST(NeonZoom, DescriptorAsThePlainStage)
{
    // The rows take in a zoom of 1, a scale whose sides need not be whole, and type 5, which draws
    // nothing yet must still set the sizes.
    struct Case {
        int w, h;
        float zoom;
        int type;
    };
    const Case cases[] = {{120, 90, 2.7f, 2}, {120, 90, 2.7f, 0}, {120, 90, 2.0f, 1}, {120, 90, 2.3f, 2},
                          {13, 7, 1.0f, 0},   {120, 90, 2.7f, 5}};
    for (const Case &c : cases) {
        PictureFrame a(c.w, c.h, c.zoom), b(c.w, c.h, c.zoom);
        stIrPara p = picture_device_para();
        ImageZoom plain;
        ImageZoom_Neon neon;
        // Far more entries than needed: 6720 for 120 x 90, where the zoom of 2.7 uses 1138.
        std::vector<unsigned short> table(4 * (c.w + c.h) * 8);
        // The plain stage reads this table, so it must be filled before Resize. The NEON stage is
        // passed null in its place.
        plain.GetTable(c.h, c.w, c.zoom, c.zoom, table.data());
        plain.Resize(a.dstY8.data(), a.srcY8.data(), c.w, c.h, c.zoom, c.type, &a.content, table.data(), &p);
        neon.Resize(b.dstY8.data(), b.srcY8.data(), c.w, c.h, c.zoom, c.type, &b.content, nullptr, &p);
        // The NEON stage must put the zoomed size into both descriptors, source and destination,
        // so each is held against the plain stage's destination.
        for (const stIrImage *img : {&b.src, &b.dst}) {
            EXPECT_EQ(img->width, a.dst.width) << c.zoom;
            EXPECT_EQ(img->height, a.dst.height) << c.zoom;
            EXPECT_EQ(img->size, a.dst.size) << c.zoom;
        }
    }
    PictureFrame f(120, 90, 2.7f);
    // Neither a table nor a parameter block is needed to set the sizes.
    ImageZoom_Neon().Resize(f.dstY8.data(), f.srcY8.data(), 120, 90, 2.7f, 2, &f.content, nullptr, nullptr);
    EXPECT_EQ(f.dst.width, 324);
    EXPECT_EQ(f.dst.height, 243);
    EXPECT_EQ(f.dst.size, 78732);
}

TEST(NeonZoom, ScalesBySamplingOrBoxFilteringAndDrawsNothingForOtherTypes)
{
    const int w = 20, h = 9;
    // The largest value is 10 * 19 + 8 = 198, so the ramp fits a byte without wrapping, which
    // would break the order checked below.
    std::vector<unsigned char> ramp(w * h), flat(w * h, 77);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ramp[y * w + x] = static_cast<unsigned char>(10 * x + y);
    for (int type : {0, 1, 2, 5}) {
        for (float zoom : {1.0f, 2.0f, 2.7f}) {
            // Cut to whole pixels: at 2.7 the frame of 20 x 9 becomes 54 x 24.
            const int ow = static_cast<int>(w * zoom), oh = static_cast<int>(h * zoom);
            std::vector<unsigned char> out(ow * oh + 16, 0xA5), flatOut(ow * oh + 16, 0xA5);
            ImageZoom_Neon neon;
            neon.Resize(out.data(), ramp.data(), w, h, zoom, type, nullptr, nullptr, nullptr);
            neon.Resize(flatOut.data(), flat.data(), w, h, zoom, type, nullptr, nullptr, nullptr);
            for (int i = ow * oh; i < ow * oh + 16; ++i) ASSERT_EQ(out[i], 0xA5) << "store past the picture";
            // An unknown type must leave the whole output as it was, including the part where the
            // picture would lie.
            if (type == 5) {
                EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](unsigned char v) { return v == 0xA5; }));
                continue;
            }
            // A flat picture stays flat only if the filter's weights add up to exactly one at each
            // position, borders included.
            for (int i = 0; i < ow * oh; ++i) ASSERT_EQ(flatOut[i], 77) << type << " " << zoom;
            // At scale 1 each type has to act as a plain copy.
            if (zoom == 1.0f) {
                EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), out.begin())) << type;
            }
            // The ramp rises along every row and every column of the result.
            for (int y = 0; y < oh; ++y)
                for (int x = 1; x < ow; ++x) ASSERT_LE(out[y * ow + x - 1], out[y * ow + x]) << type << " " << zoom;
            // The check down the columns is separate because rows differ by 1 in the source, while
            // columns differ by 10.
            for (int x = 0; x < ow; ++x)
                for (int y = 1; y < oh; ++y) ASSERT_LE(out[(y - 1) * ow + x], out[y * ow + x]) << type << " " << zoom;
            if (type == 0) {
                // Nearest sample: every value is one of the source's.
                for (int i = 0; i < ow * oh; ++i)
                    ASSERT_NE(std::find(ramp.begin(), ramp.end(), out[i]), ramp.end()) << zoom;
            }
        }
    }
}

// ---------------------------------------------------------------- stripes

// The row filter as the NEON stage states it, one pixel at a time.
void referenceRowFilter(std::vector<short> &high, std::vector<unsigned short> &weight, const std::vector<short> &in,
                        int w, int h, const std::vector<int> &table, int win)
{
    // Pixels on each side of the centre. The window is odd, so 2 * c + 1 gives win back.
    const int c = (win - 1) / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = in[y * w + x];
            int64_t vsum = 0, wsum = 0;
            for (int j = -c; j <= c; ++j) {
                // Positions outside the row repeat its first or last pixel; nothing is taken from
                // neighbouring rows.
                const int e = in[y * w + std::clamp(x + j, 0, w - 1)];
                // The weight depends on the grey difference alone and not on the distance. The
                // centre meets itself at difference 0 and always adds table[0].
                const int g = table[std::min(std::abs(v - e), 511)];
                wsum += g;
                vsum += static_cast<int64_t>(e) * g;
            }
            // The result is the pixel minus the weighted mean of its row window, with the mean cut
            // toward zero. Both sums are turned into float before the division; doing it in double
            // or in integers would change some results by one. An empty weight sum gives 0.
            high[y * w + x] = static_cast<short>(
                wsum < 1 ? 0 : v - static_cast<int>(static_cast<float>(vsum) / static_cast<float>(wsum)));
            // The mean weight over the window tells how alike the neighbours are: 4096 means all
            // equal.
            weight[y * w + x] = static_cast<unsigned short>(static_cast<float>(wsum) / static_cast<float>(2 * c + 1));
        }
    }
}

TEST(NeonStripes, RowFilterOnRandomFrames)
{
    for (Size s : kSizes) {
        for (int win : {3, 5, 9, 15}) {
            // The narrow span keeps differences small, so the weights matter; the full span pushes
            // most differences onto the last table entry.
            for (auto [lo, hi] : {std::pair{8000, 8040}, std::pair{-32768, 32767}}) {
                const int n = s.w * s.h;
                std::vector<short> in = randomFrame<short>(n, lo, hi, n + win);
                const std::vector<int> table = greyTable(15);
                std::vector<short> high(n), plainHigh(n), refHigh(n), pad((s.w + 15) * (s.h + 15));
                std::vector<unsigned short> weight(n), plainWeight(n), refWeight(n);
                // Work planes for the two running sums, one entry per pixel. They are handed to
                // both stages and are not compared.
                std::vector<int32_t> sw(n), swv(n);
                RemoveStripe_Neon().FixedPointGrayFilterRVN(high.data(), weight.data(), in.data(), s.w, s.h,
                                                            const_cast<int *>(table.data()), win, 1, pad.data(),
                                                            sw.data(), swv.data());
                RemoveStripe().FixedPointGrayFilterRVN(plainHigh.data(), plainWeight.data(), in.data(), s.w, s.h,
                                                       const_cast<int *>(table.data()), win, 1, pad.data(), sw.data(),
                                                       swv.data());
                referenceRowFilter(refHigh, refWeight, in, s.w, s.h, table, win);
                const std::string where = name(s) + " window " + std::to_string(win) + " values " + std::to_string(lo);
                // Exact equality with the reference, since it repeats the NEON stage's own
                // arithmetic. The plain stage is held only to the tolerances below.
                ASSERT_EQ(high, refHigh) << where;
                ASSERT_EQ(weight, refWeight) << where;
                for (int i = 0; i < n; ++i) {
                    // The two quotients differ by a truncation step at most, the
                    // Q12 weights by the plain stage's rounded-down 4096 / win.
                    ASSERT_LE(std::abs(high[i] - plainHigh[i]), 1) << where << " at " << i;
                    ASSERT_LE(std::abs(weight[i] - plainWeight[i]), 3) << where << " at " << i;
                }
            }
        }
    }
}

// With equal pixels each weight is 4096, so dividing the sum by the window gives exactly 4096. A
// factor rounded down beforehand loses a little: 4096 / 9 becomes 455, and 9 * 455 = 4095.
TEST(NeonStripes, FlatFrameWeighs4096WithEveryWindow)
{
    for (int win : {3, 5, 9, 15}) {
        const int w = 13, h = 3, n = w * h;
        // The high plane starts at 99, so the zeros checked below must have been written.
        std::vector<short> in(n, 1234), high(n, 99), pad((w + 15) * (h + 15));
        std::vector<unsigned short> weight(n);
        std::vector<int32_t> sw(n), swv(n);
        std::vector<int> table = greyTable(15);
        RemoveStripe_Neon().FixedPointGrayFilterRVN(high.data(), weight.data(), in.data(), w, h, table.data(), win, 1,
                                                    pad.data(), sw.data(), swv.data());
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(high[i], 0) << win;
            ASSERT_EQ(weight[i], 4096) << win;  // the plain stage: 4095 for window 9
        }
    }
}

TEST(NeonStripes, SinglePrecisionQuotientTruncatesDifferently)
{
    // Both neighbours differ by more than 511 and weigh table[511] = 3844:
    // vsum = 156373676, wsum = 11784, vsum / wsum = 13269.99...; in single
    // precision it rounds to 13270.
    std::vector<int> table(512, 3844);
    table[0] = 4096;
    // In float, vsum itself already rounds: above 2^27 the spacing is 16, so 156373676 becomes
    // 156373680, which is exactly 11784 * 13270.
    std::vector<short> in = {-5969, 17175, 28348}, high(3), plainHigh(3), pad(64);
    std::vector<unsigned short> weight(3);
    std::vector<int32_t> sw(3), swv(3);
    RemoveStripe_Neon().FixedPointGrayFilterRVN(high.data(), weight.data(), in.data(), 3, 1, table.data(), 3, 1,
                                                pad.data(), sw.data(), swv.data());
    RemoveStripe().FixedPointGrayFilterRVN(plainHigh.data(), weight.data(), in.data(), 3, 1, table.data(), 3, 1,
                                           pad.data(), sw.data(), swv.data());
    // One step in the quotient moves the result from 3906 to 3905. Both are checked, so a change
    // of precision in either stage shows up.
    EXPECT_EQ(plainHigh[1], 17175 - 13269);
    EXPECT_EQ(high[1], 17175 - 13270);
}

TEST(NeonStripes, RemovesARaisedColumnAsThePlainStage)
{
    for (Size s : {Size{16, 12}, Size{21, 12}, Size{120, 90}}) {
        // A column raised by 8 loses its offset; one raised by 50 weighs too little
        // against its neighbours to be counted, and keeps it.
        for (int raise : {8, 50}) {
            // With std 15 a difference of 8 weighs about 3553, so the mean weight in a window of 9
            // is about 3613, above the threshold of 3500. A difference of 50 weighs about 15, the
            // mean falls below 500, and the column is left out of the correction.
            const int n = s.w * s.h;
            std::vector<short> in(n, 5000);
            for (int y = 0; y < s.h; ++y) in[y * s.w + 5] += raise;
            std::vector<short> out(n), plainOut(n), high(n), pad((s.w + 15) * (s.h + 15));
            std::vector<unsigned short> weight(n);
            std::vector<int32_t> colSum(s.w), colCount(s.w), sw(n), swv(n);
            std::vector<int> table = greyTable(15);
            RemoveStripe_Neon().RemoveVerStripe(out.data(), in.data(), s.w, s.h, 9, table.data(), 3500, 10,
                                                weight.data(), high.data(), colSum.data(), colCount.data(),
                                                pad.data(), sw.data(), swv.data());
            RemoveStripe().RemoveVerStripe(plainOut.data(), in.data(), s.w, s.h, 9, table.data(), 3500, 10,
                                           weight.data(), high.data(), colSum.data(), colCount.data(), pad.data(),
                                           sw.data(), swv.data());
            EXPECT_EQ(out, plainOut) << name(s) << " raised " << raise;
            if (raise == 8) {
                // For a raise of 8 the weighted mean is just above 5001, so 7 is taken off and
                // 5001 remains; hence the tolerance of 1.
                for (int y = 0; y < s.h; ++y) ASSERT_LE(std::abs(out[y * s.w + 5] - 5000), 1) << name(s);
            }
            // The horizontal direction is the plain stage's.
            std::vector<short> low(n), rows(s.h), hOut(n), hPlain(n);
            // The detail threshold is 20 here and 10 for the vertical pass, the values a core
            // starts with for the two directions.
            RemoveStripe_Neon().RemoveHorStripe(hOut.data(), in.data(), s.w, s.h, 9, table.data(), 3500, 20,
                                                low.data(), weight.data(), high.data(), rows.data(), pad.data());
            RemoveStripe().RemoveHorStripe(hPlain.data(), in.data(), s.w, s.h, 9, table.data(), 3500, 20, low.data(),
                                           weight.data(), high.data(), rows.data(), pad.data());
            EXPECT_EQ(hOut, hPlain) << name(s);
        }
    }
}

// ---------------------------------------------------------------- space filter

struct SpaceFrame {
    // Declared before the buffers on purpose of order: members are initialised in declaration
    // order, and the buffer sizes are computed from w and h.
    int w, h;
    std::vector<short> src, dst, pad;
    std::vector<int32_t> sw, swv;
    // The destination starts at -7, so a pixel the filter skips is noticed. Copying the struct
    // gives a second, independent set of buffers with the same source.
    SpaceFrame(int w_, int h_, std::vector<short> s)
        : w(w_), h(h_), src(std::move(s)), dst(w * h, -7), pad((w + 15) * (h + 15)), sw(w * h), swv(w * h)
    {
    }
    // Takes the table by value, because the filter wants a pointer to non-const int and the
    // caller's table should stay as it is.
    void gauss(SpaceFilter &f, std::vector<int> pos)
    {
        f.GaussianFilter(dst.data(), src.data(), w, h, 3, pos.data(), pad.data());
    }
};

TEST(NeonSpaceFilter, GaussianRoundsHalfUpAndSaturates)
{
    struct Case {
        const char *name;
        int centre;  // weight of the centre, the others 0
        short value;
        short neon, plain;
    };
    // With S the weighted sum, the NEON values equal (S + 2048) >> 12 and the plain ones S >> 12.
    // For S = -6144 that is -4096 >> 12 = -1 against -6144 >> 12 = -2, so halves go upward for
    // negative sums too.
    const Case cases[] = {
        {"S = 6144", 2048, 3, 2, 1},
        {"S = -6144", 2048, -3, -1, -2},
        {"S = 2047", 1, 2047, 0, 0},
        {"S = 2048", 1, 2048, 1, 0},
        {"S = -2048", 1, -2048, 0, -1},
    };
    for (const Case &c : cases) {
        for (Size s : {Size{1, 1}, Size{8, 1}, Size{13, 2}}) {
            std::vector<int> pos(9, 0);
            pos[4] = c.centre;
            // The second frame is a copy of the first, so both filters see the same source and
            // start from the same filling.
            SpaceFrame a(s.w, s.h, std::vector<short>(s.w * s.h, c.value)), b = a;
            SpaceFilter_Neon neon;
            SpaceFilter plain;
            a.gauss(neon, pos);
            b.gauss(plain, pos);
            for (int i = 0; i < s.w * s.h; ++i) {
                ASSERT_EQ(a.dst[i], c.neon) << c.name << " " << name(s);
                ASSERT_EQ(b.dst[i], c.plain) << c.name << " " << name(s);
            }
        }
    }
    // Nine full weights on the largest values: S / 4096 = 9 x 32767 saturates.
    for (short v : {short(32767), short(-32768)}) {
        SpaceFrame a(13, 3, std::vector<short>(39, v));
        // The filter is made on the heap because gauss takes a non-const reference, which a plain
        // temporary cannot bind to. It lives until the end of the statement.
        a.gauss(*std::make_unique<SpaceFilter_Neon>(), std::vector<int>(9, 4096));
        for (short o : a.dst) ASSERT_EQ(o, v);
    }
}

// Adding half before the shift can raise the result by one step at most and can never lower it, so
// no difference other than 0 or 1 is possible.
TEST(NeonSpaceFilter, GaussianOnRandomFramesIsThePlainResultOrOneAbove)
{
    std::vector<int> pos(9);
    SpaceFilter().GetGuassPosWeightTable(pos.data(), 3, 3, 5);
    for (Size s : kSizes) {
        SpaceFrame a(s.w, s.h, randomFrame<short>(s.w * s.h, -20000, 20000, s.w * 7 + s.h)), b = a;
        SpaceFilter_Neon neon;
        SpaceFilter plain;
        a.gauss(neon, pos);
        b.gauss(plain, pos);
        for (int i = 0; i < s.w * s.h; ++i) {
            const int d = a.dst[i] - b.dst[i];
            ASSERT_TRUE(d == 0 || d == 1) << name(s) << " at " << i << ": " << a.dst[i] << " vs " << b.dst[i];
        }
    }
}

// The grey filter as the NEON stage states it: 3x3, halved weights, single
// precision quotient.
std::vector<short> referenceGreyFilter(const std::vector<short> &in, int w, int h, const std::vector<int> &table)
{
    std::vector<short> out(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = in[y * w + x];
            int64_t vsum = 0, wsum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // Rows and columns are clamped separately, so a corner pixel is repeated for
                    // the positions that lie outside in both directions.
                    const int e = in[std::clamp(y + dy, 0, h - 1) * w + std::clamp(x + dx, 0, w - 1)];
                    // Halving rounds up, so a weight of 1 stays 1 and does not vanish; 4096
                    // becomes 2048.
                    const int g = (table[std::min(std::abs(v - e), 511)] + 1) >> 1;
                    wsum += g;
                    vsum += static_cast<int64_t>(e) * g;
                }
            }
            // Needs no check for an empty sum: the centre always adds the halved table[0], which
            // is not zero in the tables used here.
            out[y * w + x] = static_cast<short>(static_cast<float>(vsum) / static_cast<float>(wsum));
        }
    }
    return out;
}

TEST(NeonSpaceFilter, GreyFilterOnRandomAndFlatFrames)
{
    for (Size s : kSizes) {
        for (int std : {5, 40}) {
            for (auto [lo, hi] : {std::pair{8000, 8100}, std::pair{-32768, 32767}}) {
                const std::vector<int> table = greyTable(std);
                SpaceFrame a(s.w, s.h, randomFrame<short>(s.w * s.h, lo, hi, s.w + std));
                // A window of 5 x 5 is asked for, yet the result must match the 3x3 reference: the
                // filter reads nine pixels whatever size it is given.
                SpaceFilter_Neon().FixedPointGrayFilter(a.dst.data(), a.src.data(), s.w, s.h,
                                                        const_cast<int *>(table.data()), 5, 5, a.pad.data(),
                                                        a.swv.data(), a.sw.data());
                ASSERT_EQ(a.dst, referenceGreyFilter(a.src, s.w, s.h, table)) << name(s) << " std " << std;
            }
        }
        std::vector<int> table = greyTable(5);
        SpaceFrame flat(s.w, s.h, std::vector<short>(s.w * s.h, -1500));
        SpaceFilter_Neon().FixedPointGrayFilter(flat.dst.data(), flat.src.data(), s.w, s.h, table.data(), 3, 3,
                                                flat.pad.data(), flat.swv.data(), flat.sw.data());
        // A flat frame must come back unchanged, also for a negative value, where cutting toward
        // zero could otherwise move it by one.
        ASSERT_EQ(flat.dst, flat.src) << name(s);
    }
}

TEST(NeonSpaceFilter, SpaceDomainFilterDispatchesToTheNeonFilters)
{
    std::vector<int> pos(9, 0), table = greyTable(5);
    // Half weight on the centre turns 3 into 1.5. The NEON Gaussian gives 2 and the plain one 1,
    // so the result tells which filter ran.
    pos[4] = 2048;
    for (int type : {0, 1, 2}) {
        PictureFrame f(13, 3);
        std::fill(f.srcY16.begin(), f.srcY16.end(), 3);
        std::fill(f.dstY16.begin(), f.dstY16.end(), -7);
        std::vector<short> pad(28 * 18);
        std::vector<int32_t> sw(39), swv(39);
        stIrPara p = picture_device_para();
        p.rn_arith_type = type;
        SpaceFilter_Neon().SpaceDomainFilter(&f.content, &p, pos.data(), table.data(), pad.data(), swv.data(),
                                             sw.data());
        // Type 0 is the Gaussian and type 1 the grey filter, which keeps a flat 3. Type 2 runs
        // neither, so the destination keeps its filling of -7.
        const short expected = type == 0 ? 2 : (type == 1 ? 3 : -7);
        for (int i = 0; i < 39; ++i) ASSERT_EQ(f.dstY16[i], expected) << type;
    }
}

TEST(NeonSpaceFilter, HsmGainFromTheDifferenceRange)
{
    struct Case {
        const char *name;
        int range;  // the frame differences are 0 .. range - 1
        int gain;
    };
    // The switch lies between 29 and 30: a narrower range of differences gets the gain 10, and
    // from 30 on it is 100.
    const Case cases[] = {{"range 29", 29, 10}, {"range 30", 30, 100}, {"range 1", 1, 10}, {"range 300", 300, 100}};
    for (const Case &c : cases) {
        for (Size s : {Size{13, 5}, Size{16, 4}, Size{29, 7}}) {
            const int n = s.w * s.h;
            PictureFrame f(s.w, s.h);
            std::vector<short> prev(n, 100), diff(n);
            std::vector<unsigned short> hist(65536);
            for (int i = 0; i < n; ++i) f.srcY16[i] = static_cast<short>(100 + i % c.range);
            // The smaller frames have 64 or 65 pixels and would never reach a difference of 299 by
            // counting, so the top value is placed by hand.
            f.srcY16[n - 1] = static_cast<short>(100 + c.range - 1);  // the top of the range present
            // Copied before the call, so the expectation rests on the original input whatever the
            // stage does with the frame.
            const std::vector<short> src = f.srcY16;
            stIrPara p = picture_device_para();
            // Frame number 1, because frame 0 has no previous frame to compare with and passes
            // straight through.
            SpaceFilter_Neon().HSM(&f.content, &p, 1, prev.data(), diff.data(), hist.data());
            for (int i = 0; i < n; ++i) {
                // The difference to the previous frame is amplified and added back: in range 30 a
                // pixel of 129 gives 129 + 100 * 29 = 3029. The lower limit is -32767, not -32768.
                const int expected = std::clamp(src[i] + c.gain * (src[i] - 100), -32767, 32767);
                ASSERT_EQ(f.dstY16[i], expected) << c.name << " " << name(s) << " at " << i;
            }
            EXPECT_EQ(prev, src) << "the current frame becomes the previous one";
        }
    }
}

TEST(NeonSpaceFilter, HsmSaturatesAndStartsFromTheFirstFrame)
{
    const int w = 13, h = 3, n = w * h;
    PictureFrame f(w, h);
    std::vector<short> prev(n, 0), diff(n);
    std::vector<unsigned short> hist(65536);
    // Alternating signs put both limits into each group of lanes.
    for (int i = 0; i < n; ++i) f.srcY16[i] = static_cast<short>(i % 2 ? 30000 : -30000);
    stIrPara p = picture_device_para();
    SpaceFilter_Neon neon;
    neon.HSM(&f.content, &p, 0, prev.data(), diff.data(), hist.data());
    EXPECT_EQ(f.dstY16, f.srcY16) << "frame 0 passes the source";
    EXPECT_EQ(prev, f.srcY16);
    std::fill(prev.begin(), prev.end(), 0);
    // The values sit on both sides of 1 << 14 and go far beyond it. With 2000000 the product is
    // 6e10, more than 32 bits hold, and must still end at the limit with the right sign.
    for (int gain : {100, 1 << 14, (1 << 14) + 1, 2000000}) {
        p.hsm_weight = gain;
        p.hsm_stayThr = 0;
        // Each call stores the current frame as the previous one. Without this reset the next gain
        // would meet a difference of 0 and the result would be the source.
        std::fill(prev.begin(), prev.end(), 0);
        neon.HSM(&f.content, &p, 1, prev.data(), diff.data(), hist.data());
        for (int i = 0; i < n; ++i) ASSERT_EQ(f.dstY16[i], i % 2 ? 32767 : -32767) << gain;
    }
}

// ---------------------------------------------------------------- stage sets

TEST(NeonStageSet, AccelerationTypeChoosesTheSet)
{
    struct Case {
        int type;
        bool neon;
    };
    for (Case c : {Case{1, true}, Case{2, true}, Case{0, false}, Case{3, false}, Case{4, false}}) {
        CInfraredCore core(120, 90, 2.7f);
        // Types 0 to 4 are accepted; the core's return-code test covers type 5, which is refused.
        ASSERT_EQ(core.setAccelerate(static_cast<ITAAccelerateType>(c.type)), ITA_OK) << c.type;
        IrStageSet set;
        ASSERT_TRUE(irBuildNeonStages(&set));
        // The set holds base pointers, so a cast to the NEON class shows which class was really
        // built.
        EXPECT_NE(dynamic_cast<Colorspace_Neon *>(set.colorspace), nullptr);
        EXPECT_NE(dynamic_cast<ImageDimmer_Neon *>(set.imageDimmer), nullptr);
        EXPECT_NE(dynamic_cast<ImageZoom_Neon *>(set.imageZoom), nullptr);
        EXPECT_NE(dynamic_cast<RemoveStripe_Neon *>(set.removeStripe), nullptr);
        EXPECT_NE(dynamic_cast<SpaceFilter_Neon *>(set.spaceFilter), nullptr);
        // The set must be emptied before it is filled again, or the stages built first would be
        // lost.
        irDeleteStages(&set);
        ASSERT_TRUE(irBuildPlainStages(&set));
        EXPECT_EQ(dynamic_cast<Colorspace_Neon *>(set.colorspace), nullptr);
        EXPECT_EQ(dynamic_cast<SpaceFilter_Neon *>(set.spaceFilter), nullptr);
        irDeleteStages(&set);
    }
}

}  // namespace

namespace {

TEST(NeonStageSet, SwitchingSetsRefillsTheZoomTable)
{
    // The NEON zoom keeps no table; back on the plain set the table pass must
    // read the table of the current zoom again, not what the NEON set left.
    const int entries = 2 * (324 + 243 + 2);
    // A core that never changed its set supplies the expected table.
    CInfraredCore fresh(120, 90, 2.7f);
    const std::vector<unsigned short> expected(fresh.getResizeTable(), fresh.getResizeTable() + entries);
    CInfraredCore core(120, 90, 2.7f);
    // Cleared before the switches, so a table that is merely kept would be found full of zeros.
    std::fill(core.getResizeTable(), core.getResizeTable() + entries, 0);
    ASSERT_EQ(core.setAccelerate(ITA_ACCELERATE_NEON), ITA_OK);
    ASSERT_EQ(core.setAccelerate(ITA_ACCELERATE_NONE), ITA_OK);
    // The pointer is fetched again after the switches, because the table may have been allocated
    // anew.
    EXPECT_EQ(std::vector<unsigned short>(core.getResizeTable(), core.getResizeTable() + entries), expected);
}

}  // namespace
