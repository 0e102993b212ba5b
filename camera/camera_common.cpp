#include "camera_common.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

uint8_t clamp_byte(float value)
{
    // Truncation toward zero, then the byte's range.
    const int v = static_cast<int>(value);
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

void yuv_pixel(uint8_t luma, float u, float v, uint8_t *out)
{
    const float y = (static_cast<float>(luma) - 16.0f) * 1.164f;
    out[0] = clamp_byte(y + 1.596f * v);
    out[1] = clamp_byte(y - 0.392f * u - 0.813f * v);
    out[2] = clamp_byte(y + 2.017f * u);
    out[3] = 255;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The two neighbours along one axis of a sample at `at` in a line of `size`
// pixels and the weight of the second one. The first neighbour stays within
// [0, size - 2] so that both exist; a line of one pixel uses it twice instead
// of reading past its end. The weight is taken from the clamped neighbour, so a
// sample on the last pixel (a same-size axis) weighs the last pixel fully
// rather than repeating the one before it.
struct Span {
    int first, second;
    float weight;
};

Span span_at(float at, int size)
{
    int first = static_cast<int>(at);
    const int last_first = size >= 2 ? size - 2 : 0;
    if (first > last_first)
        first = last_first;
    if (first < 0)
        first = 0;
    const int second = first + 1 < size ? first + 1 : first;
    return Span{first, second, second == first ? 0.0f : at - static_cast<float>(first)};
}

}  // namespace

void yuyv_to_rgba8888(const uint8_t *src, uint8_t *dst, int width, int height)
{
    if (src == nullptr || dst == nullptr || width < 2 || height < 1)
        return;
    const int groups = width / 2;
    for (int row = 0; row < height; ++row) {
        const uint8_t *in = src + static_cast<size_t>(row) * static_cast<size_t>(width) * 2;
        uint8_t *out = dst + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
        for (int g = 0; g < groups; ++g, in += 4, out += 8) {
            const float u = static_cast<float>(in[1]) - 128.0f;
            const float v = static_cast<float>(in[3]) - 128.0f;
            yuv_pixel(in[0], u, v, out);
            yuv_pixel(in[2], u, v, out + 4);
        }
    }
}

int resize_rgba8888(const uint8_t *src, uint8_t *dst, int src_width, int src_height, int dst_width, int dst_height)
{
    if (src == nullptr || dst == nullptr || src_width < 1 || src_height < 1 || dst_width < 1 || dst_height < 1 ||
        dst_width > src_width || dst_height > src_height) {
        std::fprintf(stderr, "ERROR: Invalid resize parameters\n");
        return -1;
    }
    const float x_ratio = static_cast<float>(src_width) / static_cast<float>(dst_width);
    const float y_ratio = static_cast<float>(src_height) / static_cast<float>(dst_height);
    const size_t src_stride = static_cast<size_t>(src_width) * 4;
    for (int k = 0; k < dst_height; ++k) {
        const Span ys = span_at(static_cast<float>(k) * y_ratio, src_height);
        const uint8_t *top = src + static_cast<size_t>(ys.first) * src_stride;
        const uint8_t *bottom = src + static_cast<size_t>(ys.second) * src_stride;
        uint8_t *out = dst + static_cast<size_t>(k) * static_cast<size_t>(dst_width) * 4;
        for (int i = 0; i < dst_width; ++i, out += 4) {
            const Span xs = span_at(static_cast<float>(i) * x_ratio, src_width);
            const size_t left = static_cast<size_t>(xs.first) * 4;
            const size_t right = static_cast<size_t>(xs.second) * 4;
            for (int c = 0; c < 4; ++c) {
                // The same four weights as (1-fx)(1-fy), fx(1-fy), (1-fx)fy,
                // fx.fy, applied as two interpolations so that a flat area
                // keeps its exact value through the truncation.
                const float upper = lerp(top[left + c], top[right + c], xs.weight);
                const float lower = lerp(bottom[left + c], bottom[right + c], xs.weight);
                out[c] = clamp_byte(lerp(upper, lower, ys.weight));
            }
        }
    }
    return 0;
}

uint8_t *fuseImages(const uint8_t *visible, const uint8_t *infrared, float degree)
{
    if (visible == nullptr || infrared == nullptr)
        return nullptr;
    // A degree that is not a number would make every byte undefined: it blends
    // nothing of the thermal picture.
    if (std::isnan(degree) || degree < 0.0f)
        degree = 0.0f;
    else if (degree > 1.0f)
        degree = 1.0f;
    auto *out = static_cast<uint8_t *>(std::malloc(FUSE_BYTES));
    if (out == nullptr)
        return nullptr;
    for (size_t i = 0; i < FUSE_BYTES; i += 4) {
        for (size_t c = 0; c < 3; ++c)
            out[i + c] = clamp_byte(lerp(visible[i + c], infrared[i + c], degree));
        out[i + 3] = 255;
    }
    return out;
}
