#pragma once
// NEON twin of the range compression. Manual tone (type 3, also the detail
// enhancement's base layer) maps the parameters' fixed window maxY16..minY16
// eight pixels at a time; every other method is the plain stage's.
#include "ImageDimmer.h"

class ImageDimmer_Neon : public ImageDimmer {
public:
    // y < minY16 -> 0, y > maxY16 -> 255, between them (130560 / (maxY16 - minY16)
    // * (y - minY16)) >> 9; equal limits split at the limit, a maximum below the
    // minimum gives black.
    void DRCManualTone(unsigned char *dst, short *src, int w, int h, int maxY16, int minY16);

protected:
    void manualTone(unsigned char *dst, short *src, int w, int h, stIrPara *p) override;
};
