// The framebuffer driver on a file-backed framebuffer: clipping, the source row
// step, colour conversion per depth, bounds of rows and mapping, pans.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board_drv_io.h"
#include "fbdev.h"
#include "gui/device_root.h"

namespace fs = std::filesystem;

namespace {

// Runs the driver against an ordinary file at dev/fb0 under a temporary root and judges it by the
// bytes found there. start sets the geometry before fbdev_init and derives the row length that
// px32 needs; flush sends colours that encode their source position, so a misplaced pixel shows
// where it came from. The host I/O layer counts pans, and tests compare the count before and after
// a call. The pan offset would outlast a test, so TearDown resets it after closing the device.
class Fbdev : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = enter_device_root("fbdev");
        fs::create_directories(root / "dev");
        std::ofstream(root / "dev/fb0").put('\0');
        lv_drv_io_set(&lv_drv_io_host);
        lv_disp_drv_init(&drv);
        // No pixel buffers are needed; the structure is here for its flushing flag, which LVGL
        // clears when a flush is reported complete.
        lv_disp_draw_buf_init(&draw_buf, nullptr, nullptr, 0);
        drv.draw_buf = &draw_buf;
    }
    void TearDown() override
    {
        fbdev_exit();
        fbdev_set_offset(0, 0);
        leave_device_root(root);
    }
    void start(uint32_t bpp, uint32_t xres = 320, uint32_t yres = 240, uint32_t width_mm = 0)
    {
        lv_drv_fb_geometry_t g = {xres, yres, bpp, width_mm, 0};
        lv_drv_io_host_set_geometry(&g);
        fbdev_init();
        // Rounded up to whole bytes: 320 pixels at 32 bits give 1280, 16 pixels at 1 bit give 2.
        line = (xres * bpp + 7) / 8;
    }
    // Flushes an area whose colours name their source position: 0xFF, row, column.
    void flush(lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2)
    {
        lv_area_t a = {x1, y1, x2, y2};
        std::vector<lv_color_t> colors((size_t)lv_area_get_width(&a) * lv_area_get_height(&a));
        for (size_t i = 0; i < colors.size(); i++) {
            size_t sx = i % (size_t)lv_area_get_width(&a), sy = i / (size_t)lv_area_get_width(&a);
            // Source row 3, column 7 becomes 0xFF000307. A column above 255 runs into the row's
            // bits.
            colors[i].full = 0xFF000000u | (uint32_t)(sy << 8) | (uint32_t)sx;
        }
        draw_buf.flushing = 1;
        fbdev_flush(&drv, &a, colors.data());
        EXPECT_EQ(draw_buf.flushing, 0) << "completion reported";
    }
    std::vector<uint8_t> file()
    {
        std::ifstream in(root / "dev/fb0", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Fits the 32-bit depth only, and needs the line length set by start.
    uint32_t px32(const std::vector<uint8_t> &f, uint32_t x, uint32_t y)
    {
        uint32_t v;
        memcpy(&v, &f[(size_t)y * line + x * 4], 4);
        return v;
    }
    fs::path root;
    lv_disp_drv_t drv;
    lv_disp_draw_buf_t draw_buf;
    uint32_t line = 0;
};

// A case with nothing to see has {1, 1, 0, 0} as its visible area: the start lies past the end, so
// no pixel matches.
struct clip_case {
    const char *name;
    lv_area_t area;
    lv_area_t visible;   // screen pixels that must be written
    uint32_t pans_added;
};

TEST_F(Fbdev, ClippedAreasLandOnTheRightPixels)
{
    const clip_case cases[] = {
        {"top-left corner", {-10, -10, 9, 9}, {0, 0, 9, 9}, 1},
        {"bottom-right corner", {310, 230, 329, 249}, {310, 230, 319, 239}, 1},
        {"inside", {100, 50, 119, 69}, {100, 50, 119, 69}, 1},
        {"left edge only", {-5, 100, 14, 119}, {0, 100, 14, 119}, 1},
        {"wholly outside", {-30, -30, -11, -11}, {1, 1, 0, 0}, 0},
        {"beyond the right", {320, 0, 339, 19}, {1, 1, 0, 0}, 0},
    };
    start(32);
    for (const clip_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing pans as well, so it comes before the count is taken.
        fbdev_clear_screen();
        uint32_t pans = lv_drv_io_host_pan_count();
        flush(c.area.x1, c.area.y1, c.area.x2, c.area.y2);
        EXPECT_EQ(lv_drv_io_host_pan_count() - pans, c.pans_added);
        std::vector<uint8_t> f = file();
        ASSERT_EQ(f.size(), 320u * 240u * 4u);
        for (uint32_t y = 0; y < 240; y++) {
            for (uint32_t x = 0; x < 320; x++) {
                bool in = (int)x >= c.visible.x1 && (int)x <= c.visible.x2 && (int)y >= c.visible.y1 && (int)y <= c.visible.y2;
                // Colours count from the unclipped corner: for the area at -10, -10, screen pixel
                // 0, 0 must show source row 10, column 10, 0xFF000A0A. Clipping that failed to
                // skip the hidden source pixels would put 0xFF000000 there.
                uint32_t want = in ? 0xFF000000u | ((y - c.area.y1) << 8) | (x - c.area.x1) : 0;
                if (px32(f, x, y) != want) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << px32(f, x, y);
                    // Stops at the first wrong pixel, as a shifted picture could report thousands.
                    return;
                }
            }
        }
    }
}

TEST_F(Fbdev, FullScreenFlushIsOneCopyAndOnePan)
{
    start(32);
    uint32_t pans = lv_drv_io_host_pan_count();
    flush(0, 0, 319, 239);
    EXPECT_EQ(lv_drv_io_host_pan_count() - pans, 1u);
    std::vector<uint8_t> f = file();
    // Column 319 is 0x13F; its ninth bit falls on the lowest bit of row 239, which is set already,
    // so the value is 0xFFEF3F.
    EXPECT_EQ(px32(f, 319, 239), 0xFF000000u | (239u << 8) | (319u & 0xFF));
}

struct depth_case {
    uint32_t bpp;
    uint32_t bytes_pp;
};

TEST_F(Fbdev, OtherDepthsConvertAndStayInsideTheRow)
{
    const depth_case cases[] = {{24, 3}, {16, 2}, {8, 1}};
    for (const depth_case &c : cases) {
        SCOPED_TRACE(c.bpp);
        start(c.bpp, 320, 4);
        // One row running 20 pixels past the right edge, of one colour.
        lv_area_t a = {310, 1, 329, 1};
        std::vector<lv_color_t> colors(20, lv_color_make(0xF8, 0xFC, 0x80));
        draw_buf.flushing = 1;
        fbdev_flush(&drv, &a, colors.data());
        std::vector<uint8_t> f = file();
        ASSERT_EQ(f.size(), (size_t)line * 4);
        const uint8_t *row1 = &f[line];
        // Column 310 starts the ten pixels that fit; at 16 bits that is byte 620 of a 640-byte
        // row.
        const uint8_t *p = row1 + 310 * c.bytes_pp;
        if (c.bpp == 24) {
            // The bytes lie in the order blue, green, red.
            EXPECT_EQ(p[0], 0x80);
            EXPECT_EQ(p[1], 0xFC);
            EXPECT_EQ(p[2], 0xF8);
        } else if (c.bpp == 16) {
            uint16_t v;
            memcpy(&v, p, 2);
            // Five, six and five bits: 0xF8 >> 3 is 0x1F, 0xFC >> 2 is 0x3F and 0x80 >> 3 is 0x10.
            EXPECT_EQ(v, (uint16_t)((0x1F << 11) | (0x3F << 5) | 0x10));
        } else {
            // The top three bits of red and green and the top two of blue, together 0xFE.
            EXPECT_EQ(p[0], 0xE0 | 0x1C | 0x02);
        }
        // Nothing spilled into the next row.
        for (uint32_t i = 0; i < line; i++) EXPECT_EQ(f[2 * line + i], 0) << i;
        fbdev_exit();
        // Back to one byte, so that neither the size nor the pixels of this depth carry over to
        // the next.
        std::ofstream(root / "dev/fb0", std::ios::trunc).put('\0');
    }
}

TEST_F(Fbdev, PanOffsetsNeverWritePastTheMapping)
{
    start(32);
    fbdev_set_offset(0, 200); // rows 40.. of the screen would fall outside
    flush(0, 0, 319, 239);
    std::vector<uint8_t> f = file();
    EXPECT_EQ(f.size(), 320u * 240u * 4u);
    // Source row 0 lands on row 200 and source row 39 on the last one, 239.
    EXPECT_EQ(px32(f, 5, 200), 0xFF000000u | 5u);
    EXPECT_EQ(px32(f, 5, 239), 0xFF000000u | (39u << 8) | 5u);
    fbdev_set_offset(10, 0); // columns past the line are dropped, not wrapped
    // These columns become 320 to 329. Wrapped, they would show at the start of row 1, which the
    // first flush left untouched.
    flush(310, 0, 319, 0);
    f = file();
    EXPECT_EQ(px32(f, 0, 1), 0u);
}

TEST_F(Fbdev, OneBitPerPixel)
{
    start(1, 16, 2);
    lv_area_t a = {0, 0, 15, 0};
    std::vector<lv_color_t> colors(16, lv_color_black());
    colors[3] = lv_color_white();
    colors[9] = lv_color_hex(0x000001);
    draw_buf.flushing = 1;
    fbdev_flush(&drv, &a, colors.data());
    std::vector<uint8_t> f = file();
    // The lowest bit is the leftmost pixel, so pixel 3 is bit 3 of byte 0 and pixel 9 is bit 1 of
    // byte 1. Even the faintest blue sets its bit, while black leaves it clear.
    EXPECT_EQ(f[0], 1u << 3);
    EXPECT_EQ(f[1], 1u << 1);
}

TEST_F(Fbdev, SizesClearAndMissingDevice)
{
    start(32, 320, 240, 50);
    uint32_t w = 0, h = 0, dpi = 0;
    fbdev_get_sizes(&w, &h, &dpi);
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 240u);
    // Rounded up: 320 px over 50 mm is 81280 / 500 = 162.56, so 163.
    EXPECT_EQ(dpi, (320u * 254 + 500 - 1) / 500);
    flush(0, 0, 9, 9);
    uint32_t pans = lv_drv_io_host_pan_count();
    fbdev_clear_screen();
    EXPECT_EQ(lv_drv_io_host_pan_count() - pans, 1u);
    EXPECT_EQ(px32(file(), 5, 5), 0u);

    // After the power-off sequence closed the device, flushes still land in the
    // mapping but no longer pan a descriptor that may have been reused.
    fbdev_exit();
    pans = lv_drv_io_host_pan_count();
    flush(0, 0, 9, 9);
    EXPECT_EQ(lv_drv_io_host_pan_count(), pans);
    EXPECT_EQ(px32(file(), 5, 5), 0xFF000505u);
    fs::remove(root / "dev/fb0");
    // The capture spans both calls: the init that fails to open the file, then the clear that
    // finds no framebuffer.
    testing::internal::CaptureStderr();
    fbdev_init();
    fbdev_clear_screen();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: cannot open framebuffer device"), std::string::npos);
    EXPECT_NE(err.find("Framebuffer not initialized"), std::string::npos);
    flush(0, 0, 9, 9); // only completion is reported
}

} // namespace
