#pragma once
// Scaler for 16-bit (Y16) images by any factor f = dstW / srcW up to 20:
// bicubic for enlargement, area averaging for reduction, and a fixed-point
// bilinear variant. Stateless; the bicubic pass takes its work buffer from the
// C library allocator for the duration of one call.
#include "ZoomY16Base.h"

class ZoomY16 : public ZoomY16Base {
public:
    // Interior rows and columns b1 .. size-b2-1 (b1 = ceil(f), b2 = ceil(2f)) are
    // 4 x 4 cubic sums; the borders repeat the nearest computed ones.
    int bicubic_y16(short *dst, short *src, int srcW, int srcH, int dstW, int dstH) override;
    // Each output pixel is the truncated mean of its source box.
    void imgSmaller(short *src, int srcW, int srcH, short *dst, int dstW, int dstH) override;
    // Samples at the centres of the output pixels in 1/128 pixel, Q7 weights.
    void ZoomY16_Neon(short *dst, short *src, int srcW, int srcH, int dstW, int dstH) override;

    void getW_x(float *w, float t, float a);
    void getW_y(float *w, float t, float a);
    // Copy of src with every interior pixel sharpened (nothing calls it).
    void LaplaceSharpen_y16(short *dst, short *src, int w, int h, float weight);
};
