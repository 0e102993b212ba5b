#pragma once
// Spatial noise filters, the HSM motion stage and the weight-table builders.
#include "InfraredPara.h"

class SpaceFilterBase {
public:
    virtual ~SpaceFilterBase() = default;
    // Filters the source Y16 of content into its destination Y16 (rn_arith_type 1
    // grey-weighted, 0 Gaussian, other values write nothing). pad: the core's
    // (w+15)*(h+15) bordered buffer; sumWV/sumW: w*h int32 work planes.
    virtual void SpaceDomainFilter(stIrContent *content, stIrPara *para, int *posTable, int *greyTable,
                                   short *pad, int32_t *sumWV, int32_t *sumW) = 0;
    // 3x3 Q12 position-weighted filter, whatever win says.
    virtual void GaussianFilter(short *dst, short *src, int w, int h, int win, int *posTable, short *pad) = 0;
    // winW x winH Q12 entries summing to about 4096.
    virtual void GetGuassPosWeightTable(int *table, int winW, int winH, int std) = 0;
    // n Q12 entries of exp(-d^2 / (2 std^2)); returns the last unscaled weight.
    virtual float GetGaussGrayWeightTable(int *table, int n, int std) = 0;
    // prev: previous frame, diff: work plane (w*h each), hist: 65536 counts.
    virtual void HSM(stIrContent *content, stIrPara *para, int frame, short *prev, short *diff,
                     unsigned short *hist) = 0;
    virtual void MeanTHr(short *src, short *dst, int w, int h, int win, int pointThr, int upThr, int downThr) = 0;
    // Histogram with bins = value + offset (the caller clears hist); max/min are the
    // extreme values, high/low the values after discarding upRatio/downRatio per mille.
    virtual void GetHist(unsigned short *hist, int *max, int *min, int *high, int *low, int *mean, short *src,
                         int w, int h, int bins, int upRatio, int downRatio, int offset) = 0;
};
