#pragma once
// Bad-pixel list, list replacement and the per-frame alternatives.
#include "InfraredPara.h"

class BadPointBase {
public:
    virtual ~BadPointBase() = default;
    // 0, -1001 for a null list or gain matrix, -1005 for more than max bad pixels.
    virtual int GetBadPointList(unsigned short *list, unsigned short *k, int w, int h, int max) = 0;
    // 0, -1001 for a null image or list.
    virtual int ReplaceBadPoint(short *img, unsigned short *list, unsigned short *k, int w, int h) = 0;
    // 3x3 median of every pixel; pad holds at least (w+2)*(h+2) entries.
    virtual void RemoveFrameBadPoint(short *src, short *dst, stIrContent *content, short *pad) = 0;
    virtual void corvel_detect_BadPoint(short *dst, short *src, int w, int h) = 0;
};
