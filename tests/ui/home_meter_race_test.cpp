// The meter bar of the thermal view refreshed while the receive thread decodes
// display frames. Built with ThreadSanitizer this shows the bar reads the meter
// record only through its lock; in every build each value on the bar stands
// beside the unit of the frame it came from.
#include <atomic>
#include <thread>

#include "meter_fixture.h"

namespace {

using HomeMeterRace = MeterUiTest;

TEST_F(HomeMeterRace, EachValueStandsBesideItsOwnUnit)
{
    const auto volts = sim_meter_encode(SimMeterDisplay::number(12.34, 2, SIM_METER_DC));
    const auto millivolts = sim_meter_encode(SimMeterDisplay::number(567.8, 1, SIM_METER_DC | SIM_METER_MILLI));
    interface_flags.multimeter_flag = 1;
    meter_feed(volts);
    boot();
    ASSERT_NE(bottom_toolbar.voltage_label, nullptr);
    std::atomic<bool> done{false};
    std::thread rx([&] {
        for (int i = 0; i < 3000; ++i)
            meter_feed(i % 2 ? millivolts : volts);
        done = true;
    });
    int mixed = 0, refreshes = 0;
    // At least one refresh: a loaded machine may run the whole receive thread
    // before this one is scheduled.
    do {
        home_page_timer_cb(nullptr);
        const std::string value = lv_label_get_text(bottom_toolbar.voltage_label);
        const std::string unit = lv_label_get_text(bottom_toolbar.label_voltage_unit);
        const bool v = value == "12.34" && unit == "V";
        const bool mv = value == "567.8" && unit == "mV";
        if (!v && !mv) {
            ++mixed;
            ADD_FAILURE() << value << " " << unit;
        }
        ++refreshes;
    } while (!done.load() && mixed < 3);
    rx.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_GT(refreshes, 0);
}

}  // namespace
