// Temperature conversion of one point and of whole 120x90 frames (NORMAL over a
// raw span of 4,000 counts and over the full lookup table, FAST), on the package
// writer's low-range curves with the default corrections switched on.
#include <benchmark/benchmark.h>

#include <vector>

#include "thermal/measure/measure_fixture.h"

namespace {

constexpr int W = 120, H = 90;

struct Bench {
    measure_test::PackageMeasure m;
    std::vector<short> frame = std::vector<short>(W * H);
    std::vector<float> out = std::vector<float>(W * H);

    Bench() { m.settle(25.0f, 22.0f); }

    // A smooth ramp of raw values from lo to hi over the frame.
    void ramp(int lo, int hi)
    {
        for (int i = 0; i < W * H; ++i)
            frame[i] = static_cast<short>(lo + static_cast<long>(hi - lo) * i / (W * H - 1));
    }

    // A scene: room-temperature background with a hot object.
    void scene()
    {
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                const bool object = r > 30 && r < 60 && c > 40 && c < 80;
                frame[r * W + c] = m.sceneY16(object ? 60.0 + c : 18.0 + 0.1 * r, 22.0);
            }
    }

    void matrix(benchmark::State &state, ITAMatrixType type)
    {
        for (auto _ : state) {
            const int ret = m.mt.calcTempMatrix(frame.data(), W, H, 0.5f, 0, 0, W, H, type, out.data());
            if (ret != 0)
                state.SkipWithError("matrix failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
};

void BM_PointConversion(benchmark::State &state)
{
    Bench b;
    const short y = b.m.sceneY16(60.0, 22.0);
    float t;
    for (auto _ : state) {
        b.m.mt.calcTempByY16(y, &t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_PointConversion)->Unit(benchmark::kMicrosecond);

void BM_NormalSpan4000(benchmark::State &state)
{
    Bench b;
    const int base = b.m.sceneY16(20.0, 22.0);
    b.ramp(base, base + 4000);
    b.matrix(state, ITA_NORMAL_MATRIX);
}
BENCHMARK(BM_NormalSpan4000)->Unit(benchmark::kMillisecond);

void BM_NormalFullTable(benchmark::State &state)
{
    Bench b;
    b.ramp(-1024, 15359);
    b.matrix(state, ITA_NORMAL_MATRIX);
}
BENCHMARK(BM_NormalFullTable)->Unit(benchmark::kMillisecond);

void BM_FastScene(benchmark::State &state)
{
    Bench b;
    b.scene();
    b.matrix(state, ITA_FAST_MATRIX);
}
BENCHMARK(BM_FastScene)->Unit(benchmark::kMillisecond);

}  // namespace
