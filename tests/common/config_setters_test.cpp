/*
 * Calls the settings setters and follows each value to the places it can end up: the library call
 * recorded by the fake, the live record from config_get(), and the settings file read back with
 * load_config. The fixture starts every test from default settings and a fresh fake. Globals such
 * as instance, ita_fake_result and auto_temp_range steer the setters or receive their results, so
 * tests set them before the call. The setters differ in what they do with a bad value and in
 * whether they still save, and the tables pin that down. The last test covers the one-time setup
 * of clock and backlight.
 */
#include "config_fixture.h"

#include "board_clock.h"
#include "board_command.h"
#include "date_time.h"
#include "sim_board.h"

#include <filesystem>

namespace {

struct PaletteCase {
    int mode;
    int palette;
};

class SetPseudoColor : public ConfigTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(SetPseudoColor, GivesTheLibraryItsPaletteAndSaves)
{
    const PaletteCase &c = GetParam();
    EXPECT_EQ(set_pseudo_color(static_cast<ColorMode>(c.mode)), 0);
    ASSERT_EQ(ita_calls.size(), 1u);
    EXPECT_EQ(ita_calls[0].fn, "ITA_ImageControl");
    EXPECT_EQ(ita_calls[0].handle, 0x1000u);
    EXPECT_EQ(ita_calls[0].op, ITA_SET_PALETTE);
    EXPECT_EQ(ita_calls[0].ivalue, c.palette);
    SystemConfig saved;
    ASSERT_EQ(load_config(file().c_str(), &saved), 0);
    // A mode outside 0 to 6 is replaced before it is saved: 7 goes to the file as COLOR_WHITE_HOT,
    // matching the palette the library was given.
    EXPECT_EQ(saved.color_mode, c.mode < 0 || c.mode > 6 ? COLOR_WHITE_HOT : c.mode);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetPseudoColor, ::testing::Values(
    PaletteCase{COLOR_ARCTIC, ITA_ARCTIC}, PaletteCase{COLOR_IRON_HOT, ITA_HOT_IRON},
    PaletteCase{COLOR_IRON_RED, ITA_IRON_RED}, PaletteCase{COLOR_RAINBOW, ITA_RAINBOW},
    PaletteCase{COLOR_LAVA, ITA_LAVA}, PaletteCase{COLOR_BLACK_HOT, ITA_BLACK_HOT},
    PaletteCase{COLOR_WHITE_HOT, ITA_WHITE_HEAT}, PaletteCase{7, ITA_WHITE_HEAT}));

TEST_F(ConfigTest, PseudoColorWithoutInstanceOrRefusedByTheLibrary)
{
    // Without a library instance the setter gives up before it touches anything, so record and
    // file both stay as they were.
    instance = 0;
    EXPECT_EQ(set_pseudo_color(COLOR_LAVA), -1);
    EXPECT_TRUE(ita_calls.empty());
    EXPECT_EQ(config_get()->color_mode, COLOR_IRON_RED);
    EXPECT_FALSE(std::filesystem::exists(file()));

    instance = 0x1000;
    // Here the record is changed before the library answers, so a refusal leaves the new colour in
    // the record and skips only the save.
    ita_fake_result = ITA_WAIT_TIMEOUT;
    EXPECT_EQ(set_pseudo_color(COLOR_LAVA), -1);
    EXPECT_EQ(config_get()->color_mode, COLOR_LAVA);  // stays in the record
    EXPECT_FALSE(std::filesystem::exists(file()));    // but is not saved
}

// What the library answers for the palette: "already in force" is no failure,
// so the choice is saved like any accepted one.
struct PaletteResultCase {
    ITA_RESULT result;
    int rc;
    bool saved;
    // True expects the failure message on stderr and no success message on stdout; false expects
    // the reverse.
    bool error_line;
};

class PaletteResult : public ConfigTest, public ::testing::WithParamInterface<PaletteResultCase> {};

TEST_P(PaletteResult, SavesUnlessTheLibraryFailed)
{
    const PaletteResultCase &c = GetParam();
    ita_fake_result = c.result;
    // Both captures have to begin before the setter runs, as it prints its outcome to one stream
    // or the other.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(set_pseudo_color(COLOR_WHITE_HOT), c.rc);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::filesystem::exists(file()), c.saved);
    EXPECT_EQ(err.find("set palette failed") != std::string::npos, c.error_line) << err;
    EXPECT_EQ(out.find("set palette success") != std::string::npos, !c.error_line) << out;
    // The default is COLOR_IRON_RED, so this shows that the record changes even when the library
    // refuses.
    EXPECT_EQ(config_get()->color_mode, COLOR_WHITE_HOT);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaletteResult, ::testing::Values(
    PaletteResultCase{ITA_OK, 0, true, false},
    PaletteResultCase{ITA_INACTIVE_CALL, 0, true, false},
    PaletteResultCase{ITA_ARG_OUT_OF_RANGE, -1, false, true},
    PaletteResultCase{ITA_NULL_PTR_ERR, -1, false, true}));

struct MeasureCase {
    // Lambdas without captures convert to this plain function pointer, which lets setters of
    // different meaning share one table.
    void (*apply)();
    int op;
    float sent;
    int (*field)(const SystemConfig &);
    int stored;
};

class MeasureSetter : public ConfigTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(MeasureSetter, SendsTheValueAndStoresItAsSent)
{
    const MeasureCase &c = GetParam();
    c.apply();
    ASSERT_EQ(ita_calls.size(), 1u);
    EXPECT_EQ(ita_calls[0].fn, "ITA_MeasureControl");
    EXPECT_EQ(ita_calls[0].op, c.op);
    EXPECT_FLOAT_EQ(ita_calls[0].fvalue, c.sent);
    EXPECT_EQ(c.field(*config_get()), c.stored);
    SystemConfig saved;
    ASSERT_EQ(load_config(file().c_str(), &saved), 0);
    EXPECT_EQ(c.field(saved), c.stored);
}

// Emissivity is limited before it is sent, so 0.001 reaches the library as 0.01 and is stored as
// 1. Distance is stored in hundredths and has to be rounded: 0.53f lies just below 0.53, and
// cutting 0.53f * 100 would store 52. The reflected temperature goes out with its decimals but is
// stored cut toward zero, -12.7 as -12.
INSTANTIATE_TEST_SUITE_P(Cases, MeasureSetter, ::testing::Values(
    MeasureCase{[] { set_emissivity(0.95f); }, ITA_SET_EMISS, 0.95f, field::emissivity, 95},
    MeasureCase{[] { set_emissivity(0.001f); }, ITA_SET_EMISS, 0.01f, field::emissivity, 1},
    MeasureCase{[] { set_emissivity(3.0f); }, ITA_SET_EMISS, 1.0f, field::emissivity, 100},
    MeasureCase{[] { set_distance(0.53f); }, ITA_SET_DISTANCE, 0.53f, field::distance, 53},
    MeasureCase{[] { set_distance(2.12f); }, ITA_SET_DISTANCE, 2.12f, field::distance, 212},
    MeasureCase{[] { set_reflected_temperature(-12.7f); }, ITA_REFLECT_TEMP, -12.7f, field::reflect, -12},
    MeasureCase{[] { set_reflected_temperature(36.9f); }, ITA_REFLECT_TEMP, 36.9f, field::reflect, 36}));

struct RangeCase {
    int range;
    int stored;
    int library_range;  // -1: no call
    int auto_range;
};

class SetTempRange : public ConfigTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SetTempRange, StoresAndSwitchesTheLibrary)
{
    const RangeCase &c = GetParam();
    config_get()->temperature.temp_range = TEMP_RANGE_100_400;
    // 2 marks the variable as untouched; only choosing the automatic range is expected to reset it
    // to 0.
    auto_temp_range = 2;
    EXPECT_EQ(set_temp_range(c.range), 0);
    EXPECT_EQ(config_get()->temperature.temp_range, c.stored);
    EXPECT_EQ(auto_temp_range, c.auto_range);
    if (c.library_range < 0) {
        EXPECT_TRUE(ita_calls.empty());
    } else {
        ASSERT_EQ(ita_calls.size(), 1u);
        EXPECT_EQ(ita_calls[0].fn, "ITA_SetMeasureRange");
        EXPECT_EQ(ita_calls[0].op, c.library_range);
    }
    EXPECT_TRUE(std::filesystem::exists(file()));  // saved in every case
}

// The automatic range starts the library in its low range. The invalid 3 makes no library call and
// keeps the range set before the call, yet the setter still returns 0 and saves.
INSTANTIATE_TEST_SUITE_P(Cases, SetTempRange, ::testing::Values(
    RangeCase{0, TEMP_RANGE_NEG20_150, ITA_INDUSTRY_LOW, 2},
    RangeCase{1, TEMP_RANGE_100_400, ITA_INDUSTRY_HIGH, 2},
    RangeCase{2, TEMP_RANGE_ATUO, ITA_INDUSTRY_LOW, 0},
    RangeCase{3, TEMP_RANGE_100_400, -1, 2}));

// Two-valued and four-valued settings: valid values are stored, others are
// refused, and the file is rewritten either way.
struct ChoiceCase {
    int (*setter)(int);
    int value;
    int (*field)(const SystemConfig &);
    int want;
};

class ChoiceSetter : public ConfigTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceSetter, StoresValidValuesOnlyAndAlwaysSaves)
{
    const ChoiceCase &c = GetParam();
    EXPECT_EQ(c.setter(c.value), 0);
    EXPECT_EQ(c.field(*config_get()), c.want);
    SystemConfig saved;
    ASSERT_EQ(load_config(file().c_str(), &saved), 0);
    EXPECT_EQ(c.field(saved), c.want);
}

// Each refused value expects the default, which is 1 for the two marks and 0 for the others. The
// return value is 0 for refused values too, so a caller cannot tell them apart by it.
INSTANTIATE_TEST_SUITE_P(Cases, ChoiceSetter, ::testing::Values(
    ChoiceCase{set_temp_unit, 1, field::unit, 1},
    ChoiceCase{set_temp_unit, 2, field::unit, 0},
    ChoiceCase{set_distance_unit, 1, field::dist_unit, 1},
    ChoiceCase{set_distance_unit, -1, field::dist_unit, 0},
    ChoiceCase{set_temp_max_temp_mark, 0, field::max_mark, 0},
    ChoiceCase{set_temp_max_temp_mark, 2, field::max_mark, 1},
    ChoiceCase{set_temp_min_temp_mark, 0, field::min_mark, 0},
    ChoiceCase{set_temp_min_temp_mark, 7, field::min_mark, 1},
    ChoiceCase{set_auto_poweroff_time, 3, field::shutdown, 3},
    ChoiceCase{set_auto_poweroff_time, 4, field::shutdown, 0}));

struct AlarmSetCase {
    int high, low;  // before
    // Index 0 sets the low limit and 1 the high limit; another index changes neither.
    int index, value;
    int want_high, want_low;
};

class SetAlarmsValue : public ConfigTest, public ::testing::WithParamInterface<AlarmSetCase> {};

TEST_P(SetAlarmsValue, KeepsLowBelowHigh)
{
    const AlarmSetCase &c = GetParam();
    config_get()->temperature.alarms.high_temp = c.high;
    config_get()->temperature.alarms.low_temp = c.low;
    EXPECT_EQ(set_alarms_value(c.index, c.value), 0);
    EXPECT_EQ(config_get()->temperature.alarms.high_temp, c.want_high);
    EXPECT_EQ(config_get()->temperature.alarms.low_temp, c.want_low);
    EXPECT_TRUE(std::filesystem::exists(file()));
}

// The limit being set gives way and the other one stays, unlike in the loader, where high always
// wins. Setting high to 10 above a low of 20 gives 21, and setting low to 500 under a high of 400
// gives 399. Values are also held within -20 to 400, so a low of -100 becomes -20.
INSTANTIATE_TEST_SUITE_P(Cases, SetAlarmsValue, ::testing::Values(
    AlarmSetCase{100, 20, 1, 10, 21, 20},
    AlarmSetCase{400, 0, 0, 500, 400, 399},
    AlarmSetCase{100, 0, 0, 50, 100, 50},
    AlarmSetCase{100, 0, 1, 1000, 400, 0},
    AlarmSetCase{100, 0, 0, -100, 100, -20},
    AlarmSetCase{-19, -20, 0, -20, -19, -20},
    AlarmSetCase{400, 399, 1, 399, 400, 399},
    AlarmSetCase{100, 0, 2, 50, 100, 0}));

TEST_F(ConfigTest, AlarmEnablesByIndex)
{
    set_alarms_enable(0, true);
    set_alarms_enable(1, true);
    set_alarms_enable(1, false);
    // An unknown index must be ignored. Were it treated as the high alarm, enable_high would end
    // up true.
    set_alarms_enable(5, true);
    EXPECT_TRUE(config_get()->temperature.alarms.enable_low);
    EXPECT_FALSE(config_get()->temperature.alarms.enable_high);
}

TEST_F(ConfigTest, FirstStartSetsClockAndBacklightOnlyOnce)
{
    struct timespec old_clock = {1746000000, 0};  // 2025-04-30
    // Starting from an older date proves that the date read below was set by the call and does not
    // come from the host's clock.
    board_clock_set(&old_clock);
    // Cleared after the clock was set, so the log holds only what the call under test runs.
    board_command_log_clear();
    EXPECT_EQ(updata_config_to_dev(), 0);
    DateTime now = get_time_date();
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 5);
    EXPECT_EQ(board_command_log(), std::vector<std::string>{"hwclock -w"});
    EXPECT_EQ(sim_board_backlight(), 204);  // 80 % of 255

    // With the flag off the call returns 1 and does no setup. The brightness of 10 would give 26
    // if it were applied, so the unchanged 204 shows that the backlight was skipped as well.
    config_get()->system.first_set_language = false;
    config_get()->system.screen_brightness = 10;
    board_command_log_clear();
    EXPECT_EQ(updata_config_to_dev(), 1);
    EXPECT_TRUE(board_command_log().empty());
    EXPECT_EQ(sim_board_backlight(), 204);
}

}  // namespace
