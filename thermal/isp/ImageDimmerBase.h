#pragma once
// Dynamic-range compression of the 16-bit image to the 8-bit grey image.
#include "InfraredPara.h"

class ImageDimmerBase {
public:
    virtual ~ImageDimmerBase() = default;
    virtual void FixedPointIIE(unsigned char *dst, short *src, int w, int h, stIrPara *para, int *posTable,
                               short *detail, unsigned char *baseY8, short *baseY16, short *pad, int frame,
                               int *state, int maxGain, int offset) = 0;
    // Compresses the source Y16 of content into its destination Y8.
    virtual void ModelDRT(stIrContent *content, stIrPara *para, int frame, int *state, int maxGain,
                          int offset) = 0;
};
