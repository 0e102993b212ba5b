#pragma once
// Temporal noise filter: blends each pixel with the previous output, the more the
// less its neighbourhood moved since the previous frame.
#include "AssistanceCommon.h"
#include "TimeFilterBase.h"

class TimeFilter : public TimeFilterBase {
public:
    static constexpr int kTableSize = 128;

    TimeFilter();
    ~TimeFilter() override;
    TimeFilter(const TimeFilter &) = delete;
    TimeFilter &operator=(const TimeFilter &) = delete;

    void GetTFFGuassWeight(stIrPara *para, int *table) override;
    void TimeNoiseFliter(short *out, short *in, int w, int h, int padCols, int padRows, short *diff, short *pad,
                         short *lastPad, int frame, short *last, int *table) override;

private:
    AssistanceCommon *m_assist;
};
