#pragma once
// Replicated-border copies used by every window filter of the pipeline.
#include "AssistanceCommonBase.h"

class AssistanceCommon : public AssistanceCommonBase {
public:
    // dst receives (w + 2*(winW/2)) x (h + 2*(winH/2)) entries.
    void PadMatrix(short *dst, short *src, int w, int h, int winW, int winH) override;
};
