// Display controls, image tuning, configuration and acceleration.
#include <cmath>
#include <cstring>

#include "CorvelLog.h"
#include "ERROR.h"
#include "ImageProcessor.h"
#include "InfraredCore.h"

// No format is refused: one the mapping does not know becomes colour type 2, so the answer is
// ITA_OK in every case.
int ImageProcessor::setPixelFormat(ITAPixelFormat format) {
    m_core->put_colorimg_tpye(pixel_format_colour_type(format));
    return ITA_OK;
}

int ImageProcessor::getPaletteNum() { return m_core->getPaletteTotalNum(); }

// The total is asked of the core on each call because customPalette can add or delete palettes in
// between. With a total of 12, indices 0 to 11 pass and 12 is refused before the core sees it.
int ImageProcessor::setPaletteIndex(ITAPaletteType index) {
    const int total = m_core->getPaletteTotalNum();
    if ((int)index < 0 || (int)index >= total) {
        log(LOG_LEVEL_ERROR, "setPaletteIndex %d max=%d", (int)index, total);
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_core->put_psdclr_type(index);
    return ITA_OK;
}

int ImageProcessor::setContrast(int contrast) {
    // The unsigned cast checks both ends at once: -1 turns into 4294967295 and fails like 512
    // does, so only 0 to 511 reach the core.
    if ((unsigned)contrast > 511) return ITA_ARG_OUT_OF_RANGE;
    m_core->put_linear_contrast(contrast);
    return ITA_OK;
}

int ImageProcessor::setBrightness(int brightness) {
    if ((unsigned)brightness > 255) return ITA_ARG_OUT_OF_RANGE;
    m_core->put_linear_brightness(brightness);
    return ITA_OK;
}

// Selecting the type already in force is answered with ITA_INACTIVE_CALL, except for manual, which
// has to pass again so that its ratio and limits can be changed while it is active. For the other
// types param is not read and may be null.
int ImageProcessor::setDimmingType(ITADRTType type, ITA_DRT_PARAM *param) {
    if ((unsigned)type > 3) return ITA_ARG_OUT_OF_RANGE;
    if (type == ITA_DRT_MANUAL) {
        if (!param) {
            log(LOG_LEVEL_ERROR, "setDimmingType ITA_DRT_MANUAL NULL.");
            return ITA_ILLEGAL_PAPAM_ERR;
        }
        // The ratio is the per cent of the frame's span shown; a NaN or an
        // infinity (times a flat frame's zero span) makes the window's lower
        // bound NaN, whose conversion to a count is undefined in every frame.
        if (!std::isfinite(param->ratio)) {
            log(LOG_LEVEL_ERROR, "setDimmingType ITA_DRT_MANUAL ratio=%f", (double)param->ratio);
            return ITA_ARG_OUT_OF_RANGE;
        }
        // The three window values go in before the type is switched, so manual dimming does not
        // start on the values of an earlier call.
        m_core->put_manultone_ratio(param->ratio);
        m_core->put_manultone_maxy16(param->maxY16);
        m_core->put_manultone_miny16(param->minY16);
    } else if (type == m_drtType) {
        return ITA_INACTIVE_CALL;
    }
    const int ret = m_core->put_drt_type(type);
    // The type is remembered only when the core took it. Since the repeat check above compares
    // with m_drtType, a refused type can be asked for again instead of being answered as already
    // active.
    if (ret == ITA_OK) m_drtType = type;
    return ret;
}

int ImageProcessor::setEqualLineType(ITAEqualLineType type, ITA_EQUAL_LINE_PARAM param) {
    if ((unsigned)type > 4) return ITA_ARG_OUT_OF_RANGE;
    // Switching off leaves the thresholds and colours in the core alone. A later call with another
    // type sends its own set again.
    if (type == ITA_EQUAL_NONE) {
        m_core->put_psdclr_equallinemode(false);
    } else {
        // The isotherm map needs a buffer of the zoomed size: without it the
        // mode stays off and the type is not remembered.
        const int ret = m_core->put_psdclr_equallinemode(true);
        // ITA_INACTIVE_CALL is let through so that the type, thresholds and colours can be
        // replaced while the mode is already on.
        if (ret != ITA_OK && ret != ITA_INACTIVE_CALL) return ret;
        // Upper threshold in the low half, lower threshold in the high half.
        const int packed = (int)((uint32_t)(uint16_t)param.highY16 | ((uint32_t)(uint16_t)param.lowY16 << 16));
        // The core counts the line types from 0, so types 1 to 4 go in as 0 to 3. With highY16 =
        // 3000 (0x0BB8) and lowY16 = 1000 (0x03E8), packed is 0x03E80BB8. The 16-bit casts keep
        // the sign bits of a negative threshold out of the other half: -1 fills its own half with
        // 0xFFFF and no more.
        m_core->put_psdclr_equallinepara((int)type - 1, packed, param.color, param.otherColor);
    }
    m_equalLineType = type;
    return ITA_OK;
}

// The switch goes first and the type second: if the core cannot turn the stage on, the stored flip
// type stays as it was. An already active stage answers ITA_INACTIVE_CALL, which must not stop a
// change from one flip type to another. Types 1 to 3 are stored as 0 to 2.
int ImageProcessor::setFlip(ITAFlipType flip) {
    if ((unsigned)flip > 3) return ITA_ARG_OUT_OF_RANGE;
    if (flip == ITA_FLIP_NONE) return m_core->put_flip_switch(false);
    const int ret = m_core->put_flip_switch(true);
    if (ret != ITA_OK && ret != ITA_INACTIVE_CALL) return ret;  // stage not available
    return m_core->put_flip_type((int)flip - 1);
}

// Same order as setFlip: switch on, accept a stage that is already on, then set the type. Turning
// rotation off does not touch the stored type.
int ImageProcessor::setRotate(ITARotateType rotate) {
    if ((unsigned)rotate > 3) return ITA_ARG_OUT_OF_RANGE;
    if (rotate == ITA_ROTATE_NONE) return m_core->put_rotate_switch(false);
    const int ret = m_core->put_rotate_switch(true);
    if (ret != ITA_OK && ret != ITA_INACTIVE_CALL) return ret;
    // The stored type is one less than the caller's: 1, 2 and 3 become 0, 1 and 2. convertY8
    // relies on this numbering, as it swaps width and height for stored types 0 and 2, so the
    // caller's 1 and 3 turn the picture on its side and 2 keeps its dimensions.
    return m_core->put_rotate_type((int)rotate - 1);
}

int ImageProcessor::setScale(float scale) {
    const int ret = m_core->put_ImgZoom(scale);
    // A refused factor leaves m_scale alone, so getScale goes on reporting the last zoom the core
    // accepted.
    if (ret == ITA_OK) m_scale = scale;
    return ret;
}

ISP_PARAM ImageProcessor::getISPParam() {
    ISP_PARAM p;
    // Clearing the record gives isBlockHistogram its constant 0, since no getter below fills it,
    // and makes any field a getter leaves unwritten read as 0 rather than stack contents.
    std::memset(&p, 0, sizeof(p));
    CInfraredCore *c = m_core;
    c->get_linear_contrast(&p.contrast);
    c->get_linear_brightness(&p.brightness);
    c->get_tff_switch(&p.isTimeFilter);
    c->get_rn_switch(&p.isSpatialFilter);
    c->get_rvs_switch(&p.isRemoveVertical);
    c->get_rhs_switch(&p.isRemoveHorizontal);
    c->get_hsm_switch(&p.isHsm);
    c->get_sp_switch(&p.isSharpening);
    c->get_iie_switch(&p.isDetailEnhance);
    c->get_gmc_switch(&p.isGammaCorrection);
    c->get_y8adjustbc_switch(&p.isY8AdjustBC);
    c->get_drt_switch(&p.isDrt);
    c->get_rpbp_auto_switch(&p.isAutoRpBdPs);
    c->get_tff_std(&p.tffStd);
    c->get_linear_restrain_rangethre(&p.restrainRange);
    c->get_discard_upratio(&p.discardUpratio);
    c->get_discard_downratio(&p.discardDownratio);
    c->get_mix_ThrHigh(&p.mixThrHigh);
    c->get_mix_ThrLow(&p.mixThrLow);
    c->get_heq_plat_thresh(&p.heqPlatThresh);
    c->get_heq_range_max(&p.heqRangeMax);
    c->get_heq_midvalue(&p.heqMidvalue);
    c->get_iie_enhance_coef(&p.iieEnhanceCoef);
    c->get_iie_pos_std(&p.iieGaussStd);
    c->get_gmc_gamma(&p.gmcGamma);
    c->get_gmc_gammatype(&p.gmcType);
    c->get_hsm_weight(&p.hsmWeight);
    c->get_hsm_stayThr(&p.hsmStayThr);
    c->get_hsm_stayWeight(&p.hsmStayWeight);
    c->get_hsm_interval(&p.hsmInterval);
    c->get_hsm_midfilterSwitch(&p.isHsmMidfilter);
    c->get_hsm_midfilterWinSize(&p.hsmMidfilterWinSize);
    c->get_hsm_delta_upthr(&p.hsmDeltaUpthr);
    c->get_hsm_delta_downthr(&p.hsmDeltaDownthr);
    c->get_hsm_point_thr(&p.hsmPointThr);
    c->get_ImgZoomType(&p.zoomType);
    c->get_sp_laplace_weight_y16(&p.laplaceWeight);
    // Both copies must leave here equal. setISPParam finds the edited one by comparing with the
    // value in force, which works only if the untouched copy still holds that value.
    p.linearRestrainRangethr = p.restrainRange;
    return p;
}

// Writes the whole record, not just the field that changed, so it must start from a fresh
// getISPParam. A record read before a loadConfig or setHsmWeight call would put the older values
// back, and a field left unset would overwrite a good setting. ITA_OK does not vouch for the
// single values; reading them back shows what the core holds.
int ImageProcessor::setISPParam(ISP_PARAM p) {
    CInfraredCore *c = m_core;
    c->put_tff_switch(p.isTimeFilter);
    c->put_rn_switch(p.isSpatialFilter);
    c->put_rvs_switch(p.isRemoveVertical);
    c->put_rhs_switch(p.isRemoveHorizontal);
    c->put_hsm_switch(p.isHsm);
    c->put_sp_switch(p.isSharpening);
    c->put_iie_switch(p.isDetailEnhance);
    c->put_gmc_switch(p.isGammaCorrection);
    c->put_y8adjustbc_switch(p.isY8AdjustBC);
    c->put_drt_switch(p.isDrt);
    c->put_rpbp_auto_switch(p.isAutoRpBdPs);
    c->put_tff_std(p.tffStd);
    // The restrain range travels twice; a control changes one copy, so the copy
    // that differs from the value in force is the new one.
    int restrain = 0;
    c->get_linear_restrain_rangethre(&restrain);
    // With 60 in force, setting linearRestrainRangethr to 80 gives 80 != 60, so 80 is written.
    // Setting restrainRange to 80 instead leaves the other copy at 60, so the choice falls on
    // restrainRange and 80 is written again. If both were changed, linearRestrainRangethr wins.
    // The value in force has to be read before this write, or there is nothing to compare with.
    c->put_linear_restrain_rangethre(p.linearRestrainRangethr != restrain ? p.linearRestrainRangethr
                                                                          : p.restrainRange);
    c->put_discard_upratio(p.discardUpratio);
    c->put_discard_downratio(p.discardDownratio);
    c->put_mix_ThrHigh(p.mixThrHigh);
    c->put_mix_ThrLow(p.mixThrLow);
    c->put_heq_plat_thresh(p.heqPlatThresh);
    c->put_heq_range_max(p.heqRangeMax);
    c->put_heq_midvalue(p.heqMidvalue);
    c->put_iie_enhance_coef(p.iieEnhanceCoef);
    c->put_iie_pos_std(p.iieGaussStd);
    c->put_gmc_gamma(p.gmcGamma);
    c->put_gmc_gammatype(p.gmcType);
    c->put_hsm_weight(p.hsmWeight);
    c->put_hsm_stayThr(p.hsmStayThr);
    c->put_hsm_stayWeight(p.hsmStayWeight);
    c->put_hsm_interval(p.hsmInterval);
    c->put_hsm_midfilterSwitch(p.isHsmMidfilter);
    c->put_hsm_midfilterWinSize(p.hsmMidfilterWinSize);
    c->put_hsm_delta_upthr(p.hsmDeltaUpthr);
    c->put_hsm_delta_downthr(p.hsmDeltaDownthr);
    c->put_hsm_point_thr(p.hsmPointThr);
    // Zoom type 2 has an effect outside the frame path: while the zoom is not 1, convertY8 then
    // accepts only pictures of the instance's own frame size.
    c->put_ImgZoomType(p.zoomType);
    c->put_sp_laplace_weight_y16(p.laplaceWeight);
    // m_colorOut is this object's own copy of the drt switch and takes the requested value, so a
    // change to how the switch is set has to keep the two together.
    m_colorOut = p.isDrt;
    return ITA_OK;
}

// Fills the caller's record in place without clearing it, unlike getISPParam, so a field that no
// getter here writes keeps what the caller had in it. The drt switch carried by ISP_PARAM is not
// read here.
int ImageProcessor::getParamInfo(ITA_PARAM_INFO *info) {
    if (!info) return ITA_NULL_PTR_ERR;
    CInfraredCore *c = m_core;
    int ret = c->get_tff_switch(&info->isTimeFilter);
    ret = c->get_rn_switch(&info->isSpatialFilter);
    ret = c->get_rvs_switch(&info->isRemoveVertical);
    ret = c->get_rhs_switch(&info->isRemoveHorizontal);
    ret = c->get_hsm_switch(&info->isHsm);
    ret = c->get_sp_switch(&info->isSharpening);
    ret = c->get_iie_switch(&info->isDetailEnhance);
    ret = c->get_gmc_switch(&info->isGammaCorrection);
    ret = c->get_y8adjustbc_switch(&info->isY8AdjustBC);
    ret = c->get_linear_brightness(&info->brightness);
    ret = c->get_linear_contrast(&info->contrast);
    ret = c->get_tff_std(&info->tffStd);
    ret = c->get_linear_restrain_rangethre(&info->restrainRange);
    ret = c->get_discard_upratio(&info->discardUpratio);
    ret = c->get_discard_downratio(&info->discardDownratio);
    ret = c->get_heq_plat_thresh(&info->heqPlatThresh);
    ret = c->get_heq_range_max(&info->heqRangeMax);
    ret = c->get_heq_midvalue(&info->heqMidvalue);
    ret = c->get_iie_enhance_coef(&info->iieEnhanceCoef);
    ret = c->get_iie_pos_std(&info->iieGaussStd);
    ret = c->get_gmc_gamma(&info->gmcGamma);
    ret = c->get_gmc_gammatype(&info->gmcType);
    ret = c->get_hsm_weight(&info->hsmWeight);
    ret = c->get_hsm_stayThr(&info->hsmStayThr);
    ret = c->get_hsm_stayWeight(&info->hsmStayWeight);
    ret = c->get_hsm_interval(&info->hsmInterval);
    ret = c->get_hsm_midfilterSwitch(&info->isHsmMidfilter);
    ret = c->get_hsm_midfilterWinSize(&info->hsmMidfilterWinSize);
    ret = c->get_hsm_delta_upthr(&info->hsmDeltaUpthr);
    ret = c->get_hsm_delta_downthr(&info->hsmDeltaDownthr);
    ret = c->get_hsm_point_thr(&info->hsmPointThr);
    ret = c->get_ImgZoomType(&info->zoomType);
    ret = c->get_sp_laplace_weight_y16(&info->laplaceWeight);
    ret = c->get_mix_ThrLow(&info->mixThrLow);
    ret = c->get_mix_ThrHigh(&info->mixThrHigh);
    // Same getter as for restrainRange above, so both fields report one setting.
    ret = c->get_linear_restrain_rangethre(&info->linearRestrainRangethr);
    ret = c->get_rpbp_auto_switch(&info->isAutoRpBdPs);
    return ret;
}

// Finds the entry for this lens and range and hands its values to the core. Both failures return
// ITA_NO_ISP_CONF before the first setter runs, so the tuning in force is then unchanged.
int ImageProcessor::loadConfig(ITA_CONFIG *cfg, ITARange range, ITAFieldAngle lens) {
    if (!cfg || !cfg->ispConfig || cfg->ispConfigCount <= 0) {
        log(LOG_LEVEL_WARN, "ImageProcessor::loadConfig  ITA_NO_ISP_CONF ret = %d ", ITA_NO_ISP_CONF);
        return ITA_NO_ISP_CONF;
    }
    const ITA_ISP_CONFIG *e = nullptr;
    // The search ends at the first entry where both lens and range agree, so of duplicates the
    // earlier one counts. With entries (lens 1, range 0), (1, 1) and (1, 1), a request for lens 1
    // and range 1 takes index 1.
    for (int i = 0; i < cfg->ispConfigCount && !e; ++i)
        if (cfg->ispConfig[i].lensType == (int)lens && cfg->ispConfig[i].mtType == (int)range) e = &cfg->ispConfig[i];
    if (!e) {
        log(LOG_LEVEL_WARN, "ImageProcessor::loadConfig  No matching configuration found. ispConfigCount = %d, ret = %d ",
            cfg->ispConfigCount, ITA_NO_ISP_CONF);
        return ITA_NO_ISP_CONF;
    }
    CInfraredCore *c = m_core;
    // Only a flag of exactly 1 marks a value as given. Anything else leaves the core's setting
    // alone, so after loading two entries in turn, values the second one omits are still those of
    // the first.
    auto given = [e](int key) { return e->present[key] == 1; };
    if (given(ISP_CONF_TFF_STD)) c->put_tff_std(e->tffStd);
    if (given(ISP_CONF_VSTRIPE_WIN_WIDTH)) c->put_rvs_win_width(e->vStripeWinWidth);
    if (given(ISP_CONF_VSTRIPE_STD)) c->put_rvs_std(e->vStripeStd);
    if (given(ISP_CONF_VSTRIPE_WEIGHT_THRESH)) c->put_rvs_weight_thresh(e->vStripeWeightThresh);
    if (given(ISP_CONF_VSTRIPE_DETAIL_THRESH)) c->put_rvs_detail_thresh(e->vStripeDetailThresh);
    if (given(ISP_CONF_HSTRIPE_WIN_WIDTH)) c->put_rhs_win_width(e->hStripeWinWidth);
    if (given(ISP_CONF_HSTRIPE_STD)) c->put_rhs_std(e->hStripeStd);
    if (given(ISP_CONF_HSTRIPE_WEIGHT_THRESH)) c->put_rhs_weight_thresh(e->hStripeWeightThresh);
    if (given(ISP_CONF_HSTRIPE_DETAIL_THRESH)) c->put_rhs_detail_thresh(e->hStripeDetailThresh);
    if (given(ISP_CONF_RN_ARITH_TYPE)) c->put_rn_arith_type(e->rnArithType);
    if (given(ISP_CONF_DIST_STD)) c->put_rn_dist_std(e->distStd);
    if (given(ISP_CONF_GRAY_STD)) c->put_rn_gray_std(e->grayStd);
    if (given(ISP_CONF_DISCARD_UPRATIO)) c->put_discard_upratio(e->discardUpratio);
    if (given(ISP_CONF_DISCARD_DOWNRATIO)) c->put_discard_downratio(e->discardDownratio);
    // Brightness and contrast can be moved by a configuration, whereas setISPParam leaves them as
    // they are.
    if (given(ISP_CONF_LINEAR_BRIGHTNESS)) c->put_linear_brightness(e->linearBrightness);
    if (given(ISP_CONF_LINEAR_CONTRAST)) c->put_linear_contrast(e->linearContrast);
    if (given(ISP_CONF_LINEAR_RESTRAIN_RANGETHRE)) c->put_linear_restrain_rangethre(e->linearRestrainRangethre);
    if (given(ISP_CONF_HEQ_PLAT_THRESH)) c->put_heq_plat_thresh(e->heqPlatThresh);
    if (given(ISP_CONF_HEQ_RANGE_MAX)) c->put_heq_range_max(e->heqRangeMax);
    if (given(ISP_CONF_HEQ_MIDVALUE)) c->put_heq_midvalue(e->heqMidvalue);
    if (given(ISP_CONF_IIE_ENHANCE_COEF)) c->put_iie_enhance_coef(e->iieEnhanceCoef);
    if (given(ISP_CONF_IIE_GAUSS_STD)) c->put_iie_pos_std(e->iieGaussStd);
    // The cast keeps the low eight bits, so only 0 to 255 arrive unchanged; 300 would arrive as
    // 44.
    if (given(ISP_CONF_IIE_DETAIL_THR)) c->put_iie_detail_thr((uint8_t)e->iieDetailThr);
    if (given(ISP_CONF_SP_LAPLACE_WEIGHT)) c->put_sp_laplace_weight_y16(e->spLaplaceWeight);
    if (given(ISP_CONF_GMC_GAMMA)) c->put_gmc_gamma(e->gmcGamma);
    if (given(ISP_CONF_ADJUSTBC_BRIGHT)) c->put_y8adjustbc_bright(e->adjustbcBright);
    if (given(ISP_CONF_ADJUSTBC_CONTRAST)) c->put_y8adjustbc_contrast(e->adjustbcContrast);
    if (given(ISP_CONF_ZOOM_TYPE)) c->put_ImgZoomType(e->zoomType);
    if (given(ISP_CONF_MIX_THR_LOW)) c->put_mix_ThrLow(e->mixThrLow);
    if (given(ISP_CONF_MIX_THR_HIGH)) c->put_mix_ThrHigh(e->mixThrHigh);
    return ITA_OK;
}

// Changes this one value without the read and write-back of the whole record, and passes the
// core's answer on.
int ImageProcessor::setHsmWeight(int weight) { return m_core->put_hsm_weight(weight); }

// A null pointer means no change and still counts as success. Otherwise the pointer must lead to a
// readable int, which is copied at once, so the caller need not keep it.
int ImageProcessor::setThreshold(void *threshold) {
    if (!threshold) return ITA_OK;
    m_bThreshold = *static_cast<int *>(threshold);
    log(LOG_LEVEL_INFO, "setThreshold %d %d", m_repeatCorrection, m_bThreshold);
    return ITA_OK;
}

int ImageProcessor::setRepeatCorrection(int on) {
    m_repeatCorrection = on;
    log(LOG_LEVEL_INFO, "setRepeatCorrection %d %d", m_repeatCorrection, m_bThreshold);
    return ITA_OK;
}

int ImageProcessor::setAlgorCostSwitch(bool on) {
    const int ret = m_core->setAlgorCostSwitch(on);
    if (ret == ITA_OK) m_costSwitch = on;
    return ret;
}

int ImageProcessor::getCurrentAlgorCostTime(ITAAlgorCostTime *cost) {
    if (!cost) return ITA_NULL_PTR_ERR;
    const int ret = m_core->getCurrentAlgorCostTime(cost);
    // The total is filled in only after the core has succeeded; on failure the record is left as
    // the core call left it.
    if (ret == ITA_OK) cost->total = m_costTotal;
    return ret;
}

int ImageProcessor::setOpenMPAccelerateCore(int n) { return m_core->setOpenMPAccelerateCore(n); }

// The lines are fixed text and not the result of probing the device. Without a logger they are
// skipped, so acceleration can be chosen before setLogger is called.
static void log_support_lines(CorvelLog *logger) {
    if (!logger) return;
    logger->output(LOG_LEVEL_DEBUG, "ITA is support ITA_ACCELERATE_NEON ITA_ACCELERATE_NEON_AARCH64");
    logger->output(LOG_LEVEL_DEBUG, "ITA is not support ITA_ACCELERATE_OPENMP");
    logger->output(LOG_LEVEL_DEBUG, "ITA is not support ITA_ACCELERATE_GPU");
}

int ImageProcessor::setAccelerate(ITAAccelerateType type) {
    log_support_lines(m_logger);
    log(LOG_LEVEL_INFO, "setAccelerate %d", (int)type);
    // The choice can be made once: from 0 to another type. After 0 to 1, a request for 2, for 1
    // again or for 0 gives ITA_INACTIVE_CALL, and so does asking for 0 while still at 0. A type
    // the core refuses leaves m_accelerate at 0, so another can be tried.
    if (m_accelerate != 0 || (int)type == m_accelerate) {
        log(LOG_LEVEL_DEBUG, "setAccelerate error %d %d set:%d", ITA_INACTIVE_CALL, m_accelerate, (int)type);
        return ITA_INACTIVE_CALL;
    }
    // Stored only once the core has built the stage set it names.
    const int ret = m_core->setAccelerate(type);
    if (ret == ITA_OK) m_accelerate = type;
    return ret;
}

// Concerns only the stand-alone scalers and never calls the core. The stored type is looked at
// when zoomY16 or processBiCubic runs, so it may be set before either scaler object exists.
int ImageProcessor::setAlgorAccelerate(ITAlgorType algo, ITAAccelerateType type) {
    log_support_lines(m_logger);
    log(LOG_LEVEL_INFO, "setAlgorAccelerate algorType:%d, accelerateType:%d", (int)algo, (int)type);
    // Each scaler has its own field, so choosing a type for one neither blocks nor changes the
    // other. An algorithm other than these two gets a null pointer and is answered with
    // ITA_INACTIVE_CALL.
    int *stored = algo == ITA_ALGOR_ZOOMY16 ? &m_zoomY16Accelerate
                  : algo == ITA_ALGOR_SRBICUBIC ? &m_biCubicAccelerate
                                                : nullptr;
    if (!stored) {
        log(LOG_LEVEL_DEBUG, "setAlgorAccelerate error %d algorType:%d", ITA_INACTIVE_CALL, (int)algo);
        return ITA_INACTIVE_CALL;
    }
    // The same one-time rule as in setAccelerate, applied to the chosen field: once it is not 0,
    // no later call changes it.
    if ((int)type == *stored || *stored != 0) {
        log(LOG_LEVEL_DEBUG,
            algo == ITA_ALGOR_ZOOMY16 ? "setAlgorAccelerate(ITA_ALGOR_ZOOMY16) error %d %d set:%d"
                                      : "setAlgorAccelerate(ITA_ALGOR_SRBICUBIC) error %d %d set:%d",
            ITA_INACTIVE_CALL, *stored, (int)type);
        return ITA_INACTIVE_CALL;
    }
    // The scalers accept 0..4; a type they would refuse is not kept.
    if ((unsigned)type > 4) return ITA_ERROR;
    *stored = type;
    return ITA_OK;
}
