// The receive thread decodes while the main thread reads the record and changes
// it. Built with ThreadSanitizer this shows every access is ordered; in every
// build each copy must be a reading some frame produced, and a reference being
// released is never read.
#include "dvom_fixture.h"

#include <atomic>
#include <thread>

namespace {

constexpr uint32_t DC = SIM_METER_DC;

using MeterRace = MeterRecordTest;

TEST_F(MeterRace, SnapshotsAreWholeReadingsAndBitsAreNotLost)
{
    enter(eGears_DCV);
    const Bytes a = sim_meter_encode(SimMeterDisplay::number(12.34, 2, DC));
    const Bytes b = sim_meter_encode(SimMeterDisplay::number(567.8, 1, DC | SIM_METER_MILLI));
    feed(a);
    std::atomic<bool> done{false};
    std::thread rx([&] {
        for (int i = 0; i < 2000; ++i)
            feed(i % 2 ? b : a);
        done = true;
    });
    int mixed = 0, copies = 0;
    // At least one snapshot: a loaded machine may run the whole receive
    // thread before this one is scheduled.
    do {
        _dvom_obj o;
        dvom_snapshot(&o);
        bool is_a = o.current.value == 12.34f && o.current.decimal_point == 2 && o.current.unit_ == 1;
        bool is_b = o.current.value == 567.8f && o.current.decimal_point == 1 && o.current.unit_ == 0;
        mixed += !(is_a || is_b);
        ++copies;
        dvom_message_take(DVOM_MSG_VALUE);
    } while (!done.load());
    rx.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_GT(copies, 0);
    // The bits the decoder set last are still there for the next redraw.
    EXPECT_EQ(dvom_message_take(DVOM_MSG_MAXMIN), DVOM_MSG_MAXMIN);
}

TEST_F(MeterRace, ReferenceChangesWhileDecoding)
{
    enter(eGears_DCV);
    const Bytes a = sim_meter_encode(SimMeterDisplay::number(12.34, 2, DC));
    feed(a);
    std::atomic<bool> done{false};
    std::thread rx([&] {
        for (int i = 0; i < 4000; ++i)
            feed(a);
        done = true;
    });
    int toggles = 0;
    while (!done.load())
        Dvom_REL_set(static_cast<uint8_t>(++toggles % 2));
    rx.join();
    Dvom_REL_set(0);
    EXPECT_EQ(snap().REL, nullptr);
}

}  // namespace
