// The battery poller and a reader on another thread at the same time. Built
// with ThreadSanitizer this shows the reader's copy is race-free; in every
// build each copy must be a record some poll produced.
#include "sim/sim_fixture.h"

#include "battery.h"

#include <atomic>
#include <thread>

namespace {

class BatteryRace : public SimBoardTest {};

TEST_F(BatteryRace, ReaderCopiesWhileThePollerWrites)
{
    battery_info = BatteryInfo{LEVEL_75_BATTERY, 4200, UNKNOWN_BATTERY};
    std::atomic<bool> done{false};
    std::thread poller([&] {
        for (int i = 0; i < 200; ++i) {
            sim_board_set_battery(i % 2 ? 10 : 60, i % 3 ? "Discharging" : "Charging");
            detect_charge_state();
            get_battery_level();
        }
        done = true;
    });
    int copies = 0;
    while (!done.load()) {
        BatteryInfo copy;
        get_battery_info(&copy);
        ++copies;
        EXPECT_TRUE(copy.capacity == LEVEL_75_BATTERY || copy.capacity == LEVEL_50_BATTERY ||
                    copy.capacity == LEVEL_5_BATTERY) << copy.capacity;
        EXPECT_TRUE(copy.status == UNKNOWN_BATTERY || copy.status == NO_CHARGING || copy.status == CHARGING)
            << copy.status;
        EXPECT_EQ(copy.voltage_now, 4200);
    }
    poller.join();
    EXPECT_GT(copies, 0);
}

}  // namespace
