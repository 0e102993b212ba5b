// The thermal view's toolbars and gestures by scripted touch: the bottom
// buttons and their hide timer, the palette and tool toolbars, the clear-marks
// dialog, the spot mark's lock and drag, the box's drag and its handles.
#include "home_toolbar.h"
#include "ui_fixture.h"
#include "ui_img.h"

namespace {

// An empty part of the picture: nothing but the picture is hit there.
constexpr lv_point_t kPicture = {100, 170};

// The helpers are shared by every test here. They work on the global widget structures, so a page
// must have been built by boot() first. After restart_gui() or del_current_page() the tests read
// the widgets from those structures again and keep no older pointer.
class HomeToolbar : public UiTest {
protected:
    static lv_point_t centre(lv_obj_t *o)
    {
        // LVGL puts off layout work until the next refresh, so the coordinates of a new or moved
        // widget can be out of date until this call.
        lv_obj_update_layout(o);
        lv_area_t a;
        lv_obj_get_coords(o, &a);
        // An area's x2 and y2 are its last pixels: a widget 40 px wide at 100 spans 100 to 139,
        // and its centre comes out as 119.
        return {static_cast<lv_coord_t>((a.x1 + a.x2) / 2), static_cast<lv_coord_t>((a.y1 + a.y2) / 2)};
    }
    // A toggle: the first tap brings up the bottom buttons, the next takes down every toolbar. A
    // test has to keep count of its taps.
    static void tap_picture() { gui_backend_tap(kPicture.x, kPicture.y); }
    // A press on the bottom button (it acts on the press).
    static void press_obj(lv_obj_t *o) { gui_backend_click_obj(o); }
    // Press at `from`, move by `by` in `steps` equal steps (one pointer read
    // each), release.
    static void drag(lv_point_t from, lv_point_t by, int steps = 4)
    {
        gui_backend_press(from.x, from.y);
        // Multiplying before dividing makes the last step land exactly on `from` + `by`, whatever
        // the rounding on the way: -100 in 8 steps goes -12, -25, -37 and ends at -100.
        for (int i = 1; i <= steps; ++i)
            gui_backend_pointer(static_cast<lv_coord_t>(from.x + by.x * i / steps),
                                static_cast<lv_coord_t>(from.y + by.y * i / steps), true);
        gui_backend_release();
        // The press, the moves and the release make steps + 2 pointer states, and the run lasts
        // one read period more: 7 periods for the default 4 steps.
        gui_backend_run(LV_INDEV_DEF_READ_PERIOD * (steps + 3));
    }
    static void drag_obj(lv_obj_t *o, lv_point_t by, int steps = 4) { drag(centre(o), by, steps); }
    static lv_color_t bg(lv_obj_t *o) { return lv_obj_get_style_bg_color(o, LV_PART_MAIN); }
    static lv_opa_t opa(lv_obj_t *o) { return lv_obj_get_style_bg_opa(o, LV_PART_MAIN); }
    // Both colours pass through lv_color_t, so a display format with fewer bits per channel rounds
    // the expected value just as it rounded the widget's.
    static bool is(lv_color_t c, uint32_t rgb) { return lv_color_to32(c) == lv_color_to32(lv_color_hex(rgb)); }
    // The box as x, y, w, h, checked against its handles' centres.
    static lv_area_t box()
    {
        lv_obj_t *b = home.select_box;
        lv_obj_update_layout(b);
        const lv_coord_t bx = lv_obj_get_x(b), by = lv_obj_get_y(b), w = lv_obj_get_width(b), h = lv_obj_get_height(b);
        // Handle order: 0 top left, 1 top right, 2 bottom left, 3 bottom right, so index ^ 3 is
        // the diagonally opposite corner. The right and bottom corners lie one pixel past the box:
        // at x 100 with width 80 the last column is 179 and the corner is 180.
        const lv_point_t corners[4] = {{bx, by}, {static_cast<lv_coord_t>(bx + w), by},
                                       {bx, static_cast<lv_coord_t>(by + h)},
                                       {static_cast<lv_coord_t>(bx + w), static_cast<lv_coord_t>(by + h)}};
        for (int i = 0; i < 4; ++i) {
            // A handle's centre is 15 px in from its left and top edges, so the top-left handle of
            // a box at 100, 80 sits at 85, 65.
            EXPECT_EQ(x(home.corner_circles_btn[i]) + 15, corners[i].x) << "handle " << i;
            EXPECT_EQ(y(home.corner_circles_btn[i]) + 15, corners[i].y) << "handle " << i;
        }
        // x2 and y2 carry the width and the height here, not the far edges, so the result is for
        // EXPECT_AREA and not for LVGL's area functions.
        return {bx, by, w, h};
    }
    // Call it with the bottom buttons down. If they are up, the tap removes them and there is no
    // right button left to press.
    void open_tools()
    {
        tap_picture();
        press_obj(bottom_toolbar.right_btn);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(home.right_tool_bar, nullptr);
    }
};

// W and H are compared with x2 and y2, as box() fills them. The argument is evaluated once, into
// a_, so the handle checks inside box() run once per use.
#define EXPECT_AREA(a, X, Y, W, H)   \
    do {                             \
        const lv_area_t a_ = (a);    \
        EXPECT_EQ(a_.x1, X);         \
        EXPECT_EQ(a_.y1, Y);         \
        EXPECT_EQ(a_.x2, W);         \
        EXPECT_EQ(a_.y2, H);         \
    } while (0)

TEST_F(HomeToolbar, ToolbarsHideFiveSecondsAfterTheLastAction)
{
    boot();
    tap_picture();
    ASSERT_NE(bottom_toolbar.left_btn, nullptr);
    EXPECT_TRUE(visible(bottom_toolbar.left_btn));
    EXPECT_TRUE(visible(bottom_toolbar.right_btn));
    EXPECT_NE(toolbar_timer, nullptr);
    EXPECT_EQ(bottom_show_flag, 1);

    gui_backend_run(3000);
    press_obj(bottom_toolbar.left_btn);  // restarts the 5 s
    press_obj(bottom_toolbar.right_btn);
    ASSERT_NE(home.left_tool_bar, nullptr);
    ASSERT_NE(home.right_tool_bar, nullptr);
    // More than 6 s have now passed since the tap. The palette button clicked next could not be
    // there any more if the two bottom buttons had not restarted the time.
    gui_backend_run(3000);
    gui_backend_click_obj(left_toolbar.btn_arctic);  // and again
    EXPECT_STREQ(lv_label_get_text(home.color_type), get_label_text(TEXT_ID_ARCTIC));
    // The limit is checked from both sides: 4.8 s after the palette click everything is still up,
    // and 0.3 s later, at 5.1 s, it is gone.
    gui_backend_run(4800);
    EXPECT_NE(home.left_tool_bar, nullptr);
    EXPECT_NE(bottom_toolbar.left_btn, nullptr);
    gui_backend_run(300);
    // Hiding has to reset the whole state along with the widgets: pointers to null, the show flags
    // to 0 and the palette's name to an empty text.
    EXPECT_EQ(home.left_tool_bar, nullptr);
    EXPECT_EQ(home.right_tool_bar, nullptr);
    EXPECT_EQ(bottom_toolbar.left_btn, nullptr);
    EXPECT_EQ(bottom_toolbar.right_btn, nullptr);
    EXPECT_EQ(toolbar_timer, nullptr);
    EXPECT_EQ(bottom_show_flag, 0);
    EXPECT_EQ(interface_flags.left_show_flag, 0);
    EXPECT_EQ(interface_flags.right_show_flag, 0);
    EXPECT_EQ(interface_flags.left_last_pressed_btn, nullptr);
    EXPECT_STREQ(lv_label_get_text(home.color_type), "");

    // The next tap starts over.
    tap_picture();
    EXPECT_NE(bottom_toolbar.left_btn, nullptr);
    EXPECT_NE(toolbar_timer, nullptr);
}

TEST_F(HomeToolbar, SecondTapRemovesEverythingAtOnce)
{
    // The box covers y 60 to 119, well above the tap point at y 170, so the taps reach the picture
    // and not the box.
    show_box(100, 60, 80, 60);
    interface_flags.show_corner_circles_flag = 1;
    boot();
    tap_picture();
    EXPECT_FALSE(visible(home.corner_circles_btn[0]));  // every tap hides the handles
    press_obj(bottom_toolbar.left_btn);
    press_obj(bottom_toolbar.right_btn);
    tap_picture();
    EXPECT_EQ(home.left_tool_bar, nullptr);
    EXPECT_EQ(home.right_tool_bar, nullptr);
    EXPECT_EQ(bottom_toolbar.left_btn, nullptr);
    EXPECT_EQ(toolbar_timer, nullptr);
    EXPECT_EQ(bottom_show_flag, 0);
    gui_backend_run(6000);  // no timer left to fire on deleted widgets
    EXPECT_EQ(bottom_toolbar.left_btn, nullptr);
}

TEST_F(HomeToolbar, BottomButtonsOpenAndCloseTheirToolbars)
{
    boot();
    tap_picture();
    press_obj(bottom_toolbar.left_btn);
    ASSERT_NE(home.left_tool_bar, nullptr);
    EXPECT_EQ(interface_flags.left_show_flag, 1);
    // The settings' Iron Red is marked and named right of its button.
    lv_obj_t *marked = left_toolbar.btn_iron_oxide_red;
    // No palette has been pressed yet: opening the toolbar alone marks the configured one.
    EXPECT_EQ(interface_flags.left_last_pressed_btn, marked);
    EXPECT_TRUE(is(bg(marked), 0x0096FF));
    EXPECT_EQ(opa(marked), LV_OPA_COVER);
    EXPECT_EQ(opa(left_toolbar.btn_arctic), LV_OPA_TRANSP);
    EXPECT_STREQ(lv_label_get_text(home.color_type), get_label_text(TEXT_ID_IRON_RED));
    lv_area_t btn;
    lv_obj_get_coords(marked, &btn);
    // x2 is the button's last pixel, so the name starts after a gap of 6 px: beside a button
    // ending at 49 it begins at 56.
    EXPECT_EQ(x(home.color_type), btn.x2 + 1 + 6);

    press_obj(bottom_toolbar.left_btn);
    EXPECT_EQ(home.left_tool_bar, nullptr);
    EXPECT_EQ(interface_flags.left_show_flag, 0);
    EXPECT_EQ(interface_flags.left_last_pressed_btn, nullptr);
    EXPECT_STREQ(lv_label_get_text(home.color_type), "");

    press_obj(bottom_toolbar.right_btn);
    ASSERT_NE(home.right_tool_bar, nullptr);
    EXPECT_EQ(interface_flags.right_show_flag, 1);
    gui_backend_click_obj(right_toolbar.btn_2);
    EXPECT_EQ(interface_flags.right_pressed_btn_index, 2);
    press_obj(bottom_toolbar.right_btn);
    EXPECT_EQ(home.right_tool_bar, nullptr);
    // The button is deleted with its toolbar, so the pointer must not outlive the close.
    EXPECT_EQ(interface_flags.right_last_pressed_btn, nullptr);
    // Reopened, the last pressed tool is remembered but not coloured.
    press_obj(bottom_toolbar.right_btn);
    // The pointer was null after the close, so opening has to set it again, to the newly built
    // button. Unlike the palette toolbar, this one opens with no button coloured.
    EXPECT_EQ(interface_flags.right_last_pressed_btn, right_toolbar.btn_2);
    EXPECT_EQ(opa(right_toolbar.btn_2), LV_OPA_TRANSP);
}

TEST_F(HomeToolbar, OpeningScrollsTheSelectedPaletteIntoView)
{
    // 140 is asked for the last two: the list ends at 122.
    const lv_coord_t scroll_for[8] = {0, 0, 0, 0, 0, 100, 122, 122};
    // `index` counts the buttons from 1, and slot 0 of scroll_for is unused, while ColorMode and
    // palette_buttons count from 0. Index 5 is thus color mode 4, with a scroll of 100.
    for (int index = 1; index <= 7; ++index) {
        SCOPED_TRACE(index);
        // Each palette gets a fresh GUI with the setting in place before boot(), so the scroll
        // comes from opening the toolbar and not from a press or an earlier round.
        restart_gui();
        config_get()->color_mode = static_cast<ColorMode>(index - 1);
        boot();
        tap_picture();
        press_obj(bottom_toolbar.left_btn);
        gui_backend_run(600);  // the scroll animation
        EXPECT_EQ(lv_obj_get_scroll_y(home.left_tool_bar), scroll_for[index]);
        lv_obj_t *btn = *palette_buttons[index - 1].btn;
        lv_area_t b, bar;
        lv_obj_get_coords(btn, &b);
        lv_obj_get_coords(home.left_tool_bar, &bar);
        // The exact distances above matter only because of this: the selected button has to lie
        // wholly inside the bar, from its first row to its last.
        EXPECT_GE(b.y1, bar.y1);
        EXPECT_LE(b.y2, bar.y2);
        EXPECT_EQ(interface_flags.left_last_pressed_btn, btn);
        // Named beside the button once the scroll has ended.
        EXPECT_EQ(y(home.color_type) + lv_obj_get_height(home.color_type) / 2, (b.y1 + b.y2 + 1) / 2);
        // The test sets no language, so the names expected are those of the default one, Chinese.
        EXPECT_STREQ(lv_label_get_text(home.color_type),
                     lang_strings[LANG_CN][palette_buttons[index - 1].name]);
    }
}

TEST_F(HomeToolbar, ChoosingAPaletteMovesTheMarkAndTheSwatch)
{
    boot();
    tap_picture();
    press_obj(bottom_toolbar.left_btn);
    gui_backend_click_obj(left_toolbar.btn_rainbow);
    // The button's number counts from 1, so Rainbow is 4 here although its place in
    // palette_buttons is 3.
    EXPECT_EQ(interface_flags.left_pressed_btn_index, 4);
    EXPECT_EQ(interface_flags.left_last_pressed_btn, left_toolbar.btn_rainbow);
    EXPECT_TRUE(is(bg(left_toolbar.btn_rainbow), 0x0096FF));
    EXPECT_EQ(opa(left_toolbar.btn_iron_oxide_red), LV_OPA_TRANSP);
    EXPECT_EQ(lv_img_get_src(top_toolbar.swatches), &rainbow_icon);
    EXPECT_STREQ(lv_label_get_text(home.color_type), get_label_text(TEXT_ID_RAINBOW));
    // The same button again keeps its mark.
    gui_backend_click_obj(left_toolbar.btn_rainbow);
    // A new choice takes the colour off the previous button, as seen with Iron Red above. When the
    // previous and the new button are the same one, it still has to end up coloured.
    EXPECT_EQ(opa(left_toolbar.btn_rainbow), LV_OPA_COVER);

    // A drag scrolls the list: the name goes while it moves and comes back
    // beside the chosen button.
    drag_obj(left_toolbar.btn_arctic, {0, -60}, 6);
    gui_backend_run(600);
    // The distance is not fixed at the drag's 60 px, because LVGL starts to scroll only past a
    // threshold and lets a list run on after the release.
    EXPECT_GT(lv_obj_get_scroll_y(home.left_tool_bar), 0);
    EXPECT_STREQ(lv_label_get_text(home.color_type), get_label_text(TEXT_ID_RAINBOW));
    EXPECT_EQ(interface_flags.left_pressed_btn_index, 4);  // a drag chooses nothing
    lv_area_t b;
    lv_obj_get_coords(left_toolbar.btn_rainbow, &b);
    EXPECT_EQ(y(home.color_type) + lv_obj_get_height(home.color_type) / 2, (b.y1 + b.y2 + 1) / 2);
}

TEST_F(HomeToolbar, ToolButtonsCentreAndShowTheBoxAndTheSpot)
{
    show_box(10, 40, 100, 80);
    // show_box() also makes the box visible; taking that back leaves a hidden box that is off
    // centre, which is what the first tool needs to work on.
    interface_flags.show_select_box_flag = 0;
    boot();
    open_tools();
    EXPECT_FALSE(visible(home.select_box));

    gui_backend_click_obj(right_toolbar.btn_2);
    EXPECT_TRUE(is(bg(right_toolbar.btn_2), 0x0096FF));
    // Centring keeps the size: (320 - 100) / 2 = 110 and (240 - 80) / 2 = 80.
    EXPECT_AREA(box(), 110, 80, 100, 80);
    EXPECT_FALSE(visible(home.select_box));  // centring does not show it

    gui_backend_click_obj(right_toolbar.btn_3);
    EXPECT_EQ(opa(right_toolbar.btn_2), LV_OPA_TRANSP);
    EXPECT_EQ(interface_flags.right_pressed_btn_index, 3);
    EXPECT_TRUE(visible(home.select_box));
    // The marks and labels of the box's extremes come up with the box, while the handles stay
    // hidden until the box itself is pressed.
    EXPECT_TRUE(visible(home.high_temp_mark));
    EXPECT_TRUE(visible(home.low_temp_mark_label));
    EXPECT_FALSE(visible(home.corner_circles_btn[0]));

    gui_backend_click_obj(right_toolbar.btn_4);
    EXPECT_EQ(interface_flags.show_drag_mark_flag, 1);
    EXPECT_TRUE(visible(home.label_mark));
    EXPECT_TRUE(visible(home.label_mark_temp));
    // The temperature stands directly on top of the mark: its lower edge is the mark's upper edge,
    // with no gap.
    EXPECT_EQ(y(home.label_mark_temp) + lv_obj_get_height(home.label_mark_temp), y(home.label_mark));
}

TEST_F(HomeToolbar, ClearMarksResetsTheBoxAndTheSpot)
{
    show_box(30, 40, 100, 70);
    interface_flags.show_corner_circles_flag = 1;
    show_spot(200, 150);
    boot();
    open_tools();
    gui_backend_click_obj(right_toolbar.btn_erase);
    ASSERT_NE(find(get_label_text(TEXT_ID_CLEAR_MARKS)), nullptr);
    // Cancel leaves everything.
    ASSERT_NE(right_toolbar.btn_no, nullptr);
    gui_backend_click_obj(right_toolbar.btn_no);
    EXPECT_EQ(find(get_label_text(TEXT_ID_CLEAR_MARKS)), nullptr);
    EXPECT_TRUE(visible(home.select_box));
    // The box is still where show_box() put it, so opening the dialog must change nothing before
    // the answer.
    EXPECT_AREA(box(), 30, 40, 100, 70);

    gui_backend_click_obj(right_toolbar.btn_erase);
    gui_backend_click_obj(right_toolbar.btn_yes);
    EXPECT_EQ(find(get_label_text(TEXT_ID_CLEAR_MARKS)), nullptr);
    EXPECT_EQ(right_toolbar.btn_yes, nullptr);
    EXPECT_FALSE(visible(home.select_box));
    // Clearing restores size as well as place: a box of 80 x 60 in the middle of the screen, at
    // (320 - 80) / 2 = 120 and (240 - 60) / 2 = 90.
    EXPECT_AREA(box(), 120, 90, 80, 60);
    for (lv_obj_t *h : home.corner_circles_btn) {
        EXPECT_FALSE(visible(h));
        // The colour is reset as well as the visibility, since a dragged handle stays red after
        // its release.
        EXPECT_TRUE(is(bg(h), 0xFFFF00));
    }
    EXPECT_FALSE(visible(home.label_mark));
    EXPECT_FALSE(visible(home.label_mark_temp));
    EXPECT_FALSE(visible(home.high_temp_mark));
    EXPECT_FALSE(visible(home.low_temp_mark_label));
    // The mark is 20 x 25 px, so its centred corner is (320 - 20) / 2 = 150 and (240 - 25) / 2 =
    // 107, rounded down.
    EXPECT_EQ(x(home.label_mark), 150);
    EXPECT_EQ(y(home.label_mark), 107);
    EXPECT_EQ(interface_flags.show_drag_mark_flag, 0);

    // The next press of "show the box" shows it where Clear put it; the spot
    // mark comes back centred and follows the pointer from there.
    gui_backend_click_obj(right_toolbar.btn_3);
    EXPECT_TRUE(visible(home.select_box));
    EXPECT_AREA(box(), 120, 90, 80, 60);
    gui_backend_click_obj(right_toolbar.btn_4);
    drag_obj(home.label_mark, {-40, 20});
    // The drag is applied to the centred position: 150 - 40 = 110 and 107 + 20 = 127. The mark
    // follows only while it is unlocked.
    EXPECT_EQ(x(home.label_mark), 110);
    EXPECT_EQ(y(home.label_mark), 127);
}

TEST_F(HomeToolbar, HandleDragsResizeTheBoxWithinTheScreen)
{
    // Every case starts from the box 100, 80, 80 x 60, with corners at 100 and 180 across and 80
    // and 140 down. Handle 1 moved by -100, 30 keeps the bottom-left corner at 100, 140: the width
    // stops at 40, and a top at 110 would leave only 30 px of height, so it stops at 100.
    struct {
        int handle;
        lv_point_t by;
        lv_coord_t x, y, w, h;
        // The case that uses it has to bring the handle's centre to 320, 240, one past the last
        // pixel. Held 14 px up and left of the centre, the handle can get there while the pointer
        // is still on the screen.
        lv_point_t grab = {0, 0};  // where the handle is pressed, from its centre
    } const cases[] = {
        {3, {-100, 0}, 100, 80, 40, 60},    // stops 40 px from its neighbour
        {3, {0, -100}, 100, 80, 80, 40},
        {0, {100, 100}, 140, 100, 40, 40},  // anchored at the far corner
        {1, {-100, 30}, 100, 100, 40, 40},
        {2, {30, -90}, 130, 80, 50, 40},
        {0, {-200, -200}, 15, 15, 165, 125},  // a handle's top-left stays on the screen
        {3, {200, 200}, 100, 80, 220, 160, {-14, -14}},  // a handle's centre stays on the screen
        {1, {40, -20}, 100, 60, 120, 80},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " by " << c.by.x << "," << c.by.y);
        restart_gui();
        show_box(100, 80, 80, 60);
        // The handles are brought up through the flag and the picture is not tapped, because a tap
        // would hide them.
        interface_flags.show_corner_circles_flag = 1;
        boot();
        lv_obj_t *h = home.corner_circles_btn[c.handle];
        const lv_point_t at = centre(h);
        drag({static_cast<lv_coord_t>(at.x + c.grab.x), static_cast<lv_coord_t>(at.y + c.grab.y)}, c.by, 8);
        EXPECT_AREA(box(), c.x, c.y, c.w, c.h);
        EXPECT_TRUE(is(bg(h), 0xFF0000));  // the handle in use is red
        // Both the red and the flag outlast the release, so they tell which handle was used last.
        EXPECT_EQ(interface_flags.drag_able_flag[c.handle], 1);
        // The diagonally opposite handle (0 with 3, 1 with 2) is the fixed corner of the resize
        // and keeps its yellow.
        EXPECT_TRUE(is(bg(home.corner_circles_btn[c.handle ^ 3]), 0xFFFF00));
    }
}

TEST_F(HomeToolbar, BoxFollowsThePointerFlushToTheEdges)
{
    // The box is limited by its own edges: at most 320 - 80 = 240 across and 240 - 60 = 180 down.
    // At 0, 0 its top-left handle lies at -15, -15, partly off the screen, a place that dragging
    // the handle itself cannot reach.
    struct {
        lv_point_t by;
        lv_coord_t x, y;
    } const cases[] = {
        {{30, -20}, 130, 60},
        {{-300, -300}, 0, 0},
        {{300, 300}, 240, 180},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.by.x << "," << c.by.y);
        restart_gui();
        show_box(100, 80, 80, 60);
        boot();
        drag_obj(home.select_box, c.by, 8);
        EXPECT_AREA(box(), c.x, c.y, 80, 60);
        // The stored position has to move with the widget, or the two would disagree about where
        // the box is.
        EXPECT_EQ(interface_flags.select_box_pos_x, c.x);
        EXPECT_EQ(interface_flags.select_box_pos_y, c.y);
    }
    // Each press on the box shows or hides the handles.
    gui_backend_click_obj(home.select_box);
    EXPECT_FALSE(visible(home.corner_circles_btn[0]));  // shown by the drag's press, hidden now
    gui_backend_click_obj(home.select_box);
    EXPECT_TRUE(visible(home.corner_circles_btn[3]));
}

TEST_F(HomeToolbar, SpotMarkLocksOnReleaseAndTheLockSurvivesTheView)
{
    show_spot(100, 100);
    boot();
    // 76 is LV_OPA_30, the tint of an unlocked mark; a locked one has a transparent background.
    EXPECT_EQ(opa(home.label_mark), 76);
    drag_obj(home.label_mark, {20, -10});  // unlocked: follows, then the release locks it
    EXPECT_EQ(x(home.label_mark), 120);
    EXPECT_EQ(y(home.label_mark), 90);
    EXPECT_EQ(interface_flags.drag_mark_pos_x, 120);
    EXPECT_EQ(y(home.label_mark_temp) + lv_obj_get_height(home.label_mark_temp), 90);
    EXPECT_EQ(opa(home.label_mark), LV_OPA_TRANSP);
    drag_obj(home.label_mark, {40, 40});  // locked: stays, the release unlocks
    EXPECT_EQ(x(home.label_mark), 120);
    EXPECT_EQ(opa(home.label_mark), 76);
    // The mark is unlocked again, so it moves, and this release locks it: the three drags leave it
    // locked, unlocked, locked. The rebuild below needs that last state. Flush means 320 - 20 =
    // 300 and 240 - 25 = 215.
    drag_obj(home.label_mark, {400, 400}, 8);  // to the corner, flush
    EXPECT_EQ(x(home.label_mark), 300);
    EXPECT_EQ(y(home.label_mark), 215);
    ASSERT_TRUE(spot_mark_locked());

    // Built again, the locked mark looks locked.
    del_current_page();
    // Only the page is deleted and built again, without restart_gui(), so the position and the
    // lock have to come from state kept outside the widgets.
    pages[HOME_PAGE].show_func();
    EXPECT_EQ(opa(home.label_mark), LV_OPA_TRANSP);
    EXPECT_EQ(x(home.label_mark), 300);
    gui_backend_click_obj(home.label_mark);
    EXPECT_EQ(opa(home.label_mark), 76);
}

TEST_F(HomeToolbar, MeterButtonFlipsTheMeterBar)
{
    boot();
    // The button's first child is its icon, and the image set on it is how the button shows
    // whether the meter bar is on.
    lv_obj_t *icon = lv_obj_get_child(top_toolbar.multimeter_btn, 0);
    // Without toolbars no hide timer runs, and the click starts none.
    gui_backend_click_obj(top_toolbar.multimeter_btn);
    EXPECT_EQ(toolbar_timer, nullptr);
    EXPECT_EQ(interface_flags.multimeter_flag, 1);
    EXPECT_TRUE(visible(home.bottom_tool_bar));
    EXPECT_EQ(lv_img_get_src(icon), &MM_icon_blue);
    gui_backend_click_obj(top_toolbar.multimeter_btn);
    EXPECT_EQ(interface_flags.multimeter_flag, 0);
    EXPECT_FALSE(visible(home.bottom_tool_bar));
    EXPECT_EQ(lv_img_get_src(icon), &MM_icon);

    // With the toolbars up it restarts their 5 s.
    tap_picture();
    gui_backend_run(4000);
    gui_backend_click_obj(top_toolbar.multimeter_btn);
    // 8 s after the tap the buttons are still up, which shows that the click restarted the time.
    // With the 1.2 s that follow, 5.2 s have passed since the click and they are gone.
    gui_backend_run(4000);
    EXPECT_NE(bottom_toolbar.left_btn, nullptr);
    gui_backend_run(1200);
    EXPECT_EQ(bottom_toolbar.left_btn, nullptr);
}

TEST_F(HomeToolbar, LeavingTheViewWithToolbarsUpLeavesNothingBehind)
{
    boot();
    tap_picture();
    press_obj(bottom_toolbar.left_btn);
    press_obj(bottom_toolbar.right_btn);
    gui_backend_click_obj(right_toolbar.btn_3);
    // The page goes while both toolbars are up and the hide timer is running, so deleting it has
    // to stop the timer and clear the pointers itself.
    del_current_page();
    EXPECT_EQ(toolbar_timer, nullptr);
    EXPECT_EQ(bottom_show_flag, 0);
    EXPECT_EQ(interface_flags.left_last_pressed_btn, nullptr);
    EXPECT_EQ(interface_flags.right_last_pressed_btn, nullptr);
    EXPECT_EQ(left_toolbar.btn_lava, nullptr);
    pages[HOME_PAGE].show_func();
    // Longer than the 5 s hide time, so a timer left over from the deleted page would fire within
    // this run.
    gui_backend_run(6000);
    // Back on the view the tools work on the new widgets.
    open_tools();
    gui_backend_click_obj(right_toolbar.btn_4);
    EXPECT_TRUE(is(bg(right_toolbar.btn_4), 0x0096FF));
    EXPECT_TRUE(visible(home.label_mark));
}

TEST_F(HomeToolbar, ScreenshotsInBothLanguages)
{
    struct {
        SYSTEMLANGUAGE lang;
        const char *toolbars, *dialog;
    } const cases[] = {{LANGUAGE_CHINESE, "toolbars_cn.png", "clear_marks_cn.png"},
                       {LANGUAGE_ENGLISH, "toolbars_en.png", "clear_marks_en.png"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toolbars);
        restart_gui();
        config_get()->system.language = c.lang;
        // Lava is one of the palettes that need scrolling, so the pictures also show the list
        // moved up to the selected button.
        config_get()->color_mode = COLOR_LAVA;
        show_box(140, 70, 100, 80);
        interface_flags.show_corner_circles_flag = 1;
        show_spot(60, 150);
        fill_picture(40, 60, 120);
        boot();
        tap_picture();
        press_obj(bottom_toolbar.left_btn);
        press_obj(bottom_toolbar.right_btn);
        gui_backend_click_obj(right_toolbar.btn_3);
        // Lets the scroll of the palette list end, since the name is placed beside the button only
        // then.
        gui_backend_run(600);
        // get_label_text() follows the configured language, so the same check serves both rounds.
        EXPECT_NE(find(get_label_text(TEXT_ID_LAVA)), nullptr);
        save_screen(c.toolbars);
        gui_backend_click_obj(right_toolbar.btn_erase);
        EXPECT_NE(find(get_label_text(TEXT_ID_CLEAR_MARKS)), nullptr);
        save_screen(c.dialog);
    }
}

}  // namespace
