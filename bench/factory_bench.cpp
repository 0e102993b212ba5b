// Work the factory operations and the TEC modules add to the library: one raw
// frame taken into a gain-matrix base, the gain matrix K made from a low and a
// high base, and the frame cycle of a simulated TEC module (its parameter line
// and the reduced cycle) per frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "CollectK.h"
#include "ITADTD.h"
#include "ImageProcessor.h"
#include "SimDetector.h"

namespace {

constexpr int W = 120, H = 90;

std::vector<short> noisyFrame(int level, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<short> f(W * H);
    for (short &v : f)
        v = static_cast<short>(level + static_cast<int>(random() % 40));
    return f;
}

// A base is four frames; each iteration runs one base to its end.
void BM_GainBaseOfFourFrames(benchmark::State &state)
{
    CollectK collector(W, H, 1);
    const std::vector<short> frame = noisyFrame(3000, 3);
    for (auto _ : state) {
        collector.initCollectInit();
        collector.registryBaseInfo(0, 20.0f, nullptr, nullptr);
        const CollectK::BaseInfo *done = nullptr;
        while (done == nullptr)
            done = collector.collectKData(frame.data());
        benchmark::DoNotOptimize(done);
    }
}
BENCHMARK(BM_GainBaseOfFourFrames)->Unit(benchmark::kMicrosecond);

void BM_GainMatrixFromBases(benchmark::State &state)
{
    ImageProcessor processor(ITA_X16, W, H, 1.0f, ITA_RGB888);
    const std::vector<short> lowFrame = noisyFrame(3000, 5), highFrame = noisyFrame(9000, 7);
    std::vector<unsigned short> low(lowFrame.begin(), lowFrame.end()), high(highFrame.begin(), highFrame.end());
    std::vector<unsigned short> k(W * H);
    for (auto _ : state) {
        benchmark::DoNotOptimize(processor.getGainMat(high.data(), low.data(), k.data(), W, H));
        benchmark::DoNotOptimize(k.data());
    }
}
BENCHMARK(BM_GainMatrixFromBases)->Unit(benchmark::kMicrosecond);

// The module's line and its frame as the application hands them over; the
// module's rendering of the captured frame is not timed.
void BM_TecFrameCycle(benchmark::State &state)
{
    SimDetector bench;
    SimTecModule tec;
    ITA_REGISTRY registry{};
    bench.attachTec(registry, tec);
    const HANDLE_T handle = ITA_Init(ITA_Y16, ITA_INDUSTRY_LOW, W, H, 1);
    if (handle == 0 || ITA_Register(handle, &registry) != ITA_OK) {
        state.SkipWithError("the TEC module did not come up");
        ITA_Uninit(handle);
        return;
    }
    std::vector<float> scene(SimTecModule::PIXELS, 22.0f);
    for (int r = 30; r < 60; ++r)
        for (int c = 40; c < 80; ++c)
            scene[static_cast<size_t>(r * W + c)] = 36.5f;
    tec.setScene(scene);
    const std::vector<uint8_t> captured = tec.captureFrame();
    std::vector<uint8_t> work(captured.size());
    ITA_ISP_RES res{};
    for (auto _ : state) {
        state.PauseTiming();
        work = captured;
        state.ResumeTiming();
        ITA_UpdateParamLine(handle, work.data(), SimTecModule::LINE_BYTES);
        const ITA_RESULT ret = ITA_ISP(handle, work.data() + SimTecModule::LINE_BYTES, W * H * 2, &res);
        if (ret != ITA_OK && ret != ITA_SHUTTER_CLOSING)
            state.SkipWithError("frame failed");
        benchmark::DoNotOptimize(res.imgDst);
    }
    ITA_Uninit(handle);
}
BENCHMARK(BM_TecFrameCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
