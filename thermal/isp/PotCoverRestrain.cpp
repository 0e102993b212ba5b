#include "PotCoverRestrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PixelSaturate.h"

namespace {

constexpr int kRadius = 2;  // 5 x 5 window

// Mean of the window's pixels inside the frame, truncated toward zero.
int window_mean(const short *src, int w, int h, int x, int y)
{
    const int x0 = std::max(0, x - kRadius), x1 = std::min(w - 1, x + kRadius);
    const int y0 = std::max(0, y - kRadius), y1 = std::min(h - 1, y + kRadius);
    int sum = 0;
    for (int yy = y0; yy <= y1; ++yy) {
        for (int xx = x0; xx <= x1; ++xx) {
            sum += src[yy * w + xx];
        }
    }
    return sum / ((x1 - x0 + 1) * (y1 - y0 + 1));
}

// Model scale of the temperature-scaled types; 0 (nothing removed) when the
// temperatures give no usable scale.
float removal_scale(const stIrPara &para)
{
    const stDGGTPara &t = para.DGGTPara;
    if (para.GuoGai_arith_type == 1) {
        return t.f4 > 0.0f ? (t.f3 - t.f0) / t.f4 : 0.0f;
    }
    const float span = t.f2 - t.f1;
    return span != 0.0f ? (t.f3 - t.f2) / span : 0.0f;
}

}  // namespace

void PotCoverRestrain::CalGuoGaiModel(stIrContent *content, short *model)
{
    const stIrImage *src = content->pst_src_img;
    const int w = src->width, h = src->height;
    if (w <= 0 || h <= 0 || model == nullptr) {
        return;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            model[y * w + x] = static_cast<short>(window_mean(src->pus_data, w, h, x, y));
        }
    }
    // Reference: the 2 x 2 smoothed values about the centre (the same column or
    // row twice in a frame one pixel wide or high), floored mean.
    const int x0 = w / 2, y0 = h / 2;
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const int ref = (model[y0 * w + x0] + model[y0 * w + x1] + model[y1 * w + x0] + model[y1 * w + x1]) >> 2;
    for (int i = 0; i < w * h; ++i) {
        // Saturated: a frame spanning most of the 16-bit range must not wrap.
        model[i] = sat_s16(static_cast<int64_t>(model[i]) - ref);
    }
}

void PotCoverRestrain::DeGuoGai(stIrContent *content, stIrPara *para, short *model)
{
    const short *src = content->pst_src_img->pus_data;
    short *dst = content->pst_dst_img->pus_data;
    const int n = content->pst_src_img->width * content->pst_src_img->height;
    if (n <= 0) {
        return;
    }
    const int type = para->GuoGai_arith_type;
    if (type == 0) {
        // Saturated: a model taken from a hot scene must not wrap a pixel over.
        for (int i = 0; i < n; ++i) {
            dst[i] = sat_s16(static_cast<int64_t>(src[i]) - model[i]);
        }
        return;
    }
    const float s = (type == 1 || type == 2) ? removal_scale(*para) : 0.0f;
    if (s == 0.0f || s != s) {
        // Degenerate temperatures (or an unknown type): the frame passes.
        std::memcpy(dst, src, sizeof(short) * n);
        return;
    }
    if (std::fabs(s) < 32768.0f) {
        // |model x s| < 2^30: the truncating conversion needs no limit.
        for (int i = 0; i < n; ++i) {
            const int v = src[i] - static_cast<int>(static_cast<float>(model[i]) * s);
            dst[i] = static_cast<short>(std::clamp(v, -32768, 32767));
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        dst[i] = sat_s16(static_cast<int64_t>(src[i]) - sat_int(static_cast<float>(model[i]) * s));
    }
}
