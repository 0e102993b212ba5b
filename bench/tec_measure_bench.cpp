// Temperature measurement of the temperature-stabilised (TEC) modules on a
// straight curve page with every correction switched on in a range that runs
// them all: one point, whole 120x90 frames (NORMAL, FAST), the reverse
// matrix, the two-range test and the fit of gain and offset to three points.
#include <benchmark/benchmark.h>

#include <vector>

#include "thermal/measure/tec_fixture.h"

namespace {

constexpr int W = 120, H = 90;

// Each benchmark function builds its own Bench before its loop starts, so the cost of this setup
// stays out of the measured time.
struct Bench {
    measure_test::TecMeasure m;
    std::vector<short> frame = std::vector<short>(W * H);
    std::vector<float> out = std::vector<float>(W * H);

    Bench()
    {
        // A reference, so the assignments below change the parameters held inside m and are in
        // force for every later call through m.mt.
        IMAGE_MEASURE_STRUCT &p = m.params();
        p.humiCorr = p.shutterCorr = p.lensCorr = p.emissCorr = p.distanceCorr = 1;
        p.environCorr = p.offsetCorr = p.atmosphereCorr = p.windowCorr = 1;
        p.range = 1;
        p.humidity = 70;
        p.shutterDriftCoef = 120;
        p.shutterRefTemp = 24.0f;
        p.lensDriftCoef = 80;
        p.lensTemp = 26.0f;
        p.lensRefTemp = 25.0f;
        p.distanceCoef[3] = 10000000;   // six-coefficient form near the identity
        p.distanceCoef[5] = 2000;
        p.distanceCoef[6] = p.distanceCoef[7] = p.distanceCoef[8] = -1;
        p.emiss = 0.95f;
        p.reflectTemp = 22.0f;
        p.environOffsetCoef = 300;
        p.environTemp = 20.0f;
        p.atmosphereTransmit = 95;
        p.atmosphereTemp = 21.0f;
        p.windowTransmit = 0.92f;
        p.windowTemp = 24.0f;
        // A room background (about 18..27 C) with a hot object (60..100 C).
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                // The strict comparisons give rows 31..59 and columns 41..79, so the object covers
                // 29 x 39 = 1131 of the 10800 pixels. Its raw values rise with the column from 760
                // to 1140, while the background rises with the row from -70 to 19, so the two
                // never overlap.
                const bool object = r > 30 && r < 60 && c > 40 && c < 80;
                frame[r * W + c] = static_cast<short>(object ? 350 + 10 * c : -70 + r);
            }
    }

    // The loop shared by the NORMAL and FAST benchmarks, which differ only in the type they pass.
    // The window 0, 0, W, H takes in the whole frame, and out holds one float for each of its
    // pixels.
    void matrix(benchmark::State &state, ITAMatrixType type)
    {
        for (auto _ : state) {
            if (m.mt.calcTempMatrix(frame.data(), W, H, 2.0f, 0, 0, W, H, type, out.data()) != 0)
                state.SkipWithError("matrix failed");
            // Makes the buffer count as used, so the compiler cannot drop the writes to it as
            // dead.
            benchmark::DoNotOptimize(out.data());
        }
    }
};

void BM_TecPoint(benchmark::State &state)
{
    Bench b;
    float t;
    for (auto _ : state) {
        // The raw value 500 lies between the scene's background (at most 19) and its object (at
        // least 760).
        b.m.mt.calcTempByY16(500, &t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_TecPoint)->Unit(benchmark::kMicrosecond);

void BM_TecNormalScene(benchmark::State &state)
{
    Bench b;
    b.matrix(state, ITA_NORMAL_MATRIX);
}
BENCHMARK(BM_TecNormalScene)->Unit(benchmark::kMillisecond);

void BM_TecFastScene(benchmark::State &state)
{
    Bench b;
    b.matrix(state, ITA_FAST_MATRIX);
}
BENCHMARK(BM_TecFastScene)->Unit(benchmark::kMillisecond);

void BM_TecReverseMatrix(benchmark::State &state)
{
    Bench b;
    // Runs once, untimed, to fill b.out with the temperatures of the scene. Without it the reverse
    // matrix would start from a buffer of zeros.
    b.m.mt.calcTempMatrix(b.frame.data(), W, H, 2.0f, 0, 0, W, H, ITA_NORMAL_MATRIX, b.out.data());
    std::vector<short> y16(W * H);
    for (auto _ : state) {
        if (b.m.mt.calcY16MatrixByTemp(b.out.data(), W, H, y16.data(), W * H) != 0)
            state.SkipWithError("reverse matrix failed");
        benchmark::DoNotOptimize(y16.data());
    }
}
BENCHMARK(BM_TecReverseMatrix)->Unit(benchmark::kMillisecond);

void BM_TecTwoRangeTest(benchmark::State &state)
{
    Bench b;
    int change = 0;
    for (auto _ : state) {
        b.m.mt.isChangeRange(b.frame.data(), W, H, 0, 0.02f, 0.02f, 150, 130, &change);
        benchmark::DoNotOptimize(change);
    }
}
BENCHMARK(BM_TecTwoRangeTest)->Unit(benchmark::kMicrosecond);

// Gain 100: 40 gains x 400 offsets x 3 points.
void BM_TecFitThreePoints(benchmark::State &state)
{
    Bench b;
    float temps[3] = {25.0f, 50.0f, 90.0f};
    short y16[3];
    // The raw values come from the same model the fit works on, and are computed before the loop
    // touches gain1 and offset1, so every iteration fits the same three points.
    for (int i = 0; i < 3; ++i)
        b.m.mt.calcY16ByTemp(temps[i], &y16[i]);
    for (auto _ : state) {
        // Each fit has to start from gain 100 and offset 0, because the size of the search depends
        // on the gain: 40 x 400 x 3 is 48000 point evaluations. The reset is done with the timer
        // paused.
        state.PauseTiming();
        b.m.params().gain1 = 100;
        b.m.params().offset1 = 0;
        state.ResumeTiming();
        if (b.m.mt.AutoCorrectTemp(temps, y16, 3) != 0)
            state.SkipWithError("fit failed");
    }
}
BENCHMARK(BM_TecFitThreePoints)->Unit(benchmark::kMillisecond);

}  // namespace
