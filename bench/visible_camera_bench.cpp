// The visible camera's per-frame conversions: a 640x480 YUYV frame to RGBA,
// the shrink to 320x240, and the blend of two 320x240 pictures.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "SimVisibleCamera.h"
#include "camera_common.h"

namespace {

constexpr int kW = SimVisibleCamera::FRAME_WIDTH, kH = SimVisibleCamera::FRAME_HEIGHT;

// Makes the input of the shrink benchmark by running the generated YUYV picture through the real
// conversion. YUYV takes 2 bytes a pixel and RGBA 4, so the buffers differ by a factor of two.
std::vector<uint8_t> colour_bars_rgba()
{
    std::vector<uint8_t> yuyv(static_cast<size_t>(kW) * kH * 2);
    sim_yuyv_colour_bars(yuyv.data(), yuyv.size(), kW, kH);
    std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
    yuyv_to_rgba8888(yuyv.data(), rgba.data(), kW, kH);
    return rgba;
}

// Source and target are allocated and filled before the loop, so only the conversion is timed, on
// the same picture each time.
void BM_YuyvToRgba(benchmark::State &state)
{
    std::vector<uint8_t> yuyv(static_cast<size_t>(kW) * kH * 2);
    sim_yuyv_colour_bars(yuyv.data(), yuyv.size(), kW, kH);
    std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
    for (auto _ : state) {
        yuyv_to_rgba8888(yuyv.data(), rgba.data(), kW, kH);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_YuyvToRgba)->Unit(benchmark::kMillisecond);

void BM_ShrinkToPreview(benchmark::State &state)
{
    const std::vector<uint8_t> rgba = colour_bars_rgba();
    // 4 bytes for each pixel of the small picture, 307200 in all; the size must agree with the 320
    // and 240 passed below.
    std::vector<uint8_t> preview(320 * 240 * 4);
    for (auto _ : state) {
        resize_rgba8888(rgba.data(), preview.data(), kW, kH, 320, 240);
        benchmark::DoNotOptimize(preview.data());
    }
}
BENCHMARK(BM_ShrinkToPreview)->Unit(benchmark::kMillisecond);

void BM_Fuse(benchmark::State &state)
{
    const std::vector<uint8_t> visible(FUSE_BYTES, 180), infrared(FUSE_BYTES, 40);
    for (auto _ : state) {
        uint8_t *out = fuseImages(visible.data(), infrared.data(), 0.5f);
        benchmark::DoNotOptimize(out);
        // The caller owns the returned picture and must release it with free(), or every iteration
        // would leak one. The release therefore counts in the measured time.
        std::free(out);
    }
}
BENCHMARK(BM_Fuse)->Unit(benchmark::kMillisecond);

}  // namespace
