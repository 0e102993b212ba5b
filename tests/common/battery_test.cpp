#include "sim/sim_fixture.h"

#include "battery.h"
#include "board_power.h"

namespace {

class Battery : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        battery_info = BatteryInfo{LEVEL_75_BATTERY, 4200, UNKNOWN_BATTERY};
    }
    void poll()
    {
        detect_charge_state();
        get_battery_level();
    }
};

struct LevelCase {
    int percent;
    int level;
};

class BatteryLevel : public Battery, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BatteryLevel, GaugePercentToLevel)
{
    ASSERT_EQ(sim_board_set_battery(GetParam().percent, "Discharging"), 0);
    poll();
    EXPECT_EQ(battery_info.capacity, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Cases, BatteryLevel, ::testing::Values(
    LevelCase{100, LEVEL_100_BATTERY}, LevelCase{99, LEVEL_100_BATTERY}, LevelCase{98, LEVEL_75_BATTERY},
    LevelCase{75, LEVEL_75_BATTERY}, LevelCase{74, LEVEL_50_BATTERY}, LevelCase{50, LEVEL_50_BATTERY},
    LevelCase{49, LEVEL_25_BATTERY}, LevelCase{25, LEVEL_25_BATTERY}, LevelCase{24, LEVEL_5_BATTERY},
    LevelCase{5, LEVEL_5_BATTERY}, LevelCase{4, LOW_BATTERY}, LevelCase{0, LOW_BATTERY},
    LevelCase{-3, LEVEL_75_BATTERY}));  // a negative reading keeps the last level

TEST_F(Battery, ChargingKeepsTheLevel)
{
    sim_board_set_battery(3, "Charging");
    poll();
    EXPECT_EQ(battery_info.status, CHARGING);
    EXPECT_EQ(battery_info.capacity, LEVEL_75_BATTERY);
    sim_board_set_battery(3, "Full");
    poll();
    EXPECT_EQ(battery_info.capacity, LEVEL_75_BATTERY);
}

// A gauge that cannot be read must not look like an empty battery (that starts
// the power-off countdown).
struct UnreadableCase {
    const char *capacity;  // nullptr: file missing
};

class UnreadableGauge : public Battery, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableGauge, ReportsUnknown)
{
    ASSERT_EQ(sim_board_set_battery_file("capacity", GetParam().capacity), 0);
    poll();
    EXPECT_EQ(battery_info.capacity, BATTERY_LEVEL_UNKNOWN);
    EXPECT_NE(battery_info.capacity, LOW_BATTERY);
    BatteryInfo copy;
    get_battery_info(&copy);
    EXPECT_EQ(copy.capacity, BATTERY_LEVEL_UNKNOWN);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableGauge, ::testing::Values(
    UnreadableCase{nullptr}, UnreadableCase{""}, UnreadableCase{"n/a"},
    // Digits followed by anything else are no reading either: the gauge's
    // "4x" is not a 4 % battery.
    UnreadableCase{"4x"}, UnreadableCase{"3 %"},
    UnreadableCase{"00000000000000000000000000000000000000000000000000000000000000000042"}));

struct LedCase {
    const char *status;  // nullptr: file missing
    int want_status;
    int charge_led, status_led;  // -1: left as it was
};

class ChargeLeds : public Battery, public ::testing::WithParamInterface<LedCase> {};

TEST_P(ChargeLeds, FollowTheChargeStatus)
{
    const LedCase &c = GetParam();
    // Start from "charging" so that every other status is a change.
    sim_board_set_battery(50, "Charging");
    poll();
    ASSERT_EQ(sim_board_led(BOARD_LED_CHARGE), 1);
    ASSERT_EQ(sim_board_led(BOARD_LED_STATUS), 0);
    sim_board_set_battery_file("status", c.status);
    poll();
    EXPECT_EQ(battery_info.status, c.want_status);
    EXPECT_EQ(sim_board_led(BOARD_LED_CHARGE), c.charge_led < 0 ? 1 : c.charge_led);
    EXPECT_EQ(sim_board_led(BOARD_LED_STATUS), c.status_led < 0 ? 0 : c.status_led);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChargeLeds, ::testing::Values(
    LedCase{"Charging", CHARGING, 1, 0},
    LedCase{"Full", FULL_CHARING, 0, 1},
    LedCase{"Discharging", NO_CHARGING, 0, 0},
    LedCase{"Not charging", UNKNOWN_BATTERY, -1, -1},
    LedCase{nullptr, UNKNOWN_BATTERY, -1, -1}));

TEST_F(Battery, LedsAreWrittenOnlyOnAChange)
{
    sim_board_set_battery(50, "Discharging");
    poll();
    ASSERT_EQ(battery_info.status, NO_CHARGING);
    set_charge_led(1);  // someone else lit it; no status change, no rewrite
    poll();
    EXPECT_EQ(sim_board_led(BOARD_LED_CHARGE), 1);
}

}  // namespace
