// The measurement services beyond the frame: range-change tests on a 120x90
// frame, the reverse matrix, a KF/B fit of ten points, and shapes to pixel
// lists, on the package writer's low-range curves.
#include <benchmark/benchmark.h>

#include <vector>

#include "PolygonAnalysiser.h"
#include "thermal/measure/measure_fixture.h"

namespace {

constexpr int W = 120, H = 90;

struct Bench {
    measure_test::PackageMeasure m;
    std::vector<short> frame = std::vector<short>(W * H);

    Bench()
    {
        m.settle(25.0f, 22.0f);
        // Room-temperature background with a hot object of 1,200 pixels.
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                const bool object = r > 30 && r < 60 && c > 40 && c < 80;
                frame[r * W + c] = m.sceneY16(object ? 150.0 : 20.0 + 0.1 * r, 22.0);
            }
    }
};

// Two ranges, the low range asking for 1 % of the frame above 120 C: a sort and
// 108 conversions.
void BM_TwoRangeTest(benchmark::State &state)
{
    Bench b;
    int out = 0;
    for (auto _ : state) {
        b.m.mt.isChangeRange(b.frame.data(), W, H, 1, 0.01f, 0.0f, 120, 100, &out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TwoRangeTest)->Unit(benchmark::kMicrosecond);

// Three ranges from the middle one, counting 20 % of the frame as mid pixels.
void BM_ThreeRangeTest(benchmark::State &state)
{
    Bench b;
    int out = 0;
    for (auto _ : state) {
        b.m.mt.isMultiChangeRange(b.frame.data(), W, H, 2, 0.5f, 0.8f, 120, 0, 200, 150, &out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ThreeRangeTest)->Unit(benchmark::kMicrosecond);

// A 120x90 temperature matrix spanning 0..180 C: 1,801 reverse conversions
// and one table read per pixel.
void BM_ReverseMatrix(benchmark::State &state)
{
    Bench b;
    std::vector<float> temps(W * H);
    for (int i = 0; i < W * H; ++i)
        temps[i] = 180.0f * static_cast<float>(i) / (W * H - 1);
    std::vector<short> out(W * H);
    for (auto _ : state) {
        b.m.mt.calcY16MatrixByTemp(temps.data(), W, H, out.data(), W * H);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReverseMatrix)->Unit(benchmark::kMillisecond);

// The far fit of ten black bodies: 12,261 candidates x 10 conversions.
void BM_KfbFitTenPoints(benchmark::State &state)
{
    Bench b;
    Auto_CorrectTempPara para{};
    for (int i = 0; i < 10; ++i) {
        para.TBlackBody[i] = 10.0f + 15.0f * i;
        para.Y16[i] = b.m.sceneY16(para.TBlackBody[i] + 0.7, 22.0);
    }
    para.count = 10;
    float kf = 0, bOut = 0;
    for (auto _ : state) {
        b.m.mt.AutoCorrectTempFar(&kf, &bOut, &para);
        benchmark::DoNotOptimize(kf);
    }
}
BENCHMARK(BM_KfbFitTenPoints)->Unit(benchmark::kMillisecond);

// Shapes covering about a quarter of the frame each.
void BM_Shape(benchmark::State &state, int type, ShapePoints vertices)
{
    ShapePoints pixels;
    for (auto _ : state) {
        ITA_PolygonAnalysis(vertices, static_cast<ITAShapeType>(type), H, W, pixels, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK_CAPTURE(BM_Shape, Rectangle, 4, ShapePoints{{30, 20}, {90, 65}})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, Ellipse, 9, ShapePoints{{20, 10}, {100, 80}})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, Polygon, 10, ShapePoints{{30, 10}, {100, 30}, {80, 80}, {20, 60}, {45, 40}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
