// Accessors of the 8-bit side of the pipeline core: compression, grey
// post-processing, zoom, colour and the copy-outs.
#include <cstdint>

#include "ColorLayout.h"
#include "InfraredCoreAccessors.h"

// --- compression and detail enhancement ---
int CInfraredCore::get_iie_switch(bool *value) const { return copyOut(value, m_para.iie_switch); }
// Switching on allocates the three work buffers that FixedPointIIE is handed, one entry per pixel
// each. Switching off keeps them, so the next switch-on finds them in place.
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
        // The chain of && stops at the first failure. Buffers obtained up to then stay with the
        // core and are reused on a retry, and the switch keeps its old value because it is stored
        // last.
        const bool ok = allocWhereAbsent(ps_detail_img, n) && allocWhereAbsent(pus_base_img, n) &&
                        allocWhereAbsent(puc_base_img, n);
        if (!ok) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_para.iie_switch = value;
    return ITA_OK;
}
int CInfraredCore::get_iie_win_size(int *value) const { return copyOut(value, m_para.iie_win_size); }
int CInfraredCore::put_iie_win_size(int value)
{
    // Any size but 3 is refused and the old one kept, so put_iie_pos_std builds its table for the
    // window the filter reads.
    if (value != kFilterWindow) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.iie_win_size = value;
    return ITA_OK;
}
int CInfraredCore::get_iie_enhance_coef(int *value) const { return copyOut(value, m_para.iie_enhance_coef); }
// Setters built on storeValue check no range. The chain passes m_para to the stages on every
// frame, so a new value counts from the next frame on without further calls.
int CInfraredCore::put_iie_enhance_coef(int value) { return storeValue(m_para.iie_enhance_coef, value); }
int CInfraredCore::get_iie_pos_std(int *value) const { return copyOut(value, m_para.iie_pos_std); }
// The position table is derived from this deviation and has to be rebuilt with it. The space
// filter builds it, although the detail enhancement uses it; without a space filter only the
// number changes.
int CInfraredCore::put_iie_pos_std(int value)
{
    m_para.iie_pos_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGuassPosWeightTable(m_iiePosTable, m_para.iie_win_size, m_para.iie_win_size,
                                                     value);
    }
    return ITA_OK;
}
int CInfraredCore::get_iie_detail_thr(uint8_t *value) const { return copyOut(value, m_para.iie_detail_thr); }
int CInfraredCore::put_iie_detail_thr(uint8_t value) { return storeValue(m_para.iie_detail_thr, value); }
int CInfraredCore::get_drt_switch(bool *value) const { return copyOut(value, m_para.drt_switch); }
// Switching this off ends the chain after the 16-bit part: no grey copy-out, zoom or colour
// follows, whatever their switches say.
int CInfraredCore::put_drt_switch(bool value)
{
    return putStageSwitch(m_para.drt_switch, value, m_stages.imageDimmer);
}
int CInfraredCore::get_drt_type(int *value) const { return copyOut(value, m_para.drt_type); }
int CInfraredCore::put_drt_type(int value)
{
    // Type 2 alone needs two more buffers of one entry per pixel. If they cannot be had the old
    // type stays; once made, they are kept when another type is chosen.
    if (value == 2) {
        const int n = m_width * m_height;
        if (!(allocWhereAbsent(puc_dst_lin, n) && allocWhereAbsent(puc_dst_phe, n))) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_para.drt_type = value;
    return ITA_OK;
}
int CInfraredCore::get_discard_upratio(int *value) const { return copyOut(value, m_para.discard_upratio); }
int CInfraredCore::put_discard_upratio(int value) { return storeValue(m_para.discard_upratio, value); }
int CInfraredCore::get_discard_downratio(int *value) const { return copyOut(value, m_para.discard_downratio); }
int CInfraredCore::put_discard_downratio(int value) { return storeValue(m_para.discard_downratio, value); }
int CInfraredCore::get_linear_contrast(int *value) const { return copyOut(value, m_para.linear_contrast); }
int CInfraredCore::put_linear_contrast(int value) { return storeValue(m_para.linear_contrast, value); }
int CInfraredCore::get_linear_brightness(int *value) const { return copyOut(value, m_para.linear_brightness); }
int CInfraredCore::put_linear_brightness(int value) { return storeValue(m_para.linear_brightness, value); }
int CInfraredCore::get_linear_restrain_rangethre(int *value) const
{
    return copyOut(value, m_para.linear_restrain_rangethre);
}
int CInfraredCore::put_linear_restrain_rangethre(int value)
{
    return storeValue(m_para.linear_restrain_rangethre, value);
}
int CInfraredCore::get_heq_midvalue(int *value) const { return copyOut(value, m_para.heq_midvalue); }
int CInfraredCore::put_heq_midvalue(int value) { return storeValue(m_para.heq_midvalue, value); }
int CInfraredCore::get_heq_plat_thresh(int *value) const { return copyOut(value, m_para.heq_plat_thresh); }
int CInfraredCore::put_heq_plat_thresh(int value) { return storeValue(m_para.heq_plat_thresh, value); }
int CInfraredCore::get_heq_range_max(int *value) const { return copyOut(value, m_para.heq_range_max); }
int CInfraredCore::put_heq_range_max(int value) { return storeValue(m_para.heq_range_max, value); }
int CInfraredCore::get_manultone_maxy16(int *value) const { return copyOut(value, m_para.manultone_maxy16); }
// This setter and the ones for the minimum and the two personmedical values take a short while
// their getters hand out an int, so a value must fit -32768..32767.
int CInfraredCore::put_manultone_maxy16(short value) { return storeValue(m_para.manultone_maxy16, value); }
int CInfraredCore::get_manultone_miny16(int *value) const { return copyOut(value, m_para.manultone_miny16); }
int CInfraredCore::put_manultone_miny16(short value) { return storeValue(m_para.manultone_miny16, value); }
int CInfraredCore::get_manultone_ratio(float *value) const { return copyOut(value, m_para.manultone_ratio); }
int CInfraredCore::put_manultone_ratio(float value) { return storeValue(m_para.manultone_ratio, value); }
int CInfraredCore::get_personmedical_y16tbase(int *value) const
{
    return copyOut(value, m_para.personmedical_y16tbase);
}
int CInfraredCore::put_personmedical_y16tbase(short value) { return storeValue(m_para.personmedical_y16tbase, value); }
int CInfraredCore::get_personmedical_y16high(int *value) const { return copyOut(value, m_para.personmedical_y16high); }
int CInfraredCore::put_personmedical_y16high(short value) { return storeValue(m_para.personmedical_y16high, value); }
int CInfraredCore::get_mix_ThrHigh(int *value) const { return copyOut(value, m_para.mix_ThrHigh); }
int CInfraredCore::put_mix_ThrHigh(int value) { return storeValue(m_para.mix_ThrHigh, value); }
int CInfraredCore::get_mix_ThrLow(int *value) const { return copyOut(value, m_para.mix_ThrLow); }
int CInfraredCore::put_mix_ThrLow(int value) { return storeValue(m_para.mix_ThrLow, value); }

// --- grey post-processing ---
void CInfraredCore::rebuildGammaTable()
{
    // The table depends on both the exponent and the curve type, so each setter of either comes
    // through here. For example, type 0 with exponent 0.5 maps grey 64 to 127 (127.75 truncated);
    // type 1 with exponent 2 maps 64 to 32 and its mirror 191 to 223.
    if (m_stages.infraredGray) {
        m_stages.infraredGray->ImgGetGammaTable(m_gammaTable, m_para.gmc_gamma, &m_para);
    }
}
int CInfraredCore::get_gmc_switch(bool *value) const { return copyOut(value, m_para.gmc_switch); }
int CInfraredCore::put_gmc_switch(bool value)
{
    if (value == m_para.gmc_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value && m_stages.infraredGray == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    m_para.gmc_switch = value;
    // Built on every switch-on, so the chain finds a valid table even if neither the exponent nor
    // the type was ever set.
    if (value) {
        rebuildGammaTable();
    }
    return ITA_OK;
}
int CInfraredCore::get_gmc_gammatype(int *value) const { return copyOut(value, m_para.gmc_gammatype); }
int CInfraredCore::put_gmc_gammatype(int value)
{
    // An unchanged type answers with the illegal-parameter code, not with ITA_INACTIVE_CALL as the
    // switch above does.
    if (value == m_para.gmc_gammatype) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Stored before the rebuild, because ImgGetGammaTable reads the type from m_para. It has
    // curves for types 0 and 1 only.
    m_para.gmc_gammatype = value;
    rebuildGammaTable();
    return ITA_OK;
}
int CInfraredCore::get_gmc_gamma(float *value) const { return copyOut(value, m_para.gmc_gamma); }
int CInfraredCore::put_gmc_gamma(float value)
{
    // No check for an unchanged value: each call stores the exponent first, as the rebuild reads
    // it from m_para, and computes the table again.
    m_para.gmc_gamma = value;
    rebuildGammaTable();
    return ITA_OK;
}
int CInfraredCore::get_sp_switch(bool *value) const { return copyOut(value, m_para.sp_switch); }
int CInfraredCore::put_sp_switch(bool value)
{
    return putStageSwitch(m_para.sp_switch, value, m_stages.infraredGray);
}
int CInfraredCore::get_sp_laplace_weight_y16(float *value) const
{
    return copyOut(value, m_para.sp_laplace_weight_y16);
}
// The weight scales a pixel's distance from the mean of its eight neighbours. At 0.5, a pixel of
// 110 among a mean of 100 becomes (110 * 1536 - 100 * 512) >> 10 = 115; 0 changes nothing, and a
// negative weight softens.
int CInfraredCore::put_sp_laplace_weight_y16(float value) { return storeValue(m_para.sp_laplace_weight_y16, value); }
int CInfraredCore::get_y8adjustbc_switch(bool *value) const { return copyOut(value, m_para.y8adjustbc_switch); }
int CInfraredCore::put_y8adjustbc_switch(bool value)
{
    return putStageSwitch(m_para.y8adjustbc_switch, value, m_stages.infraredGray);
}
int CInfraredCore::get_y8adjustbc_bright(int *value) const { return copyOut(value, m_para.y8adjustbc_bright); }
// 128 is neutral: the stage adds the value minus 128 to every grey level, so 138 brightens by 10,
// limited to 0..255.
int CInfraredCore::put_y8adjustbc_bright(int value) { return storeValue(m_para.y8adjustbc_bright, value); }
int CInfraredCore::get_y8adjustbc_contrast(int *value) const { return copyOut(value, m_para.y8adjustbc_contrast); }
// 128 is neutral here too. The factor is contrast / 128 around the image mean: with mean 100,
// contrast 256 and neutral brightness, grey 110 becomes 100 + 256 * 10 / 128 = 120.
int CInfraredCore::put_y8adjustbc_contrast(int value) { return storeValue(m_para.y8adjustbc_contrast, value); }

// --- zoom ---
int CInfraredCore::get_ImgZoom(float *value) const { return copyOut(value, m_para.ImgZoom); }
int CInfraredCore::get_ImgZoomType(int *value) const { return copyOut(value, m_para.ImgZoomType); }

int CInfraredCore::put_ImgZoom(float value)
{
    // Written as a negation so that a not-a-number zoom is refused along with everything below
    // 1.0.
    if (!(value >= 1.0f)) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (value == m_para.ImgZoom) {
        return ITA_OK;
    }
    // A zoom of exactly 1.0 needs no stage, since the chain skips zooming for it.
    if (value != 1.0f && m_stages.imageZoom == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // Everything is allocated before anything is replaced, so a failure leaves the
    // old zoom with buffers that match it.
    const int colourBytes = colourBufferBytes(value);
    // Both buffers need the new size, because the zoomed image is written to one and copied back
    // to the other. irAlloc gives null for a count of zero or less, so an unusable size ends like
    // a failed allocation.
    unsigned char *src = irAlloc<unsigned char>(colourBytes);
    unsigned char *dst = irAlloc<unsigned char>(colourBytes);
    unsigned short *table = nullptr;
    short *y16Zoom = nullptr;
    bool ok = src && dst;
    // The resize table belongs to zoom type 2 and the isotherm map to the equal-line mode; for
    // other settings they stay null without counting as a failure.
    if (ok && m_para.ImgZoomType == 2) {
        table = irAlloc<unsigned short>(resizeTableEntries(value));
        ok = table != nullptr;
    }
    if (ok && m_para.psdclr_equallinemode) {
        y16Zoom = irAlloc<short>(isothermMapEntries(value));
        ok = y16Zoom != nullptr;
    }
    if (!ok) {
        // irFree skips null, so this covers a failure at any of the four allocations.
        irFree(src);
        irFree(dst);
        irFree(table);
        irFree(y16Zoom);
        return ITA_OUT_OF_MEMORY;
    }
    // Nothing below can fail. These are the buffers the chain works in, so the call must not
    // overlap with a running InfraredImageProcess, and pointers taken from them earlier become
    // invalid.
    irFree(m_src.puc_data);
    irFree(m_dst.puc_data);
    m_src.puc_data = src;
    m_dst.puc_data = dst;
    m_para.ImgZoom = value;
    // Filled for the new factor, the same in both directions; note that GetTable takes the height
    // before the width.
    if (table) {
        irFree(m_content.ResizeTable);
        m_content.ResizeTable = table;
        if (m_stages.imageZoom) {
            m_stages.imageZoom->GetTable(m_height, m_width, value, value, table);
        }
    }
    // A map made for the old zoom is replaced, or dropped while the isotherms
    // are off so that switching them on makes one for this zoom; kept, it
    // would be too small for a larger picture.
    irFree(y16ArrZoom);
    y16ArrZoom = y16Zoom;
    return ITA_OK;
}

int CInfraredCore::put_ImgZoomType(int value)
{
    if (value == m_para.ImgZoomType) {
        return ITA_INACTIVE_CALL;
    }
    if (value == 2) {
        // The new table is complete before the old one is freed, so running out of memory leaves
        // the previous type working.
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
        // The pointer must be cleared: the chain hands it to Resize, and a later change to type 2
        // or of the zoom under it frees it again.
        m_content.ResizeTable = nullptr;
    }
    m_para.ImgZoomType = value;
    return ITA_OK;
}

// --- colour ---
int CInfraredCore::get_psdclr_switch(bool *value) const { return copyOut(value, m_para.psdclr_switch); }
int CInfraredCore::put_psdclr_switch(bool value)
{
    return putStageSwitch(m_para.psdclr_switch, value, m_stages.colorspace);
}
int CInfraredCore::get_psdclr_type(int *value) const { return copyOut(value, m_para.psdclr_type); }
int CInfraredCore::put_psdclr_type(int value)
{
    if (value < 0 || value >= getPaletteTotalNum()) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.psdclr_type = value;
    // Indices from kBuiltinPalettes upward are custom palettes. The flag makes the chain fetch the
    // custom data, so it has to change together with the type.
    m_custom = value >= kBuiltinPalettes;
    return ITA_OK;
}
int CInfraredCore::get_colorimg_tpye(int *value) const { return copyOut(value, m_para.colorimg_tpye); }
int CInfraredCore::put_colorimg_tpye(int value)
{
    if (value == m_para.colorimg_tpye) {
        return ITA_INACTIVE_CALL;
    }
    // The cast folds both limits into one test: -1 becomes 4294967295 and is refused like 12.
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
    // When the layout gives no size, or one beyond an int, the last valid count is kept and
    // returned. The result follows the m_src size, which the chain sets anew on every frame.
    if (bytes >= 0 && bytes <= INT32_MAX) {
        m_para.colorimg_bytenum = static_cast<int>(bytes);
    }
    return m_para.colorimg_bytenum;
}
int CInfraredCore::get_psdclr_equallinemode(bool *value) const { return copyOut(value, m_para.psdclr_equallinemode); }
int CInfraredCore::put_psdclr_equallinemode(bool value)
{
    if (value == m_para.psdclr_equallinemode) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        if (m_stages.colorspace == nullptr) {
            return ITA_UNSUPPORT_OPERATION;
        }
        // The map is sized for the current zoom; put_ImgZoom replaces it while this mode is on.
        if (!allocWhereAbsent(y16ArrZoom, isothermMapEntries(m_para.ImgZoom))) {
            return ITA_OUT_OF_MEMORY;
        }
        // The colour stage draws the isotherms, so it is switched on as well. Switching the mode
        // off leaves colouring on.
        m_para.psdclr_switch = true;
    }
    m_para.psdclr_equallinemode = value;
    return ITA_OK;
}
int CInfraredCore::put_psdclr_equallinepara(int type, int packedThresholds, int color1, int color2)
{
    m_para.EqualLine.type = type;
    // The low half holds the upper threshold and the high half the lower one, both signed 16-bit:
    // 0x1F402328 gives upper 9000 and lower 8000. The unsigned shift below keeps a negative lower
    // threshold from dragging its sign along.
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
    // The buffer stays the caller's and must remain valid, with room for every pixel of the frame
    // as a short, until the switch is turned off, which drops the pointer. Switched on with a null
    // buffer, the chain copies nothing.
    m_y16Out = on ? out : nullptr;
    return ITA_OK;
}
int CInfraredCore::put_output_y8_switch(bool on, unsigned char *out)
{
    m_y8OutSwitch = on;
    // Same ownership as for the 16-bit copy, at one byte per pixel of the unzoomed image. It is
    // filled only while compression is on.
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
