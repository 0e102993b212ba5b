// ITA_BaseControl on a running instance: manual shutter and NUC requests with
// their intervals, the shutter-step settings and the frame-rate limit.
#include <gtest/gtest.h>

#include "cycle_fixture.h"
#include "detector_sequence.h"

namespace {

using BaseControl = CycleFixture;

// Drives a running instance through ITA_BaseControl and then feeds it frames, because an accepted
// request takes effect on the next frame and the cycle advances by frames, not by calls. Frames
// come 40 ms apart on the virtual clock, so the millisecond settings turn into frame counts. Each
// frame's result code shows where the cycle stands: not finished during the first NUC, closing in
// a later cycle, OK otherwise. Tests about normal running therefore have to pass the first NUC
// before they check anything else.
TEST_F(BaseControl, ShutterAndNucRequestsKeepTheirIntervals)
{
    passFirstNuc();
    const uint32_t firstNuc = instance()->monitor()->getLastNucTime();
    // Moves the clock to an absolute offset from the first NUC; the factor 1000 turns milliseconds
    // into microseconds. The difference is unsigned, so the target must not lie in the past or it
    // would wrap to a huge step.
    auto at = [&](uint32_t ms) { porting_test::advanceVirtualClock((firstNuc + ms - porting_get_ms()) * 1000LL); };

    at(2990);
    EXPECT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_INACTIVE_CALL) << "3 s after the first NUC";
    at(3000);
    // The limit is inclusive: 2990 ms is refused, exactly 3000 ms passes.
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_OK);
    regs().clearLog();
    // The requesting frame is good; the cycle's nine frames are not.
    EXPECT_EQ(frame(), ITA_OK);
    // One closing belongs to the first NUC, the other to this request.
    EXPECT_EQ(closings(), 2);
    int busy = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_GET_SHUTTER_STATUS, &busy), ITA_OK);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_INACTIVE_CALL);
    EXPECT_TRUE(logged("ITA_SHUTTER_NOW:Shutter is busying."));
    // A running shutter cycle blocks a NUC request as well as another shutter request.
    EXPECT_EQ(ITA_BaseControl(handle, ITA_DO_NUC, nullptr), ITA_INACTIVE_CALL);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(frame(), ITA_SHUTTER_CLOSING) << "cycle frame " << i + 1;
    }
    EXPECT_EQ(frame(), ITA_OK);
    EXPECT_TRUE(regs().log().empty()) << "a shutter cycle does not touch the module";
    ASSERT_EQ(ITA_BaseControl(handle, ITA_GET_SHUTTER_STATUS, &busy), ITA_OK);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_INACTIVE_CALL) << "within 3 s of the last";

    at(4990);
    EXPECT_EQ(ITA_BaseControl(handle, ITA_DO_NUC, nullptr), ITA_INACTIVE_CALL) << "within 5 s of the first NUC";
    EXPECT_TRUE(logged("nucManual ignored. The interval is too short."));
    // NUC requests are timed from the last NUC, not from the last shutter cycle: 5000 ms is
    // accepted although the shutter request at 3000 ms is only 2 s back.
    at(5000);
    ASSERT_EQ(ITA_BaseControl(handle, ITA_DO_NUC, nullptr), ITA_OK);
    // Cleared after the request and before the frame, so the module's NUC sequence must come from
    // the frame that follows.
    regs().clearLog();
    EXPECT_EQ(frame(), ITA_OK);
    EXPECT_EQ(sentFrames(regs()), kModuleNuc);
    EXPECT_TRUE(logged("manual nuc begin"));
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(frame(), ITA_SHUTTER_CLOSING);
    }
    EXPECT_EQ(frame(), ITA_OK);
}

struct SettingCase {
    const char *name;
    ITABCType op;
    int value;
    int result;
};

class BaseSettings : public InstanceFixture, public ::testing::WithParamInterface<SettingCase> {};

// Each case gets a fresh, registered instance, so "already" in a case name refers to the state
// after registration and not to an earlier case.
TEST_P(BaseSettings, ValuesAreCheckedAndSwitchesSayWhenAlreadyInForce)
{
    const SettingCase &c = GetParam();
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    int value = c.value;
    EXPECT_EQ(ITA_BaseControl(handle, c.op, &value), c.result);
}

// Values sit on both sides of a limit where possible: a delay of 49 is refused and 50 accepted, a
// B delay of 15 accepted and 16 refused. Asking for a state already in force gives
// ITA_INACTIVE_CALL, not success. A shutter time of 0 has its own error code, apart from the range
// error that 2 gets, and an operation number above 28 returns 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseSettings,
    ::testing::Values(SettingCase{"StepTime400", ITA_SINGLE_STEP_TIME, 400, 0},
                      SettingCase{"StepTime360", ITA_SINGLE_STEP_TIME, 360, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"DelayBelow50", ITA_STEP_DELAY_TIME, 49, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"DelayAbove800", ITA_STEP_DELAY_TIME, 801, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"Delay50", ITA_STEP_DELAY_TIME, 50, 0},
                      SettingCase{"BDelay4", ITA_B_DELAY, 4, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"BDelay16", ITA_B_DELAY, 16, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"BDelay15", ITA_B_DELAY, 15, 0},
                      SettingCase{"ShutterTime0", ITA_SHUTTER_TIME, 0, ITA_ILLEGAL_PAPAM_ERR},
                      SettingCase{"ShutterTimeBelowBottom", ITA_SHUTTER_TIME, 2, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"ShutterTime45", ITA_SHUTTER_TIME, 45, 0},
                      SettingCase{"AutoShutter2", ITA_AUTO_SHUTTER, 2, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"AutoGearsAlready", ITA_AUTO_GEARS, 1, ITA_INACTIVE_CALL},
                      SettingCase{"ChangeGearInAutomatic", ITA_CHANGE_GEAR, 1, ITA_INACTIVE_CALL},
                      SettingCase{"Framerate0", ITA_SET_FRAMERATE, 0, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"Framerate26", ITA_SET_FRAMERATE, 26, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"Consume500", ITA_SET_CONSUME, 500, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"RepeatCorrectionAlreadyOff", ITA_NUC_REPEAT_CORRECTION, 0, ITA_INACTIVE_CALL},
                      SettingCase{"RepeatCorrectionOn", ITA_NUC_REPEAT_CORRECTION, 1, 0},
                      SettingCase{"AnotherShutterAlreadyOff", ITA_NUC_ANOTHER_SHUTTER, 0, ITA_INACTIVE_CALL},
                      SettingCase{"ImageProcessOffInRawMode", ITA_IMAGE_PROCESS, 0, ITA_INACTIVE_CALL},
                      SettingCase{"ImageProcessAlreadyOn", ITA_IMAGE_PROCESS, 1, ITA_INACTIVE_CALL},
                      SettingCase{"ColdHotDelay0", ITA_CH_DELAY, 0, ITA_INACTIVE_CALL},
                      SettingCase{"ColdHotStatus2", ITA_SET_CHSTATUS, 2, ITA_INACTIVE_CALL},
                      SettingCase{"PolicyAbove1", ITA_SHUTTER_POLICY, 2, ITA_ARG_OUT_OF_RANGE},
                      SettingCase{"OpAbove28DoesNothing", static_cast<ITABCType>(29), 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Operations that read or write through the pointer refuse null. Opening the shutter uses no
// argument, so null is accepted there.
TEST_F(BaseControl, NullArgumentsExceptForTheRequests)
{
    EXPECT_EQ(ITA_BaseControl(handle, ITA_GET_SHUTTER_STATUS, nullptr), ITA_NULL_PTR_ERR);
    EXPECT_EQ(ITA_BaseControl(handle, ITA_SET_FRAMERATE, nullptr), ITA_NULL_PTR_ERR);
    EXPECT_EQ(ITA_BaseControl(handle, ITA_OPEN_SHUTTER, nullptr), ITA_OK);
}

TEST_F(BaseControl, StepSettingsThatWouldLeaveTheShutterClosedAreRefused)
{
    int bDelay = 15;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_B_DELAY, &bDelay), ITA_OK);
    // 15 skipped frames plus four background frames.
    EXPECT_EQ(instance()->getShutterFrameNumber(), 19);
    // 10 frames would end the cycle before the fourth background frame.
    int stepMs = 400;
    EXPECT_EQ(ITA_BaseControl(handle, ITA_SINGLE_STEP_TIME, &stepMs), ITA_ARG_OUT_OF_RANGE);
    // 760 / 40 = 19 frames, exactly what the B delay needs, so the limit is inclusive.
    stepMs = 760;
    EXPECT_EQ(ITA_BaseControl(handle, ITA_SINGLE_STEP_TIME, &stepMs), ITA_OK);
    // The requesting frame, 15 skipped frames and four background frames.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(frame(), ITA_FIRST_NUC_NOT_FINISH) << i + 1;
    }
    EXPECT_EQ(frame(), ITA_OK);
    EXPECT_FALSE(bench.sensors().shutterClosed());
}

// Opening the shutter and ending the cycle are separate steps. The requesting frame and the ten
// frames of the step make eleven unfinished results, while the shutter is already open after the
// tenth.
TEST_F(BaseControl, LongerStepKeepsTheShutterOpenAfterTheFourthBackgroundFrame)
{
    int stepMs = 400;  // 10 frames: four background frames and one more
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SINGLE_STEP_TIME, &stepMs), ITA_OK);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(frame(), ITA_FIRST_NUC_NOT_FINISH) << i + 1;
    }
    EXPECT_FALSE(bench.sensors().shutterClosed()) << "opened after the fourth background frame";
    EXPECT_EQ(frame(), ITA_FIRST_NUC_NOT_FINISH) << "the cycle still counts one frame";
    EXPECT_EQ(frame(), ITA_OK);
}

// Frames arrive at 0, 40, 80 and 120 ms. With a threshold of 85 ms the ones at 40 and 80 are
// dropped and the one at 120 passes, and the wait then restarts from there, so every third frame
// gets through.
TEST_F(BaseControl, FrameRateLimitDropsEarlyFramesUncounted)
{
    passFirstNuc();
    int fps = 10;
    int consume = 15;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SET_FRAMERATE, &fps), ITA_OK);
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SET_CONSUME, &consume), ITA_OK);
    // 100 ms per frame less 15 ms of processing: a frame 85 ms after the last admitted one passes.
    const int expected[] = {0, -23, -23, 0, -23, -23, 0};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(frame(), expected[i]) << "frame " << i;
    }
    fps = 25;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SET_FRAMERATE, &fps), ITA_OK);
    // 60 frames last 2.4 s, which carries the rate counter well past the limited stretch before it
    // is read.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(frame(), ITA_OK) << "the device's own rate switches the limit off";
    }
    int counted = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_GET_FRAMERATE, &counted), ITA_OK);
    EXPECT_EQ(counted, 25);
}

}  // namespace
