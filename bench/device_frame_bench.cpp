// The library's per-frame work with the device's settings on the simulated
// module (frame cycle, centre point, NORMAL matrix), on a fresh frame of a
// slowly warming module each iteration; the module model's rendering is not
// timed. Instructions per frame: ./scripts/callgrind-frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "SimLibraryRoad.h"

namespace {

std::unique_ptr<SimLibraryRoad> settledRoad()
{
    auto road = std::make_unique<SimLibraryRoad>();
    road->detector().sensors().setProgramme(SimLibraryRoad::housingWarmUp());
    if (!road->ready() || !road->settle())
        return nullptr;
    for (int i = 0; i < 25; ++i)
        road->frame();
    return road;
}

void BM_DeviceFrame(benchmark::State &state)
{
    auto road = settledRoad();
    if (!road) {
        state.SkipWithError("the simulated road did not come up");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        road->render();
        state.ResumeTiming();
        benchmark::DoNotOptimize(road->work());
    }
}
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
