#include "picture_stage_fixture.h"

stIrPara picture_device_para() {
    stIrPara p{};
    p.drt_switch = true;
    p.drt_type = 0;
    p.discard_upratio = 1;
    p.discard_downratio = 1;
    p.linear_contrast = 255;
    p.linear_brightness = 70;
    p.linear_restrain_rangethre = 64;
    p.heq_midvalue = 128;
    p.heq_plat_thresh = 5;
    p.heq_range_max = 230;
    p.manultone_maxy16 = 200;
    p.manultone_miny16 = 100;
    p.personmedical_y16tbase = 300;
    p.personmedical_y16high = 400;
    p.mix_ThrHigh = 300;
    p.mix_ThrLow = 100;
    p.iie_win_size = 3;
    p.iie_enhance_coef = 32;
    p.iie_pos_std = 5;
    p.iie_detail_thr = 20;
    p.ImgZoom = 1.0f;
    p.ImgZoomType = 2;
    p.psdclr_switch = true;
    p.EqualLine = {0, 5900, 5800, 0xFF0000, 0};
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
