// Scripted pointer runs: taps, drags that scroll (or not) a panel of buttons,
// scroll chaining, elastic ends, sliders inside scrolling panels, scrolling a
// pressed button into view, and swipe gestures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_screen_fixture.h"

namespace {

std::vector<std::string> events;

void note(lv_event_t *e)
{
    const char *name = static_cast<const char *>(lv_event_get_user_data(e));
    const char *what = nullptr;
    switch (lv_event_get_code(e)) {
    case LV_EVENT_PRESSED: what = "pressed"; break;
    case LV_EVENT_RELEASED: what = "released"; break;
    case LV_EVENT_CLICKED: what = "clicked"; break;
    case LV_EVENT_PRESS_LOST: what = "lost"; break;
    case LV_EVENT_SCROLL_BEGIN: what = "begin"; break;
    case LV_EVENT_SCROLL_END: what = "end"; break;
    case LV_EVENT_VALUE_CHANGED: what = "value"; break;
    case LV_EVENT_GESTURE: what = "gesture"; break;
    default: return;
    }
    events.push_back(std::string(name) + ":" + what);
}

bool logged(const std::string &line)
{
    for (const std::string &e : events)
        if (e == line) return true;
    return false;
}

// Press at (x, y), move by (dx, dy) on each of `steps` readings, hold still
// for `hold` readings, release, and let any throw or animation run out.
void drag(lv_coord_t x, lv_coord_t y, lv_coord_t dx, lv_coord_t dy, int steps, int hold = 5)
{
    gui_backend_press(x, y);
    for (int i = 1; i <= steps; i++) gui_backend_press(x + dx * i, y + dy * i);
    for (int i = 0; i < hold; i++) gui_backend_press(x + dx * steps, y + dy * steps);
    gui_backend_release();
    gui_backend_run(LV_INDEV_DEF_READ_PERIOD * (steps + hold + 2) + 600);
}

class GuiPointer : public GuiScreen {
protected:
    void SetUp() override
    {
        GuiScreen::SetUp();
        events.clear();
        // A 200×100 panel at (10, 10) scrolling vertically over five 40 px rows.
        panel = lv_obj_create(scr);
        lv_obj_set_size(panel, 200, 100);
        lv_obj_set_pos(panel, 10, 10);
        lv_obj_set_style_pad_all(panel, 0, 0);
        lv_obj_set_style_border_width(panel, 0, 0);
        lv_obj_set_scroll_dir(panel, LV_DIR_VER);
        lv_obj_add_event_cb(panel, note, LV_EVENT_ALL, const_cast<char *>("panel"));
        static const char *names[] = {"b0", "b1", "b2", "b3", "b4"};
        for (int i = 0; i < 5; i++) {
            rows[i] = lv_btn_create(panel);
            lv_obj_set_size(rows[i], 180, 40);
            lv_obj_set_pos(rows[i], 10, 50 * i);
            lv_obj_add_event_cb(rows[i], note, LV_EVENT_ALL, const_cast<char *>(names[i]));
        }
        lv_obj_update_layout(scr);
    }
    lv_obj_t *panel = nullptr, *rows[5] = {};
};

struct drag_case {
    const char *name;
    bool elastic;
    lv_coord_t start_scroll;
    lv_coord_t x, y, dx, dy;
    int steps;
    bool clicked;      // the pressed row still gets CLICKED
    bool scrolled;     // the panel reported a scroll begin and end
    lv_coord_t scroll; // the panel's offset once everything settled
};

TEST_F(GuiPointer, DragsScrollThePanelAndAreNoClicks)
{
    const drag_case cases[] = {
        {"tap", true, 0, 100, 20, 0, 0, 0, true, false, 0},
        {"30 px up, held still before the release", true, 0, 100, 70, 0, -10, 3, false, true, 30},
        {"9 px stays under the scroll limit", true, 0, 100, 70, 0, -3, 3, true, false, 0},
        {"sideways on a vertical panel", true, 0, 100, 20, 20, 0, 4, true, false, 0},
        {"down at the top, elastic off: a scroll that moves nothing", false, 0, 100, 20, 0, 10, 3, false, true, 0},
        {"down at the top, elastic on: pulled, then springs back", true, 0, 100, 20, 0, 10, 3, false, true, 0},
        {"up at the bottom, elastic off", false, 140, 100, 70, 0, -10, 3, false, true, 140},
        {"down from the middle", false, 60, 100, 60, 0, 10, 3, false, true, 30},
    };
    for (const drag_case &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        if (c.elastic)
            lv_obj_add_flag(panel, LV_OBJ_FLAG_SCROLL_ELASTIC);
        else
            lv_obj_clear_flag(panel, LV_OBJ_FLAG_SCROLL_ELASTIC);
        lv_obj_scroll_to_y(panel, c.start_scroll, LV_ANIM_OFF);
        events.clear();
        drag(c.x, c.y, c.dx, c.dy, c.steps);
        EXPECT_EQ(lv_obj_get_scroll_y(panel), c.scroll);
        bool clicked = false;
        for (const std::string &e : events) clicked |= e.find(":clicked") != std::string::npos;
        EXPECT_EQ(clicked, c.clicked);
        EXPECT_EQ(logged("panel:begin"), c.scrolled);
        EXPECT_EQ(logged("panel:end"), c.scrolled);
    }
}

TEST_F(GuiPointer, ElasticPullFollowsAtAQuarter)
{
    gui_backend_press(100, 20);
    for (int i = 1; i <= 3; i++) gui_backend_press(100, 20 + 10 * i);
    gui_backend_run(LV_INDEV_DEF_READ_PERIOD * 4);
    // The reading that starts the scroll moves the content fully, the first pixel
    // past the end included; once past it, each 10 px pull moves (10 - 2) / 4.
    EXPECT_EQ(lv_obj_get_scroll_y(panel), -10 - 2 - 2);
    gui_backend_release();
    gui_backend_run(800);
    EXPECT_EQ(lv_obj_get_scroll_y(panel), 0);
}

TEST_F(GuiPointer, ScrollChainsToTheParentAtTheInnerEnd)
{
    // An inner list, at its own top, in the panel scrolled down by 30.
    lv_obj_t *inner = lv_obj_create(panel);
    lv_obj_set_size(inner, 180, 40);
    lv_obj_set_pos(inner, 10, 60);
    lv_obj_set_style_pad_all(inner, 0, 0);
    lv_obj_set_scroll_dir(inner, LV_DIR_VER);
    lv_obj_clear_flag(inner, LV_OBJ_FLAG_SCROLL_ELASTIC);
    lv_obj_t *tall = lv_obj_create(inner);
    lv_obj_set_size(tall, 100, 120);
    lv_obj_clear_flag(tall, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(panel, LV_OBJ_FLAG_SCROLL_ELASTIC);
    struct {
        const char *name;
        bool chain;
        lv_coord_t panel_scroll;
    } cases[] = {
        {"chained: the parent moves", true, 0},
        {"not chained: the inner list only shows its end", false, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chain)
            lv_obj_add_flag(inner, LV_OBJ_FLAG_SCROLL_CHAIN);
        else
            lv_obj_clear_flag(inner, LV_OBJ_FLAG_SCROLL_CHAIN);
        lv_obj_scroll_to_y(panel, 30, LV_ANIM_OFF);
        lv_obj_update_layout(scr);
        drag(100, 45, 0, 10, 3);
        EXPECT_EQ(lv_obj_get_scroll_y(panel), c.panel_scroll);
        EXPECT_EQ(lv_obj_get_scroll_y(inner), 0);
    }
}

TEST_F(GuiPointer, DragStartingOnASliderMovesTheSliderNotThePanel)
{
    lv_obj_t *slider = lv_slider_create(rows[1]);
    lv_obj_set_size(slider, 100, 10);
    lv_obj_center(slider);
    lv_slider_set_range(slider, 0, 100);
    lv_obj_add_event_cb(slider, note, LV_EVENT_VALUE_CHANGED, const_cast<char *>("slider"));
    lv_obj_update_layout(scr);
    lv_area_t a;
    lv_obj_get_coords(slider, &a);
    // Diagonal, mostly upwards: a drag that would scroll the panel if it began on the row.
    drag(a.x1 + 10, (a.y1 + a.y2) / 2, 5, -10, 6);
    EXPECT_EQ(lv_obj_get_scroll_y(panel), 0);
    EXPECT_FALSE(logged("panel:begin"));
    EXPECT_EQ(lv_slider_get_value(slider), 40);
    EXPECT_TRUE(logged("slider:value"));
}

TEST_F(GuiPointer, PressingAPartlyHiddenButtonScrollsItIntoView)
{
    struct {
        int row;
        lv_coord_t start, settled;
    } cases[] = {
        {1, 0, 0},  // fully visible: nothing moves
        {2, 20, 40}, // its lower 20 px hidden: the panel scrolls until it shows whole
        {0, 30, 0},  // its upper 30 px hidden: back to the top
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        lv_obj_scroll_to_y(panel, c.start, LV_ANIM_OFF);
        lv_obj_update_layout(scr);
        // Focus moves only to a newly pressed object: press the screen first.
        gui_backend_tap(300, 200);
        events.clear();
        lv_area_t a;
        lv_obj_get_coords(rows[c.row], &a);
        lv_coord_t y = LV_MAX(a.y1, 10) + 2;
        gui_backend_tap(100, LV_MIN(y, 105));
        gui_backend_run(500);
        EXPECT_EQ(lv_obj_get_scroll_y(panel), c.settled);
        std::string me = std::string("b") + char('0' + c.row);
        EXPECT_TRUE(logged(me + ":clicked"));
        EXPECT_EQ(logged("panel:end"), c.settled != c.start);
    }
}

TEST_F(GuiPointer, PressLostWhenThePointerLeavesAnObjectThatDoesNotLockThePress)
{
    lv_obj_clear_flag(rows[0], LV_OBJ_FLAG_PRESS_LOCK);
    lv_obj_clear_flag(panel, LV_OBJ_FLAG_SCROLLABLE);
    drag(150, 20, 14, 0, 4); // slides off the row's right end onto the panel
    EXPECT_TRUE(logged("b0:pressed"));
    EXPECT_TRUE(logged("b0:lost"));
    EXPECT_FALSE(logged("b0:clicked"));
    EXPECT_TRUE(logged("panel:pressed"));
}

TEST_F(GuiPointer, SwipesReportTheirDirectionAndStillClick)
{
    static lv_dir_t dir;
    lv_obj_t *pic = lv_obj_create(scr);
    lv_obj_set_size(pic, 300, 110);
    lv_obj_set_pos(pic, 10, 120);
    lv_obj_clear_flag(pic, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_clear_flag(pic, LV_OBJ_FLAG_GESTURE_BUBBLE);
    lv_obj_add_event_cb(pic, note, LV_EVENT_ALL, const_cast<char *>("pic"));
    lv_obj_add_event_cb(
        pic, [](lv_event_t *) { dir = lv_indev_get_gesture_dir(lv_indev_get_act()); }, LV_EVENT_GESTURE, nullptr);
    struct {
        const char *name;
        lv_coord_t x, y, dx, dy;
        int steps;
        lv_dir_t dir;
    } cases[] = {
        {"fast left", 250, 170, -20, 0, 4, LV_DIR_LEFT},   {"fast right", 50, 170, 20, 0, 4, LV_DIR_RIGHT},
        {"fast up", 150, 225, 0, -25, 4, LV_DIR_TOP},      {"fast down", 150, 125, 0, 25, 4, LV_DIR_BOTTOM},
        {"slow left, 80 px", 250, 170, -2, 0, 40, LV_DIR_NONE}, {"fast but short", 250, 170, -20, 0, 2, LV_DIR_NONE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        dir = LV_DIR_NONE;
        drag(c.x, c.y, c.dx, c.dy, c.steps, 1);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(logged("pic:gesture"), c.dir != LV_DIR_NONE);
        // As on the device, the release after a swipe is still a click: a view that
        // must not react to both checks the gesture direction itself.
        EXPECT_TRUE(logged("pic:clicked"));
        EXPECT_EQ(lv_indev_get_gesture_dir(gui_backend_indev()), c.dir);
    }
}

// A press that takes its object away (a dialog closing, a page replacing the
// menu) and waits for the release: the rest of the press, however long, and
// its release reach nothing beneath; the next press does.
TEST_F(GuiPointer, WaitReleaseKeepsTheRestOfThePressFromWhatIsBeneath)
{
    lv_obj_clear_flag(panel, LV_OBJ_FLAG_SCROLLABLE);
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "hidden");
        events.clear();
        lv_obj_t *cover = lv_btn_create(panel);
        lv_obj_set_size(cover, 180, 40);
        lv_obj_set_pos(cover, 10, 0);
        lv_obj_add_event_cb(cover, note, LV_EVENT_ALL, const_cast<char *>("cover"));
        lv_obj_add_event_cb(
            cover,
            [](lv_event_t *e) {
                lv_obj_t *self = lv_event_get_target(e);
                if (lv_event_get_user_data(e))
                    lv_obj_del(self);
                else
                    lv_obj_add_flag(self, LV_OBJ_FLAG_HIDDEN);
                lv_indev_wait_release(lv_event_get_indev(e));
            },
            LV_EVENT_PRESSED, deleted ? cover : nullptr);
        lv_obj_update_layout(scr);
        drag(100, 20, 3, 0, 4, 10);
        EXPECT_TRUE(logged("cover:pressed"));
        EXPECT_FALSE(logged("cover:released"));
        EXPECT_FALSE(logged("cover:clicked"));
        EXPECT_EQ(logged("cover:lost"), !deleted);  // a hidden object still hears it lost the press
        EXPECT_FALSE(logged("b0:pressed"));
        EXPECT_FALSE(logged("b0:clicked"));
        EXPECT_FALSE(logged("panel:pressed"));
        events.clear();
        drag(100, 20, 0, 0, 0, 2);
        EXPECT_TRUE(logged("b0:pressed"));
        EXPECT_TRUE(logged("b0:clicked"));
        if (!deleted)
            lv_obj_del(cover);
    }
}

} // namespace
