#pragma once
// NEON twin of the range compression. Manual tone (type 3, also the detail
// enhancement's base layer) maps the parameters' fixed window maxY16..minY16
// eight pixels at a time. The histogram of the linear, plateau and mix curves
// reads eight pixels at a time and files each pixel's bin (Y16 + offset) in a
// work buffer, from which the linear curve's pixel pass reads; their results
// are the plain stage's, as are the person-medical curve's.
#include "ImageDimmer.h"

class ImageDimmer_Neon : public ImageDimmer {
public:
    ImageDimmer_Neon() = default;
    ~ImageDimmer_Neon() override;
    ImageDimmer_Neon(const ImageDimmer_Neon &) = delete;
    ImageDimmer_Neon &operator=(const ImageDimmer_Neon &) = delete;

    void FixedPointIIE(unsigned char *dst, short *src, int w, int h, stIrPara *p, int *posTable, short *detail,
                       unsigned char *baseY8, short *baseY16, short *pad, int frame, int *state, int maxGain,
                       int offset) override;
    void ModelDRT(stIrContent *c, stIrPara *p, int frame, int *state, int maxGain, int offset) override;
    void GetHist(unsigned short *hist, int *max, int *min, int *high, int *low, int *mean, short *src, int w,
                 int h, int bins, int upRatio, int downRatio, int offset) override;

    // y < minY16 -> 0, y > maxY16 -> 255, between them (130560 / (maxY16 - minY16)
    // * (y - minY16)) >> 9; equal limits split at the limit, a maximum below the
    // minimum gives black.
    void DRCManualTone(unsigned char *dst, short *src, int w, int h, int maxY16, int minY16);

    // The work buffer (null until a linear, plateau or mix curve needed it) and
    // its length in pixels.
    const unsigned short *y16Work() const { return m_y16; }
    int y16WorkCount() const { return m_y16Count; }

protected:
    void manualTone(unsigned char *dst, short *src, int w, int h, stIrPara *p) override;
    void mapLinear(unsigned char *dst, short *src, int n, const unsigned char *table, int offset) override;

private:
    // The work buffer for n pixels before a curve of type drtType runs.
    void prepareWork(int n, int drtType);
    // At least n pixels of work buffer (porting memory, tag 0), null when it
    // cannot be had. The first frame's size is kept; a larger frame gets a new one.
    unsigned short *workFor(int n, bool announce);

    unsigned short *m_y16 = nullptr;
    int m_y16Count = 0;
    // The frame whose bins the buffer holds, so that the pixel pass never
    // reads the bins of another.
    const short *m_filedFrom = nullptr;
    int m_filedCount = 0;
};
