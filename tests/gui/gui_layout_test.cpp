// Positions and sizes: children inside padded and bordered parents, alignment
// inside the parent and next to another object, content sizes, and hidden objects.
#include <gtest/gtest.h>

#include "gui_backend.h"

namespace {

// Builds small object trees on a 320×240 screen and compares the coordinates, styles and hit
// results read back with numbers worked out by hand. SetUp starts the backend and loads a new
// screen into scr, the root under which the tests create their objects; TearDown shuts the backend
// down. Setters come first, then lv_obj_update_layout, then the getters, because layout is
// deferred until asked for. The table-driven tests delete what a case created before the next one
// starts, so cases do not disturb each other.
class GuiLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui_backend_init();
        scr = lv_obj_create(nullptr);
        // Without padding the screen's content box starts at its corner, so a direct child's
        // position is also its screen position. The expected values below count on this.
        lv_obj_set_style_pad_all(scr, 0, 0);
        lv_disp_load_scr(scr);
    }
    void TearDown() override { gui_backend_deinit(); }
    lv_obj_t *scr = nullptr;
};

// The parent stands at (20, 30), and the wanted corner is parent position + border + padding +
// child offset. With padding 4, border 3 and offset 1 that is 20 + 3 + 4 + 1 = 28 across and 30 +
// 3 + 4 + 1 = 38 down.
struct parent_case {
    const char *name;
    lv_coord_t pad, border;
    lv_coord_t child_x, child_y;
    lv_coord_t want_x1, want_y1; // screen coordinates of the child's corner
};

// Reads the same child two ways: lv_obj_get_coords must give screen coordinates, while
// lv_obj_get_x and lv_obj_get_y must return the offset as it was set, negative ones included.
TEST_F(GuiLayout, ChildPositionsAreRelativeToTheParentsContentBox)
{
    const parent_case cases[] = {
        {"plain", 0, 0, 5, 7, 20 + 5, 30 + 7},
        {"padded", 10, 0, 0, 0, 30, 40},
        {"bordered", 0, 2, 0, 72, 22, 104},
        {"padded and bordered", 4, 3, 1, 1, 28, 38},
        {"negative offsets", 5, 1, -10, -9, 16, 27},
    };
    for (const parent_case &c : cases) {
        SCOPED_TRACE(c.name);
        lv_obj_t *parent = lv_obj_create(scr);
        lv_obj_set_pos(parent, 20, 30);
        lv_obj_set_size(parent, 200, 150);
        lv_obj_set_style_pad_all(parent, c.pad, 0);
        lv_obj_set_style_border_width(parent, c.border, 0);
        lv_obj_t *child = lv_obj_create(parent);
        lv_obj_set_size(child, 10, 10);
        lv_obj_set_pos(child, c.child_x, c.child_y);
        lv_obj_update_layout(child);
        lv_area_t a;
        lv_obj_get_coords(child, &a);
        EXPECT_EQ(a.x1, c.want_x1);
        EXPECT_EQ(a.y1, c.want_y1);
        EXPECT_EQ(lv_obj_get_x(child), c.child_x);
        EXPECT_EQ(lv_obj_get_y(child), c.child_y);
        // Padding and border come off both sides: 200 - 2 * (4 + 3) = 186 in the fourth case.
        EXPECT_EQ(lv_obj_get_content_width(parent), 200 - 2 * (c.pad + c.border));
        lv_obj_del(parent);
    }
}

// Shared by both alignment tables. In AlignToAnotherObject the parent is the unpadded screen, so
// there want_x and want_y are screen coordinates.
struct align_case {
    const char *name;
    lv_align_t align;
    lv_coord_t dx, dy;
    lv_coord_t want_x, want_y; // relative to the parent's content box (200×100 here)
};

// A 50×30 object leaves 150×70 free, so x starts from 0, 75 or 150 and y from 0, 35 or 70 before
// dx and dy are added. The offsets keep their sign on every side: -2 at the top right moves the
// object inwards, to 148.
TEST_F(GuiLayout, AlignInsideTheParent)
{
    const align_case cases[] = {
        {"top left", LV_ALIGN_TOP_LEFT, 3, 4, 3, 4},
        {"top mid", LV_ALIGN_TOP_MID, 0, 5, 100 - 25, 5},
        {"top right", LV_ALIGN_TOP_RIGHT, -2, 0, 150 - 2, 0},
        {"left mid", LV_ALIGN_LEFT_MID, 5, 0, 5, 50 - 15},
        {"center", LV_ALIGN_CENTER, 0, -10, 75, 35 - 10},
        {"right mid", LV_ALIGN_RIGHT_MID, 0, 1, 150, 36},
        {"bottom left", LV_ALIGN_BOTTOM_LEFT, 0, 0, 0, 70},
        {"bottom mid", LV_ALIGN_BOTTOM_MID, 0, -30, 75, 40},
        {"bottom right", LV_ALIGN_BOTTOM_RIGHT, 0, 0, 150, 70},
    };
    lv_obj_t *parent = lv_obj_create(scr);
    // Less 8 + 2 on each side, this leaves the 200×100 content box the table assumes; a change to
    // size, padding or border here changes the expected values.
    lv_obj_set_size(parent, 220, 120);
    lv_obj_set_style_pad_all(parent, 8, 0);
    lv_obj_set_style_border_width(parent, 2, 0);
    for (const align_case &c : cases) {
        SCOPED_TRACE(c.name);
        lv_obj_t *o = lv_obj_create(parent);
        lv_obj_set_size(o, 50, 30);
        lv_obj_align(o, c.align, c.dx, c.dy);
        lv_obj_update_layout(o);
        EXPECT_EQ(lv_obj_get_x(o), c.want_x);
        EXPECT_EQ(lv_obj_get_y(o), c.want_y);
        lv_obj_del(o);
    }
}

// Half of an odd size is rounded down before it is subtracted from half the screen: 160 - 10 = 150
// for 21 px. Halving the difference instead, (320 - 21) / 2, would give 149.
TEST_F(GuiLayout, CentringOddSizesRoundsLikeTheDevice)
{
    // 250×132 window on the 320×240 screen: x = 160 - 125, y = 120 - 66.
    lv_obj_t *win = lv_obj_create(scr);
    lv_obj_set_size(win, 250, 132);
    lv_obj_center(win);
    lv_obj_t *odd = lv_obj_create(scr);
    lv_obj_set_size(odd, 21, 21);
    lv_obj_center(odd);
    lv_obj_update_layout(scr);
    EXPECT_EQ(lv_obj_get_x(win), 35);
    EXPECT_EQ(lv_obj_get_y(win), 54);
    EXPECT_EQ(lv_obj_get_x(odd), 150);
    EXPECT_EQ(lv_obj_get_y(odd), 110);
}

// In the OUT_ names the first word is the side and the second the edge that lines up.
// OUT_BOTTOM_RIGHT goes below the base with right edges level (x = 140 - 16 = 124, y = 120),
// OUT_RIGHT_BOTTOM goes beside it with bottoms level (x = 140, y = 120 - 10 = 110). Names without
// OUT_ place the object within the base.
TEST_F(GuiLayout, AlignToAnotherObject)
{
    const align_case cases[] = {
        // base: 40×20 at (100, 100) on the screen; the object is 16×10.
        {"out top mid", LV_ALIGN_OUT_TOP_MID, 0, -15, 100 + 12, 100 - 10 - 15},
        {"out bottom mid", LV_ALIGN_OUT_BOTTOM_MID, 0, 0, 112, 120},
        {"out right mid", LV_ALIGN_OUT_RIGHT_MID, 6, 0, 146, 105},
        {"out right mid, 1 down", LV_ALIGN_OUT_RIGHT_MID, 0, 1, 140, 106},
        {"out left mid", LV_ALIGN_OUT_LEFT_MID, 0, 1, 84, 106},
        {"out top left", LV_ALIGN_OUT_TOP_LEFT, 0, 0, 100, 90},
        {"out bottom right", LV_ALIGN_OUT_BOTTOM_RIGHT, 0, 0, 124, 120},
        {"out left top", LV_ALIGN_OUT_LEFT_TOP, 0, 0, 84, 100},
        {"out right bottom", LV_ALIGN_OUT_RIGHT_BOTTOM, 0, 0, 140, 110},
        {"center", LV_ALIGN_CENTER, 0, 0, 112, 105},
        {"top left", LV_ALIGN_TOP_LEFT, 0, 0, 100, 100},
    };
    lv_obj_t *base = lv_obj_create(scr);
    lv_obj_set_size(base, 40, 20);
    lv_obj_set_pos(base, 100, 100);
    // With no padding or border the base's content box is its whole 40×20 box, so inner and outer
    // alignments measure from the same rectangle.
    lv_obj_set_style_pad_all(base, 0, 0);
    lv_obj_set_style_border_width(base, 0, 0);
    for (const align_case &c : cases) {
        SCOPED_TRACE(c.name);
        lv_obj_t *o = lv_obj_create(scr);
        lv_obj_set_size(o, 16, 10);
        lv_obj_align_to(o, base, c.align, c.dx, c.dy);
        lv_obj_update_layout(o);
        EXPECT_EQ(lv_obj_get_x(o), c.want_x);
        EXPECT_EQ(lv_obj_get_y(o), c.want_y);
        lv_obj_del(o);
    }
}

// The label's position is stored relative to the panel's content box, which starts 13 + 2 = 15 px
// inside the panel. Counting that inset twice or not at all would put the label 15 px off, so the
// test compares screen coordinates of both objects.
TEST_F(GuiLayout, AlignToInsideAPaddedParentLandsOnTheBase)
{
    lv_obj_t *panel = lv_obj_create(scr);
    lv_obj_set_pos(panel, 10, 10);
    lv_obj_set_size(panel, 200, 200);
    lv_obj_set_style_pad_all(panel, 13, 0);
    lv_obj_set_style_border_width(panel, 2, 0);
    lv_obj_t *base = lv_obj_create(panel);
    lv_obj_set_size(base, 30, 30);
    lv_obj_set_pos(base, 50, 60);
    lv_obj_t *label = lv_label_create(panel);
    lv_obj_set_size(label, 20, 10);
    lv_obj_align_to(label, base, LV_ALIGN_OUT_TOP_MID, 0, -15);
    lv_obj_update_layout(label);
    lv_area_t b, l;
    lv_obj_get_coords(base, &b);
    lv_obj_get_coords(label, &l);
    EXPECT_EQ(l.x1, b.x1 + 5);
    // Area corners are inclusive: with no offset the label's last row would be b.y1 - 1, and -15
    // lifts it further.
    EXPECT_EQ(l.y2, b.y1 - 15 - 1);
}

TEST_F(GuiLayout, DefaultThemeSpacingOfPlainObjectsAndButtons)
{
    lv_obj_t *card = lv_obj_create(scr);
    lv_obj_t *btn = lv_btn_create(scr);
    lv_obj_t *label = lv_label_create(btn);
    lv_label_set_text(label, "OK");
    lv_obj_update_layout(scr);
    // At 130 dpi on a 320-wide screen: pads 13, border 2 for a plain object;
    // a button's pads are 13 across and 8 down, without a border.
    EXPECT_EQ(lv_obj_get_style_pad_left(card, LV_PART_MAIN), 13);
    EXPECT_EQ(lv_obj_get_style_border_width(card, LV_PART_MAIN), 2);
    EXPECT_EQ(lv_obj_get_style_pad_top(btn, LV_PART_MAIN), 8);
    EXPECT_EQ(lv_obj_get_style_pad_left(btn, LV_PART_MAIN), 13);
    EXPECT_EQ(lv_obj_get_style_border_width(btn, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_radius(card, LV_PART_MAIN), 7);
    EXPECT_EQ(lv_obj_get_style_pad_row(card, LV_PART_MAIN), 8);
    EXPECT_EQ(lv_obj_get_style_radius(btn, LV_PART_MAIN), 7);
    EXPECT_EQ(lv_obj_get_style_pad_column(btn, LV_PART_MAIN), 4);
    EXPECT_EQ(lv_obj_get_style_shadow_width(btn, LV_PART_MAIN), 2);
    EXPECT_EQ(lv_obj_get_style_shadow_ofs_y(btn, LV_PART_MAIN), 2);
    EXPECT_EQ(lv_obj_get_style_bg_color(btn, LV_PART_MAIN).full, 0xFF2196F3u);
    EXPECT_EQ(lv_obj_get_style_text_color(label, LV_PART_MAIN).full, 0xFFFFFFFFu);
    // A plain object starts LV_DPI_DEF square.
    EXPECT_EQ(lv_obj_get_width(card), 130);
    EXPECT_EQ(lv_obj_get_height(card), 130);
    // The button wraps its label.
    EXPECT_EQ(lv_obj_get_width(btn), lv_obj_get_width(label) + 26);
    // The 16 is the 8 px pad above and below; the 26 across is 13 on each side, with no border to
    // add.
    EXPECT_EQ(lv_obj_get_height(btn), lv_obj_get_height(label) + 16);
    EXPECT_EQ(lv_obj_get_height(label), lv_font_get_line_height(LV_FONT_DEFAULT));
}

// Sizes and positions are the object's own local style on the device, so removing
// all styles drops them too: the object falls back to its class's default size
// at the parent's top-left corner. What is set afterwards stays.
TEST_F(GuiLayout, RemovingAllStylesDropsTheSizeSetBefore)
{
    // size_after chooses whether size and alignment are set before or after the styles are
    // removed. A negative w leaves the width unchecked, as for the label.
    struct {
        const char *name;
        lv_obj_t *(*create)(lv_obj_t *);
        bool size_after;
        lv_coord_t w, h;
    } cases[] = {
        {"plain object, sized first", lv_obj_create, false, LV_DPI_DEF, LV_DPI_DEF},
        {"plain object, sized after", lv_obj_create, true, 110, 34},
        {"label, sized first", lv_label_create, false, -1, 16},
        {"bar, sized first", lv_bar_create, false, 2 * LV_DPI_DEF, LV_DPI_DEF / 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lv_obj_t *o = c.create(scr);
        if (!c.size_after) {
            lv_obj_set_size(o, 110, 34);
            lv_obj_align(o, LV_ALIGN_TOP_MID, 0, 53);
        }
        lv_obj_remove_style_all(o);
        if (c.size_after) {
            lv_obj_set_size(o, 110, 34);
            lv_obj_align(o, LV_ALIGN_TOP_MID, 0, 53);
        }
        lv_obj_update_layout(o);
        if (c.w >= 0) {
            EXPECT_EQ(lv_obj_get_width(o), c.w);
        }
        EXPECT_EQ(lv_obj_get_height(o), c.h);
        // The vertical offset of 53 must vanish along with the size when it was set first, and
        // hold when it was set afterwards.
        EXPECT_EQ(lv_obj_get_y(o), c.size_after ? 53 : 0);
        lv_obj_del(o);
    }
}

// Percentages are taken from the content box, 90×50 here, not from the outer 100×60: half of 90 is
// 45, and the full height is 50.
TEST_F(GuiLayout, PercentSizesFollowTheParentsContent)
{
    lv_obj_t *p = lv_obj_create(scr);
    lv_obj_set_size(p, 100, 60);
    lv_obj_set_style_pad_all(p, 5, 0);
    lv_obj_set_style_border_width(p, 0, 0);
    lv_obj_t *c = lv_obj_create(p);
    lv_obj_set_size(c, LV_PCT(50), LV_PCT(100));
    lv_obj_update_layout(c);
    EXPECT_EQ(lv_obj_get_width(c), 45);
    EXPECT_EQ(lv_obj_get_height(c), 50);
}

// Two buttons cover the same square. The later one lies on top, so it must win both the hit search
// and the pixel until it is hidden.
TEST_F(GuiLayout, HiddenObjectsAreNeitherDrawnNorHit)
{
    lv_obj_set_style_bg_color(scr, lv_color_white(), 0);
    lv_obj_t *back = lv_btn_create(scr);
    lv_obj_set_size(back, 100, 100);
    lv_obj_set_pos(back, 0, 0);
    lv_obj_t *front = lv_btn_create(scr);
    // Drops the theme's look so that the plain red set next is what the pixel shows. It has to
    // come before the size, which it would otherwise remove too.
    lv_obj_remove_style_all(front);
    lv_obj_set_style_bg_opa(front, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(front, lv_color_hex(0xFF0000), 0);
    lv_obj_set_size(front, 100, 100);
    lv_obj_set_pos(front, 0, 0);
    lv_obj_update_layout(scr);
    lv_point_t p = {50, 50};

    EXPECT_EQ(lv_indev_search_obj(scr, &p), front);
    // The pixel is read from the drawn frame, so a redraw must come before each colour check.
    gui_backend_refresh();
    EXPECT_EQ(gui_backend_pixel(50, 50).full, 0xFFFF0000u);

    lv_obj_add_flag(front, LV_OBJ_FLAG_HIDDEN);
    lv_obj_update_layout(scr);
    EXPECT_EQ(lv_indev_search_obj(scr, &p), back);
    gui_backend_refresh();
    EXPECT_NE(gui_backend_pixel(50, 50).full, 0xFFFF0000u);

    // A hidden parent hides its children too, also from the pointer.
    lv_obj_t *child = lv_btn_create(back);
    lv_obj_add_flag(back, LV_OBJ_FLAG_HIDDEN);
    lv_obj_update_layout(scr);
    lv_area_t ca;
    lv_obj_get_coords(child, &ca);
    // One pixel inside the child's corner, a point that would hit the child if its parent were
    // visible. The child itself never gets the hidden flag.
    lv_point_t cp = {ca.x1 + 1, ca.y1 + 1};
    EXPECT_EQ(lv_indev_search_obj(scr, &cp), scr); // only the screen itself is left there
}

// Children are indexed in creation order, negative indexes count from the end, and an index past
// the last child gives null.
TEST_F(GuiLayout, TreeAccessAndForeground)
{
    lv_obj_t *a = lv_obj_create(scr);
    lv_obj_t *b = lv_obj_create(scr);
    lv_obj_t *c = lv_obj_create(scr);
    EXPECT_EQ(lv_obj_get_child(scr, 0), a);
    EXPECT_EQ(lv_obj_get_child(scr, -1), c);
    EXPECT_EQ(lv_obj_get_child(scr, 3), nullptr);
    // The foreground is the end of the child list, so the order becomes b, c, a and b moves down
    // to index 0.
    lv_obj_move_foreground(a);
    EXPECT_EQ(lv_obj_get_child(scr, -1), a);
    EXPECT_EQ(lv_obj_get_index(b), 0u);
    EXPECT_EQ(lv_obj_get_parent(b), scr);
    EXPECT_EQ(lv_obj_get_screen(b), scr);
    // Deletes the children but keeps the screen, which stays the active one. From here a, b and c
    // dangle and may only be tested for validity.
    lv_obj_clean(scr);
    EXPECT_EQ(lv_obj_get_child_cnt(scr), 0u);
    EXPECT_FALSE(lv_obj_is_valid(a));
    EXPECT_TRUE(lv_obj_is_valid(scr));
    EXPECT_EQ(lv_scr_act(), scr);
    EXPECT_NE(lv_layer_top(), nullptr);
}

} // namespace
