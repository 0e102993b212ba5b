// Cost of each periphery stage on one 120x90 frame (scalers: from 120x90).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "InfraredCore.h"
#include "InfraredGray.h"
#include "InfraredTransform.h"
#include "PotCoverRestrain.h"
#include "SR_BICUBIC.h"
#include "ZoomY16.h"

namespace {

// Times the stages around the core chain one at a time: grey-level correction, rotation and
// flipping, cover-pattern modelling and removal, and scaling. Two deterministic generators supply
// the 16-bit and 8-bit source frames, and the benchmarks write into buffers allocated before the
// loop. Tables and models that a stage needs as input are computed once in the setup, so their
// cost stays out of the stage's figure. Stages with several modes take the mode as a benchmark
// argument and are reported once per value.
constexpr int kW = 120, kH = 90, kN = kW * kH;

// The C++ standard fixes the output of mt19937 for a given seed, and taking % 40 avoids the
// library-dependent distributions, so the frame is the same on any platform. Values run from 1000
// to at most 1000 + 952 + 267 + 39 = 2258, well inside a short.
std::vector<short> y16Frame() {
    std::vector<short> y16(kN);
    std::mt19937 rng(1);
    for (int i = 0; i < kN; ++i) y16[i] = (short)(1000 + 8 * (i % kW) + 3 * (i / kW) + (int)(rng() % 40));
    return y16;
}

std::vector<unsigned char> y8Frame() {
    std::vector<unsigned char> y8(kN);
    // The cast keeps the low eight bits, which scatters neighbouring pixels over the grey range.
    // For i = 100, 3700 ^ 3 is 3703, and its low byte is 119.
    for (int i = 0; i < kN; ++i) y8[i] = (unsigned char)((i * 37) ^ (i >> 5));
    return y8;
}

void BM_Gamma(benchmark::State &state) {
    std::vector<unsigned char> src = y8Frame(), dst(kN);
    stIrPara para = CInfraredCore::InitialPara();
    unsigned char table[256];
    InfraredGray g;
    // One entry per possible byte value, built ahead of the loop, so the loop times the correction
    // of the pixels and not the making of the curve.
    g.ImgGetGammaTable(table, 1.25f, &para);
    for (auto _ : state) {
        g.ImgGammaCorrect(dst.data(), src.data(), kN, table);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_Gamma)->Unit(benchmark::kMicrosecond);

void BM_LaplaceSharpen(benchmark::State &state) {
    std::vector<unsigned char> src = y8Frame(), dst(kN);
    InfraredGray g;
    for (auto _ : state) {
        g.LaplaceSharpen(dst.data(), src.data(), kW, kH, 1.0f);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_LaplaceSharpen)->Unit(benchmark::kMicrosecond);

void BM_Y8AdjustBC(benchmark::State &state) {
    std::vector<unsigned char> src = y8Frame(), dst(kN);
    InfraredGray g;
    for (auto _ : state) {
        g.Y8AdjustBC(dst.data(), src.data(), kW, kH, 160, 140);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_Y8AdjustBC)->Unit(benchmark::kMicrosecond);

// Argument: rotation type (0 clockwise, 1 half turn, 2 counter-clockwise).
void BM_RotationY16(benchmark::State &state) {
    // A quarter turn gives a 90x120 picture, which has the same 10,800 pixels, so one buffer size
    // serves all three types.
    std::vector<short> src = y16Frame(), dst(kN);
    InfraredTransform t;
    for (auto _ : state) {
        t.Rotation(dst.data(), src.data(), kW, kH, (int)state.range(0), nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_RotationY16)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Argument: flip type (0 left-right, 1 top-bottom, 2 both).
void BM_FlipY16(benchmark::State &state) {
    std::vector<short> src = y16Frame(), dst(kN);
    InfraredTransform t;
    for (auto _ : state) {
        t.Flip(dst.data(), src.data(), kW, kH, (int)state.range(0));
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_FlipY16)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Same call as the 16-bit case; the unsigned char pointers select the 8-bit overload.
void BM_RotationY8(benchmark::State &state) {
    std::vector<unsigned char> src = y8Frame(), dst(kN);
    InfraredTransform t;
    for (auto _ : state) {
        t.Rotation(dst.data(), src.data(), kW, kH, 0, nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_RotationY8)->Unit(benchmark::kMicrosecond);

// Member order matters here: a and b take the data pointers of src and dst, and content takes the
// addresses of a and b, so the vectors must be declared first. A copied PotFrame would still point
// into the original, so use it in place and do not resize its vectors.
struct PotFrame {
    std::vector<short> src = y16Frame(), dst = std::vector<short>(kN), model = std::vector<short>(kN);
    stIrImage a{kW, kH, kN, 1, src.data(), nullptr}, b{kW, kH, kN, 1, dst.data(), nullptr};
    stIrContent content{&a, &b, nullptr, nullptr, nullptr, nullptr};
};

void BM_PotCoverModel(benchmark::State &state) {
    PotFrame f;
    PotCoverRestrain p;
    for (auto _ : state) {
        p.CalGuoGaiModel(&f.content, f.model.data());
        benchmark::DoNotOptimize(f.model.data());
    }
}
BENCHMARK(BM_PotCoverModel)->Unit(benchmark::kMicrosecond);

// Argument: removal type (0 plain, 1 and 2 temperature-scaled).
void BM_PotCoverRemoval(benchmark::State &state) {
    PotFrame f;
    PotCoverRestrain p;
    // DeGuoGai takes the model as input, so it is computed once here; BM_PotCoverModel measures
    // that step by itself.
    p.CalGuoGaiModel(&f.content, f.model.data());
    stIrPara para = CInfraredCore::InitialPara();
    para.GuoGai_arith_type = (int)state.range(0);
    para.DGGTPara = {20, 20, 21, 22, 2};
    for (auto _ : state) {
        p.DeGuoGai(&f.content, &para, f.model.data());
        benchmark::DoNotOptimize(f.dst.data());
    }
}
BENCHMARK(BM_PotCoverRemoval)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SrBicubicY8x2(benchmark::State &state) {
    // Doubling both sides gives 240x180, which is 43,200 pixels or 4 * kN.
    std::vector<unsigned char> src = y8Frame(), dst(4 * kN);
    SR_BICUBIC s;
    for (auto _ : state) {
        s.bicubic(dst.data(), src.data(), kW, kH, 2 * kW, 2 * kH);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_SrBicubicY8x2)->Unit(benchmark::kMicrosecond);

void BM_SrBicubicY16x2(benchmark::State &state) {
    std::vector<short> src = y16Frame(), dst(4 * kN);
    SR_BICUBIC s;
    for (auto _ : state) {
        s.bicubic(dst.data(), src.data(), kW, kH, 2 * kW, 2 * kH);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_SrBicubicY16x2)->Unit(benchmark::kMicrosecond);

void BM_ZoomY16Bicubicx2(benchmark::State &state) {
    std::vector<short> src = y16Frame(), dst(4 * kN);
    ZoomY16 z;
    for (auto _ : state) {
        z.bicubic_y16(dst.data(), src.data(), kW, kH, 2 * kW, 2 * kH);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ZoomY16Bicubicx2)->Unit(benchmark::kMicrosecond);

void BM_ZoomY16AreaHalf(benchmark::State &state) {
    // Halving both sides gives 60x45, which is 2,700 pixels or kN / 4.
    std::vector<short> src = y16Frame(), dst(kN / 4);
    ZoomY16 z;
    for (auto _ : state) {
        // Unlike the other scalers here, this one takes the source first and the destination after
        // the source size. Both are short pointers, so a swap would compile and treat the
        // 2,700-element buffer as the full frame.
        z.imgSmaller(src.data(), kW, kH, dst.data(), kW / 2, kH / 2);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ZoomY16AreaHalf)->Unit(benchmark::kMicrosecond);

void BM_ZoomY16Bilinearx2(benchmark::State &state) {
    std::vector<short> src = y16Frame(), dst(4 * kN);
    ZoomY16 z;
    for (auto _ : state) {
        z.ZoomY16_Neon(dst.data(), src.data(), kW, kH, 2 * kW, 2 * kH);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ZoomY16Bilinearx2)->Unit(benchmark::kMicrosecond);

}  // namespace
