#include "RemoveStripe_Neon.h"

#include "GreyWeightNeon.h"

void RemoveStripe_Neon::verticalRowFilter(short *high, unsigned short *weight, short *in, int w, int h,
                                          int *greyTable, int win, short *pad, int32_t *sumW, int32_t *sumWV)
{
    FixedPointGrayFilterRVN(high, weight, in, w, h, greyTable, win, 1, pad, sumW, sumWV);
}

void RemoveStripe_Neon::FixedPointGrayFilterRVN(short *high, unsigned short *weight, short *in, int w, int h,
                                                int *greyTable, int winW, int /*winH*/, short *pad,
                                                int32_t * /*sumW*/, int32_t * /*sumWV*/)
{
    if (w <= 0 || h <= 0 || winW < 1) return;
    const int bw = winW / 2;
    const int c = (winW - 1) / 2;
    const int stride = w + 2 * bw;
    // The window's pixel count normalises the weight sum to Q12, so a flat frame
    // weighs 4096 with every window; dividing by a fixed 9 made any window but
    // the default one misjudge flat areas (5 pixels weighed 2275) and count
    // columns wrongly.
    const float pixels = static_cast<float>(2 * c + 1);
    const GreyTable16 table(greyTable, false);
    m_assist->PadMatrix(pad, in, w, h, winW, 1);
    auto finish = [&](int i, int v, int32_t vsum, uint32_t wsum) {
        high[i] = static_cast<short>(wsum < 1 ? 0 : v - truncQuotient(vsum, wsum));
        weight[i] = static_cast<unsigned short>(static_cast<float>(wsum) / pixels);
    };
    for (int y = 0; y < h; ++y) {
        const short *row = pad + y * stride + bw;  // row[x] is pixel x; c bordered values on each side
        const short *v = in + y * w;
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            const int16x8_t centre = vld1q_s16(v + x);
            WeightedSums8 s;
            for (int j = -c; j <= c; ++j) {
                const int16x8_t n = vld1q_s16(row + x + j);
                s.add(n, greyWeights8(centre, n, table));
            }
            int32_t vsum[8];
            uint32_t wsum[8];
            s.store(vsum, wsum);
            for (int k = 0; k < 8; ++k) finish(y * w + x + k, v[x + k], vsum[k], wsum[k]);
        }
        // The last w % 8 pixels of the row one by one: nothing is read past the row.
        for (; x < w; ++x) {
            int32_t vsum = 0;
            uint32_t wsum = 0;
            for (int j = -c; j <= c; ++j) {
                const int g = table.at(v[x], row[x + j]);
                wsum += g;
                vsum += row[x + j] * g;
            }
            finish(y * w + x, v[x], vsum, wsum);
        }
    }
}
