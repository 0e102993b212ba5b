#pragma once
// Bad pixels: the list from the gain matrix's bit 15, replacement of listed pixels
// from their good neighbours, and two per-frame alternatives (3x3 median, outlier
// detection with its own replacement).
#include "AssistanceCommon.h"
#include "BadPointBase.h"

class BadPoint : public BadPointBase {
public:
    BadPoint();
    ~BadPoint() override;
    BadPoint(const BadPoint &) = delete;
    BadPoint &operator=(const BadPoint &) = delete;

    int GetBadPointList(unsigned short *list, unsigned short *k, int w, int h, int max) override;
    int ReplaceBadPoint(short *img, unsigned short *list, unsigned short *k, int w, int h) override;
    void RemoveFrameBadPoint(short *src, short *dst, stIrContent *content, short *pad) override;
    void corvel_detect_BadPoint(short *dst, short *src, int w, int h) override;

private:
    AssistanceCommon *m_assist;
};
