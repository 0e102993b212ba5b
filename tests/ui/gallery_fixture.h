#pragma once
// The gallery over pictures written by the capture code on the simulated SD
// card: pictures made on the card, the gallery opened from the thermal view,
// and taps, swipes and the card taken out and put back as a user makes them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gallery_parts.h"
#include "jpeg.h"
#include "language.h"
#include "photo_album.h"
#include "ui_fixture.h"

// The trailer every fixture picture carries unless a test says otherwise.
inline JPG_IMAGE_DATA sample_trailer(void)
{
    JPG_IMAGE_DATA d;
    std::memset(&d, 0, sizeof d);
    d.save_time = {2026, 12, 13, 9, 5};
    d.emissivity = 95;
    d.distance = 150;
    d.center_temp = 36.5f;
    d.max_temp = 80.0f;
    d.min_temp = 22.0f;
    return d;
}

class Gallery : public UiTest {
protected:
    // The file name of picture k; a larger k is newer.
    static std::string name(int k)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "2612130900%02d.jpg", k);
        return buf;
    }
    // Picture k: encoded and given its trailer by the capture code, then the
    // trailer replaced by `trailer`.
    std::string add_picture(int k, const JPG_IMAGE_DATA &trailer = sample_trailer())
    {
        return add_file(name(k), k, trailer);
    }
    // The same under the file name `file`, drawn as picture k.
    std::string add_file(const std::string &file, int k, const JPG_IMAGE_DATA &trailer = sample_trailer())
    {
        return add_pixels(file, drawing(k), 320, 240, trailer);
    }
    // A picture of `w` x `h` pixels (blue, green, red, alpha) under the file
    // name `file`: a picture from elsewhere may have any size.
    std::string add_pixels(const std::string &file, const std::vector<uint8_t> &bgra, int w, int h,
                           const JPG_IMAGE_DATA &trailer = sample_trailer())
    {
        const std::string device = std::string(PHOTO_DIR) + file;
        testing::internal::CaptureStdout();
        const int rc = save_jpeg(device.c_str(), bgra.data(), w, h, 90);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0);
        uint8_t bytes[JPG_TRAILER_SIZE];
        jpeg_trailer_encode(&trailer, bytes);
        std::fstream f(root_ + device, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-JPG_TRAILER_SIZE, std::ios::end);
        f.write(reinterpret_cast<const char *>(bytes), sizeof bytes);
        return device;
    }
    // Picture k's pixels: a shade of its own with a white square in its own
    // column.
    static std::vector<uint8_t> drawing(int k)
    {
        std::vector<uint8_t> bgra(320 * 240 * 4);
        for (size_t i = 0; i < bgra.size(); i += 4) {
            const size_t px = i / 4, x = px % 320, y = px / 320;
            const bool square = x / 40 == static_cast<size_t>(k % 8) && y / 40 == 2;
            bgra[i] = square ? 255 : static_cast<uint8_t>(40 + 25 * (k % 8));
            bgra[i + 1] = square ? 255 : static_cast<uint8_t>(x * 255 / 320);
            bgra[i + 2] = square ? 255 : static_cast<uint8_t>(200 - 20 * (k % 8));
            bgra[i + 3] = 255;
        }
        return bgra;
    }
    void add_pictures(int n)
    {
        for (int k = 0; k < n; ++k)
            add_picture(k);
    }
    // Booted into the thermal view, then the gallery key.
    void open_gallery(SYSTEMLANGUAGE lang = LANGUAGE_ENGLISH)
    {
        config_get()->system.language = lang;
        boot();
        press(KEY_CODE_GALLERY);
        ASSERT_EQ(lv_scr_act(), gallery.main_page);
    }
    static std::string counter() { return lv_label_get_text(gallery.label_pic_num); }
    static int thumbnails()
    {
        int n = 0;
        for (lv_obj_t *o : img)
            n += o != nullptr;
        return n;
    }
    static std::string shown_picture()
    {
        return bg_img ? static_cast<const char *>(lv_img_get_src(bg_img)) : "";
    }
    static std::string source(int k) { return std::string("A:") + PHOTO_DIR + name(k); }
    static void tap(lv_obj_t *obj)
    {
        ASSERT_NE(obj, nullptr);
        gui_backend_click_obj(obj);
        gui_backend_run(60);
    }
    // A horizontal drag across the picture, as a finger makes it.
    static void swipe(lv_coord_t from, lv_coord_t to)
    {
        const lv_coord_t step = (to - from) / 6;
        for (int i = 0; i <= 6; ++i)
            gui_backend_pointer(static_cast<lv_coord_t>(from + step * i), 120, true);
        gui_backend_pointer(to, 120, false);
        gui_backend_run(300);
    }
    void take_card_out()
    {
        runner.card = false;
        gui_backend_run(1100);
    }
    void put_card_in()
    {
        runner.card = true;
        gui_backend_run(1100);
    }
};
