// ITA_Uninit while other threads call into the same handle: every call either
// finishes before the instance goes or is refused with -1001, and the instance
// is destroyed only once the calls that found it have returned. Built with
// ThreadSanitizer too (label "tsan").
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cycle_fixture.h"
#include "support/captured_log.h"

namespace {

// The next SPI write waits inside the library until released.
std::atomic<bool> g_holdArmed{false};
std::atomic<bool> g_holdInside{false};
std::atomic<bool> g_holdRelease{false};
ITA_RESULT (*g_spiWrite)(int, unsigned char *, int, void *) = nullptr;

ITA_RESULT heldSpiWrite(int cameraID, unsigned char *data, int length, void *user)
{
    if (g_holdArmed.exchange(false)) {
        g_holdInside = true;
        while (!g_holdRelease) {
            std::this_thread::yield();
        }
    }
    return g_spiWrite(cameraID, data, length, user);
}

class InstanceRelease : public CycleFixture {
protected:
    void SetUp() override
    {
        CycleFixture::SetUp();
        s_lines = &lines;
        // userParam is the bench's: the lines go to this test's record.
        registry.OutputLog = [](int cameraID, const char *line, void *) { SharedLines::keep(cameraID, line, s_lines); };
        g_spiWrite = registry.SPIWrite;
        registry.SPIWrite = heldSpiWrite;
        g_holdArmed = false;
        g_holdInside = false;
        g_holdRelease = false;
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    }
    void TearDown() override
    {
        handle = 0;   // released by the test
        CycleFixture::TearDown();
    }
    bool loggedLine(const std::string &text) const { return lines.logged(text); }

    // The library's log lines, from whichever thread wrote them.
    SharedLines lines;
    static inline SharedLines *s_lines = nullptr;
};

TEST_F(InstanceRelease, WaitsForACallInProgress)
{
    // A detector configuration held inside the instance by its bus.
    g_holdArmed = true;
    std::atomic<int> configured{1};
    std::thread call([&] { configured = ITA_ConfigureDetector(handle, 6000000); });
    while (!g_holdInside) {
        std::this_thread::yield();
    }
    std::thread release([&] { ITA_Uninit(handle); });
    // The instance goes only once the call in it has returned.
    while (!loggedLine("Waiting to end a process.") && !loggedLine("ITAWrapper destroy.")) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(loggedLine("ITAWrapper destroy.")) << "destroyed under a call in progress";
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
    for (int i = 0; i < 100 && !loggedLine("delete success."); ++i) {
        ASSERT_NE(frame(), ITA_NULL_PTR_ERR);
    }
    EXPECT_TRUE(loggedLine("delete success."));
    EXPECT_EQ(frame(), ITA_NULL_PTR_ERR) << "the handle is refused from then on";
}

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

}  // namespace
