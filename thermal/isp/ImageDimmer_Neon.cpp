#include "ImageDimmer_Neon.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "InfraredCoreAlloc.h"
#include "NeonIntrinsics.h"

namespace {

constexpr int kLinear = 0, kPlateau = 1, kMix = 2;  // the curves that take a histogram

// Bin of one value as the plain stage files it: value + offset within the bins.
inline unsigned short bin_of(int value, int offset, int bins)
{
    return static_cast<unsigned short>(std::clamp(value + offset, 0, bins - 1));
}

}  // namespace

ImageDimmer_Neon::~ImageDimmer_Neon() { irFree(m_y16); }

unsigned short *ImageDimmer_Neon::workFor(int n, bool announce)
{
    if (n <= 0) return nullptr;
    if (n > m_y16Count) {
        irFree(m_y16);
        m_y16 = irAlloc<unsigned short>(n);
        m_y16Count = m_y16 != nullptr ? n : 0;
        m_filedFrom = nullptr;
        if (m_y16 != nullptr && announce) std::fputs("y16 malloc !!! ", stdout);
    }
    return m_y16;
}

void ImageDimmer_Neon::prepareWork(int n, int drtType)
{
    if (drtType == kLinear || drtType == kPlateau || drtType == kMix) workFor(n, drtType != kLinear);
}

void ImageDimmer_Neon::ModelDRT(stIrContent *c, stIrPara *p, int frame, int *state, int maxGain, int offset)
{
    prepareWork(c->pst_src_img->width * c->pst_src_img->height, p->drt_type);
    ImageDimmer::ModelDRT(c, p, frame, state, maxGain, offset);
}

void ImageDimmer_Neon::FixedPointIIE(unsigned char *dst, short *src, int w, int h, stIrPara *p, int *posTable,
                                     short *detail, unsigned char *baseY8, short *baseY16, short *pad, int frame,
                                     int *state, int maxGain, int offset)
{
    prepareWork(w * h, p->drt_type);
    ImageDimmer::FixedPointIIE(dst, src, w, h, p, posTable, detail, baseY8, baseY16, pad, frame, state, maxGain,
                               offset);
}

void ImageDimmer_Neon::GetHist(unsigned short *hist, int *max, int *min, int *high, int *low, int *mean, short *src,
                               int w, int h, int bins, int upRatio, int downRatio, int offset)
{
    const int n = w * h;
    // Bins beyond 16 bits do not fit the work buffer: the plain filing then.
    unsigned short *y16 = bins >= 1 && bins <= 65536 ? workFor(n, false) : nullptr;
    if (y16 == nullptr) {
        m_filedFrom = nullptr;
        ImageDimmer::GetHist(hist, max, min, high, low, mean, src, w, h, bins, upRatio, downRatio, offset);
        return;
    }
    const int32x4_t off = vdupq_n_s32(offset);
    const int32x4_t zero = vdupq_n_s32(0);
    const int32x4_t top = vdupq_n_s32(bins - 1);
    uint16x8_t lowest = vdupq_n_u16(0xFFFF);
    uint16x8_t highest = vdupq_n_u16(0);
    uint64x2_t sum = vdupq_n_u64(0);
    auto count = [hist](unsigned short bin) {
        if (hist[bin] != 0xFFFF) ++hist[bin];  // 16-bit counts saturate as in the plain stage
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const int16x8_t v = vld1q_s16(src + i);
        const int32x4_t b0 = vminq_s32(vmaxq_s32(vaddq_s32(vmovl_s16(vget_low_s16(v)), off), zero), top);
        const int32x4_t b1 = vminq_s32(vmaxq_s32(vaddq_s32(vmovl_s16(vget_high_s16(v)), off), zero), top);
        const uint16x8_t b = vcombine_u16(vmovn_u32(vreinterpretq_u32_s32(b0)), vmovn_u32(vreinterpretq_u32_s32(b1)));
        vst1q_u16(y16 + i, b);
        lowest = vminq_u16(lowest, b);
        highest = vmaxq_u16(highest, b);
        sum = vpadalq_u32(sum, vpaddlq_u16(b));
        for (int k = 0; k < 8; ++k) count(y16[i + k]);
    }
    uint16_t lanes[8];
    vst1q_u16(lanes, lowest);
    int minBin = bins - 1;
    for (uint16_t l : lanes) minBin = std::min<int>(minBin, l);
    vst1q_u16(lanes, highest);
    int maxBin = 0;
    for (uint16_t l : lanes) maxBin = std::max<int>(maxBin, l);
    uint64_t total = vgetq_lane_u64(sum, 0) + vgetq_lane_u64(sum, 1);
    // The pixels after the last whole group of eight.
    for (; i < n; ++i) {
        y16[i] = bin_of(src[i], offset, bins);
        count(y16[i]);
        minBin = std::min<int>(minBin, y16[i]);
        maxBin = std::max<int>(maxBin, y16[i]);
        total += y16[i];
    }
    m_filedFrom = src;
    m_filedCount = n;

    *mean = static_cast<int>(static_cast<int64_t>(total / static_cast<uint64_t>(n))) - offset;
    *max = maxBin - offset;
    *min = minBin - offset;
    // From either end the first occupied bin at which the running count reaches
    // the per mille threshold.
    auto level = [&](int from, int step, int64_t threshold, int none) {
        int64_t run = 0;
        for (int b = from; b >= minBin && b <= maxBin; b += step) {
            run += hist[b];
            if (run >= threshold && hist[b] != 0) return b - offset;
        }
        return none;
    };
    *low = level(minBin, 1, static_cast<int64_t>(n) * downRatio / 1000, bins - offset);
    *high = level(maxBin, -1, static_cast<int64_t>(n) * upRatio / 1000, -offset);
}

void ImageDimmer_Neon::mapLinear(unsigned char *dst, short *src, int n, const unsigned char *table, int offset)
{
    if (m_filedFrom != src || m_filedCount != n) {
        ImageDimmer::mapLinear(dst, src, n, table, offset);
        return;
    }
    // The filed bins are the table's indices already: no offset, no sign
    // extension. A table lookup has no vector form, so this stays a loop of loads.
    for (int i = 0; i < n; ++i) dst[i] = table[m_y16[i]];
}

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
