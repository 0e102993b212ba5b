#pragma once
// A registered and configured device instance on the simulated module, fed
// frames 40 ms apart on the virtual clock, with the module's events.
#include <cstdint>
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
    int closings()
    {
        int n = 0;
        for (const auto &e : bench.sensors().shutterLog()) {
            n += e.status == ITA_STATUS_CLOSE;
        }
        return n;
    }

    std::vector<int16_t> pixels = std::vector<int16_t>(SimFrameModel::PIXELS);
    ITA_ISP_RES res{};
};
