/*
 * Builds a bordered copy of an image by widening each row with its edge values, then repeating the
 * finished first and last rows, which also fills the corners.
 */
#include "AssistanceCommon.h"

#include <cstring>

void AssistanceCommon::PadMatrix(short *dst, short *src, int w, int h, int winW, int winH)
{
    if (dst == nullptr || src == nullptr || w <= 0 || h <= 0 || winW < 0 || winH < 0) {
        return;
    }
    const int bw = winW / 2;
    const int bh = winH / 2;
    // Integer halves: w = 640 with winW = 5 gives a stride of 644, not 645.
    const int stride = w + 2 * bw;
    for (int y = 0; y < h; ++y) {
        short *row = dst + (bh + y) * stride;
        const short *in = src + y * w;
        std::memcpy(row + bw, in, sizeof(short) * w);
        for (int i = 0; i < bw; ++i) {
            row[i] = in[0];
            row[bw + w + i] = in[w - 1];
        }
    }
    const short *first = dst + bh * stride;
    const short *last = dst + (bh + h - 1) * stride;
    for (int i = 0; i < bh; ++i) {
        std::memcpy(dst + i * stride, first, sizeof(short) * stride);
        std::memcpy(dst + (bh + h + i) * stride, last, sizeof(short) * stride);
    }
}
