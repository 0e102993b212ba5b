#pragma once
// Column and row offset (stripe) removal of the 16-bit image.
#include "InfraredPara.h"

class RemoveStripeBase {
public:
    virtual ~RemoveStripeBase() = default;
    // Column sums and counts are 32-bit; colSum returns the limited column offsets.
    // pad: the core's (w+15)*(h+15) bordered buffer; sumW and sumWV: w*h int32
    // work planes.
    virtual void RemoveVerStripe(short *out, short *in, int w, int h, int win, int *greyTable, int weightThr,
                                 int detailThr, unsigned short *weight, short *high, int32_t *colSum,
                                 int32_t *colCount, short *pad, int32_t *sumW, int32_t *sumWV) = 0;
    virtual void RemoveHorStripe(short *out, short *in, int w, int h, int win, int *greyTable, int weightThr,
                                 int detailThr, short *low, unsigned short *weight, short *high, short *rowOffset,
                                 short *pad) = 0;
};
