#include "SR_BICUBIC.h"

#include <algorithm>
#include <cstring>

#include "ScalerKernels.h"

namespace {

template <typename T>
void upscale(T *dst, const T *src, int srcW, int srcH, int dstW, int dstH)
{
    if (dstW <= 0 || dstH <= 0) {
        return;
    }
    std::memset(dst, 0, sizeof(T) * dstW * dstH);
    // The factor comes from the heights: a width ratio above it would read past
    // the source's columns, one below it leaves no interior to repeat into the
    // borders; a source under 4 pixels has no interior either.
    if (!SR_BICUBIC::fits(srcW, srcH, dstW, dstH)) {
        return;
    }
    const int c = dstH / srcH;
    cubic_interior(dst, dstW, dstH, src, srcW, srcH, c, 2 * c,
                   [c](int i) { return static_cast<float>(static_cast<double>(i) / c); });
    fill_borders(dst, dstW, dstH, c, 2 * c);
}

}  // namespace

bool SR_BICUBIC::fits(int srcW, int srcH, int dstW, int dstH)
{
    if (srcW < 4 || srcH < 4 || dstH < srcH) {
        return false;
    }
    const int c = dstH / srcH;
    return static_cast<long long>(c) * srcH == dstH && static_cast<long long>(c) * srcW == dstW;
}

void SR_BICUBIC::bicubic(unsigned char *dst, unsigned char *src, int srcW, int srcH, int dstW, int dstH)
{
    upscale(dst, src, srcW, srcH, dstW, dstH);
}

void SR_BICUBIC::bicubic(short *dst, short *src, int srcW, int srcH, int dstW, int dstH)
{
    upscale(dst, src, srcW, srcH, dstW, dstH);
}

void SR_BICUBIC::getW_x(float *w, float t, float a)
{
    cubic_weights(w, t - static_cast<float>(static_cast<int>(t)), a);
}

void SR_BICUBIC::getW_y(float *w, float t, float a) { getW_x(w, t, a); }
