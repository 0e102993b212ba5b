// What follows a NUC in the frame cycle: the closed loop that steps the
// module's resolution while it runs hotter than its calibration, the repeat of
// a NUC whose background came out uneven, the extra shutter cycle after a NUC,
// and a NUC that falls due while a shutter cycle runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Monitor.h"
#include "cycle_fixture.h"
#include "detector_sequence.h"

namespace {

class CycleAfterNuc : public CycleFixture {
protected:
    bool busy()
    {
        int status = 0;
        ITA_BaseControl(handle, ITA_GET_SHUTTER_STATUS, &status);
        return status != 0;
    }
    // Frames at the detector's rate until the running shutter cycle has ended.
    void framesToCycleEnd()
    {
        for (int i = 0; i < 40 && busy(); ++i) {
            frame();
        }
        ASSERT_FALSE(busy());
    }
    // Frames 200 ms apart for `seconds`.
    void slowFrames(int seconds)
    {
        for (int i = 0; i < seconds * 5; ++i) {
            frame();
            porting_test::advanceVirtualClock(160000);
        }
    }
    // Frames 200 ms apart until the monitor decides a NUC at an FPA of
    // `fpa100` hundredths, then the frames of that NUC's cycle; returns the
    // module's transactions from the deciding frame on.
    std::vector<SpiTx> temperatureNucAt(int fpa100, size_t from)
    {
        const std::string line = "temp nuc begin: fpaTemp=" + std::to_string(fpa100) + " ";
        for (int i = 0; i < 150 && !loggedSince(from, line); ++i) {
            regs().clearLog();
            frame();
            if (!loggedSince(from, line)) {
                porting_test::advanceVirtualClock(160000);
            }
        }
        EXPECT_TRUE(loggedSince(from, line)) << fpa100;
        framesToCycleEnd();
        return sentFrames(regs());
    }
    void setFpa(double c) { bench.sensors().setTemps({c, c, c}); }
};

// The closed loop on the module (hottest calibrated FPA 30 C, package
// resolution 9). A row: the FPA the module moves to, which brings a NUC due;
// the level the module's outputs show before that NUC (the background mean
// its decision judges) and in the NUC's own background (the loop's verdict).
struct LoopRow {
    const char *what;
    double fpaC;
    double levelBefore;
    double levelAfter;
    const char *decision;  // the monitor's line for the decision ("" none beyond the NUC)
    int res;               // resolution written before the NUC; -1: the module is only NUCed
    const char *verdict;   // the loop's judgement of the NUC's background ("" none)
};

TEST_F(CycleAfterNuc, ClosedLoopStepsTheResolutionWhileTheModuleRunsHot)
{
    // The FPA reaches the monitor only with readings in the registry's own
    // form. The shutter and lens stay at 25 C.
    bench.sensors().setForm(SimSensors::Form::Contract);
    // A fixed gear keeps the gear's own re-gearing of the module out of the way.
    int automatic = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_AUTO_GEARS, &automatic), ITA_OK);
    bench.frames().setOutputLevel(4000);
    passFirstNuc();
    Monitor *monitor = instance()->monitor();

    const char *start = "maxFpaTemp=3000, avgB=";
    const LoopRow rows[] = {
        {"hot with a high background: an ordinary NUC", 35.0, 4000, 1000, "maxFpaTemp=3000 MONITOR_NUC_NOW.", -1, ""},
        {"hot with a low background: the loop starts", 36.5, 1000, 1000, start, 10, "CLOSED_LOOP_FAILED.avgB=1000"},
        {"the loop failed, the background is high: the same resolution again", 38.0, 4000, 1000,
         "maxFpaTemp=3000 LOOP_REPEAT.", 10, ""},
        {"the loop failed, the background is low: the next resolution", 39.5, 1000, 4000, start, 11,
         "CLOSED_LOOP_SUCCESS.avgB=4000"},
        {"the loop holds: its resolution again", 41.0, 4000, 4000, "maxFpaTemp=3000 LOOP_REPEAT.", 11, ""},
        {"the loop holds with a low background: an ordinary NUC", 42.5, 1000, 1000, "", -1, ""},
        {"back within the calibration: the package's resolution", 25.0, 1000, 1000, "maxFpaTemp=3000 NUC_RECOVERY.",
         9, ""},
        {"no loop: an ordinary NUC", 26.5, 1000, 1000, "", -1, ""},
    };
    for (const LoopRow &row : rows) {
        // The FPA smoothing takes the median of the last 15 readings. With the
        // NUC held off, the new temperature settles in it; the drift brings a
        // shutter cycle, whose background shows the level before.
        bench.frames().setOutputLevel(row.levelBefore);
        monitor->setNucIntervalBottom(3600);
        bench.sensors().setTemps({25.0, 25.0, row.fpaC});
        slowFrames(16);
        monitor->setNucIntervalBottom(5);
        bench.frames().setOutputLevel(row.levelAfter);
        const size_t from = bench.logLines().size();
        const std::vector<SpiTx> sent = temperatureNucAt(static_cast<int>(row.fpaC * 100), from);
        if (row.decision[0] != '\0') {
            EXPECT_TRUE(loggedSince(from, row.decision)) << row.what;
        }
        const std::vector<size_t> writes = resolutionWrites(sent);
        if (row.res < 0) {
            EXPECT_EQ(sent, kModuleNuc) << row.what;
        } else {
            ASSERT_FALSE(writes.empty()) << row.what;
            EXPECT_EQ(sent[writes.back()].tx[2] & 0x0F, row.res) << row.what;
            EXPECT_EQ(regs().reg(0x16) & 0x0F, row.res) << row.what;
            const std::vector<SpiTx> after(sent.begin() + static_cast<std::ptrdiff_t>(writes.back()) + 1, sent.end());
            EXPECT_EQ(after, kModuleNuc) << row.what << ": the NUC follows the new resolution";
        }
        if (row.verdict[0] != '\0') {
            EXPECT_TRUE(loggedSince(from, row.verdict)) << row.what;
        } else {
            EXPECT_FALSE(loggedSince(from, "updateAVGB CLOSED_LOOP")) << row.what;
        }
    }
}

// A NUC's background judged uneven (mean deviation above the threshold of 400)
// is repeated at most twice; with the repeat off, an armed extra shutter cycle
// follows the NUC instead.
struct RepeatCase {
    const char *what;
    int repeat;         // ITA_NUC_REPEAT_CORRECTION
    int another;        // ITA_NUC_ANOTHER_SHUTTER
    int unevenNucs;     // NUC backgrounds that come out uneven before the module settles
    int nucs;           // module NUCs in all, the first one included
    int shutterCycles;  // shutter cycles without a NUC
    const char *line;   // logged at the end ("" none)
};

TEST_F(CycleAfterNuc, NucIsRepeatedOrFollowedByAShutterCycleAsConfigured)
{
    const RepeatCase cases[] = {
        {"repeat off, uneven", 0, 0, 3, 1, 0, ""},
        {"repeat on, even", 1, 0, 0, 1, 0, ""},
        {"repeat on, one uneven", 1, 0, 1, 2, 0, "ITA_NUC_REPEAT_CORRECTION successful. 1"},
        {"repeat on, two uneven", 1, 0, 2, 3, 0, "ITA_NUC_REPEAT_CORRECTION successful. 2"},
        {"repeat on, always uneven", 1, 0, 99, 3, 0, "ITA_NUC_REPEAT_CORRECTION failed. 3 1"},
        {"repeat on wins over the extra shutter", 1, 1, 0, 1, 0, ""},
        {"extra shutter armed", 0, 1, 0, 1, 1, "Make another shutter after NUC is completed. 1"},
    };
    for (const RepeatCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh instance for every case, its first NUC being the one judged.
        ITA_Uninit(handle);
        handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
        ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
        int value = c.repeat;
        if (value != 0) {
            ASSERT_EQ(ITA_BaseControl(handle, ITA_NUC_REPEAT_CORRECTION, &value), ITA_OK);
        }
        value = c.another;
        if (value != 0) {
            ASSERT_EQ(ITA_BaseControl(handle, ITA_NUC_ANOTHER_SHUTTER, &value), ITA_OK);
        }
        const int nucsBefore = bench.frames().nucCount();
        const int closingsBefore = closings();
        const size_t from = bench.logLines().size();
        auto uneven = [&] {
            int n = 0;
            for (size_t i = from; i < bench.logLines().size(); ++i) {
                n += bench.logLines()[i].find("ITA_INVALID_BACKGROUND") != std::string::npos;
            }
            return n;
        };
        // A noisy module gives an uneven background (mean deviation about
        // 900 counts); it settles once the wanted number of NUCs were judged.
        for (int i = 0; i < 250; ++i) {
            bench.frames().setNoise(uneven() < c.unevenNucs ? 2000.0 : 0.0);
            frame();
        }
        const int nucs = bench.frames().nucCount() - nucsBefore;
        EXPECT_EQ(nucs, c.nucs);
        EXPECT_EQ(closings() - closingsBefore - nucs, c.shutterCycles);
        if (c.line[0] != '\0') {
            EXPECT_TRUE(loggedSince(from, c.line));
        }
        EXPECT_FALSE(busy());
        EXPECT_FALSE(bench.sensors().shutterClosed()) << "every cycle ends open";
        if (c.another != 0) {
            // The extra shutter's end re-arms it: arming again is refused.
            value = 1;
            EXPECT_EQ(ITA_BaseControl(handle, ITA_NUC_ANOTHER_SHUTTER, &value), ITA_INACTIVE_CALL);
        }
    }
    bench.frames().setNoise(0.0);
}

TEST_F(CycleAfterNuc, NucFallingDueDuringAShutterCycleRunsWhenTheCycleEnds)
{
    bench.sensors().setForm(SimSensors::Form::Contract);
    setFpa(25.0);
    passFirstNuc();
    const uint32_t firstNuc = instance()->monitor()->getLastNucTime();
    // 4.6 s after the first NUC the FPA has moved by 2 C: the drift brings a
    // shutter cycle at once, while a NUC is allowed only from 5 s on, which
    // falls within that cycle.
    porting_test::advanceVirtualClock((firstNuc + 4600 - porting_get_ms()) * 1000LL);
    setFpa(27.0);
    const int nucsBefore = bench.frames().nucCount();
    const size_t from = bench.logLines().size();
    frame();
    ASSERT_TRUE(loggedSince(from, "temp shutter begin"));
    ASSERT_TRUE(busy());
    framesToCycleEnd();
    EXPECT_TRUE(loggedSince(from, "temp nuc begin: fpaTemp=2700 "));
    EXPECT_EQ(bench.frames().nucCount() - nucsBefore, 1) << "the NUC runs as the shutter cycle ends";
    EXPECT_FALSE(loggedSince(from, "nucNow:Shutter is busying."));
}

}  // namespace
