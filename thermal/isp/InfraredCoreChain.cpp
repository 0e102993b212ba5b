// The per-frame chain of the pipeline core.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "ColorLayout.h"
#include "Colorspace.h"
#include "InfraredCore.h"
#include "porting.h"

namespace {

// Runs one thermal frame through the enabled stages in a fixed order: 16-bit corrections, filters
// and geometry, then compression to 8 bits, grey post-processing, zoom and colour. Most stages
// read the source buffer and write the destination, and a copy back makes that result the input of
// the next stage. A stage is skipped when its switch is off or its object is absent; several also
// need a work buffer to exist. The table below is indexed by the IR_COST constants, so its order
// must follow theirs.
constexpr float ITAAlgorCostTime::*kCostSlots[IR_COST_COUNT] = {
    &ITAAlgorCostTime::nuc,    &ITAAlgorCostTime::rpbp,       &ITAAlgorCostTime::tff,
    &ITAAlgorCostTime::rvs,    &ITAAlgorCostTime::rhs,        &ITAAlgorCostTime::hsm,
    &ITAAlgorCostTime::rn,     &ITAAlgorCostTime::flip,       &ITAAlgorCostTime::rotate,
    &ITAAlgorCostTime::iie,    &ITAAlgorCostTime::drt,        &ITAAlgorCostTime::gamma,
    &ITAAlgorCostTime::sp,     &ITAAlgorCostTime::y8adjustbc, &ITAAlgorCostTime::zoom,
    &ITAAlgorCostTime::psdclr, &ITAAlgorCostTime::total,
};

}  // namespace

// Moves samples only: m_dst.size counts pixels, hence the factor for bytes, and the width, height
// and size in m_src stay as they are.
void CInfraredCore::copyBack16()
{
    std::memcpy(m_src.pus_data, m_dst.pus_data, sizeof(short) * m_dst.size);
}

// The count is read from m_dst.size at the time of the call, so the source buffer must have room
// for whatever size the stage just left there.
void CInfraredCore::copyBack8() { std::memcpy(m_src.puc_data, m_dst.puc_data, m_dst.size); }

void CInfraredCore::costStart()
{
    // All stages share the one m_start, so timed sections cannot nest and each start needs its
    // stop before the next start.
    if (m_costSwitch && m_cost) {
        m_start = porting_get_us();
    }
}

void CInfraredCore::costStop(int slot)
{
    if (m_costSwitch && m_cost) {
        m_stop = porting_get_us();
        // The microsecond clock wraps: take the difference modulo 2^32.
        const int32_t us = static_cast<int32_t>(static_cast<uint32_t>(m_stop) - static_cast<uint32_t>(m_start));
        // Microseconds become milliseconds. With a start of 0xFFFFFF00 and a stop of 0x00000100
        // the difference is 0x200, or 512 us, and 0.512 is stored. The slot indexes the table
        // unchecked and must stay below IR_COST_COUNT.
        m_cost->*kCostSlots[slot] = static_cast<float>(us / 1000.0);
    }
}

void CInfraredCore::InfraredImageProcess()
{
    // A frame that arrives before the core is ready is dropped and not counted.
    if (!isReady()) {
        return;
    }
    // Every frame starts again at the core's own size, because the stages from the rotation on
    // take their size from m_src and must not see what the previous frame left there.
    for (stIrImage *img : {&m_src, &m_dst}) {
        img->width = m_width;
        img->height = m_height;
        img->size = m_width * m_height;
    }
    unsigned char *customData = m_custom ? irCustomPaletteData(m_customPalette) : nullptr;
    IrStageSet &s = m_stages;
    stIrPara &p = m_para;

    if (p.nuc_switch && s.nucb2p && m_content.pus_x16_mat && m_content.pus_shutter_base &&
        m_content.pus_gain_mat) {
        costStart();
        s.nucb2p->NUCbyTwoPoint(&m_content);
        copyBack16();
        costStop(IR_COST_NUC);
    }
    // Uses the model that an earlier frame captured further down or that putGuoGaiModel loaded.
    if (p.GuoGai_switch && s.potCover) {
        s.potCover->DeGuoGai(&m_content, &p, g_guogai_model);
        copyBack16();
    }
    if ((p.rpbp_switch || p.rpbp_auto_switch != 0) && s.badPoint) {
        unsigned short *k = m_content.pus_gain_mat;
        // The list-based replacement needs a gain matrix, and a matrix whose first entry is zero
        // counts as absent.
        if (k != nullptr && k[0] != 0 && gBadPointList != nullptr) {
            costStart();
            // A one-shot request: the list is rebuilt once and the flag cleared. While the matrix
            // or the list is missing, the flag stays set and the request waits.
            if (p.rpbp_updatalist_switch) {
                s.badPoint->GetBadPointList(gBadPointList, k, m_width, m_height, m_maxBadPoint);
                p.rpbp_updatalist_switch = false;
            }
            // Gets the source buffer alone and corrects it in place, so no copy back follows.
            s.badPoint->ReplaceBadPoint(m_src.pus_data, gBadPointList, k, m_width, m_height);
            costStop(IR_COST_RPBP);
        }
        // Independent of the list: this also runs when the gain matrix is missing. Values other
        // than 1 and 2 select no detection.
        if (p.rpbp_auto_switch == 1) {
            s.badPoint->RemoveFrameBadPoint(m_src.pus_data, m_dst.pus_data, &m_content, pus_src_pad);
            copyBack16();
        } else if (p.rpbp_auto_switch == 2) {
            s.badPoint->corvel_detect_BadPoint(m_dst.pus_data, m_src.pus_data, m_width, m_height);
            copyBack16();
        }
    }
    if (p.tff_switch && s.timeFilter && g_pusTffLastFrame) {
        costStart();
        s.timeFilter->TimeNoiseFliter(m_dst.pus_data, m_src.pus_data, m_width, m_height, p.tff_pad_cols,
                                      p.tff_pad_rows, diff, pus_src_pad, pus_last_pad, m_frameCount,
                                      g_pusTffLastFrame, m_tffWeight);
        copyBack16();
        costStop(IR_COST_TFF);
    }
    // Vertical and horizontal stripe removal share g_img_high, pus_img_weight and pus_src_pad, so
    // they can only run one after the other.
    if (p.rvs_switch && s.removeStripe && g_img_high) {
        costStart();
        s.removeStripe->RemoveVerStripe(m_dst.pus_data, m_src.pus_data, m_width, m_height, p.rvs_win_width,
                                        m_rvsGreyTable, p.rvs_weight_thresh, p.rvs_detail_thresh, pus_img_weight,
                                        g_img_high, g_ver_mean, g_col_num, pus_src_pad, mat_weight_sum,
                                        m_weightSum2);
        copyBack16();
        costStop(IR_COST_RVS);
    }
    if (p.rhs_switch && s.removeStripe && g_img_high) {
        costStart();
        s.removeStripe->RemoveHorStripe(m_dst.pus_data, m_src.pus_data, m_width, m_height, p.rhs_win_width,
                                        m_rhsGreyTable, p.rhs_weight_thresh, p.rhs_detail_thresh, pus_img_low,
                                        pus_img_weight, g_img_high, g_row_mean, pus_src_pad);
        copyBack16();
        costStop(IR_COST_RHS);
    }
    if (p.hsm_switch && s.spaceFilter && m_hsmPrev) {
        costStart();
        s.spaceFilter->HSM(&m_content, &p, m_frameCount, m_hsmPrev, m_hsmDiff, m_hsmHist);
        copyBack16();
        costStop(IR_COST_HSM);
    }
    if (p.rn_switch && s.spaceFilter) {
        costStart();
        s.spaceFilter->SpaceDomainFilter(&m_content, &p, m_rnPosTable, m_rnGreyTable, pus_src_pad, m_weightSum2,
                                         mat_weight_sum);
        copyBack16();
        costStop(IR_COST_RN);
    }
    // The capture sits behind the noise filters and before rotation and flip, so the model keeps
    // the sensor's orientation, the same in which DeGuoGai applies it. Clearing the switch limits
    // it to one frame.
    if (p.CalGuoGai_switch && s.potCover) {
        s.potCover->CalGuoGaiModel(&m_content, g_guogai_model);
        p.CalGuoGai_switch = false;
    }
    if (p.rotate_switch && s.transform) {
        costStart();
        s.transform->Rotation(m_dst.pus_data, m_src.pus_data, m_src.width, m_src.height, p.rotate_type,
                              &m_content);
        copyBack16();
        costStop(IR_COST_ROTATE);
    }
    // Sizes now come from m_src instead of m_width and m_height, since a quarter turn swaps them.
    if (p.flip_switch && s.transform) {
        costStart();
        s.transform->Flip(m_dst.pus_data, m_src.pus_data, m_src.width, m_src.height, p.flip_type);
        copyBack16();
        costStop(IR_COST_FLIP);
    }
    // The 16-bit copy is taken after the geometry and before compression. Its width and height are
    // recorded because they can differ from the core's.
    if (m_y16OutSwitch && m_y16Out) {
        m_y16OutW = m_src.width;
        m_y16OutH = m_src.height;
        std::memcpy(m_y16Out, m_src.pus_data, sizeof(short) * m_src.size);
    }
    // Without the compression stage there is no 8-bit image to zoom or colour.
    if (!p.drt_switch || s.imageDimmer == nullptr) {
        // The frame still counts: the time filter and the compression stages are handed this
        // number.
        ++m_frameCount;
        return;
    }
    const int w = m_src.width;
    const int h = m_src.height;
    // Exactly one of the two compressions fills the 8-bit image. Both get the same m_drtState, so
    // it carries over when the switch changes between frames; without the detail buffer ModelDRT
    // takes over.
    if (p.iie_switch && ps_detail_img) {
        costStart();
        s.imageDimmer->FixedPointIIE(m_dst.puc_data, m_src.pus_data, w, h, &p, m_iiePosTable, ps_detail_img,
                                     puc_base_img, pus_base_img, pus_src_pad, m_frameCount, &m_drtState,
                                     m_maxLinearGain, m_histOffset);
        costStop(IR_COST_IIE);
    } else {
        costStart();
        s.imageDimmer->ModelDRT(&m_content, &p, m_frameCount, &m_drtState, m_maxLinearGain, m_histOffset);
        costStop(IR_COST_DRT);
    }
    copyBack8();
    if (p.gmc_switch && s.infraredGray) {
        costStart();
        s.infraredGray->ImgGammaCorrect(m_dst.puc_data, m_src.puc_data, m_src.size, m_gammaTable);
        copyBack8();
        costStop(IR_COST_GAMMA);
    }
    // Sharpening reads the neighbours of each pixel from the source while it writes the
    // destination, so the two buffers must be distinct.
    if (p.sp_switch && s.infraredGray) {
        costStart();
        s.infraredGray->LaplaceSharpen(m_dst.puc_data, m_src.puc_data, m_src.width, m_src.height,
                                       p.sp_laplace_weight_y16);
        copyBack8();
        costStop(IR_COST_SP);
    }
    if (p.y8adjustbc_switch && s.infraredGray) {
        costStart();
        s.infraredGray->Y8AdjustBC(m_dst.puc_data, m_src.puc_data, m_src.width, m_src.height,
                                   p.y8adjustbc_contrast, p.y8adjustbc_bright);
        copyBack8();
        costStop(IR_COST_Y8ADJUSTBC);
    }
    // Taken before zoom and colour, so the caller gets the plain grey image.
    if (m_y8OutSwitch && m_y8Out) {
        m_y8OutW = m_dst.width;
        m_y8OutH = m_dst.height;
        std::memcpy(m_y8Out, m_dst.puc_data, m_dst.size);
    }
    if (p.ImgZoom != 1.0f && s.imageZoom) {
        costStart();
        s.imageZoom->Resize(m_dst.puc_data, m_src.puc_data, m_src.width, m_src.height, p.ImgZoom, p.ImgZoomType,
                            &m_content, m_content.ResizeTable, &p);
        copyBack8();
        costStop(IR_COST_ZOOM);
    }
    // Last stage, with no copy back: the picture stays in the destination or in the caller's
    // buffer.
    if (p.psdclr_switch && s.colorspace) {
        costStart();
        colourStage(customData);
        costStop(IR_COST_PSDCLR);
    }
    ++m_frameCount;
}

void CInfraredCore::setPictureTarget(unsigned char *target, int bytes)
{
    // The target is only borrowed and stays set for later frames until the next call; a size of
    // zero or less removes it. The flag is reset so that an earlier frame's outcome is not taken
    // for the next one.
    m_pictureTarget = bytes > 0 ? target : nullptr;
    m_pictureTargetBytes = bytes;
    m_pictureInTarget = false;
}

// The picture goes straight into the caller's buffer when it is exactly what
// the buffer takes (a copy of 315 KB per frame saved); otherwise into the
// destination buffer, which the facade copies from as before.
void CInfraredCore::colourStage(unsigned char *customData)
{
    const stIrPara &p = m_para;
    const int type = p.colorimg_tpye;
    // The stage writes nothing for a colour type or a palette it does not
    // know: the caller then gets the destination buffer's bytes, as before.
    const bool writes = palette_entries(p.psdclr_type, color_type_is_yuv(type), m_custom, customData) != nullptr &&
                        color_image_bytes(type, m_src.width, m_src.height) == m_pictureTargetBytes;
    // The core's own pointer is kept aside while m_dst borrows the caller's buffer. It has to be
    // back before returning, because put_ImgZoom frees m_dst.puc_data and would otherwise free the
    // caller's memory.
    unsigned char *own = m_dst.puc_data;
    if (m_pictureTarget && writes) {
        m_dst.puc_data = m_pictureTarget;
    }
    m_stages.colorspace->PseudoColorMap(&m_para, &m_content, y16ArrZoom, customData, m_custom);
    // Must be compared before the pointer is restored, or it would be false each time.
    m_pictureInTarget = m_dst.puc_data != own;
    m_dst.puc_data = own;
}

void CInfraredCore::PseudoColor(unsigned char *dst, unsigned char *src, int height, int width, int palette,
                                int colourType)
{
    if (m_stages.colorspace == nullptr) {
        return;
    }
    unsigned char *customData = m_custom ? irCustomPaletteData(m_customPalette) : nullptr;
    // The stage marks the bytes per pixel in the records it is given: a picture
    // coloured outside the chain must not change those of the running frame.
    IrContentCopy records(m_content);
    m_stages.colorspace->InfraredPseudoColor(dst, src, height, width, palette, colourType, &records.content,
                                             m_custom, customData);
}
