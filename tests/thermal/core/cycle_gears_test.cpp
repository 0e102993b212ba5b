// Gears in the frame cycle: the automatic choice from the FPA temperature with
// the module re-geared on entering and leaving the hottest gear, and the
// user's manual gear with its waiting rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cycle_fixture.h"
#include "detector_sequence.h"

namespace {

using CycleGears = CycleFixture;

struct GearStep {
    double fpaC;
    int gear;
    int res;  // resolution written to the module with its NUC; -1: the module is not touched for the gear
};

TEST_F(CycleGears, AutomaticGearFollowsTheFpaAndRegearsTheModuleAroundTheHottestGear)
{
    passFirstNuc();
    // Gear points at 10, 20 and 30 C: three gears below them and the hottest
    // above, whose module settings are resolution 10 instead of the package's 9.
    const GearStep steps[] = {{31.0, 3, 10}, {25.0, 2, 9}, {15.0, 1, -1}};
    for (const GearStep &s : steps) {
        const std::string name = "to " + std::to_string(s.gear);
        bench.sensors().setTemps({s.fpaC, s.fpaC, s.fpaC});
        regs().clearLog();
        const size_t from = bench.logLines().size();
        ASSERT_TRUE(framesUntilLogged(from, "auto change gear=" + std::to_string(s.gear) + " ", 30)) << name;
        const std::vector<SpiTx> sent = sentFrames(regs());
        const std::vector<size_t> writes = resolutionWrites(sent);
        if (s.res < 0) {
            EXPECT_TRUE(writes.empty()) << name;
            continue;
        }
        ASSERT_FALSE(writes.empty()) << name;
        const size_t last = writes.back();
        EXPECT_EQ(sent[last].tx[2] & 0x0F, s.res) << name;
        // The module's NUC follows its new settings at once.
        ASSERT_GE(sent.size(), last + 1 + kModuleNuc.size()) << name;
        const std::vector<SpiTx> next(sent.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                                      sent.begin() + static_cast<std::ptrdiff_t>(last + 1 + kModuleNuc.size()));
        EXPECT_EQ(next, kModuleNuc) << name;
    }
}

TEST_F(CycleGears, ManualGearSwitchesAtTheNextSecondAndWaitsForARangeChange)
{
    passFirstNuc();
    int value = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_AUTO_GEARS, &value), ITA_OK);
    struct Request {
        int gear;
        int result;
    };
    // Three gear points: gears 0 to 3.
    const Request requests[] = {{4, ITA_ARG_OUT_OF_RANGE}, {-1, ITA_ARG_OUT_OF_RANGE}, {1, ITA_OK},
                                {1, ITA_INACTIVE_CALL}};
    for (const Request &r : requests) {
        int gear = r.gear;
        EXPECT_EQ(ITA_BaseControl(handle, ITA_CHANGE_GEAR, &gear), r.result) << r.gear;
    }
    regs().clearLog();
    const size_t from = bench.logLines().size();
    ASSERT_TRUE(framesUntilLogged(from, "manual change gear=1 ", 2));
    EXPECT_TRUE(resolutionWrites(sentFrames(regs())).empty()) << "a manual gear leaves the module as it is";

    // A range change not yet taken by a frame holds the gear request off for 200 ms.
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    const uint32_t before = porting_get_ms();
    int gear = 2;
    EXPECT_EQ(ITA_BaseControl(handle, ITA_CHANGE_GEAR, &gear), ITA_CHANGE_GEAR_TIMEOUT);
    EXPECT_GE(porting_get_ms() - before, 200u);
    EXPECT_TRUE(logged("ITA_CHANGE_GEAR is waiting. isChangeGear=0, isChangeRange=1, count=199"));
    frame();
    EXPECT_EQ(ITA_BaseControl(handle, ITA_CHANGE_GEAR, &gear), ITA_OK) << "once the range has changed";
}

}  // namespace
