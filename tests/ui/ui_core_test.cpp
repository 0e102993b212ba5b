// The interface core on the headless display: boot screen, page switch, keys,
// capture, power-key hold, power-off dialog, low-battery countdown, frame
// timer, battery symbol and the settings copied into the interface.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "jpeg.h"
#include "photo_album.h"
#include "settings_values.h"
#include "ui_fixture.h"
#include "ui_img.h"

namespace {

using UiCore = UiTest;

bool contains(const std::vector<std::string> &v, const std::string &s)
{
    for (const auto &e : v)
        if (e == s)
            return true;
    return false;
}

TEST_F(UiCore, BootBarStepsEvery100msAndTheThermalViewFollowsAfter2100ms)
{
    ui_init();
    lv_obj_t *boot = lv_scr_act();
    ASSERT_EQ(lv_obj_get_child_cnt(boot), 2u);
    lv_obj_t *bar = lv_obj_get_child(boot, 1);
    EXPECT_EQ(lv_bar_get_value(bar), 0);
    for (int step = 1; step <= 20; ++step) {
        gui_backend_run(100);
        ASSERT_EQ(lv_bar_get_value(bar), 5 * step) << "after " << step * 100 << " ms";
        ASSERT_EQ(lv_scr_act(), boot);
        if (step == 10)
            save_screen("ui_boot.png");
    }
    gui_backend_run(95);  // 2095 ms
    EXPECT_EQ(lv_scr_act(), boot);
    gui_backend_run(10);  // 2105 ms
    ASSERT_NE(home.main_page, nullptr);
    EXPECT_EQ(lv_scr_act(), home.main_page);
    EXPECT_EQ(interface_flags.current_page_flag, HOME_PAGE);
    EXPECT_NE(ui_FRAMETimer, nullptr);
}

TEST_F(UiCore, KeysPressedDuringTheBootScreenAreIgnored)
{
    ui_init();
    gui_backend_run(1000);
    key(KEY_CODE_CAPTURE, 1);  // with a card: would write a picture
    key(KEY_CODE_CAPTURE, 0);
    key(KEY_CODE_POWER, 1);
    gui_backend_run(2500);
    EXPECT_EQ(lv_scr_act(), home.main_page);
    EXPECT_TRUE(pictures().empty());
    EXPECT_EQ(find("图片保存成功"), nullptr);
    EXPECT_EQ(find("确认关机？"), nullptr);
}

TEST_F(UiCore, EveryFontIsLoadedAndAMissingFaceFallsBackToABuiltInFont)
{
    for (bool face : {true, false}) {
        SCOPED_TRACE(face ? "with the face" : "without it");
        if (!face) {
            gui_backend_deinit();
            ui_forget_state();
            std::filesystem::remove(root_ + "/mnt/app/Quillon/fonts/HarmonyOS_Sans_SC_Medium.ttf");
            gui_backend_init();
        }
        boot();
        const lv_ft_info_t *const fonts[] = {&font_info_8,  &font_info_10, &font_info_12, &font_info_14,
                                             &font_info_16, &font_info_17, &font_info_18, &font_info_20,
                                             &font_info_24, &font_info_26, &font_info_28, &font_info_34,
                                             &font_info_36, &font_info_56, &font_info_66};
        for (const lv_ft_info_t *f : fonts)
            EXPECT_NE(f->font, nullptr) << f->weight << " px";
        EXPECT_EQ(font_info_24.weight, 23);
    }
}

TEST_F(UiCore, PageSwitchesThatChangeNothing)
{
    boot();
    lv_obj_t *screen = lv_scr_act();
    lv_label_set_text(home.label_time, "untouched");
    const unsigned ids[] = {HOME_PAGE, 5, 200, MULTIMETER_PAGE, SET_PAGE, GALLERY_PAGE, FACTORY_PAGE};
    for (unsigned id : ids) {
        // Pages that are not part of this build are refused like the others.
        if (id < PAGE_COUNT && pages[id].show_func && id != HOME_PAGE)
            continue;
        SCOPED_TRACE(id);
        Switch_new_page(id);
        EXPECT_EQ(lv_scr_act(), screen);
        EXPECT_EQ(interface_flags.current_page_flag, HOME_PAGE);
        EXPECT_STREQ(lv_label_get_text(home.label_time), "untouched");
    }
}

TEST_F(UiCore, KeysLeavingForAPageNotInThisBuildKeepTheFrameThreadRunning)
{
    boot();
    struct {
        int code;
        unsigned page;
    } const cases[] = {{KEY_CODE_MULTIMETER, MULTIMETER_PAGE}, {KEY_CODE_SETTINGS, SET_PAGE}, {KEY_CODE_GALLERY, GALLERY_PAGE}};
    for (const auto &c : cases) {
        if (pages[c.page].show_func)
            continue;
        SCOPED_TRACE(c.code);
        press(c.code);
        EXPECT_EQ(interface_flags.current_page_flag, HOME_PAGE);
        EXPECT_EQ(shutter_open.load(), 0);
        EXPECT_NE(ui_FRAMETimer, nullptr);
    }
}

TEST_F(UiCore, CaptureWritesAPictureWithACardAndSaysSo)
{
    struct {
        bool card;
        const char *notice;
        size_t files;
    } const cases[] = {{true, "Image Saved", 1}, {false, "No SD card", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        gui_backend_deinit();
        ui_forget_state();
        for (const auto &e : std::filesystem::directory_iterator(root_ + "/mnt/SDCARD"))
            std::filesystem::remove(e.path());
        config_get()->system.language = LANGUAGE_ENGLISH;
        runner.card = c.card;
        gui_backend_init();
        boot();
        press(KEY_CODE_CAPTURE);
        lv_obj_t *notice = find(c.notice);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(visible(notice));
        save_screen(c.card ? "ui_notice_saved.png" : "ui_notice_no_card.png");
        const auto files = pictures();
        ASSERT_EQ(files.size(), c.files);
        if (c.files) {
            EXPECT_EQ(files[0].size(), std::string("YYMMDDhhmmss.jpg").size());
            JPG_IMAGE_DATA trailer = read_jpeg_date((std::string(PHOTO_DIR) + files[0]).c_str());
            EXPECT_NE(trailer.save_time.year, 0);
        }
        // The notice goes 1.5 s after it came.
        gui_backend_run(1400);
        EXPECT_NE(find(c.notice), nullptr);
        gui_backend_run(150);
        EXPECT_EQ(find(c.notice), nullptr);
    }
}

TEST_F(UiCore, ACaptureThatWritesNothingIsNotReportedAsSaved)
{
    enum Fault { NO_CARD, NO_GRAPHICS_MEMORY, NO_FOLDER };
    const std::filesystem::path folder = root_ + "/mnt/SDCARD";
    for (Fault f : {NO_CARD, NO_GRAPHICS_MEMORY, NO_FOLDER}) {
        SCOPED_TRACE(f);
        restart_gui();
        config_get()->system.language = LANGUAGE_ENGLISH;
        runner.card = f != NO_CARD;
        if (f == NO_FOLDER)
            std::filesystem::remove_all(folder);
        else
            std::filesystem::create_directories(folder);
        boot();
        std::vector<void *> hog;
        if (f == NO_GRAPHICS_MEMORY) {
            // No room left for a screen snapshot, some for the notice.
            while (void *p = lv_mem_alloc(64 * 1024))
                hog.push_back(p);
            for (int i = 0; i < 2 && !hog.empty(); ++i) {
                lv_mem_free(hog.back());
                hog.pop_back();
            }
        }
        press(KEY_CODE_CAPTURE);
        EXPECT_EQ(find("Image Saved"), nullptr);
        EXPECT_NE(find("No SD card"), nullptr);
        if (std::filesystem::exists(folder)) {
            EXPECT_TRUE(pictures().empty());
        }
        for (void *p : hog)
            lv_mem_free(p);
    }
}

TEST_F(UiCore, ACardNoticeReplacesTheCaptureNoticeAndRestartsItsTime)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    boot();
    const uint32_t widgets = lv_obj_get_child_cnt(lv_scr_act());
    press(KEY_CODE_CAPTURE);
    gui_backend_run(1000);
    ASSERT_NE(find("Image Saved"), nullptr);
    runner.card = false;
    int waited = 0;
    while (!find("SDCard plug out") && waited < 1100) {
        gui_backend_run(10);
        waited += 10;
    }
    ASSERT_NE(find("SDCard plug out"), nullptr);
    EXPECT_EQ(find("Image Saved"), nullptr);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), widgets + 1);
    gui_backend_run(1400);
    EXPECT_NE(find("SDCard plug out"), nullptr);
    gui_backend_run(150);
    EXPECT_EQ(find("SDCard plug out"), nullptr);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), widgets);
}

TEST_F(UiCore, PowerKeyHeldTwoSecondsOpensTheDialogWhileStillHeld)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    boot();
    const uint32_t widgets = lv_obj_get_child_cnt(lv_scr_act());
    key(KEY_CODE_POWER, 1);
    gui_backend_run(1900);
    key(KEY_CODE_POWER, 0);  // released too early: nothing
    gui_backend_run(500);
    EXPECT_EQ(find("Confirm Shutdown?"), nullptr);

    key(KEY_CODE_POWER, 1);
    gui_backend_run(1990);
    EXPECT_EQ(find("Confirm Shutdown?"), nullptr);
    gui_backend_run(30);
    lv_obj_t *title = find("Confirm Shutdown?");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(visible(title));
    save_screen("ui_power_off_dialog.png");
    key(KEY_CODE_POWER, 0);
    gui_backend_run(3000);
    // One dialog: the release ended the hold, nothing opened another.
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), widgets + 1);
}

TEST_F(UiCore, PowerOffDialogButtons)
{
    struct {
        const char *button;
        std::vector<std::string> commands;
    } const cases[] = {
        {"Cancel", {}},
        {"Confirm", {"hwclock -w", "poweroff"}},
    };
    config_get()->system.language = LANGUAGE_ENGLISH;
    boot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        key(KEY_CODE_POWER, 1);
        gui_backend_run(2050);
        key(KEY_CODE_POWER, 0);
        gui_backend_run(20);
        lv_obj_t *label = find(c.button);
        ASSERT_NE(label, nullptr);
        board_command_log_clear();
        gui_backend_click_obj(lv_obj_get_parent(label));
        gui_backend_run(100);
        EXPECT_EQ(find("Confirm Shutdown?"), nullptr);
        std::vector<std::string> run;
        for (const auto &cmd : commands())
            if (cmd.find("mount") == std::string::npos)
                run.push_back(cmd);
        EXPECT_EQ(run, c.commands);
    }
}

TEST_F(UiCore, ShutdownSystemSequences)
{
    struct {
        int enable;
        std::vector<std::string> commands;
    } const cases[] = {{0, {"hwclock -w"}}, {1, {"hwclock -w", "poweroff"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.enable);
        ui_forget_state();
        board_command_log_clear();
        EXPECT_EQ(shutdown_system(c.enable), 0);
        EXPECT_EQ(commands(), c.commands);
    }
}

// A runner whose "poweroff" cannot run, as system() says when it cannot start a shell.
class NoPoweroffRunner : public CardRunner {
public:
    int run(const char *command) override
    {
        return std::strcmp(command, "poweroff") == 0 ? -1 : CardRunner::run(command);
    }
};

// Every way of switching off writes the hardware clock once: "poweroff" ends
// the firmware with SIGTERM, whose stop (shutdown_system(0)) follows the
// power-off sequence and must not write it again.
TEST_F(UiCore, EveryPowerOffWritesTheClockOnce)
{
    enum Path { BY_DIALOG, BY_LOW_BATTERY, BY_IDLE, BY_SIGTERM_ALONE, BY_FAILED_POWEROFF };
    struct {
        const char *name;
        Path path;
        int clock_writes;  // with the stop that follows
    } const cases[] = {
        {"dialog", BY_DIALOG, 1},
        {"low_battery", BY_LOW_BATTERY, 1},
        {"idle", BY_IDLE, 1},
        {"sigterm_alone", BY_SIGTERM_ALONE, 1},
        // The device goes on: its later stop saves the clock again.
        {"poweroff_failed", BY_FAILED_POWEROFF, 2},
    };
    config_get()->system.language = LANGUAGE_ENGLISH;
    NoPoweroffRunner no_poweroff;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart_gui();
        boot();
        board_command_log_clear();
        switch (c.path) {
        case BY_DIALOG:
            key(KEY_CODE_POWER, 1);
            gui_backend_run(2050);
            key(KEY_CODE_POWER, 0);
            gui_backend_run(20);
            ASSERT_NE(find("Confirm"), nullptr);
            gui_backend_click_obj(lv_obj_get_parent(find("Confirm")));
            break;
        case BY_LOW_BATTERY:
            battery_info = {LOW_BATTERY, 3300, NO_CHARGING};
            gui_backend_run(11000);
            battery_info = {LEVEL_100_BATTERY, 4200, NO_CHARGING};
            break;
        case BY_IDLE: shutdown_system(1); break;
        case BY_SIGTERM_ALONE: break;
        case BY_FAILED_POWEROFF:
            board_set_command_runner(&no_poweroff);
            testing::internal::CaptureStderr();
            EXPECT_EQ(shutdown_system(1), -1);
            testing::internal::GetCapturedStderr();
            board_set_command_runner(&runner);
            break;
        }
        const std::vector<std::string> before_stop = commands();
        EXPECT_EQ(std::count(before_stop.begin(), before_stop.end(), std::string("poweroff")),
                  c.path == BY_SIGTERM_ALONE ? 0 : 1);
        shutdown_system(0);  // the stop that SIGTERM brings
        const std::vector<std::string> run = commands();
        EXPECT_EQ(std::count(run.begin(), run.end(), std::string("hwclock -w")), c.clock_writes);
    }
}

TEST_F(UiCore, FactoryEntryCountsCameraPressesOnTheSettingsPage)
{
    struct {
        int emissivity;
        int presses;
        bool dialog;  // the hold shows the power-off dialog instead of the factory page
    } const cases[] = {{88, 6, false}, {88, 7, true}, {88, 5, true}, {95, 6, true}};
    config_get()->system.language = LANGUAGE_ENGLISH;
    boot();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.emissivity << " x" << c.presses);
        config_get()->measurement.emissivity = c.emissivity;
        // Stand in for the settings page being current.
        interface_flags.current_page_flag = SET_PAGE;
        for (int i = 0; i < c.presses; ++i)
            press(KEY_CODE_CAPTURE);
        key(KEY_CODE_POWER, 1);
        gui_backend_run(2050);
        key(KEY_CODE_POWER, 0);
        gui_backend_run(20);
        lv_obj_t *title = find("Confirm Shutdown?");
        EXPECT_EQ(title != nullptr, c.dialog);
        if (title)
            lv_obj_del(lv_obj_get_parent(lv_obj_get_parent(title)));
        interface_flags.current_page_flag = HOME_PAGE;
        gui_backend_run(20);  // a tick without a key away from the settings page
        EXPECT_EQ(Factory_cont, 0);
    }
}

TEST_F(UiCore, LowBatteryCountsDownFromTenWithTheKeysLocked)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    boot();
    battery_info = {LOW_BATTERY, 3300, NO_CHARGING};
    gui_backend_run(500);
    ASSERT_NE(gui_backend_find_label(lv_layer_top(), "Low battery. Power off in "), nullptr);
    ASSERT_NE(gui_backend_find_label(lv_layer_top(), "10"), nullptr);
    EXPECT_EQ(key_lock, 1);
    // Only the power key acts while the warning is up.
    press(KEY_CODE_CAPTURE);
    EXPECT_TRUE(pictures().empty());
    for (int left = 9; left >= 1; --left) {
        gui_backend_run(1000);
        ASSERT_NE(gui_backend_find_label(lv_layer_top(), std::to_string(left).c_str()), nullptr) << left;
    }
    board_command_log_clear();
    gui_backend_run(1000);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 0u);
    EXPECT_TRUE(contains(commands(), "poweroff"));
}

// The countdown's 100 ms timer runs late when the loop is busy (here it can run
// only every 30 ms, so every 120 ms): the device still goes off 10 s after the
// warning, by the clock, not after a hundred runs of the timer.
TEST_F(UiCore, LowBatteryCountdownLastsTenSecondsOfTheClock)
{
    boot();
    battery_info = {LOW_BATTERY, 3300, NO_CHARGING};
    while (lv_obj_get_child_cnt(lv_layer_top()) == 0 && gui_backend_tick() < 10000)
        gui_backend_run(5);
    ASSERT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 1u);
    const uint32_t shown = gui_backend_tick();
    board_command_log_clear();
    uint32_t seven_left_at = 0;
    while (!contains(commands(), "poweroff") && gui_backend_tick() - shown < 13000) {
        gui_backend_run(30, 30);
        if (!seven_left_at && gui_backend_find_label(lv_layer_top(), "7"))
            seven_left_at = gui_backend_tick() - shown;
    }
    ASSERT_TRUE(contains(commands(), "poweroff"));
    EXPECT_GE(gui_backend_tick() - shown, 10000u);
    EXPECT_LE(gui_backend_tick() - shown, 10150u);
    EXPECT_GE(seven_left_at, 3000u);
    EXPECT_LE(seven_left_at, 3150u);
}

// The red seconds stand between the words in both languages: no white text
// pixel lies where the seconds are drawn, and the sentence goes on after them.
TEST_F(UiCore, LowBatterySecondsNeverOverlapTheSentence)
{
    struct {
        SYSTEMLANGUAGE language;
        const char *png;
    } const cases[] = {{LANGUAGE_ENGLISH, "ui_low_battery.png"}, {LANGUAGE_CHINESE, "ui_low_battery_zh.png"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.png);
        restart_gui();
        config_get()->system.language = c.language;
        boot();
        battery_info = {LOW_BATTERY, 3300, NO_CHARGING};
        gui_backend_run(500);
        lv_obj_t *seconds = gui_backend_find_label(lv_layer_top(), "10");
        ASSERT_NE(seconds, nullptr);
        save_screen(c.png);
        gui_backend_refresh();
        auto red = [](lv_color_t p) { return p.ch.red > 180 && p.ch.green < 90 && p.ch.blue < 90; };
        auto white = [](lv_color_t p) { return p.ch.red > 150 && p.ch.green > 150 && p.ch.blue > 150; };
        // The sentence's line (the battery picture above it is red too).
        lv_area_t line;
        lv_obj_get_coords(seconds, &line);
        const lv_coord_t top = line.y1, bottom = line.y2 + 1;
        lv_area_t digits = {320, 240, -1, -1};
        for (lv_coord_t y = top; y < bottom; ++y)
            for (lv_coord_t x = 0; x < 320; ++x)
                if (red(gui_backend_pixel(x, y))) {
                    digits.x1 = std::min(digits.x1, x);
                    digits.y1 = std::min(digits.y1, y);
                    digits.x2 = std::max(digits.x2, x);
                    digits.y2 = std::max(digits.y2, y);
                }
        ASSERT_GT(digits.x2, digits.x1) << "no seconds drawn";
        int inside = 0, left = 0, right = 0;
        for (lv_coord_t y = digits.y1; y <= digits.y2; ++y)
            for (lv_coord_t x = 0; x < 320; ++x) {
                if (!white(gui_backend_pixel(x, y)))
                    continue;
                if (x < digits.x1)
                    ++left;
                else if (x > digits.x2)
                    ++right;
                else
                    ++inside;
            }
        EXPECT_EQ(inside, 0);
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
    }
}

TEST_F(UiCore, ChargingCancelsTheCountdownAndTheNextOneStartsAtTen)
{
    boot();
    for (int status : {CHARGING, FULL_CHARING}) {
        SCOPED_TRACE(status);
        battery_info = {LOW_BATTERY, 3300, NO_CHARGING};
        gui_backend_run(3500);
        ASSERT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 1u);
        battery_info = {LOW_BATTERY, 3300, status};
        board_command_log_clear();
        gui_backend_run(200);
        EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 0u);
        EXPECT_EQ(key_lock, 0);
        EXPECT_EQ(power_off_second, 10);
        EXPECT_FALSE(contains(commands(), "poweroff"));
        battery_info = {LEVEL_25_BATTERY, 3600, NO_CHARGING};
        gui_backend_run(600);
    }
}

TEST_F(UiCore, LowBatteryCheckStartsOnlyOnceTheBootScreenIsGone)
{
    battery_info = {LOW_BATTERY, 3300, NO_CHARGING};
    ui_init();
    gui_backend_run(2000);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 0u);
    EXPECT_EQ(key_lock, 0);
    // The first reading after the boot screen warns: the previous one is taken as full.
    gui_backend_run(700);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 1u);
    EXPECT_EQ(key_lock, 1);
}

TEST_F(UiCore, FrameTimerShowsThePictureInTheDisplaysByteOrder)
{
    fill_picture(200, 50, 10);
    boot();
    gui_backend_run(100);
    gui_backend_refresh();
    // Where no overlay lies.
    const lv_color_t c = gui_backend_pixel(150, 190);
    EXPECT_EQ(c.ch.red, 200);
    EXPECT_EQ(c.ch.green, 50);
    EXPECT_EQ(c.ch.blue, 10);
}

// The frame thread's side of the hand-off driven by the test: each picture is
// published when the test says so.
class UiCoreOwnPictures : public UiTest {
protected:
    bool pump_pictures() const override { return false; }
    // One pass of the timers `ms` after the last.
    static void pass_after(uint32_t ms)
    {
        gui_backend_tick_advance(ms);
        lv_timer_handler();
    }
};

// Each picture the frame timer fetches is on the screen when that pass of the
// timers ends, also when it came sooner after the last redraw than the
// display's 30 ms period: the next pass waits for the next picture, so a
// picture left for a later redraw would never be seen.
TEST_F(UiCoreOwnPictures, EveryFetchedPictureIsDrawnInItsPass)
{
    ui_init();
    gui_backend_run(2100);  // the boot screen's end: the thermal view with its frame timer
    ASSERT_NE(ui_FRAMETimer, nullptr);
    const struct {
        uint32_t after_ms;
        uint8_t r, g, b;
    } pictures[] = {{5, 200, 50, 10}, {40, 10, 200, 50}, {20, 50, 10, 200}, {10, 90, 90, 90}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.after_ms);
        publish(p.r, p.g, p.b);
        const uint32_t flushes = gui_backend_flush_count();
        pass_after(p.after_ms);
        EXPECT_EQ(data_ready_flag, 0);  // fetched
        EXPECT_EQ(gui_backend_flush_count(), flushes + 1);
        const lv_color_t c = gui_backend_pixel(150, 190);  // where no overlay lies
        EXPECT_EQ(c.ch.red, p.r);
        EXPECT_EQ(c.ch.green, p.g);
        EXPECT_EQ(c.ch.blue, p.b);
    }
}

// The view numbers the pictures it takes from the frame thread, so that a
// count of the pictures shown counts each once: the boot screen and other
// pages have none, a redraw keeps the number, and a picture replaced in the
// hand-off before the view took it gets none.
TEST_F(UiCoreOwnPictures, ThePictureNumberGrowsOncePerPictureTheViewTook)
{
    ui_init();
    publish(10, 10, 10);  // waits through the boot screen
    for (uint32_t ms = 100; ms <= 2000; ms += 100) {
        const uint32_t flushes = gui_backend_flush_count();
        pass_after(100);
        ASSERT_GT(gui_backend_flush_count(), flushes) << ms << " ms";  // the bar moved
        ASSERT_EQ(ui_picture_number(), 0u) << ms << " ms";
    }
    pass_after(100);  // 2100 ms: the thermal view, which takes the waiting picture
    if (ui_picture_number() == 0)
        pass_after(5);
    ASSERT_EQ(lv_scr_act(), home.main_page);
    EXPECT_EQ(ui_picture_number(), 1u);

    enum Page { STAY, SETTINGS, VIEW };
    const struct {
        const char *what;
        int pictures;  // handed over before the pass
        Page page;     // switched to before the pass
        uint64_t number;
    } steps[] = {
        {"a redraw of the same picture", 0, STAY, 1},
        {"the next picture", 1, STAY, 2},
        {"two pictures: the first is replaced before the view takes it", 2, STAY, 3},
        {"the settings page", 0, SETTINGS, 0},
        {"the view again, before its first picture", 0, VIEW, 0},
        {"its first picture", 1, STAY, 4},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        for (int i = 0; i < s.pictures; ++i)
            publish(static_cast<uint8_t>(40 * i), 90, 90);
        if (s.page != STAY)
            Switch_new_page(s.page == SETTINGS ? SET_PAGE : HOME_PAGE);
        lv_obj_invalidate(lv_scr_act());
        const uint32_t flushes = gui_backend_flush_count();
        pass_after(40);
        EXPECT_GT(gui_backend_flush_count(), flushes);
        EXPECT_EQ(ui_picture_number(), s.number);
    }
}

TEST_F(UiCore, BatterySymbolFollowsStatusAndLevel)
{
    struct {
        int status;
        int capacity;
        const lv_img_dsc_t *icon;  // null: the image stays as it was
    } const cases[] = {
        {FULL_CHARING, LEVEL_25_BATTERY, &battery_icon},
        {CHARGING, LEVEL_25_BATTERY, &battery_charge_icon},
        {NO_CHARGING, LEVEL_5_BATTERY, &battery_0_icon},
        {NO_CHARGING, LEVEL_25_BATTERY, &battery_25_icon},
        {NO_CHARGING, LEVEL_50_BATTERY, &battery_50_icon},
        {NO_CHARGING, LEVEL_75_BATTERY, &battery_75_icon},
        {NO_CHARGING, LEVEL_100_BATTERY, &battery_icon},
        {NO_CHARGING, LOW_BATTERY, &battery_0_icon},
        {NO_CHARGING, CHARGING_ING, nullptr},
        {NO_CHARGING, BATTERY_LEVEL_UNKNOWN, nullptr},
    };
    lv_obj_t *img = lv_img_create(lv_scr_act());
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << "/" << c.capacity);
        lv_img_set_src(img, &low_power_icon);
        battery_info = {c.capacity, 3800, c.status};
        ui_update_battery_level(img);
        EXPECT_EQ(lv_img_get_src(img), c.icon ? c.icon : &low_power_icon);
    }
}

// Started at 3 %: the thermal view's battery is the empty one from the start,
// as it is on the pages built later.
TEST_F(UiCore, BootAtTheLowestLevelShowsTheEmptyBattery)
{
    battery_info = {LOW_BATTERY, 3300, NO_CHARGING};
    boot();
    ASSERT_NE(top_toolbar.battery, nullptr);
    EXPECT_EQ(lv_img_get_src(top_toolbar.battery), &battery_0_icon);
    battery_info = {LEVEL_50_BATTERY, 3700, NO_CHARGING};
    gui_backend_run(1000);
    EXPECT_EQ(lv_img_get_src(top_toolbar.battery), &battery_50_icon);
    battery_info = {LOW_BATTERY, 3300, NO_CHARGING};
    gui_backend_run(1000);
    EXPECT_EQ(lv_img_get_src(top_toolbar.battery), &battery_0_icon);
}

TEST_F(UiCore, SettingsIntoTheInterface)
{
    struct {
        int emissivity;
        uint8_t radiance;
    } const cases[] = {{-5, 1}, {0, 1}, {1, 1}, {88, 88}, {100, 100}};
    SystemConfig *c = config_get();
    c->color_mode = COLOR_LAVA;
    c->temperature.alarms = {true, 300, false, -10};
    c->measurement.distance = 250;
    for (const auto &t : cases) {
        SCOPED_TRACE(t.emissivity);
        c->measurement.emissivity = t.emissivity;
        updata_config_ui();
        EXPECT_EQ(radiance_value, t.radiance);
    }
    EXPECT_EQ(interface_flags.left_pressed_btn_index, COLOR_LAVA + 1);
    EXPECT_EQ(interface_flags.hight_temp_worn_flag, 1);
    EXPECT_EQ(interface_flags.low_temp_worn_flag, 0);
    EXPECT_EQ(high_worn_value, 300);
    EXPECT_EQ(low_worn_value, -10);
    EXPECT_EQ(distance_value, 250);
}

TEST_F(UiCore, CalibratingPopupWaitsForTheShutterAndSurvivesItsPage)
{
    config_get()->system.language = LANGUAGE_ENGLISH;
    boot();
    shutter_closing_flag = 1;
    multimeter_exit_cooling = 1;
    Show_calibrating_wait_shutter_popup();
    Show_calibrating_wait_shutter_popup();  // already up: no second one
    gui_backend_run(1000);
    lv_obj_t *popup = find("Calibrating..");
    ASSERT_NE(popup, nullptr);
    save_screen("ui_calibrating.png");
    shutter_closing_flag = 0;
    gui_backend_run(310);
    EXPECT_EQ(find("Calibrating.."), nullptr);
    EXPECT_EQ(multimeter_exit_cooling, 0);
    EXPECT_EQ(calibrating_popup_timer, nullptr);

    // The page goes while the popup waits: its timer must not touch the
    // deleted label (the sanitizer would report it).
    shutter_closing_flag = 1;
    Show_calibrating_wait_shutter_popup();
    del_current_page();
    lv_obj_t *filler = lv_label_create(home.main_page);  // may take the freed memory
    lv_label_set_text(filler, "still here");
    shutter_closing_flag = 0;
    gui_backend_run(310);
    EXPECT_EQ(calibrating_popup_timer, nullptr);
    EXPECT_NE(gui_backend_find_label(home.main_page, "still here"), nullptr);
}

}  // namespace
