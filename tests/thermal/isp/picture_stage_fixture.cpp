/*
 * Builds stage parameters and a frame whose records point into its own vectors, so a copied frame
 * would still point at the first one's buffers. Both records start at the unzoomed size.
 */
#include "picture_stage_fixture.h"

#include "InfraredCore.h"

stIrPara picture_device_para() {
    stIrPara p = CInfraredCore::InitialPara();
    p.linear_contrast = 255;
    p.linear_brightness = 70;
    p.ImgZoom = 1.0f;
    p.ImgZoomType = 2;
    return p;
}

PictureFrame::PictureFrame(int w, int h, float zoom)
    : srcY16(w * h), dstY16(w * h), srcY8((size_t)(4 * w * h * zoom * zoom) + 4),
      dstY8((size_t)(4 * w * h * zoom * zoom) + 4) {
    src = {w, h, w * h, 1, srcY16.data(), srcY8.data()};
    dst = {w, h, w * h, 1, dstY16.data(), dstY8.data()};
    content.pst_src_img = &src;
    content.pst_dst_img = &dst;
}
