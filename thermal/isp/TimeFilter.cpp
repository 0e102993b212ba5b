#include "TimeFilter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    for (int i = 0; i < padSize; ++i) {
        // Saturated so that a jump of more than 32767 counts never reads as negative motion.
        const int d = std::abs(static_cast<int>(pad[i]) - static_cast<int>(lastPad[i]));
        lastPad[i] = static_cast<short>(d > 32767 ? 32767 : d);
    }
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
        const short *b = a + stride;
        for (int x = 0; x < w; ++x) {
            const int d = (a[x] + a[x + 1] + a[x + 2] + a[x + 3] + b[x] + b[x + 1] + b[x + 2] + b[x + 3]) >> 3;
            dRow[x] = static_cast<short>(d > 127 ? 127 : d);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const int wt = table[diff[i]];
        out[i] = static_cast<short>((last[i] * wt + in[i] * (4096 - wt)) >> 12);
    }
    std::memcpy(last, out, n * sizeof(short));
}
