// The shutter and NUC scheduler: decisions from time, FPA drift, requests and
// the closed loop, the period schedule and the small setters' checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorvelLog.h"
#include "Monitor.h"
#include "PortingTestHooks.h"
#include "porting.h"

namespace {

// Checks the decisions a Monitor returns when it is asked with a time and a detector temperature.
// A test feeds readings through the update calls, passes a time in milliseconds to timeLoopOnce
// and compares the result, and in places the log lines gathered by the fixture. That time is an
// argument, while manual requests are judged by the virtual clock, so tests with such requests
// pass porting_get_ms() to keep both in step. Many tests begin with firstNuc, because intervals,
// drift and the period schedule are counted from that first NUC.
class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logger.registerOutputFunc(&MonitorTest::capture, 0, this);
        monitor.setLogger(&logger);
        porting_get_ms();  // the clock's origin: later readings count from here
    }

    // Static so that it fits a plain function pointer; the fixture registered in SetUp comes back
    // as the last argument and receives the line.
    static void capture(int, const char *line, void *self) { static_cast<MonitorTest *>(self)->lines.emplace_back(line); }
    // Finds the text anywhere within a line captured since the test began. The list is not cleared
    // between steps, so a match may come from an earlier one.
    bool logged(const std::string &text) const
    {
        for (const auto &l : lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Runs the first NUC at `t` with the FPA at `fpa`. The shutter's reference
    // FPA temperature is only set by a shutter cycle, so it stays 0 here.
    void firstNuc(uint32_t t, int fpa = 0)
    {
        // The reading goes in before the time step, so that the first NUC is decided at this
        // temperature.
        monitor.updateSensorTemp(fpa);
        // A failed ASSERT_EQ leaves only this helper, which must return void for it; the calling
        // test carries on.
        ASSERT_EQ(monitor.timeLoopOnce(t), Monitor::MONITOR_NUC_NOW);
    }

    // Declared first, so the virtual clock is in place before the logger and the monitor are built
    // and outlives both.
    porting_test::ScopedVirtualClock clock{0};
    CorvelLog logger;
    // Type 1 has tighter NUC drift limits than type 0: a drift of 100 is enough here, while 299 is
    // not in DriftThresholdsByProductType.
    Monitor monitor{static_cast<ITAProductType>(1)};
    std::vector<std::string> lines;
};

TEST_F(MonitorTest, FirstCallAsksForTheFirstNucThenNothingUntilThePeriod)
{
    firstNuc(1000);
    EXPECT_TRUE(logged("first nuc begin shutterTempUpper=25 nucTempUpper=100"));
    EXPECT_EQ(monitor.timeLoopOnce(1040), Monitor::NOTHING);
    EXPECT_EQ(monitor.timeLoopOnce(30999), Monitor::NOTHING);
    // The first NUC at 1000 starts the 30 s period: 30999 is 29,999 ms later and still too early,
    // 31000 completes it.
    EXPECT_EQ(monitor.timeLoopOnce(31000), Monitor::SHUTTER_NOW);
    EXPECT_TRUE(logged("auto shutter begin period=30"));
    EXPECT_EQ(monitor.getLastShutterTime(), 31000u);
}

TEST_F(MonitorTest, FirstNucAtTheClocksFirstReadingIsNotAskedForAgain)
{
    // The clock reads 0 at its first reading: a NUC at 0 is a NUC all the same.
    firstNuc(0);
    EXPECT_EQ(monitor.timeLoopOnce(40), Monitor::NOTHING);
    // 3600 s after a NUC at 0 the schedule reaches its 60 s step. Were time 0 taken to mean that
    // no NUC had run, the period would stay at 30.
    monitor.updatePeriod(3600 * 1000);
    EXPECT_EQ(monitor.getShutterPeriod(), 60u) << "the schedule counts from that NUC";
}

struct DriftCase {
    const char *name;
    int drift;        // FPA change since the last NUC/shutter, x100
    uint32_t after;   // ms since the first NUC
    int decision;
};

class MonitorDrift : public MonitorTest, public ::testing::WithParamInterface<DriftCase> {};

// The first NUC is taken at temperature 0, so the reading set afterwards is itself the drift.
TEST_P(MonitorDrift, DriftAndIntervalDecide)
{
    const DriftCase &c = GetParam();
    firstNuc(10000);
    monitor.updateSensorTemp(c.drift);
    EXPECT_EQ(monitor.timeLoopOnce(10000 + c.after), c.decision);
}

// Pairs of cases sit on either side of each limit: 25 against 24 for the shutter's drift, 3000
// against 2999 ms for its interval, 5000 against 4999 ms for the NUC's. A drift of 100 at 4999 ms
// falls back to a shutter, since it also meets the shutter's lower limits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorDrift,
    ::testing::Values(DriftCase{"ShutterAtExactlyQuarterDegree", 25, 3000, Monitor::SHUTTER_NOW},
                      DriftCase{"NoShutterBelowQuarterDegree", 24, 3000, Monitor::NOTHING},
                      DriftCase{"NegativeDriftCountsToo", -25, 3000, Monitor::SHUTTER_NOW},
                      DriftCase{"NoShutterWithinThreeSeconds", 80, 2999, Monitor::NOTHING},
                      DriftCase{"NucAtOneDegreeAfterFiveSeconds", 100, 5000, Monitor::MONITOR_NUC_NOW},
                      DriftCase{"ShutterOnlyWhenNucIntervalNotReached", 100, 4999, Monitor::SHUTTER_NOW}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MonitorTest, TemperatureNucLogsSignedDifference)
{
    firstNuc(10000);
    monitor.updateSensorTemp(-150);
    // The size of the drift decides, 150 against a limit of 100, while the log keeps the sign.
    EXPECT_EQ(monitor.timeLoopOnce(20000), Monitor::MONITOR_NUC_NOW);
    EXPECT_TRUE(logged("temp nuc begin: fpaTemp=-150 dif=-150"));
}

struct LoopCase {
    const char *name;
    // One of the loop states. The test has to reach it through real calls, as it only reads the
    // state and never sets it.
    int stateBefore;  // reached through the steps below
    short avgB;
    bool hot;
    int decision;
    int stateAfter;
};

class MonitorLoop : public MonitorTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(MonitorLoop, HotDetectorSteersTheClosedLoop)
{
    const LoopCase &c = GetParam();
    const short fpaTable[] = {1000, 2000, 4000};
    // The highest entry, 4000, is the table's top temperature; the readings of 4400 and 4501 below
    // count as hot against it, 3800 as cool.
    ASSERT_EQ(monitor.setFPAArray(fpaTable, 3, 10), 0);
    firstNuc(10000, 4000);
    uint32_t t = 10000;
    // Bring the loop into the state of the case: a start, then the verdict of its background.
    if (c.stateBefore != Monitor::LOOP_NONE) {
        // A background under 3000 together with a hot detector is what makes the next NUC start
        // the loop.
        monitor.updateAVGB(1000);
        monitor.updateSensorTemp(4400);
        // Ten seconds take the step past the 5 s interval a NUC needs; otherwise the drift could
        // give no more than a shutter.
        t += 10000;
        ASSERT_EQ(monitor.timeLoopOnce(t), Monitor::LOOP_START);
        if (c.stateBefore != Monitor::LOOP_RUNNING) {
            // Judges the running loop: 3000 is the lowest background that counts as success, 2999
            // fails.
            monitor.updateAVGB(c.stateBefore == Monitor::CLOSED_LOOP_SUCCESS ? 3000 : 2999);
        }
        ASSERT_EQ(monitor.getLoopState(), c.stateBefore);
    }
    if (c.stateBefore != Monitor::LOOP_RUNNING) {
        monitor.updateAVGB(c.avgB);  // a running loop would be judged by it
    }
    // Both readings also drift far enough to ask for a NUC: 4501 is 101 above the 4400 of the
    // loop's start, and 3800 is 200 below the first NUC's 4000. The case then decides only which
    // kind of NUC results.
    monitor.updateSensorTemp(c.hot ? 4301 + 200 : 4000 - 200);
    EXPECT_EQ(monitor.timeLoopOnce(t + 10000), c.decision);
    EXPECT_EQ(monitor.getLoopState(), c.stateAfter);
}

// A hot detector with a background below 3000 starts the loop from no loop or a failed one, but
// gives a plain NUC while it runs or after success. From 3000 on, a successful loop repeats. A
// cool detector ends a failed loop with a recovery, which resets the state to none.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorLoop,
    ::testing::Values(
        LoopCase{"HotDarkStartsLoop", Monitor::LOOP_NONE, 2999, true, Monitor::LOOP_START, Monitor::LOOP_RUNNING},
        LoopCase{"HotDarkAfterFailureRestarts", Monitor::CLOSED_LOOP_FAILED, 2999, true, Monitor::LOOP_START,
                 Monitor::LOOP_RUNNING},
        LoopCase{"HotDarkWhileRunningIsPlainNuc", Monitor::LOOP_RUNNING, 1000, true, Monitor::MONITOR_NUC_NOW,
                 Monitor::LOOP_RUNNING},
        LoopCase{"HotDarkAfterSuccessIsPlainNuc", Monitor::CLOSED_LOOP_SUCCESS, 2999, true, Monitor::MONITOR_NUC_NOW,
                 Monitor::CLOSED_LOOP_SUCCESS},
        LoopCase{"HotBrightWithLoopRepeats", Monitor::CLOSED_LOOP_SUCCESS, 3000, true, Monitor::LOOP_REPEAT,
                 Monitor::CLOSED_LOOP_SUCCESS},
        LoopCase{"HotBrightWithoutLoopIsPlainNuc", Monitor::LOOP_NONE, 3000, true, Monitor::MONITOR_NUC_NOW,
                 Monitor::LOOP_NONE},
        LoopCase{"CoolWithLoopRecovers", Monitor::CLOSED_LOOP_FAILED, 3000, false, Monitor::NUC_RECOVERY,
                 Monitor::LOOP_NONE},
        LoopCase{"CoolWithoutLoopIsPlainNuc", Monitor::LOOP_NONE, 3000, false, Monitor::MONITOR_NUC_NOW,
                 Monitor::LOOP_NONE}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MonitorTest, PolicyClosedLeavesOnlyManualRequests)
{
    monitor.closeShutterPolicy(true);
    EXPECT_EQ(monitor.timeLoopOnce(1000), Monitor::NOTHING) << "no first NUC";
    // The clock counts microseconds, so this is 10 s and the unforced requests below are not
    // refused as too early.
    porting_test::advanceVirtualClock(10'000'000);
    ASSERT_EQ(monitor.shutterManual(0), 0);
    EXPECT_EQ(monitor.timeLoopOnce(porting_get_ms()), Monitor::SHUTTER_NOW);
    ASSERT_EQ(monitor.nucManual(0), 0);
    EXPECT_EQ(monitor.timeLoopOnce(porting_get_ms()), Monitor::MONITOR_NUC_NOW);
    // 100 s later neither the period nor a leftover request acts: each request was used up by the
    // call that served it.
    EXPECT_EQ(monitor.timeLoopOnce(porting_get_ms() + 100000), Monitor::NOTHING);
}

TEST_F(MonitorTest, ManualNucWinsOverManualShutterInOneFrame)
{
    porting_test::advanceVirtualClock(10'000'000);
    firstNuc(porting_get_ms());
    porting_test::advanceVirtualClock(10'000'000);
    ASSERT_EQ(monitor.shutterManual(0), 0);
    ASSERT_EQ(monitor.nucManual(0), 0);
    EXPECT_EQ(monitor.timeLoopOnce(porting_get_ms()), Monitor::MONITOR_NUC_NOW);
    EXPECT_TRUE(logged("manual nuc begin"));
    // The shutter request was not dropped when the NUC won; it waits for the next call, even one
    // at the same time.
    EXPECT_EQ(monitor.timeLoopOnce(porting_get_ms()), Monitor::SHUTTER_NOW);
}

TEST_F(MonitorTest, RequestIntervals)
{
    porting_test::advanceVirtualClock(100'000'000);
    firstNuc(porting_get_ms());
    // 2,999 ms after the first NUC is 1 ms short of the shutter's interval. An argument of 1
    // passes over that check.
    porting_test::advanceVirtualClock(2'999'000);
    EXPECT_EQ(monitor.shutterManual(0), ITA_INACTIVE_CALL);
    EXPECT_EQ(monitor.shutterManual(1), 0) << "forced";
    // Brings the time since the first NUC to 4,000 ms, still under the 5 s a NUC request needs;
    // the next step makes it exactly 5,000. The forced shutter was only requested, never run by
    // timeLoopOnce, so the count still starts at the NUC.
    porting_test::advanceVirtualClock(1'001'000);
    EXPECT_EQ(monitor.nucManual(0), ITA_INACTIVE_CALL);
    EXPECT_TRUE(logged("nucManual ignored. The interval is too short."));
    porting_test::advanceVirtualClock(1'000'000);
    EXPECT_EQ(monitor.nucManual(0), 0);
}

TEST_F(MonitorTest, ClockGoingBackRestartsTheShutterTime)
{
    firstNuc(100000);
    // Earlier than the last shutter: its time becomes 0, so the period has passed.
    EXPECT_EQ(monitor.timeLoopOnce(40000), Monitor::SHUTTER_NOW);
}

struct PeriodCase {
    uint32_t secondsAfterFirstNuc;
    unsigned period;
};

class MonitorPeriod : public MonitorTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(MonitorPeriod, ScheduleFollowsTimeSinceFirstNuc)
{
    const PeriodCase &c = GetParam();
    // An explicit interval switches the schedule off for this monitor, so a second one without it
    // is needed to see the periods change.
    ASSERT_EQ(monitor.setInterval(45), 0);
    Monitor fresh(static_cast<ITAProductType>(1));
    ASSERT_EQ(fresh.timeLoopOnce(5000), Monitor::MONITOR_NUC_NOW);
    fresh.updatePeriod(5000 + c.secondsAfterFirstNuc * 1000);
    EXPECT_EQ(fresh.getShutterPeriod(), c.period);
    // A fixed period stays whatever the time.
    monitor.updatePeriod(5000 + c.secondsAfterFirstNuc * 1000);
    EXPECT_EQ(monitor.getShutterPeriod(), 45u);
}

// Each step begins exactly at its limit: 3599 s still gives 30, 3600 gives 60, and 7200 gives 90
// from then on.
INSTANTIATE_TEST_SUITE_P(Cases, MonitorPeriod,
                         ::testing::Values(PeriodCase{0, 30}, PeriodCase{3599, 30}, PeriodCase{3600, 60},
                                           PeriodCase{7199, 60}, PeriodCase{7200, 90}, PeriodCase{20000, 90}));

TEST_F(MonitorTest, NoScheduleInTheFirstSecondOrBeforeTheFirstNuc)
{
    // The arguments are pairs of a time in seconds and a period in seconds, with very short times
    // so that the steps come early.
    ASSERT_EQ(monitor.setShutterParam(1, 10, 2, 20, 3, 30), 0);
    monitor.updatePeriod(50000);
    EXPECT_EQ(monitor.getShutterPeriod(), 30u) << "no first NUC yet";
    firstNuc(1000);
    monitor.updatePeriod(1999);
    EXPECT_EQ(monitor.getShutterPeriod(), 30u) << "first second";
    // Exactly 1,000 ms after the first NUC the schedule starts to act. One second has then passed,
    // which reaches the first time, so the second period, 20, applies.
    monitor.updatePeriod(2000);
    EXPECT_EQ(monitor.getShutterPeriod(), 20u);
    EXPECT_TRUE(logged("Update shutter period2:20 2000 1000 1"));
}

struct ParamCase {
    unsigned t1, p1, t2, p2, t3, p3;
    int result;
};

class MonitorShutterParam : public MonitorTest, public ::testing::WithParamInterface<ParamCase> {};

// At 3,700 s an accepted schedule whose last two times are both 3600 is in its third period, 80,
// while the built-in one is in its second, 60.
TEST_P(MonitorShutterParam, RefusedScheduleKeepsTheOldOne)
{
    const ParamCase &c = GetParam();
    EXPECT_EQ(monitor.setShutterParam(c.t1, c.p1, c.t2, c.p2, c.t3, c.p3), c.result);
    firstNuc(1000);
    monitor.updatePeriod(1000 + 3700 * 1000);
    EXPECT_EQ(monitor.getShutterPeriod(), c.result == 0 ? c.p3 : 60u);
}

// The first time must not be zero and the times must not decrease: 7000 after 7200 and 3599 after
// 3600 are refused. Equal second and third times are accepted.
INSTANTIATE_TEST_SUITE_P(Cases, MonitorShutterParam,
                         ::testing::Values(ParamCase{3600, 30, 7200, 60, 7000, 90, ITA_ARG_OUT_OF_RANGE},
                                           ParamCase{0, 30, 7200, 60, 7200, 90, ITA_ARG_OUT_OF_RANGE},
                                           ParamCase{3600, 30, 3599, 60, 7200, 90, ITA_ARG_OUT_OF_RANGE},
                                           ParamCase{600, 20, 3600, 40, 3600, 80, 0}));

TEST_F(MonitorTest, ResolutionSteps)
{
    // The values 8 to 11 form a ring, with 11 going back to 8; the other inputs tried, including
    // both ends of the byte, give 9.
    const std::vector<std::pair<int, int>> steps = {{8, 9}, {9, 10}, {10, 11}, {11, 8}, {5, 9}, {0, 9}, {255, 9}};
    for (auto [from, to] : steps) {
        EXPECT_EQ(monitor.calcRes(static_cast<unsigned char>(from)), to) << from;
    }
    EXPECT_TRUE(logged("Monitor: calcRes 0"));
}

TEST_F(MonitorTest, SettersRefuseOutOfRange)
{
    EXPECT_EQ(monitor.setInterval(2), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(monitor.setInterval(3), 0);
    EXPECT_EQ(monitor.autoShutter(2), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(monitor.setFPAArray(nullptr, 3, 9), ITA_ILLEGAL_PAPAM_ERR);
    // With a single entry, that entry is also the maximum temperature. A count of 0 is refused
    // even though the pointer is valid.
    const short one[] = {4200};
    EXPECT_EQ(monitor.setFPAArray(one, 0, 9), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(monitor.setFPAArray(one, 1, 9), 0);
    EXPECT_EQ(monitor.getMaxFpaTemp(), 4200);
}

TEST_F(MonitorTest, AutoShutterOffStopsThePeriodicShutterOnly)
{
    ASSERT_EQ(monitor.autoShutter(0), 0);
    firstNuc(1000);
    // 499 s have passed, many times the 30 s period, so only the switched-off periodic shutter
    // explains the silence.
    EXPECT_EQ(monitor.timeLoopOnce(500000), Monitor::NOTHING);
    monitor.updateSensorTemp(30);
    EXPECT_EQ(monitor.timeLoopOnce(500040), Monitor::SHUTTER_NOW) << "drift still acts";
}

TEST_F(MonitorTest, ColdHotSaveEveryTenMinutes)
{
    EXPECT_EQ(monitor.isSaveColdHot(599999), 0);
    EXPECT_EQ(monitor.isSaveColdHot(600000), 1);
    // Each granted save restarts the count: 1199999 is one millisecond short of ten minutes after
    // the save at 600000.
    EXPECT_EQ(monitor.isSaveColdHot(1199999), 0);
    EXPECT_EQ(monitor.isSaveColdHot(1200000), 1);
    EXPECT_EQ(monitor.isSaveColdHot(5000), 0) << "clock went back: counts from 0";
    // Granted because the count restarted from 0 and not from 5000, from where only 595,000 ms
    // would have passed.
    EXPECT_EQ(monitor.isSaveColdHot(600000), 1);
}

TEST_F(MonitorTest, DriftThresholdsByProductType)
{
    Monitor i2c(static_cast<ITAProductType>(0));
    ASSERT_EQ(i2c.timeLoopOnce(1000), Monitor::MONITOR_NUC_NOW);
    i2c.updateSensorTemp(19);
    EXPECT_EQ(i2c.timeLoopOnce(5000), Monitor::NOTHING);
    // Well past type 1's NUC limit of 100, yet type 0 asks only for a shutter.
    i2c.updateSensorTemp(299);
    EXPECT_EQ(i2c.timeLoopOnce(10000), Monitor::SHUTTER_NOW);
    // The shutter decision alone did not move the drift's starting point: 300 is still measured
    // from 0, not from 299.
    i2c.updateSensorTemp(300);
    EXPECT_EQ(i2c.timeLoopOnce(20000), Monitor::MONITOR_NUC_NOW);
}

TEST_F(MonitorTest, PotCoverParametersFromShutterTemperatures)
{
    Mt_Params p{};
    p.orinalShutterTemp = 20.0f;
    p.lastShutterTemp = 21.0f;
    p.currentShutterTemp = 22.0f;
    p.realTimeShutterTemp = 23.5f;
    stDGGTPara para{};
    monitor.updatePotCoverAlgoPara(&p, &para);
    EXPECT_FLOAT_EQ(para.f0, 20.0f);
    EXPECT_FLOAT_EQ(para.f1, 21.0f);
    EXPECT_FLOAT_EQ(para.f2, 22.0f);
    EXPECT_FLOAT_EQ(para.f3, 23.5f);
    // The difference between the real-time temperature and orinalShutterTemp, 23.5 - 20.0; the
    // four values above are the inputs unchanged.
    EXPECT_FLOAT_EQ(para.f4, 3.5f);
}

}  // namespace
