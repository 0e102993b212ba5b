// The bad-point page: where a touch and the arrows put the marker, and, with
// the real library on the simulated detector, the detector pixel a touch hands
// over and the bad-pixel bit that saving writes into the package of the chosen
// range.
#include <fstream>

#include "calibadpoint_page.h"
#include "factory_page.h"
#include "ui_fixture.h"
#include "ui_scene.h"

namespace {

class BadPoints : public UiTest {
protected:
    // The factory menu as the hidden sequence opens it, then its bad-point
    // entry.
    void open_page()
    {
        boot();
        set_shutter_open(1);
        ASSERT_TRUE(ui_switch_page(FACTORY_PAGE));
        quiet([] { gui_backend_click_obj(factory.btn[MENU_CALIBADPOINT]); });
        settle();
        ASSERT_NE(alibadpoinpage.main_page, nullptr);
    }
    virtual void settle() { quiet([] { gui_backend_run(100); }); }
    template <class F>
    static void quiet(F f)
    {
        testing::internal::CaptureStdout();
        f();
        testing::internal::GetCapturedStdout();
    }
    void tap_screen(lv_coord_t x, lv_coord_t y)
    {
        quiet([x, y] { gui_backend_tap(x, y); });
        settle();
    }
    void click(lv_obj_t *obj)
    {
        quiet([obj] { gui_backend_click_obj(obj); });
        settle();
    }
    static std::string text(lv_obj_t *label) { return lv_label_get_text(label); }
    static lv_point_t marker()
    {
        lv_obj_update_layout(alibadpoinpage.point);
        return {lv_obj_get_x(alibadpoinpage.point), lv_obj_get_y(alibadpoinpage.point)};
    }
};

TEST_F(BadPoints, TouchAndArrowsMoveTheMarkerWithinThePicture)
{
    fill_picture(200, 40, 40);
    open_page();
    EXPECT_EQ(alibadpoinpage.x, 120);
    EXPECT_EQ(alibadpoinpage.y, 90);
    EXPECT_EQ(text(alibadpoinpage.label_x), "x : 120");
    EXPECT_EQ(shutter_open.load(), 0);  // the frame thread runs again
    EXPECT_EQ(config_get()->temperature.temp_range, TEMP_RANGE_NEG20_150);
    lv_area_t a;
    lv_obj_get_coords(alibadpoinpage.calibadpoint_page, &a);
    EXPECT_EQ(a.x1, 80);
    EXPECT_EQ(a.y1, 0);
    EXPECT_EQ(lv_area_get_width(&a), 240);
    EXPECT_EQ(lv_area_get_height(&a), 180);
    save_screen("factory_bad_point.png");

    struct {
        lv_coord_t sx, sy;
        int x, y;
    } const taps[] = {
        {201, 91, 121, 91},   // picture pixel = screen - (80, 0)
        {319, 179, 239, 179}, // right and bottom edges
        {80, 0, 0, 0},
    };
    for (const auto &t : taps) {
        SCOPED_TRACE(testing::Message() << t.sx << "," << t.sy);
        tap_screen(t.sx, t.sy);
        EXPECT_EQ(alibadpoinpage.x, t.x);
        EXPECT_EQ(alibadpoinpage.y, t.y);
        EXPECT_EQ(text(alibadpoinpage.label_x), "x : " + std::to_string(t.x));
        EXPECT_EQ(text(alibadpoinpage.label_y), "y : " + std::to_string(t.y));
        EXPECT_EQ(marker().x, t.x - 12);
        EXPECT_EQ(marker().y, t.y - 12);
    }
    // A press on the picture released left of it: the left edge.
    quiet([] {
        gui_backend_pointer(84, 60, true);
        gui_backend_pointer(83, 60, true);
        gui_backend_pointer(70, 60, false);
        gui_backend_run(200);
    });
    EXPECT_EQ(alibadpoinpage.x, 0);
    EXPECT_EQ(alibadpoinpage.y, 60);

    struct {
        int from_x, from_y, arrow, x, y;
    } const arrows[] = {
        {239, 100, 0, 239, 100}, {238, 100, 0, 239, 100}, {0, 100, 1, 0, 100},   {5, 100, 1, 4, 100},
        {50, 0, 2, 50, 0},       {50, 10, 2, 50, 9},      {50, 179, 3, 50, 179}, {50, 178, 3, 50, 179},
    };
    for (const auto &r : arrows) {
        SCOPED_TRACE(testing::Message() << "arrow " << r.arrow << " from " << r.from_x << "," << r.from_y);
        alibadpoinpage.x = r.from_x;
        alibadpoinpage.y = r.from_y;
        click(alibadpoinpage.btn[r.arrow]);
        EXPECT_EQ(alibadpoinpage.x, r.x);
        EXPECT_EQ(alibadpoinpage.y, r.y);
        EXPECT_EQ(text(alibadpoinpage.label_x), "x : " + std::to_string(r.x));
        EXPECT_EQ(marker().y, r.y - 12);
    }
}

// The menu entry is pressed and the page built on the press, under the finger,
// which stays down for a few readings as a finger does: the page still opens
// with the picture's centre chosen (the menu entry lies over picture pixel
// (11, 173)), and the marker on it.
TEST_F(BadPoints, TheFingerThatOpensThePageChoosesNothingOnIt)
{
    fill_picture(200, 40, 40);
    for (uint32_t held_ms : {40u, 150u, 700u}) {
        SCOPED_TRACE(held_ms);
        restart_gui();
        boot();
        set_shutter_open(1);
        ASSERT_TRUE(ui_switch_page(FACTORY_PAGE));
        lv_area_t a;
        lv_obj_update_layout(factory.btn[MENU_CALIBADPOINT]);
        lv_obj_get_coords(factory.btn[MENU_CALIBADPOINT], &a);
        quiet([&a, held_ms] {
            gui_backend_press((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2);
            gui_backend_run(held_ms);
            gui_backend_release();
            gui_backend_run(100);
        });
        ASSERT_NE(alibadpoinpage.main_page, nullptr);
        EXPECT_EQ(alibadpoinpage.x, 120);
        EXPECT_EQ(alibadpoinpage.y, 90);
        EXPECT_EQ(text(alibadpoinpage.label_x), "x : 120");
        EXPECT_EQ(text(alibadpoinpage.label_y), "y : 90");
        EXPECT_EQ(marker().x, 120 - 12);
        EXPECT_EQ(marker().y, 90 - 12);
        if (held_ms == 150)
            save_screen("factory_bad_point_entry.png");
        // A tap of the user's own on the picture chooses as before.
        tap_screen(201, 91);
        EXPECT_EQ(alibadpoinpage.x, 121);
        EXPECT_EQ(alibadpoinpage.y, 91);
    }
}

TEST_F(BadPoints, TheLivePictureFillsThePicture)
{
    fill_picture(10, 200, 30);  // red, green, blue as the library delivers it
    open_page();
    gui_backend_refresh();
    const lv_color_t c = gui_backend_pixel(300, 20);
    EXPECT_NEAR(c.ch.red, 10, 2);
    EXPECT_NEAR(c.ch.green, 200, 2);
    EXPECT_NEAR(c.ch.blue, 30, 2);
}

// The real library over the simulated detector. The picture pump stays on: it
// only signals a picture, so the interface never waits for one, while the
// frames the tests run fill it.
class BadPointsScene : public WithLiveDetector<BadPoints> {
protected:
    void settle() override { run(200); }
    // Bit 15 of the gain entry of detector pixel (c, r) in every slice of a
    // package file.
    static std::vector<bool> bad_bits(const std::string &path, int c, int r)
    {
        std::ifstream f(path, std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
        auto u16 = [&b](size_t o) { return static_cast<uint32_t>(b[o] | b[o + 1] << 8); };
        auto i32 = [&b](size_t o) { return static_cast<uint32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | b[o + 3] << 24); };
        const size_t k = i32(0) + 30 + u16(82) + i32(84), slice = 120 * 90 * 2;
        std::vector<bool> bits;
        for (size_t s = 0; s * slice < i32(88); ++s)
            bits.push_back((u16(k + s * slice + (static_cast<size_t>(r) * 120 + c) * 2) & 0x8000) != 0);
        return bits;
    }

};

TEST_F(BadPointsScene, AddedPixelIsSavedIntoThePackageOfTheChosenRange)
{
    boot();
    run(400);
    set_shutter_open(1);
    ASSERT_TRUE(ui_switch_page(FACTORY_PAGE));
    quiet([] { gui_backend_click_obj(factory.btn[MENU_CALIBADPOINT]); });
    run(1500);
    ASSERT_NE(alibadpoinpage.main_page, nullptr);
    EXPECT_EQ(is_calibadpoint, 1);
    save_screen("factory_bad_point_scene.png");
    const std::string low = at(CV_low_date_path), high = at(CV_high_date_path);
    ASSERT_EQ(bad_bits(low, 60, 45), std::vector<bool>(bad_bits(low, 60, 45).size(), false));

    // Screen (201, 91) is picture pixel (121, 91), detector pixel (60, 45).
    tap_screen(201, 91);
    click(alibadpoinpage.btn_fun[1]);  // add
    click(alibadpoinpage.btn_fun[2]);  // finish: saved into the low range's package
    const std::vector<bool> low_bits = bad_bits(low, 60, 45);
    ASSERT_FALSE(low_bits.empty());
    EXPECT_EQ(low_bits, std::vector<bool>(low_bits.size(), true));
    EXPECT_EQ(bad_bits(low, 61, 45), std::vector<bool>(low_bits.size(), false));
    EXPECT_EQ(bad_bits(low, 60, 46), std::vector<bool>(low_bits.size(), false));
    EXPECT_EQ(bad_bits(high, 60, 45), std::vector<bool>(bad_bits(high, 60, 45).size(), false));

    // The high range, then a pixel at the picture's far corner.
    lv_dropdown_set_selected(alibadpoinpage.dropdown, 1);
    quiet([] { lv_event_send(alibadpoinpage.dropdown, LV_EVENT_VALUE_CHANGED, nullptr); });
    EXPECT_EQ(config_get()->temperature.temp_range, TEMP_RANGE_100_400);
    run(400);
    tap_screen(319, 179);
    click(alibadpoinpage.btn_fun[1]);
    click(alibadpoinpage.btn_fun[2]);
    const std::vector<bool> high_bits = bad_bits(high, 119, 89);
    ASSERT_FALSE(high_bits.empty());
    EXPECT_EQ(high_bits, std::vector<bool>(high_bits.size(), true));
    EXPECT_EQ(bad_bits(low, 119, 89), std::vector<bool>(low_bits.size(), false));
}

// Opened by a finger that rests on the menu entry as fingers do, the page's
// "add" and "finish" store the detector pixel under the picture's centre, not
// the one under where the finger was.
TEST_F(BadPointsScene, AddAndFinishRightAfterEntryStoreTheCentrePixel)
{
    boot();
    run(400);
    set_shutter_open(1);
    ASSERT_TRUE(ui_switch_page(FACTORY_PAGE));
    lv_area_t a;
    lv_obj_update_layout(factory.btn[MENU_CALIBADPOINT]);
    lv_obj_get_coords(factory.btn[MENU_CALIBADPOINT], &a);
    quiet([&a] {
        gui_backend_press((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2);
        gui_backend_run(150);
        gui_backend_release();
    });
    run(1500);
    ASSERT_NE(alibadpoinpage.main_page, nullptr);
    const std::string low = at(CV_low_date_path);
    click(alibadpoinpage.btn_fun[1]);  // add
    click(alibadpoinpage.btn_fun[2]);  // finish
    const std::vector<bool> centre = bad_bits(low, 60, 45);
    ASSERT_FALSE(centre.empty());
    EXPECT_EQ(centre, std::vector<bool>(centre.size(), true));
    // Picture pixel (11, 173), under the menu entry.
    EXPECT_EQ(bad_bits(low, 5, 86), std::vector<bool>(centre.size(), false));
}

}  // namespace
