// Switches: a tap toggles the checked state with one VALUE_CHANGED and slides
// the knob; the program sets the state without an event.
#include <gtest/gtest.h>

#include <string>

#include "gui_screen_fixture.h"

namespace {

int changes;

class GuiSwitch : public GuiScreen {
protected:
    void SetUp() override
    {
        GuiScreen::SetUp();
        changes = 0;
        sw = lv_switch_create(scr);
        lv_obj_set_size(sw, 58, 22);
        lv_obj_set_pos(sw, 155, 157);
        lv_obj_add_event_cb(sw, [](lv_event_t *) { changes++; }, LV_EVENT_VALUE_CHANGED, nullptr);
        lv_obj_update_layout(scr);
    }
    lv_obj_t *sw = nullptr;
};

TEST_F(GuiSwitch, TapsToggleAndTheKnobFollows)
{
    struct {
        bool start_on;
        int taps;
        bool on;
    } cases[] = {{false, 1, true}, {true, 1, false}, {false, 2, false}, {true, 3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start_on << " tapped " << c.taps);
        changes = 0;
        if (c.start_on)
            lv_obj_add_state(sw, LV_STATE_CHECKED);
        else
            lv_obj_clear_state(sw, LV_STATE_CHECKED);
        for (int i = 0; i < c.taps; i++) gui_backend_click_obj(sw);
        gui_backend_run(300);
        EXPECT_EQ(lv_obj_has_state(sw, LV_STATE_CHECKED), c.on);
        EXPECT_EQ(changes, c.taps);
        // The white knob sits at the end the state names; the other end shows the track.
        gui_backend_refresh();
        lv_color_t left = gui_backend_pixel(155 + 11, 157 + 11), right = gui_backend_pixel(155 + 46, 157 + 11);
        EXPECT_EQ((c.on ? right : left).full, 0xFFFFFFFFu);
        EXPECT_NE((c.on ? left : right).full, 0xFFFFFFFFu);
    }
}

TEST_F(GuiSwitch, DefaultSizeAndCheckedColour)
{
    lv_obj_t *plain = lv_switch_create(scr);
    lv_obj_update_layout(plain);
    EXPECT_EQ(lv_obj_get_width(plain), 52);
    EXPECT_EQ(lv_obj_get_height(plain), 30);
    lv_obj_add_state(sw, LV_STATE_CHECKED);
    lv_obj_t *slider = lv_slider_create(scr);
    lv_obj_set_pos(slider, 30, 40);
    lv_slider_set_value(slider, 30, LV_ANIM_OFF);
    gui_backend_refresh();
    EXPECT_EQ(gui_backend_pixel(155 + 11, 157 + 11).full, lv_color_hex(0x2196F3).full); // the primary track
    if (const char *dir = getenv("TEST_OUTPUT_DIR"))
        gui_backend_save_png((std::string(dir) + "/switch_and_slider.png").c_str());
}

} // namespace
