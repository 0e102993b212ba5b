// Plain stage against its NEON twin, one pair after the other, on a 120x90
// frame with the device's settings (zoom 2.7, RGBA).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ColorLayout.h"
#include "Colorspace_Neon.h"
#include "ImageDimmer_Neon.h"
#include "ImageZoom.h"
#include "ImageZoom_Neon.h"
#include "RemoveStripe_Neon.h"
#include "SpaceFilter_Neon.h"
#include "thermal/isp/picture_stage_fixture.h"

namespace {

// Runs the same benchmark body on a plain class and on its NEON counterpart, so that the two
// figures differ by the implementation alone. The bodies are templates over Stage, which needs no
// common base class, just methods that accept the same arguments. Within a pair the input frames
// come from fixed seeds and the settings are identical. The output size follows from the zoom: 120
// * 2.7 = 324 and 90 * 2.7 = 243.
constexpr int kW = 120, kH = 90, kN = kW * kH, kOutW = 324, kOutH = 243;

std::vector<short> scene(unsigned seed)
{
    // Fixed seeds let both halves of a pair see identical pixels, in the range 1000 to 2258.
    std::vector<short> y16(kN);
    std::mt19937 rng(seed);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) y16[y * kW + x] = static_cast<short>(1000 + 8 * x + 3 * y + (int)(rng() % 40));
    return y16;
}

std::vector<int> greyTable(int std)
{
    std::vector<int> t(512);
    // The table always comes from the plain SpaceFilter, whichever Stage is being timed, so both
    // variants work with the same grey weights.
    SpaceFilter().GetGaussGrayWeightTable(t.data(), 512, std);
    return t;
}

template <class Stage>
void BM_StripeVertical(benchmark::State &state)
{
    std::vector<short> in = scene(1), out(kN), high(kN), pad((kW + 15) * (kH + 15));
    std::vector<unsigned short> weight(kN);
    std::vector<int32_t> colSum(kW), colCount(kW), sw(kN), swv(kN);
    std::vector<int> table = greyTable(15);
    Stage stage;
    for (auto _ : state) {
        stage.RemoveVerStripe(out.data(), in.data(), kW, kH, 9, table.data(), 3500, 10, weight.data(), high.data(),
                              colSum.data(), colCount.data(), pad.data(), sw.data(), swv.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK_TEMPLATE(BM_StripeVertical, RemoveStripe)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StripeVertical, RemoveStripe_Neon)->Unit(benchmark::kMicrosecond);

// rn_arith_type: 1 grey filter (the device's), 0 Gaussian.
template <class Stage>
void BM_SpaceFilter(benchmark::State &state)
{
    PictureFrame f(kW, kH);
    const std::vector<short> y16 = scene(2);
    std::copy(y16.begin(), y16.end(), f.srcY16.begin());
    std::vector<short> pad((kW + 15) * (kH + 15));
    std::vector<int32_t> sw(kN), swv(kN);
    // The position table has nine entries for the 3x3 window. Stage fills it itself, unlike the
    // shared grey table.
    std::vector<int> grey = greyTable(5), pos(9);
    Stage stage;
    stage.GetGuassPosWeightTable(pos.data(), 3, 3, 5);
    stIrPara p = picture_device_para();
    p.rn_arith_type = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The weighted sums (swv) come before the weights (sw) here, while RemoveVerStripe takes
        // them the other way round. The types match, so a mix-up compiles.
        stage.SpaceDomainFilter(&f.content, &p, pos.data(), grey.data(), pad.data(), swv.data(), sw.data());
        benchmark::DoNotOptimize(f.dstY16.data());
    }
}
BENCHMARK_TEMPLATE(BM_SpaceFilter, SpaceFilter)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpaceFilter, SpaceFilter_Neon)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

template <class Stage>
void BM_Hsm(benchmark::State &state)
{
    PictureFrame f(kW, kH);
    const std::vector<short> a = scene(3), b = scene(4);
    // The history starts as scene b and frame 1 picks scene a, so the first call already meets a
    // changed picture.
    std::vector<short> prev = b, diff(kN);
    std::vector<unsigned short> hist(65536);
    stIrPara p = picture_device_para();
    Stage stage;
    int frame = 1;
    for (auto _ : state) {
        // The source is switched inside the loop, so the copy is part of the time, equally for
        // both classes.
        std::copy(((frame & 1) ? a : b).begin(), ((frame & 1) ? a : b).end(), f.srcY16.begin());
        stage.HSM(&f.content, &p, frame++, prev.data(), diff.data(), hist.data());
        benchmark::DoNotOptimize(f.dstY16.data());
    }
}
BENCHMARK_TEMPLATE(BM_Hsm, SpaceFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Hsm, SpaceFilter_Neon)->Unit(benchmark::kMicrosecond);

// drt_type: 0 linear (the device's), 3 manual tone.
template <class Stage>
void BM_Compression(benchmark::State &state)
{
    PictureFrame f(kW, kH);
    const std::vector<short> y16 = scene(5);
    std::copy(y16.begin(), y16.end(), f.srcY16.begin());
    stIrPara p = picture_device_para();
    p.drt_type = static_cast<int>(state.range(0));
    // These limits nearly span the scene, whose brightest corner can reach 2258 and so may pass
    // the upper one.
    p.manultone_miny16 = 1000;
    p.manultone_maxy16 = 2200;
    Stage stage;
    // Declared outside the loop, so whatever ModelDRT keeps in it carries over from one iteration
    // to the next.
    int drtState = 0;
    for (auto _ : state) {
        stage.ModelDRT(&f.content, &p, 1, &drtState, 4, 32768);
        benchmark::DoNotOptimize(f.dstY8.data());
    }
}
BENCHMARK_TEMPLATE(BM_Compression, ImageDimmer)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Compression, ImageDimmer_Neon)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// Zoom type 2 (the device's): the plain table bilinear, the NEON box filter.
template <class Stage>
void BM_Zoom(benchmark::State &state)
{
    std::vector<unsigned char> src(kN), dst(kOutW * kOutH);
    for (int i = 0; i < kN; ++i) src[i] = static_cast<unsigned char>((i * 37) ^ (i >> 5));
    // Room for 2 * (324 + 243 + 2) = 1,138 entries.
    std::vector<unsigned short> table(2 * (kOutW + kOutH + 2));
    Stage stage;
    // GetTable takes height before width, whereas Resize below takes width before height. The
    // table must be filled first, as Resize receives it as input.
    stage.GetTable(kH, kW, 2.7, 2.7, table.data());
    stIrPara p = picture_device_para();
    for (auto _ : state) {
        stage.Resize(dst.data(), src.data(), kW, kH, 2.7f, 2, nullptr, table.data(), &p);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK_TEMPLATE(BM_Zoom, ImageZoom)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Zoom, ImageZoom_Neon)->Unit(benchmark::kMicrosecond);

// The zoomed picture in RGBA (the device's) and RGB565.
template <class Stage>
void BM_Colour(benchmark::State &state)
{
    // Sized for RGBA at four bytes a pixel, 314,928 in total; RGB565 needs half of that, so the
    // same buffer serves both formats.
    std::vector<unsigned char> grey(kOutW * kOutH), rgba(4 * kOutW * kOutH);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<unsigned char>((i * 37) ^ (i >> 5));
    const int type = static_cast<int>(state.range(0));
    Stage stage;
    for (auto _ : state) {
        // Height goes before width here too, and both are plain integers, so the order has to be
        // kept by hand.
        stage.InfraredPseudoColor(rgba.data(), grey.data(), kOutH, kOutW, 2, type, nullptr, false, nullptr);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK_TEMPLATE(BM_Colour, Colorspace)->Arg(COLOR_RGBA8888)->Arg(COLOR_RGB565)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Colour, Colorspace_Neon)->Arg(COLOR_RGBA8888)->Arg(COLOR_RGB565)->Unit(benchmark::kMicrosecond);

}  // namespace
