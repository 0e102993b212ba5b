// The Temp tab of the settings page: the alarm thresholds' rule through the
// buttons and the sliders, the unit, the marks and alarms, and the measuring
// range that reaches the settings only when the page is left.
#include "set_page_fixture.h"

namespace {

// Checks the alarm threshold rule first as a plain function and then through the buttons and
// sliders that apply it, and covers the unit, the switches and the measuring range. Thresholds are
// held in whole degrees Celsius whatever unit is shown, and exist both as globals and in the
// configuration, so a test that needs given values sets them before opening the tab. Most controls
// are expected in saved_config() right after the tap, whereas the range stays in interface_flags
// until the return button is clicked.
class TempTab : public SetPage {
protected:
    void open_tab()
    {
        // The qualified name is required: this open_tab() hides the base version, so an
        // unqualified call with an argument would not compile.
        SetPage::open_tab(&SetInterfaceControls::btn_temp_set);
        ASSERT_NE(temp_set.high_temp_slider, nullptr);
    }
};

TEST_F(TempTab, ThresholdRule)
{
    struct {
        int high, low;
        // Tells which threshold the user moved and therefore which one gives way: 30/45 becomes
        // 46/45 when high moved and 30/29 when low moved. At the ends of the range there is no
        // room for that, so the other one shifts: -20/-20 with low moved becomes -19/-20.
        bool high_moved;
        int want_high, want_low;
    } const cases[] = {
        {100, 100, false, 100, 99},  // low + at 99 under 100 stays 99
        {99, 99, true, 100, 99},     // high - at 100 over 99 stays 100
        {-20, -21, false, -19, -20},  // high at the bottom: both at the bottom end
        {-20, -20, false, -19, -20},
        {401, 400, true, 400, 399},  // low at the top: both at the top end
        {400, 400, true, 400, 399},
        {500, -50, true, 400, -20},  // each limited to -20..400
        {60, 10, true, 60, 10},      // a valid pair is kept
        {30, 45, true, 46, 45},      // the moved one stops one short of the other
        {30, 45, false, 30, 29},
    };
    for (const auto &c : cases) {
        int16_t high = static_cast<int16_t>(c.high), low = static_cast<int16_t>(c.low);
        // The rule corrects both values in place through the pointers, so the expectations read
        // the same variables that were passed in.
        alarm_threshold_rule(&high, &low, c.high_moved);
        EXPECT_EQ(high, c.want_high) << c.high << "/" << c.low << (c.high_moved ? " high" : " low");
        EXPECT_EQ(low, c.want_low) << c.high << "/" << c.low << (c.high_moved ? " high" : " low");
    }
}

TEST_F(TempTab, ThresholdButtonsAndSlidersKeepLowBelowHigh)
{
    enum Gesture { kHighMinus, kHighPlus, kLowMinus, kLowPlus, kHighSlider, kLowSlider };
    struct {
        int high, low;
        Gesture g;
        // Target position for the two slider gestures; the button gestures ignore it and have 0
        // here.
        int slider;
        // A slider dragged across the other threshold stops one degree short of it: from 60/10,
        // high dragged to 5 ends at 11, and low dragged to 200 ends at 59.
        int want_high, want_low;
    } const cases[] = {
        {100, 99, kLowPlus, 0, 100, 99},    {100, 99, kHighMinus, 0, 100, 99},
        {-19, -20, kLowMinus, 0, -19, -20}, {400, 399, kHighPlus, 0, 400, 399},
        {60, 10, kHighPlus, 0, 61, 10},     {60, 10, kLowMinus, 0, 60, 9},
        {60, 10, kHighSlider, 5, 11, 10},   {60, 10, kLowSlider, 200, 60, 59},
        {60, 10, kHighSlider, 300, 300, 10}, {60, 10, kLowSlider, -20, 60, -20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.high << "/" << c.low << " gesture " << c.g << " " << c.slider);
        // The globals and the configuration both hold the thresholds, so both are loaded with the
        // same start values before the tab is selected.
        high_worn_value = static_cast<int16_t>(c.high);
        low_worn_value = static_cast<int16_t>(c.low);
        config_get()->temperature.alarms.high_temp = c.high;
        config_get()->temperature.alarms.low_temp = c.low;
        // The first row opens the page; later rows find it open and only select the tab again.
        if (!set.main_page || interface_flags.current_page_flag != SET_PAGE)
            open_tab();
        else
            tab(set.btn_temp_set);
        // In the button arrays index 0 belongs to the high threshold and index 1 to the low one.
        switch (c.g) {
        case kHighMinus: tap(temp_set.sub_btn[0]); break;
        case kHighPlus: tap(temp_set.add_btn[0]); break;
        case kLowMinus: tap(temp_set.sub_btn[1]); break;
        case kLowPlus: tap(temp_set.add_btn[1]); break;
        case kHighSlider: move_slider(temp_set.high_temp_slider, c.slider); break;
        case kLowSlider: move_slider(temp_set.low_temp_slider, c.slider); break;
        }
        EXPECT_EQ(high_worn_value, c.want_high);
        EXPECT_EQ(low_worn_value, c.want_low);
        // The widgets are checked as well as the values, because a slider dragged too far has to
        // be moved back to the corrected position.
        EXPECT_EQ(lv_slider_get_value(temp_set.high_temp_slider), c.want_high);
        EXPECT_EQ(lv_slider_get_value(temp_set.low_temp_slider), c.want_low);
        const SystemConfig saved = saved_config();
        EXPECT_EQ(saved.temperature.alarms.high_temp, c.want_high);
        EXPECT_EQ(saved.temperature.alarms.low_temp, c.want_low);
        const bool high = c.g == kHighMinus || c.g == kHighPlus || c.g == kHighSlider;
        // The slider of the threshold just changed must carry the highlight colour. The comparison
        // uses .full because LVGL's colour type has no equality operator.
        EXPECT_EQ(lv_obj_get_style_border_color(high ? temp_set.high_temp_slider : temp_set.low_temp_slider, 0).full,
                  lv_color_hex(0x0096FF).full);
    }
}

TEST_F(TempTab, FahrenheitShowsWholeDegreesAndStoresCelsius)
{
    config_get()->temperature.alarms.high_temp = 150;
    config_get()->temperature.alarms.low_temp = -20;
    config_get()->system.language = LANGUAGE_ENGLISH;
    open_tab();
    EXPECT_STREQ(lv_label_get_text(temp_set.high_temp_value), "150℃");
    EXPECT_STREQ(lv_label_get_text(temp_set.range_1), "-20℃-150℃");
    tap(lv_obj_get_child(set.page, 7));  // "℉"
    EXPECT_EQ(interface_flags.temp_unit_flag, 1);
    EXPECT_EQ(saved_config().temperature.unit, TEMP_FAHRENHEIT);
    // 150 * 9 / 5 + 32 is 302, and -20 gives -4 in the same way.
    EXPECT_STREQ(lv_label_get_text(temp_set.high_temp_value), "302℉");
    EXPECT_STREQ(lv_label_get_text(temp_set.low_temp_value), "-4℉");
    EXPECT_STREQ(lv_label_get_text(temp_set.range_1), "-4℉-302℉");
    EXPECT_STREQ(lv_label_get_text(temp_set.range_2), "212℉-752℉");
    // The button steps by one degree Celsius even while Fahrenheit is shown: 151℃ is 303.8℉,
    // rounded to 304, so the label jumps by two.
    tap(temp_set.add_btn[0]);
    EXPECT_STREQ(lv_label_get_text(temp_set.high_temp_value), "304℉");
    EXPECT_EQ(saved_config().temperature.alarms.high_temp, 151);
    tap(lv_obj_get_child(set.page, 6));  // "℃"
    EXPECT_EQ(saved_config().temperature.unit, TEMP_CELSIUS);
    // The stored 151 is shown again exactly. Converting the rounded 304℉ back instead could let
    // the value drift with each change of unit.
    EXPECT_STREQ(lv_label_get_text(temp_set.high_temp_value), "151℃");
    EXPECT_STREQ(lv_label_get_text(temp_set.range_2), "100℃-400℃");
}

TEST_F(TempTab, SwitchesToggleTheirSettingAtOnce)
{
    open_tab();
    struct Case {
        // Pointers to members let one loop handle all four switches; the widget itself is looked
        // up in temp_set once the tab is open. The lambdas capture nothing, so they convert to
        // plain function pointers.
        lv_obj_t *TempsetControls::*sw;
        uint8_t InterfaceFlags::*flag;
        bool (*stored)(const SystemConfig &);
    } const cases[] = {
        {&TempsetControls::high_mark_switch, &InterfaceFlags::high_temp_mark_flag,
         [](const SystemConfig &c) { return c.temperature.max_temp_mark; }},
        {&TempsetControls::low_mark_switch, &InterfaceFlags::low_temp_mark_flag,
         [](const SystemConfig &c) { return c.temperature.min_temp_mark; }},
        {&TempsetControls::high_worn_switch, &InterfaceFlags::hight_temp_worn_flag,
         [](const SystemConfig &c) { return c.temperature.alarms.enable_high; }},
        {&TempsetControls::low_worn_switch, &InterfaceFlags::low_temp_worn_flag,
         [](const SystemConfig &c) { return c.temperature.alarms.enable_low; }},
    };
    for (const Case &c : cases) {
        // Two rounds test both directions whatever the starting state was, and leave the setting
        // as it was found.
        for (int round = 0; round < 2; ++round) {
            lv_obj_t *sw = temp_set.*c.sw;
            const uint8_t before = interface_flags.*c.flag;
            tap(sw);
            const uint8_t after = interface_flags.*c.flag;
            EXPECT_EQ(after, before ? 0 : 1);
            // The flag, the saved setting, the widget's checked state and its text must all agree
            // after a single tap.
            EXPECT_EQ(c.stored(saved_config()), after == 1);
            EXPECT_EQ(lv_obj_has_state(sw, LV_STATE_CHECKED), after == 1);
            EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(sw, 0)), after ? "ON" : "OFF");
        }
    }
}

TEST_F(TempTab, RangeIsAppliedOnlyWhenThePageIsLeft)
{
    struct {
        uint32_t child;
        // The order makes each round choose a range other than the stored one, starting from
        // TEMP_RANGE_NEG20_150. Otherwise a setting written too early would go unnoticed.
        TemperatureRange want;
    } const cases[] = {{5, TEMP_RANGE_ATUO}, {4, TEMP_RANGE_100_400}, {3, TEMP_RANGE_NEG20_150}};
    config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
    // Follows what the configuration should still hold while the page is open, which is the choice
    // of the previous round.
    TemperatureRange stored = TEMP_RANGE_NEG20_150;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.want);
        // Each round ends on the home page, so the settings page is opened anew.
        open_tab();
        tap(lv_obj_get_child(set.page, c.child));
        EXPECT_EQ(interface_flags.range_flag, c.want);
        EXPECT_EQ(config_get()->temperature.temp_range, stored) << "not before the page is left";
        // The highlighted option is the chosen one, the others are plain.
        for (uint32_t i = 3; i <= 5; ++i)
            EXPECT_EQ(lv_obj_get_style_border_width(lv_obj_get_child(set.page, i), 0), i == c.child ? 1 : 0);
        // Leaving through the return button is what carries the chosen range from the flag into
        // the configuration.
        gui_backend_click_obj(set.btn_return);
        ASSERT_EQ(interface_flags.current_page_flag, HOME_PAGE);
        EXPECT_EQ(saved_config().temperature.temp_range, c.want);
        stored = c.want;
    }
}

TEST_F(TempTab, ScreensInBothLanguages)
{
    struct {
        SYSTEMLANGUAGE lang;
        const char *title;
        const char *top, *bottom;
    } const cases[] = {{LANGUAGE_ENGLISH, "Alarm Settings", "settings_temp_en.png", "settings_temp_alarms_en.png"},
                       {LANGUAGE_CHINESE, "报警设置", "settings_temp_cn.png", "settings_temp_alarms_cn.png"}};
    for (const auto &c : cases) {
        // The GUI is restarted before the language is set, so each set of pictures starts from a
        // newly opened page.
        restart_gui();
        config_get()->system.language = c.lang;
        config_get()->temperature.alarms.enable_high = true;
        open_tab();
        EXPECT_NE(find(c.title), nullptr);
        save_screen(c.top);
        // The alarm controls lie further down the page, so the low slider is scrolled into view
        // for the second picture.
        lv_obj_scroll_to_view_recursive(temp_set.low_temp_slider, LV_ANIM_OFF);
        save_screen(c.bottom);
    }
}

}  // namespace
