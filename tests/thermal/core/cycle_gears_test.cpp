// Gears in the frame cycle: the automatic choice from the FPA temperature with
// the module re-geared on entering and leaving the hottest gear, and the
// user's manual gear with its waiting rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cycle_fixture.h"
#include "detector_sequence.h"

namespace {

const std::vector<SpiTx> kNucTransactions = {R(0x18), W(0x18, 0x1C), R(0x1B), W(0x1B, 0xB0),
                                             R(0x1C), W(0x1C, 0x8C), R(0x18), W(0x18, 0x1D)};
constexpr uint8_t kRegRes = 0x16;

class CycleGears : public CycleFixture {
protected:
    bool loggedSince(size_t from, const std::string &text) const
    {
        const auto &lines = bench.logLines();
        return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                           [&](const std::string &l) { return l.find(text) != std::string::npos; });
    }
    // Frames 200 ms apart until `text` is logged, for at most `seconds`.
    bool framesUntilLogged(size_t from, const std::string &text, int seconds)
    {
        const uint32_t end = porting_get_ms() + static_cast<uint32_t>(seconds) * 1000;
        while (porting_get_ms() < end) {
            frame();
            if (loggedSince(from, text)) {
                return true;
            }
            porting_test::advanceVirtualClock(160000);
        }
        return false;
    }
    // Positions of the writes of a resolution nibble to the module.
    std::vector<size_t> resWrites(const std::vector<SpiTx> &sent) const
    {
        std::vector<size_t> at;
        for (size_t i = 0; i < sent.size(); ++i) {
            if (sent[i].kind == SimRegisterFile::Kind::Write && sent[i].tx.size() == 3 && sent[i].tx[1] == kRegRes) {
                at.push_back(i);
            }
        }
        return at;
    }
};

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
        const std::vector<size_t> writes = resWrites(sent);
        if (s.res < 0) {
            EXPECT_TRUE(writes.empty()) << name;
            continue;
        }
        ASSERT_FALSE(writes.empty()) << name;
        const size_t last = writes.back();
        EXPECT_EQ(sent[last].tx[2] & 0x0F, s.res) << name;
        // The module's NUC follows its new settings at once.
        ASSERT_GE(sent.size(), last + 1 + kNucTransactions.size()) << name;
        const std::vector<SpiTx> next(sent.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                                      sent.begin() + static_cast<std::ptrdiff_t>(last + 1 + kNucTransactions.size()));
        EXPECT_EQ(next, kNucTransactions) << name;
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
    EXPECT_TRUE(resWrites(sentFrames(regs())).empty()) << "a manual gear leaves the module as it is";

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
