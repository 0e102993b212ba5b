#pragma once
// Column (vertical) and row (horizontal) stripe removal: one offset per column or
// row, estimated from the fine detail of the flat parts of the frame.
#include "AssistanceCommon.h"
#include "RemoveStripeBase.h"

class RemoveStripe : public RemoveStripeBase {
public:
    // Largest window the core's bordered buffer ((w+15)*(h+15)) and the 32-bit
    // weighted sums (15 * 32768 * 4096 < 2^31) allow.
    static constexpr int kMaxWindow = 15;
    static constexpr int kGreyTableSize = 512;

    RemoveStripe();
    ~RemoveStripe() override;
    RemoveStripe(const RemoveStripe &) = delete;
    RemoveStripe &operator=(const RemoveStripe &) = delete;

    void RemoveVerStripe(short *out, short *in, int w, int h, int win, int *greyTable, int weightThr, int detailThr,
                         unsigned short *weight, short *high, int32_t *colSum, int32_t *colCount, short *pad,
                         int32_t *sumW, int32_t *sumWV) override;
    void RemoveHorStripe(short *out, short *in, int w, int h, int win, int *greyTable, int weightThr, int detailThr,
                         short *low, unsigned short *weight, short *high, short *rowOffset, short *pad) override;

    // Edge-preserving filter along rows: detail (value minus weighted mean) and Q12
    // weight. pad holds at least (w+winW)*(h+1) entries (the bordered rows, then
    // the pair weights of one row).
    void FixedPointGrayFilterRVN(short *high, unsigned short *weight, short *in, int w, int h, int *greyTable,
                                 int winW, int winH, short *pad, int32_t *sumW, int32_t *sumWV);
    // Edge-preserving filter along columns: weighted mean (low) and Q12 weight.
    void FixedPointGrayFilterRHN(short *low, unsigned short *weight, short *in, int w, int h, int *greyTable,
                                 int winW, int winH, short *pad);

protected:
    // The row filter of the vertical removal (FixedPointGrayFilterRVN here; the
    // NEON twin's own filter there).
    virtual void verticalRowFilter(short *high, unsigned short *weight, short *in, int w, int h, int *greyTable,
                                   int win, short *pad, int32_t *sumW, int32_t *sumWV);

    AssistanceCommon *m_assist;
};
