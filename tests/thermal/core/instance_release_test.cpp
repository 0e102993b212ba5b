// ITA_Uninit while other threads call into the same handle: every call either
// finishes before the instance goes or is refused with -1001, and the instance
// is destroyed only once the calls that found it have returned. Built with
// ThreadSanitizer too (label "tsan").
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "instance_release_fixture.h"
#include "support/case_name.h"

namespace {

using namespace release_bench;

TEST_F(InstanceRelease, WaitsForACallInProgress)
{
    // A detector configuration held inside the instance by its bus.
    std::atomic<int> configured{1};
    std::thread call = heldConfiguration(configured);
    std::thread release([&] { ITA_Uninit(handle); });
    // The instance goes only once the call in it has returned.
    expectReleaseWaits("a call in progress");
    g_holdRelease = true;
    call.join();
    release.join();
    EXPECT_EQ(configured, ITA_OK);
    EXPECT_TRUE(loggedLine("delete success."));
    ITA_PARAM_INFO info{};
    EXPECT_EQ(ITA_GetParamInfo(handle, &info), ITA_NULL_PTR_ERR);
}

TEST_F(InstanceRelease, AFinishingCallbackMayReleaseItsOwnInstance)
{
    // The review's verdict comes on the frame thread, inside ITA_ISP: the
    // release does not wait for the call it is made from.
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    auto releaseOwn = [](int, bool, float, float, void *user) { ITA_Uninit(*static_cast<HANDLE_T *>(user)); };
    ASSERT_EQ(ITA_StartReview(handle, 40.0f, releaseOwn, &handle), ITA_OK);
    // Frames until the one whose verdict released: it hands out no buffers of
    // the instance that went when it returned.
    int ret = ITA_OK;
    for (int i = 0; i < 100 && ret != ITA_NULL_PTR_ERR; ++i) {
        ASSERT_FALSE(loggedLine("delete success.")) << "destroyed before its frame returned";
        ret = frame();
    }
    EXPECT_EQ(ret, ITA_NULL_PTR_ERR);
    EXPECT_EQ(res.imgDst, nullptr);
    EXPECT_TRUE(loggedLine("delete success."));
    EXPECT_EQ(frame(), ITA_NULL_PTR_ERR) << "the handle is refused from then on";
}

TEST_F(InstanceRelease, TheShutterBeginEventOfAFrameMayReleaseItsOwnInstance)
{
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    requestShutter(handle);
    g_releaseEvent = ITA_SHUTTER_BEGIN;
    g_releaseIn = Hook::Notify;
    // Another thread calls all along and is refused from the release on.
    std::atomic<bool> otherRefused{false};
    std::atomic<bool> frameReturned{false};
    std::thread other([&] {
        ITA_PARAM_INFO info{};
        // Until the frame has returned at the latest: a release that never
        // came leaves the instance live, and this thread must end all the same.
        while (ITA_GetParamInfo(handle, &info) == ITA_OK) {
            if (frameReturned) {
                return;
            }
            std::this_thread::yield();
        }
        otherRefused = true;
    });
    const int ret = mustReturn("ITA_ISP", [&] { return frame(); });
    frameReturned = true;
    other.join();
    EXPECT_TRUE(g_releaseReturned) << "released from the shutter-begin event";
    // The frame's picture and image went with the instance when it returned.
    EXPECT_EQ(ret, ITA_NULL_PTR_ERR);
    EXPECT_EQ(res.imgDst, nullptr);
    EXPECT_EQ(res.y16Data, nullptr);
    EXPECT_EQ(g_callAfterRelease, ITA_NULL_PTR_ERR) << "taken out at once";
    EXPECT_FALSE(g_destroyedInCallback) << "the frame goes on with its instance";
    EXPECT_TRUE(otherRefused);
    EXPECT_TRUE(loggedLine("delete success.")) << "destroyed when the frame returned";
    EXPECT_EQ(frame(), ITA_NULL_PTR_ERR);
    ITA_PARAM_INFO info{};
    EXPECT_EQ(ITA_GetParamInfo(handle, &info), ITA_NULL_PTR_ERR);
    ITA_Uninit(handle);   // already released: nothing
}

// Every callback of the registry that runs inside a call of the instance.
struct OwnCallback {
    const char *name;
    Hook hook;
    ITA_EVENT_TYPE event;
    // Run before arming: brings the instance to where the call reaches the callback.
    void (*prepare)(HANDLE_T);
    bool frameCall;   // the call is a frame (else ITA_SetMeasureRange / ITA_ConfigureDetector below)
    bool rangeCall;
};

void secondOn(HANDLE_T) { porting_test::advanceVirtualClock(1000000); }
void nothing(HANDLE_T) {}

const OwnCallback kOwnCallbacks[] = {
    {"shutter begin event in a frame", Hook::Notify, ITA_SHUTTER_BEGIN, requestShutter, true, false},
    {"NUC begin event in a frame", Hook::Notify, ITA_NUC_BEGIN, requestNuc, true, false},
    {"shutter drive in a frame", Hook::Shutter, ITA_SHUTTER_BEGIN, requestShutter, true, false},
    {"sensor reading in a frame", Hook::Sensor, ITA_SHUTTER_BEGIN, secondOn, true, false},
    {"log line in a frame", Hook::Log, ITA_SHUTTER_BEGIN, requestShutter, true, false},
    {"detector bus in the detector set-up", Hook::Spi, ITA_SHUTTER_BEGIN, nothing, false, false},
    {"package read in a range change", Hook::ReadPackage, ITA_SHUTTER_BEGIN, nothing, false, true},
};

class OwnCallbackRelease : public InstanceRelease, public ::testing::WithParamInterface<OwnCallback> {};

TEST_P(OwnCallbackRelease, ReleasesWhenTheCallReturns)
{
    const OwnCallback &c = GetParam();
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    c.prepare(handle);
    g_releaseEvent = c.event;
    g_releaseIn = c.hook;
    const int ret = mustReturn(c.name, [&] {
        if (c.frameCall) {
            return frame();
        }
        if (c.rangeCall) {
            return static_cast<int>(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH));
        }
        return static_cast<int>(ITA_ConfigureDetector(handle, 6000000));
    });
    EXPECT_TRUE(g_releaseReturned) << "the callback ran and its release returned";
    if (c.frameCall) {
        // No buffers of an instance that went when the frame returned.
        EXPECT_EQ(ret, ITA_NULL_PTR_ERR);
        EXPECT_EQ(res.imgDst, nullptr);
    } else {
        EXPECT_NE(ret, ITA_NULL_PTR_ERR) << "the call found its instance";
    }
    EXPECT_EQ(g_callAfterRelease, ITA_NULL_PTR_ERR);
    EXPECT_FALSE(g_destroyedInCallback);
    EXPECT_TRUE(loggedLine("delete success."));
    EXPECT_EQ(frame(), ITA_NULL_PTR_ERR);
}

INSTANTIATE_TEST_SUITE_P(Registry, OwnCallbackRelease, ::testing::ValuesIn(kOwnCallbacks), CaseName());

TEST(LiveInstances, ManyAtOnceAndReleasedInAnyOrder)
{
    porting_test::ScopedVirtualClock clock;
    std::vector<HANDLE_T> handles;
    for (int i = 0; i < 20; ++i) {
        handles.push_back(ITA_Init(ITA_Y16, ITA_INDUSTRY_LOW, 16, 12, i));
        ASSERT_NE(handles.back(), 0u);
    }
    auto live = [](HANDLE_T h) {
        ITA_PARAM_INFO info{};
        return ITA_GetParamInfo(h, &info) == ITA_OK;
    };
    // Every other one first, then the rest from the last.
    std::vector<HANDLE_T> order;
    for (size_t i = 0; i < handles.size(); i += 2) {
        order.push_back(handles[i]);
    }
    for (size_t i = handles.size() - 1; i < handles.size(); i -= 2) {
        order.push_back(handles[i]);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        ITA_Uninit(order[i]);
        for (size_t j = 0; j < order.size(); ++j) {
            EXPECT_EQ(live(order[j]), j > i) << i << " " << j;
        }
    }
    // The records are used again.
    const HANDLE_T again = ITA_Init(ITA_Y16, ITA_INDUSTRY_LOW, 16, 12, 1);
    EXPECT_TRUE(live(again));
    ITA_Uninit(again);
}

TEST_F(InstanceRelease, CallsOnEveryThreadFinishOrAreRefused)
{
    bench.frames().setUniformScene(30.0);
    // Each thread calls until it is refused; from then on it is refused.
    struct Caller {
        std::function<int()> call;
        std::set<int> allowed;
        std::set<int> seen;
        std::atomic<int> calls{0};
    };
    std::vector<int16_t> framePixels(SimFrameModel::PIXELS);
    bench.renderFrame(framePixels.data());
    ITA_ISP_RES frameRes{};
    std::vector<Caller> callers(4);
    callers[0].call = [&] {
        // A private copy: frames invert and correct the buffer they are given.
        std::vector<int16_t> copy = framePixels;
        return ITA_ISP(handle, reinterpret_cast<unsigned char *>(copy.data()), kFrameBytes, &frameRes);
    };
    callers[0].allowed = {ITA_OK, ITA_FIRST_NUC_NOT_FINISH, ITA_SHUTTER_CLOSING};
    callers[1].call = [&] {
        ITA_PARAM_INFO info{};
        return ITA_GetParamInfo(handle, &info);
    };
    callers[1].allowed = {ITA_OK};
    callers[2].call = [&] {
        float temp = 0.0f;
        return ITA_MeasureTempPoint(handle, 1000, &temp);
    };
    callers[2].allowed = {ITA_OK};
    callers[3].call = [&] {
        int palette = ITA_IRON_RED;
        return ITA_ImageControl(handle, ITA_SET_PALETTE, &palette);
    };
    callers[3].allowed = {ITA_OK, ITA_INACTIVE_CALL};

    std::vector<std::thread> threads;
    for (Caller &c : callers) {
        threads.emplace_back([&c] {
            for (;;) {
                const int ret = c.call();
                c.seen.insert(ret);
                ++c.calls;
                if (ret == ITA_NULL_PTR_ERR) {
                    break;
                }
            }
        });
    }
    for (Caller &c : callers) {
        while (c.calls < 3) {
            std::this_thread::yield();
        }
    }
    ITA_Uninit(handle);
    for (std::thread &t : threads) {
        t.join();
    }
    for (Caller &c : callers) {
        c.allowed.insert(ITA_NULL_PTR_ERR);
        for (int ret : c.seen) {
            EXPECT_EQ(c.allowed.count(ret), 1u) << ret;
        }
        EXPECT_EQ(c.seen.count(ITA_NULL_PTR_ERR), 1u);
    }
}

// The application registers again on one thread while another releases the
// instance: the release, waiting for the registration in progress, writes its
// line outside the instance's lock while the registration changes the log
// callback and its user pointer. Under ThreadSanitizer a round where the two
// meet unordered is a race report.
TEST_F(InstanceRelease, RegisteringWhileReleasedChangesTheLogCallbackInTurn)
{
    ITA_Uninit(handle);   // each round makes an instance of its own
    constexpr int kRounds = 300;
    int waited = 0;
    for (int round = 0; round < kRounds; ++round) {
        handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
        lines.clear();
        std::atomic<int> registered{0};
        std::set<int> seen;
        std::thread again([&] {
            for (int ret = ITA_OK; ret != ITA_NULL_PTR_ERR; ++registered) {
                ret = ITA_Register(handle, &registry);
                seen.insert(ret);
            }
        });
        while (registered == 0) {
            std::this_thread::yield();
        }
        ITA_Uninit(handle);
        again.join();
        EXPECT_EQ(seen, (std::set<int>{ITA_OK, ITA_NULL_PTR_ERR})) << "round " << round;
        waited += loggedLine("Waiting to end a process.");
    }
    // Rounds where the release found no registration in progress check nothing.
    EXPECT_GT(waited, 0) << "no release of " << kRounds << " met a registration in progress";
}

}  // namespace
