// Picture files from a card that a computer wrote: a header is believed only
// within the decoder's limits, checked before anything is sized from it, so a
// small file declaring a huge picture or holding endless scans is refused at
// once and within bounded memory, while real pictures up to the limits show.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_root_fixture.h"
#include "lv_obj_private.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A JPEG of w x h grey pixels: baseline, or progressive with `ac_bands`
// one-coefficient AC scans per component after one DC scan (0: the library's
// own progression).
Bytes encode(int w, int h, bool progressive, int ac_bands = 0)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    std::vector<jpeg_scan_info> scans;
    if (progressive && ac_bands == 0) {
        jpeg_simple_progression(&c);
    } else if (progressive) {
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int band = 1; band <= ac_bands; ++band)
            for (int comp = 0; comp < 3; ++comp)
                scans.push_back({1, {comp, 0, 0, 0}, band, band, 0, 0});
        c.scan_info = scans.data();
        c.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 128);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes b(out, out + size);
    std::free(out);
    return b;
}

// The same file with the frame header's size replaced: what a 1.4 KB file
// from a computer can declare.
Bytes declaring(Bytes b, int w, int h)
{
    for (size_t i = 0; i + 8 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
            b[i + 5] = static_cast<uint8_t>(h >> 8);
            b[i + 6] = static_cast<uint8_t>(h);
            b[i + 7] = static_cast<uint8_t>(w >> 8);
            b[i + 8] = static_cast<uint8_t>(w);
            return b;
        }
    ADD_FAILURE() << "no frame header";
    return b;
}

long peak_rss_kb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class GuiImgHostile : public GuiOnDeviceRoot {
protected:
    GuiImgHostile() : GuiOnDeviceRoot("gui_img_hostile", "mnt/SDCARD") {}
    std::string put(const char *name, const Bytes &b)
    {
        const fs::path p = root / "mnt/SDCARD" / name;
        std::FILE *f = std::fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(b.data(), 1, b.size(), f);
            std::fclose(f);
        }
        return p.string();
    }
};

TEST_F(GuiImgHostile, HeaderBelievedOnlyWithinTheLimits)
{
    struct Case {
        const char *name;
        Bytes file;
        uint32_t w, h;  // 0: refused
    } const cases[] = {
        {"progressive 16384x16384 in a small file", declaring(encode(16, 16, true), 16384, 16384), 0, 0},
        {"baseline 16384x16384 in a small file", declaring(encode(16, 16, false), 16384, 16384), 0, 0},
        {"progressive 2048 wide", encode(2048, 8, true), 0, 0},
        {"progressive 2047 wide", encode(2047, 8, true), 2047, 8},
        {"121 scans", encode(16, 16, true, 40), 0, 0},
        {"100 scans", encode(16, 16, true, 33), 16, 16},
        {"the library's own progression", encode(64, 48, true), 64, 48},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put("x.jpg", c.file);
        const long before = peak_rss_kb();
        testing::internal::CaptureStderr();
        const std::shared_ptr<lv_img_decoded> img = _lv_img_decode_path(path);
        testing::internal::GetCapturedStderr();
        // Refused or shown, the decoder never held hundreds of megabytes.
        EXPECT_LT(peak_rss_kb() - before, 64 * 1024);
        if (c.w == 0) {
            EXPECT_EQ(img, nullptr);
            continue;
        }
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->dsc.header.w, c.w);
        EXPECT_EQ(img->dsc.header.h, c.h);
        EXPECT_NEAR(img->px[0], 128, 2);
    }
}

// The bytes of a file decode as the file does.
TEST_F(GuiImgHostile, BytesDecodeAsTheirFile)
{
    const Bytes pic = encode(64, 48, true);
    const std::shared_ptr<lv_img_decoded> img = _lv_img_decode_jpeg(pic.data(), pic.size());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->dsc.header.w, 64u);
    EXPECT_EQ(img->dsc.header.h, 48u);
    EXPECT_EQ(img->px, _lv_img_decode_path(put("y.jpg", pic))->px);
    const Bytes big = declaring(encode(16, 16, true), 16384, 16384);
    EXPECT_EQ(_lv_img_decode_jpeg(big.data(), big.size()), nullptr);
    EXPECT_EQ(_lv_img_decode_jpeg(pic.data(), 0), nullptr);
    EXPECT_EQ(_lv_img_decode_jpeg(nullptr, 10), nullptr);
}

}  // namespace
