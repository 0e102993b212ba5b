#include "RemoveStripe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GreyWeight.h"

namespace {

inline int greyWeight(const int *table, int a, int b)
{
    const int d = std::abs(a - b);
    return table[d < RemoveStripe::kGreyTableSize ? d : RemoveStripe::kGreyTableSize - 1];
}

inline int limit(int v, int thr) { return std::min(std::max(v, -thr), thr); }

// out = in - offset[x] along a row, kept to 16 bits.
void subtractOffsets(short *out, const short *in, const int32_t *offset, int w)
{
    int x = 0;
#if defined(__ARM_NEON)
    for (; x + 8 <= w; x += 8) {
        const int16x8_t o = vcombine_s16(vmovn_s32(vld1q_s32(offset + x)), vmovn_s32(vld1q_s32(offset + x + 4)));
        vst1q_s16(out + x, vsubq_s16(vld1q_s16(in + x), o));
    }
#endif
    for (; x < w; ++x) {
        out[x] = static_cast<short>(in[x] - offset[x]);
    }
}

#if defined(__ARM_NEON)
constexpr int kRowChunk = 128;
constexpr int kMaxReach = (RemoveStripe::kMaxWindow - 1) / 2;

// The row window's sums (centre included) of one bordered row, row[-c] to
// row[w - 1 + c] readable: chunk by chunk, the pair weights of every distance
// first, then all of them added in registers.
void rowWindowSums(const short *row, const short *v, int w, int c, const int *table, int32_t *sw, int32_t *swv)
{
    short pairs[kMaxReach][kRowChunk + RemoveStripe::kMaxWindow];
    const short *e[2 * kMaxReach];
    const short *g[2 * kMaxReach];
    for (int x0 = 0; x0 < w; x0 += kRowChunk) {
        const int m = std::min(kRowChunk, w - x0);
        const short *r = row + x0;
        for (int k = 1; k <= c; ++k) {
            // p[j] pairs r[j - c] with r[j - c + k]: the right neighbour of
            // pixel j - c and the left neighbour of pixel j - c + k.
            short *p = pairs[k - 1];
            greyPairWeights(r - c, r - c + k, m + 2 * c - k, table, p);
            e[2 * k - 2] = r + k;
            g[2 * k - 2] = p + c;
            e[2 * k - 1] = r - k;
            g[2 * k - 1] = p + c - k;
        }
        greyNeighbourSums(e, g, 2 * c, v + x0, m, table[0], sw + x0, swv + x0);
    }
}

// Detail v - quotient (0 without weight) and weight (sw * scale) >> 12, both
// kept to 16 bits as the plain loop's casts keep them.
void rowDetailAndWeight(const short *v, const int32_t *sw, const int32_t *q, int w, int scale, short *hi,
                        unsigned short *wt)
{
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const int16x8_t vv = vld1q_s16(v + x);
        const int32x4_t wLow = vld1q_s32(sw + x), wHigh = vld1q_s32(sw + x + 4);
        const int32x4_t dLow = vsubq_s32(vmovl_s16(vget_low_s16(vv)), vld1q_s32(q + x));
        const int32x4_t dHigh = vsubq_s32(vmovl_s16(vget_high_s16(vv)), vld1q_s32(q + x + 4));
        const uint16x8_t weighed = vcombine_u16(vmovn_u32(vcgtq_s32(wLow, vdupq_n_s32(0))),
                                                vmovn_u32(vcgtq_s32(wHigh, vdupq_n_s32(0))));
        const int16x8_t d = vcombine_s16(vmovn_s32(dLow), vmovn_s32(dHigh));
        vst1q_s16(hi + x, vandq_s16(d, vreinterpretq_s16_u16(weighed)));
        vst1q_u16(wt + x, vreinterpretq_u16_s16(vcombine_s16(vshrn_n_s32(vmulq_n_s32(wLow, scale), 12),
                                                              vshrn_n_s32(vmulq_n_s32(wHigh, scale), 12))));
    }
    for (; x < w; ++x) {
        hi[x] = static_cast<short>(sw[x] < 1 ? 0 : v[x] - q[x]);
        wt[x] = static_cast<unsigned short>((sw[x] * scale) >> 12);
    }
}
#endif

}  // namespace

RemoveStripe::RemoveStripe() : m_assist(new AssistanceCommon()) {}

RemoveStripe::~RemoveStripe() { delete m_assist; }

void RemoveStripe::FixedPointGrayFilterRVN(short *high, unsigned short *weight, short *in, int w, int h,
                                           int *greyTable, int winW, int /*winH*/, short *pad, int32_t *sumW,
                                           int32_t *sumWV)
{
    const int bw = winW / 2;
    const int c = (winW - 1) / 2;
    const int stride = w + 2 * bw;
    m_assist->PadMatrix(pad, in, w, h, winW, 1);  // writes every bordered entry
    const int scale = 4096 / winW;
#if !defined(__ARM_NEON)
    // Pair weights of one row live in the bordered buffer behind the bordered
    // frame: the core's buffer holds (w+15)*(h+15) entries, the frame uses
    // (w+2*bw)*h and a row of pairs fewer than w+2*bw.
    short *pairs = pad + stride * h;
#endif
    for (int y = 0; y < h; ++y) {
        const short *row = pad + y * stride + bw;
        const short *v = in + y * w;
        short *hi = high + y * w;
        int32_t *sw = sumW + y * w;
        int32_t *swv = sumWV + y * w;
        unsigned short *wt = weight + y * w;
#if defined(__ARM_NEON)
        rowWindowSums(row, v, w, c, greyTable, sw, swv);
        greyRowDivide(swv, sw, w);
        rowDetailAndWeight(v, sw, swv, w, scale, hi, wt);
#else
        greyRowInit(v, w, greyTable, sw, swv);
        // One weight per pair at distance k serves the left pixel's right
        // neighbour and the right pixel's left neighbour: g[j] pairs row[j - c]
        // with row[j - c + k].
        for (int k = 1; k <= c; ++k) {
            greyPairWeights(row - c, row - c + k, w + 2 * c - k, greyTable, pairs);
            const short *right = row + k;
            const short *left = row - k;
            const short *gr = pairs + c;
            const short *gl = pairs + c - k;
            for (int x = 0; x < w; ++x) {
                sw[x] += gr[x] + gl[x];
                swv[x] += right[x] * gr[x] + left[x] * gl[x];
            }
        }
        greyRowDivide(swv, sw, w);
        for (int x = 0; x < w; ++x) {
            hi[x] = static_cast<short>(sw[x] < 1 ? 0 : v[x] - swv[x]);
            wt[x] = static_cast<unsigned short>((sw[x] * scale) >> 12);
        }
#endif
    }
}

void RemoveStripe::verticalRowFilter(short *high, unsigned short *weight, short *in, int w, int h,
                                     int *greyTable, int win, short *pad, int32_t *sumW, int32_t *sumWV)
{
    FixedPointGrayFilterRVN(high, weight, in, w, h, greyTable, win, 1, pad, sumW, sumWV);
}

void RemoveStripe::RemoveVerStripe(short *out, short *in, int w, int h, int win, int *greyTable, int weightThr,
                                   int detailThr, unsigned short *weight, short *high, int32_t *colSum,
                                   int32_t *colCount, short *pad, int32_t *sumW, int32_t *sumWV)
{
    if (w <= 0 || h <= 0 || win < 1 || win > kMaxWindow) {
        return;
    }
    // The row filter writes every weight and detail; only the sums start at 0.
    std::memset(colSum, 0, sizeof(int32_t) * w);
    std::memset(colCount, 0, sizeof(int32_t) * w);
    verticalRowFilter(high, weight, in, w, h, greyTable, win, pad, sumW, sumWV);
    int x0 = 0;
#if defined(__ARM_NEON)
    // Eight columns at a time down the frame, their sums in registers. A
    // weight is at most 65535: a threshold above that counts nothing.
    if (weightThr <= 0xFFFF) {
        const uint16x8_t thr = vdupq_n_u16(static_cast<unsigned short>(std::max(weightThr, 0)));
        for (; x0 + 8 <= w; x0 += 8) {
            int32x4_t sLow = vdupq_n_s32(0), sHigh = sLow, nLow = sLow, nHigh = sLow;
            for (int y = 0; y < h; ++y) {
                const int16x8_t counted = vreinterpretq_s16_u16(vcgeq_u16(vld1q_u16(weight + y * w + x0), thr));
                const int16x8_t hi = vandq_s16(vld1q_s16(high + y * w + x0), counted);
                sLow = vaddw_s16(sLow, vget_low_s16(hi));
                sHigh = vaddw_s16(sHigh, vget_high_s16(hi));
                nLow = vsubw_s16(nLow, vget_low_s16(counted));  // a counted lane is -1
                nHigh = vsubw_s16(nHigh, vget_high_s16(counted));
            }
            vst1q_s32(colSum + x0, sLow);
            vst1q_s32(colSum + x0 + 4, sHigh);
            vst1q_s32(colCount + x0, nLow);
            vst1q_s32(colCount + x0 + 4, nHigh);
        }
    }
#endif
    for (int y = 0; y < h; ++y) {
        const unsigned short *wt = weight + y * w;
        const short *hi = high + y * w;
        for (int x = x0; x < w; ++x) {
            const int32_t counted = wt[x] >= weightThr ? 1 : 0;
            colSum[x] += counted * hi[x];
            colCount[x] += counted;
        }
    }
    for (int x = 0; x < w; ++x) {
        colSum[x] = colCount[x] == 0 ? 0 : limit(colSum[x] / colCount[x], detailThr);
    }
    for (int y = 0; y < h; ++y) {
        subtractOffsets(out + y * w, in + y * w, colSum, w);
    }
}

void RemoveStripe::FixedPointGrayFilterRHN(short *low, unsigned short *weight, short *in, int w, int h,
                                           int *greyTable, int /*winW*/, int winH, short *pad)
{
    const int bh = winH / 2;
    const int d = (winH - 1) / 2;
    m_assist->PadMatrix(pad, in, w, h, 1, winH);
    const int scale = 4096 / winH;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            const int v = in[i];
            int64_t s = 0;
            int64_t wsum = 0;
            for (int k = -d; k <= d; ++k) {
                const int e = pad[(y + bh + k) * w + x];
                const int g = greyWeight(greyTable, v, e);
                s += static_cast<int64_t>(e) * g;
                wsum += g;
            }
            weight[i] = static_cast<unsigned short>((wsum * scale) >> 12);
            low[i] = static_cast<short>(wsum == 0 ? v : s / wsum);
        }
    }
}

void RemoveStripe::RemoveHorStripe(short *out, short *in, int w, int h, int win, int *greyTable, int weightThr,
                                   int detailThr, short *low, unsigned short *weight, short *high,
                                   short *rowOffset, short *pad)
{
    if (w <= 0 || h <= 0 || win < 1 || win > kMaxWindow) {
        return;
    }
    const size_t n = static_cast<size_t>(w) * h;
    std::memset(low, 0, sizeof(short) * n);
    std::memset(weight, 0, sizeof(unsigned short) * n);
    std::memset(high, 0, sizeof(short) * n);
    std::memset(rowOffset, 0, sizeof(short) * h);
    FixedPointGrayFilterRHN(low, weight, in, w, h, greyTable, 1, win, pad);
    for (size_t i = 0; i < n; ++i) {
        high[i] = static_cast<short>(limit(in[i] - low[i], detailThr));
    }
    for (int y = 0; y < h; ++y) {
        int32_t sum = 0;
        int32_t count = 0;
        for (int x = 0; x < w; ++x) {
            if (weight[y * w + x] >= weightThr) {
                sum += high[y * w + x];
                ++count;
            }
        }
        rowOffset[y] = static_cast<short>(limit(count == 0 ? 0 : sum / count, detailThr));
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out[y * w + x] = static_cast<short>(in[y * w + x] - rowOffset[y]);
        }
    }
}
