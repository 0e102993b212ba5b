// Per-frame cost of the device's picture stages at 120x90 -> 324x243 RGBA,
// and of the 3x3 grey-weighted space filter of the 16-bit frame, each beside
// what a library does for the same work.
#include <benchmark/benchmark.h>
#include <libyuv/scale.h>
#if PICTURE_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

#include <random>
#include <vector>

#include "ColorLayout.h"
#include "Colorspace.h"
#include "ImageDimmer.h"
#include "ImageZoom.h"
#include "SpaceFilter.h"
#include "thermal/isp/picture_stage_fixture.h"

namespace {

constexpr int kW = 120, kH = 90, kOutW = 324, kOutH = 243;

std::vector<short> scene() {
    std::vector<short> y16(kW * kH);
    std::mt19937 rng(1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) y16[y * kW + x] = (short)(1000 + 8 * x + 3 * y + (int)(rng() % 40));
    return y16;
}

std::vector<unsigned char> grey(int w, int h) {
    std::vector<unsigned char> y8(w * h);
    for (int i = 0; i < w * h; ++i) y8[i] = (unsigned char)((i * 37) ^ (i >> 5));
    return y8;
}

void BM_CompressionLinear(benchmark::State &state) {
    std::vector<short> y16 = scene(), y16dst(kW * kH);
    std::vector<unsigned char> y8(kW * kH), y8src(kW * kH);
    stIrImage src{kW, kH, kW * kH, 1, y16.data(), y8src.data()}, dst{kW, kH, kW * kH, 1, y16dst.data(), y8.data()};
    stIrContent c{&src, &dst, nullptr, nullptr, nullptr, nullptr};
    stIrPara p = picture_device_para();
    ImageDimmer dimmer;
    int drtState = 0;
    for (auto _ : state) {
        dimmer.ModelDRT(&c, &p, 0, &drtState, 4, 32768);
        benchmark::DoNotOptimize(y8.data());
    }
}
BENCHMARK(BM_CompressionLinear)->Unit(benchmark::kMicrosecond);

void BM_ZoomTableBilinear(benchmark::State &state) {
    std::vector<unsigned char> src = grey(kW, kH), dst(kOutW * kOutH);
    ImageZoom zoom;
    std::vector<unsigned short> table(2 * (kOutW + kOutH + 2));
    zoom.GetTable(kH, kW, 2.7, 2.7, table.data());
    for (auto _ : state) {
        zoom.ImgBilinearFast(dst.data(), src.data(), kH, 2.7, 2.7, kW, table.data(), nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ZoomTableBilinear)->Unit(benchmark::kMicrosecond);

void BM_ZoomLibyuvBilinear(benchmark::State &state) {
    std::vector<unsigned char> src = grey(kW, kH), dst(kOutW * kOutH);
    for (auto _ : state) {
        libyuv::ScalePlane(src.data(), kW, kW, kH, dst.data(), kOutW, kOutW, kOutH, libyuv::kFilterBilinear);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ZoomLibyuvBilinear)->Unit(benchmark::kMicrosecond);

#if PICTURE_BENCH_OPENCV
// OpenCV keeps 11-bit weights where the table keeps 9: the same work, bytes
// that may differ by one.
void BM_ZoomOpenCvBilinear(benchmark::State &state) {
    std::vector<unsigned char> src = grey(kW, kH), dst(kOutW * kOutH);
    const cv::Mat in(kH, kW, CV_8UC1, src.data());
    cv::Mat out(kOutH, kOutW, CV_8UC1, dst.data());
    cv::setNumThreads(1);  // the stage runs on the frame thread alone
    for (auto _ : state) {
        cv::resize(in, out, out.size(), 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ZoomOpenCvBilinear)->Unit(benchmark::kMicrosecond);
#endif

void BM_SpaceFilterGrey(benchmark::State &state) {
    std::vector<short> src = scene(), dst(kW * kH), pad((kW + 15) * (kH + 15));
    std::vector<int32_t> sumW(kW * kH), sumWV(kW * kH);
    std::vector<int> greyTable(512);
    SpaceFilter sf;
    sf.GetGaussGrayWeightTable(greyTable.data(), 512, 5);
    for (auto _ : state) {
        sf.FixedPointGrayFilter(dst.data(), src.data(), kW, kH, greyTable.data(), 3, 3, pad.data(), sumWV.data(),
                                sumW.data());
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_SpaceFilterGrey)->Unit(benchmark::kMicrosecond);

#if PICTURE_BENCH_OPENCV
// The edge-preserving filter a library offers for the same window: a 3x3
// bilateral filter with the grey spread of the device (5 counts) and a wide
// spatial spread, on the frame in single precision (its only deep format),
// the conversion outside the measurement.
void BM_SpaceFilterOpenCvBilateral(benchmark::State &state) {
    const std::vector<short> y16 = scene();
    cv::Mat in;
    cv::Mat(kH, kW, CV_16SC1, const_cast<short *>(y16.data())).convertTo(in, CV_32F);
    cv::Mat out(kH, kW, CV_32F);
    cv::setNumThreads(1);
    for (auto _ : state) {
        cv::bilateralFilter(in, out, 3, 5.0, 1000.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_SpaceFilterOpenCvBilateral)->Unit(benchmark::kMicrosecond);
#endif

// What any program would write for an RGBA palette lookup: one word per pixel
// from a 256-word table, compiled like the library.
__attribute__((noinline)) void plain_lut(uint32_t *dst, const unsigned char *src, const uint32_t *lut, int n) {
    for (int i = 0; i < n; ++i) dst[i] = lut[src[i]];
}

void BM_ColourRgbaPlainLut(benchmark::State &state) {
    std::vector<unsigned char> src = grey(kOutW, kOutH);
    std::vector<uint32_t> dst(kOutW * kOutH), lut(256);
    for (int i = 0; i < 256; ++i) lut[i] = 0xFF000000u | (uint32_t)(i * 0x010101);
    for (auto _ : state) {
        plain_lut(dst.data(), src.data(), lut.data(), kOutW * kOutH);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ColourRgbaPlainLut)->Unit(benchmark::kMicrosecond);

void BM_ColourRgba(benchmark::State &state) {
    std::vector<unsigned char> src = grey(kOutW, kOutH), dst(kOutW * kOutH * 4);
    Colorspace colour;
    for (auto _ : state) {
        colour.InfraredPseudoColor(dst.data(), src.data(), kOutH, kOutW, 2, COLOR_RGBA8888, nullptr, false, nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ColourRgba)->Unit(benchmark::kMicrosecond);

void BM_ColourYuv420(benchmark::State &state) {
    std::vector<unsigned char> src = grey(kOutW, kOutH), dst(color_image_bytes(COLOR_YUV420_PLANE, kOutW, kOutH));
    Colorspace colour;
    for (auto _ : state) {
        colour.InfraredPseudoColor(dst.data(), src.data(), kOutH, kOutW, 2, COLOR_YUV420_PLANE, nullptr, false,
                                   nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ColourYuv420)->Unit(benchmark::kMicrosecond);

}  // namespace
