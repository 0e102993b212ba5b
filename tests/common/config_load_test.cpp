/*
 * Feeds settings text to the loader and checks which values reach the record. The table tests
 * change one or two values in the default settings text and load the result over a default record,
 * so a value the loader ignores shows up as the default. Other tests cover sparse text, text that
 * is refused as a whole, the file size limit and the fuzz target's seed files. A bad value inside
 * a readable file costs only that value, while a bad file leaves the whole record alone.
 */
#include "config_fixture.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace field;

// One value of the file and what the loader makes of it.
struct LoadCase {
    const char *path;
    const char *value;  // JSON text; nullptr removes the key
    // Reads the one setting under test, so that a single test body serves settings of every type
    // as int.
    int (*field)(const SystemConfig &);
    int want;
};

class ConfigLoad : public ConfigTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ConfigLoad, ValueAsLoaded)
{
    const LoadCase &c = GetParam();
    int rc = -1;
    SystemConfig got = load_text(defaults_with(c.path, c.value), &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(c.field(got), c.want) << c.path << " = " << (c.value ? c.value : "(missing)");
}

// Emissivity is kept in percent from 1 to 100. A value below 1 counts as a fraction: 0.95 becomes
// 95, and 0.004 becomes 0.4, which is raised to 1. Exactly 1 is already a percentage and stays 1.
// Decimals are cut, so 55.9 gives 55, and a string or a missing key keeps the default 95.
INSTANTIATE_TEST_SUITE_P(Emissivity, ConfigLoad, ::testing::Values(
    LoadCase{"measurement/emissivity", "0.95", emissivity, 95},
    LoadCase{"measurement/emissivity", "0.004", emissivity, 1},
    LoadCase{"measurement/emissivity", "150", emissivity, 100},
    LoadCase{"measurement/emissivity", "1", emissivity, 1},
    LoadCase{"measurement/emissivity", "0", emissivity, 1},
    LoadCase{"measurement/emissivity", "-7", emissivity, 1},
    LoadCase{"measurement/emissivity", "55.9", emissivity, 55},
    LoadCase{"measurement/emissivity", "1e999", emissivity, 100},
    LoadCase{"measurement/emissivity", "\"90\"", emissivity, 95},
    LoadCase{"measurement/emissivity", nullptr, emissivity, 95}));

// Numbers beyond int must be limited before the conversion, since casting an out-of-range double
// to int is undefined in C and C++. 1e999 does not even fit a double and is read as infinity.
INSTANTIATE_TEST_SUITE_P(Saturation, ConfigLoad, ::testing::Values(
    LoadCase{"measurement/distance", "1e30", distance, INT_MAX},
    LoadCase{"measurement/distance", "212.9", distance, 212},
    LoadCase{"measurement/reflect_temp", "-1e999", reflect, INT_MIN},
    LoadCase{"system/screen_brightness", "1e12", brightness, 100},
    LoadCase{"system/screen_brightness", "0", brightness, 1},
    LoadCase{"temperature/alarms/high_temp", "4e9", high, 400}));

// An unknown choice falls back to the default instead of the nearest valid value: color_mode 7
// gives 2, not 6, and auto_shutdown 4 gives 0, not 3. Decimals are cut first, so 3.8 selects 3.
INSTANTIATE_TEST_SUITE_P(Enumerations, ConfigLoad, ::testing::Values(
    LoadCase{"color_mode", "6", color, 6},
    LoadCase{"color_mode", "7", color, 2},
    LoadCase{"color_mode", "-1", color, 2},
    LoadCase{"color_mode", "3.8", color, 3},
    LoadCase{"temperature/temp_range", "1", range, 1},
    LoadCase{"temperature/temp_range", "3", range, 2},
    LoadCase{"temperature/unit", "1", unit, 1},
    LoadCase{"temperature/unit", "2", unit, 0},
    LoadCase{"system/language", "1", language, 1},
    LoadCase{"system/language", "99999999999", language, 0},
    LoadCase{"system/auto_shutdown", "3", shutdown, 3},
    LoadCase{"system/auto_shutdown", "4", shutdown, 0},
    LoadCase{"system/distance_unit", "1", dist_unit, 1},
    LoadCase{"system/distance_unit", "-1", dist_unit, 0}));

// A value of the wrong JSON type is ignored, without conversion: 0 does not switch a flag off, and
// true is not unit 1. When a whole group has the wrong type, its settings keep their defaults.
INSTANTIATE_TEST_SUITE_P(Types, ConfigLoad, ::testing::Values(
    LoadCase{"temperature/max_temp_mark", "false", max_mark, 0},
    LoadCase{"temperature/max_temp_mark", "0", max_mark, 1},
    LoadCase{"system/first_set_language", "false", first_lang, 0},
    LoadCase{"system/first_set_language", "true", first_lang, 1},
    LoadCase{"system/first_set_language", "\"false\"", first_lang, 1},
    LoadCase{"temperature/unit", "true", unit, 0},
    LoadCase{"measurement", "[1, 2]", emissivity, 95},
    LoadCase{"system", "null", brightness, 80}));

// The alarm rule as the loader applies it.
struct AlarmCase {
    const char *high, *low;
    int want_high, want_low;
};

class AlarmLoad : public ConfigTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(AlarmLoad, LowStaysBelowHighInsideTheRange)
{
    const AlarmCase &c = GetParam();
    // The inner call replaces the high limit in the default text, the outer one then replaces the
    // low limit in that result.
    const std::string text = with_value(defaults_with("temperature/alarms/high_temp", c.high),
                                        "temperature/alarms/low_temp", c.low);
    int rc = -1;
    SystemConfig got = load_text(text, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(got.temperature.alarms.high_temp, c.want_high);
    EXPECT_EQ(got.temperature.alarms.low_temp, c.want_low);
}

// Both limits are first brought into -20 to 400, then high wins and low gives way. With 500 and
// 450 both become 400, and low drops to 399. High itself cannot go below -19, which leaves room
// for a low of -20.
INSTANTIATE_TEST_SUITE_P(Cases, AlarmLoad, ::testing::Values(
    AlarmCase{"40", "50", 40, 39},
    AlarmCase{"-30", "-30", -19, -20},
    AlarmCase{"-20", "-20", -19, -20},
    AlarmCase{"500", "450", 400, 399},
    AlarmCase{"100", "0", 100, 0},
    AlarmCase{"-1e300", "1e300", -19, -20}));

TEST_F(ConfigTest, MissingKeysAndObjectsKeepTheRecord)
{
    int rc = -1;
    // Both values differ from the defaults (2 and 0), so the comparison also proves that they were
    // loaded.
    SystemConfig got = load_text("{\"color_mode\": 4, \"temperature\": {\"unit\": 1}}", &rc);
    ASSERT_EQ(rc, 0);
    SystemConfig want;
    set_default_config(&want);
    want.color_mode = COLOR_LAVA;
    want.temperature.unit = TEMP_FAHRENHEIT;
    EXPECT_TRUE(config_equal(got, want));
}

struct BadCase {
    const char *name;
    const char *text;
};

class BadFile : public ConfigTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFile, RefusedAndRecordUntouched)
{
    SystemConfig c;
    set_default_config(&c);
    // 42 is neither the default 95 nor the 50 in the bad texts, so both a reset to defaults and a
    // partial load would show.
    c.measurement.emissivity = 42;
    SystemConfig before = c;
    const std::string text = GetParam().text;
    EXPECT_EQ(config_from_json(text.data(), text.size(), &c), -1);
    EXPECT_TRUE(config_equal(c, before));
}

// color_mode is the one key that must be present and a number; without it the valid emissivity
// beside it is dropped too. The names become part of the test names, where GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadFile, ::testing::Values(
    BadCase{"no_color_mode", "{\"measurement\": {\"emissivity\": 50}}"},
    BadCase{"color_mode_text", "{\"color_mode\": \"2\", \"measurement\": {\"emissivity\": 50}}"},
    BadCase{"truncated", "{\"color_mode\": 1, \"measurement\": {\"emissivity\": 5"},
    BadCase{"not_an_object", "[2]"},
    BadCase{"empty", ""},
    BadCase{"garbage", "\x01\xff\xfe{"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfigTest, LoadFileRefusesOversizeFiles)
{
    std::string text = "{\"color_mode\": 1}";
    // Trailing spaces are valid JSON, so only the size can cause the refusal. This file is over
    // the limit by the length of the text; the second one below has exactly CONFIG_FILE_MAX_BYTES
    // and must load.
    write_file(text + std::string(CONFIG_FILE_MAX_BYTES, ' '));
    SystemConfig c;
    set_default_config(&c);
    EXPECT_EQ(load_config(file().c_str(), &c), -1);
    EXPECT_EQ(c.color_mode, COLOR_IRON_RED);
    write_file(text + std::string(CONFIG_FILE_MAX_BYTES - text.size(), ' '));
    EXPECT_EQ(load_config(file().c_str(), &c), 0);
    EXPECT_EQ(c.color_mode, COLOR_IRON_HOT);
    EXPECT_EQ(load_config(nullptr, &c), -1);
    EXPECT_EQ(load_config((file() + ".none").c_str(), &c), -1);
}

// The loader fuzz target starts from these files; one that stopped loading would
// leave it stuck in the parser again.
TEST_F(ConfigTest, EverySeedOfTheLoaderFuzzTargetLoads)
{
    const char *root = std::getenv("TEST_SOURCE_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(root ? root : TEST_SOURCE_DIR_DEFAULT) / "tests/common/fuzz_config_loader.seeds";
    int seeds = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        int rc = -1;
        load_text(read_text(entry.path()), &rc);
        EXPECT_EQ(rc, 0) << entry.path();
        ++seeds;
    }
    // Without a minimum, an emptied seed directory would pass with nothing checked.
    EXPECT_GE(seeds, 5);
}

}  // namespace
