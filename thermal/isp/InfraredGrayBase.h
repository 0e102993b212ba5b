/*
 * Lets the pipeline hold its grey finishing stage by an abstract pointer, so code calling these
 * four steps needs no knowledge of the implementing class.
 */
#pragma once
// Grey post-processing of the 8-bit image: gamma, sharpening, brightness/contrast.
#include "InfraredPara.h"

class InfraredGrayBase {
public:
    // irDeleteStages deletes the stage through this base pointer.
    virtual ~InfraredGrayBase() = default;
    virtual void ImgGammaCorrect(unsigned char *dst, unsigned char *src, int count, unsigned char *table) = 0;
    virtual void ImgGetGammaTable(unsigned char *table, float gamma, stIrPara *para) = 0;
    virtual void LaplaceSharpen(unsigned char *dst, unsigned char *src, int width, int height, float weight) = 0;
    virtual void Y8AdjustBC(unsigned char *dst, unsigned char *src, int width, int height, int contrast,
                            int bright) = 0;
};
