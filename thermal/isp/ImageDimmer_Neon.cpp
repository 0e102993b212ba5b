#include "ImageDimmer_Neon.h"

#include <algorithm>
#include <cstring>

#include "NeonIntrinsics.h"

void ImageDimmer_Neon::manualTone(unsigned char *dst, short *src, int w, int h, stIrPara *p)
{
    DRCManualTone(dst, src, w, h, p->manultone_maxy16, p->manultone_miny16);
}

void ImageDimmer_Neon::DRCManualTone(unsigned char *dst, short *src, int w, int h, int maxY16, int minY16)
{
    const int n = w * h;
    if (n <= 0) return;
    if (maxY16 < minY16) {
        std::memset(dst, 0, n);
        return;
    }
    // Equal limits: a zero-width window, everything from the limit up is white.
    const int range = maxY16 - minY16;
    const int k = range == 0 ? 0 : 130560 / range;  // 255 << 9 over the window: Q9 gain
    // Within the window (y - minY16) * k <= 130560, so the products stay in 32
    // bits; outside it the offset is limited to the window first.
    auto grey = [&](int y) -> unsigned char {
        if (y < minY16) return 0;
        if (y > maxY16 || range == 0) return 255;
        return static_cast<unsigned char>(std::min(((y - minY16) * k) >> 9, 255));
    };
    const int16x8_t lo = vdupq_n_s16(static_cast<int16_t>(std::clamp(minY16, -32768, 32767)));
    const int16x8_t hi = vdupq_n_s16(static_cast<int16_t>(std::clamp(maxY16, -32768, 32767)));
    const int32x4_t lo32 = vdupq_n_s32(minY16);
    const int32x4_t zero = vdupq_n_s32(0);
    const int32x4_t span = vdupq_n_s32(range);
    const uint8x8_t white = vdup_n_u8(255);
    // Limits beyond the int16 range (the parameters are int16, the call is not)
    // are left to the scalar form.
    const bool vector = minY16 >= -32768 && maxY16 <= 32767;
    int i = 0;
    for (; vector && i + 8 <= n; i += 8) {
        const int16x8_t y = vld1q_s16(src + i);
        const int32x4_t t0 = vminq_s32(vmaxq_s32(vsubq_s32(vmovl_s16(vget_low_s16(y)), lo32), zero), span);
        const int32x4_t t1 = vminq_s32(vmaxq_s32(vsubq_s32(vmovl_s16(vget_high_s16(y)), lo32), zero), span);
        const uint16x4_t g0 = vqmovun_s32(vshrq_n_s32(vmulq_n_s32(t0, k), 9));
        const uint16x4_t g1 = vqmovun_s32(vshrq_n_s32(vmulq_n_s32(t1, k), 9));
        uint8x8_t g = vqmovn_u16(vcombine_u16(g0, g1));  // below the window t = 0 gives 0
        const uint8x8_t above = vmovn_u16(range == 0 ? vcgeq_s16(y, lo) : vcgtq_s16(y, hi));
        g = vbsl_u8(above, white, g);
        vst1_u8(dst + i, g);
    }
    for (; i < n; ++i) dst[i] = grey(src[i]);
}
