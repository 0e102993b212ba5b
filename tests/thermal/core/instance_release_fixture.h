#pragma once
// An instance on the simulated module whose callbacks can release it from
// inside a call, hold a call inside the instance, and watch for callbacks
// that run after a moment the test names. The globals are the callbacks'
// state: the registry's callbacks are plain functions.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "cycle_fixture.h"
#include "support/captured_log.h"
#include "support/must_return.h"

namespace release_bench {

// The next SPI write waits inside the library until released.
inline std::atomic<bool> g_holdArmed{false};
inline std::atomic<bool> g_holdInside{false};
inline std::atomic<bool> g_holdRelease{false};
inline ITA_RESULT (*g_spiWrite)(int, unsigned char *, int, void *) = nullptr;

// Releases of an instance from inside one of its own callbacks: the callback
// armed in g_releaseIn releases g_releaseHandle the first time it runs, runs
// g_afterRelease, then carries on as the bench's.
enum class Hook { None, Notify, Shutter, Sensor, Spi, ReadPackage, Log };
inline std::atomic<Hook> g_releaseIn{Hook::None};
inline std::atomic<ITA_EVENT_TYPE> g_releaseEvent{ITA_SHUTTER_BEGIN};
inline HANDLE_T g_releaseHandle = 0;
inline std::atomic<bool> g_releaseReturned{false};
inline std::atomic<int> g_callAfterRelease{ITA_OK};
inline std::atomic<bool> g_destroyedInCallback{false};
inline std::function<void()> g_afterRelease;
// Runs at each module event, on the thread of the call that raised it.
inline std::function<void(ITA_EVENT_TYPE)> g_onEvent;
inline SharedLines *g_lines = nullptr;
inline ITA_REGISTRY g_bench{};   // the bench's own callbacks

// What an application's callbacks read through their user pointer; the
// application frees it once ITA_Uninit has returned.
struct AppContext {
    std::atomic<int> callbacks{0};
};
inline std::atomic<AppContext *> g_app{nullptr};
// Raised by the test at a moment of its choosing: callbacks from then on are
// counted.
inline std::atomic<bool> g_watch{false};
inline std::atomic<int> g_callbacksWatched{0};

// Every callback of the registry passes here first.
inline void callbackRuns()
{
    if (AppContext *app = g_app.load()) {
        ++app->callbacks;
    }
    if (g_watch) {
        ++g_callbacksWatched;
    }
}

inline void releaseIfArmed(Hook hook)
{
    Hook armed = hook;
    if (!g_releaseIn.compare_exchange_strong(armed, Hook::None)) {
        return;
    }
    ITA_Uninit(g_releaseHandle);
    g_releaseReturned = true;
    // Taken out at once: a call on the handle is refused, also from here.
    ITA_PARAM_INFO info{};
    g_callAfterRelease = ITA_GetParamInfo(g_releaseHandle, &info);
    g_destroyedInCallback = g_lines->logged("ITAWrapper destroy.");
    if (g_afterRelease) {
        g_afterRelease();
    }
}

inline ITA_RESULT notifyHook(int cameraID, ITA_EVENT_TYPE event, void *data, void *user)
{
    callbackRuns();
    if (event == g_releaseEvent) {
        releaseIfArmed(Hook::Notify);
    }
    if (g_onEvent) {
        g_onEvent(event);
    }
    return g_bench.NotifyEvent(cameraID, event, data, user);
}

inline ITA_RESULT shutterHook(int cameraID, ITA_SHUTTER_STATUS status, void *user)
{
    callbackRuns();
    releaseIfArmed(Hook::Shutter);
    return g_bench.ShutterControl(cameraID, status, user);
}

inline ITA_RESULT sensorHook(int cameraID, ITA_TEMP_TYPE type, ITA_SENSOR_VALUE *kind, int *value, float *temp, void *user)
{
    callbackRuns();
    releaseIfArmed(Hook::Sensor);
    return g_bench.GetSensorTemp(cameraID, type, kind, value, temp, user);
}

inline ITA_RESULT readPackageHook(int cameraID, unsigned char *buffer, int offset, int length, ITA_RANGE range, void *user)
{
    callbackRuns();
    releaseIfArmed(Hook::ReadPackage);
    return g_bench.ReadPackageData(cameraID, buffer, offset, length, range, user);
}

inline ITA_RESULT heldSpiWrite(int cameraID, unsigned char *data, int length, void *user)
{
    callbackRuns();
    releaseIfArmed(Hook::Spi);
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
        g_lines = &lines;
        // userParam is the bench's: the lines go to this test's record.
        registry.OutputLog = [](int cameraID, const char *line, void *) {
            SharedLines::keep(cameraID, line, s_lines);
            callbackRuns();
            releaseIfArmed(Hook::Log);
        };
        g_spiWrite = registry.SPIWrite;
        registry.SPIWrite = heldSpiWrite;
        g_bench = registry;
        registry.NotifyEvent = notifyHook;
        registry.ShutterControl = shutterHook;
        registry.GetSensorTemp = sensorHook;
        registry.ReadPackageData = readPackageHook;
        g_releaseIn = Hook::None;
        g_releaseHandle = handle;
        g_releaseReturned = false;
        g_callAfterRelease = ITA_OK;
        g_destroyedInCallback = false;
        g_holdArmed = false;
        g_holdInside = false;
        g_holdRelease = false;
        g_afterRelease = nullptr;
        g_onEvent = nullptr;
        g_app = nullptr;
        g_watch = false;
        g_callbacksWatched = 0;
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    }
    void TearDown() override
    {
        g_releaseIn = Hook::None;
        g_afterRelease = nullptr;
        g_onEvent = nullptr;
        handle = 0;   // released by the test
        CycleFixture::TearDown();
    }
    bool loggedLine(const std::string &text) const { return lines.logged(text); }
    // Until a release waits for the calls in progress, or has destroyed the
    // instance all the same: it must be waiting.
    void expectReleaseWaits(const char *what)
    {
        while (!loggedLine("Waiting to end a process.") && !loggedLine("ITAWrapper destroy.")) {
            std::this_thread::yield();
        }
        EXPECT_FALSE(loggedLine("ITAWrapper destroy.")) << "destroyed under " << what;
    }
    // A detector configuration on a thread of its own, held inside the
    // instance by its bus until g_holdRelease; returns once it is held there.
    std::thread heldConfiguration(std::atomic<int> &result)
    {
        g_holdArmed = true;
        std::thread call([this, &result] { result = ITA_ConfigureDetector(handle, 6000000); });
        while (!g_holdInside) {
            std::this_thread::yield();
        }
        return call;
    }

    // The library's log lines, from whichever thread wrote them.
    SharedLines lines;
    static inline SharedLines *s_lines = nullptr;
};

// Past the shortest intervals between shutter cycles (3 s) and NUCs (5 s).
inline void requestShutter(HANDLE_T h)
{
    porting_test::advanceVirtualClock(6000000);
    ASSERT_EQ(ITA_BaseControl(h, ITA_SHUTTER_NOW, nullptr), ITA_OK);
}
inline void requestNuc(HANDLE_T h)
{
    porting_test::advanceVirtualClock(6000000);
    ASSERT_EQ(ITA_BaseControl(h, ITA_DO_NUC, nullptr), ITA_OK);
}
}  // namespace release_bench
