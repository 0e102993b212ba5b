// The thermal view over the simulated scene, with the real library turning
// the simulated detector's frames into the picture and the matrices: the
// overlays read the scene's temperatures, and a screenshot of the view in each
// language is saved with the test output.
#include "ui_fixture.h"
#include "ui_scene.h"

namespace {

class HomeScene : public WithLiveDetector<UiTest> {
protected:
    bool pump_pictures() const override { return false; }
};

float number(lv_obj_t *label) { return std::strtof(lv_label_get_text(label), nullptr); }

TEST_F(HomeScene, ViewReadsTheSceneInBothLanguages)
{
    struct {
        SYSTEMLANGUAGE lang;
        const char *file;
        const char *alarm;
    } const cases[] = {{LANGUAGE_ENGLISH, "thermal_view_en.png", "High Temp Alarm!"},
                       {LANGUAGE_CHINESE, "thermal_view_cn.png", "高温报警！"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        restart_gui();
        config_get()->system.language = c.lang;
        config_get()->temperature.alarms = {true, 60, true, 10};
        show_box(110, 80, 100, 80);
        interface_flags.show_drag_mark_flag = 1;
        interface_flags.drag_mark_pos_x = 40;
        interface_flags.drag_mark_pos_y = 170;
        boot();
        ASSERT_EQ(lv_scr_act(), home.main_page);
        run(2500);
        // The cup at 80 C is the hottest, the room at 22 C the coldest, the
        // face at 36.5 C in the middle.
        EXPECT_NEAR(number(home.label_max_temp), 80.0f, 1.5f);
        EXPECT_NEAR(number(home.label_min_temp), 22.0f, 1.5f);
        EXPECT_NEAR(number(home.label_temp), 36.5f, 1.0f);
        EXPECT_NEAR(number(home.high_temp_mark_label), 36.5f, 1.5f);  // the box holds the face
        EXPECT_NEAR(number(home.label_mark_temp), 22.0f, 1.5f);       // the spot is on the room
        EXPECT_TRUE(visible(home.high_temp_info_win));
        EXPECT_FALSE(visible(home.low_temp_info_win));
        EXPECT_NE(gui_backend_find_label(home.high_temp_info_win, c.alarm), nullptr);
        gui_backend_refresh();
        // The picture is the scene: the cup (detector columns 88..105) is
        // brighter than the room in the lower left.
        const lv_color_t cup = gui_backend_pixel(260, 150), room = gui_backend_pixel(20, 215);
        EXPECT_GT(cup.ch.red + cup.ch.green + cup.ch.blue, room.ch.red + room.ch.green + room.ch.blue + 100);
        save_screen(c.file);
    }
}

}  // namespace
