// The System and About tabs of the settings page: language, automatic
// power-off, brightness, distance unit, USB storage, the date editor and the
// factory reset.
#include <algorithm>
#include <cstring>
#include <fstream>

#include "date_time.h"
#include "language.h"
#include "set_page_fixture.h"
#include "usb_storage.h"

namespace {

// Works the settings page through taps, roller turns and slider moves, then compares what the
// widgets show with the global state, the clock and the settings read back through saved_config().
// Widgets without a named pointer are found by their position among the children of set.page, so
// the expectations depend on the order in which the page creates them. Shell commands are checked
// through the board's command log, which has to be cleared just before the step being measured.
class SystemTab : public SetPage {
protected:
    void TearDown() override
    {
        // A test may end with the card still shared, as SharingGoesOnIntoTheFactoryMenu does.
        // Sharing is switched off before the base fixture goes, or it could carry over into the
        // next test.
        usb_storage_off();
        SetPage::TearDown();
    }
    void open_tab()
    {
        SetPage::open_tab(&SetInterfaceControls::btn_sys_set);
        ASSERT_NE(sys_set.roller_year, nullptr);
    }
    // The tests below rely on 1 and 2 being the language options, 4 to 7 the auto-off options, 9
    // the brightness percentage, and 16 and 17 the distance units. A widget inserted earlier on
    // the page shifts these numbers.
    static lv_obj_t *child(uint32_t i) { return lv_obj_get_child(set.page, static_cast<int32_t>(i)); }
    // Has to return void, because a fatal ASSERT leaves the function with a plain return.
    static void set_clock(int y, int mo, int d, int h, int mi) { ASSERT_EQ(set_time_date({y, mo, d, h, mi}), 0); }
    static void turn(lv_obj_t *roller, int index)
    {
        lv_roller_set_selected(roller, static_cast<uint16_t>(index), LV_ANIM_OFF);
        // LVGL does not send this event when a roller is set from code, so without it the page's
        // handlers, such as the one that refits the day list, would not run.
        lv_event_send(roller, LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // Compares whole command strings, so "umount /mnt/SDCARD" is not counted as "mount
    // /mnt/SDCARD".
    static int count(const std::vector<std::string> &log, const char *cmd)
    {
        return static_cast<int>(std::count(log.begin(), log.end(), std::string(cmd)));
    }
};

TEST_F(SystemTab, LanguageSwitchRelabelsEveryVisibleText)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    open_tab();
    // A date edit in progress keeps its meaning through the switch.
    tap(sys_set.label_edit_date);
    ASSERT_STREQ(lv_label_get_text(sys_set.label_edit_date), "Confirm");
    tap(child(1));  // 简体中文
    EXPECT_EQ(interface_flags.language_flag, 0);
    EXPECT_EQ(saved_config().system.language, LANGUAGE_CHINESE);
    // TEXT_ID_CONFIRM stands here instead of TEXT_ID_EDIT because the date editor is still open
    // during the switch.
    const TEXT_ID shown[] = {TEXT_ID_LANGUAGE,    TEXT_ID_AUTO_OFF,      TEXT_ID_BRIGHTNESS,      TEXT_ID_USB_MODE,
                             TEXT_ID_ON,          TEXT_ID_DISTANCE_UNIT, TEXT_ID_METERS,          TEXT_ID_INCHES,
                             TEXT_ID_DATE_TIME,   TEXT_ID_CONFIRM,       TEXT_ID_MEASUREMENT,     TEXT_ID_TEMP_SETTINGS,
                             TEXT_ID_SYSTEM_SETTINGS, TEXT_ID_ABOUT};
    for (TEXT_ID id : shown) {
        // A label passes only if its Chinese text is present and its English text is gone, which
        // catches one left behind. An id whose text is the same in both languages could not
        // satisfy both checks.
        EXPECT_NE(find(lang_strings[LANG_CN][id]), nullptr) << lang_strings[LANG_EN][id];
        EXPECT_EQ(find(lang_strings[LANG_EN][id]), nullptr) << lang_strings[LANG_EN][id];
    }
    // The language options keep their own texts.
    EXPECT_STREQ(lv_label_get_text(child(1)), "简体中文");
    EXPECT_STREQ(lv_label_get_text(child(2)), "English");
    // A border of width 1 marks the chosen option and width 0 the other one.
    EXPECT_EQ(lv_obj_get_style_border_width(child(1), 0), 1);
    EXPECT_EQ(lv_obj_get_style_border_width(child(2), 0), 0);
    tap(child(2));
    EXPECT_NE(find("Measure"), nullptr);
    EXPECT_NE(find("Date & Time"), nullptr);
    EXPECT_EQ(saved_config().system.language, LANGUAGE_ENGLISH);
}

TEST_F(SystemTab, AutoOffAndDistanceUnitOptions)
{
    open_tab();
    for (uint32_t option = 4; option <= 7; ++option) {
        tap(child(option));
        // The option's position gives the stored value: child 4 is timer 0 and child 7 is timer 3,
        // so the buttons must stay in the order of AutoShutdownTimer.
        EXPECT_EQ(interface_flags.auto_shutdown_flag, option - 4);
        EXPECT_EQ(saved_config().system.auto_shutdown, static_cast<AutoShutdownTimer>(option - 4));
        for (uint32_t i = 4; i <= 7; ++i)
            EXPECT_EQ(lv_obj_get_style_border_width(child(i), 0), i == option ? 1 : 0) << option << " " << i;
    }
    struct {
        uint32_t option;
        DistanceUnit want;
        // Both texts come from distance_value 150: 150 / 100 gives 1.5m, and 150 / 2.54 is 59.06,
        // shown with one decimal as 59.1in. DISTANCE_FEET is the value stored for the inches
        // option.
        const char *distance;
    } const units[] = {{17, DISTANCE_FEET, "59.1in"}, {16, DISTANCE_METER, "1.5m"}};
    distance_value = 150;
    for (const auto &u : units) {
        // The previous round ended on the Measure tab, so the System tab has to be selected again
        // before its options can be tapped.
        tab(set.btn_sys_set);
        tap(child(u.option));
        EXPECT_EQ(saved_config().system.distance_unit, u.want);
        tab(set.btn_measure);
        EXPECT_STREQ(lv_label_get_text(measure.value_label[0]), u.distance);
    }
}

TEST_F(SystemTab, BrightnessStaysWithinTenToAHundred)
{
    struct {
        int start;
        bool plus;
        // The first two rows push against the ends and must not move. The last one steps from 11
        // to exactly 10, showing that the lower limit itself can be reached.
        int want;
    } const cases[] = {{10, false, 10}, {100, true, 100}, {50, true, 51}, {50, false, 49}, {11, false, 10}};
    open_tab();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.plus ? " +" : " -"));
        // The start value goes straight into the global, bypassing the widgets, so the tab is
        // selected again before the button is tapped.
        brightness_value = static_cast<uint8_t>(c.start);
        tab(set.btn_sys_set);
        tap(c.plus ? sys_set.btn_add : sys_set.btn_sub);
        EXPECT_EQ(brightness_value, c.want);
        EXPECT_EQ(lv_slider_get_value(sys_set.bright_slider), c.want);
        EXPECT_EQ(saved_config().system.screen_brightness, c.want);
        char text[8];
        std::snprintf(text, sizeof text, "%d%%", c.want);
        EXPECT_STREQ(lv_label_get_text(child(9)), text);
    }
    move_slider(sys_set.bright_slider, 73);
    EXPECT_EQ(brightness_value, 73);
    EXPECT_EQ(saved_config().system.screen_brightness, 73);
}

TEST_F(SystemTab, DayListFollowsYearAndMonth)
{
    struct {
        int year, month;  // as turned on the rollers
        // February is tried in common and leap years, and 2025 and 2037 put the year roller at
        // index 0 and index 12.
        int days;
    } const cases[] = {{2027, 2, 28}, {2028, 2, 29}, {2025, 4, 30}, {2026, 1, 31}, {2036, 2, 29}, {2037, 12, 31}};
    set_clock(2026, 5, 10, 9, 15);
    open_tab();
    tap(sys_set.label_edit_date);
    for (const auto &c : cases) {
        // Rollers count from 0 and the year roller begins at 2025, so 2028 is index 3 and February
        // is index 1.
        turn(sys_set.roller_year, c.year - 2025);
        turn(sys_set.roller_mouth, c.month - 1);
        EXPECT_EQ(lv_roller_get_option_cnt(sys_set.roller_day), static_cast<unsigned>(c.days))
            << c.year << "-" << c.month;
        // Index 9 is day 10. That day exists in every month, so refitting the list never has a
        // reason to move the selection.
        EXPECT_EQ(lv_roller_get_selected(sys_set.roller_day), 9) << "the clock's day stays selected";
    }
    // Century years lie outside the roller, so the function is called directly: 2100 is divisible
    // by 100 but not by 400 and has no 29 February, while 2000 has one.
    EXPECT_EQ(days_in_month(2100, 2), 28);
    EXPECT_EQ(days_in_month(2000, 2), 29);
}

TEST_F(SystemTab, DateEditor)
{
    struct Case {
        const char *what;
        DateTime clock;
        int year, month, day, hour, minute;  // roller positions turned to; -1 left alone
        // True when confirming must set the clock and store it with hwclock. Confirming without a
        // change must leave both alone.
        bool written;
        // An untouched year roller must not replace the clock's year, even when it has no entry
        // for it: 2038 with only the minute turned to 30 stays in 2038. A day that the new month
        // lacks falls back to its last day, so 31 January turned to February 2027 becomes the
        // 28th.
        DateTime want;
    } const cases[] = {
        {"a new date", {2027, 3, 5, 8, 0}, 2028, 2, 29, 23, 59, true, {2028, 2, 29, 23, 59}},
        {"nothing changed", {2027, 3, 5, 8, 0}, -1, -1, -1, -1, -1, false, {2027, 3, 5, 8, 0}},
        {"turned and back", {2027, 3, 5, 8, 0}, -1, -1, -1, -1, -1, false, {2027, 3, 5, 8, 0}},
        // 2038: past the roller, and a clock the device's 32-bit time_t still
        // holds (up to 19 January).
        {"a year past the roller kept", {2038, 1, 1, 12, 0}, -1, -1, -1, -1, 30, true, {2038, 1, 1, 12, 30}},
        {"a year before the roller kept", {2024, 6, 1, 12, 0}, -1, 7, -1, -1, -1, true, {2024, 7, 1, 12, 0}},
        {"a year past the roller turned", {2038, 1, 1, 12, 0}, 2030, -1, -1, -1, -1, true, {2030, 1, 1, 12, 0}},
        {"day past the month's end", {2027, 1, 31, 6, 0}, -1, 2, -1, -1, -1, true, {2027, 2, 28, 6, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh GUI for each row keeps roller positions and an open editor from leaking into the
        // next one.
        restart_gui();
        set_clock(c.clock.year, c.clock.month, c.clock.day, c.clock.hour, c.clock.minute);
        open_tab();
        EXPECT_TRUE(lv_obj_has_state(sys_set.roller_year, LV_STATE_DISABLED));
        tap(sys_set.label_edit_date);
        EXPECT_FALSE(lv_obj_has_state(sys_set.roller_minute, LV_STATE_DISABLED));
        // This row has the same data as "nothing changed" and is recognised by its text, so the
        // name must match the table. The month goes from March (index 2) to April and back, which
        // must count as no change.
        if (std::strcmp(c.what, "turned and back") == 0) {
            turn(sys_set.roller_mouth, 3);
            turn(sys_set.roller_mouth, 2);
        }
        // Year and month are turned before the day because they decide how long the day list is.
        // For 29 February 2028 the day is index 28, which the 28 entries of February 2027 would
        // not contain.
        if (c.year >= 0)
            turn(sys_set.roller_year, c.year - 2025);
        if (c.month >= 0)
            turn(sys_set.roller_mouth, c.month - 1);
        if (c.day >= 0)
            turn(sys_set.roller_day, c.day - 1);
        if (c.hour >= 0)
            turn(sys_set.roller_hour, c.hour);
        if (c.minute >= 0)
            turn(sys_set.roller_minute, c.minute);
        // Cleared after the clock has been set up, so that the count below covers only the
        // confirming tap.
        board_command_log_clear();
        tap(sys_set.label_edit_date);
        EXPECT_TRUE(lv_obj_has_state(sys_set.roller_year, LV_STATE_DISABLED));
        EXPECT_STREQ(lv_label_get_text(sys_set.label_edit_date), get_label_text(TEXT_ID_EDIT));
        EXPECT_EQ(count(commands(), "hwclock -w"), c.written ? 1 : 0);
        const DateTime now = get_time_date();
        EXPECT_EQ(now.year, c.want.year);
        EXPECT_EQ(now.month, c.want.month);
        EXPECT_EQ(now.day, c.want.day);
        EXPECT_EQ(now.hour, c.want.hour);
        EXPECT_EQ(now.minute, c.want.minute);
        char clock_text[32];
        std::snprintf(clock_text, sizeof clock_text, "%d/%02d/%02d %02d:%02d", now.year, now.month, now.day, now.hour,
                      now.minute);
        EXPECT_STREQ(lv_label_get_text(set.label_time), clock_text);
    }
}

TEST_F(SystemTab, UsbSharingUnmountsTheCardAndGivesItBack)
{
    open_tab();
    board_command_log_clear();
    tap(sys_set.label_usb_open);
    ASSERT_NE(sys_set.usb_share_win, nullptr);
    EXPECT_TRUE(usb_storage_exported());
    // The whole sequence is compared because its order matters: the card must be unmounted before
    // it is handed to the USB host, since two systems using one file system at once can corrupt
    // it.
    EXPECT_EQ(commands(), (std::vector<std::string>{"mount | grep -q '/mnt/SDCARD'", "umount /mnt/SDCARD",
                                                     "usb_mode.sh mass_storage on"}));
    // This test does not choose a language, so either title is accepted.
    EXPECT_NE(find("USB Sharing") ? find("USB Sharing") : find("USB共享中"), nullptr);
    board_command_log_clear();
    tap(sys_set.label_usb_off);
    gui_backend_run(20);
    EXPECT_EQ(sys_set.usb_share_win, nullptr);
    // The child count shows that no window object is left on the main page, which the null pointer
    // alone would not prove.
    EXPECT_EQ(lv_obj_get_child_cnt(set.main_page), 6u);
    EXPECT_FALSE(usb_storage_exported());
    // Giving back runs in reverse: the USB side is switched off first, and only then is the card
    // mounted again.
    EXPECT_EQ(commands(), (std::vector<std::string>{"usb_mode.sh mass_storage off", "mount /mnt/SDCARD"}));

    // Leaving the page while shared (the hidden factory entry does) gives the card back.
    tap(sys_set.label_usb_open);
    ASSERT_TRUE(usb_storage_exported());
    board_command_log_clear();
    Switch_new_page(HOME_PAGE);
    EXPECT_FALSE(usb_storage_exported());
    EXPECT_EQ(count(commands(), "mount /mnt/SDCARD"), 1);
}

// The hidden factory entry from the sharing window: the factory menu shares
// the card too, so the sharing goes on without a second unmount.
TEST_F(SystemTab, SharingGoesOnIntoTheFactoryMenu)
{
    open_tab();
    tap(sys_set.label_usb_open);
    ASSERT_TRUE(usb_storage_exported());
    board_command_log_clear();
    // Captures what the page switch prints, to keep it out of the test output.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ui_switch_page(FACTORY_PAGE));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(usb_storage_exported());
    EXPECT_EQ(count(commands(), "usb_mode.sh mass_storage off"), 0);
    EXPECT_EQ(count(commands(), "umount /mnt/SDCARD"), 0);
}

TEST_F(SystemTab, CardThatWillNotUnmountIsNotShared)
{
    BusyCardRunner busy;
    board_set_command_runner(&busy);
    open_tab();
    tap(sys_set.label_usb_open);
    EXPECT_EQ(sys_set.usb_share_win, nullptr);
    EXPECT_FALSE(usb_storage_exported());
    EXPECT_EQ(count(commands(), "usb_mode.sh mass_storage on"), 0);
    // busy is destroyed when this body ends, while TearDown still calls usb_storage_off()
    // afterwards, so the fixture's own runner has to be back in place by then.
    board_set_command_runner(&runner);
}

TEST_F(SystemTab, FactoryResetRemovesOnlyTheSettingsAndPowersOff)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    open_page();
    tab(set.btn_about);
    // The file must exist first, or its absence after the reset would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(at(CONFIG_FILE)));
    std::filesystem::create_directories(at("/mnt/SDCARD"));
    // A file on the card shows whether the reset reaches beyond the settings. The temporary stream
    // closes at the end of the statement, so the file is complete before the reset.
    std::ofstream(at("/mnt/SDCARD/keep.jpg")) << "x";
    gui_backend_click_obj(about.btn_reset);
    ASSERT_NE(about.btn_no, nullptr);
    EXPECT_NE(find("Reset All Settings?\nAll data will be erased."), nullptr);
    // Declining comes first: the dialog must close and the settings file must survive.
    gui_backend_click_obj(about.btn_no);
    gui_backend_run(20);
    EXPECT_EQ(find("Reset All Settings?\nAll data will be erased."), nullptr);
    EXPECT_TRUE(std::filesystem::exists(at(CONFIG_FILE)));

    board_command_log_clear();
    gui_backend_click_obj(about.btn_reset);
    gui_backend_click_obj(about.btn_yes);
    gui_backend_run(20);
    EXPECT_FALSE(std::filesystem::exists(at(CONFIG_FILE)));
    EXPECT_TRUE(std::filesystem::exists(at("/mnt/SDCARD/keep.jpg")));
    const auto log = commands();
    EXPECT_EQ(count(log, "poweroff"), 1);
    EXPECT_EQ(count(log, "rm /mnt/system_config.json"), 0) << "removed without a shell";
    EXPECT_EQ(find("Reset All Settings?\nAll data will be erased."), nullptr);
}

TEST_F(SystemTab, ScreensInBothLanguages)
{
    struct {
        SYSTEMLANGUAGE lang;
        const char *suffix;
    } const cases[] = {{LANGUAGE_ENGLISH, "en"}, {LANGUAGE_CHINESE, "cn"}};
    for (const auto &c : cases) {
        restart_gui();
        config_get()->system.language = c.lang;
        // A fixed clock keeps the date and time in the pictures the same from run to run.
        set_clock(2027, 2, 14, 9, 30);
        open_tab();
        auto shot = [&](const char *name) {
            // Builds names such as settings_system_en.png. The temporary string lives until
            // save_screen() returns.
            save_screen((std::string("settings_") + name + "_" + c.suffix + ".png").c_str());
        };
        shot("system");
        // Scrolling without animation puts the page in its final position before the picture is
        // taken.
        lv_obj_scroll_to_view_recursive(child(12), LV_ANIM_OFF);
        shot("system_brightness");
        lv_obj_scroll_to_view_recursive(child(17), LV_ANIM_OFF);
        shot("system_units");
        tap(sys_set.label_edit_date);
        lv_obj_scroll_to_view_recursive(sys_set.label_edit_date, LV_ANIM_OFF);
        shot("system_date_edit");
        // The second tap confirms with no roller turned, which closes the editor without changing
        // the clock.
        tap(sys_set.label_edit_date);
        tap(sys_set.label_usb_open);
        shot("usb_sharing");
        tap(sys_set.label_usb_off);
        gui_backend_run(20);
        tab(set.btn_about);
        shot("about");
        gui_backend_click_obj(about.btn_reset);
        shot("factory_reset");
    }
}

}  // namespace
