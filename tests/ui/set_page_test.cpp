// The settings page on the headless display, driven by taps: the tabs and the
// return, and the Measure tab with its emissivity popup. Every change must
// reach the settings file at once (the range only on leaving).
#include <cstring>

#include "set_page.h"
#include "set_page_fixture.h"

namespace {

TEST_F(SetPage, OpensOnMeasureWithTheFrameThreadStoppedAndReturnsWithIt)
{
    open_page();
    ASSERT_EQ(interface_flags.current_page_flag, SET_PAGE);
    EXPECT_EQ(lv_scr_act(), set.main_page);
    // Reads 1 for as long as the page is open and 0 again once it has returned to the thermal
    // view.
    EXPECT_EQ(shutter_open.load(), 1);
    EXPECT_EQ(interface_flags.set_page_index, 1);
    EXPECT_NE(measure.radiance_btn, nullptr);
    EXPECT_NE(ui_SetPageTimer, nullptr);
    // The clock label follows the clock refresh while the page is open.
    lv_label_set_text(set.label_time, "stale");
    ui_update_time();
    // Only a change is checked, since the new text depends on the time of day.
    EXPECT_STRNE(lv_label_get_text(set.label_time), "stale");

    gui_backend_click_obj(set.btn_return);
    EXPECT_EQ(interface_flags.current_page_flag, HOME_PAGE);
    EXPECT_EQ(shutter_open.load(), 0);
    EXPECT_EQ(ui_SetPageTimer, nullptr);
    // The clock refresh also runs with this page closed, so the pointer to the deleted label must
    // not stay behind.
    EXPECT_EQ(set.label_time, nullptr);
    EXPECT_NE(ui_FRAMETimer, nullptr);
}

TEST_F(SetPage, ReopeningAlwaysOpensTheMeasureTab)
{
    open_page();
    // Leaves the page from the last tab, index 4, so that a remembered tab would show on
    // reopening.
    tab(set.btn_about);
    EXPECT_EQ(interface_flags.set_page_index, 4);
    gui_backend_click_obj(set.btn_return);
    press(KEY_CODE_SETTINGS);
    ASSERT_EQ(interface_flags.current_page_flag, SET_PAGE);
    EXPECT_EQ(interface_flags.set_page_index, 1);
    EXPECT_NE(measure.radiance_btn, nullptr);
    // Index and contents could be right with the wrong button lit, so the active and idle colours
    // are checked as well.
    EXPECT_EQ(lv_obj_get_style_bg_color(set.btn_measure, 0).full, lv_color_hex(0x0096FF).full);
    EXPECT_EQ(lv_obj_get_style_bg_color(set.btn_about, 0).full, lv_color_hex(0x212121).full);
}

// The sliders of every tab share one handler that tells them apart by address,
// and the shown values are refreshed only where their labels exist; a widget
// of a later tab may be given the address of a deleted one (it was, on the
// device's allocator: the Temp tab's slider was taken for the Measure tab's
// and the deleted distance slider restyled). So nothing of a tab left survives.
TEST_F(SetPage, SwitchingTabsForgetsTheWidgetsOfTheTabLeft)
{
    open_page();
    // Each tab's widgets are first seen to exist, so the null found after the next switch shows
    // that they were cleared and not that they were never set.
    ASSERT_NE(measure.distance_slider, nullptr);
    tab(set.btn_temp_set);
    EXPECT_EQ(measure.distance_slider, nullptr);
    EXPECT_EQ(measure.reflect_temp_slider, nullptr);
    EXPECT_EQ(measure.value_label[0], nullptr);
    EXPECT_EQ(measure.radiance_btn, nullptr);
    ASSERT_NE(temp_set.high_temp_slider, nullptr);
    tab(set.btn_sys_set);
    EXPECT_EQ(temp_set.high_temp_slider, nullptr);
    EXPECT_EQ(temp_set.low_temp_slider, nullptr);
    EXPECT_EQ(temp_set.range_1, nullptr);
    ASSERT_NE(sys_set.bright_slider, nullptr);
    tab(set.btn_about);
    EXPECT_EQ(sys_set.bright_slider, nullptr);
    EXPECT_EQ(sys_set.label_edit_date, nullptr);
    ASSERT_NE(about.btn_reset, nullptr);
    // Back to the first tab, whose pointers were cleared above and must now be filled again.
    tab(set.btn_measure);
    EXPECT_EQ(about.btn_reset, nullptr);
    EXPECT_NE(measure.distance_slider, nullptr);
}

TEST_F(SetPage, MeasureTabInBothLanguages)
{
    struct {
        SYSTEMLANGUAGE lang;
        const char *title;
        const char *png;
        const char *material;  // the preselected material as the roller shows it
        const char *custom_png, *material_png;
    } const cases[] = {{LANGUAGE_ENGLISH, "Emissivity", "settings_measure_en.png", "BlackAluminum (0.95)",
                        "settings_emissivity_custom_en.png", "settings_emissivity_material_en.png"},
                       {LANGUAGE_CHINESE, "发射率", "settings_measure_cn.png", "黑铝 (0.95)",
                        "settings_emissivity_custom_cn.png", "settings_emissivity_material_cn.png"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.png);
        restart_gui();
        // The values go in after the restart and before open_page, which boots the interface with
        // them. Emissivity is kept in hundredths and distance in centimetres: 95 shows as "0.95"
        // and 150 as "1.5m".
        config_get()->system.language = c.lang;
        config_get()->measurement.emissivity = 95;
        config_get()->measurement.distance = 150;
        config_get()->measurement.reflect_temp = 25;
        open_page();
        EXPECT_NE(find(c.title), nullptr);
        EXPECT_STREQ(lv_label_get_text(measure.radiance_btn), "0.95");
        EXPECT_STREQ(lv_label_get_text(measure.value_label[0]), "1.5m");
        EXPECT_STREQ(lv_label_get_text(measure.value_label[1]), "25℃");
        save_screen(c.png);
        open_popup();
        save_screen(c.custom_png);
        gui_backend_click_obj(radiance.material_btn);
        char text[64];
        // The roller was preselected when the popup opened, so the material belonging to 0.95 is
        // there without any scrolling.
        lv_roller_get_selected_str(radiance.roller, text, sizeof text);
        EXPECT_STREQ(text, c.material);
        save_screen(c.material_png);
    }
}

TEST_F(SetPage, DistanceAndReflectedTemperatureButtonsStopAtTheirEnds)
{
    // A press moves the distance by 10 cm and the temperature by 1 degree, and the result is held
    // within 50 to 300 and -20 to 400. From 295, plus would give 305 and stops at 300; from 55,
    // minus would give 45 and stops at 50. Plus from 55 gives 65, so values are not rounded to
    // whole tens.
    struct {
        int distance, reflect;
        int row;  // 0 distance, 1 reflected temperature
        bool plus;
        int want_distance, want_reflect;
    } const cases[] = {
        {50, 25, 0, false, 50, 25},    {300, 25, 0, true, 300, 25},   {150, 25, 0, false, 140, 25},
        {55, 25, 0, true, 65, 25},     {55, 25, 0, false, 50, 25},    {295, 25, 0, true, 300, 25},
        {100, -20, 1, false, 100, -20}, {100, 400, 1, true, 100, 400}, {100, 25, 1, true, 100, 26},
    };
    open_page();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " cm " << c.reflect << " C row " << c.row
                                        << (c.plus ? " +" : " -"));
        // Written directly, so each case starts from its exact values whatever the case before
        // left.
        distance_value = static_cast<uint16_t>(c.distance);
        reflect_temp_value = static_cast<int16_t>(c.reflect);
        tab(set.btn_measure);  // rebuilt from the working values
        gui_backend_click_obj(c.plus ? measure.add_btn[c.row] : measure.sub_btn[c.row]);
        EXPECT_EQ(distance_value, c.want_distance);
        EXPECT_EQ(reflect_temp_value, c.want_reflect);
        EXPECT_EQ(lv_slider_get_value(measure.distance_slider), c.want_distance);
        EXPECT_EQ(lv_slider_get_value(measure.reflect_temp_slider), c.want_reflect);
        // Read back while the page is still open, which shows that the press itself wrote the
        // file.
        const SystemConfig saved = saved_config();
        EXPECT_EQ(saved.measurement.distance, c.want_distance);
        EXPECT_EQ(saved.measurement.reflect_temp, c.want_reflect);
        // The edited row's slider takes the editing look, the other the idle one.
        lv_obj_t *edited = c.row == 0 ? measure.distance_slider : measure.reflect_temp_slider;
        lv_obj_t *idle = c.row == 0 ? measure.reflect_temp_slider : measure.distance_slider;
        // The case before may have edited the other row, so the look of both sliders is checked.
        EXPECT_EQ(lv_obj_get_style_border_color(edited, 0).full, lv_color_hex(0x0096FF).full);
        EXPECT_EQ(lv_obj_get_style_border_color(idle, 0).full, lv_color_hex(0x6A6A6A).full);
    }
}

TEST_F(SetPage, EveryDistanceOnTheSliderIsStoredAsItWasChosen)
{
    open_page();
    // Goes through all 251 positions because a conversion or a rounding step on the way would
    // spoil only some of them. The file is read once, after the last one.
    for (int cm = 50; cm <= 300; ++cm) {
        move_slider(measure.distance_slider, cm);
        ASSERT_EQ(distance_value, cm);
        ASSERT_EQ(config_get()->measurement.distance, cm);
    }
    EXPECT_EQ(saved_config().measurement.distance, 300);
    // A negative value has to keep its sign through the slider, the file and the label.
    move_slider(measure.reflect_temp_slider, -7);
    EXPECT_EQ(saved_config().measurement.reflect_temp, -7);
    EXPECT_STREQ(lv_label_get_text(measure.value_label[1]), "-7℃");
}

TEST_F(SetPage, DisplayUnitsChangeTheTextsNotTheStoredValues)
{
    // The units are mixed to show that each flag acts on its own text only. 150 cm divided by 2.54
    // is 59.06, shown as 59.1in, and 200 degrees times 9/5 plus 32 is 392. At the cold end, -20
    // becomes -4. Whole metres keep their decimal, as in "3.0m".
    struct {
        int distance_unit, temp_unit;
        int distance, reflect;
        const char *distance_text, *reflect_text;
    } const cases[] = {
        {0, 0, 150, 200, "1.5m", "200℃"},
        {1, 1, 150, 200, "59.1in", "392℉"},
        {1, 0, 50, -20, "19.7in", "-20℃"},
        {0, 1, 300, -20, "3.0m", "-4℉"},
    };
    open_page();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distance_text);
        interface_flags.distance_unit_flag = static_cast<uint8_t>(c.distance_unit);
        interface_flags.temp_unit_flag = static_cast<uint8_t>(c.temp_unit);
        distance_value = static_cast<uint16_t>(c.distance);
        reflect_temp_value = static_cast<int16_t>(c.reflect);
        // The labels are made anew from the flags and working values when the tab is pressed, so
        // those must be set first.
        tab(set.btn_measure);
        EXPECT_STREQ(lv_label_get_text(measure.value_label[0]), c.distance_text);
        EXPECT_STREQ(lv_label_get_text(measure.value_label[1]), c.reflect_text);
        // The slider works in centimetres even when the label is in inches.
        EXPECT_EQ(lv_slider_get_value(measure.distance_slider), c.distance);
    }
}

TEST_F(SetPage, MaterialTableValuesAndTheNearestMaterial)
{
    // Values between two materials go to the closer one: 10 is 1 away from material 5 at 9 and 4
    // away from material 6 at 6. Values beyond the table's ends take the end, so 1 gives material
    // 6 and 100 gives material 8. Indexes do not follow the order of the emissivities.
    struct {
        int hundredths;
        int material;
    } const cases[] = {{96, 1}, {85, 0}, {6, 6}, {1, 6}, {100, 8}, {88, 11}, {50, 2}, {10, 5}, {12, 3}, {80, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(radiance_nearest_material(c.hundredths), c.material) << c.hundredths;
    // Looks values up the other way, by index, in the same hundredths.
    EXPECT_EQ(radiance_material_value(6), 6);
    EXPECT_EQ(radiance_material_value(5), 9);
    EXPECT_EQ(radiance_material_value(14), 78);
}

TEST_F(SetPage, EmissivityPopupOpensOnCustomWithTheNearestMaterialPreselected)
{
    // The last two start outside the valid range and are shown at its ends: 0 as 0.01 and 120 as
    // 1.00. The preselected material is then the one nearest to that end.
    struct {
        int emissivity;
        const char *shown;
        int material;
        const char *selected;
    } const cases[] = {{96, "0.96", 1, "Water (0.96)"}, {0, "0.01", 6, "CopperPlate (0.06)"},
                       {120, "1.00", 8, "HumanSkin (0.98)"}};
    config_get()->system.language = LANGUAGE_ENGLISH;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.emissivity);
        restart_gui();
        config_get()->measurement.emissivity = c.emissivity;
        open_page();
        // Set after the page has opened, so the popup meets the raw number whatever opening made
        // of the configured one.
        radiance_value = static_cast<uint8_t>(c.emissivity);  // as a file edited by hand could leave it
        open_popup();
        EXPECT_STREQ(lv_label_get_text(radiance.em_label), c.shown);
        EXPECT_EQ(lv_roller_get_selected(radiance.roller), c.material);
        char text[64];
        lv_roller_get_selected_str(radiance.roller, text, sizeof text);
        EXPECT_STREQ(text, c.selected);
        // The slider and the roller exist together and the tabs only show one and hide the other,
        // which is why the roller could be read above while hidden.
        EXPECT_TRUE(visible(radiance.slider));
        EXPECT_FALSE(visible(radiance.roller));
        gui_backend_click_obj(radiance.material_btn);
        EXPECT_TRUE(visible(radiance.roller));
        EXPECT_FALSE(visible(radiance.slider));
    }
}

TEST_F(SetPage, EmissivityPopupChoices)
{
    enum Action { kMaterial, kMaterialThenCustom, kCustomSlider, kCustomMinus, kCustomPlus };
    // Each case is a start value, one action, and Yes or Cancel. For a material the value is its
    // index, so 14 gives 78, while for the slider it is the emissivity itself. The minus and plus
    // buttons ignore it and stop at 1 and 100.
    struct {
        int start;
        Action action;
        int value;  // material index or slider position
        bool confirm;
        int want;
    } const cases[] = {
        {95, kMaterial, 6, true, 6},            // CopperPlate
        {95, kMaterial, 14, true, 78},          // CopperOxide
        {95, kMaterial, 6, false, 95},          // Cancel keeps the old value
        {95, kMaterialThenCustom, 6, true, 95},  // the visible tab's choice wins
        {95, kCustomSlider, 42, true, 42},
        {95, kCustomSlider, 42, false, 95},
        {1, kCustomMinus, 0, true, 1},
        {100, kCustomPlus, 0, true, 100},
        {50, kCustomPlus, 0, true, 51},
    };
    config_get()->system.language = LANGUAGE_ENGLISH;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " action " << c.action << " " << c.value
                                        << (c.confirm ? " confirm" : " cancel"));
        restart_gui();
        config_get()->measurement.emissivity = c.start;
        open_page();
        open_popup();
        switch (c.action) {
        case kMaterial:
        case kMaterialThenCustom:
            gui_backend_click_obj(radiance.material_btn);
            lv_roller_set_selected(radiance.roller, static_cast<uint16_t>(c.value), LV_ANIM_OFF);
            // Setting the roller from code sends no event, so the one a finger would cause is sent
            // by hand.
            lv_event_send(radiance.roller, LV_EVENT_VALUE_CHANGED, nullptr);
            // The material was picked, but the custom slider still stands at 95, and that is what
            // Yes must take.
            if (c.action == kMaterialThenCustom)
                gui_backend_click_obj(radiance.customize_btn);
            break;
        case kCustomSlider: move_slider(radiance.slider, c.value); break;
        case kCustomMinus: gui_backend_click_obj(radiance.sub_btn); break;
        case kCustomPlus: gui_backend_click_obj(radiance.add_btn); break;
        }
        // With the file deleted just before the last click, a file found afterwards can only have
        // been written by closing the popup.
        std::filesystem::remove(at(CONFIG_FILE));
        gui_backend_click_obj(c.confirm ? radiance.btn_yes : radiance.btn_no);
        // The popup is deleted a little later than the click, so the interface has to run before
        // the popup's objects are counted.
        gui_backend_run(20);
        EXPECT_EQ(radiance_value, c.want);
        EXPECT_EQ(saved_config().measurement.emissivity, c.want);
        // Cancel saves the old value again.
        EXPECT_TRUE(std::filesystem::exists(at(CONFIG_FILE)));
        char want_text[8];
        // Made from the expected value, so 6 must appear on the button as "0.06" with two
        // decimals.
        std::snprintf(want_text, sizeof want_text, "%.2f", c.want / 100.0);
        EXPECT_STREQ(lv_label_get_text(measure.radiance_btn), want_text);
        EXPECT_EQ(radiance.btn_yes, nullptr);
        // An open popup is a further child of the page, so six means that only the page's own
        // parts are left.
        EXPECT_EQ(lv_obj_get_child_cnt(set.main_page), 6u) << "the popup is gone";
    }
}

TEST_F(SetPage, PopupLeftOpenByAPageSwitchIsGoneSafely)
{
    open_page();
    open_popup();
    // Yes starts the closing of the popup but no time is run after it, so its deletion is still
    // pending when the page goes.
    gui_backend_click_obj(radiance.btn_yes);
    // The page is left before the deferred deletion has run.
    Switch_new_page(HOME_PAGE);
    // Long enough for the pending deletion to come due with its page already left; it must then do
    // no harm.
    gui_backend_run(50);
    EXPECT_EQ(interface_flags.current_page_flag, HOME_PAGE);
    // Opening the page again shows that the interface still works after that.
    press(KEY_CODE_SETTINGS);
    EXPECT_EQ(interface_flags.current_page_flag, SET_PAGE);
}

}  // namespace
