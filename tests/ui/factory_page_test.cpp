// The factory page: the menu and its entries that do nothing, the meter
// calibration screen with the commands it sends and the reading it shows, and
// the package update from the SD card with file I/O: a valid pair is put in
// force, anything less leaves /mnt as it was, names from the card never reach a
// shell, and the card's files go once the update succeeded.
#include <fstream>

#include "PackageWriter.h"
#include "board_pwm.h"
#include "dvom_7502.h"
#include "factory_page.h"
#include "ui_fixture.h"
#include "usb_storage.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class Factory : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(board_pwm_export(), 0);
        dvom_reset();
        sent().clear();
        dvom_uart_tx_queue_enqueue = [](uint16_t c) {
            sent().push_back(c);
            dvom_uart_tx(c);
        };
        std::snprintf(CV_low_date_path, sizeof CV_low_date_path, "/mnt/old_Low.raw");
        std::snprintf(CV_high_date_path, sizeof CV_high_date_path, "/mnt/old_High.raw");
        write(at("/mnt/old_Low.raw"), old_low);
        write(at("/mnt/old_High.raw"), old_high);
    }
    void TearDown() override
    {
        usb_storage_off();
        dvom_uart_tx_queue_enqueue = nullptr;
        dvom_reset();
        CV_low_date_path[0] = CV_high_date_path[0] = '\0';
        UiTest::TearDown();
    }
    static std::vector<uint16_t> &sent()
    {
        static std::vector<uint16_t> v;
        return v;
    }
    static Bytes package(int range, const char *code)
    {
        mkpackage::PackageDesign d = mkpackage::default_design(range);
        d.moduleCode = code;
        return mkpackage::write_package(d);
    }
    static void write(const std::string &path, const Bytes &b)
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    static Bytes read(const std::string &path)
    {
        std::ifstream f(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    std::vector<std::string> files(const char *dir) const
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(root_ + dir))
            if (e.is_regular_file())
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The thermal view, then the factory page as the hidden sequence opens it
    // (the settings page has stopped the frame thread).
    void open_factory()
    {
        boot();
        set_shutter_open(1);
        ASSERT_TRUE(ui_switch_page(FACTORY_PAGE));
        ASSERT_EQ(lv_scr_act(), factory.main_page);
    }
    static void press_entry(FactoryMenuEntry entry)
    {
        testing::internal::CaptureStdout();
        gui_backend_click_obj(factory.btn[entry]);
        gui_backend_run(60);
        testing::internal::GetCapturedStdout();
    }

    const Bytes old_low = package(mkpackage::RANGE_INDUSTRY_LOW, "OLD-LOW");
    const Bytes old_high = package(mkpackage::RANGE_INDUSTRY_HIGH, "OLD-HIGH");
    const Bytes new_low = package(mkpackage::RANGE_INDUSTRY_LOW, "NEW-LOW");
    const Bytes new_high = package(mkpackage::RANGE_INDUSTRY_HIGH, "NEW-HIGH");
};

TEST_F(Factory, MenuSwitchesUsbStorageOnAndTwoEntriesDoNothing)
{
    open_factory();
    // The card is unmounted before a computer gets it.
    const auto log = commands();
    const auto umount = std::find(log.begin(), log.end(), "umount /mnt/SDCARD");
    EXPECT_NE(umount, log.end());
    EXPECT_NE(std::find(umount, log.end(), "usb_mode.sh mass_storage on"), log.end());
    EXPECT_TRUE(usb_storage_exported());
    for (const char *text : {"万用表校准", "更新温度包", "融合校准", "坏点校准", "固件信息"})
        EXPECT_TRUE(visible(find(text))) << text;
    EXPECT_FALSE(visible(factory.btn_return));
    save_screen("factory_menu.png");
    const uint32_t children = lv_obj_get_child_cnt(factory.main_page);
    press_entry(MENU_FUSION_CALIBRATION);
    press_entry(MENU_FIRMWARE_INFO);
    EXPECT_EQ(lv_scr_act(), factory.main_page);
    EXPECT_EQ(lv_obj_get_child_cnt(factory.main_page), children);
    EXPECT_EQ(shutter_open.load(), 1);  // the frame thread stays stopped
    EXPECT_TRUE(sent().empty());
}

TEST_F(Factory, MeterCalibrationSendsItsCommandsAndShowsTheReading)
{
    dvom.response = 1;  // the chip has answered, in its automatic function
    dvom.gears = eGears_Auto;
    open_factory();
    press_entry(MENU_METER_CALIBRATION);
    // Resistance first: the chip enters calibration only from there.
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[0], 0x050B);
    EXPECT_EQ(sent()[1], DVOM_CMD_CAL);
    EXPECT_EQ(factory.btn[MENU_METER_CALIBRATION], nullptr);  // the menu is gone
    ASSERT_NE(meter_calib.main_page, nullptr);
    EXPECT_STREQ(lv_label_get_text(meter_calib.label_name), "自检中");
    EXPECT_FALSE(visible(meter_calib.btn_return));
    EXPECT_FALSE(visible(meter_calib.btn_as[0]));

    struct {
        uint8_t state;
        float value;
        uint8_t decimals, unit;
        const char *num, *unit_text;
    } const readings[] = {
        {DVOM_STATE_NUMBER, 1.234f, 3, 1, "1.234", "V"},
        {DVOM_STATE_NUMBER, 99.5f, 1, 2, "99.5", "Ω"},
        {DVOM_STATE_OL, 0, 0, 3, ".OL", "kΩ"},
        {DVOM_STATE_CAL, 0, 0, DVOM_UNIT_BLANK, "CAL", " "},
    };
    for (const auto &r : readings) {
        SCOPED_TRACE(r.num);
        dvom.numerical_state = r.state;
        dvom.current.value = r.value;
        dvom.current.decimal_point = r.decimals;
        dvom.current.unit_ = r.unit;
        gui_backend_run(250);
        EXPECT_STREQ(lv_label_get_text(meter_calib.label_num), r.num);
        EXPECT_STREQ(lv_label_get_text(meter_calib.label_unit), r.unit_text);
        EXPECT_STREQ(lv_label_get_text(meter_calib.label_name), "内部自检");
    }
    save_screen("factory_meter_calibration.png");
    sent().clear();
    testing::internal::CaptureStdout();
    gui_backend_click_obj(meter_calib.btn[K1_KEY]);
    gui_backend_run(60);
    gui_backend_click_obj(meter_calib.btn[K2_KEY]);
    gui_backend_run(60);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sent(), (std::vector<uint16_t>{0x0501, 0x0503}));
    EXPECT_FALSE(visible(meter_calib.btn_as[0]));  // nothing advances the counter
}

// Each case starts with the pair "old_Low.raw"/"old_High.raw" in force.
TEST_F(Factory, PackageUpdate)
{
    struct Case {
        const char *name;
        bool card;
        std::vector<std::pair<std::string, Bytes>> on_card;
        const char *notice;
        std::vector<std::string> mnt_after;  // package files in /mnt
        std::string low_in_force, high_in_force;
        bool card_emptied;
    };
    const Bytes broken = [this] {
        Bytes b = new_low;
        b[65] = 0;  // no gear points
        return b;
    }();
    const Bytes cut = Bytes(new_high.begin(), new_high.end() - 100);
    Bytes longer = new_high;
    longer.push_back(0);
    const Case cases[] = {
        {"valid pair", true, {{"new_Low.raw", new_low}, {"new_High.raw", new_high}, {"notes.txt", {1, 2}}},
         PACKAGE_UPDATE_OK, {"new_High.raw", "new_Low.raw"}, "new_Low.raw", "new_High.raw", true},
        {"same names", true, {{"old_Low.raw", new_low}, {"old_High.raw", new_high}},
         PACKAGE_UPDATE_OK, {"old_High.raw", "old_Low.raw"}, "old_Low.raw", "old_High.raw", true},
        {"quote in the names", true, {{"it's_Low.raw", new_low}, {"it's_High.raw", new_high}},
         PACKAGE_UPDATE_OK, {"it's_High.raw", "it's_Low.raw"}, "it's_Low.raw", "it's_High.raw", true},
        {"lone low file", true, {{"new_Low.raw", new_low}},
         PACKAGE_UPDATE_MISSING, {"old_High.raw", "old_Low.raw"}, "", "", false},
        {"lone high file", true, {{"new_High.raw", new_high}},
         PACKAGE_UPDATE_MISSING, {"old_High.raw", "old_Low.raw"}, "", "", false},
        {"nothing on the card", true, {{"a.jpg", {1}}},
         PACKAGE_UPDATE_MISSING, {"old_High.raw", "old_Low.raw"}, "", "", false},
        {"not a package", true, {{"new_Low.raw", broken}, {"new_High.raw", new_high}},
         PACKAGE_UPDATE_MISSING, {"old_High.raw", "old_Low.raw"}, "", "", false},
        {"cut short", true, {{"new_Low.raw", new_low}, {"new_High.raw", cut}},
         PACKAGE_UPDATE_MISSING, {"old_High.raw", "old_Low.raw"}, "", "", false},
        {"longer than its layout", true, {{"new_Low.raw", new_low}, {"new_High.raw", longer}},
         PACKAGE_UPDATE_MISSING, {"old_High.raw", "old_Low.raw"}, "", "", false},
        {"no card", false, {{"new_Low.raw", new_low}, {"new_High.raw", new_high}},
         PACKAGE_UPDATE_NO_CARD, {"old_High.raw", "old_Low.raw"}, "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(at("/mnt/SDCARD"));
        fs::create_directories(at("/mnt/SDCARD"));
        for (const std::string &f : files("/mnt"))
            fs::remove(at("/mnt/" + f));
        write(at("/mnt/old_Low.raw"), old_low);
        write(at("/mnt/old_High.raw"), old_high);
        std::snprintf(CV_low_date_path, sizeof CV_low_date_path, "/mnt/old_Low.raw");
        std::snprintf(CV_high_date_path, sizeof CV_high_date_path, "/mnt/old_High.raw");
        for (const auto &[name, bytes] : c.on_card)
            write(at("/mnt/SDCARD/" + name), bytes);
        runner.card = c.card;
        restart_gui();
        open_factory();
        board_command_log_clear();
        testing::internal::CaptureStderr();
        press_entry(MENU_ADD_TEMP_PACKAGE);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(visible(find(c.notice)));
        EXPECT_EQ(files("/mnt"), c.mnt_after);  // no temporary file left either
        if (!c.low_in_force.empty()) {
            EXPECT_EQ(read(at("/mnt/" + c.low_in_force)), new_low);
            EXPECT_EQ(read(at("/mnt/" + c.high_in_force)), new_high);
            EXPECT_EQ(std::string(CV_low_date_path), "/mnt/" + c.low_in_force);
            EXPECT_EQ(std::string(CV_high_date_path), "/mnt/" + c.high_in_force);
        } else {
            EXPECT_EQ(read(at("/mnt/old_Low.raw")), old_low);
            EXPECT_EQ(read(at("/mnt/old_High.raw")), old_high);
            EXPECT_STREQ(CV_low_date_path, "/mnt/old_Low.raw");
        }
        // No command carried a name from the card.
        for (const std::string &cmd : commands())
            for (const auto &[name, bytes] : c.on_card)
                EXPECT_EQ(cmd.find(name), std::string::npos) << cmd;
        if (std::string(c.name) == "valid pair")
            save_screen("factory_package_updated.png");
        gui_backend_run(3100);
        EXPECT_EQ(find(c.notice), nullptr);
        EXPECT_EQ(g_info_timer, nullptr);
        // The card's package files go once the update succeeded, and only
        // they; the card keeps everything after a failure.
        std::vector<std::string> card_after;
        for (const auto &[name, bytes] : c.on_card)
            if (!(c.card_emptied && name.size() > 4 && name.compare(name.size() - 4, 4, ".raw") == 0))
                card_after.push_back(name);
        std::sort(card_after.begin(), card_after.end());
        EXPECT_EQ(files("/mnt/SDCARD"), card_after);
    }
}

// The menu shares the card with a computer, which puts the package files on
// it; the update takes the card back before reading it and shares it again
// once the notice (and, after a good update, the removal of the card's
// package files) is over.
TEST_F(Factory, PackageUpdateTakesTheSharedCardBackAndSharesItAgain)
{
    open_factory();
    ASSERT_TRUE(usb_storage_exported());
    write(at("/mnt/SDCARD/new_Low.raw"), new_low);
    write(at("/mnt/SDCARD/new_High.raw"), new_high);
    board_command_log_clear();
    press_entry(MENU_ADD_TEMP_PACKAGE);
    EXPECT_TRUE(visible(find(PACKAGE_UPDATE_OK)));
    EXPECT_FALSE(usb_storage_exported());
    EXPECT_EQ(read(at("/mnt/new_Low.raw")), new_low);
    const auto log = commands();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string>{"usb_mode.sh mass_storage off", "mount /mnt/SDCARD",
                                        "mount | grep -q '/mnt/SDCARD'"}));
    gui_backend_run(2800);
    EXPECT_FALSE(usb_storage_exported());
    EXPECT_EQ(files("/mnt/SDCARD").size(), 2u);
    board_command_log_clear();
    gui_backend_run(300);
    EXPECT_TRUE(files("/mnt/SDCARD").empty());
    EXPECT_TRUE(usb_storage_exported());
    EXPECT_EQ(commands(), (std::vector<std::string>{"mount | grep -q '/mnt/SDCARD'", "umount /mnt/SDCARD",
                                                     "usb_mode.sh mass_storage on"}));
}

// A card the computer holds so that it cannot be unmounted is not shared, and
// the update reads it as it is.
TEST_F(Factory, BusyCardIsNotSharedAndTheUpdateStillRuns)
{
    BusyCardRunner busy;
    board_set_command_runner(&busy);
    testing::internal::CaptureStdout();
    open_factory();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(usb_storage_exported());
    const auto log = commands();
    EXPECT_EQ(std::count(log.begin(), log.end(), "usb_mode.sh mass_storage on"), 0);
    write(at("/mnt/SDCARD/new_Low.raw"), new_low);
    write(at("/mnt/SDCARD/new_High.raw"), new_high);
    press_entry(MENU_ADD_TEMP_PACKAGE);
    EXPECT_TRUE(visible(find(PACKAGE_UPDATE_OK)));
    gui_backend_run(3100);
    EXPECT_FALSE(usb_storage_exported());
    board_set_command_runner(&runner);
}

TEST_F(Factory, ASecondPressWithinTheNoticeShowsNoSecondNotice)
{
    write(at("/mnt/SDCARD/new_Low.raw"), new_low);
    open_factory();
    press_entry(MENU_ADD_TEMP_PACKAGE);
    lv_obj_t *first = g_info_label;
    ASSERT_NE(first, nullptr);
    const uint32_t children = lv_obj_get_child_cnt(factory.main_page);
    gui_backend_run(1000);
    press_entry(MENU_ADD_TEMP_PACKAGE);
    EXPECT_EQ(g_info_label, first);
    EXPECT_EQ(lv_obj_get_child_cnt(factory.main_page), children);
    gui_backend_run(2100);
    EXPECT_EQ(g_info_label, nullptr);
    press_entry(MENU_ADD_TEMP_PACKAGE);  // a new notice once the first is gone
    EXPECT_NE(g_info_label, nullptr);
}

// A notice still up when the bad-point page empties the factory screen: its
// timer finds no label and deletes nothing that is gone.
TEST_F(Factory, NoticeGoesWithTheScreen)
{
    open_factory();
    runner.card = false;
    press_entry(MENU_ADD_TEMP_PACKAGE);
    ASSERT_NE(g_info_timer, nullptr);
    press_entry(MENU_CALIBADPOINT);
    EXPECT_EQ(g_info_label, nullptr);
    gui_backend_run(3100);
    EXPECT_EQ(g_info_timer, nullptr);
}

}  // namespace
