#pragma once
// A registered and configured device instance on the simulated module, fed
// frames 40 ms apart on the virtual clock, with the module's events.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ImageProcessor.h"
#include "Monitor.h"
#include "SimFrameModel.h"
#include "instance_fixture.h"

class CycleFixture : public InstanceFixture {
protected:
    static constexpr int kFrameBytes = SimFrameModel::PIXELS * 2;
    static constexpr int64_t kFramePeriodUs = 40000;

    void SetUp() override
    {
        InstanceFixture::SetUp();
        bench.attach(registry, true);
        bench.attachLog(registry);
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
        ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
        regs().clearLog();
        bench.sensors().clearShutterLog();
    }

    // One frame of the module as it looks now, through ITA_ISP; the clock then
    // moves on to the next frame's arrival.
    int frame(ITA_ISP_RES *result)
    {
        bench.renderFrame(pixels.data());
        const int ret = ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), kFrameBytes, result);
        porting_test::advanceVirtualClock(kFramePeriodUs);
        return ret;
    }
    int frame() { return frame(&res); }
    // Frames until the first NUC has finished (ten of them with the defaults).
    void passFirstNuc()
    {
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(frame(), ITA_FIRST_NUC_NOT_FINISH) << "frame " << i + 1;
        }
        ASSERT_EQ(frame(), ITA_OK);
    }
    bool loggedSince(size_t from, const std::string &text) const
    {
        const auto &lines = bench.logLines();
        return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                           [&](const std::string &l) { return l.find(text) != std::string::npos; });
    }
    // Frames 200 ms apart until `text` is logged, for at most `seconds`.
    bool framesUntilLogged(size_t from, const std::string &text, int seconds)
    {
        const uint32_t end = porting_get_ms() + static_cast<uint32_t>(seconds) * 1000;
        while (porting_get_ms() < end) {
            frame();
            if (loggedSince(from, text)) {
                return true;
            }
            porting_test::advanceVirtualClock(160000);
        }
        return false;
    }
    int closings()
    {
        int n = 0;
        for (const auto &e : bench.sensors().shutterLog()) {
            n += e.status == ITA_STATUS_CLOSE;
        }
        return n;
    }

    // Starts the first frame on another thread and returns once that frame is
    // held inside the shutter callback of its NUC, with the instance busy;
    // releaseHeldFrame lets it finish.
    void startHeldFrame()
    {
        s_bench = &bench;
        s_hold = true;
        s_inside = false;
        registry.ShutterControl = heldShutter;
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
        heldFrame = std::thread([this] { frame(); });
        while (!s_inside) {
            std::this_thread::yield();
        }
    }
    void releaseHeldFrame()
    {
        s_hold = false;
        heldFrame.join();
    }

    std::vector<int16_t> pixels = std::vector<int16_t>(SimFrameModel::PIXELS);
    ITA_ISP_RES res{};
    std::thread heldFrame;

private:
    static ITA_RESULT heldShutter(int, ITA_SHUTTER_STATUS status, void *)
    {
        s_inside = true;
        while (s_hold) {
            std::this_thread::yield();
        }
        return static_cast<ITA_RESULT>(s_bench->sensors().shutterControl(status));
    }
    static inline std::atomic<bool> s_hold{false};
    static inline std::atomic<bool> s_inside{false};
    static inline SimDetector *s_bench = nullptr;
};
