#pragma once
// The 8-bit finishing steps after compression: gamma through a 256-entry table,
// Laplace sharpening with a Q10 weight, and brightness/contrast around the
// frame mean. Stateless: the switches, parameters and table belong to the core.
#include "InfraredGrayBase.h"

class InfraredGray : public InfraredGrayBase {
public:
    // dst[i] = table[src[i]] for i < count.
    void ImgGammaCorrect(unsigned char *dst, unsigned char *src, int count, unsigned char *table) override;
    // Type 0 a power curve, 1 a symmetric S-curve through the centre, any other
    // type all zero.
    void ImgGetGammaTable(unsigned char *table, float gamma, stIrPara *para) override;
    // Interior pixels only; images narrower or lower than 3 pass unchanged.
    void LaplaceSharpen(unsigned char *dst, unsigned char *src, int width, int height, float weight) override;
    // Contrast and brightness 128 leave the image unchanged.
    void Y8AdjustBC(unsigned char *dst, unsigned char *src, int width, int height, int contrast,
                    int bright) override;
};
