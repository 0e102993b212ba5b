#include "ZoomY16.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ERROR.h"
#include "InfraredCoreAlloc.h"
#include "ScalerKernels.h"

namespace {

// First and last source index of output index i for the step s, rounded half
// away from zero and limited to the source.
void box(int i, float s, int size, int *first, int *last)
{
    *first = std::clamp(static_cast<int>(std::round(static_cast<float>(i) * s)), 0, size - 1);
    *last = std::min(static_cast<int>(std::round(static_cast<float>(i + 1) * s - 1.0f)), size - 1);
}

}  // namespace

int ZoomY16::bicubic_y16(short *dst, short *src, int srcW, int srcH, int dstW, int)
{
    if (srcW <= 0 || srcH <= 0 || dstW <= 0) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    const float f = static_cast<float>(dstW) / static_cast<float>(srcW);
    const int w = static_cast<int>(static_cast<float>(srcW) * f);
    const int h = static_cast<int>(static_cast<float>(srcH) * f);
    const int b1 = static_cast<int>(std::ceil(f));
    const int b2 = static_cast<int>(std::ceil(2.0f * f));
    // Without interior rows and columns there is nothing to repeat into the
    // borders, whose copies would then read outside the image.
    if (f < 1.0f || w <= b1 + b2 || h <= b1 + b2) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // The work image is the pipeline's memory like any other (tag 0), counted
    // by the memory report while the scaler holds it.
    short *work = static_cast<int64_t>(w) * h <= INT32_MAX ? irAlloc<short>(w * h) : nullptr;
    if (work == nullptr) {
        return ITA_OUT_OF_MEMORY;
    }
    cubic_interior(work, w, h, src, srcW, srcH, b1, b2, [f](int i) { return static_cast<float>(i) / f; });
    fill_borders(work, w, h, b1, b2);
    std::memcpy(dst, work, sizeof(short) * w * h);
    irFree(work);
    return ITA_OK;
}

void ZoomY16::imgSmaller(short *src, int srcW, int srcH, short *dst, int dstW, int dstH)
{
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) {
        return;
    }
    const float sx = 1.0f / (static_cast<float>(dstW) / static_cast<float>(srcW));
    const float sy = 1.0f / (static_cast<float>(dstH) / static_cast<float>(srcH));
    for (int i = 0; i < dstH; ++i) {
        int y0, y1;
        box(i, sy, srcH, &y0, &y1);
        for (int j = 0; j < dstW; ++j) {
            int x0, x1;
            box(j, sx, srcW, &x0, &x1);
            if (y1 < y0 || x1 < x0) {
                dst[i * dstW + j] = 0;
                continue;
            }
            int64_t sum = 0;
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    sum += src[y * srcW + x];
                }
            }
            dst[i * dstW + j] = static_cast<short>(sum / (static_cast<int64_t>(y1 - y0 + 1) * (x1 - x0 + 1)));
        }
    }
}

void ZoomY16::ZoomY16_Neon(short *dst, short *src, int srcW, int srcH, int dstW, int dstH)
{
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) {
        return;
    }
    // Steps in 1/64 pixel, sample positions in 1/128 pixel.
    const int64_t xs = static_cast<int64_t>(srcW) * 64 / dstW;
    const int64_t ys = static_cast<int64_t>(srcH) * 64 / dstH;
    for (int i = 0; i < dstH; ++i) {
        const int64_t Y = (2 * i + 1) * ys - 1;
        // The neighbour below (and, further on, the one to the right) of the
        // last source row or column is that row or column itself, never a pixel
        // past the image.
        const int r0 = std::clamp(static_cast<int>(Y >> 7), 0, srcH - 1);
        const int r1 = std::min(r0 + 1, srcH - 1);
        const int fy = static_cast<int>(Y & 127);
        const short *row0 = src + static_cast<int64_t>(r0) * srcW;
        const short *row1 = src + static_cast<int64_t>(r1) * srcW;
        for (int j = 0; j < dstW; ++j) {
            const int64_t X = (2 * static_cast<int64_t>(j) + 1) * xs - 1;
            const int c0 = std::clamp(static_cast<int>(X >> 7), 0, srcW - 1);
            const int c1 = std::min(c0 + 1, srcW - 1);
            const int fx = static_cast<int>(X & 127);
            const int v = row0[c0] * (128 - fy) * (128 - fx) + row0[c1] * (128 - fy) * fx +
                          row1[c0] * fy * (128 - fx) + row1[c1] * fy * fx;
            dst[i * dstW + j] = static_cast<short>(v >> 14);
        }
    }
}

void ZoomY16::getW_x(float *w, float t, float a) { cubic_weights(w, t - static_cast<float>(static_cast<int>(t)), a); }

void ZoomY16::getW_y(float *w, float t, float a) { getW_x(w, t, a); }

void ZoomY16::LaplaceSharpen_y16(short *dst, short *src, int w, int h, float weight)
{
    laplace_sharpen_y16(dst, src, w, h, weight);
}
