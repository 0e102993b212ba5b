// A release that is pending (made in a callback and carried out when its call
// returns, or waiting on another thread for the calls in progress) against
// the other threads of an application: a second ITA_Uninit returns only once
// the instance is gone, so the application may free what its callbacks read;
// a frame that ends meanwhile hands out no buffers; a release made in a
// callback waits for the calls of other threads. Built with ThreadSanitizer
// too (label "tsan").
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "instance_release_fixture.h"

namespace {

using namespace release_bench;

// True while the thread sleeps in the kernel (a wait), read from /proc.
bool threadSleeps(pid_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
    FILE *f = std::fopen(path, "r");
    if (f == nullptr) {
        return false;
    }
    char stat[512] = {};
    const size_t n = std::fread(stat, 1, sizeof stat - 1, f);
    std::fclose(f);
    stat[n] = '\0';
    // "tid (name) S ...": the state follows the name's closing parenthesis.
    const char *end = std::strrchr(stat, ')');
    return end != nullptr && end[1] == ' ' && end[2] == 'S';
}

// Until the thread has returned from its call or sleeps in it. A release that
// wrongly returns at once is then seen to have returned before the instance
// went. Bounded, so that a system without /proc only loses that sight.
void untilReturnedOrAsleep(const std::atomic<pid_t> &tid, const std::atomic<bool> &returned)
{
    for (int i = 0; i < 20000 && !returned; ++i) {
        if (tid != 0 && threadSleeps(tid)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class PendingRelease : public InstanceRelease {
protected:
    void TearDown() override
    {
        if (shutdown.joinable()) {
            shutdown.join();
        }
        g_app = nullptr;
        InstanceRelease::TearDown();
    }

    // The application's shut-down on a thread of its own: ITA_Uninit, then the
    // context its callbacks read is freed. Returns once that thread has
    // returned from ITA_Uninit or waits in it.
    void startShutdown()
    {
        shutdown = std::thread([this] {
            shutdownTid = gettid();
            ITA_Uninit(handle);
            destroyedFirst = loggedLine("delete success.");
            g_watch = true;
            delete g_app.load();
            shutdownReturned = true;
        });
        untilReturnedOrAsleep(shutdownTid, shutdownReturned);
    }
    void expectShutdownAfterTheInstance()
    {
        shutdown.join();
        EXPECT_TRUE(destroyedFirst) << "ITA_Uninit returned before the instance was destroyed";
        EXPECT_EQ(g_callbacksWatched, 0) << "callbacks ran after ITA_Uninit returned";
    }

    std::thread shutdown;
    std::atomic<pid_t> shutdownTid{0};
    std::atomic<bool> shutdownReturned{false};
    std::atomic<bool> destroyedFirst{false};
};

TEST_F(PendingRelease, ShutdownWhileACallbackReleaseWaitsForItsFrame)
{
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    requestShutter(handle);
    g_app = new AppContext;
    g_releaseEvent = ITA_SHUTTER_BEGIN;
    g_releaseIn = Hook::Notify;
    g_afterRelease = [this] {
        // Again from inside the frame: waiting would wait for this very frame.
        ITA_Uninit(handle);
        startShutdown();
    };
    // The frame's shutter cycle goes on with callbacks after the release.
    const int ret = mustReturn("ITA_ISP", [&] { return frame(); });
    expectShutdownAfterTheInstance();
    EXPECT_TRUE(g_releaseReturned);
    EXPECT_EQ(ret, ITA_NULL_PTR_ERR);
    EXPECT_EQ(res.imgDst, nullptr);
}

TEST_F(PendingRelease, SecondReleaseWhileTheFirstWaitsForACall)
{
    g_app = new AppContext;
    // A detector configuration held inside the instance by its bus, and a
    // release on another thread waiting for it.
    std::atomic<int> configured{1};
    std::thread call = heldConfiguration(configured);
    std::thread first([&] { ITA_Uninit(handle); });
    while (!loggedLine("Waiting to end a process.")) {
        std::this_thread::yield();
    }
    startShutdown();
    EXPECT_FALSE(shutdownReturned) << "returned while the instance waits for a call";
    g_holdRelease = true;
    call.join();
    first.join();
    expectShutdownAfterTheInstance();
    EXPECT_EQ(configured, ITA_OK);
}

// The library's sleeps on the virtual clock, but the first one of a thread
// that asks for it waits until let go: a call caught inside the instance.
thread_local bool t_holdNextSleep = false;
std::atomic<bool> g_sleepHeld{false};
std::atomic<bool> g_sleepLetGo{false};

int heldSleep(int64_t us)
{
    if (std::exchange(t_holdNextSleep, false)) {
        g_sleepHeld = true;
        while (!g_sleepLetGo) {
            std::this_thread::yield();
        }
    }
    porting_test::advanceVirtualClock(us);
    return 0;
}

TEST_F(PendingRelease, ReleaseInACallbackWaitsForTheCallsOfOtherThreads)
{
    g_sleepHeld = false;
    g_sleepLetGo = false;
    porting_test::installClock(nullptr, heldSleep);
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    // Another thread inside the instance: a point measurement waiting out a
    // range change that the next frame carries out.
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    std::atomic<int> measured{1};
    std::thread other([&] {
        t_holdNextSleep = true;
        float temp = 0.0f;
        measured = ITA_MeasureTempPoint(handle, 1000, &temp);
    });
    while (!g_sleepHeld) {
        std::this_thread::yield();
    }
    // This thread's frame releases from its sensor reading; when the frame
    // returns, the instance goes once the other thread's call has returned.
    porting_test::advanceVirtualClock(1000000);
    g_releaseIn = Hook::Sensor;
    std::atomic<int> framed{1};
    std::thread own([&] { framed = frame(); });
    expectReleaseWaits("another thread's call");
    g_sleepLetGo = true;
    other.join();
    own.join();
    EXPECT_TRUE(g_releaseReturned);
    EXPECT_EQ(framed, ITA_NULL_PTR_ERR);
    EXPECT_EQ(measured, ITA_OK) << "the other thread's call completed on its instance";
    EXPECT_TRUE(loggedLine("delete success."));
}

TEST_F(PendingRelease, AFrameOfAnotherThreadEndedByAReleaseHandsOutNoBuffers)
{
    bench.frames().setUniformScene(40.0);
    passFirstNuc();
    requestShutter(handle);
    // While the frame is in its shutter cycle, the instance is released on
    // another thread, which waits for the frame.
    std::thread release;
    g_onEvent = [&](ITA_EVENT_TYPE event) {
        if (event != ITA_SHUTTER_BEGIN || release.joinable()) {
            return;
        }
        release = std::thread([&] { ITA_Uninit(handle); });
        while (!loggedLine("Waiting to end a process.")) {
            std::this_thread::yield();
        }
    };
    const int ret = mustReturn("ITA_ISP", [&] { return frame(); });
    release.join();
    EXPECT_EQ(ret, ITA_NULL_PTR_ERR);
    EXPECT_EQ(res.imgDst, nullptr);
    EXPECT_EQ(res.y16Data, nullptr);
    EXPECT_TRUE(loggedLine("delete success."));
}

}  // namespace
