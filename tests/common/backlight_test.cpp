/*
 * Checks the backlight calls by what they leave in the board's brightness file, the settings
 * record and the saved settings file. The simulated board supplies the maximum that a percentage
 * is scaled by. Tests that look at the record load the defaults into it first, so a refused call
 * shows as an unchanged 80.
 */
#include "sim/sim_fixture.h"
#include "support/text_file.h"

#include "backlight.h"
#include "board_power.h"
#include "system_config.h"

namespace {

struct BacklightCase {
    int max;
    int percent;
    int rc;
    int written;  // -1: nothing written
};

class Backlight : public SimBoardTest, public ::testing::WithParamInterface<BacklightCase> {};

TEST_P(Backlight, WritesTheRoundedShareOfTheMaximum)
{
    const BacklightCase &c = GetParam();
    write_text(at(BOARD_BACKLIGHT_MAX), std::to_string(c.max) + "\n");
    // No case expects 7, so reading it back proves that a refused percentage wrote nothing.
    write_text(at(BOARD_BACKLIGHT_BRIGHTNESS), "7\n");
    set_default_config(config_get());
    EXPECT_EQ(set_backlight_percent(c.percent), c.rc);
    EXPECT_EQ(sim_board_backlight(), c.written < 0 ? 7 : c.written);
    EXPECT_EQ(config_get()->system.screen_brightness, c.rc == 0 ? c.percent : 80);
    if (c.written >= 0) {
        EXPECT_EQ(read_text(at(BOARD_BACKLIGHT_BRIGHTNESS)), std::to_string(c.written) + "\n");
    }
}

// Halves round up: 255 * 50 / 100 = 127.5 gives 128, and 7 at 50 % gives 4. In the last case max *
// percent is 10000000000, too large for a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Cases, Backlight, ::testing::Values(
    BacklightCase{255, 50, 0, 128}, BacklightCase{255, 100, 0, 255}, BacklightCase{255, 0, 0, 0},
    BacklightCase{255, 1, 0, 3}, BacklightCase{7, 50, 0, 4}, BacklightCase{255, 101, 1, -1},
    BacklightCase{255, -1, 1, -1}, BacklightCase{100000000, 100, 0, 100000000}));

TEST_F(SimBoardTest, BacklightSavesTheSettingAndBlankingDoesNot)
{
    set_default_config(config_get());
    ASSERT_EQ(set_backlight_percent(30), 0);
    SystemConfig saved;
    ASSERT_EQ(load_config(at(CONFIG_FILE).c_str(), &saved), 0);
    EXPECT_EQ(saved.system.screen_brightness, 30);
    EXPECT_EQ(perform_screen_blanking(), 0);
    EXPECT_EQ(sim_board_backlight(), 0);
    EXPECT_EQ(config_get()->system.screen_brightness, 30);
}

TEST_F(SimBoardTest, BacklightWithoutAMaximumWritesNothing)
{
    std::filesystem::remove(at(BOARD_BACKLIGHT_MAX));
    EXPECT_EQ(set_backlight_percent(50), 1);
    write_text(at(BOARD_BACKLIGHT_MAX), "bright\n");
    EXPECT_EQ(perform_screen_blanking(), 1);
    EXPECT_EQ(sim_board_backlight(), 0);
}

}  // namespace
