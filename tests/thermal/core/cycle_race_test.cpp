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
#include <functional>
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

// A porting sleep that holds the first long wait (the module's NUC) until the
// test lets it go; every other sleep moves the virtual clock as usual.
std::atomic<bool> g_holdArmed{false};
std::atomic<bool> g_held{false};
std::atomic<bool> g_release{false};

int holdingSleep(int64_t us)
{
    if (us >= 400'000 && g_holdArmed.exchange(false)) {
        g_held = true;
        while (!g_release) {
            std::this_thread::yield();
        }
    }
    porting_test::advanceVirtualClock(us);
    return 0;
}

struct ControlCase {
    const char *name;
    std::function<int(HANDLE_T)> call;
    int result;
};

// Runs the first frame on another thread, holds it inside its first long
// wait of the module's NUC, and meanwhile calls `cases` on a control thread.
// Real time only as a guard: a control stuck behind the frame must not hang
// the test, it fails it (by answering late).
std::vector<int> answersWhileHeld(HANDLE_T handle, const std::vector<ControlCase> &cases,
                                  const std::function<void()> &startFrame)
{
    g_release = false;
    g_held = false;
    g_holdArmed = true;
    porting_test::installClock(nullptr, holdingSleep);
    std::thread frameThread(startFrame);
    while (!g_held) {
        std::this_thread::yield();
    }
    std::atomic<size_t> answered{0};
    std::vector<int> results(cases.size(), 1);
    std::thread control([&] {
        for (size_t i = 0; i < cases.size(); ++i) {
            results[i] = cases[i].call(handle);
            ++answered;
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (answered < cases.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(answered, cases.size()) << "controls waited for the frame's NUC";
    g_release = true;
    control.join();
    frameThread.join();
    porting_test::useVirtualClock(porting_test::virtualClockUs());
    return results;
}

// While the first frame waits inside the module's NUC (a second of the
// device's time), the controls of another thread answer as documented instead
// of waiting for the frame: the shutter is busy, the geometry controls give up
// after their 200 ms, the others go through.
TEST_F(CycleRace, ControlsAnswerWhileTheFrameWaitsForTheModuleNuc)
{
    const std::vector<ControlCase> cases = {
        {"DoNucWhileBusy", [](HANDLE_T h) { return ITA_BaseControl(h, ITA_DO_NUC, nullptr); }, ITA_INACTIVE_CALL},
        {"ShutterNowWhileBusy", [](HANDLE_T h) { return ITA_BaseControl(h, ITA_SHUTTER_NOW, nullptr); },
         ITA_INACTIVE_CALL},
        {"ShutterStatus",
         [](HANDLE_T h) {
             int busy = 0;
             const int ret = ITA_BaseControl(h, ITA_GET_SHUTTER_STATUS, &busy);
             return ret == ITA_OK && busy == 1 ? ITA_OK : ITA_ERROR;
         },
         ITA_OK},
        {"Emissivity",
         [](HANDLE_T h) {
             float e = 0.9f;
             return ITA_MeasureControl(h, ITA_SET_EMISS, &e);
         },
         ITA_OK},
        {"Palette",
         [](HANDLE_T h) {
             int p = 2;
             return ITA_ImageControl(h, ITA_SET_PALETTE, &p);
         },
         ITA_OK},
        {"ScaleGivesUp",
         [](HANDLE_T h) {
             float s = 2.7f;
             return ITA_ImageControl(h, ITA_SET_SCALE, &s);
         },
         ITA_WAIT_TIMEOUT},
        {"Point",
         [](HANDLE_T h) {
             float t = 0;
             return ITA_MeasureTempPoint(h, 1000, &t);
         },
         ITA_OK},
        {"Range", [](HANDLE_T h) { return ITA_SetMeasureRange(h, ITA_INDUSTRY_HIGH); }, ITA_OK},
    };
    const std::vector<int> results = answersWhileHeld(handle, cases, [this] { frame(); });
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(results[i], cases[i].result) << cases[i].name;
    }
    EXPECT_TRUE(instance()->isRangeChangePending()) << "taken by the next frame";
}

// A module far warmer than the top gear point puts the first frame into the
// hottest gear, whose new settings the module's NUC follows. While that NUC
// runs the gear change is still in progress for the measurements: the matrix
// refuses at once, the point waits its 200 ms and then measures.
TEST_F(CycleRace, MeasurementsKeepTheirGearRulesWhileTheModuleRegears)
{
    bench.sensors().setTemps({31.0, 31.0, 31.0});
    std::vector<float> matrix(120 * 90);
    std::vector<short> image(120 * 90, 1000);
    const std::vector<ControlCase> cases = {
        {"Matrix",
         [&](HANDLE_T h) {
             return ITA_MeasureTempMatrix(h, image.data(), 120, 90, 0, 0, 120, 90, 0.5f, ITA_NORMAL_MATRIX,
                                          matrix.data(), 120 * 90);
         },
         -31},
        {"Point",
         [](HANDLE_T h) {
             float t = 0;
             return ITA_MeasureTempPoint(h, 1000, &t);
         },
         ITA_OK},
    };
    const std::vector<int> results = answersWhileHeld(handle, cases, [this] { frame(); });
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(results[i], cases[i].result) << cases[i].name;
    }
    EXPECT_TRUE(logged("measureTempPoint is waiting for temperature range switching to complete. isChangeGear=1, "
                       "isChangeRange=0, count=199"));
    EXPECT_TRUE(logged("auto change gear=3 "));
}

}  // namespace
