#include "TimeFilter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace {

constexpr int kMotionCap = TimeFilter::kTableSize - 1;

// |a - b| of every entry, saturated so that a jump of more than 32767 counts
// never reads as negative motion; written over b.
void absoluteChange(const short *a, short *b, int n)
{
    int i = 0;
#if defined(__ARM_NEON)
    // The distance of two int16 values is exact in an unsigned 16-bit lane.
    for (; i + 8 <= n; i += 8) {
        const uint16x8_t d = vreinterpretq_u16_s16(vabdq_s16(vld1q_s16(a + i), vld1q_s16(b + i)));
        vst1q_s16(b + i, vreinterpretq_s16_u16(vminq_u16(d, vdupq_n_u16(32767))));
    }
#endif
    for (; i < n; ++i) {
        const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        b[i] = static_cast<short>(d > 32767 ? 32767 : d);
    }
}

// Motion of one row: the eight changes a[x..x+3] and b[x..x+3] summed, >> 3,
// capped at the table's last entry.
void rowMotion(const short *a, const short *b, int w, short *d)
{
    int x = 0;
#if defined(__ARM_NEON)
    // The changes are at most 32767: a saturating 16-bit sum is the true sum
    // wherever that is below 65535, and beyond it both are far above the cap.
    for (; x + 8 <= w; x += 8) {
        uint16x8_t s = vqaddq_u16(vreinterpretq_u16_s16(vld1q_s16(a + x)), vreinterpretq_u16_s16(vld1q_s16(a + x + 1)));
        s = vqaddq_u16(s, vreinterpretq_u16_s16(vld1q_s16(a + x + 2)));
        s = vqaddq_u16(s, vreinterpretq_u16_s16(vld1q_s16(a + x + 3)));
        for (int k = 0; k < 4; ++k) s = vqaddq_u16(s, vreinterpretq_u16_s16(vld1q_s16(b + x + k)));
        vst1q_s16(d + x, vreinterpretq_s16_u16(vminq_u16(vshrq_n_u16(s, 3), vdupq_n_u16(kMotionCap))));
    }
#endif
    for (; x < w; ++x) {
        const int m = (a[x] + a[x + 1] + a[x + 2] + a[x + 3] + b[x] + b[x + 1] + b[x + 2] + b[x + 3]) >> 3;
        d[x] = static_cast<short>(m > kMotionCap ? kMotionCap : m);
    }
}

// out = last = (last * wt + in * (4096 - wt)) >> 12 with wt = table[motion].
void blend(short *out, short *last, const short *in, const short *motion, int n, const int *table)
{
    int i = 0;
#if defined(__ARM_NEON)
    // in * 4096 + (last - in) * wt is the same integer, with one product fewer;
    // the weights are gathered by lane loads (NEON has no gather).
    for (; i + 8 <= n; i += 8) {
        int32x4_t wLow = vld1q_dup_s32(table + motion[i]);
        wLow = vld1q_lane_s32(table + motion[i + 1], wLow, 1);
        wLow = vld1q_lane_s32(table + motion[i + 2], wLow, 2);
        wLow = vld1q_lane_s32(table + motion[i + 3], wLow, 3);
        int32x4_t wHigh = vld1q_dup_s32(table + motion[i + 4]);
        wHigh = vld1q_lane_s32(table + motion[i + 5], wHigh, 1);
        wHigh = vld1q_lane_s32(table + motion[i + 6], wHigh, 2);
        wHigh = vld1q_lane_s32(table + motion[i + 7], wHigh, 3);
        const int16x8_t v = vld1q_s16(in + i);
        const int16x8_t l = vld1q_s16(last + i);
        const int32x4_t low = vmlaq_s32(vshll_n_s16(vget_low_s16(v), 12), vsubl_s16(vget_low_s16(l), vget_low_s16(v)), wLow);
        const int32x4_t high = vmlaq_s32(vshll_n_s16(vget_high_s16(v), 12), vsubl_s16(vget_high_s16(l), vget_high_s16(v)), wHigh);
        const int16x8_t o = vcombine_s16(vshrn_n_s32(low, 12), vshrn_n_s32(high, 12));
        vst1q_s16(out + i, o);
        vst1q_s16(last + i, o);
    }
#endif
    for (; i < n; ++i) {
        const int wt = table[motion[i]];
        out[i] = static_cast<short>((last[i] * wt + in[i] * (4096 - wt)) >> 12);
        last[i] = out[i];
    }
}

}  // namespace

TimeFilter::TimeFilter() : m_assist(new AssistanceCommon()) {}

TimeFilter::~TimeFilter() { delete m_assist; }

void TimeFilter::GetTFFGuassWeight(stIrPara *para, int *table)
{
    // std * std as an integer, widened so that any std squares without overflow.
    const int64_t std2 = static_cast<int64_t>(para->tff_std) * para->tff_std;
    for (int i = 0; i < kTableSize; ++i) {
        // A std of 0 is the limit of a vanishing std: only an unchanged
        // neighbourhood keeps the previous output.
        float e;
        if (std2 == 0) {
            e = (i == 0) ? 1.0f : 0.0f;
        } else {
            e = expf(-(static_cast<float>(i * i) * 0.5f) / static_cast<float>(std2));
        }
        const float r = (e + e) / (e + 1.0f);
        table[i] = static_cast<int>(4096.0 * std::pow(static_cast<double>(r), 5.0));
    }
}

void TimeFilter::TimeNoiseFliter(short *out, short *in, int w, int h, int padCols, int padRows, short *diff,
                                 short *pad, short *lastPad, int frame, short *last, int *table)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const int bw = padCols / 2;
    const int bh = padRows / 2;
    const int stride = w + 2 * bw;
    const int padSize = stride * (h + 2 * bh);
    const size_t n = static_cast<size_t>(w) * h;
    // PadMatrix writes every entry of the bordered area and every diff entry is
    // written below, so nothing needs clearing first.
    m_assist->PadMatrix(pad, in, w, h, padCols, padRows);
    if (frame == 0) {
        m_assist->PadMatrix(lastPad, in, w, h, padCols, padRows);
        std::memcpy(out, in, n * sizeof(short));
        std::memcpy(last, out, n * sizeof(short));
        return;
    }
    m_assist->PadMatrix(lastPad, last, w, h, padCols, padRows);
    absoluteChange(pad, lastPad, padSize);
    // Motion of pixel (x, y): mean of the absolute differences at rows y-1, y and
    // columns x-1..x+2; needs at least one border row and two border columns.
    const int r0 = bh - 1;
    const int c0 = bw - 1;
    const bool fits = r0 >= 0 && c0 >= 0 && bw >= 2;
    for (int y = 0; y < h; ++y) {
        short *dRow = diff + y * w;
        if (!fits) {
            std::memset(dRow, 0, sizeof(short) * w);
            continue;
        }
        const short *a = lastPad + (y + r0) * stride + c0;
        rowMotion(a, a + stride, w, dRow);
    }
    blend(out, last, in, diff, static_cast<int>(n), table);
}
