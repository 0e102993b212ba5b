#pragma once
// Temporal noise filter of the 16-bit image.
#include "InfraredPara.h"

class TimeFilterBase {
public:
    virtual ~TimeFilterBase() = default;
    // 128-entry Q12 weight table from tff_std.
    virtual void GetTFFGuassWeight(stIrPara *para, int *table) = 0;
    virtual void TimeNoiseFliter(short *out, short *in, int w, int h, int padCols, int padRows, short *diff,
                                 short *pad, short *lastPad, int frame, short *last, int *table) = 0;
};
