#include "SpaceFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "GreyWeight.h"
#include "SampleSpan.h"

namespace {

#if defined(__ARM_NEON)
// out = the quotient where the window had weight, else the pixel's own value,
// kept to 16 bits as the plain loop's cast keeps it.
void quotientOrValue(const short *v, const int32_t *sw, const int32_t *q, int w, short *out)
{
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const uint16x8_t weighed = vcombine_u16(vmovn_u32(vcgtq_s32(vld1q_s32(sw + x), vdupq_n_s32(0))),
                                                vmovn_u32(vcgtq_s32(vld1q_s32(sw + x + 4), vdupq_n_s32(0))));
        const int16x8_t quotient = vcombine_s16(vmovn_s32(vld1q_s32(q + x)), vmovn_s32(vld1q_s32(q + x + 4)));
        vst1q_s16(out + x, vbslq_s16(weighed, quotient, vld1q_s16(v + x)));
    }
    for (; x < w; ++x) {
        out[x] = static_cast<short>(sw[x] > 0 ? q[x] : v[x]);
    }
}
#endif

}  // namespace

SpaceFilter::SpaceFilter() : m_assist(new AssistanceCommon()), m_histOffset(32768) {}

SpaceFilter::~SpaceFilter() { delete m_assist; }

float SpaceFilter::GetGaussGrayWeightTable(int *table, int n, int std)
{
    const float twoVar = 2.0f * static_cast<float>(std) * static_cast<float>(std);
    float e = 0.0f;
    for (int d = 0; d < n; ++d) {
        // A std of 0 is the limit of a vanishing std: only equal values weigh.
        if (twoVar == 0.0f) {
            e = (d == 0) ? 1.0f : 0.0f;
        } else {
            e = expf(-static_cast<float>(d * d) / twoVar);
        }
        table[d] = static_cast<int>(0.5f + 4096.0f * e);
    }
    return e;
}

void SpaceFilter::GetGuassPosWeightTable(int *table, int winW, int winH, int std)
{
    // std^2 in float: the same value as the integer square wherever that fits.
    const float denom = 0.02f * (static_cast<float>(std) * static_cast<float>(std)) + 0.01f;
    const int cx = (winW - 1) / 2;
    const int cy = (winH - 1) / 2;
    float sum = 0.0f;
    int k = 0;
    for (int i = -cy; i <= cy; ++i) {
        for (int j = -cx; j <= cx; ++j) {
            const float o = expf(static_cast<float>(-i * i - j * j) / denom);
            table[k++] = static_cast<int>(0.5f + 4096.0f * o);
            sum += o;
        }
    }
    // Normalised by the unrounded sum so the entries add up to about 4096 (Q12).
    for (int i = 0; i < k; ++i) {
        table[i] = static_cast<int>(static_cast<float>(table[i]) / sum);
    }
}

void SpaceFilter::SpaceDomainFilter(stIrContent *content, stIrPara *para, int *posTable, int *greyTable,
                                    short *pad, int32_t *sumWV, int32_t *sumW)
{
    short *src = content->pst_src_img->pus_data;
    short *dst = content->pst_dst_img->pus_data;
    const int w = content->pst_src_img->width;
    const int h = content->pst_src_img->height;
    if (para->rn_arith_type == 1) {
        greyFilter(dst, src, w, h, greyTable, para->rn_win_size, pad, sumWV, sumW);
    } else if (para->rn_arith_type == 0) {
        GaussianFilter(dst, src, w, h, para->rn_win_size, posTable, pad);
    }
}

void SpaceFilter::greyFilter(short *dst, short *src, int w, int h, int *greyTable, int win, short *pad,
                             int32_t *sumWV, int32_t *sumW)
{
    FixedPointGrayFilter(dst, src, w, h, greyTable, win, win, pad, sumWV, sumW);
}

void SpaceFilter::FixedPointGrayFilter(short *dst, short *src, int w, int h, int *greyTable, int /*winW*/,
                                       int /*winH*/, short *pad, int32_t *sumWV, int32_t *sumW)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    // Always a 3x3 window: nine weights of at most 4096 times |value| <= 32768
    // keep the 32-bit sums exact. Each pair of neighbours shares one weight, so
    // a pixel costs four look-ups: the horizontal pair of its row and the
    // vertical and both diagonal pairs between padded rows r and r + 1 (the
    // "down" set of row r - 1, the "up" set of row r). The pair rows live in the
    // bordered buffer behind the bordered frame ((w+15)*(h+15) entries in all).
    const int stride = w + 2;
    m_assist->PadMatrix(pad, src, w, h, 3, 3);
    short *gH = pad + stride * (h + 2);
    short *sets[2] = {gH + (w + 1), gH + (w + 1) + (3 * w + 2)};
    // V[x]: (x+1, r)-(x+1, r+1); D[p]: (p, r)-(p+1, r+1); A[p]: (p+1, r)-(p, r+1).
    auto pairsBelow = [&](int r, short *set) {
        const short *a = pad + r * stride;
        const short *b = a + stride;
        greyPairWeights(a + 1, b + 1, w, greyTable, set);
        greyPairWeights(a, b + 1, w + 1, greyTable, set + w);
        greyPairWeights(a + 1, b, w + 1, greyTable, set + 2 * w + 1);
    };
    pairsBelow(0, sets[0]);
    for (int y = 0; y < h; ++y) {
        const short *r0 = pad + y * stride;
        const short *r1 = r0 + stride;
        const short *r2 = r1 + stride;
        const short *up = sets[y & 1];
        short *down = sets[(y + 1) & 1];
        pairsBelow(y + 1, down);
        greyPairWeights(r1, r1 + 1, w + 1, greyTable, gH);
        const short *v = src + y * w;
        int32_t *sw = sumW + y * w;
        int32_t *swv = sumWV + y * w;
        // Neighbours and their pair weights: left, right, up, down, up-left,
        // down-right, up-right, down-left.
        const short *e[8] = {r1, r1 + 2, r0 + 1, r2 + 1, r0, r2 + 2, r0 + 2, r2};
        const short *g[8] = {gH, gH + 1, up, down, up + w, down + w + 1, up + 2 * w + 2, down + 2 * w + 1};
        short *out = dst + y * w;
#if defined(__ARM_NEON)
        greyNeighbourSums(e, g, 8, v, w, greyTable[0], sw, swv);
        greyRowDivide(swv, sw, w);
        quotientOrValue(v, sw, swv, w, out);
#else
        const int32_t g0 = greyTable[0];
        for (int x = 0; x < w; ++x) {
            int32_t a = g0;
            int32_t b = v[x] * g0;
            for (int k = 0; k < 8; ++k) {
                a += g[k][x];
                b += e[k][x] * g[k][x];
            }
            sw[x] = a;
            swv[x] = b;
        }
        greyRowDivide(swv, sw, w);
        for (int x = 0; x < w; ++x) {
            out[x] = static_cast<short>(sw[x] > 0 ? swv[x] : v[x]);
        }
#endif
    }
}

void SpaceFilter::GaussianFilter(short *dst, short *src, int w, int h, int /*win*/, int *posTable, short *pad)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const int stride = w + 2;
    m_assist->PadMatrix(pad, src, w, h, 3, 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int32_t s = 0;
            int k = 0;
            for (int dy = 0; dy < 3; ++dy) {
                const short *row = pad + (y + dy) * stride + x;
                for (int dx = 0; dx < 3; ++dx) {
                    s += posTable[k++] * row[dx];
                }
            }
            dst[y * w + x] = static_cast<short>(s >> 12);
        }
    }
}

void SpaceFilter::GetHist(unsigned short *hist, int *max, int *min, int *high, int *low, int *mean, short *src,
                          int w, int h, int bins, int upRatio, int downRatio, int offset)
{
    const int n = w * h;
    if (n <= 0) {
        *max = *min = *high = *low = *mean = 0;
        return;
    }
    int minBin = bins - 1;
    int maxBin = 0;
    int64_t sum = 0;
    const SampleSpan span = sample_span(src, n);
    if (span.min + offset >= 0 && span.max + offset <= bins - 1) {
        // Every sample has a bin of its own value (always so with 65536 bins
        // at offset 32768): the bins' span and sum follow from the samples',
        // and the counting pass only counts.
        minBin = span.min + offset;
        maxBin = span.max + offset;
        sum = span.sum + static_cast<int64_t>(n) * offset;
        for (int i = 0; i < n; ++i) {
            // Counts saturate instead of wrapping on frames with more than
            // 65535 pixels in one bin.
            unsigned short &count = hist[src[i] + offset];
            count = static_cast<unsigned short>(count + (count != 0xFFFF));
        }
    } else {
        for (int i = 0; i < n; ++i) {
            int bin = src[i] + offset;
            bin = std::min(std::max(bin, 0), bins - 1);
            if (hist[bin] != 0xFFFF) {
                ++hist[bin];
            }
            minBin = std::min(minBin, bin);
            maxBin = std::max(maxBin, bin);
            sum += bin;
        }
    }
    *mean = static_cast<int>(sum / n) - offset;
    *max = maxBin - offset;
    *min = minBin - offset;
    const int64_t downT = static_cast<int64_t>(n) * downRatio / 1000;
    const int64_t upT = static_cast<int64_t>(n) * upRatio / 1000;
    *low = bins - offset;
    int64_t run = 0;
    for (int b = minBin; b <= maxBin; ++b) {
        run += hist[b];
        if (run >= downT && hist[b] != 0) {
            *low = b - offset;
            break;
        }
    }
    *high = -offset;
    run = 0;
    for (int b = maxBin; b >= minBin; --b) {
        run += hist[b];
        if (run >= upT && hist[b] != 0) {
            *high = b - offset;
            break;
        }
    }
}

void SpaceFilter::MeanTHr(short *src, short *dst, int w, int h, int win, int pointThr, int upThr, int downThr)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    std::memcpy(dst, src, static_cast<size_t>(w) * h * sizeof(short));
    if (win < 1) {
        return;
    }
    const int r = win / 2;
    const float area = static_cast<float>(win * win);
    for (int y = r; y < h - r; ++y) {
        for (int x = r; x < w - r; ++x) {
            const int l = src[y * w + x];
            const int m = std::min(std::max(l, downThr), upThr);
            int out = m;
            if (std::abs(l) < pointThr) {
                float s = 0.0f;
                for (int dy = -r; dy <= r; ++dy) {
                    for (int dx = -r; dx <= r; ++dx) {
                        const int yy = y + dy;
                        const int xx = x + dx;
                        if (yy >= 0 && yy < h && xx >= 0 && xx < w) {
                            s += static_cast<float>(std::abs(src[yy * w + xx]));
                        }
                    }
                }
                if (s / area < static_cast<float>(pointThr)) {
                    out = 0;
                }
            }
            dst[y * w + x] = static_cast<short>(out);
        }
    }
}

void SpaceFilter::HSM(stIrContent *content, stIrPara *para, int frame, short *prev, short *diff,
                      unsigned short *hist)
{
    short *s = content->pst_src_img->pus_data;
    short *dst = content->pst_dst_img->pus_data;
    const int w = content->pst_src_img->width;
    const int h = content->pst_src_img->height;
    if (w <= 0 || h <= 0) {
        return;
    }
    const size_t n = static_cast<size_t>(w) * h;
    if (frame == 0) {
        std::memcpy(prev, s, n * sizeof(short));
        std::memcpy(dst, s, n * sizeof(short));
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        diff[i] = static_cast<short>(s[i] - prev[i]);
    }
    std::memset(hist, 0, kHistBins * sizeof(unsigned short));
    int mx, mn, hi, lo, mean;
    GetHist(hist, &mx, &mn, &hi, &lo, &mean, diff, w, h, kHistBins, 1, 1, m_histOffset);
    const int f = hi - lo + 1;
    int gain = para->hsm_stayWeight;
    if (f >= para->hsm_stayThr && f < para->hsm_stayThr + para->hsm_interval) {
        gain = static_cast<int>(para->hsm_intercept + static_cast<float>(f) * para->hsm_slope);
    }
    if (para->hsm_midfilterSwitch) {
        // The filtered difference goes through the destination plane, which the
        // output overwrites anyway, so the previous frame stays intact.
        MeanTHr(diff, dst, w, h, para->hsm_midfilterWinSize, para->hsm_point_thr, para->hsm_delta_upthr,
                para->hsm_delta_downthr);
        std::memcpy(diff, dst, n * sizeof(short));
        for (size_t i = 0; i < n; ++i) {
            const int64_t v = s[i] + static_cast<int64_t>(gain) * diff[i];
            dst[i] = static_cast<short>(std::min<int64_t>(std::max<int64_t>(v, -32767), 32767));
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            const int64_t v = s[i] + static_cast<int64_t>(gain) * (s[i] - prev[i]);
            dst[i] = static_cast<short>(std::min<int64_t>(std::max<int64_t>(v, -32767), 32767));
        }
    }
    std::memcpy(prev, s, n * sizeof(short));
}
