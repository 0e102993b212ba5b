// The thermal view over the simulated scene, with the real library turning
// the simulated detector's frames into the picture and the matrices: the
// overlays read the scene's temperatures, and a screenshot of the view in each
// language is saved with the test output.
#include "ui_fixture.h"
#include "gallery_parts.h"
#include "home_toolbar.h"
#include "set_page.h"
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

// A hot and a cold rectangle over the room, in detector pixels.
struct Patch {
    int x, y, w, h;
    float t;
};
struct TwoPatches {
    Patch hot, cold;
};

class HomeMarksScene : public HomeScene {
protected:
    void set_scene(const TwoPatches &s)
    {
        SimScene scene;
        for (const Patch &p : {s.hot, s.cold})
            scene.objects.push_back({SimSceneObject::Shape::Rect, double(p.x), double(p.y), 0, double(p.w),
                                     double(p.h), p.t});
        live.hw->withDetector([&](SimDetector &d) { d.frames().setScene(scene.render()); });
    }
    // Frames until the view shows its first picture (a NUC asked for on the
    // way back holds them up for a while).
    bool first_picture()
    {
        for (int i = 0; i < 250 && !lv_img_get_src(home.main_bg); ++i)
            run(40);
        return lv_img_get_src(home.main_bg) != nullptr;
    }
    static float newest_max() { return GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}).max_temp; }
    // Frames until a picture with the patch bright over the room is on the
    // screen (the frames held up by a NUC meanwhile).
    bool picture_of(const Patch &hot)
    {
        auto shown = [&] {
            gui_backend_refresh();
            const lv_color_t p = gui_backend_pixel((hot.x + hot.w / 2) * 8 / 3, (hot.y + hot.h / 2) * 8 / 3);
            const lv_color_t room = gui_backend_pixel(160, 220);
            return p.ch.red + p.ch.green + p.ch.blue > room.ch.red + room.ch.green + room.ch.blue + 100;
        };
        for (int i = 0; i < 250 && !shown(); ++i)
            run(40);
        return shown();
    }
    // The mark (16 x 16, centred on its point) on the patch and its label
    // reading the patch's temperature, both shown.
    static void expect_on(lv_obj_t *img, lv_obj_t *label, const Patch &p)
    {
        EXPECT_TRUE(visible(img));
        EXPECT_TRUE(visible(label));
        const lv_coord_t cx = x(img) + 8, cy = y(img) + 8;
        EXPECT_TRUE(cx >= p.x * 8 / 3 && cx <= (p.x + p.w) * 8 / 3 && cy >= p.y * 8 / 3 && cy <= (p.y + p.h) * 8 / 3)
            << "mark at " << cx << "," << cy;
        EXPECT_NEAR(number(label), p.t, 4.0f) << lv_label_get_text(label);
    }
};

// The marks of the maximum and the minimum come up with the view's first
// picture, on that picture's extremes and with its temperatures: not where the
// page is built, nor by a matrix from before the view was left (the scene
// changed meanwhile). A picture the frame thread handed over just before it
// was stopped is the first one shown on the way back, with its own marks.
TEST_F(HomeMarksScene, FirstPictureAfterTheViewAppearsHasTheMarksOnItsExtremes)
{
    const TwoPatches before = {{6, 62, 20, 20, 60}, {94, 62, 20, 20, 0}};  // bottom left, bottom right
    const TwoPatches away = {{94, 30, 20, 20, 45}, {6, 30, 20, 20, 10}};   // right and left middle
    enum Way { BOOT, SETTINGS, GALLERY, MULTIMETER };
    struct {
        const char *what;
        Way way;
        bool pending;  // a picture handed over as the view is left
    } const cases[] = {
        {"after boot", BOOT, false},
        {"back from the settings", SETTINGS, false},
        {"back from the gallery", GALLERY, false},
        {"back from the multimeter page", MULTIMETER, false},
        {"back from the settings, a picture of before left in the hand-off", SETTINGS, true},
    };
    config_get()->system.language = LANGUAGE_ENGLISH;
    set_scene(before);
    boot();
    int shot = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TwoPatches *shown = &before;
        if (c.way != BOOT) {
            // The view on that scene: its matrices are the newest when it is left.
            set_scene(before);
            for (int i = 0; i < 250 && newest_max() < before.hot.t - 4; ++i)
                run(40);
            const int code = c.way == SETTINGS  ? KEY_CODE_SETTINGS
                             : c.way == GALLERY ? KEY_CODE_GALLERY
                                                : KEY_CODE_MULTIMETER;
            press(code);
            ASSERT_NE(lv_scr_act(), home.main_page);
            if (c.pending) {
                // The frame thread's pass in flight when it was told to stop
                // ends with its picture handed over.
                set_shutter_open(0);
                testing::internal::CaptureStdout();
                for (int i = 0; i < 100 && !data_ready_flag; ++i)
                    ir_frame_pass(&live.thread);
                testing::internal::GetCapturedStdout();
                set_shutter_open(1);
                ASSERT_EQ(data_ready_flag, 1);
            }
            set_scene(away);
            if (c.way == SETTINGS)
                gui_backend_click_obj(set.btn_return);
            else if (c.way == GALLERY)
                gui_backend_click_obj(tools.btn_return_preview);
            else
                press(KEY_CODE_MULTIMETER);
            ASSERT_EQ(lv_scr_act(), home.main_page);
            if (!c.pending)
                shown = &away;
        }
        ASSERT_TRUE(first_picture());
        expect_on(home.img_max_temp, home.label_max_temp, shown->hot);
        expect_on(home.img_min_temp, home.label_min_temp, shown->cold);
        save_screen(("first_picture_" + std::to_string(++shot) + ".png").c_str());
        if (c.pending) {
            // The live pictures that follow the one of before show the scene
            // in front of the lens now: the marks go with them, not with the
            // picture of before until the next one-second refresh.
            ASSERT_TRUE(picture_of(away.hot));
            expect_on(home.img_max_temp, home.label_max_temp, away.hot);
            expect_on(home.img_min_temp, home.label_min_temp, away.cold);
            save_screen("first_live_picture_after_one_of_before.png");
        }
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
