// Pseudo-colour: the reference palette rows, every colour type's layout and
// size (inside a guarded buffer), custom palettes and the isotherm colouring.
#include <gtest/gtest.h>

#include <vector>

#include "ColorLayout.h"
#include "Colorspace.h"
#include "ERROR.h"
#include "Palettes.h"
#include "picture_stage_fixture.h"

namespace {

constexpr unsigned char kGuard = 0xA5;

// Colours a w x h grey image into a buffer with 64 guard bytes past the
// expected size, checks the guard and returns the picture bytes.
std::vector<unsigned char> colour(const std::vector<unsigned char> &y8, int w, int h, int palette, int type,
                                  int *pixelBytes = nullptr, bool custom = false,
                                  unsigned char *customData = nullptr) {
    const long long bytes = color_image_bytes(type, w, h);
    std::vector<unsigned char> out(bytes + 64, kGuard);
    PictureFrame f(w, h);
    Colorspace cs;
    cs.InfraredPseudoColor(out.data(), const_cast<unsigned char *>(y8.data()), h, w, palette, type, &f.content,
                           custom, customData);
    for (size_t i = bytes; i < out.size(); ++i) EXPECT_EQ(out[i], kGuard) << "type " << type << " wrote past " << bytes;
    if (pixelBytes) *pixelBytes = f.dst.pixel_bytes;
    out.resize(bytes);
    return out;
}

// Colours frame f with the isotherm `line` on into colour type `type`; returns
// the zoomed Y16 picture the map reads (dst width x height).
std::vector<short> map_isotherm(PictureFrame &f, stIrPara p, const EqualLineMode &line, int type) {
    p.psdclr_equallinemode = true;
    p.colorimg_tpye = type;
    p.EqualLine = line;
    std::vector<short> y16Zoom((size_t)f.dst.width * f.dst.height);
    Colorspace cs;
    cs.PseudoColorMap(&p, &f.content, y16Zoom.data(), nullptr, false);
    return y16Zoom;
}

TEST(PictureColourTable, ReferenceRows) {
    using B = std::vector<unsigned char>;
    const struct {
        int palette, type;
        B grey, expect;
    } cases[] = {
        {0, COLOR_RGBA8888, {128}, {128, 128, 128, 255}},
        {8, COLOR_RGB888, {0}, {255, 255, 255}},
        {0, COLOR_BGR888, {200}, {200, 200, 200}},
        {1, COLOR_BGR888, {128}, {0, 88, 255}},
        {0, COLOR_RGB565, {128, 255}, {0x10, 0x84, 0xFF, 0xFF}},  // 0x8410, 0xFFFF little-endian
        {0, COLOR_YUV422_YUYV, {0, 255}, {16, 128, 236, 128}},
        {0, COLOR_YUV422_UYVY, {0, 255}, {128, 16, 128, 236}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(colour(c.grey, (int)c.grey.size(), 1, c.palette, c.type), c.expect)
            << "palette " << c.palette << " type " << c.type;
}

TEST(PictureColourTable, RgbaRowsInBlocksAndTailMatchPixelByPixel) {
    // The RGBA map reads eight indices at a time (sixteen on a 32-bit core):
    // rows of 1 to 35 pixels cover whole blocks, the tail, and both.
    for (int n : {1, 8, 11, 16, 19, 35}) {
        std::vector<unsigned char> grey(n), expect;
        for (int i = 0; i < n; ++i) {
            grey[i] = (unsigned char)(255 - 37 * i);
            const auto one = colour({grey[i]}, 1, 1, 3, COLOR_RGBA8888);
            expect.insert(expect.end(), one.begin(), one.end());
        }
        EXPECT_EQ(colour(grey, n, 1, 3, COLOR_RGBA8888), expect) << n << " pixels";
    }
}

TEST(PictureColourTable, GivenPaletteKeysAreExact) {
    const struct {
        int palette, grey;
        unsigned char r, g, b;
    } rgb[] = {
        {1, 0, 0, 0, 0},     {1, 64, 172, 0, 0},   {1, 128, 255, 88, 0},  {1, 192, 255, 255, 4},
        {1, 255, 255, 255, 255}, {2, 0, 0, 0, 32}, {2, 64, 89, 0, 119},   {2, 128, 201, 2, 159},
        {2, 192, 255, 135, 0}, {2, 255, 255, 255, 255},
    };
    for (const auto &c : rgb) {
        const unsigned char *e = PseudoColorTable[c.palette * 256 + c.grey];
        EXPECT_EQ((std::vector<int>{e[0], e[1], e[2]}), (std::vector<int>{c.r, c.g, c.b}))
            << "palette " << c.palette << " grey " << c.grey;
    }
    for (int y = 0; y < 256; ++y) {
        ASSERT_EQ(PseudoColorTable[y][0], y);
        ASSERT_EQ(PseudoColorTable[y][2], y);
        ASSERT_EQ(PseudoColorTable[8 * 256 + y][1], 255 - y);
    }
    const struct {
        int grey;
        unsigned char y, u, v;
    } yuv[] = {{0, 16, 128, 128}, {128, 127, 128, 128}, {255, 236, 128, 128}};
    for (const auto &c : yuv) {
        const unsigned char *e = PseudoColorTableYUV[c.grey];
        EXPECT_EQ((std::vector<int>{e[0], e[1], e[2]}), (std::vector<int>{c.y, c.u, c.v})) << "grey " << c.grey;
    }
}

TEST(PictureColourLayout, EveryTypeFillsExactlyItsSize) {
    // 324x243 is the device picture; 5x3 has an odd width as well.
    const struct {
        int w, h;
    } sizes[] = {{324, 243}, {5, 3}, {4, 2}};
    for (const auto &s : sizes) {
        std::vector<unsigned char> y8(s.w * s.h);
        for (size_t i = 0; i < y8.size(); ++i) y8[i] = (unsigned char)(i * 31);
        for (int type = 0; type < COLOR_TYPE_COUNT; ++type) {
            int pixelBytes = 0;
            colour(y8, s.w, s.h, 6, type, &pixelBytes);
            EXPECT_EQ(pixelBytes, type == COLOR_RGBA8888 ? 4 : 3);
        }
    }
    EXPECT_EQ(color_image_bytes(COLOR_RGBA8888, 324, 243), 314928);
    EXPECT_EQ(color_image_bytes(COLOR_RGB888, 324, 243), 236196);
    EXPECT_EQ(color_image_bytes(COLOR_YUV422_YUYV, 324, 243), 157464);
    // 4:2:0 with 243 rows: 122 block rows of 162 blocks, two chroma bytes each.
    EXPECT_EQ(color_image_bytes(COLOR_YUV420_PLANE, 324, 243), 78732 + 2 * 162 * 122);
    EXPECT_EQ(color_image_bytes(COLOR_YUV420_YUYV, 320, 240), 320 * 240 * 3 / 2);
    EXPECT_EQ(color_image_bytes(12, 4, 4), -1);
}

TEST(PictureColourLayout, OddHeightFillsTheLastBlockRowFromTheLastLine) {
    const int w = 4, h = 3;
    std::vector<unsigned char> y8(w * h, 0);
    y8[2 * w + 0] = 255;  // top-left of the partial last block row
    y8[2 * w + 2] = 128;
    const unsigned char *hot = PseudoColorTableYUV[6 * 256 + 255];
    const unsigned char *mid = PseudoColorTableYUV[6 * 256 + 128];
    const struct {
        int type;
        std::vector<int> lastRowChroma;  // bytes after Y for block row 1
    } cases[] = {
        {COLOR_YUV420_YUYV, {hot[1], hot[2], mid[1], mid[2]}},
        {COLOR_YUV420_UYVY, {hot[2], hot[1], mid[2], mid[1]}},
    };
    for (const auto &c : cases) {
        std::vector<unsigned char> out = colour(y8, w, h, 6, c.type);
        ASSERT_EQ(out.size(), 12u + 8u);
        EXPECT_EQ((std::vector<int>(out.begin() + 16, out.end())), c.lastRowChroma) << "type " << c.type;
    }
    std::vector<unsigned char> planar = colour(y8, w, h, 6, COLOR_YUV420_PLANE);
    EXPECT_EQ(planar[12 + 2], hot[1]);      // U plane, block (0, 1)
    EXPECT_EQ(planar[12 + 4 + 2], hot[2]);  // V plane after the 4 U entries
}

TEST(PictureColourLayout, PlanarChromaComesFromTheEvenPixel) {
    std::vector<unsigned char> y8 = {0, 255, 128, 64};
    const unsigned char *a = PseudoColorTableYUV[6 * 256 + 0], *c = PseudoColorTableYUV[6 * 256 + 128];
    std::vector<unsigned char> yuv = colour(y8, 4, 1, 6, COLOR_YUV422_PLANE);
    EXPECT_EQ((std::vector<int>(yuv.begin() + 4, yuv.end())), (std::vector<int>{a[1], c[1], a[2], c[2]}));
    std::vector<unsigned char> yvu = colour(y8, 4, 1, 6, COLOR_YVU422_PLANE);
    EXPECT_EQ((std::vector<int>(yvu.begin() + 4, yvu.end())), (std::vector<int>{a[2], c[2], a[1], c[1]}));
}

TEST(PictureColourPalette, CustomPaletteAndUnknownPalettes) {
    std::vector<unsigned char> custom(2 * 1024, 0);
    custom[1024 + 4 * 9 + 0] = 1, custom[1024 + 4 * 9 + 1] = 2, custom[1024 + 4 * 9 + 2] = 3;
    std::vector<unsigned char> y8 = {9};
    EXPECT_EQ(colour(y8, 1, 1, 27, COLOR_RGB888, nullptr, true, custom.data()), (std::vector<unsigned char>{1, 2, 3}));
    // Custom bytes are taken as Y, U, V for the YUV types.
    EXPECT_EQ(colour(y8, 1, 1, 27, COLOR_YUV422_YUYV, nullptr, true, custom.data()),
              (std::vector<unsigned char>{1, 2}));
    // A built-in index with a stale custom flag reads the built-in table (the
    // person-medical curve forces palette 10 under a custom selection).
    EXPECT_EQ(colour(y8, 1, 1, 0, COLOR_RGB888, nullptr, true, custom.data()), (std::vector<unsigned char>{9, 9, 9}));
    // A palette that names nothing writes nothing.
    for (int palette : {-1, 26, 40}) {
        std::vector<unsigned char> out(3, kGuard);
        Colorspace cs;
        PictureFrame f(1, 1);
        cs.InfraredPseudoColor(out.data(), y8.data(), 1, 1, palette, COLOR_RGB888, &f.content, false, nullptr);
        EXPECT_EQ(out, (std::vector<unsigned char>(3, kGuard))) << palette;
        EXPECT_EQ(f.dst.pixel_bytes, 1);
    }
}

TEST(PictureColourBytenum, ComputesFromTheSourceRecord) {
    PictureFrame f(324, 243);
    stIrPara p = picture_device_para();
    Colorspace cs;
    int out = 0;
    EXPECT_EQ(cs.GetColorimgBytenum(nullptr, &p, &f.content), ITA_NULL_PTR_ERR);
    p.colorimg_tpye = COLOR_RGBA8888;
    EXPECT_EQ(cs.GetColorimgBytenum(&out, &p, &f.content), 314928);
    EXPECT_EQ(p.colorimg_bytenum, 314928);
    p.colorimg_tpye = 99;  // unknown: the stored value stands
    EXPECT_EQ(cs.GetColorimgBytenum(&out, &p, &f.content), 314928);
}

TEST(PictureColourIsotherm, HighModeGradesBeyondTheThreshold) {
    // Zoom 1, 4 pixels: 6000 (the maximum), 5950, 5900 and 1000; U16 5900.
    PictureFrame f(4, 1);
    f.srcY16 = {6000, 5950, 5900, 1000};
    f.src.pus_data = f.srcY16.data();
    f.srcY8[0] = 255, f.srcY8[1] = 200, f.srcY8[2] = 77, f.srcY8[3] = 3;
    map_isotherm(f, picture_device_para(), {0, 5900, 5800, 0xFF8040, 0}, COLOR_RGB888);
    const std::vector<unsigned char> expect = {255, 128, 64,                           // f = 1.0
                                               159, 80,  40,                           // f = 0.625
                                               77,  77,  77,  3, 3, 3};                // palette 0
    EXPECT_EQ(std::vector<unsigned char>(f.dstY8.begin(), f.dstY8.begin() + 12), expect);
}

TEST(PictureColourIsotherm, EveryModeGradesItsSideAndLeavesThePaletteElsewhere) {
    // Four pixels at zoom 1 with grey values 10, 20, 30, 40 (palette 0 grey
    // where the isotherm does not apply). Factors 0.25 + 0.75 * distance / span.
    using C = std::vector<int>;
    const struct {
        const char *what;
        EqualLineMode mode;
        short y16[4];
        int palette;
        C expect;  // RGB of the four pixels
    } cases[] = {
        {"low", {1, 0, 1000, 0x0000FF, 0}, {500, 750, 1000, 2000}, 0,
         {0, 0, 255, 0, 0, 159, 30, 30, 30, 40, 40, 40}},
        {"high and low", {2, 1500, 1000, 0xFF0000, 0x0000FF}, {500, 1200, 2000, 1750}, 0,
         {0, 0, 255, 20, 20, 20, 255, 0, 0, 159, 0, 0}},
        {"middle", {3, 2000, 1000, 0x00FF00, 0}, {1000, 1500, 1999, 2000}, 0,
         {10, 10, 10, 0, 159, 0, 0, 254, 0, 40, 40, 40}},
        // Colour words 0 and -1 stand for the palette's hottest entry.
        {"high, colour 0", {0, 1000, 0, 0, 0}, {2000, 1500, 900, 900}, 10,
         {PseudoColorTable[10 * 256 + 255][0], PseudoColorTable[10 * 256 + 255][1],
          PseudoColorTable[10 * 256 + 255][2], (int)(PseudoColorTable[10 * 256 + 255][0] * 0.625f),
          (int)(PseudoColorTable[10 * 256 + 255][1] * 0.625f), (int)(PseudoColorTable[10 * 256 + 255][2] * 0.625f),
          PseudoColorTable[10 * 256 + 30][0], PseudoColorTable[10 * 256 + 30][1], PseudoColorTable[10 * 256 + 30][2],
          PseudoColorTable[10 * 256 + 40][0], PseudoColorTable[10 * 256 + 40][1], PseudoColorTable[10 * 256 + 40][2]}},
        {"low, colour -1", {1, 0, 1000, -1, 0}, {500, 2000, 2000, 2000}, 0, {255, 255, 255, 20, 20, 20, 30, 30, 30, 40, 40, 40}},
    };
    for (const auto &c : cases) {
        PictureFrame f(4, 1);
        f.srcY16.assign(c.y16, c.y16 + 4);
        f.src.pus_data = f.srcY16.data();
        for (int i = 0; i < 4; ++i) f.srcY8[i] = (unsigned char)(10 * (i + 1));
        stIrPara p = picture_device_para();
        p.psdclr_type = c.palette;
        map_isotherm(f, p, c.mode, COLOR_RGB888);
        EXPECT_EQ(C(f.dstY8.begin(), f.dstY8.begin() + 12), c.expect) << c.what;
    }
}

TEST(PictureColourIsotherm, ZoomedMapKeepsTheSourceWidth) {
    // 120x90 at 2.7: the nearest map must read a 120-wide source; the last
    // output column shows the source's last column.
    PictureFrame f(120, 90, 2.7f);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) f.srcY16[y * 120 + x] = (short)(x == 119 ? 7000 : 1000);
    f.src.width = f.dst.width = 324;
    f.src.height = f.dst.height = 243;
    stIrPara p = picture_device_para();
    p.ImgZoom = 2.7f;
    const std::vector<short> y16Zoom = map_isotherm(f, p, {0, 5900, 5800, 0x00FF00, 0}, COLOR_RGB888);
    for (int y = 0; y < 243; ++y) {
        ASSERT_EQ(y16Zoom[y * 324 + 323], 7000) << "row " << y;
        ASSERT_EQ(y16Zoom[y * 324 + 0], 1000) << "row " << y;
        ASSERT_EQ(f.dstY8[(y * 324 + 323) * 3 + 1], 255);
    }
}

TEST(PictureColourIsotherm, YuvTypesConvertTheSignalColour) {
    PictureFrame f(2, 1);
    f.srcY16 = {6000, 6000};
    f.src.pus_data = f.srcY16.data();
    map_isotherm(f, picture_device_para(), {0, 5900, 5800, 0xFF0000, 0}, COLOR_YUV422_YUYV);
    // Red: Y = 16 + 0.183*255, U = 128 - 0.101*255, V = 128 + 0.439*255 (truncated).
    EXPECT_EQ((std::vector<int>(f.dstY8.begin(), f.dstY8.begin() + 4)), (std::vector<int>{62, 102, 62, 239}));
}

}  // namespace
