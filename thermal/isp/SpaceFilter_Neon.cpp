/*
 * Smooths the 16-bit image with 3x3 Gaussian or grey-weighted sums and amplifies frame-to-frame
 * change, in vector loops of eight pixels with scalar loops for what is left. Both filters first
 * have m_assist copy the frame into pad with a one-pixel border, then read neighbours from there,
 * so no pixel needs an edge case. HSM works without a border: it measures the spread of the change
 * over the whole frame, picks one gain from it and applies that to every pixel. Its state between
 * calls is the caller's prev plane, which a call with frame 0 has to seed.
 */
#include "SpaceFilter_Neon.h"

#include <algorithm>
#include <cstring>

#include "GreyWeightNeon.h"

void SpaceFilter_Neon::greyFilter(short *dst, short *src, int w, int h, int *greyTable, int win, short *pad,
                                  int32_t *sumWV, int32_t *sumW)
{
    // FixedPointGrayFilter is not virtual, so this override is what leads a call made through the
    // base class to the version below.
    FixedPointGrayFilter(dst, src, w, h, greyTable, win, win, pad, sumWV, sumW);
}

void SpaceFilter_Neon::GaussianFilter(short *dst, short *src, int w, int h, int /*win*/, int *posTable, short *pad)
{
    if (w <= 0 || h <= 0) return;
    // One border column on each side: pixel (x, y) sits at column x + 1 of padded row y + 1, so k
    // = 4 is the centre.
    const int stride = w + 2;
    m_assist->PadMatrix(pad, src, w, h, 3, 3);
    int16_t weight[9];  // Q12, at most 4096
    for (int k = 0; k < 9; ++k) weight[k] = static_cast<int16_t>(posTable[k]);
    for (int y = 0; y < h; ++y) {
        const short *rows[3] = {pad + y * stride, pad + (y + 1) * stride, pad + (y + 2) * stride};
        short *out = dst + y * w;
        int x = 0;
        // The last load, at column offset 2, ends at x + 9, which for x = w - 8 is w + 1, the
        // final entry of the padded row.
        for (; x + 8 <= w; x += 8) {
            int32x4_t s0 = vdupq_n_s32(0), s1 = vdupq_n_s32(0);
            for (int k = 0; k < 9; ++k) {
                const int16x8_t n = vld1q_s16(rows[k / 3] + x + k % 3);
                s0 = vmlal_n_s16(s0, vget_low_s16(n), weight[k]);
                s1 = vmlal_n_s16(s1, vget_high_s16(n), weight[k]);
            }
            // (S >> 12) + ((S >> 11) & 1) is (S + 2048) >> 12: the rounding,
            // saturating narrow.
            vst1q_s16(out + x, vcombine_s16(vqrshrn_n_s32(s0, 12), vqrshrn_n_s32(s1, 12)));
        }
        for (; x < w; ++x) {
            int32_t s = 0;
            for (int k = 0; k < 9; ++k) s += weight[k] * rows[k / 3][x + k % 3];
            // Halves round upwards for either sign, matching the vector loop: s = 6144 (1.5) gives
            // 1 + 1 = 2, and s = -6144 gives -2 + 1 = -1.
            out[x] = static_cast<short>(std::clamp((s >> 12) + ((s >> 11) & 1), -32768, 32767));
        }
    }
}

void SpaceFilter_Neon::FixedPointGrayFilter(short *dst, short *src, int w, int h, int *greyTable, int /*winW*/,
                                            int /*winH*/, short *pad, int32_t * /*sumWV*/, int32_t * /*sumW*/)
{
    if (w <= 0 || h <= 0) return;
    const int stride = w + 2;
    const GreyTable16 table(greyTable, true);
    m_assist->PadMatrix(pad, src, w, h, 3, 3);
    // A table whose weights are all 0 leaves the pixel as it is, as in the plain
    // stage (the centre's own weight is never 0 with a real table).
    auto finish = [](int v, int32_t vsum, uint32_t wsum) {
        return static_cast<short>(wsum == 0 ? v : truncQuotient(vsum, wsum));
    };
    for (int y = 0; y < h; ++y) {
        const short *rows[3] = {pad + y * stride, pad + (y + 1) * stride, pad + (y + 2) * stride};
        const short *v = src + y * w;
        short *out = dst + y * w;
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            const int16x8_t centre = vld1q_s16(v + x);
            WeightedSums8 s;
            for (int k = 0; k < 9; ++k) {
                const int16x8_t n = vld1q_s16(rows[k / 3] + x + k % 3);
                s.add(n, greyWeights8(centre, n, table));
            }
            int32_t vsum[8];
            uint32_t wsum[8];
            s.store(vsum, wsum);
            // The quotient is taken lane by lane through the same finish as in the scalar loop, so
            // both follow one rule, including that for a zero weight sum.
            for (int k = 0; k < 8; ++k) out[x + k] = finish(v[x + k], vsum[k], wsum[k]);
        }
        for (; x < w; ++x) {
            int32_t vsum = 0;
            uint32_t wsum = 0;
            for (int k = 0; k < 9; ++k) {
                const int n = rows[k / 3][x + k % 3];
                const int g = table.at(v[x], n);
                wsum += g;
                vsum += n * g;
            }
            out[x] = finish(v[x], vsum, wsum);
        }
    }
}

void SpaceFilter_Neon::HSM(stIrContent *content, stIrPara *para, int frame, short *prev, short *diff,
                           unsigned short *hist)
{
    short *s = content->pst_src_img->pus_data;
    short *dst = content->pst_dst_img->pus_data;
    const int w = content->pst_src_img->width;
    const int h = content->pst_src_img->height;
    if (w <= 0 || h <= 0) return;
    const int n = w * h;
    // With no earlier frame there is no change to amplify: the source passes through and seeds
    // prev, while diff and hist stay untouched.
    if (frame == 0) {
        std::memcpy(prev, s, n * sizeof(short));
        std::memcpy(dst, s, n * sizeof(short));
        return;
    }
    int i = 0;
    // This plane only feeds the histogram. The output pass below forms the difference again at
    // full width.
    for (; i + 8 <= n; i += 8) vst1q_s16(diff + i, vsubq_s16(vld1q_s16(s + i), vld1q_s16(prev + i)));
    for (; i < n; ++i) diff[i] = static_cast<short>(s[i] - prev[i]);
    std::memset(hist, 0, kHistBins * sizeof(unsigned short));
    int mx, mn, hi, lo, mean;
    // The ratios of 1 per mille drop the extremes at both ends, so a few outlying pixels do not
    // decide the gain.
    GetHist(hist, &mx, &mn, &hi, &lo, &mean, diff, w, h, kHistBins, 1, 1, m_histOffset);
    const int range = hi - lo + 1;
    // The threshold itself counts as motion: hi = 6 and lo = -5 give a range of 12, which takes
    // hsm_weight when hsm_stayThr is 12 and hsm_stayWeight when it is 13.
    const int gain = range < para->hsm_stayThr ? para->hsm_stayWeight : para->hsm_weight;
    // src + gain x (src - prev), limited to +-32767 as in the plain stage. The
    // vector form keeps the product in 32 bits: |src - prev| < 2^16, so gains up
    // to 2^14 in size; larger ones take the 64-bit scalar form.
    auto scalar = [&](int k) {
        const int64_t v = s[k] + static_cast<int64_t>(gain) * (s[k] - prev[k]);
        dst[k] = static_cast<short>(std::clamp<int64_t>(v, -32767, 32767));
    };
    i = 0;
    if (gain >= -(1 << 14) && gain <= (1 << 14)) {
        const int32x4_t top = vdupq_n_s32(32767), bottom = vdupq_n_s32(-32767);
        for (; i + 8 <= n; i += 8) {
            const int16x8_t a = vld1q_s16(s + i), b = vld1q_s16(prev + i);
            int32x4_t v0 = vmlaq_n_s32(vmovl_s16(vget_low_s16(a)), vsubl_s16(vget_low_s16(a), vget_low_s16(b)), gain);
            int32x4_t v1 =
                vmlaq_n_s32(vmovl_s16(vget_high_s16(a)), vsubl_s16(vget_high_s16(a), vget_high_s16(b)), gain);
            v0 = vmaxq_s32(vminq_s32(v0, top), bottom);
            v1 = vmaxq_s32(vminq_s32(v1, top), bottom);
            // vmovn_s32 merely drops the upper halves, so the limiting has to come first.
            vst1q_s16(dst + i, vcombine_s16(vmovn_s32(v0), vmovn_s32(v1)));
        }
    }
    // Finishes the last pixels, or does the whole frame when the gain was too large for the vector
    // loop and i is still 0.
    for (; i < n; ++i) scalar(i);
    // Must follow the output pass, which reads prev. It keeps the source rather than the output,
    // so the gain does not feed back into the next frame; the destination must therefore not share
    // memory with the source.
    std::memcpy(prev, s, n * sizeof(short));
}
