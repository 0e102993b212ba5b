#pragma once
// Smallest and largest of n 16-bit samples and their sum: the scan of a whole
// frame that the compression curves and the temperature matrix make before
// they build a table over the frame's span. On the device NEON takes eight
// samples a step (the 32-bit core's -O2 leaves the plain loop scalar, about
// ten instructions a sample); elsewhere the compiler vectorises the plain loop.
#include <cstdint>

#if defined(__ARM_NEON)
#include <arm_neon.h>
#endif

struct SampleSpan {
    int min;
    int max;
    int64_t sum;  // 0 from sample_range
};

namespace sample_span_detail {

template <bool kSum>
inline SampleSpan scan(const short *p, int n)
{
    int i = 0;
    int lo = p[0], hi = p[0];
    int64_t sum = 0;
#if defined(__ARM_NEON)
    if (n >= 8) {
        int16x8_t vlo = vld1q_s16(p), vhi = vlo;
        // Each 32-bit lane takes two samples a step: 2^15 steps stay exact.
        constexpr int kBlock = 8 << 15;
        while (i + 8 <= n) {
            const int end = n - i > kBlock ? i + kBlock : n;
            int32x4_t acc = vdupq_n_s32(0);
            for (; i + 8 <= end; i += 8) {
                const int16x8_t v = vld1q_s16(p + i);
                vlo = vminq_s16(vlo, v);
                vhi = vmaxq_s16(vhi, v);
                if constexpr (kSum)
                    acc = vpadalq_s16(acc, v);
            }
            if constexpr (kSum) {
                const int64x2_t pairs = vpaddlq_s32(acc);
                sum += vgetq_lane_s64(pairs, 0) + vgetq_lane_s64(pairs, 1);
            }
        }
        int16x4_t l = vpmin_s16(vget_low_s16(vlo), vget_high_s16(vlo));
        l = vpmin_s16(l, l);
        l = vpmin_s16(l, l);
        int16x4_t h = vpmax_s16(vget_low_s16(vhi), vget_high_s16(vhi));
        h = vpmax_s16(h, h);
        h = vpmax_s16(h, h);
        lo = vget_lane_s16(l, 0);
        hi = vget_lane_s16(h, 0);
    }
#endif
    // 32-bit partial sums of at most 2^16 samples each stay exact, and the
    // compiler vectorises them where a 64-bit sum of each sample costs more.
    // The extremes are kept as 16-bit values, which vectorise at full width.
    constexpr int kPart = 1 << 16;
    short lo16 = static_cast<short>(lo), hi16 = static_cast<short>(hi);
    while (i < n) {
        const int end = n - i > kPart ? i + kPart : n;
        int32_t part = 0;
        for (; i < end; ++i) {
            lo16 = p[i] < lo16 ? p[i] : lo16;
            hi16 = p[i] > hi16 ? p[i] : hi16;
            if constexpr (kSum)
                part += p[i];
        }
        sum += part;
    }
    return {lo16, hi16, sum};
}

}  // namespace sample_span_detail

// Smallest and largest sample and the sum; n > 0.
inline SampleSpan sample_span(const short *p, int n) { return sample_span_detail::scan<true>(p, n); }

// Smallest and largest sample only; n > 0.
inline SampleSpan sample_range(const short *p, int n) { return sample_span_detail::scan<false>(p, n); }
