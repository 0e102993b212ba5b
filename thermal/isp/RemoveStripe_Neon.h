#pragma once
// NEON twin of the stripe removal. The procedures are the plain stage's; the
// vertical removal's row filter works on eight pixels at a time and forms its
// quotients in single precision, and its weight is the window's mean weight in
// Q12 (4096 on a flat frame). The horizontal removal and its column filter are
// the plain stage's.
#include "RemoveStripe.h"

class RemoveStripe_Neon : public RemoveStripe {
public:
    // Row filter over the window x - (winW-1)/2 .. x + (winW-1)/2 (the window is
    // one row high whatever winH says): detail = v - trunc(vsum / wsum), weight =
    // trunc(wsum / pixels of the window), both quotients in single precision.
    // sumW and sumWV are not used.
    void FixedPointGrayFilterRVN(short *high, unsigned short *weight, short *in, int w, int h, int *greyTable,
                                 int winW, int winH, short *pad, int32_t *sumW, int32_t *sumWV);

protected:
    void verticalRowFilter(short *high, unsigned short *weight, short *in, int w, int h, int *greyTable, int win,
                           short *pad, int32_t *sumW, int32_t *sumWV) override;
};
