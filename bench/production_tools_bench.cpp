// Production tools on whole frames: the gain matrix from two bases, and the
// bad-pixel search (neighbourhood medians over 11 x 11 windows, lines, areas)
// on the device's 120 x 90 and on a 640 x 512 module with scattered bad pixels.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ToolBox.h"

namespace {

struct Frames {
    int w, h;
    std::vector<short> low, high;
    std::vector<unsigned short> k;

    Frames(int width, int height) : w(width), h(height), low(width * height), high(width * height), k(width * height)
    {
        std::mt19937 random(11);
        for (int i = 0; i < w * h; ++i) {
            low[i] = static_cast<short>(3000 + random() % 40);
            high[i] = static_cast<short>(9000 + random() % 400);
        }
    }

    // A flat gain with one pixel in 500 far off.
    void scatteredK()
    {
        std::mt19937 random(5);
        for (int i = 0; i < w * h; ++i)
            k[i] = static_cast<unsigned short>(8192 + random() % 64 - 32);
        for (int i = 0; i < w * h; i += 500)
            k[i] = 20000;
    }
};

void BM_GainMatrix(benchmark::State &state)
{
    Frames f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ToolBox tools;
    for (auto _ : state) {
        if (tools.AutoGetKMatirx(f.low.data(), f.high.data(), f.w, f.h, f.k.data()) != 0)
            state.SkipWithError("gain matrix failed");
        benchmark::DoNotOptimize(f.k.data());
    }
}
BENCHMARK(BM_GainMatrix)->Args({120, 90})->Args({640, 512})->Unit(benchmark::kMicrosecond);

void BM_BadPixelSearch(benchmark::State &state)
{
    Frames f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ToolBox tools;
    std::vector<int> report(ToolBox::kReportLength);
    for (auto _ : state) {
        state.PauseTiming();
        f.scatteredK();
        state.ResumeTiming();
        if (tools.AutoCorrectBadPoint(f.k.data(), f.w, f.h, 500, report.data()) != 0)
            state.SkipWithError("search failed");
        benchmark::DoNotOptimize(report.data());
    }
}
BENCHMARK(BM_BadPixelSearch)->Args({120, 90})->Args({640, 512})->Unit(benchmark::kMillisecond);

}  // namespace
