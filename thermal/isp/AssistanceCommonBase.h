#pragma once
// Helpers shared by the window filters: bordered copies of a frame.
#include "InfraredPara.h"

class AssistanceCommonBase {
public:
    virtual ~AssistanceCommonBase() = default;
    // Bordered copy of the w x h image: winW/2 replicated columns each side,
    // winH/2 replicated rows top and bottom.
    virtual void PadMatrix(short *dst, short *src, int w, int h, int winW, int winH) = 0;
};
