// Focusing and production-tool operations of the library instance: what it
// checks itself, and that the calls reach the autofocus and the tool box.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "AutoFocus.h"
#include "CInfraredAF.h"
#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"
#include "PortingTestHooks.h"
#include "SimHallLens.h"
#include "SimMotorFocus.h"
#include "support/captured_log.h"

namespace {

std::atomic<int> g_intercepted{0};

void quiet(int, const char *, void *) {}

class InstanceFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 4);
        ASSERT_NE(handle, 0u);
    }
    void TearDown() override { ITA_Uninit(handle); }

    ITAWrapper *instance() const { return instanceOf(handle); }

    porting_test::ScopedVirtualClock clock;
    HANDLE_T handle = 0;
};

TEST_F(InstanceFocusTest, MotorFocusTakesTheRegisteredCallbacks)
{
    // Without the motor callbacks a focus request is refused.
    ITA_REGISTRY bare{};
    bare.OutputLog = quiet;
    ITA_Register(handle, &bare);
    EXPECT_EQ(instance()->autoFocus()->AFControl(ITA_AUTO_FOCUS, nullptr), ITA_HAL_UNREGISTER);

    SimMotorFocus bench(SimDcLens::Config{}, SimFocusScene::Config{}, porting_test::virtualClockUs);
    ITA_REGISTRY registry{};
    bench.attach(registry);
    registry.OutputLog = quiet;
    ITA_Register(handle, &registry);
    EXPECT_EQ(ITA_AddInterceptor(handle, nullptr), ITA_NULL_PTR_ERR);
    ASSERT_EQ(ITA_AddInterceptor(handle, [](int camera) { g_intercepted = camera; }), ITA_OK);
    ASSERT_EQ(instance()->autoFocus()->AFControl(ITA_AF_NEAR, nullptr), 0);
    EXPECT_TRUE(bench.lens().atNearStop()) << "initialised at the near stop";
    // Releasing the instance ends the worker, which tells the interceptor.
    ITA_Uninit(handle);
    handle = 0;
    EXPECT_EQ(g_intercepted.load(), 4);
}

// The motor's drive, which releases its own instance once armed.
std::atomic<bool> g_releaseOnDrive{false};
std::atomic<bool> g_driveReleased{false};
HANDLE_T g_focusHandle = 0;
ITA_RESULT (*g_benchDrive)(int, int, int, void *) = nullptr;
SharedLines *g_focusLines = nullptr;

// Armed, the log releases the instance from the line it is handed.
std::atomic<bool> g_releaseOnLog{false};
std::atomic<bool> g_nestedCall{false};

ITA_RESULT releasingDrive(int cameraID, int duty, int enable, void *user)
{
    if (g_releaseOnDrive.exchange(false)) {
        if (g_nestedCall) {
            // Inside a call of the worker on its instance: a request while the
            // search runs, whose log line releases.
            g_releaseOnLog = true;
            ITA_BaseControl(g_focusHandle, ITA_AF_NEAR, nullptr);
            g_driveReleased = !g_releaseOnLog.exchange(false);
        } else {
            ITA_Uninit(g_focusHandle);
            g_driveReleased = true;
        }
    }
    return g_benchDrive(cameraID, duty, enable, user);
}

class FocusWorkerRelease : public InstanceFocusTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FocusWorkerRelease, IsRefused)
{
    g_nestedCall = GetParam();
    // The search drives the motor on the instance's own worker thread, which
    // the destruction joins: a release from there is refused and logged.
    SimMotorFocus bench(SimDcLens::Config{}, SimFocusScene::Config{}, porting_test::virtualClockUs);
    SharedLines lines;
    g_focusLines = &lines;
    g_focusHandle = handle;
    ITA_REGISTRY registry{};
    bench.attach(registry);
    registry.OutputLog = [](int cameraID, const char *line, void *) {
        SharedLines::keep(cameraID, line, g_focusLines);
        if (g_releaseOnLog.exchange(false)) {
            ITA_Uninit(g_focusHandle);
        }
    };
    g_benchDrive = registry.PWMDrive;
    registry.PWMDrive = releasingDrive;
    ITA_Register(handle, &registry);
    // Initialised on this thread by the first request, which the worker drops.
    ASSERT_EQ(ITA_BaseControl(handle, ITA_AF_NEAR, nullptr), ITA_OK);
    const auto idle = [&] {
        for (int i = 0; i < 20000 && instance()->autoFocus()->isRequestPending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !instance()->autoFocus()->isRequestPending();
    };
    ASSERT_TRUE(idle());
    g_driveReleased = false;
    g_releaseOnDrive = true;
    int mode = 1;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_AUTO_FOCUS, &mode), ITA_OK);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(g_driveReleased) << "the worker's drive released";
    // From inside a log line the refusal's own line is dropped (the logger
    // is delivering the line that released).
    if (!g_nestedCall) {
        EXPECT_TRUE(lines.logged("ITA_Uninit refused: on a thread of the instance."));
    }
    ITA_PARAM_INFO info{};
    EXPECT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK) << "still live";
    ITA_Uninit(handle);
    handle = 0;
    EXPECT_TRUE(lines.logged("delete success."));
    EXPECT_EQ(ITA_GetParamInfo(g_focusHandle, &info), ITA_NULL_PTR_ERR);
}

// Released by the worker directly, and from inside a call the worker makes
// on its instance, where the release would be carried out when the call
// returns, on the worker the destruction joins.
INSTANTIATE_TEST_SUITE_P(FromTheWorker, FocusWorkerRelease, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "InsideACall" : "Directly"; });

TEST_F(InstanceFocusTest, HallLensOperationsNeedItsRegistration)
{
    int result = 0;
    ITA_FOCUS_BASE_CFG base{14000, 23000, 300};
    EXPECT_EQ(instance()->laserAF(), ITA_HAL_UNREGISTER);
    EXPECT_EQ(instance()->contrastAF(), ITA_HAL_UNREGISTER);
    EXPECT_EQ(instance()->calibrateAF(ITA_AF_CALIBRATE_DIFF, &result), ITA_HAL_UNREGISTER);
    EXPECT_EQ(instance()->setInfoAF(ITA_AF_INFO_BASE, &base), ITA_HAL_UNREGISTER);

    SimHallLens::Config config;
    config.hysteresis = {300};
    SimHallLens lens(config, porting_test::virtualClockUs, porting_test::advanceVirtualClock);
    ITA_LASERAF_REGISTRY registry{};
    lens.attach(registry);
    EXPECT_EQ(instance()->laserAFRegister(nullptr), ITA_NULL_PTR_ERR);
    ITA_LASERAF_REGISTRY partial = registry;
    partial.GetHall = nullptr;
    EXPECT_EQ(instance()->laserAFRegister(&partial), ITA_NULL_PTR_ERR);
    ASSERT_EQ(instance()->laserAFRegister(&registry), 0);
    EXPECT_EQ(instance()->laserAFRegister(&registry), ITA_INACTIVE_CALL);

    EXPECT_EQ(instance()->setInfoAF(ITA_AF_INFO_BASE, &base), 0);
    EXPECT_EQ(instance()->laserFocus()->limitNear(), 14000);
    EXPECT_EQ(instance()->setInfoAF(ITA_AF_INFO_LASER, nullptr), ITA_NULL_PTR_ERR);
    EXPECT_EQ(instance()->setInfoAF(static_cast<ITAAFInfo>(3), &base), ITA_UNSUPPORT_OPERATION);
    EXPECT_EQ(instance()->calibrateAF(static_cast<ITAAFCalibrate>(2), &result), ITA_UNSUPPORT_OPERATION);
    EXPECT_EQ(instance()->calibrateAF(ITA_AF_CALIBRATE_DIFF, nullptr), ITA_NULL_PTR_ERR);
    EXPECT_EQ(instance()->contrastAF(), 0);
    EXPECT_NEAR(lens.opticalPosition(), lens.focusHall(), 150);
}

TEST_F(InstanceFocusTest, ToolsReachTheToolBox)
{
    unsigned short k[6] = {8192, 8192, 8192, 8192, 8192, 8192};
    EXPECT_EQ(instance()->AddBadPoint(k, 2, 1, 3, 2), 0);
    EXPECT_EQ(k[5], 8192 | 0x8000);
    EXPECT_EQ(instance()->AddBadLine(k, 0, 3, 2, ITA_BADLINE_ROW), 0);
    EXPECT_EQ(k[1], 8192 | 0x8000);
    // The response-rate state lives as long as the instance.
    int out = 0;
    EXPECT_EQ(instance()->AutoResponseRate(0, 10, 5, &out, 100, 5), 0);
    EXPECT_EQ(out, 6);
    EXPECT_EQ(instance()->AutoResponseRate(0, 10, 6, &out, 100, 5), ITA_RESPONSE_RATE_INEFFECTIVE);
    float reference[2] = {150.0f, 50.0f};
    float measured[2] = {146.9f, 50.0f};
    int index[2];
    int count = 0;
    EXPECT_EQ(instance()->AutoCheckTemperature(reference, measured, 2, index, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(instance()->IfConsistency(20.0f, nullptr, 1, nullptr), ITA_NULL_PTR_ERR);
}

}  // namespace
