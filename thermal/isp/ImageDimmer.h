#pragma once
// Dynamic-range compression: the corrected 16-bit image (Y16) becomes the 8-bit
// grey image (Y8) through a 65,536-entry lookup table indexed by Y16 + offset.
// Gains are Q10 (1024 = 1.0); histogram thresholds are per mille of the pixels.
#include "ImageDimmerBase.h"
#include "InfraredPara.h"

class SpaceFilter;

class ImageDimmer : public ImageDimmerBase {
public:
    ImageDimmer();
    ~ImageDimmer() override;
    ImageDimmer(const ImageDimmer &) = delete;
    ImageDimmer &operator=(const ImageDimmer &) = delete;

    // False when the curve tables could not be allocated; the curves then write nothing.
    bool isReady() const { return m_work != nullptr; }

    // Detail enhancement: a Gaussian base layer is compressed by the chosen curve
    // and the clipped, amplified detail (src - base) is added back.
    void FixedPointIIE(unsigned char *dst, short *src, int w, int h, stIrPara *p, int *posTable, short *detail,
                       unsigned char *baseY8, short *baseY16, short *pad, int frame, int *state, int maxGain,
                       int offset) override;
    // Compresses the source Y16 of c into its destination Y8 by p->drt_type.
    void ModelDRT(stIrContent *c, stIrPara *p, int frame, int *state, int maxGain, int offset) override;

    // hist must be cleared by the caller (16-bit counts, saturating). max/min are
    // the frame's extremes; low/high the values where upRatio/downRatio per mille
    // of the pixels are reached from either end. The NEON twin also keeps the
    // frame's bins for its linear output pass.
    virtual void GetHist(unsigned short *hist, int *max, int *min, int *high, int *low, int *mean, short *src,
                         int w, int h, int bins, int upRatio, int downRatio, int offset);
    void DRCLinearAutoBC(unsigned char *dst, short *src, int w, int h, int up, int down, int brightness,
                         int contrast, int restrain, int frame, int *state, int maxGain, int offset);
    void DRCPlatHistEqualize(unsigned char *dst, short *src, int w, int h, int plat, int up, int down,
                             int rangeMax, int mid, int frame, int *state, int offset);
    void DRCMix(unsigned char *dst, short *src, int w, int h, int contrast, int brightness, int restrain,
                int rangeMax, int mid, int plat, int up, int down, int frame, int *state, int maxGain, int offset);
    void DRCManualTone1(unsigned char *dst, short *src, int w, float ratio, int h);
    void DRCManualTone(unsigned char *dst, short *src, int w, int h, int maxY16, int minY16);
    void DRCPersonMedical(unsigned char *dst, short *src, int w, int h, int tbase, int high);

protected:
    // Compression type 3. The plain stage maps the top `manultone_ratio` per cent
    // of the frame's own span; the NEON twin maps the fixed window of the
    // parameters instead.
    virtual void manualTone(unsigned char *dst, short *src, int w, int h, stIrPara *p);
    // The linear curve's pixel pass over the frame GetHist has just filed:
    // dst[i] = table[src[i] + offset].
    virtual void mapLinear(unsigned char *dst, short *src, int n, const unsigned char *table, int offset);

private:
    void applyCurve(unsigned char *dst, short *src, int w, int h, stIrPara *p, int frame, int *state,
                    int maxGain, int offset);
    // What GetHist finds in a frame (Y16 values); range spans low..high.
    struct Levels {
        int max, min, high, low, mean, range;
    };
    // Takes the histogram of src and reports its range through *state.
    Levels startCurve(short *src, int w, int h, int up, int down, int offset, int *state);

    // The curve tables span every Y16 value (about 450 KB together): they live with
    // the stage, allocated once (tag 0), never on the frame thread's stack.
    static constexpr int kBins = 65536;
    struct CurveWork {
        unsigned char table[kBins];
        unsigned short hist[kBins];
        unsigned int cum[kBins];
    };

    SpaceFilter *m_spaceFilter;
    CurveWork *m_work;
};
