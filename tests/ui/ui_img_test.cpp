/*
 * Checks the interface's compiled-in images against one table of descriptors and expected sizes.
 * One test walks that table and inspects headers and raw pixels, another compares sampled pixels
 * of the palette images with the library's colour table, and the last lays the images out through
 * the graphics backend. The first two read the image bytes directly and need no backend. The
 * drawing test brings the backend up and down once per screen, and writes PNG files only when an
 * output directory is given.
 */
#include "ui_img.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ITADTD.h"
#include "Palettes.h"
#include "gui_backend.h"

namespace {

struct Asset {
    const char *name;
    // Points at a global image descriptor; the table owns nothing.
    const lv_img_dsc_t *img;
    int width, height;
};

// Every image the interface names, at the size its page gives (28x28, 24x24 and
// 16x16 where a page gives none: the tool icons, the settings tabs, minus and
// plus).
const Asset kAssets[] = {
    {"boot_logo", &boot_logo, 321, 240},
    {"battery_icon", &battery_icon, 24, 12},
    {"battery_75_icon", &battery_75_icon, 24, 12},
    {"battery_50_icon", &battery_50_icon, 24, 12},
    {"battery_25_icon", &battery_25_icon, 24, 12},
    {"battery_0_icon", &battery_0_icon, 24, 12},
    {"battery_charge_icon", &battery_charge_icon, 24, 12},
    {"low_power_icon", &low_power_icon, 50, 26},
    {"mark_icon", &mark_icon, 24, 24},
    {"max_temp_icon", &max_temp_icon, 16, 16},
    {"min_temp_icon", &min_temp_icon, 16, 16},
    {"high_temp_icon", &high_temp_icon, 24, 24},
    {"low_temp_icon", &low_temp_icon, 24, 24},
    {"MM_icon", &MM_icon, 32, 24},
    {"MM_icon_blue", &MM_icon_blue, 32, 24},
    {"A_icon", &A_icon, 30, 30},
    {"arctic_icon", &arctic_icon, 84, 16},
    {"iron_hot_icon", &iron_hot_icon, 84, 16},
    {"iron_red_icon", &iron_red_icon, 84, 16},
    {"rainbow_icon", &rainbow_icon, 84, 16},
    {"lava_icon", &lava_icon, 84, 16},
    {"black_hot_icon", &black_hot_icon, 84, 16},
    {"white_hot_icon", &white_hot_icon, 84, 16},
    {"left_btn1_bg", &left_btn1_bg, 22, 30},
    {"left_btn2_bg", &left_btn2_bg, 22, 30},
    {"left_btn3_bg", &left_btn3_bg, 22, 30},
    {"left_btn4_bg", &left_btn4_bg, 22, 30},
    {"left_btn5_bg", &left_btn5_bg, 22, 30},
    {"left_btn6_bg", &left_btn6_bg, 22, 30},
    {"left_btn7_bg", &left_btn7_bg, 22, 30},
    {"bottom_left_bg", &bottom_left_bg, 28, 28},
    {"bottom_right_bg", &bottom_right_bg, 28, 28},
    {"new_icon", &new_icon, 12, 12},
    {"right_btn1_bg", &right_btn1_bg, 28, 28},
    {"right_btn2_bg", &right_btn2_bg, 28, 28},
    {"right_btn3_bg", &right_btn3_bg, 28, 28},
    {"right_btn4_bg", &right_btn4_bg, 28, 28},
    {"m_auto_icon", &m_auto_icon, 36, 30},
    {"resistor_icon", &resistor_icon, 22, 23},
    {"diode_icon", &diode_icon, 26, 20},
    {"voltage_icon", &voltage_icon, 18, 28},
    {"voltage_AC_icon", &voltage_AC_icon, 36, 30},
    {"capacitor_icon", &capacitor_icon, 26, 18},
    {"buzzer_icon", &buzzer_icon, 24, 23},
    {"line_icon", &line_icon, 52, 3},
    {"left_img", &left_img, 14, 20},
    {"right_img", &right_img, 14, 20},
    {"return_icon", &return_icon, 28, 16},
    {"selected_icon", &selected_icon, 12, 12},
    {"measure_para_icon", &measure_para_icon, 24, 24},
    {"temp_set_icon", &temp_set_icon, 24, 24},
    {"sys_set_icon", &sys_set_icon, 24, 24},
    {"about_icon", &about_icon, 24, 24},
    {"sub_icon", &sub_icon, 16, 16},
    {"add_icon", &add_icon, 16, 16},
    {"img_usb", &img_usb, 314, 200},
};

// Does no bounds check, so x and y must lie inside the image. The result points at four bytes in
// the order blue, green, red, alpha.
const uint8_t *pixel(const lv_img_dsc_t *img, int x, int y)
{
    // The cast comes first so that the whole offset is computed in size_t. In a 24 pixel wide
    // image, pixel (5, 2) starts at byte (2 * 24 + 5) * 4 = 212.
    return img->data + (static_cast<size_t>(y) * img->header.w + x) * 4;
}

TEST(InterfaceImages, SizeAndFormat)
{
    for (const Asset &a : kAssets) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.img->header.cf, LV_IMG_CF_TRUE_COLOR_ALPHA);
        // The library tells an image descriptor from a path or symbol string by its first byte,
        // and these bits keep that byte from looking like text.
        EXPECT_EQ(a.img->header.always_zero, 0u);
        EXPECT_EQ(a.img->header.w, static_cast<uint32_t>(a.width));
        EXPECT_EQ(a.img->header.h, static_cast<uint32_t>(a.height));
        EXPECT_EQ(a.img->data_size, static_cast<uint32_t>(a.width * a.height * 4));
        // Fatal, unlike the checks above, because the loops below read through this pointer; a
        // null ends the test and leaves the later images unchecked.
        ASSERT_NE(a.img->data, nullptr);
        // Something is drawn, and a clear pixel carries no colour.
        int drawn = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const uint8_t *p = pixel(a.img, x, y);
                drawn += p[3] != 0;
                if (p[3] == 0) {
                    EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                }
            }
        // More than a fiftieth of the pixels must be visible. The division rounds down: a 12x12
        // icon gives 144 / 50 = 2, so it needs at least 3.
        EXPECT_GT(drawn, a.width * a.height / 50);
    }
}

// Swatches run cold to hot from left to right, palette buttons from bottom to
// top, in the library's own colours, in the settings' palette order.
TEST(InterfaceImages, PaletteImagesShowTheLibraryPalettes)
{
    struct {
        const lv_img_dsc_t *swatch, *button;
        int palette;
    } const order[] = {
        {&arctic_icon, &left_btn1_bg, ITA_ARCTIC},     {&iron_hot_icon, &left_btn2_bg, ITA_HOT_IRON},
        {&iron_red_icon, &left_btn3_bg, ITA_IRON_RED}, {&rainbow_icon, &left_btn4_bg, ITA_RAINBOW},
        {&lava_icon, &left_btn5_bg, ITA_LAVA},         {&black_hot_icon, &left_btn6_bg, ITA_BLACK_HOT},
        {&white_hot_icon, &left_btn7_bg, ITA_WHITE_HEAT},
    };
    // The table holds 256 entries per palette in red, green, blue order, while the image stores
    // blue first, hence the crossed indices. A pixel that is not fully opaque never matches.
    auto same = [](const uint8_t *bgra, int palette, int grey) {
        const unsigned char *rgb = PseudoColorTable[palette * 256 + grey];
        return bgra[3] == 255 && bgra[2] == rgb[0] && bgra[1] == rgb[1] && bgra[0] == rgb[2];
    };
    for (const auto &o : order) {
        SCOPED_TRACE(o.palette);
        // Takes the grey level at the centre of column x when 256 levels span 84 columns: x = 4
        // gives 9 * 128 / 84 = 13, x = 79 gives 242. Row 8 is mid-height.
        for (int x : {4, 20, 42, 63, 79})
            EXPECT_TRUE(same(pixel(o.swatch, x, 8), o.palette, (2 * x + 1) * 128 / 84)) << x;
        // Here 256 levels span the 28 rows from 28 up to 1, leaving out the top and bottom rows: y
        // = 24 gives 9 * 128 / 28 = 41, y = 6 gives 205.
        for (int y : {6, 15, 24})
            EXPECT_TRUE(same(pixel(o.button, 11, y), o.palette, (2 * (29 - y) - 1) * 128 / 28)) << y;
    }
}

// The images as the interface draws them: a screen of all of them at their own
// size, and a sheet at three times the size for a closer look.
TEST(InterfaceImages, DrawnByTheGraphicsLibrary)
{
    // When the variable is unset this is null: nothing is saved, but the layout and pixel checks
    // still run.
    const char *dir = std::getenv("TEST_OUTPUT_DIR");
    struct Sheet {
        const char *file;
        lv_coord_t w, h;
        int zoom;
    } const sheets[] = {{"ui_images.png", 320, 240, 1}, {"ui_images_x3.png", 960, 720, 3}};
    for (const Sheet &s : sheets) {
        gui_backend_init(s.w, s.h);
        lv_obj_t *scr = lv_scr_act();
        lv_obj_set_style_bg_color(scr, lv_color_hex(0x3A3A3A), 0);
        lv_coord_t x = 2, y = 2, row = 0;
        for (const Asset &a : kAssets) {
            // Whole-screen pictures are shown on their own screens.
            if (a.img == &boot_logo || a.img == &img_usb)
                continue;
            const lv_coord_t w = a.width * s.zoom, h = a.height * s.zoom;
            // Wraps before an image would cross the right edge; the next row starts below the
            // tallest image of this one.
            if (x + w > s.w) {
                x = 2;
                y += row + 4;
                row = 0;
            }
            lv_obj_t *img = lv_img_create(scr);
            lv_img_set_src(img, a.img);
            // The library counts zoom in 1/256 steps, so 256 is original size and three times is
            // 768.
            lv_img_set_zoom(img, static_cast<uint16_t>(256 * s.zoom));
            // Makes the object's own size follow the zoom. Otherwise it would keep the unzoomed
            // size, and the enlarged picture would spill out around the position set below.
            lv_img_set_size_mode(img, LV_IMG_SIZE_MODE_REAL);
            lv_obj_set_pos(img, x, y);
            x += w + 4;
            row = std::max(row, h);
        }
        gui_backend_refresh();
        // After the loop, y + row is the bottom edge of the last row, so this fails when the table
        // outgrows the sheet.
        EXPECT_LE(y + row, s.h) << "sheet too small";
        if (dir) {
            std::filesystem::create_directories(dir);
            EXPECT_EQ(gui_backend_save_png((std::string(dir) + "/" + s.file).c_str()), 0);
        }
        gui_backend_deinit();
    }

    // The boot screen: the logo centred on black.
    gui_backend_init(320, 240);
    lv_obj_t *scr = lv_scr_act();
    lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
    lv_obj_t *logo = lv_img_create(scr);
    lv_img_set_src(logo, &boot_logo);
    lv_obj_center(logo);
    gui_backend_refresh();
    // The logo is as tall as the screen and one pixel wider, so centring leaves its rows in place
    // and screen row 72 is logo row 72.
    const lv_color_t centre = gui_backend_pixel(160, 72);  // the crosshair's dot
    // The sum can reach 765, so passing 600 needs every channel above 90: a bright, nearly white
    // pixel.
    EXPECT_GT(centre.ch.red + centre.ch.green + centre.ch.blue, 600);
    if (dir) {
        // The directory already exists here, created while the sheets were saved.
        EXPECT_EQ(gui_backend_save_png((std::string(dir) + "/boot_logo.png").c_str()), 0);
    }
    gui_backend_deinit();
}

} // namespace
