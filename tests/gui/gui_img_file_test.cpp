// File image sources on the "A:" drive: PNG and JPEG pictures under the root
// prefix, zoomed thumbnails, and files that cannot be read.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_root_fixture.h"

namespace fs = std::filesystem;

namespace {

class GuiImgFile : public GuiOnDeviceRoot {
protected:
    GuiImgFile() : GuiOnDeviceRoot("gui_img", "mnt/SDCARD") {}
    // A 320×240 picture: left half red, right half blue.
    void write_jpeg(const fs::path &path)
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
            row[x * 3] = x < 160 ? 255 : 0;
            row[x * 3 + 2] = x < 160 ? 0 : 255;
        }
        while (c.next_scanline < 240) {
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&c, &r, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        fclose(f);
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

} // namespace
