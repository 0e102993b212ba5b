// Accessors of the 8-bit side of the pipeline core: compression, grey
// post-processing, zoom, colour and the copy-outs.
#include <cstdint>

#include "ColorLayout.h"
#include "InfraredCoreAccessors.h"

// --- compression and detail enhancement ---
IR_GET(bool, iie_switch)
int CInfraredCore::put_iie_switch(bool value)
{
    if (value == m_para.iie_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        if (m_stages.imageDimmer == nullptr) {
            return ITA_UNSUPPORT_OPERATION;
        }
        const int n = m_width * m_height;
        const bool ok = allocWhereAbsent(ps_detail_img, n) && allocWhereAbsent(pus_base_img, n) &&
                        allocWhereAbsent(puc_base_img, n);
        if (!ok) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_para.iie_switch = value;
    return ITA_OK;
}
IR_GET(int, iie_win_size)
int CInfraredCore::put_iie_win_size(int value)
{
    if (value < 1 || value > kMaxPosWindow) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.iie_win_size = value;
    return ITA_OK;
}
IR_PLAIN(int, int, iie_enhance_coef)
IR_GET(int, iie_pos_std)
int CInfraredCore::put_iie_pos_std(int value)
{
    m_para.iie_pos_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGuassPosWeightTable(m_iiePosTable, m_para.iie_win_size, m_para.iie_win_size,
                                                     value);
    }
    return ITA_OK;
}
IR_PLAIN(uint8_t, uint8_t, iie_detail_thr)
IR_SWITCH(drt_switch, imageDimmer)
IR_GET(int, drt_type)
int CInfraredCore::put_drt_type(int value)
{
    if (value == 2) {
        const int n = m_width * m_height;
        if (!(allocWhereAbsent(puc_dst_lin, n) && allocWhereAbsent(puc_dst_phe, n))) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_para.drt_type = value;
    return ITA_OK;
}
IR_PLAIN(int, int, discard_upratio)
IR_PLAIN(int, int, discard_downratio)
IR_PLAIN(int, int, linear_contrast)
IR_PLAIN(int, int, linear_brightness)
IR_PLAIN(int, int, linear_restrain_rangethre)
IR_PLAIN(int, int, heq_midvalue)
IR_PLAIN(int, int, heq_plat_thresh)
IR_PLAIN(int, int, heq_range_max)
IR_PLAIN(short, int, manultone_maxy16)
IR_PLAIN(short, int, manultone_miny16)
IR_PLAIN(float, float, manultone_ratio)
IR_PLAIN(short, int, personmedical_y16tbase)
IR_PLAIN(short, int, personmedical_y16high)
IR_PLAIN(int, int, mix_ThrHigh)
IR_PLAIN(int, int, mix_ThrLow)

// --- grey post-processing ---
void CInfraredCore::rebuildGammaTable()
{
    if (m_stages.infraredGray) {
        m_stages.infraredGray->ImgGetGammaTable(m_gammaTable, m_para.gmc_gamma, &m_para);
    }
}
IR_GET(bool, gmc_switch)
int CInfraredCore::put_gmc_switch(bool value)
{
    if (value == m_para.gmc_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value && m_stages.infraredGray == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    m_para.gmc_switch = value;
    if (value) {
        rebuildGammaTable();
    }
    return ITA_OK;
}
IR_GET(int, gmc_gammatype)
int CInfraredCore::put_gmc_gammatype(int value)
{
    if (value == m_para.gmc_gammatype) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    m_para.gmc_gammatype = value;
    rebuildGammaTable();
    return ITA_OK;
}
IR_GET(float, gmc_gamma)
int CInfraredCore::put_gmc_gamma(float value)
{
    m_para.gmc_gamma = value;
    rebuildGammaTable();
    return ITA_OK;
}
IR_SWITCH(sp_switch, infraredGray)
IR_PLAIN(float, float, sp_laplace_weight_y16)
IR_SWITCH(y8adjustbc_switch, infraredGray)
IR_PLAIN(int, int, y8adjustbc_bright)
IR_PLAIN(int, int, y8adjustbc_contrast)

// --- zoom ---
IR_GET(float, ImgZoom)
IR_GET(int, ImgZoomType)

int CInfraredCore::put_ImgZoom(float value)
{
    if (!(value >= 1.0f)) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (value == m_para.ImgZoom) {
        return ITA_OK;
    }
    if (value != 1.0f && m_stages.imageZoom == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // Everything is allocated before anything is replaced, so a failure leaves the
    // old zoom with buffers that match it.
    const int colourBytes = colourBufferBytes(value);
    unsigned char *src = irAlloc<unsigned char>(colourBytes);
    unsigned char *dst = irAlloc<unsigned char>(colourBytes);
    unsigned short *table = nullptr;
    short *y16Zoom = nullptr;
    bool ok = src && dst;
    if (ok && m_para.ImgZoomType == 2) {
        table = irAlloc<unsigned short>(resizeTableEntries(value));
        ok = table != nullptr;
    }
    if (ok && m_para.psdclr_equallinemode) {
        y16Zoom = irAlloc<short>(irCount(m_width * value * value * m_height));
        ok = y16Zoom != nullptr;
    }
    if (!ok) {
        irFree(src);
        irFree(dst);
        irFree(table);
        irFree(y16Zoom);
        return ITA_OUT_OF_MEMORY;
    }
    irFree(m_src.puc_data);
    irFree(m_dst.puc_data);
    m_src.puc_data = src;
    m_dst.puc_data = dst;
    m_para.ImgZoom = value;
    if (table) {
        irFree(m_content.ResizeTable);
        m_content.ResizeTable = table;
        if (m_stages.imageZoom) {
            m_stages.imageZoom->GetTable(m_height, m_width, value, value, table);
        }
    }
    if (y16Zoom) {
        irFree(y16ArrZoom);
        y16ArrZoom = y16Zoom;
    }
    return ITA_OK;
}

int CInfraredCore::put_ImgZoomType(int value)
{
    if (value == m_para.ImgZoomType) {
        return ITA_INACTIVE_CALL;
    }
    if (value == 2) {
        unsigned short *table = irAlloc<unsigned short>(resizeTableEntries(m_para.ImgZoom));
        if (table == nullptr) {
            return ITA_OUT_OF_MEMORY;
        }
        if (m_stages.imageZoom) {
            m_stages.imageZoom->GetTable(m_height, m_width, m_para.ImgZoom, m_para.ImgZoom, table);
        }
        irFree(m_content.ResizeTable);
        m_content.ResizeTable = table;
    } else if (m_para.ImgZoomType == 2) {
        irFree(m_content.ResizeTable);
        m_content.ResizeTable = nullptr;
    }
    m_para.ImgZoomType = value;
    return ITA_OK;
}

// --- colour ---
IR_SWITCH(psdclr_switch, colorspace)
IR_GET(int, psdclr_type)
int CInfraredCore::put_psdclr_type(int value)
{
    if (value < 0 || value >= getPaletteTotalNum()) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.psdclr_type = value;
    m_custom = value >= kBuiltinPalettes;
    return ITA_OK;
}
IR_GET(int, colorimg_tpye)
int CInfraredCore::put_colorimg_tpye(int value)
{
    if (value == m_para.colorimg_tpye) {
        return ITA_INACTIVE_CALL;
    }
    if (static_cast<unsigned>(value) > 11u) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.colorimg_tpye = value;
    return ITA_OK;
}
int CInfraredCore::get_colorimg_bytenum()
{
    // The layout's own size: a 4:2:0 picture with an odd width or height carries
    // a partial last block column or row, which w * h * 3 / 2 would cut off.
    const long long bytes = color_image_bytes(m_para.colorimg_tpye, m_src.width, m_src.height);
    if (bytes >= 0 && bytes <= INT32_MAX) {
        m_para.colorimg_bytenum = static_cast<int>(bytes);
    }
    return m_para.colorimg_bytenum;
}
IR_GET(bool, psdclr_equallinemode)
int CInfraredCore::put_psdclr_equallinemode(bool value)
{
    if (value == m_para.psdclr_equallinemode) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        if (m_stages.colorspace == nullptr) {
            return ITA_UNSUPPORT_OPERATION;
        }
        const float z = m_para.ImgZoom;
        if (!allocWhereAbsent(y16ArrZoom, irCount(m_width * z * z * m_height))) {
            return ITA_OUT_OF_MEMORY;
        }
        m_para.psdclr_switch = true;
    }
    m_para.psdclr_equallinemode = value;
    return ITA_OK;
}
int CInfraredCore::put_psdclr_equallinepara(int type, int packedThresholds, int color1, int color2)
{
    m_para.EqualLine.type = type;
    m_para.EqualLine.upper = static_cast<short>(packedThresholds & 0xFFFF);
    m_para.EqualLine.lower = static_cast<short>((static_cast<unsigned>(packedThresholds) >> 16) & 0xFFFF);
    m_para.EqualLine.color1 = color1;
    m_para.EqualLine.color2 = color2;
    return ITA_OK;
}
int CInfraredCore::get_psdclr_equallinepara(EqualLineMode *mode) const
{
    if (mode == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    *mode = m_para.EqualLine;
    return ITA_OK;
}

// --- copy-out ---
int CInfraredCore::put_output_y16_switch(bool on, short *out)
{
    m_y16OutSwitch = on;
    m_y16Out = on ? out : nullptr;
    return ITA_OK;
}
int CInfraredCore::put_output_y8_switch(bool on, unsigned char *out)
{
    m_y8OutSwitch = on;
    m_y8Out = on ? out : nullptr;
    return ITA_OK;
}
int CInfraredCore::get_output_y16_switch(bool *on) const
{
    if (on == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    *on = m_y16OutSwitch;
    return ITA_OK;
}
int CInfraredCore::get_output_y8_switch(bool *on) const
{
    if (on == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    *on = m_y8OutSwitch;
    return ITA_OK;
}
