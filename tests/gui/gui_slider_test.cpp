// Sliders dragged by the scripted pointer: one VALUE_CHANGED per value step,
// the value under the pointer at the end, ranges, and animated values.
#include <gtest/gtest.h>

#include <vector>

#include "gui_screen_fixture.h"

namespace {

std::vector<int32_t> changes;

class GuiSlider : public GuiScreen {
protected:
    void SetUp() override
    {
        GuiScreen::SetUp();
        changes.clear();
        slider = lv_slider_create(scr);
        lv_obj_set_pos(slider, 50, 100);
        lv_obj_add_event_cb(
            slider, [](lv_event_t *e) { changes.push_back(lv_slider_get_value(lv_event_get_target(e))); },
            LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // Press at column x0 of the slider and move `step` px a reading `steps` times.
    void drag(lv_coord_t x0, lv_coord_t step, int steps)
    {
        lv_obj_update_layout(scr);
        lv_area_t a;
        lv_obj_get_coords(slider, &a);
        lv_coord_t y = (a.y1 + a.y2) / 2;
        for (int i = 0; i <= steps; i++) gui_backend_press(a.x1 + x0 + step * i, y);
        gui_backend_release();
        gui_backend_run(LV_INDEV_DEF_READ_PERIOD * (steps + 3));
    }
    lv_obj_t *slider = nullptr;
};

TEST_F(GuiSlider, DraggedAcrossItStepsThroughEveryValue)
{
    struct {
        const char *name;
        lv_coord_t width;
        int32_t min, max;
        lv_coord_t x0, step;
        int steps;
        std::vector<int32_t> expected;
    } cases[] = {
        // One pixel per value: each reading is one step.
        {"1 px per value", 100, 0, 100, 20, 1, 5, {20, 21, 22, 23, 24, 25}},
        {"leftwards", 100, 0, 100, 20, -1, 3, {20, 19, 18, 17}},
        // Two pixels per value: a 1 px move changes the value every other reading.
        {"2 px per value", 200, 0, 100, 40, 1, 4, {20, 21, 22}},
        {"negative range", 144, -20, 124, 0, 1, 3, {-20 + 0, -19, -18, -17}},
        // Beyond the ends the value stops at the limit and is not sent again.
        {"past the right end", 100, 0, 100, 98, 2, 4, {98, 100}},
        {"the distance range", 144, 50, 300, 72, 0, 3, {175}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        lv_obj_set_width(slider, c.width);
        lv_slider_set_range(slider, c.min, c.max);
        lv_slider_set_value(slider, c.min == 0 ? 50 : c.max, LV_ANIM_OFF);
        drag(c.x0, c.step, c.steps);
        EXPECT_EQ(changes, c.expected);
        EXPECT_EQ(lv_slider_get_value(slider), c.expected.back());
        EXPECT_FALSE(lv_slider_is_dragged(slider));
    }
}

TEST_F(GuiSlider, ValueSetByTheProgramIsBoundedAndAnimatedOnlyInItsLook)
{
    lv_obj_set_size(slider, 100, 10);
    lv_slider_set_range(slider, 10, 100);
    lv_slider_set_value(slider, 5, LV_ANIM_OFF);
    EXPECT_EQ(lv_slider_get_value(slider), 10);
    lv_slider_set_value(slider, 1000, LV_ANIM_OFF);
    EXPECT_EQ(lv_slider_get_value(slider), 100);
    // Animated: the value is the new one at once; only the indicator moves over the style's time.
    lv_obj_set_style_anim_time(slider, 300, 0);
    lv_slider_set_value(slider, 50, LV_ANIM_ON);
    EXPECT_EQ(lv_slider_get_value(slider), 50);
    EXPECT_TRUE(changes.empty()); // a value set by the program is no change event
    gui_backend_refresh();
    lv_area_t a;
    lv_obj_get_coords(slider, &a);
    lv_color_t start = gui_backend_pixel(a.x1 + 60, (a.y1 + a.y2) / 2);
    gui_backend_run(400);
    gui_backend_refresh();
    lv_color_t settled = gui_backend_pixel(a.x1 + 60, (a.y1 + a.y2) / 2);
    EXPECT_NE(start.full, settled.full); // the indicator left column 60 behind
}

} // namespace
