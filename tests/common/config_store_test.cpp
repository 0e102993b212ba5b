/*
 * Drives the settings store through its start-up, load and save calls and compares the record in
 * memory with what lies on disk. config_init fills the shared record behind config_get from the
 * settings path and config_update writes that record back, while load_config and save_config work
 * on a path and a struct of the caller's own. Memory and disk are read by separate routes, since a
 * call can leave the two different. Cases that could hang or have to be killed run in child
 * processes. The last group checks that a distance survives its unit conversions.
 */
#include "config_fixture.h"

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST_F(ConfigTest, NoFileWritesTheDefaults)
{
    ASSERT_FALSE(std::filesystem::exists(file()));
    config_get()->color_mode = COLOR_LAVA;  // whatever was in memory before
    EXPECT_EQ(config_init(), 0);
    SystemConfig want;
    set_default_config(&want);
    EXPECT_TRUE(config_equal(*config_get(), want));
    SystemConfig from_file;
    // Zeroed first, so a default other than zero can only match if it was read from the file.
    memset(&from_file, 0, sizeof from_file);
    ASSERT_EQ(load_config(file().c_str(), &from_file), 0);
    EXPECT_TRUE(config_equal(from_file, want));
}

TEST_F(ConfigTest, CorruptFileGivesDefaultsAndStaysUntilTheNextSave)
{
    // The text breaks off inside "measurement", after a complete color_mode. The record must still
    // equal the defaults, so nothing read before the break may stay in it.
    const std::string corrupt = "{\"color_mode\": 5, \"measurement\": {";
    write_file(corrupt);
    EXPECT_EQ(config_init(), -1);
    SystemConfig want;
    set_default_config(&want);
    EXPECT_TRUE(config_equal(*config_get(), want));
    EXPECT_EQ(read_file(), corrupt);
    // Start-up left the broken text in place. This save replaces it with the defaults now in
    // memory, and from here on the file loads again.
    EXPECT_EQ(config_update(), 0);
    SystemConfig from_file;
    ASSERT_EQ(load_config(file().c_str(), &from_file), 0);
    EXPECT_EQ(from_file.color_mode, COLOR_IRON_RED);
}

TEST_F(ConfigTest, ExistingFileIsLoadedOverTheDefaults)
{
    // Only three values are given. Emissivity 95 and brightness 80 below come from the defaults,
    // the latter although its own "system" object is present in the file.
    write_file("{\"color_mode\": 0, \"system\": {\"first_set_language\": false, \"language\": 1}}");
    EXPECT_EQ(config_init(), 0);
    EXPECT_EQ(config_get()->color_mode, COLOR_ARCTIC);
    EXPECT_FALSE(config_get()->system.first_set_language);
    EXPECT_EQ(config_get()->system.language, LANGUAGE_ENGLISH);
    EXPECT_EQ(config_get()->measurement.emissivity, 95);
    EXPECT_EQ(config_get()->system.screen_brightness, 80);
}

// Names of an object's members in file order; nested objects follow as "a/b".
void collect(const cJSON *obj, const std::string &prefix, std::vector<std::string> *out)
{
    // Depth first: a member's name goes out before the names inside it. cJSON gives array elements
    // no name, so obj must be an object; arrays inside it are listed by name but not entered.
    for (const cJSON *it = obj->child; it; it = it->next) {
        out->push_back(prefix + it->string);
        if (cJSON_IsObject(it))
            collect(it, prefix + it->string + "/", out);
    }
}

TEST_F(ConfigTest, WrittenFileHasTheKeysInOrderFormattedWithTabs)
{
    ASSERT_EQ(config_update(), 0);
    const std::string text = read_file();
    cJSON *root = cJSON_Parse(text.c_str());
    ASSERT_NE(root, nullptr);
    std::vector<std::string> keys;
    collect(root, "", &keys);
    const std::vector<std::string> want = {
        "color_mode", "measurement", "measurement/emissivity", "measurement/distance",
        "measurement/reflect_temp", "temperature", "temperature/temp_range", "temperature/unit",
        "temperature/max_temp_mark", "temperature/min_temp_mark", "temperature/alarms",
        "temperature/alarms/enable_high", "temperature/alarms/high_temp", "temperature/alarms/enable_low",
        "temperature/alarms/low_temp", "system", "system/first_set_language", "system/language",
        "system/auto_shutdown", "system/screen_brightness", "system/distance_unit"};
    EXPECT_EQ(keys, want);
    EXPECT_TRUE(cJSON_IsTrue(cJSON_GetObjectItem(cJSON_GetObjectItem(root, "temperature"), "max_temp_mark")));
    cJSON_Delete(root);
    // Pins the layout as well as the order: one tab for each level of nesting and a tab after the
    // colon.
    EXPECT_NE(text.find("\n\t\"measurement\":\t{\n\t\t\"emissivity\":\t95,"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(ConfigTest, SaveIntoAMissingFolderFailsAndKeepsTheRecord)
{
    SystemConfig c;
    set_default_config(&c);
    // save_config reports the failure to its caller as -1, whereas config_update below meets the
    // same kind of failure and still returns 0.
    EXPECT_EQ(save_config(at("/nowhere/system_config.json").c_str(), &c), -1);
    std::filesystem::remove_all(at("/mnt"));
    config_get()->measurement.distance = 321;
    EXPECT_EQ(config_update(), 0);  // reported, never fails the caller
    EXPECT_EQ(config_get()->measurement.distance, 321);
}

TEST_F(ConfigTest, NoFileAndNoFolderKeepsTheDefaultsInMemory)
{
    std::filesystem::remove_all(at("/mnt"));
    config_get()->color_mode = COLOR_LAVA;
    // Without a file the defaults would be written and 0 returned. Here that write has no folder
    // to go to, hence -1, yet the record must be usable all the same.
    EXPECT_EQ(config_init(), -1);
    SystemConfig want;
    set_default_config(&want);
    EXPECT_TRUE(config_equal(*config_get(), want));
}

// Something other than a regular file where the settings live. Opening a FIFO
// for reading or writing waits for a peer that never comes, so each case runs
// in a child with an alarm: a hang kills it.
struct OddFileCase {
    const char *name;
    const char *suffix;  // appended to the settings path
    void (*place)(const std::string &path);
    int rc;
    // A regular expression looked for in what the child writes to stderr; an empty one accepts any
    // output.
    const char *message;
};

// ASSERT_EQ returns from the function it stands in, so it needs a void function, and a failure
// here ends the helper but not the calling test.
void place_fifo(const std::string &path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }
void place_folder(const std::string &path) { std::filesystem::create_directory(path); }
void place_link_to_fifo(const std::string &path)
{
    place_fifo(path + ".fifo");
    std::filesystem::create_symlink(path + ".fifo", path);
}
// Opening this device does not block, but reading it never reaches an end, so a reader that waits
// for end of file would hang here.
void place_link_to_device(const std::string &path) { std::filesystem::create_symlink("/dev/zero", path); }

class OddSettingsFile : public ConfigTest, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddSettingsFile, StartsWithTheDefaultsWithoutWaiting)
{
    const OddFileCase &c = GetParam();
    // With the suffix ".tmp" the settings path itself stays free. Start-up then takes the route
    // without a file and must save the defaults despite the FIFO, so that case expects 0.
    c.place(file() + c.suffix);
    // In this style the child starts the test program anew and runs this test from its beginning,
    // so SetUp and the placing above happen in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if both the return code and the record are right. SIGALRM ends
    // it after five seconds, which is no normal exit and so fails the match.
    EXPECT_EXIT(
        {
            alarm(5);
            config_get()->color_mode = COLOR_LAVA;
            int rc = config_init();
            SystemConfig want;
            set_default_config(&want);
            std::exit(rc == c.rc && config_equal(*config_get(), want) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, OddSettingsFile, ::testing::Values(
    OddFileCase{"fifo", "", place_fifo, -1, "not a regular file.*Config load failed, using defaults"},
    OddFileCase{"folder", "", place_folder, -1, "not a regular file.*Config load failed, using defaults"},
    OddFileCase{"link_to_fifo", "", place_link_to_fifo, -1, "not a regular file.*Config load failed, using defaults"},
    OddFileCase{"link_to_device", "", place_link_to_device, -1, "not a regular file.*Config load failed"},
    OddFileCase{"fifo_at_the_temporary_file", ".tmp", place_fifo, 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A child saves in a loop and is killed at a random moment; whatever is on disk
// afterwards must be a complete settings file.
TEST_F(ConfigTest, KillDuringSaveNeverLeavesABrokenFile)
{
    // Puts a complete file in place first, so a child killed before it has finished a single save
    // still leaves something that loads.
    ASSERT_EQ(config_update(), 0);
    // The fixed seed repeats the same delays in each run; where in a save the kill lands still
    // depends on scheduling.
    std::mt19937 rng(12345);
    for (int round = 0; round < 100; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SystemConfig c;
            set_default_config(&c);
            // No way out of this loop: the child must not return into the test and run the
            // parent's code. Distance and unit change each time, so successive saves differ in
            // content.
            for (int i = 0;; ++i) {
                c.measurement.distance = i;
                c.temperature.unit = static_cast<TemperatureUnit>(i & 1);
                save_config(file().c_str(), &c);
            }
        }
        // Between 200 and 3199 microseconds.
        usleep(200 + rng() % 3000);
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so that nothing writes while the file is read below, and
        // no zombie is left for each round.
        waitpid(pid, &status, 0);
        SystemConfig got;
        set_default_config(&got);
        ASSERT_EQ(load_config(file().c_str(), &got), 0) << "round " << round << ": " << read_file();
    }
}

// Centimetres -> metres (float) -> centimetres, as each start and each edit does.
class DistanceRoundTrip : public ConfigTest, public ::testing::WithParamInterface<int> {};

TEST_P(DistanceRoundTrip, StaysTheSameAfterManyRestarts)
{
    const int cm = GetParam();
    config_get()->measurement.distance = cm;
    // Each pass feeds the last result back in, so an error of one centimetre would add up. For 29
    // the float 0.29 lies just below its decimal value; times 100 it is 28.999999, which cut off
    // instead of rounded would give 28.
    for (int start = 0; start < 20; ++start)
        set_distance(distance_cm_to_m(config_get()->measurement.distance));
    EXPECT_EQ(config_get()->measurement.distance, cm);
    EXPECT_EQ(distance_m_to_cm(distance_cm_to_m(cm)), cm);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceRoundTrip, ::testing::Values(1, 29, 53, 57, 105, 212, 999, 2000, 100000));

}  // namespace
