#pragma once
// Arithmetic shared by the scalers: the cubic-convolution weights, the 4 x 4
// cubic sum as the bicubic paths form it, and the 16-bit Laplace sharpening.
#include <algorithm>
#include <cstring>

#include "PixelSaturate.h"

// Weights of the four neighbours at distances |t+1|, |t|, |1-t|, |2-t| (t the
// fraction of a position), kernel parameter a, single precision.
inline void cubic_weights(float weights[4], float t, float a)
{
    const float s[4] = {t + 1, t, 1 - t, 2 - t};
    for (int i = 0; i < 4; ++i) {
        const float x = s[i] < 0 ? -s[i] : s[i];
        weights[i] = (i == 0 || i == 3) ? a * x * x * x - 5 * a * x * x + 8 * a * x - 4 * a
                                        : (a + 2) * x * x * x - (a + 3) * x * x + 1;
    }
}

// Weights of position t (whole part dropped) with the scalers' kernel, a = -0.5.
inline void cubic_weights_at(float weights[4], float t)
{
    cubic_weights(weights, t - static_cast<float>(static_cast<int>(t)), -0.5f);
}

// Sum over source rows r-1..r+2 (outer) and columns q-1..q+2 (inner) of
// pixel x row weight x column weight in single precision, the running sum
// truncated toward zero after every addition; saturated to the pixel type.
template <typename T>
inline T cubic_sum(const T *src, int stride, int r, int q, const float wr[4], const float wc[4])
{
    int sum = 0;
    for (int m = 0; m < 4; ++m) {
        const T *row = src + (r - 1 + m) * stride + (q - 1);
        for (int n = 0; n < 4; ++n) {
            sum = static_cast<int>(static_cast<float>(sum) + static_cast<float>(row[n]) * wr[m] * wc[n]);
        }
    }
    return sat_pixel<T>(sum);
}

// Interior of a w x h bicubic result of the srcW x srcH image src: rows and
// columns near .. size-far-1, output index i sampling source position pos(i).
// The rows and columns read are limited to the source for rounding's sake only.
template <typename T, typename Pos>
inline void cubic_interior(T *dst, int w, int h, const T *src, int srcW, int srcH, int near, int far, Pos pos)
{
    float wr[4], wc[4];
    for (int i = near; i < h - far; ++i) {
        const float y = pos(i);
        cubic_weights_at(wr, y);
        const int r = std::min(static_cast<int>(y), srcH - 3);
        T *out = dst + i * w;
        for (int j = near; j < w - far; ++j) {
            const float x = pos(j);
            cubic_weights_at(wc, x);
            out[j] = cubic_sum(src, srcW, r, std::min(static_cast<int>(x), srcW - 3), wr, wc);
        }
    }
}

// Repeats the computed interior of a w x h bicubic result into its borders:
// columns 0..near-1 take column near, columns w-far..w-1 take column w-far-1
// (interior rows only); then rows 0..near-1 take row near and rows h-far..h-1
// row h-far-1. Needs w and h above near + far.
template <typename T>
inline void fill_borders(T *dst, int w, int h, int near, int far)
{
    for (int i = near; i < h - far; ++i) {
        T *row = dst + i * w;
        std::fill(row, row + near, row[near]);
        std::fill(row + w - far, row + w, row[w - far - 1]);
    }
    for (int i = 0; i < near; ++i) {
        std::memcpy(dst + i * w, dst + near * w, sizeof(T) * w);
    }
    for (int i = h - far; i < h; ++i) {
        std::memcpy(dst + i * w, dst + (h - far - 1) * w, sizeof(T) * w);
    }
}

// Copy of src with every interior pixel replaced by
// trunc(centre * (1 + weight) - ((sum of its 8 neighbours) >> 3) * weight).
void laplace_sharpen_y16(short *dst, const short *src, int w, int h, float weight);
