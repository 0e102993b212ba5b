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
    // Pair weights of one row live in the bordered buffer behind the bordered
    // frame: the core's buffer holds (w+15)*(h+15) entries, the frame uses
    // (w+2*bw)*h and a row of pairs fewer than w+2*bw.
    short *pairs = pad + stride * h;
    for (int y = 0; y < h; ++y) {
        const short *row = pad + y * stride + bw;
        const short *v = in + y * w;
        short *hi = high + y * w;
        int32_t *sw = sumW + y * w;
        int32_t *swv = sumWV + y * w;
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
        unsigned short *wt = weight + y * w;
        greyRowDivide(swv, sw, w);
        for (int x = 0; x < w; ++x) {
            hi[x] = static_cast<short>(sw[x] < 1 ? 0 : v[x] - swv[x]);
            wt[x] = static_cast<unsigned short>((sw[x] * scale) >> 12);
        }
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
    for (int y = 0; y < h; ++y) {
        const unsigned short *wt = weight + y * w;
        const short *hi = high + y * w;
        for (int x = 0; x < w; ++x) {
            const int32_t counted = wt[x] >= weightThr ? 1 : 0;
            colSum[x] += counted * hi[x];
            colCount[x] += counted;
        }
    }
    for (int x = 0; x < w; ++x) {
        colSum[x] = colCount[x] == 0 ? 0 : limit(colSum[x] / colCount[x], detailThr);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out[y * w + x] = static_cast<short>(in[y * w + x] - colSum[x]);
        }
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
