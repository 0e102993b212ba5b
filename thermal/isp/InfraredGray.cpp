#include "InfraredGray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "PixelSaturate.h"

namespace {

// Entry of a gamma table: truncated, limited to 0..255. A curve of a
// not-a-number exponent gives 0 instead of an undefined conversion.
template <typename F>
unsigned char gamma_entry(F v)
{
    if (v > 255) {
        return 255;
    }
    return v >= 0 ? static_cast<unsigned char>(v) : 0;
}

}  // namespace

void InfraredGray::ImgGammaCorrect(unsigned char *dst, unsigned char *src, int count, unsigned char *table)
{
    for (int i = 0; i < count; ++i) {
        dst[i] = table[src[i]];
    }
}

void InfraredGray::ImgGetGammaTable(unsigned char *table, float gamma, stIrPara *para)
{
    std::memset(table, 0, 256);
    const int type = para ? para->gmc_gammatype : 0;
    if (type == 0) {
        for (int i = 0; i < 256; ++i) {
            table[i] = gamma_entry(powf(static_cast<float>(i) / 255.0f, gamma) * 255.0f);
        }
    } else if (type == 1) {
        // Lower half a power curve over 0..127 scaled to 128, upper half its
        // point mirror: the curve passes the centre and pins both ends.
        for (int j = 0; j < 128; ++j) {
            const unsigned char c = gamma_entry(std::pow(j * 0.0078125, static_cast<double>(gamma)) * 128.0);
            table[j] = c;
            table[255 - j] = static_cast<unsigned char>(255 - c);
        }
    }
}

void InfraredGray::LaplaceSharpen(unsigned char *dst, unsigned char *src, int width, int height, float weight)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    std::memcpy(dst, src, static_cast<size_t>(width) * height);
    if (width < 3 || height < 3) {
        return;
    }
    // Q10 weight. Beyond 2^22 (weights above 4096) every pixel whose centre
    // differs from its neighbours' mean saturates either way, so the weight is
    // limited there: the same result, and sums that fit 32 bits.
    constexpr int kMaxK = 1 << 22;
    const int k = std::clamp(sat_int(weight * 1024.0f), -kMaxK, kMaxK);
    for (int y = 1; y < height - 1; ++y) {
        const unsigned char *up = src + (y - 1) * width;
        const unsigned char *row = src + y * width;
        const unsigned char *down = src + (y + 1) * width;
        unsigned char *out = dst + y * width;
        for (int x = 1; x < width - 1; ++x) {
            const int m = (up[x - 1] + up[x] + up[x + 1] + row[x - 1] + row[x + 1] + down[x - 1] + down[x] +
                           down[x + 1]) >>
                          3;
            const int g = row[x] * (1024 + k) - m * k;
            out[x] = static_cast<unsigned char>(std::clamp(g >> 10, 0, 255));
        }
    }
}

void InfraredGray::Y8AdjustBC(unsigned char *dst, unsigned char *src, int width, int height, int contrast, int bright)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    const int n = width * height;
    // The grey values are summed in single precision. While the total stays
    // within 2^24 every partial sum is exact, so an integer sum is the same
    // number; beyond that the float additions are made one by one.
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        total += src[i];
    }
    float sum = static_cast<float>(total);
    if (total > (1 << 24)) {
        sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            sum += src[i];
        }
    }
    const int mean = static_cast<int>(static_cast<double>(sum / static_cast<float>(n)) + 0.5);
    // The result depends on the grey value alone: one table of the 256.
    const int64_t base = static_cast<int64_t>(mean) + bright - 128;
    unsigned char table[256];
    for (int v = 0; v < 256; ++v) {
        // 64-bit: a contrast far outside 0..255 saturates instead of wrapping.
        table[v] = sat_u8(base + static_cast<int64_t>(contrast) * (v - mean) / 128);
    }
    for (int i = 0; i < n; ++i) {
        dst[i] = table[src[i]];
    }
}
