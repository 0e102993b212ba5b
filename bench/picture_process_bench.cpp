// The whole per-frame road through the image processor with the device's
// settings: raw 120x90 X16 -> 324x243 RGBA.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ImageProcessor.h"

namespace {

// Times ImageProcessor::process on a processor that is set up once, outside the loop. The settings
// come first, then the output buffers, whose sizes are read from getImageInfo, then a uniform gain
// of 8192 and a base of 7000. Eight prepared frames share one ramp but differ in noise, and go in
// by turns so that successive calls see changing input.
void BM_ProcessDeviceChain(benchmark::State &state) {
    constexpr int w = 120, h = 90, n = w * h;
    ImageProcessor ip(ITA_X16, w, h, 1.0f, ITA_RGB888);
    ip.setPaletteIndex(ITA_IRON_RED);
    ip.setDimmingType(ITA_DRT_LINEAR, nullptr);
    ip.setContrast(255);
    ip.setBrightness(70);
    ip.setScale(2.7f);
    ip.setPixelFormat(ITA_RGBA8888);
    ITA_ISP_RES res{};
    ip.getImageInfo(ITA_ROTATE_NONE, ITA_RGBA8888, &res.info);
    std::vector<unsigned char> picture(res.info.imgDataLen);
    std::vector<short> y16(res.info.y16Len);
    res.imgDst = picture.data();
    res.y16Data = y16.data();
    std::vector<unsigned short> k(n, 8192);
    // Lengths are in bytes: 10,800 values of two bytes make 21,600.
    ip.setCurrentK(k.data(), n * 2);
    std::vector<short> b(n, 7000);
    ip.updateB(b.data(), n * 2, 0);
    std::mt19937 rng(5);
    std::vector<std::vector<short>> frames(8, std::vector<short>(n));
    for (auto &f : frames)
        for (int i = 0; i < n; ++i) f[i] = (short)(8000 + (i % w) * 4 + (int)(rng() % 30));
    size_t next = 0;
    for (auto _ : state) {
        ip.process(frames[next].data(), n * 2, &res);
        next = (next + 1) % frames.size();
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_ProcessDeviceChain)->Unit(benchmark::kMicrosecond);

}  // namespace
