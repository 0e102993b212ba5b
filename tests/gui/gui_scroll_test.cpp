// Scrolling a column taller than its container, by request and by dragging, and
// swipe gestures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_backend.h"

namespace {

std::vector<std::string> events;

void note(lv_event_t *e)
{
    switch (lv_event_get_code(e)) {
    case LV_EVENT_SCROLL_BEGIN: events.push_back("begin"); break;
    case LV_EVENT_SCROLL_END: events.push_back("end"); break;
    case LV_EVENT_CLICKED: events.push_back("clicked"); break;
    case LV_EVENT_GESTURE: events.push_back("gesture"); break;
    default: break;
    }
}

class GuiScroll : public ::testing::Test {
protected:
    void SetUp() override
    {
        events.clear();
        gui_backend_init();
        scr = lv_obj_create(nullptr);
        lv_obj_clear_flag(scr, LV_OBJ_FLAG_SCROLLABLE);
        lv_disp_load_scr(scr);
        // The palette toolbar: 42×160, seven 36×36 buttons 2 px apart.
        bar = lv_obj_create(scr);
        lv_obj_set_size(bar, 42, 160);
        lv_obj_set_pos(bar, 2, 33);
        lv_obj_set_style_pad_all(bar, 0, 0);
        lv_obj_set_style_border_width(bar, 0, 0);
        lv_obj_set_scroll_dir(bar, LV_DIR_VER);
        lv_obj_add_event_cb(bar, note, LV_EVENT_ALL, nullptr);
        for (int i = 0; i < 7; i++) {
            btns[i] = lv_btn_create(bar);
            lv_obj_set_size(btns[i], 36, 36);
            lv_obj_align(btns[i], LV_ALIGN_TOP_MID, 0, -8 + 38 * i + 8);
            lv_obj_add_event_cb(btns[i], note, LV_EVENT_CLICKED, nullptr);
        }
        lv_obj_update_layout(scr);
    }
    void TearDown() override { gui_backend_deinit(); }
    lv_coord_t screen_y(lv_obj_t *o)
    {
        lv_area_t a;
        lv_obj_get_coords(o, &a);
        return a.y1;
    }
    lv_obj_t *scr = nullptr, *bar = nullptr, *btns[7] = {};
};

TEST_F(GuiScroll, ScrollToIsBoundedByTheContentAndMovesTheChildren)
{
    // Content: 7 × 38 - 2 = 264 px in a 160 px box.
    EXPECT_EQ(lv_obj_get_scroll_bottom(bar), 264 - 160);
    lv_obj_scroll_to_y(bar, 100, LV_ANIM_ON);
    EXPECT_EQ(events, (std::vector<std::string>{"begin"})); // the end comes with the animation's
    gui_backend_run(500);
    EXPECT_EQ(lv_obj_get_scroll_y(bar), 100);
    EXPECT_EQ(screen_y(btns[0]), 33 - 100);
    EXPECT_EQ(lv_obj_get_y(btns[0]), 0); // positions stay relative to the content
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
    lv_obj_scroll_to_y(bar, 1000, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(bar), 104);
    lv_obj_scroll_to_y(bar, -5, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(bar), 0);
}

// As on the device: an immediate scroll reports its begin and end at once, an
// animated one its end only when the animation ends; a request that moves
// nothing reports nothing, and an immediate one cuts a running animation short.
TEST_F(GuiScroll, ScrollRequestsReportBeginAndEnd)
{
    struct {
        const char *name;
        lv_anim_enable_t first;
        lv_coord_t first_y;
        bool second; // an immediate request to 30 right after the first
        std::vector<std::string> at_once, settled;
        lv_coord_t final_y;
    } cases[] = {
        {"immediate", LV_ANIM_OFF, 60, false, {"begin", "end"}, {"begin", "end"}, 60},
        {"animated", LV_ANIM_ON, 60, false, {"begin"}, {"begin", "end"}, 60},
        {"to where it is", LV_ANIM_ON, 0, false, {}, {}, 0},
        {"past the end, immediate", LV_ANIM_OFF, 500, false, {"begin", "end"}, {"begin", "end"}, 104},
        {"animated, then immediate", LV_ANIM_ON, 60, true, {"begin", "begin", "end"}, {"begin", "begin", "end"}, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lv_obj_scroll_to_y(bar, 0, LV_ANIM_OFF);
        events.clear();
        lv_obj_scroll_to_y(bar, c.first_y, c.first);
        if (c.second) lv_obj_scroll_to_y(bar, 30, LV_ANIM_OFF);
        EXPECT_EQ(events, c.at_once);
        gui_backend_run(500);
        EXPECT_EQ(events, c.settled);
        EXPECT_EQ(lv_obj_get_scroll_y(bar), c.final_y);
    }
}

// The theme's scrollbar: 4 px wide, 6 px in from the right edge and the ends, as
// long as the visible share of the content (148 × 160 / 264 = 89 px), at the
// scroll position; shown by the mode.
TEST_F(GuiScroll, ScrollbarShowsTheVisibleShare)
{
    struct {
        const char *name;
        lv_scrollbar_mode_t mode;
        lv_coord_t scroll;
        lv_coord_t top, bottom; // rows of the bar on the screen; 0, 0 for none
    } cases[] = {
        {"auto, at the top", LV_SCROLLBAR_MODE_AUTO, 0, 33 + 6, 33 + 6 + 88},
        {"auto, at the end", LV_SCROLLBAR_MODE_AUTO, 104, 33 + 6 + 59, 33 + 6 + 59 + 88},
        {"off", LV_SCROLLBAR_MODE_OFF, 0, 0, 0},
        {"active, while nothing scrolls", LV_SCROLLBAR_MODE_ACTIVE, 0, 0, 0},
        {"on", LV_SCROLLBAR_MODE_ON, 0, 33 + 6, 33 + 6 + 88},
    };
    const lv_coord_t x = 2 + 42 - 1 - 6 - 1; // inside the bar's 4 columns
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lv_obj_set_scrollbar_mode(bar, LV_SCROLLBAR_MODE_OFF);
        lv_obj_scroll_to_y(bar, c.scroll, LV_ANIM_OFF);
        gui_backend_refresh();
        std::vector<lv_color_t> plain;
        for (lv_coord_t y = 33; y < 193; y++) plain.push_back(gui_backend_pixel(x, y));
        lv_obj_set_scrollbar_mode(bar, c.mode);
        gui_backend_refresh();
        lv_coord_t first = 0, last = 0;
        for (lv_coord_t y = 33; y < 193; y++) {
            if (gui_backend_pixel(x, y).full == plain[(size_t)(y - 33)].full) continue;
            if (!first) first = y;
            last = y;
        }
        EXPECT_EQ(first, c.top);
        EXPECT_EQ(last, c.bottom);
    }
}

TEST_F(GuiScroll, CleaningAPanelStartsItsNewContentUnscrolled)
{
    // A tab panel scrolled down and then refilled shows the new content from its top.
    lv_obj_scroll_to_y(bar, 60, LV_ANIM_OFF);
    lv_obj_clean(bar);
    EXPECT_EQ(lv_obj_get_scroll_y(bar), 0);
    lv_obj_t *row = lv_obj_create(bar);
    lv_obj_set_size(row, 36, 36);
    lv_obj_set_pos(row, 0, 5);
    lv_obj_update_layout(scr);
    EXPECT_EQ(screen_y(row), 33 + 5);
}

TEST_F(GuiScroll, DraggingScrollsAndSuppressesTheClick)
{
    gui_backend_press(20, 150);
    gui_backend_press(20, 140);
    gui_backend_press(20, 120);
    gui_backend_press(20, 110);
    gui_backend_run(LV_INDEV_DEF_READ_PERIOD * 4);
    EXPECT_EQ(lv_obj_get_scroll_y(bar), 40);
    // Released, the content goes on by the drag's smoothed speed (11 px a reading),
    // slowing by a tenth each reading: 9 + 8 + ... + 1 more.
    gui_backend_release();
    gui_backend_run(500);
    EXPECT_EQ(lv_obj_get_scroll_y(bar), 40 + 45);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
    // A plain tap still clicks.
    events.clear();
    gui_backend_tap(20, 60);
    EXPECT_EQ(events, (std::vector<std::string>{"clicked"}));
}

TEST_F(GuiScroll, NotScrollableContainersKeepTheirContentStill)
{
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_SCROLLABLE);
    gui_backend_press(20, 150);
    gui_backend_press(20, 100);
    gui_backend_release();
    gui_backend_run(200);
    EXPECT_EQ(lv_obj_get_scroll_y(bar), 0);
}

TEST_F(GuiScroll, SwipeOnAPictureIsAGestureOfItsOwn)
{
    static lv_dir_t dir;
    dir = LV_DIR_NONE;
    lv_obj_t *pic = lv_obj_create(scr);
    lv_obj_set_size(pic, 200, 100);
    lv_obj_set_pos(pic, 100, 100);
    lv_obj_clear_flag(pic, LV_OBJ_FLAG_GESTURE_BUBBLE);
    lv_obj_add_event_cb(
        pic,
        [](lv_event_t *e) {
            if (lv_event_get_code(e) == LV_EVENT_GESTURE) dir = lv_indev_get_gesture_dir(lv_indev_get_act());
        },
        LV_EVENT_ALL, nullptr);
    gui_backend_press(280, 150);
    gui_backend_press(240, 150);
    gui_backend_press(200, 152);
    gui_backend_release();
    gui_backend_run(200);
    EXPECT_EQ(dir, LV_DIR_LEFT);
}

} // namespace
