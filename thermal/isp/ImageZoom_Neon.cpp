#include "ImageZoom_Neon.h"

#include <initializer_list>

#include <libyuv/scale.h>

#include "ZoomedSize.h"

void ImageZoom_Neon::Resize(unsigned char *dst, unsigned char *src, int w, int h, float zoom, int type,
                            stIrContent *content, unsigned short * /*table*/, stIrPara * /*para*/)
{
    const int outW = zoomed_side(w, zoom);
    const int outH = zoomed_side(h, zoom);
    if (content) {
        for (stIrImage *img : {content->pst_src_img, content->pst_dst_img}) {
            img->width = outW;
            img->height = outH;
            img->size = outW * outH;
        }
    }
    if (!dst || !src || w <= 0 || h <= 0 || outW <= 0 || outH <= 0) return;
    libyuv::FilterMode mode;
    if (type == 0)
        mode = libyuv::kFilterNone;
    else if (type == 1 || type == 2)
        mode = libyuv::kFilterBox;
    else
        return;
    // Rows lie back to back in both images: the strides are the widths.
    libyuv::ScalePlane(src, w, w, h, dst, outW, outW, outH, mode);
}

void ImageZoom_Neon::bicubic_y16(short * /*dst*/, short * /*src*/, int /*w*/, int /*h*/, float /*zoom*/) {}

void ImageZoom_Neon::GetTable(int /*h*/, int /*w*/, double /*zoomY*/, double /*zoomX*/, unsigned short * /*table*/) {}
