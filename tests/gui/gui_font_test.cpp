// Outline fonts under the root prefix, the built-in fonts (their sizes against
// the Montserrat and Font Awesome files themselves), and a missing font file.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui_root_fixture.h"

namespace fs = std::filesystem;

namespace {

const char *kFontPath = "/mnt/app/Quillon/fonts/HarmonyOS_Sans_SC_Medium.ttf";
const char *kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class GuiFont : public GuiOnDeviceRoot {
protected:
    GuiFont() : GuiOnDeviceRoot("gui_font", "mnt/app/Quillon/fonts") {}
    void install_font() { fs::create_symlink(kCjkFont, root / "mnt/app/Quillon/fonts/HarmonyOS_Sans_SC_Medium.ttf"); }
    int lit_pixels_in(lv_obj_t *obj)
    {
        lv_img_dsc_t *snap = lv_snapshot_take(scr, LV_IMG_CF_TRUE_COLOR);
        lv_area_t a;
        lv_obj_get_coords(obj, &a);
        int lit = 0;
        for (lv_coord_t y = a.y1; y <= a.y2; y++)
            for (lv_coord_t x = a.x1; x <= a.x2; x++) lit += snap->data[((size_t)y * 320 + x) * 4 + 2] > 0x80;
        lv_snapshot_free(snap);
        return lit;
    }
};

TEST_F(GuiFont, DeviceFontLoadsFromUnderTheRootAtEverySize)
{
    if (!fs::exists(kCjkFont)) GTEST_SKIP() << "CJK font package not installed";
    install_font();
    ASSERT_TRUE(lv_freetype_init(64, 1, 0));
    const uint16_t sizes[] = {8, 10, 12, 14, 16, 17, 18, 20, 23, 26, 28, 34, 36, 56, 66};
    lv_ft_info_t infos[15] = {};
    for (int i = 0; i < 15; i++) {
        infos[i].name = kFontPath;
        infos[i].weight = sizes[i];
        infos[i].style = FT_FONT_STYLE_NORMAL;
        ASSERT_TRUE(lv_ft_font_init(&infos[i])) << sizes[i];
        ASSERT_NE(infos[i].font, nullptr);
        EXPECT_GE(lv_font_get_line_height(infos[i].font), sizes[i]) << sizes[i];
    }
    lv_obj_t *label = lv_label_create(scr);
    lv_obj_set_style_text_font(label, infos[4].font, 0);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_label_set_text(label, "低电量 25.0℃");
    lv_obj_update_layout(label);
    EXPECT_EQ(lv_obj_get_height(label), lv_font_get_line_height(infos[4].font));
    EXPECT_GT(lit_pixels_in(label), 50);
    if (const char *dir = getenv("TEST_OUTPUT_DIR")) {
        fs::create_directories(dir);
        gui_backend_refresh();
        EXPECT_EQ(gui_backend_save_png((fs::path(dir) / "cjk_label.png").c_str()), 0);
    }
    // The degree signs are drawn whatever the face carries (the host's CJK face
    // has them only as empty shapes).
    for (uint32_t cp : {0x2103u, 0x2109u}) {
        lv_font_glyph_dsc_t g;
        EXPECT_TRUE(lv_font_get_glyph_dsc(infos[4].font, &g, cp, 0)) << cp;
        EXPECT_GT(g.box_w, 0) << cp;
        EXPECT_NE(lv_font_get_glyph_bitmap(infos[4].font, cp), nullptr) << cp;
    }
    lv_font_glyph_dsc_t space;
    EXPECT_TRUE(lv_font_get_glyph_dsc(infos[4].font, &space, ' ', 0));
    EXPECT_EQ(space.box_w, 0);
}

TEST_F(GuiFont, MissingFontLeavesNullAndTextFallsBackToTheBuiltInFont)
{
    lv_freetype_init(64, 1, 0);
    lv_ft_info_t info = {};
    info.name = kFontPath;
    info.weight = 14;
    EXPECT_FALSE(lv_ft_font_init(&info));
    EXPECT_EQ(info.font, nullptr);
    EXPECT_EQ(lv_font_get_line_height(info.font), 0);

    lv_obj_t *label = lv_label_create(scr);
    lv_obj_set_style_text_font(label, info.font, 0);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_label_set_text(label, "Image Saved");
    lv_obj_update_layout(label);
    EXPECT_EQ(lv_obj_get_height(label), lv_font_get_line_height(LV_FONT_DEFAULT));
    EXPECT_GT(lit_pixels_in(label), 30);
}

TEST_F(GuiFont, BuiltInFontsAndWrapping)
{
    EXPECT_EQ(lv_font_get_line_height(&lv_font_montserrat_14), 16);
    EXPECT_EQ(lv_font_get_line_height(&lv_font_montserrat_20), 22);
    lv_point_t one, wrapped;
    lv_txt_get_size(&one, "Low battery. Power off in", LV_FONT_DEFAULT, 0, 0, LV_COORD_MAX, 0);
    lv_txt_get_size(&wrapped, "Low battery. Power off in", LV_FONT_DEFAULT, 0, 3, one.x / 2 + 10, 0);
    EXPECT_EQ(one.y, 16);
    EXPECT_EQ(wrapped.y, 2 * 16 + 3);
    EXPECT_LE(wrapped.x, one.x / 2 + 10);
    lv_point_t lines;
    lv_txt_get_size(&lines, "a\nb\r\nc", LV_FONT_DEFAULT, 0, 0, LV_COORD_MAX, 0);
    EXPECT_EQ(lines.y, 3 * 16);
}

// The symbols the interface shows (the bad-point page's arrows at 20 px, the
// drop-down's arrow) advance as in the device's built-in fonts, whose symbols
// are Font Awesome 5's chevrons: 320 (left, right) and 448 (up, down) of 512
// units per em, in 1/16 px and then whole pixels. Drawn arrows, when the font
// is not installed, advance the same.
TEST_F(GuiFont, SymbolsAdvanceAsInTheDevicesBuiltInFonts)
{
    struct {
        const lv_font_t *font;
        const char *symbol;
        uint16_t advance;
    } const cases[] = {
        {&lv_font_montserrat_20, LV_SYMBOL_RIGHT, 13}, {&lv_font_montserrat_20, LV_SYMBOL_LEFT, 13},
        {&lv_font_montserrat_20, LV_SYMBOL_UP, 18},    {&lv_font_montserrat_20, LV_SYMBOL_DOWN, 18},
        {&lv_font_montserrat_14, LV_SYMBOL_RIGHT, 9},  {&lv_font_montserrat_14, LV_SYMBOL_LEFT, 9},
        {&lv_font_montserrat_14, LV_SYMBOL_UP, 12},    {&lv_font_montserrat_14, LV_SYMBOL_DOWN, 12},
    };
    for (const auto &c : cases) {
        uint32_t i = 0;
        const uint32_t cp = _lv_txt_encoded_next(c.symbol, &i);
        SCOPED_TRACE(testing::Message() << std::hex << cp << std::dec << " at " << lv_font_get_line_height(c.font));
        lv_font_glyph_dsc_t g;
        ASSERT_TRUE(lv_font_get_glyph_dsc(c.font, &g, cp, 0));
        EXPECT_EQ(g.adv_w, c.advance);
        EXPECT_GT(g.box_w, 0);
        lv_point_t size;
        lv_txt_get_size(&size, c.symbol, c.font, 0, 0, LV_COORD_MAX, 0);
        EXPECT_EQ(size.x, c.advance);
    }
}

// Width in pixels of `text` at `px` as the device's built-in font data holds it:
// each glyph's advance in font units scaled to 1/16 px, then rounded to pixels.
int file_width(const char *text, int px)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return -1;
    FT_Face text_face = nullptr, symbol_face = nullptr;
    FT_New_Face(lib, LV_BUILTIN_FONT_FILE, 0, &text_face);
    FT_New_Face(lib, LV_SYMBOL_FONT_FILE, 0, &symbol_face);
    int width = 0;
    uint32_t i = 0;
    while (text[i]) {
        uint32_t cp = _lv_txt_encoded_next(text, &i);
        FT_Face f = cp >= 0xF000 && cp <= 0xF8FF ? symbol_face : text_face;
        if (!f || FT_Load_Char(f, cp, FT_LOAD_NO_SCALE)) {
            width = -1;
            break;
        }
        int64_t sixteenths = ((int64_t)f->glyph->advance.x * px * 16 * 2 + f->units_per_EM) / (2 * f->units_per_EM);
        width += (int)((sixteenths + 8) >> 4);
    }
    if (text_face) FT_Done_Face(text_face);
    if (symbol_face) FT_Done_Face(symbol_face);
    FT_Done_FreeType(lib);
    return width;
}

TEST_F(GuiFont, BuiltInLabelsAndButtonsTakeTheFontFilesAdvances)
{
    if (!fs::exists(LV_BUILTIN_FONT_FILE)) GTEST_SKIP() << LV_BUILTIN_FONT_FILE << " not installed (scripts/fonts.sh)";
    if (!fs::exists(LV_SYMBOL_FONT_FILE)) GTEST_SKIP() << LV_SYMBOL_FONT_FILE << " not installed (scripts/fonts.sh)";
    struct {
        const lv_font_t *font;
        int px;
        lv_coord_t line;
    } fonts[] = {{&lv_font_montserrat_14, 14, 16}, {&lv_font_montserrat_20, 20, 22}};
    const char *texts[] = {"0123456789", "25.0", "-0.0000", "Confirm", "Cancel", "HOLD",
                           LV_SYMBOL_LEFT,  LV_SYMBOL_RIGHT LV_SYMBOL_UP, LV_SYMBOL_DOWN " Low"};
    for (const auto &f : fonts) {
        for (const char *text : texts) {
            SCOPED_TRACE(testing::Message() << f.px << " px: " << text);
            int expected = file_width(text, f.px);
            ASSERT_GT(expected, 0);
            lv_obj_t *label = lv_label_create(scr);
            lv_obj_set_style_text_font(label, f.font, 0);
            lv_label_set_text(label, text);
            // A button around the label: the theme's 13 px sides and 8 px top and bottom.
            lv_obj_t *btn = lv_btn_create(scr);
            lv_obj_t *inner = lv_label_create(btn);
            lv_obj_set_style_text_font(inner, f.font, 0);
            lv_label_set_text(inner, text);
            lv_obj_update_layout(scr);
            EXPECT_EQ(lv_obj_get_width(label), expected);
            EXPECT_EQ(lv_obj_get_height(label), f.line);
            EXPECT_EQ(lv_obj_get_width(btn), expected + 2 * 13);
            EXPECT_EQ(lv_obj_get_height(btn), f.line + 2 * 8);
            lv_obj_del(label);
            lv_obj_del(btn);
        }
    }
    // Glyphs stand on the device's baseline, 3 px above the bottom of the 16 px line
    // (a round digit overshoots it by a pixel), and stay inside the line.
    for (uint32_t cp : {(uint32_t)'0', (uint32_t)'H', (uint32_t)'g'}) {
        lv_font_glyph_dsc_t g;
        ASSERT_TRUE(lv_font_get_glyph_dsc(&lv_font_montserrat_14, &g, cp, 0));
        EXPECT_GE(g.ofs_y, -3) << cp;
        EXPECT_LE(g.ofs_y, cp == 'g' ? -2 : 0) << cp;
        EXPECT_LE(g.ofs_y + g.box_h, 16 - 3) << cp;
    }
}

} // namespace
