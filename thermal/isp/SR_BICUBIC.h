#pragma once
// Bicubic up-scaling of 8-bit or 16-bit images by the whole factor
// c = dstH / srcH (both directions). Interior pixels are 4 x 4 cubic sums
// (kernel -0.5); the first c and the last 2c rows and columns repeat the
// nearest computed ones. Stateless.
#include "SrBicubicBase.h"

class SR_BICUBIC : public SrBicubicBase {
public:
    // Sizes the kernel cannot serve (see fits) leave dst zero.
    void bicubic(unsigned char *dst, unsigned char *src, int srcW, int srcH, int dstW, int dstH) override;
    void bicubic(short *dst, short *src, int srcW, int srcH, int dstW, int dstH) override;

    // True when dst is c times src in both directions (c >= 1) and the source
    // has at least 4 pixels a side, so that every 4 x 4 read lies inside it.
    static bool fits(int srcW, int srcH, int dstW, int dstH);

    // Cubic weights of the fraction of t, kernel parameter a.
    void getW_x(float *w, float t, float a);
    void getW_y(float *w, float t, float a);
};
