// The thermal view over the simulated scene, with the real library turning
// the simulated detector's frames into the picture and the matrices: the
// overlays read the scene's temperatures, and a screenshot of the view in each
// language is saved with the test output.
#include "ui_fixture.h"
#include "home_toolbar.h"
#include "support/text_file.h"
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

// The palette chosen on the toolbar reaches the library's picture and the
// settings file.
TEST_F(HomeScene, PaletteFromTheToolbarReachesTheLibraryAndTheSettingsFile)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    boot();
    run(400);
    auto tap = [this](lv_point_t p) {
        gui_backend_pointer(p.x, p.y, true);
        gui_backend_pointer(p.x, p.y, false);
        run(120);
    };
    auto centre = [](lv_obj_t *o) {
        lv_obj_update_layout(o);
        lv_area_t a;
        lv_obj_get_coords(o, &a);
        return lv_point_t{static_cast<lv_coord_t>((a.x1 + a.x2) / 2), static_cast<lv_coord_t>((a.y1 + a.y2) / 2)};
    };
    tap({100, 170});  // the picture
    ASSERT_NE(bottom_toolbar.left_btn, nullptr);
    tap(centre(bottom_toolbar.left_btn));
    ASSERT_NE(home.left_tool_bar, nullptr);
    // Lava lies below the toolbar's height: the list is pushed up first.
    const lv_point_t from = centre(left_toolbar.btn_rainbow);
    gui_backend_pointer(from.x, from.y, true);
    for (int dy = 15; dy <= 90; dy += 15)
        gui_backend_pointer(from.x, static_cast<lv_coord_t>(from.y - dy), true);
    gui_backend_pointer(from.x, static_cast<lv_coord_t>(from.y - 90), false);
    run(600);
    gui_backend_refresh();
    const std::vector<lv_color_t> before(gui_backend_frame(), gui_backend_frame() + 320 * 240);
    tap(centre(left_toolbar.btn_lava));
    run(400);

    EXPECT_EQ(config_get()->color_mode, COLOR_LAVA);
    const std::string file = read_text(root_ + CONFIG_FILE);
    EXPECT_NE(file.find("\"color_mode\":\t4"), std::string::npos) << file;
    ITA_PARAM_INFO info = {};
    ASSERT_EQ(ITA_GetParamInfo(instance, &info), ITA_OK);
    EXPECT_EQ(info.palette, ITA_LAVA);
    // The picture in the new colours: most of it differs.
    gui_backend_refresh();
    int changed = 0;
    for (int i = 0; i < 320 * 240; ++i)
        changed += lv_color_to32(before[i]) != lv_color_to32(gui_backend_frame()[i]);
    EXPECT_GT(changed, 320 * 240 / 2);
    lv_obj_t *name = find("Lava");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(visible(name));
    lv_area_t btn;
    lv_obj_get_coords(left_toolbar.btn_lava, &btn);
    EXPECT_EQ(x(name), btn.x2 + 1 + 6);
    save_screen("palette_lava_en.png");
}

}  // namespace
