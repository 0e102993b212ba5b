/*
 * Sharpens a 16-bit image by moving interior pixels away from their neighbours' mean, reading src
 * throughout so results never feed back.
 */
#include "ScalerKernels.h"

#include <cstring>

void laplace_sharpen_y16(short *dst, const short *src, int w, int h, float weight)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    // The one-pixel border keeps this copy, since its neighbourhoods are incomplete.
    std::memcpy(dst, src, sizeof(short) * w * h);
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dy != 0) {
                        sum += src[(y + dy) * w + x + dx];
                    }
                }
            }
            // Centre 108 among 100s at weight 0.5 gives 162 - 50 = 112.
            dst[y * w + x] = sat_s16(src[y * w + x] * (weight + 1) - static_cast<float>(sum >> 3) * weight);
        }
    }
}
