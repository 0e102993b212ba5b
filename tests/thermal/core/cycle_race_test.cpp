// A frame thread and a control thread on one instance, as on the device: the
// frame thread runs frames and measures the matrix (every tenth frame, to keep
// the instrumented run short), the other changes the
// palette, scale, range and emissivity and measures points. Built with
// ThreadSanitizer (label "tsan"), no race may be reported; every call answers
// with one of its documented codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "cycle_fixture.h"

namespace {

using CycleRace = CycleFixture;

TEST_F(CycleRace, ControlsWhileFramesRun)
{
    bench.frames().setUniformScene(35.0);
    std::atomic<bool> framesDone{false};
    std::vector<int> frameCodes;
    std::vector<int> matrixCodes;
    std::thread frames([&] {
        std::vector<float> matrix(120 * 90);
        ITA_ISP_RES result{};
        for (int i = 0; i < 2000; ++i) {
            bench.renderFrame(pixels.data());
            frameCodes.push_back(
                ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), kFrameBytes, &result));
            if (frameCodes.back() == ITA_OK && i % 10 == 0) {
                matrixCodes.push_back(ITA_MeasureTempMatrix(handle, result.y16Data, result.info.w, result.info.h, 0,
                                                            0, 120, 90, 0.5f, ITA_NORMAL_MATRIX, matrix.data(),
                                                            120 * 90));
            }
            porting_test::advanceVirtualClock(kFramePeriodUs);
        }
        framesDone = true;
    });

    std::set<int> controlCodes;
    int round = 0;
    while (!framesDone) {
        int palette = round % 3;
        controlCodes.insert(ITA_ImageControl(handle, ITA_SET_PALETTE, &palette));
        float scale = round % 2 == 0 ? 2.7f : 2.0f;
        controlCodes.insert(ITA_ImageControl(handle, ITA_SET_SCALE, &scale));
        if (round % 50 == 0) {
            controlCodes.insert(ITA_SetMeasureRange(handle, round % 100 == 0 ? ITA_INDUSTRY_HIGH : ITA_INDUSTRY_LOW));
        }
        float emiss = round % 2 == 0 ? 0.95f : 0.9f;
        controlCodes.insert(ITA_MeasureControl(handle, ITA_SET_EMISS, &emiss));
        float temp = 0;
        controlCodes.insert(ITA_MeasureTempPoint(handle, 1000, &temp));
        ++round;
        // A user's pace, well below the frame rate.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    frames.join();

    const std::set<int> frameAllowed = {ITA_OK, ITA_FIRST_NUC_NOT_FINISH, ITA_SHUTTER_CLOSING};
    for (int code : frameCodes) {
        ASSERT_EQ(frameAllowed.count(code), 1u) << code;
    }
    const std::set<int> matrixAllowed = {ITA_OK, -31};
    for (int code : matrixCodes) {
        ASSERT_EQ(matrixAllowed.count(code), 1u) << code;
    }
    const std::set<int> controlAllowed = {ITA_OK, ITA_INACTIVE_CALL, ITA_WAIT_TIMEOUT};
    for (int code : controlCodes) {
        EXPECT_EQ(controlAllowed.count(code), 1u) << code;
    }
    EXPECT_GT(round, 10) << "the control thread ran alongside";
    EXPECT_GT(std::count(frameCodes.begin(), frameCodes.end(), ITA_OK), 500) << "range changes and their NUCs aside";
}

}  // namespace
