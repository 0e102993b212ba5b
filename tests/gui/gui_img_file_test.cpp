// File image sources on the "A:" drive: PNG and JPEG pictures under the root
// prefix, zoomed thumbnails, and files that cannot be read.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_root_fixture.h"

namespace fs = std::filesystem;

namespace {

class GuiImgFile : public GuiOnDeviceRoot {
protected:
    GuiImgFile() : GuiOnDeviceRoot("gui_img", "mnt/SDCARD") {}
    // A 320×240 picture: left half red, right half blue (or the other way round),
    // optionally followed by a measurement record of `trailer` bytes as the device writes it.
    void write_jpeg(const fs::path &path, size_t trailer = 0, bool swapped = false)
    {
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        jpeg_compress_struct c;
        jpeg_error_mgr err;
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, f);
        c.image_width = 320;
        c.image_height = 240;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 95, TRUE);
        jpeg_start_compress(&c, TRUE);
        std::vector<uint8_t> row(320 * 3);
        for (int x = 0; x < 320; x++) {
            bool left = (x < 160) != swapped;
            row[x * 3] = left ? 255 : 0;
            row[x * 3 + 2] = left ? 0 : 255;
        }
        while (c.next_scanline < 240) {
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&c, &r, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        for (size_t i = 0; i < trailer; i++) fputc((int)(0xA5 ^ i), f);
        fclose(f);
    }
    // The lit (not black) part of the screen inside `a`.
    lv_area_t lit_area(const lv_area_t &a)
    {
        lv_area_t r = {LV_COORD_MAX, LV_COORD_MAX, LV_COORD_MIN, LV_COORD_MIN};
        for (lv_coord_t y = a.y1; y <= a.y2; y++)
            for (lv_coord_t x = a.x1; x <= a.x2; x++) {
                if (gui_backend_pixel(x, y).full == 0xFF000000u) continue;
                r.x1 = LV_MIN(r.x1, x);
                r.y1 = LV_MIN(r.y1, y);
                r.x2 = LV_MAX(r.x2, x);
                r.y2 = LV_MAX(r.y2, y);
            }
        return r;
    }
};

TEST_F(GuiImgFile, JpegFromTheCardIsShown)
{
    write_jpeg(root / "mnt/SDCARD/260101120000.jpg");
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, "A:/mnt/SDCARD/260101120000.jpg");
    lv_obj_center(img);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 320);
    EXPECT_EQ(lv_obj_get_height(img), 240);
    gui_backend_refresh();
    EXPECT_GT(gui_backend_pixel(40, 120).ch.red, 200);
    EXPECT_GT(gui_backend_pixel(280, 120).ch.blue, 200);
}

// The path is the image's own copy: callers build it in a buffer that is
// reused or gone by the time the picture is drawn.
TEST_F(GuiImgFile, PathIsCopied)
{
    write_jpeg(root / "mnt/SDCARD/260101120000.jpg");
    lv_obj_t *img = lv_img_create(scr);
    char path[64] = "A:/mnt/SDCARD/260101120000.jpg";
    lv_img_set_src(img, path);
    std::snprintf(path, sizeof path, "A:/mnt/SDCARD/missing.jpg");
    EXPECT_STREQ(static_cast<const char *>(lv_img_get_src(img)), "A:/mnt/SDCARD/260101120000.jpg");
    lv_img_set_src(img, lv_img_get_src(img));  // its own source again
    EXPECT_STREQ(static_cast<const char *>(lv_img_get_src(img)), "A:/mnt/SDCARD/260101120000.jpg");
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 320);
    gui_backend_refresh();
    EXPECT_GT(gui_backend_pixel(40, 120).ch.red, 200);
}

TEST_F(GuiImgFile, ThumbnailsTakeTheirZoomedSize)
{
    write_jpeg(root / "mnt/SDCARD/a.jpg");
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, "A:/mnt/SDCARD/a.jpg");
    lv_img_set_zoom(img, 78);
    lv_img_set_size_mode(img, LV_IMG_SIZE_MODE_REAL);
    lv_obj_set_pos(img, 10, 10);
    lv_obj_update_layout(img);
    // The scaled picture's bounding area with two pixels of margin all round.
    EXPECT_EQ(lv_obj_get_width(img), 102);
    EXPECT_EQ(lv_obj_get_height(img), 78);
    gui_backend_refresh();
    EXPECT_GT(gui_backend_pixel(20, 40).ch.red, 200);
    EXPECT_GT(gui_backend_pixel(100, 40).ch.blue, 200);
    EXPECT_EQ(gui_backend_pixel(110, 40).full, 0xFF000000u); // past the thumbnail
}

// A captured picture (with its 40-byte record after the JPEG's end) at zoom 78
// in the real size mode. The image is measured after a new source or a change
// of its position: a zoom set after the source has the size measured first, at
// the old zoom, and the image keeps the source's 320x240 until it is measured
// again; the gallery places its thumbnails after the zoom, so they take the
// scaled picture's bounding area.
TEST_F(GuiImgFile, CapturedPictureAsAThumbnail)
{
    write_jpeg(root / "mnt/SDCARD/260101120000.jpg", 40);
    enum step { SRC, ZOOM, MODE, POS };
    struct {
        step order[4];
        lv_coord_t w, h;
    } const cases[] = {
        {{SRC, ZOOM, MODE, MODE}, 320, 240}, {{MODE, SRC, ZOOM, ZOOM}, 320, 240},
        {{MODE, ZOOM, SRC, SRC}, 102, 78},   {{ZOOM, SRC, MODE, MODE}, 102, 78},
        {{SRC, ZOOM, MODE, POS}, 102, 78},   {{POS, SRC, ZOOM, MODE}, 320, 240},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.order[0] << c.order[1] << c.order[2] << c.order[3]);
        lv_obj_clean(scr);
        lv_obj_t *img = lv_img_create(scr);
        lv_obj_set_pos(img, 10, 10);
        for (step s : c.order) {
            if (s == SRC) lv_img_set_src(img, "A:/mnt/SDCARD/260101120000.jpg");
            if (s == ZOOM) lv_img_set_zoom(img, 78);
            if (s == MODE) lv_img_set_size_mode(img, LV_IMG_SIZE_MODE_REAL);
            if (s == POS) lv_obj_set_pos(img, 10, 10);
        }
        lv_obj_update_layout(img);
        EXPECT_EQ(lv_obj_get_width(img), c.w);
        EXPECT_EQ(lv_obj_get_height(img), c.h);
        if (c.w != 102) continue;
        // The scaled corners about the centre: x 111..208 and y 83..156 of the
        // unscaled picture, two pixels more on each side.
        gui_backend_refresh();
        lv_area_t a;
        lv_obj_get_coords(img, &a);
        lv_area_t lit = lit_area(lv_area_t{0, 0, 200, 150});
        EXPECT_EQ(lv_area_get_width(&lit), 97); // 320 × 78 / 256 = 97.5
        EXPECT_EQ(lv_area_get_height(&lit), 73); // 240 × 78 / 256 = 73.1
        EXPECT_GE(lit.x1, a.x1 + 2);
        EXPECT_LE(lit.x2, a.x2 - 2);
        EXPECT_GT(gui_backend_pixel(lit.x1 + 5, lit.y1 + 5).ch.red, 200);
        EXPECT_GT(gui_backend_pixel(lit.x2 - 5, lit.y2 - 5).ch.blue, 200);
    }
    if (const char *dir = getenv("TEST_OUTPUT_DIR")) gui_backend_save_png((fs::path(dir) / "thumbnail.png").c_str());
}

// A descriptor source, as the gallery's thumbnail has it: 320x240 set as the source, then
// zoom 78 and the real size mode: the image keeps 320x240; a later move
// measures it again.
TEST_F(GuiImgFile, ZoomAfterTheSourceKeepsTheSourcesSize)
{
    static std::vector<lv_color_t> pixels(320 * 240, lv_color_make(200, 30, 30));
    static lv_img_dsc_t dsc;
    dsc.header.cf = LV_IMG_CF_TRUE_COLOR;
    dsc.header.w = 320;
    dsc.header.h = 240;
    dsc.data_size = 320 * 240 * sizeof(lv_color_t);
    dsc.data = reinterpret_cast<const uint8_t *>(pixels.data());
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, &dsc);
    lv_img_set_zoom(img, 78);
    lv_img_set_size_mode(img, LV_IMG_SIZE_MODE_REAL);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 320);
    EXPECT_EQ(lv_obj_get_height(img), 240);
    gui_backend_refresh();
    EXPECT_EQ(lv_obj_get_width(img), 320);
    lv_obj_set_pos(img, 4, 4);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 102);
    EXPECT_EQ(lv_obj_get_height(img), 78);
    // A new source is measured at the zoom in force.
    lv_img_set_src(img, &dsc);
    lv_img_set_zoom(img, LV_IMG_ZOOM_NONE);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 102);
}

// Pictures are decoded once and kept while they are used, but never shown from
// the cache once the file changed or went away.
TEST_F(GuiImgFile, CachedPicturesFollowTheirFile)
{
    const fs::path path = root / "mnt/SDCARD/a.jpg";
    write_jpeg(path);
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, "A:/mnt/SDCARD/a.jpg");
    gui_backend_refresh();
    EXPECT_GT(gui_backend_pixel(40, 120).ch.red, 200);
    write_jpeg(path, 0, true); // the same name, other content
    lv_obj_t *again = lv_img_create(scr);
    lv_img_set_src(again, "A:/mnt/SDCARD/a.jpg");
    lv_obj_del(img);
    gui_backend_refresh();
    EXPECT_GT(gui_backend_pixel(40, 120).ch.blue, 200);
    fs::remove(path);
    testing::internal::CaptureStderr();
    lv_img_set_src(again, "A:/mnt/SDCARD/a.jpg");
    testing::internal::GetCapturedStderr();
    lv_obj_update_layout(again);
    EXPECT_EQ(lv_obj_get_width(again), 0);
}

TEST_F(GuiImgFile, PngKeepsItsAlpha)
{
    std::vector<uint32_t> px(4 * 2, 0x8000FF00u); // green at half opacity
    lv_img_dsc_t dsc = {};
    dsc.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    dsc.header.w = 4;
    dsc.header.h = 2;
    dsc.data_size = 32;
    dsc.data = reinterpret_cast<const uint8_t *>(px.data());
    ASSERT_EQ(gui_backend_save_png_dsc(&dsc, (root / "mnt/SDCARD/icon.png").c_str()), 0);
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, "A:/mnt/SDCARD/icon.png");
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 4);
    gui_backend_refresh();
    EXPECT_NEAR(gui_backend_pixel(1, 1).ch.green, 128, 2);
}

TEST_F(GuiImgFile, UnreadableFilesShowNothing)
{
    std::FILE *f = std::fopen((root / "mnt/SDCARD/broken.jpg").c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    const char *sources[] = {"A:/mnt/SDCARD/broken.jpg", "A:/mnt/SDCARD/missing.jpg", "B:/mnt/SDCARD/a.jpg",
                             "A:/mnt/SDCARD/notes.txt"};
    testing::internal::CaptureStderr();
    for (const char *src : sources) {
        SCOPED_TRACE(src);
        lv_obj_t *img = lv_img_create(scr);
        lv_img_set_src(img, src);
        lv_obj_update_layout(img);
        EXPECT_EQ(lv_obj_get_width(img), 0);
        lv_obj_del(img);
    }
    gui_backend_refresh();
    testing::internal::GetCapturedStderr();
}

// The size of a source without a widget, as a page needs it to choose a zoom:
// pictures on the card, descriptors and what cannot be shown.
TEST_F(GuiImgFile, DecoderInfoGivesTheSizeOfASource)
{
    write_jpeg(root / "mnt/SDCARD/a.jpg", 40);
    std::FILE *f = std::fopen((root / "mnt/SDCARD/broken.jpg").c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    static const uint8_t px[4 * 3 * 2] = {};
    static const lv_img_dsc_t dsc = {{LV_IMG_CF_TRUE_COLOR, 0, 0, 3, 2}, sizeof px, px};
    static const lv_img_dsc_t no_data = {{LV_IMG_CF_TRUE_COLOR, 0, 0, 3, 2}, 0, nullptr};
    struct {
        const char *name;
        const void *src;
        lv_res_t res;
        uint32_t w, h;
    } const cases[] = {
        {"picture on the card", "A:/mnt/SDCARD/a.jpg", LV_RES_OK, 320, 240},
        {"descriptor", &dsc, LV_RES_OK, 3, 2},
        {"symbol", "\xEF\x80\x8C", LV_RES_OK, 1, 1},
        {"missing file", "A:/mnt/SDCARD/missing.jpg", LV_RES_INV, 0, 0},
        {"not a picture", "A:/mnt/SDCARD/broken.jpg", LV_RES_INV, 0, 0},
        {"descriptor without data", &no_data, LV_RES_INV, 0, 0},
        {"no source", nullptr, LV_RES_INV, 0, 0},
    };
    testing::internal::CaptureStderr();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lv_img_header_t h;
        std::memset(&h, 0xA5, sizeof h);
        EXPECT_EQ(lv_img_decoder_get_info(c.src, &h), c.res);
        EXPECT_EQ(h.w, c.w);
        EXPECT_EQ(h.h, c.h);
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
