// Stand-alone conversions, custom palettes and the pot-cover controls.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "ColorLayout.h"
#include "CustomPalette.h"
#include "ERROR.h"
#include "ImageProcessor.h"
#include "InfraredCore.h"
#include "SR_BICUBIC.h"
#include "ZoomY16.h"
#include "ZoomedSize.h"

int ImageProcessor::zoomY16(short *src, int srcW, int srcH, short *dst, int dstW, int dstH) {
    if (!src || !dst) return ITA_NULL_PTR_ERR;
    // An empty destination too: a height of 0 would divide by zero in the
    // bilinear pass.
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return ITA_ARG_OUT_OF_RANGE;
    const float f = (float)dstW / (float)srcW;
    if (!(f > 0.0f && f <= 20.0f)) return ITA_ARG_OUT_OF_RANGE;
    if (dstW % 4 != 0 || dstW != (int)(srcW * f) || dstH != (int)(srcH * f)) return ITA_ILLEGAL_PAPAM_ERR;
    if ((unsigned)m_zoomY16Accelerate > 4) return ITA_ERROR;
    if (!m_zoomY16) {
        m_zoomY16 = new (std::nothrow) ZoomY16();
        if (!m_zoomY16) return ITA_OUT_OF_MEMORY;
    }
    if (m_zoomY16Accelerate == ITA_ACCELERATE_NEON || m_zoomY16Accelerate == ITA_ACCELERATE_NEON_AARCH64) {
        m_zoomY16->ZoomY16_Neon(dst, src, srcW, srcH, dstW, dstH);
        return ITA_OK;
    }
    // The bicubic pass refuses a source too small for its 4 x 4 kernel (-1002)
    // and reports a work buffer it could not have (-26).
    if (f >= 1.0f) return m_zoomY16->bicubic_y16(dst, src, srcW, srcH, dstW, dstH);
    m_zoomY16->imgSmaller(src, srcW, srcH, dst, dstW, dstH);
    return ITA_OK;
}

int ImageProcessor::processBiCubic(void *dst, void *src, int srcW, int srcH, int dstW, int dstH, ITADataType type) {
    if (!dst || !src) return ITA_NULL_PTR_ERR;
    if (srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1 || dstW > 8LL * srcW || dstH > 8LL * srcH || (unsigned)type > 1)
        return ITA_ARG_OUT_OF_RANGE;
    // The factor is taken from the heights alone: a destination smaller than
    // the source, a width ratio other than the height ratio, or a source under
    // 4 pixels a side would divide by zero, read past the source or leave
    // nothing computed.
    if (!SR_BICUBIC::fits(srcW, srcH, dstW, dstH)) return ITA_ILLEGAL_PAPAM_ERR;
    if ((unsigned)m_biCubicAccelerate > 4) return ITA_ERROR;
    if (!m_srBicubic) {
        m_srBicubic = new (std::nothrow) SR_BICUBIC();
        if (!m_srBicubic) return ITA_OUT_OF_MEMORY;
    }
    if (type == ITA_DATA_Y8)
        m_srBicubic->bicubic((unsigned char *)dst, (unsigned char *)src, srcW, srcH, dstW, dstH);
    else
        m_srBicubic->bicubic((short *)dst, (short *)src, srcW, srcH, dstW, dstH);
    return ITA_OK;
}

int ImageProcessor::convertY8(const unsigned char *y8, int w, int h, unsigned char *dst, int dstW, int dstH,
                              int dstLen, ITAY8DataMode mode) {
    if (!y8 || !dst) return ITA_NULL_PTR_ERR;
    if (w <= 0 || h <= 0 || dstW <= 0 || dstH <= 0) return ITA_ILLEGAL_PAPAM_ERR;
    CInfraredCore *c = m_core;
    bool rotate = false, flip = false;
    int rotateType = 0, flipType = 0, zoomType = 2, colourType = 0, palette = 0;
    float zoom = 1.0f;
    c->get_rotate_switch(&rotate);
    c->get_rotate_type(&rotateType);
    c->get_flip_switch(&flip);
    c->get_flip_type(&flipType);
    c->get_ImgZoom(&zoom);
    c->get_ImgZoomType(&zoomType);
    c->get_colorimg_tpye(&colourType);
    c->get_psdclr_type(&palette);
    InfraredTransformBase *transform = c->stages().transform;
    if ((rotate || flip) && !transform) return ITA_UNSUPPORT_OPERATION;

    // Sizes after rotation and zoom must be those the caller gave, and every
    // step must fit both the work area (the core's colour buffer) and dst.
    const int rw = (rotate && (rotateType == 0 || rotateType == 2)) ? h : w;
    const int rh = (rotate && (rotateType == 0 || rotateType == 2)) ? w : h;
    const int zw = zoom != 1.0f ? zoomed_side(rw, zoom) : rw;
    const int zh = zoom != 1.0f ? zoomed_side(rh, zoom) : rh;
    const long long picture = color_image_bytes(colourType, dstW, dstH);
    const int capacity = colourCapacity();
    if (dstW != zw || dstH != zh || picture < 0 || dstLen < picture || dstLen < w * h || w * h > capacity ||
        picture > capacity)
        return ITA_ILLEGAL_PAPAM_ERR;
    // The zoom table describes the core's own frame.
    if (zoom != 1.0f && zoomType == 2 && !(w == m_width && h == m_height)) return ITA_ILLEGAL_PAPAM_ERR;

    // The rotation and the zoom resize the image records they are given: this
    // conversion works on records of its own, so a frame running on another
    // thread keeps the sizes its buffers were made for.
    IrContentCopy records(*c->getContent());
    unsigned char *work = c->getDstColor();
    std::memset(work, 0, std::min(dstLen, capacity));
    if (mode == ITA_Y8_LIMITED_RANGE)
        c->tvRang2FullRange(work, y8, w * h);
    else
        std::memcpy(work, y8, (size_t)w * h);
    int cw = w, ch = h;
    if (rotate) {
        transform->Rotation(dst, work, cw, ch, rotateType, &records.content);
        std::memcpy(work, dst, (size_t)cw * ch);
        if (rotateType == 0 || rotateType == 2) std::swap(cw, ch);
    }
    if (flip) {
        transform->Flip(dst, work, cw, ch, flipType);
        std::memcpy(work, dst, (size_t)cw * ch);
    }
    if (zoom != 1.0f) {
        stIrPara para{};
        para.rotate_switch = rotate;
        para.rotate_type = rotateType;
        c->stages().imageZoom->Resize(dst, work, cw, ch, zoom, zoomType, &records.content, c->getResizeTable(), &para);
        std::memcpy(work, dst, (size_t)dstW * dstH);
    }
    c->PseudoColor(dst, work, dstH, dstW, palette, colourType);
    return ITA_OK;
}

int ImageProcessor::getColorImage(unsigned char *y8, int w, int h, unsigned char *palette, int paletteLen,
                                  unsigned char *dst, int dstLen) {
    if (!y8 || !palette || !dst) return ITA_NULL_PTR_ERR;
    if (w <= 0 || h <= 0 || paletteLen < CustomPalette::kPaletteBytes || dstLen / 3 < w * h)
        return ITA_ILLEGAL_PAPAM_ERR;
    const int n = w * h;
    for (int i = 0; i < n; ++i) std::memcpy(dst + 3 * i, palette + 4 * y8[i], 3);
    return ITA_OK;
}

int ImageProcessor::customPalette(ITAPaletteOPType op, ITA_PALETTE_INFO *info) {
    if ((unsigned)op > 2) return ITA_ARG_OUT_OF_RANGE;
    if (!info) return ITA_NULL_PTR_ERR;
    CustomPalette *store = m_core->getCustomPalette();
    if (!store) {
        store = new CustomPalette();
        m_core->setCustomPalette(store);
    }
    if (info->dataLen <= 0 || info->dataLen % CustomPalette::kPaletteBytes) return ITA_ARG_OUT_OF_RANGE;
    const int total = m_core->getPaletteTotalNum();
    const int index = info->paletteIndex;
    const int last = op == 0 ? total : total - 1;  // an add may append after the last
    if (index < CInfraredCore::kBuiltinPalettes || index > last) return ITA_ARG_OUT_OF_RANGE;
    if (op != 2 && !info->data) return ITA_NULL_PTR_ERR;
    const int slot = index - CInfraredCore::kBuiltinPalettes;
    const int ret = op == 0   ? store->addCustomPalette(info, slot)
                    : op == 1 ? store->updateCustomPalette(info, slot)
                              : store->deleteCustomPalette(info, slot);
    if (ret == ITA_OK && op != 1) {
        // Slots shift: the selection must still name a stored palette (and the
        // core's custom flag follow it), else white heat takes over.
        int current = 0;
        m_core->get_psdclr_type(&current);
        if (m_core->put_psdclr_type(current) != ITA_OK) m_core->put_psdclr_type(ITA_WHITE_HEAT);
    }
    return ret;
}

int ImageProcessor::putGuoGaiPara(stDGGTPara *para) { return m_core->putGuoGaiTPara(para); }

int ImageProcessor::getGuoGaiPara(stDGGTPara *para) { return m_core->getGuoGaiTPara(para); }

int ImageProcessor::potCoverRestrain(ITAPotCoverType op, void *arg) {
    if (!arg) return ITA_NULL_PTR_ERR;
    ITA_POT_COVER_MODEL *model = static_cast<ITA_POT_COVER_MODEL *>(arg);
    int *value = static_cast<int *>(arg);
    bool on = false;
    int ret;
    switch (op) {
    case ITA_POTCOVER_GET_MODEL:
        return m_core->getGuoGaiModel(model->model, model->w, model->h);
    case ITA_POTCOVER_SET_MODEL:
        return m_core->putGuoGaiModel(model->model, model->w, model->h);
    case ITA_POTCOVER_SET_CAPTURE:
        if ((unsigned)*value > 1) return ITA_ARG_OUT_OF_RANGE;
        return m_core->putCalGuoGaiSwitch(*value == 1);
    case ITA_POTCOVER_GET_CAPTURE:
        ret = m_core->getCalGuoGaiSwitch(&on);
        *value = on;
        return ret;
    case ITA_POTCOVER_SET_ALGOTYPE:
        if ((unsigned)*value > 2) return ITA_ARG_OUT_OF_RANGE;
        return m_core->putGuoGaiArithType(*value);
    case ITA_POTCOVER_GET_ALGOTYPE:
        return m_core->getGuoGaiArithType(value);
    case ITA_POTCOVER_SET_SWITCH:
        if ((unsigned)*value > 1) return ITA_ARG_OUT_OF_RANGE;
        ret = m_core->putGuoGaiSwitch(*value == 1);
        if (ret == ITA_OK) m_potCoverSwitch = *value == 1;
        return ret;
    case ITA_POTCOVER_GET_SWITCH:
        ret = m_core->getGuoGaiSwitch(&on);
        *value = on;
        return ret;
    default:
        return ITA_ARG_OUT_OF_RANGE;
    }
}
