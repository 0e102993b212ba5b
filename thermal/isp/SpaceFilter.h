#pragma once
// Spatial noise filters of the 16-bit image (grey-weighted and Gaussian), the HSM
// motion stage, and the weight-table builders several stages share.
#include "AssistanceCommon.h"
#include "SpaceFilterBase.h"

class SpaceFilter : public SpaceFilterBase {
public:
    static constexpr int kGreyTableSize = 512;
    static constexpr int kHistBins = 65536;

    SpaceFilter();
    ~SpaceFilter() override;
    SpaceFilter(const SpaceFilter &) = delete;
    SpaceFilter &operator=(const SpaceFilter &) = delete;

    void SpaceDomainFilter(stIrContent *content, stIrPara *para, int *posTable, int *greyTable, short *pad,
                           int32_t *sumWV, int32_t *sumW) override;
    void GaussianFilter(short *dst, short *src, int w, int h, int win, int *posTable, short *pad) override;
    void GetGuassPosWeightTable(int *table, int winW, int winH, int std) override;
    float GetGaussGrayWeightTable(int *table, int n, int std) override;
    void HSM(stIrContent *content, stIrPara *para, int frame, short *prev, short *diff,
             unsigned short *hist) override;
    void MeanTHr(short *src, short *dst, int w, int h, int win, int pointThr, int upThr, int downThr) override;
    void GetHist(unsigned short *hist, int *max, int *min, int *high, int *low, int *mean, short *src, int w, int h,
                 int bins, int upRatio, int downRatio, int offset) override;

    // 3x3 edge-preserving filter: each neighbour weighs greyTable[|v - e|]. pad
    // holds at least (w+2)*(h+2) + 7*w + 5 entries (the bordered frame, then the
    // pair weights of two rows).
    void FixedPointGrayFilter(short *dst, short *src, int w, int h, int *greyTable, int winW, int winH, short *pad,
                              int32_t *sumWV, int32_t *sumW);

protected:
    // The grey filter SpaceDomainFilter runs (FixedPointGrayFilter here; the NEON
    // twin's own there).
    virtual void greyFilter(short *dst, short *src, int w, int h, int *greyTable, int win, short *pad,
                            int32_t *sumWV, int32_t *sumW);

    AssistanceCommon *m_assist;
    int m_histOffset;
};
