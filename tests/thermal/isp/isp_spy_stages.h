/*
 * Records a run of image stages without doing real image processing. The spies hold a pointer to a
 * SpyLog, so when they are given the same one, calls into different stages land in a single
 * sequence. SpyNuc starts the pixel values at 100, later filters hand them on raised by one, and
 * the stages that go from 16 to 8 bits carry them over unraised. Rotation and Resize also rewrite
 * the dimensions in the image descriptors, which stages called afterwards read. Methods with an
 * empty body leave no trace in the log.
 */
#pragma once
// Spy stages under the abstract bases: each logs its call with the first pixel of
// the image it reads, and writes its destination as source + 1, so the log shows
// both the chain order and that every stage read the previous one's result.
#include <cstring>
#include <string>
#include <vector>

#include "InfraredCore.h"

// Two parallel lists: entry i of firstPixel belongs to entry i of calls, which holds as long as
// entries go in through add. The number is not a pixel in each case; some entries carry a frame
// number, a width, a size or a plain 0.
struct SpyLog {
    std::vector<std::string> calls;
    std::vector<int> firstPixel;
    void add(const char *name, int pixel)
    {
        calls.emplace_back(name);
        firstPixel.push_back(pixel);
    }
};

// Works in ascending order on one element at a time, so dst and src may be the same buffer. The
// sum is formed as int and then narrowed, so 32767 does not stay at the top of the range.
inline void plusOne(short *dst, const short *src, int n)
{
    for (int i = 0; i < n; ++i) {
        dst[i] = static_cast<short>(src[i] + 1);
    }
}

// The 8-bit form wraps at the top: 255 becomes 0.
inline void plusOne(unsigned char *dst, const unsigned char *src, int n)
{
    for (int i = 0; i < n; ++i) {
        dst[i] = static_cast<unsigned char>(src[i] + 1);
    }
}

struct SpyNuc : Nucb2pBase {
    // Not owned: the log must outlive the spy.
    SpyLog *log;
    explicit SpyNuc(SpyLog *l) : log(l) {}
    void NUCbyTwoPoint(stIrContent *c) override
    {
        // The input is the raw X matrix, not pst_src_img, which supplies only the pixel count.
        log->add("NUCbyTwoPoint", c->pus_x16_mat[0]);
        for (int i = 0; i < c->pst_src_img->size; ++i) {
            // A constant instead of source + 1 makes the rest of the chain predictable whatever
            // the raw frame holds: the next stage to read this image logs 100, and if it adds one,
            // its successor logs 101.
            c->pst_dst_img->pus_data[i] = 100;
        }
    }
};

struct SpyBadPoint : BadPointBase {
    SpyLog *log;
    explicit SpyBadPoint(SpyLog *l) : log(l) {}
    // Logs the limit it was given and reports 0 without writing to the list, whose contents stay
    // as the caller left them.
    int GetBadPointList(unsigned short *, unsigned short *, int, int, int max) override
    {
        log->add("GetBadPointList", max);
        return 0;
    }
    int ReplaceBadPoint(short *img, unsigned short *, unsigned short *, int w, int h) override
    {
        log->add("ReplaceBadPoint", img[0]);
        plusOne(img, img, w * h);  // in place: no copy-back follows
        return 0;
    }
    // The pixel count comes from the source descriptor, while the pixels come from the two
    // pointers, so the descriptor's size must fit both buffers.
    void RemoveFrameBadPoint(short *src, short *dst, stIrContent *c, short *) override
    {
        log->add("RemoveFrameBadPoint", src[0]);
        plusOne(dst, src, c->pst_src_img->size);
    }
    void corvel_detect_BadPoint(short *dst, short *src, int w, int h) override
    {
        log->add("corvel_detect_BadPoint", src[0]);
        plusOne(dst, src, w * h);
    }
};

struct SpyTimeFilter : TimeFilterBase {
    SpyLog *log;
    explicit SpyTimeFilter(SpyLog *l) : log(l) {}
    void GetTFFGuassWeight(stIrPara *, int *) override {}
    void TimeNoiseFliter(short *out, short *in, int w, int h, int, int, short *, short *, short *, int frame,
                         short *, int *) override
    {
        log->add("TimeNoiseFliter", in[0]);
        // A second entry for the same call, carrying the frame counter, so one call adds two lines
        // to the log.
        log->add("frame", frame);
        plusOne(out, in, w * h);
    }
};

struct SpyStripe : RemoveStripeBase {
    SpyLog *log;
    explicit SpyStripe(SpyLog *l) : log(l) {}
    void RemoveVerStripe(short *out, short *in, int w, int h, int, int *, int, int, unsigned short *, short *,
                         int32_t *, int32_t *, short *, int32_t *, int32_t *) override
    {
        log->add("RemoveVerStripe", in[0]);
        plusOne(out, in, w * h);
    }
    void RemoveHorStripe(short *out, short *in, int w, int h, int, int *, int, int, short *, unsigned short *,
                         short *, short *, short *) override
    {
        log->add("RemoveHorStripe", in[0]);
        plusOne(out, in, w * h);
    }
};

struct SpySpaceFilter : SpaceFilterBase {
    SpyLog *log;
    explicit SpySpaceFilter(SpyLog *l) : log(l) {}
    // Takes both images from the descriptors, so the log also shows whether the caller had them
    // pointing at the right buffers before the call.
    void SpaceDomainFilter(stIrContent *c, stIrPara *, int *, int *, short *, int32_t *, int32_t *) override
    {
        log->add("SpaceDomainFilter", c->pst_src_img->pus_data[0]);
        plusOne(c->pst_dst_img->pus_data, c->pst_src_img->pus_data, c->pst_src_img->size);
    }
    void GaussianFilter(short *, short *, int, int, int, int *, short *) override {}
    void GetGuassPosWeightTable(int *, int, int, int) override {}
    float GetGaussGrayWeightTable(int *, int, int) override { return 0.0f; }
    void HSM(stIrContent *c, stIrPara *, int, short *, short *, unsigned short *) override
    {
        log->add("HSM", c->pst_src_img->pus_data[0]);
        plusOne(c->pst_dst_img->pus_data, c->pst_src_img->pus_data, c->pst_src_img->size);
    }
    void MeanTHr(short *, short *, int, int, int, int, int, int) override {}
    void GetHist(unsigned short *, int *, int *, int *, int *, int *, short *, int, int, int, int, int,
                 int) override
    {
    }
};

struct SpyPotCover : PotCoverRestrainBase {
    SpyLog *log;
    explicit SpyPotCover(SpyLog *l) : log(l) {}
    void CalGuoGaiModel(stIrContent *c, short *) override
    {
        log->add("CalGuoGaiModel", c->pst_src_img->pus_data[0]);
        // Its destination is never copied back.
        std::memset(c->pst_dst_img->pus_data, 0x7F, sizeof(short) * c->pst_dst_img->size);
    }
    void DeGuoGai(stIrContent *c, stIrPara *, short *) override
    {
        log->add("DeGuoGai", c->pst_src_img->pus_data[0]);
        plusOne(c->pst_dst_img->pus_data, c->pst_src_img->pus_data, c->pst_src_img->size);
    }
};

struct SpyTransform : InfraredTransformBase {
    SpyLog *log;
    explicit SpyTransform(SpyLog *l) : log(l) {}
    // Pixels keep their order in memory; only the descriptors turn. Both get the dimensions from
    // the by-value parameters rather than by swapping fields, so the result is right even if the
    // two pointers name one image. The size field needs no update because the product is the same.
    void Rotation(short *dst, short *src, int width, int height, int, stIrContent *c) override
    {
        log->add("Rotation16", src[0]);
        plusOne(dst, src, width * height);
        for (stIrImage *img : {c->pst_src_img, c->pst_dst_img}) {
            img->width = height;
            img->height = width;
        }
    }
    void Rotation(unsigned char *, unsigned char *, int, int, int, stIrContent *) override {}
    void Flip(short *dst, short *src, int width, int height, int) override
    {
        log->add("Flip16", src[0]);
        // Logged so that a flip after a rotation shows whether it was given the turned width.
        log->add("flipWidth", width);
        plusOne(dst, src, width * height);
    }
    void Flip(unsigned char *, unsigned char *, int, int, int) override {}
};

struct SpyDimmer : ImageDimmerBase {
    SpyLog *log;
    explicit SpyDimmer(SpyLog *l) : log(l) {}
    void FixedPointIIE(unsigned char *dst, short *src, int w, int h, stIrPara *, int *, short *, unsigned char *,
                       short *, short *, int, int *, int, int) override
    {
        log->add("FixedPointIIE", src[0]);
        for (int i = 0; i < w * h; ++i) {
            // Keeps the low 8 bits and adds nothing, so the next stage logs the same number as
            // this one: 105 stays 105, while 300 would become 44.
            dst[i] = static_cast<unsigned char>(src[i]);
        }
    }
    // Same narrowing as FixedPointIIE, but between the descriptors' buffers: pus_data of the
    // source into puc_data of the destination.
    void ModelDRT(stIrContent *c, stIrPara *, int, int *, int, int) override
    {
        log->add("ModelDRT", c->pst_src_img->pus_data[0]);
        for (int i = 0; i < c->pst_src_img->size; ++i) {
            c->pst_dst_img->puc_data[i] = static_cast<unsigned char>(c->pst_src_img->pus_data[i]);
        }
    }
};

struct SpyGray : InfraredGrayBase {
    SpyLog *log;
    explicit SpyGray(SpyLog *l) : log(l) {}
    void ImgGammaCorrect(unsigned char *dst, unsigned char *src, int count, unsigned char *) override
    {
        log->add("ImgGammaCorrect", src[0]);
        plusOne(dst, src, count);
    }
    // Only the call is logged; the table is left unfilled, which ImgGammaCorrect here does not
    // mind because it ignores its table.
    void ImgGetGammaTable(unsigned char *, float, stIrPara *) override { log->add("ImgGetGammaTable", 0); }
    void LaplaceSharpen(unsigned char *dst, unsigned char *src, int w, int h, float) override
    {
        log->add("LaplaceSharpen", src[0]);
        plusOne(dst, src, w * h);
    }
    void Y8AdjustBC(unsigned char *dst, unsigned char *src, int w, int h, int, int) override
    {
        log->add("Y8AdjustBC", src[0]);
        plusOne(dst, src, w * h);
    }
};

struct SpyZoom : ImageZoomBase {
    SpyLog *log;
    explicit SpyZoom(SpyLog *l) : log(l) {}
    void Resize(unsigned char *dst, unsigned char *src, int w, int h, float zoom, int, stIrContent *c,
                unsigned short *, stIrPara *) override
    {
        log->add("Resize", src[0]);
        // Truncated toward zero: a width of 5 at zoom 1.5 gives 7.
        const int zw = static_cast<int>(w * zoom);
        const int zh = static_cast<int>(h * zoom);
        // Both descriptors take the new dimensions and size, so later stages that count by size
        // cover the enlarged image.
        for (stIrImage *img : {c->pst_src_img, c->pst_dst_img}) {
            img->width = zw;
            img->height = zh;
            img->size = zw * zh;
        }
        // The whole result is one value, so no source pixel but the first matters. It is read
        // before the fill starts, and dst must hold zw * zh bytes.
        std::memset(dst, src[0] + 1, zw * zh);
    }
    void bicubic_y16(short *, short *, int, int, float) override {}
    void GetTable(int, int, double, double, unsigned short *) override { log->add("GetTable", 0); }
};

struct SpyColour : ColorspaceBase {
    SpyLog *log;
    explicit SpyColour(SpyLog *l) : log(l) {}
    // Ends the trace: it reads the 8-bit source and writes no image. The size logged second shows
    // whether an earlier Resize reached the descriptor.
    void PseudoColorMap(stIrPara *, stIrContent *c, short *, unsigned char *, bool) override
    {
        log->add("PseudoColorMap", c->pst_src_img->puc_data[0]);
        log->add("colourSize", c->pst_src_img->size);
    }
    void InfraredPseudoColor(unsigned char *, unsigned char *, int, int, int, int, stIrContent *, bool,
                             unsigned char *) override
    {
    }
    int GetColorimgBytenum(int *, stIrPara *, stIrContent *) override { return 0; }
};
