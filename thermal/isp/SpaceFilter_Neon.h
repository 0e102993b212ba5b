#pragma once
// NEON twin of the space filter, eight pixels at a time. The differences from
// the plain stage: the Gaussian filter rounds S / 4096 half up and saturates to
// int16; the grey filter weighs with the table's entries halved (rounding up)
// and forms its quotient in single precision; HSM takes the low gain below the
// stay threshold and the full gain from it on, without the interpolated band or
// the median step. The weight tables, the histogram and MeanTHr are the plain
// stage's.
#include "SpaceFilter.h"

class SpaceFilter_Neon : public SpaceFilter {
public:
    void GaussianFilter(short *dst, short *src, int w, int h, int win, int *posTable, short *pad) override;
    void HSM(stIrContent *content, stIrPara *para, int frame, short *prev, short *diff,
             unsigned short *hist) override;

    // Always 3x3, whatever winW and winH say; sumWV and sumW are not used.
    void FixedPointGrayFilter(short *dst, short *src, int w, int h, int *greyTable, int winW, int winH, short *pad,
                              int32_t *sumWV, int32_t *sumW);

protected:
    void greyFilter(short *dst, short *src, int w, int h, int *greyTable, int win, short *pad, int32_t *sumWV,
                    int32_t *sumW) override;
};
