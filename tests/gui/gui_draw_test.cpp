// Pixels as drawn: read back from snapshots (B, G, R, A bytes) and from the frame
// the display flushed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_backend.h"

namespace {

// Draws real widgets on a 320x240 screen and checks single pixels against values worked out by
// hand, then checks how styles take precedence. The fixture starts the backend with a white screen
// loaded; a test builds its widgets, calls take() to render them into the one snapshot the fixture
// owns, and reads it through at(). The image redraw test instead refreshes the display and reads
// the flushed frame and flush count. The style test at the end has no fixture, so it starts and
// stops the backend itself.
struct bgra {
    uint8_t b, g, r, a;
};

class GuiDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui_backend_init();
        scr = lv_obj_create(nullptr);
        lv_obj_set_style_bg_color(scr, lv_color_white(), 0);
        lv_disp_load_scr(scr);
    }
    void TearDown() override
    {
        // The snapshot is given back while the backend is still up.
        if (snap) lv_snapshot_free(snap);
        gui_backend_deinit();
    }
    // Needs a successful take() first and a point inside the snapshot, as nothing is
    // range-checked. Rows follow each other without padding, so in a 320-wide snapshot pixel (10,
    // 2) starts at byte (2 * 320 + 10) * 4 = 2600.
    bgra at(lv_coord_t x, lv_coord_t y)
    {
        const uint8_t *p = snap->data + ((size_t)y * snap->header.w + x) * 4;
        return bgra{p[0], p[1], p[2], p[3]};
    }
    // Replaces the previous snapshot, so pixels must be read again after each call. With no object
    // given it renders the whole screen, without alpha by default.
    void take(lv_obj_t *obj = nullptr, lv_img_cf_t cf = LV_IMG_CF_TRUE_COLOR)
    {
        if (snap) lv_snapshot_free(snap);
        snap = lv_snapshot_take(obj ? obj : scr, cf);
        ASSERT_NE(snap, nullptr);
    }
    lv_obj_t *scr = nullptr;
    lv_img_dsc_t *snap = nullptr;
};

// The screen-wide black veil at opacity 51 that dialogs sit on.
lv_obj_t *dialog_mask(lv_obj_t *screen)
{
    lv_obj_t *mask = lv_obj_create(screen);
    lv_obj_set_size(mask, 320, 240);
    lv_obj_center(mask);
    lv_obj_set_style_bg_color(mask, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(mask, 51, 0);
    lv_obj_set_style_border_width(mask, 0, 0);
    return mask;
}

lv_obj_t *plain_box(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint32_t rgb)
{
    lv_obj_t *o = lv_obj_create(parent);
    // Takes the theme's padding, border, radius and shadow away, so children sit exactly at their
    // given position and edges are sharp. It also leaves the background transparent, which is why
    // the opacity is set again below.
    lv_obj_remove_style_all(o);
    lv_obj_set_pos(o, x, y);
    lv_obj_set_size(o, w, h);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(o, lv_color_hex(rgb), 0);
    return o;
}

TEST_F(GuiDraw, DialogMaskAtOpacity51OverWhiteReads204)
{
    lv_obj_t *mask = dialog_mask(scr);
    // Square corners, so the veil also covers the corner pixels (0, 0) and (319, 239) read below.
    // Black at 51 over white gives 255 * 204 / 255 = 204.
    lv_obj_set_style_radius(mask, 0, 0);
    take();
    EXPECT_EQ(snap->header.w, 320u);
    EXPECT_EQ(snap->header.h, 240u);
    for (lv_point_t p : {lv_point_t{0, 0}, lv_point_t{160, 120}, lv_point_t{319, 239}}) {
        bgra c = at(p.x, p.y);
        EXPECT_EQ(c.r, 204);
        EXPECT_EQ(c.g, 204);
        EXPECT_EQ(c.b, 204);
    }
}

// Half-transparent fills give the device's bytes: each channel of
// (colour × opacity + below × (255 − opacity)) / 255, truncated; nearly opaque
// fills cover, nearly transparent ones leave the pixel alone.
TEST_F(GuiDraw, TranslucentFillsMixWithTheDevicesRounding)
{
    // First row worked through: 0x3B is 59 and 0x50 is 80, so (59 * 127 + 80 * 128) / 255 = 17733
    // / 255 = 69.5, truncated to 69, which is 0x45.
    struct {
        const char *name;
        uint32_t fill, below;
        lv_opa_t opa;
        uint32_t expected;
    } cases[] = {
        {"notice #3B3B3B at 127 over #505050", 0x3B3B3B, 0x505050, 127, 0x454545},
        {"selection blue at 127 over white", 0x0096FF, 0xFFFFFF, 127, 0x80CAFF},
        {"dialog mask at 51 over #7D7D7D", 0x000000, 0x7D7D7D, 51, 0x646464},
        {"label #272625 at 229 over white", 0x272625, 0xFFFFFF, 229, 0x3D3C3B},
        {"253 covers", 0x123456, 0xFFFFFF, 253, 0x123456},
        {"2 leaves the pixel", 0x123456, 0xABCDEF, 2, 0xABCDEF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a bare screen; otherwise the boxes of earlier cases would pile up
        // beneath it.
        lv_obj_clean(scr);
        plain_box(scr, 0, 0, 40, 40, c.below);
        lv_obj_t *top = plain_box(scr, 0, 0, 40, 40, c.fill);
        lv_obj_set_style_bg_opa(top, c.opa, 0);
        take();
        bgra px = at(20, 20);
        EXPECT_EQ((uint32_t)(px.r << 16 | px.g << 8 | px.b), c.expected);
        lv_color_t mixed = lv_color_mix(lv_color_hex(c.fill), lv_color_hex(c.below), c.opa);
        // lv_color_mix() must agree with the drawn pixel only where real mixing happens; at 2 and
        // below or 253 and above the fill takes its leave-alone or cover shortcut.
        if (c.opa > 2 && c.opa < 253) {
            EXPECT_EQ(mixed.full, lv_color_hex(c.expected).full);
        }
    }
}

TEST_F(GuiDraw, ButtonBodyColourInBgraOrder)
{
    lv_obj_t *btn = lv_btn_create(scr);
    lv_obj_set_size(btn, 100, 24);
    lv_obj_set_pos(btn, 115, 72);
    lv_obj_set_style_bg_color(btn, lv_color_hex(0x0096FF), 0);
    lv_obj_set_style_border_width(btn, 0, 0);
    // Without the shadow, the pixel just left of the button at x = 114 stays pure white.
    lv_obj_set_style_shadow_width(btn, 0, 0);
    take();
    // The middle of the button: 115 + 50 and 72 + 12.
    bgra c = at(165, 84);
    EXPECT_EQ(c.b, 0xFF);
    EXPECT_EQ(c.g, 0x96);
    EXPECT_EQ(c.r, 0x00);
    EXPECT_EQ(c.a, 0xFF);
    // The theme's rounded corner leaves the very corner pixel to the screen.
    bgra corner = at(115, 72);
    EXPECT_GT(corner.r, 0x80);
    // Outside the button: the white screen.
    bgra out = at(114, 84);
    EXPECT_EQ(out.r, 0xFF);
}

TEST_F(GuiDraw, ShadowDoesNotShowThroughASeeThroughBody)
{
    // A theme button (grey shadow 2 px down) made half transparent: its middle is the
    // body over white and nothing else; below its bottom edge the shadow still shows.
    lv_obj_t *btn = lv_btn_create(scr);
    lv_obj_set_pos(btn, 100, 100);
    lv_obj_set_size(btn, 60, 30);
    lv_obj_set_style_bg_color(btn, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(btn, LV_OPA_50, 0);
    take();
    bgra mid = at(130, 115);
    // Black at 127 over white leaves 255 * 128 / 255 = 128. A shadow showing through the body
    // would make it darker.
    EXPECT_NEAR(mid.r, 128, 1);
    EXPECT_EQ(mid.r, mid.b);
    // The button covers rows 100 to 129, so row 130 is the first one below it.
    EXPECT_LT(at(130, 130).r, 0xFF); // the shadow under the bottom edge
}

TEST_F(GuiDraw, LabelTextIsDrawnInsideItsBox)
{
    // White text on black: a bright pixel can then only come from a glyph, which lets the loop
    // below find the text by brightness alone.
    lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
    lv_obj_t *label = lv_label_create(scr);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    lv_label_set_text(label, "Confirm Shutdown?");
    lv_obj_align(label, LV_ALIGN_CENTER, 0, -10);
    take();
    lv_area_t box;
    // The box is read after take(), when the alignment and the text size have been worked out.
    lv_obj_get_coords(label, &box);
    EXPECT_GT(lv_area_get_width(&box), 60);
    int inside = 0, outside = 0;
    for (uint32_t y = 0; y < snap->header.h; y++) {
        for (uint32_t x = 0; x < snap->header.w; x++) {
            // Fainter pixels, such as the soft edges of glyphs, count as background.
            if (at((lv_coord_t)x, (lv_coord_t)y).r < 0x40) continue;
            lv_point_t p = {(lv_coord_t)x, (lv_coord_t)y};
            (_lv_area_is_point_on(&box, &p, 0) ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(GuiDraw, FixedWidthLabelWrapsAndSpacesLines)
{
    lv_obj_t *label = lv_label_create(scr);
    // Too narrow for the whole text, so the label has to break it into several lines.
    lv_obj_set_width(label, 60);
    lv_label_set_text(label, "one two three four");
    // The height is only current after a layout pass, so one is run before each reading.
    lv_obj_update_layout(label);
    lv_coord_t lh = lv_font_get_line_height(LV_FONT_DEFAULT);
    lv_coord_t one_line_spaced = lv_obj_get_height(label);
    EXPECT_GE(one_line_spaced, 2 * lh);
    lv_obj_set_style_text_line_space(label, 7, 0);
    lv_obj_update_layout(label);
    // The height before extra spacing, divided by the line height, gives the number of lines.
    // Spacing goes between lines and not after the last: three lines must measure 3 * lh + 14.
    lv_coord_t lines = one_line_spaced / lh;
    EXPECT_EQ(lv_obj_get_height(label), lines * lh + (lines - 1) * 7);
}

TEST_F(GuiDraw, RepointingAnImageDescriptorRedraws)
{
    // Words are alpha, red, green, blue from the top byte down, which in little-endian memory are
    // the B, G, R, A bytes the image format expects.
    std::vector<uint32_t> red(320 * 240, 0xFFFF0000u), green(320 * 240, 0xFF00FF00u);
    lv_img_dsc_t dsc = {};
    dsc.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    dsc.header.w = 320;
    dsc.header.h = 240;
    dsc.data_size = 320 * 240 * 4;
    dsc.data = reinterpret_cast<const uint8_t *>(red.data());
    lv_obj_t *img = lv_img_create(scr);
    lv_obj_center(img);
    lv_img_set_src(img, &dsc);
    gui_backend_refresh();
    EXPECT_EQ(gui_backend_pixel(10, 10).full, 0xFFFF0000u);
    // Taken after the first draw, so the checks below count only the flushes that follow.
    uint32_t flushes = gui_backend_flush_count();

    gui_backend_refresh(); // nothing changed: no redraw
    EXPECT_EQ(gui_backend_flush_count(), flushes);

    dsc.data = reinterpret_cast<const uint8_t *>(green.data());
    // The descriptor's address is the same as before; setting it again must still count as a
    // change and cause exactly one flush.
    lv_img_set_src(img, &dsc);
    gui_backend_refresh();
    EXPECT_EQ(gui_backend_flush_count(), flushes + 1);
    EXPECT_EQ(gui_backend_pixel(300, 200).full, 0xFF00FF00u);
}

TEST_F(GuiDraw, ImageAlphaBlendsAndShortDataIsNotDrawn)
{
    // One pixel, blue at half opacity over white.
    const uint8_t px[4] = {0xFF, 0x00, 0x00, 0x80};
    lv_img_dsc_t dsc = {};
    dsc.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    dsc.header.w = 1;
    dsc.header.h = 1;
    dsc.data_size = 4;
    dsc.data = px;
    lv_obj_t *img = lv_img_create(scr);
    lv_obj_set_pos(img, 5, 5);
    lv_img_set_src(img, &dsc);
    lv_img_dsc_t short_dsc = dsc;
    // Two pixels of 4 bytes need 8 bytes, while data_size still says 4, so the image must be
    // skipped and not read past its data.
    short_dsc.header.w = 2; // claims more pixels than its data holds
    lv_obj_t *bad = lv_img_create(scr);
    lv_obj_set_pos(bad, 20, 20);
    lv_img_set_src(bad, &short_dsc);
    take();
    bgra c = at(5, 5);
    EXPECT_EQ(c.b, 0xFF);
    // Alpha 0x80 is 128, so the white below keeps 255 * 127 / 255 = 127, or 0x7F, in red and
    // green.
    EXPECT_NEAR(c.r, 0x7F, 1);
    EXPECT_NEAR(c.g, 0x7F, 1);
    bgra untouched = at(20, 20);
    // Red and green tell the two outcomes apart; blue would read 0xFF whether or not the blue
    // image was drawn over white.
    EXPECT_EQ(untouched.r, 0xFF);
    EXPECT_EQ(untouched.g, 0xFF);
}

TEST_F(GuiDraw, BorderRadiusAndBarIndicator)
{
    lv_obj_t *win = plain_box(scr, 10, 10, 100, 50, 0x1D1E23);
    lv_obj_set_style_border_width(win, 2, 0);
    lv_obj_set_style_border_color(win, lv_color_hex(0x7D7D7D), 0);
    lv_obj_t *bar = lv_bar_create(scr);
    lv_obj_set_size(bar, 100, 6);
    lv_obj_set_pos(bar, 10, 100);
    lv_obj_set_style_radius(bar, 0, LV_PART_MAIN);
    lv_obj_set_style_radius(bar, 0, LV_PART_INDICATOR);
    lv_obj_set_style_bg_color(bar, lv_color_hex(0x00FF00), LV_PART_INDICATOR);
    lv_bar_set_range(bar, 0, 100);
    lv_bar_set_value(bar, 50, LV_ANIM_OFF);
    take();
    // The border takes the window's columns 10 and 11, so column 12 is the first of the fill.
    bgra border = at(11, 30), inside = at(12, 30);
    EXPECT_EQ(border.r, 0x7D);
    EXPECT_EQ(inside.r, 0x1D);
    EXPECT_EQ(inside.b, 0x23);
    // Half of a 100-pixel bar starting at x = 10 fills columns 10 to 59, so 30 lies in the
    // indicator and 80 beyond it.
    EXPECT_EQ(at(30, 102).g, 0xFF);  // indicator
    EXPECT_EQ(at(30, 102).r, 0x00);
    EXPECT_NE(at(80, 102).r, 0x00);  // past the value: the bar's own background
}

TEST_F(GuiDraw, ThemeBarTrackIsMutedOverWhatLiesBelow)
{
    // The boot bar: the theme's track is the primary colour at opacity 51 over the
    // black screen, so it reads dark blue there, light blue over white.
    lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
    lv_obj_t *white = plain_box(scr, 0, 150, 320, 20, 0xFFFFFF);
    (void)white;
    lv_obj_t *on_black = lv_bar_create(scr);
    lv_obj_set_size(on_black, 182, 6);
    lv_obj_set_pos(on_black, 69, 100);
    lv_obj_t *on_white = lv_bar_create(scr);
    lv_obj_set_size(on_white, 182, 6);
    // Rows 157 to 162 lie within the white strip, which spans rows 150 to 169.
    lv_obj_set_pos(on_white, 69, 157);
    take();
    bgra dark = at(160, 102), light = at(160, 159);
    // On black only the track's share remains: 33 * 51 / 255 = 6 for red, 150 gives 30 for green
    // and 243 gives 48 for blue.
    EXPECT_NEAR(dark.r, 0x21 * 51 / 255, 1);
    EXPECT_NEAR(dark.g, 0x96 * 51 / 255, 1);
    EXPECT_NEAR(dark.b, 0xF3 * 51 / 255, 1);
    // On white the track takes away a fifth of its distance from white: 255 - 222 * 51 / 255 = 211
    // for red.
    EXPECT_NEAR(light.r, 0xFF - (0xFF - 0x21) * 51 / 255, 1);
    EXPECT_NEAR(light.b, 0xFF - (0xFF - 0xF3) * 51 / 255, 1);
}

TEST_F(GuiDraw, ObjectOpacityFadesItsChildren)
{
    lv_obj_t *panel = plain_box(scr, 0, 0, 100, 100, 0x000000);
    // The opacity carries down to the child, and each object is blended on its own. White becomes
    // 255 * 204 / 255 = 204 under the panel, then 204 * 204 / 255 = 163 under the child. Were the
    // panel and child faded as one picture, black on black would read 204 in both places.
    lv_obj_set_style_opa(panel, 51, 0);
    plain_box(panel, 10, 10, 20, 20, 0x000000);
    take();
    EXPECT_EQ(at(5, 5).r, 204);   // the panel alone
    EXPECT_EQ(at(15, 15).r, 163); // the child at 51 of 255 over the panel
}

TEST_F(GuiDraw, SnapshotOfAChildHasItsOwnSizeAndAlpha)
{
    lv_obj_t *box = plain_box(scr, 40, 30, 24, 12, 0x3B3B3B);
    lv_obj_set_style_bg_opa(box, 127, 0);
    // Only the box is rendered, not the white screen behind it, so its alpha stays 127 and its
    // colour is unmixed.
    take(box, LV_IMG_CF_TRUE_COLOR_ALPHA);
    EXPECT_EQ(snap->header.w, 24u);
    EXPECT_EQ(snap->header.h, 12u);
    EXPECT_EQ(snap->header.cf, (uint32_t)LV_IMG_CF_TRUE_COLOR_ALPHA);
    bgra c = at(3, 3);
    EXPECT_EQ(c.a, 127);
    EXPECT_EQ(c.r, 0x3B);
    // An alpha-only format is refused with null. It is called directly because take() fails the
    // test on a null result.
    EXPECT_EQ(lv_snapshot_take(scr, LV_IMG_CF_ALPHA_8BIT), nullptr);
}

TEST_F(GuiDraw, ArrowSymbolsOfTheBuiltInFont)
{
    lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
    const char *arrows[] = {LV_SYMBOL_RIGHT, LV_SYMBOL_LEFT, LV_SYMBOL_UP, LV_SYMBOL_DOWN};
    for (int i = 0; i < 4; i++) {
        lv_obj_t *l = lv_label_create(scr);
        lv_obj_set_style_text_font(l, &lv_font_montserrat_20, 0);
        lv_obj_set_style_text_color(l, lv_color_white(), 0);
        lv_label_set_text(l, arrows[i]);
        // Each arrow gets its own 70-pixel column, so the 22 by 22 windows counted below never
        // overlap.
        lv_obj_set_pos(l, 40 + 70 * i, 190);
    }
    take();
    for (int i = 0; i < 4; i++) {
        int lit = 0;
        for (int y = 190; y < 190 + 22; y++)
            for (int x = 40 + 70 * i; x < 40 + 70 * i + 22; x++) lit += at(x, y).r > 0x80;
        // More than a few bright pixels are asked for, so an empty or missing glyph fails here.
        EXPECT_GT(lit, 10) << "arrow " << i;
    }
    // Right and left chevrons stand taller than wide, up and down lie wider than tall.
    for (uint32_t cp : {0xF054u, 0xF053u, 0xF077u, 0xF078u}) {
        lv_font_glyph_dsc_t g;
        ASSERT_TRUE(lv_font_get_glyph_dsc(&lv_font_montserrat_20, &g, cp, 0)) << cp;
        ASSERT_NE(lv_font_get_glyph_bitmap(&lv_font_montserrat_20, cp), nullptr) << cp;
        if (cp == 0xF054u || cp == 0xF053u)
            EXPECT_GT(g.box_h, g.box_w) << cp;
        else
            EXPECT_GT(g.box_w, g.box_h) << cp;
    }
}

TEST_F(GuiDraw, PowerOffDialogOnTheDefaultTheme)
{
    lv_obj_t *mask = dialog_mask(scr);
    lv_obj_t *win = lv_obj_create(mask);
    lv_obj_set_size(win, 250, 132);
    lv_obj_center(win);
    lv_obj_set_style_bg_color(win, lv_color_hex(0x1D1E23), 0);
    lv_obj_set_style_border_width(win, 2, 0);
    lv_obj_set_style_border_color(win, lv_color_hex(0x7D7D7D), 0);
    lv_obj_t *text = lv_label_create(win);
    lv_obj_set_style_text_color(text, lv_color_white(), 0);
    lv_label_set_text(text, "Confirm Shutdown?");
    lv_obj_align(text, LV_ALIGN_CENTER, 0, -10);
    const char *names[] = {"Cancel", "Confirm"};
    for (int i = 0; i < 2; i++) {
        lv_obj_t *b = lv_btn_create(win);
        lv_obj_set_size(b, 100, 24);
        // Positions count from the window's content box, so Confirm starts 115 to the right of
        // Cancel, at (165, 141).
        lv_obj_set_pos(b, i * 115, 72);
        lv_obj_set_style_border_width(b, 0, 0);
        lv_obj_set_style_shadow_width(b, 0, 0);
        lv_obj_set_style_bg_color(b, lv_color_hex(0x3B3B3B), 0);
        lv_obj_t *l = lv_label_create(b);
        lv_obj_set_style_text_color(l, lv_color_white(), 0);
        lv_label_set_text(l, names[i]);
        lv_obj_center(l);
    }
    take();
    // The picture is written only when the variable is set; the pixel checks below run either way.
    if (const char *dir = getenv("TEST_OUTPUT_DIR")) {
        std::string path = std::string(dir) + "/power_off_dialog.png";
        // With an error code the call doesn't throw. If the directory can't be made, the failed
        // save below reports it.
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        EXPECT_EQ(gui_backend_save_png_dsc(snap, path.c_str()), 0);
    }
    // The window sits at (35, 54); its content box starts inside border 2 and the
    // theme's padding 13, so Cancel starts at (50, 141).
    EXPECT_EQ(at(160, 55).r, 0x7D);
    // Cancel starts at x = 50, so 52 is on the button and 48 on the window's own background beside
    // it.
    EXPECT_EQ(at(52, 150).r, 0x3B);
    EXPECT_EQ(at(48, 150).r, 0x1D);
    EXPECT_EQ(at(5, 5).r, 204);
    EXPECT_NE(gui_backend_find_label(scr, "Confirm"), nullptr);
    // A part of the text is enough to find the label, and the label object itself comes back.
    EXPECT_EQ(gui_backend_find_text(scr, "Shutdown"), text);
}

} // namespace

namespace {

// Shared styles: precedence of states and of later styles, and re-initialising.
TEST(GuiStyle, StatesLaterStylesAndLocalValues)
{
    gui_backend_init();
    // This screen is never loaded or drawn; the getters resolve style values without a refresh.
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_obj_t *b = lv_btn_create(scr);
    // Objects refer to added styles rather than own them, so the styles must outlive the button.
    static lv_style_t base, pressed, later;
    lv_style_init(&base);
    lv_style_set_bg_color(&base, lv_color_hex(0x111111));
    lv_style_set_radius(&base, 4);
    lv_style_init(&pressed);
    lv_style_set_bg_color(&pressed, lv_color_hex(0x222222));
    lv_obj_add_style(b, &base, 0);
    lv_obj_add_style(b, &pressed, LV_STATE_PRESSED);
    // The button isn't pressed yet, so the style added for that state takes no part.
    EXPECT_EQ(lv_obj_get_style_bg_color(b, LV_PART_MAIN).full, 0xFF111111u);
    lv_obj_add_state(b, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_style_bg_color(b, LV_PART_MAIN).full, 0xFF222222u);
    // Released first, so the next check compares only the two styles of the default state.
    lv_obj_clear_state(b, LV_STATE_PRESSED);
    lv_style_init(&later);
    lv_style_set_bg_color(&later, lv_color_hex(0x333333));
    lv_obj_add_style(b, &later, 0); // added later: wins over the earlier one
    EXPECT_EQ(lv_obj_get_style_bg_color(b, LV_PART_MAIN).full, 0xFF333333u);
    lv_obj_set_style_bg_color(b, lv_color_hex(0x444444), 0); // local: wins over all
    EXPECT_EQ(lv_obj_get_style_bg_color(b, LV_PART_MAIN).full, 0xFF444444u);
    lv_obj_remove_style(b, &later, 0);
    // Drops the theme's, the added and the local styles together, leaving the default transparent
    // background. It also detaches the shared styles before they are reset or initialised again
    // below.
    lv_obj_remove_style_all(b);
    EXPECT_EQ(lv_obj_get_style_bg_opa(b, LV_PART_MAIN), LV_OPA_TRANSP);
    // The reuse rule of the pages: fewer than 2 properties → init, else reset.
    EXPECT_EQ(base.prop_cnt, 2);
    lv_style_reset(&base);
    EXPECT_EQ(base.prop_cnt, 0);
    lv_style_init(&pressed); // one property lives in the style: nothing is lost
    lv_style_reset(&later);
    gui_backend_deinit();
}

} // namespace
