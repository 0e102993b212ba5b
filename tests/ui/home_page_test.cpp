// The thermal view's overlays from a temperature matrix put into the ring:
// alarm windows, the placement of the extreme marks and their labels, the box
// and its region marks, the meter bar, the state kept across visits and the
// first-start language dialog.
#include "dvom_7502.h"
#include "home_toolbar.h"
#include "ui_fixture.h"
#include "ui_img.h"

namespace {

struct Cell {
    int c, r;
    float t;
};

class HomePage : public UiTest {
protected:
    // A matrix of `base` degrees with the given cells, as the newest in the ring.
    static void put_matrix(float base, std::initializer_list<Cell> cells)
    {
        FrameBuffer *slot = Camera_Get_Free_Buffer();
        for (int i = 0; i < RING_MATRIX_FLOATS; ++i)
            slot->tempdata[i] = base;
        for (const Cell &c : cells)
            slot->tempdata[c.r * 120 + c.c] = c.t;
        Camera_Commit_Buffer(slot);
    }
    static Point screen(int c, int r) { return {c * 320 / 120, r * 240 / 90}; }
    // Runs one refresh of the view.
    static void refresh() { gui_backend_run(1000); }
};

TEST_F(HomePage, AlarmWindows)
{
    struct {
        bool low_on, high_on;
        int low, high;
        float min, max;
        bool low_shown, high_shown;
        lv_coord_t high_y;
    } const cases[] = {
        {true, true, 20, 30, 15, 35, true, true, ALARM_WIN_Y_BELOW},  // both: high below low
        {true, true, 20, 30, 25, 35, false, true, ALARM_WIN_Y},
        {true, true, 20, 30, 15, 28, true, false, ALARM_WIN_Y},
        {true, true, 20, 30, 20, 30, true, true, ALARM_WIN_Y_BELOW},  // limits reached exactly
        {true, true, 20, 30, 20.1f, 29.9f, false, false, ALARM_WIN_Y},
        {false, true, 20, 30, 15, 35, false, true, ALARM_WIN_Y},  // low alarm off
        {true, false, 20, 30, 15, 35, true, false, ALARM_WIN_Y},
    };
    boot();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "low " << c.low_on << " " << c.min << "<=" << c.low << ", high "
                                        << c.high_on << " " << c.max << ">=" << c.high);
        config_get()->temperature.alarms = {c.high_on, c.high, c.low_on, c.low};
        put_matrix(25, {{10, 10, c.min}, {100, 70, c.max}});
        refresh();
        if (c.low_shown && c.high_shown)
            save_screen("ui_both_alarms.png");
        EXPECT_EQ(visible(home.low_temp_info_win), c.low_shown);
        EXPECT_EQ(visible(home.high_temp_info_win), c.high_shown);
        if (c.low_shown) {
            EXPECT_EQ(y(home.low_temp_info_win), ALARM_WIN_Y);
        }
        if (c.high_shown) {
            EXPECT_EQ(y(home.high_temp_info_win), c.high_y);
        }
    }
}

TEST_F(HomePage, AlarmWindowSizeFollowsTheLanguage)
{
    struct {
        SYSTEMLANGUAGE lang;
        lv_coord_t w, h;
        const char *text;
    } const cases[] = {{LANGUAGE_CHINESE, 110, 34, "高温报警！"}, {LANGUAGE_ENGLISH, 130, 35, "High Temp Alarm!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        restart_gui();
        config_get()->system.language = c.lang;
        boot();
        lv_obj_update_layout(home.high_temp_info_win);
        EXPECT_EQ(lv_obj_get_width(home.high_temp_info_win), c.w);
        EXPECT_EQ(lv_obj_get_height(home.high_temp_info_win), c.h);
        EXPECT_NE(gui_backend_find_label(home.high_temp_info_win, c.text), nullptr);
    }
}

TEST_F(HomePage, ExtremeLabelSideByPlace)
{
    struct {
        Point p;
        MarkLabelSide side;
    } const cases[] = {
        {{160, 120}, MARK_LABEL_ABOVE}, {{160, 29}, MARK_LABEL_BELOW}, {{160, 30}, MARK_LABEL_ABOVE},
        {{29, 120}, MARK_LABEL_RIGHT},  {{30, 120}, MARK_LABEL_ABOVE}, {{290, 120}, MARK_LABEL_ABOVE},
        {{291, 120}, MARK_LABEL_LEFT},  {{10, 10}, MARK_LABEL_BELOW},  {{300, 5}, MARK_LABEL_BELOW},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(mark_label_side(c.p), c.side);
    }
}

TEST_F(HomePage, ExtremeMarksSitOnTheirPointsWithTheLabelAwayFromTheEdge)
{
    struct {
        Cell hot;
        MarkLabelSide side;
    } const cases[] = {
        {{60, 45, 50}, MARK_LABEL_ABOVE},
        {{60, 10, 50}, MARK_LABEL_BELOW},  // (160, 26): the label below clears the top bar
        {{3, 45, 50}, MARK_LABEL_RIGHT},
        {{115, 45, 50}, MARK_LABEL_LEFT},
    };
    boot();
    for (const auto &c : cases) {
        const Point p = screen(c.hot.c, c.hot.r);
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        put_matrix(25, {c.hot, {30, 60, 10}});
        refresh();
        lv_obj_t *img = home.img_max_temp, *label = home.label_max_temp;
        EXPECT_EQ(x(img), p.x - 8);
        EXPECT_EQ(y(img), p.y - 8);
        const lv_coord_t lw = lv_obj_get_width(label), lh = lv_obj_get_height(label);
        switch (c.side) {
        case MARK_LABEL_ABOVE:
            EXPECT_EQ(y(label), y(img) - 15);
            EXPECT_EQ(x(label), x(img) + 8 - lw / 2);
            break;
        case MARK_LABEL_BELOW:
            EXPECT_EQ(y(label), y(img) + 16);
            EXPECT_EQ(x(label), x(img) + 8 - lw / 2);
            break;
        case MARK_LABEL_RIGHT:
            EXPECT_EQ(x(label), x(img) + 16);
            EXPECT_EQ(y(label), y(img) + 8 - lh / 2 + 1);
            break;
        case MARK_LABEL_LEFT:
            EXPECT_EQ(x(label), x(img) - lw);
            EXPECT_EQ(y(label), y(img) + 8 - lh / 2 + 1);
            break;
        }
        EXPECT_STREQ(lv_label_get_text(label), "50.0℃");
        EXPECT_STREQ(lv_label_get_text(home.label_min_temp), "10.0℃");
        EXPECT_STREQ(lv_label_get_text(top_toolbar.right_F), "50.0℃");
        EXPECT_STREQ(lv_label_get_text(top_toolbar.left_F), "10.0℃");
    }
}

// Both labels stay on the screen wherever the extremes are, the corners
// included: on a uniform scene both marks sit on the frame's last pixel.
TEST_F(HomePage, ExtremeLabelsStayOnTheScreenInEveryCorner)
{
    struct {
        const char *what;
        std::initializer_list<Cell> cells;
    } const cases[] = {
        {"uniform scene", {}},
        {"hot bottom right, cold bottom left", {{119, 89, 50}, {0, 89, 10}}},
        {"hot top left, cold top right", {{0, 0, 50}, {119, 0, 10}}},
        {"hot bottom middle, cold right middle", {{60, 89, 50}, {119, 45, 10}}},
    };
    boot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put_matrix(25, c.cells);
        refresh();
        for (lv_obj_t *label : {home.label_max_temp, home.label_min_temp}) {
            EXPECT_GE(x(label), 0);
            EXPECT_GE(y(label), 0);
            EXPECT_LE(x(label) + lv_obj_get_width(label), 320);
            EXPECT_LE(y(label) + lv_obj_get_height(label), 240);
            EXPECT_NE(lv_label_get_text(label)[0], '\0');
        }
    }
}

// A label keeps clear of the readouts in the top rows: under the top bar its
// boxes hide it, and over the clock line or the centre temperature the texts
// run into each other. It stays beside its mark: below the mark where it does
// not fit above, moved down just clear of a readout it would still lie on.
TEST_F(HomePage, ExtremeLabelsKeepClearOfTheTopRows)
{
    enum Under { ABOVE_MARK, MARK, BAR, CLOCK, CENTRE };  // what the label's top lies just below
    struct {
        const char *what;
        Cell cold;
        Under under;
    } const cases[] = {
        {"top row", {60, 0, 8.1f}, BAR},
        {"top-left corner", {0, 0, 8.1f}, CENTRE},
        {"top-right corner", {119, 0, 8.1f}, CLOCK},
        {"just below the bar", {60, 12, 8.1f}, MARK},
        {"under the clock line", {90, 15, 8.1f}, CLOCK},
        {"below the clock line, too close for the label above", {90, 22, 8.1f}, MARK},
        {"left edge, the label right of it on the centre temperature", {2, 13, 8.1f}, CENTRE},
        {"right edge, the label left of it on the clock line", {119, 13, 8.1f}, CLOCK},
        {"clear of the top rows", {60, 30, 8.1f}, ABOVE_MARK},
    };
    fill_picture(40, 40, 70);  // a dark picture, for the screenshots
    boot();
    lv_obj_t *const readouts[] = {home.top_tool_bar, home.label_time, home.label_temp};
    auto coords = [](lv_obj_t *o) {
        lv_obj_update_layout(o);
        lv_area_t a;
        lv_obj_get_coords(o, &a);
        return a;
    };
    int shot = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put_matrix(25, {c.cold, {60, 70, 50}});
        refresh();
        lv_obj_t *label = home.label_min_temp;
        ASSERT_TRUE(visible(label));
        EXPECT_STREQ(lv_label_get_text(label), "8.1℃");
        const lv_area_t l = coords(label), m = coords(home.img_min_temp);
        EXPECT_EQ(m.x1 + 8, screen(c.cold.c, c.cold.r).x);
        EXPECT_EQ(m.y1 + 8, screen(c.cold.c, c.cold.r).y);
        for (lv_obj_t *r : readouts) {
            const lv_area_t ra = coords(r);
            lv_area_t common;
            EXPECT_FALSE(_lv_area_intersect(&common, &l, &ra)) << "on the readout at " << ra.x1 << "," << ra.y1;
        }
        EXPECT_GE(l.x1, 0);
        EXPECT_LE(l.x2, 319);
        // Beside the mark: its columns meet the mark's, or it touches the mark's side.
        EXPECT_TRUE(l.x1 <= m.x2 + 1 && m.x1 <= l.x2 + 1) << l.x1 << ".." << l.x2;
        switch (c.under) {
        case ABOVE_MARK: EXPECT_EQ(l.y1, m.y1 - 15); break;
        case MARK: EXPECT_EQ(l.y1, m.y2 + 1); break;
        case BAR: EXPECT_EQ(l.y1, coords(home.top_tool_bar).y2 + 1); break;
        case CLOCK: EXPECT_EQ(l.y1, coords(home.label_time).y2 + 1); break;
        case CENTRE: EXPECT_EQ(l.y1, coords(home.label_temp).y2 + 1); break;
        }
        save_screen(("ui_mark_top_rows_" + std::to_string(++shot) + ".png").c_str());
    }
}

TEST_F(HomePage, RegionIsTheBoxItselfAndItsMarksSitOnTheExtremes)
{
    show_box(100, 60, 80, 60);
    boot();
    // Inside the box near its top-left corner, and hotter just outside its
    // bottom-right corner, where a region shifted by the handles' 15 px would reach.
    const Cell inside_hot = {38, 23, 40}, inside_cold = {66, 44, 12}, outside = {70, 47, 60};
    put_matrix(25, {inside_hot, inside_cold, outside, {5, 80, 0}});
    refresh();
    const Point hot = screen(inside_hot.c, inside_hot.r), cold = screen(inside_cold.c, inside_cold.r);
    ASSERT_TRUE(visible(home.high_temp_mark));
    EXPECT_STREQ(lv_label_get_text(home.high_temp_mark_label), "40.0℃");
    EXPECT_STREQ(lv_label_get_text(home.low_temp_mark_label), "12.0℃");
    EXPECT_EQ(x(home.high_temp_mark) + 8, hot.x);
    EXPECT_EQ(y(home.high_temp_mark) + 8, hot.y);
    EXPECT_EQ(x(home.low_temp_mark) + 8, cold.x);
    EXPECT_EQ(y(home.low_temp_mark) + 8, cold.y);
    EXPECT_EQ(y(home.high_temp_mark_label) + lv_obj_get_height(home.high_temp_mark_label), y(home.high_temp_mark));
}

TEST_F(HomePage, GlobalMarksInsideTheShownBoxAreHidden)
{
    struct {
        bool box;
        bool mark_on;  // the maximum's mark switched on in the settings
        Cell hot;
        bool shown;
    } const cases[] = {
        {true, true, {50, 30, 60}, false},   // (133, 80): inside the box
        {true, true, {37, 22, 60}, false},   // (98, 58): inside, edges included
        {true, true, {100, 80, 60}, true},   // outside
        {false, true, {50, 30, 60}, true},   // box hidden: nothing changes
        {true, false, {100, 80, 60}, false},  // switched off stays off
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << c.mark_on << " " << c.hot.c << "," << c.hot.r);
        restart_gui();
        interface_flags.show_select_box_flag = c.box;
        interface_flags.select_box_pos_x = 98;
        interface_flags.select_box_pos_y = 58;
        config_get()->temperature.max_temp_mark = c.mark_on;
        boot();
        put_matrix(25, {c.hot});
        refresh();
        EXPECT_EQ(visible(home.img_max_temp), c.shown);
        EXPECT_EQ(visible(home.label_max_temp), c.shown);
    }
}

TEST_F(HomePage, HandlesSitOnTheBoxCorners)
{
    interface_flags.show_select_box_flag = 1;
    interface_flags.show_corner_circles_flag = 1;
    interface_flags.select_box_pos_x = 40;
    interface_flags.select_box_pos_y = 50;
    boot();
    const Point corners[4] = {{40, 50}, {120, 50}, {40, 110}, {120, 110}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(visible(home.corner_circles_btn[i]));
        EXPECT_EQ(x(home.corner_circles_btn[i]) + 15, corners[i].x);
        EXPECT_EQ(y(home.corner_circles_btn[i]) + 15, corners[i].y);
    }
}

TEST_F(HomePage, TheViewComesBackAsItWasLeft)
{
    show_box(40, 50, 90, 70);
    interface_flags.show_corner_circles_flag = 1;
    show_spot(200, 150);
    interface_flags.multimeter_flag = 1;
    config_get()->color_mode = COLOR_LAVA;
    boot();
    put_matrix(25, {{30, 30, 33}});  // (80, 80): inside the box
    refresh();
    lv_obj_set_pos(home.select_box, 60, 70);
    lv_obj_add_flag(home.corner_circles_btn[0], LV_OBJ_FLAG_HIDDEN);
    del_current_page();
    EXPECT_EQ(ui_FRAMETimer, nullptr);
    EXPECT_EQ(home.select_box, nullptr);
    pages[HOME_PAGE].show_func();
    EXPECT_TRUE(visible(home.select_box));
    EXPECT_EQ(x(home.select_box), 60);
    EXPECT_EQ(y(home.select_box), 70);
    EXPECT_EQ(lv_obj_get_width(home.select_box), 90);
    EXPECT_EQ(lv_obj_get_height(home.select_box), 70);
    EXPECT_FALSE(visible(home.corner_circles_btn[0]));
    EXPECT_TRUE(visible(home.label_mark));
    EXPECT_EQ(x(home.label_mark), 200);
    EXPECT_EQ(y(home.label_mark), 150);
    EXPECT_TRUE(visible(home.bottom_tool_bar));
    EXPECT_EQ(lv_img_get_src(top_toolbar.swatches), &lava_icon);
    // The region marks show what the last refresh found before the page went.
    EXPECT_STREQ(lv_label_get_text(home.high_temp_mark_label), "33.0℃");
    EXPECT_NE(ui_FRAMETimer, nullptr);
}

TEST_F(HomePage, SwatchIndexOutsideThePalettesShowsNone)
{
    boot();
    set_swatches(3);
    EXPECT_EQ(lv_img_get_src(top_toolbar.swatches), &iron_red_icon);
    for (int bad : {0, 8, -1}) {
        set_swatches(bad);
        EXPECT_EQ(lv_img_get_src(top_toolbar.swatches), &iron_red_icon) << bad;
    }
}

TEST_F(HomePage, MeterBarShowsTheReadingOrTheMetersState)
{
    struct {
        uint8_t state;
        float value;
        uint8_t decimals;
        uint8_t unit;
        const char *text;
    } const cases[] = {
        {DVOM_STATE_NUMBER, 12.345f, 3, 0, "12.345"},
        {DVOM_STATE_NUMBER, 0.5f, 1, 0, "0.5"},
        {DVOM_STATE_OL, 0, 0, 0, nullptr},
    };
    interface_flags.multimeter_flag = 1;
    boot();
    EXPECT_TRUE(visible(home.bottom_tool_bar));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        dvom.numerical_state = c.state;
        dvom.current.value = c.value;
        dvom.current.decimal_point = c.decimals;
        dvom.current.unit_ = c.unit;
        refresh();
        EXPECT_STREQ(lv_label_get_text(bottom_toolbar.voltage_label), c.text ? c.text : numerical_state_str[c.state]);
        EXPECT_STREQ(lv_label_get_text(bottom_toolbar.label_voltage_unit), unit_str[c.unit]);
    }
    dvom.numerical_state = DVOM_STATE_NUMBER;
}

TEST_F(HomePage, FirstStartAsksForTheLanguageWithTheKeysLocked)
{
    struct {
        const char *choice;
        uint8_t lang;
    } const cases[] = {{"English", LANG_EN}, {"中文", LANG_CN}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        restart_gui();
        config_get()->system.first_set_language = true;
        config_get()->system.language = c.lang == LANG_EN ? LANGUAGE_CHINESE : LANGUAGE_ENGLISH;
        boot();
        ASSERT_NE(home.language_choice_win, nullptr);
        EXPECT_NE(find("Language"), nullptr);
        save_screen("ui_language_dialog.png");
        EXPECT_EQ(key_lock, 1);
        press(KEY_CODE_CAPTURE);
        EXPECT_TRUE(pictures().empty());
        gui_backend_click_obj(find(c.choice));
        EXPECT_EQ(home.language_choice_win, nullptr);
        EXPECT_EQ(find("Language"), nullptr);
        EXPECT_EQ(key_lock, 0);
        EXPECT_EQ(interface_flags.language_flag, c.lang);
        // Stored: the next start reads it back.
        SystemConfig stored;
        set_default_config(&stored);
        ASSERT_EQ(load_config((root_ + CONFIG_FILE).c_str(), &stored), 0);
        EXPECT_EQ(stored.system.language, c.lang);
        EXPECT_FALSE(stored.system.first_set_language);
    }
}

// A finger rests on the glass for several readings of the pointer: the choice
// takes the press, and the thermal view that the dialog uncovers under the
// finger takes neither the rest of the press nor its release (which would open
// the toolbar), however long the finger stays.
TEST_F(HomePage, ChoosingTheLanguageDoesNotOpenTheToolbarUnderTheFinger)
{
    struct {
        const char *choice;
        uint32_t held_ms;
        lv_coord_t slide;  // how far the finger moves while down
    } const cases[] = {{"English", 40, 0}, {"English", 150, 0}, {"中文", 600, 0}, {"English", 150, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.held_ms << " ms");
        restart_gui();
        config_get()->system.first_set_language = true;
        boot();
        ASSERT_NE(home.language_choice_win, nullptr);
        lv_obj_t *choice = find(c.choice);
        ASSERT_NE(choice, nullptr);
        lv_area_t a;
        lv_obj_get_coords(choice, &a);
        const lv_coord_t x = (a.x1 + a.x2) / 2, y = (a.y1 + a.y2) / 2;
        gui_backend_press(x, y);
        gui_backend_run(c.held_ms);
        gui_backend_pointer(x + c.slide, y, true);
        gui_backend_run(60);
        gui_backend_release();
        gui_backend_run(100);
        EXPECT_EQ(home.language_choice_win, nullptr);
        EXPECT_EQ(key_lock, 0);
        EXPECT_EQ(bottom_show_flag, 0);
        EXPECT_EQ(bottom_toolbar.left_btn, nullptr);
        if (c.held_ms == 150 && c.slide == 0)
            save_screen("home_language_chosen.png");
        // The next tap is the user's own: it opens the toolbar.
        gui_backend_tap(160, 150);
        gui_backend_run(100);
        EXPECT_EQ(bottom_show_flag, 1);
    }
}

}  // namespace
