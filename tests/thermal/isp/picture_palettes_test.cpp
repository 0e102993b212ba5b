// The committed palette tables against their generator, and the device picture
// of a synthetic scene (a warm disc on a cold-to-warm gradient) in each of the
// seven palettes the device offers, written as PNG for a person to look at.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ColorLayout.h"
#include "Colorspace.h"
#include "ImageDimmer.h"
#include "ImageZoom.h"
#include "Palettes.h"
#include "palette_curves.h"
#include "picture_stage_fixture.h"

namespace {

TEST(PicturePalettes, CommittedTablesAreTheGeneratorOutput) {
    // Static storage keeps these tables, 1024 bytes for each palette, off the stack.
    static uint8_t rgb[kPaletteCount][256][4];
    static uint8_t bgra[kPaletteCount][256][4];
    palette_build_rgb(rgb);
    // The BGRA table is derived from the RGB one, so palette_build_rgb has to run first.
    palette_build_bgra(rgb, bgra);
    for (int p = 0; p < kPaletteCount; ++p)
        for (int y = 0; y < 256; ++y) {
            uint8_t yuv[4];
            palette_rgb_to_yuv(rgb[p][y], yuv);
            for (int i = 0; i < 4; ++i) {
                // The committed tables are flat, with 256 entries to a palette: level 10 of
                // palette 2 is entry 2 * 256 + 10 = 522. The assertion stops at the first
                // difference, and the message names its palette and level.
                ASSERT_EQ(PseudoColorTable[p * 256 + y][i], rgb[p][y][i]) << palette_name(p) << " " << y;
                ASSERT_EQ(PseudoColorTableYUV[p * 256 + y][i], yuv[i]) << palette_name(p) << " " << y;
                ASSERT_EQ(PseudoColorTableBGRA[p * 256 + y][i], bgra[p][y][i]) << palette_name(p) << " " << y;
            }
        }
}

// Expects tightly packed rows of w * 4 bytes. False means that the file could not be opened, that
// libpng reported an error, or that closing failed; a partly written file may then remain.
bool write_png(const std::string &path, const unsigned char *rgba, int w, int h) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports an error by jumping back to this point, where
    // setjmp then yields non-zero. It has to be set before the first writing call, and this branch
    // releases both the write struct and the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row offset is computed in size_t so that large pictures do not overflow int. Row 242 of
    // a 324 pixel wide picture starts at byte 242 * 324 * 4 = 313,632.
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<unsigned char *>(rgba + (size_t)y * w * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only when the file is closed, so a failing fclose counts
    // as a failed write.
    return std::fclose(f) == 0;
}

// The luma weights add up to 1, so a grey pixel has its own level as luma and a warmth of 0.
// Warmth is positive where red exceeds blue and negative for bluish colours.
struct Rgb {
    double r, g, b;
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
    double warmth() const { return r - b; }
};

// Mean colour of the picture pixels within radius rad of (cx, cy) (picture coordinates).
Rgb mean_colour(const std::vector<unsigned char> &rgba, int w, int cx, int cy, int rad) {
    // The window is a square of 2 * rad + 1 pixels a side, 441 pixels for rad 10. Nothing is
    // clipped, so the centre must lie at least rad pixels from each edge.
    Rgb m{0, 0, 0};
    int n = 0;
    for (int y = cy - rad; y <= cy + rad; ++y)
        for (int x = cx - rad; x <= cx + rad; ++x) {
            const unsigned char *p = &rgba[(y * w + x) * 4];
            m.r += p[0], m.g += p[1], m.b += p[2];
            ++n;
        }
    return {m.r / n, m.g / n, m.b / n};
}

TEST(PicturePalettes, DevicePicturesOfAWarmDisc) {
    // Scene in raw counts: a left-to-right gradient 1000..2000 with a disc of
    // 3500 centred at (80, 45), radius 15.
    constexpr int w = 120, h = 90;
    PictureFrame f(w, h, 2.7f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool disc = std::hypot(x - 80, y - 45) <= 15;
            // The gradient depends on the column alone: column 0 holds 1000, column 5 holds 1042
            // and the last column 2000.
            f.srcY16[y * w + x] = (short)(disc ? 3500 : 1000 + (1000 * x) / (w - 1));
        }
    // Without TEST_OUTPUT_DIR the pictures go to the system's temporary directory.
    const char *outDir = std::getenv("TEST_OUTPUT_DIR");
    const std::filesystem::path dir =
        (outDir ? std::filesystem::path(outDir) : std::filesystem::temp_directory_path()) / "picture_palettes";
    std::filesystem::create_directories(dir);

    const struct {
        int palette;
        const char *name;
        bool inverted;  // black hot: hot is dark
    } palettes[] = {{0, "white_heat", false}, {1, "lava", false},    {2, "iron_red", false}, {3, "hot_iron", false},
                    {5, "arctic", false},     {6, "rainbow", false}, {8, "black_hot", true}};
    for (const auto &pal : palettes) {
        stIrPara p = picture_device_para();
        p.psdclr_type = pal.palette;
        p.colorimg_tpye = COLOR_RGBA8888;
        p.ImgZoom = 2.7f;
        // The frame is shared by all palettes and the previous pass left dst at 324 x 243, so both
        // descriptors go back to the scene size before compression.
        f.src.width = f.dst.width = w;
        f.src.height = f.dst.height = h;
        ImageDimmer dimmer;
        ImageZoom zoom;
        Colorspace colour;
        int state = 0;
        dimmer.ModelDRT(&f.content, &p, 0, &state, 4, 32768);
        // Each stage leaves its result in dstY8 while the next one reads srcY8, so the result is
        // copied back between stages.
        std::copy(f.dstY8.begin(), f.dstY8.begin() + w * h, f.srcY8.begin());
        std::vector<unsigned short> table(2 * (324 + 243 + 2));
        // The table has to be filled before Resize uses it. GetTable takes the height first,
        // whereas Resize takes the width first.
        zoom.GetTable(h, w, 2.7, 2.7, table.data());
        zoom.Resize(f.dstY8.data(), f.srcY8.data(), w, h, 2.7f, 2, &f.content, table.data(), &p);
        std::copy(f.dstY8.begin(), f.dstY8.begin() + f.dst.size, f.srcY8.begin());
        colour.PseudoColorMap(&p, &f.content, nullptr, nullptr, false);
        ASSERT_EQ(f.dst.width, 324);
        ASSERT_EQ(f.dst.height, 243);
        std::vector<unsigned char> rgba(f.dstY8.begin(), f.dstY8.begin() + 324 * 243 * 4);
        ASSERT_TRUE(write_png((dir / (std::string(pal.name) + ".png")).string(), rgba.data(), 324, 243));

        // Scene positions times 2.7 give picture positions: (80, 45) becomes (216, 121). The
        // disc's radius of 15 becomes about 40 pixels, so the window lies wholly inside it.
        const Rgb hot = mean_colour(rgba, 324, (int)(80 * 2.7), (int)(45 * 2.7), 10);
        // Picture column 15 is scene column 5 or so, near 1045 counts. Column 120 below is scene
        // column 44, near 1370 counts, and its window ends at 130, well before the disc begins at
        // about 175.
        const Rgb cold = mean_colour(rgba, 324, 15, 121, 10);
        const Rgb warm = mean_colour(rgba, 324, 120, 121, 10);  // gradient, warmer than cold
        if (pal.inverted) {
            EXPECT_LT(hot.luma(), cold.luma()) << pal.name;
            EXPECT_LT(warm.luma(), cold.luma()) << pal.name;
        } else {
            // Hotter is brighter or of a warmer hue (rainbow goes blue -> red).
            EXPECT_TRUE(hot.luma() > cold.luma() || hot.warmth() > cold.warmth()) << pal.name;
            EXPECT_TRUE(warm.luma() > cold.luma() || warm.warmth() > cold.warmth()) << pal.name;
            // The sum of both measures must rise too, so a gain in one cannot hide a larger loss
            // in the other.
            EXPECT_GT(hot.warmth() + hot.luma(), cold.warmth() + cold.luma()) << pal.name;
        }
    }
}

}  // namespace
