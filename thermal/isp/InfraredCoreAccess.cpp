// Accessors of the 16-bit stages of the pipeline core. Switching a stage on
// allocates its buffers where absent; when that fails the setter returns -26 and
// the switch stays off.
#include "InfraredCoreAccessors.h"

// --- two-point correction and bad pixels ---
IR_GET(bool, nuc_switch)
int CInfraredCore::put_nuc_switch(bool value)
{
    if (value == m_para.nuc_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        const int n = m_width * m_height;
        const bool ok = allocWhereAbsent(m_content.pus_shutter_base, n) &&
                        allocWhereAbsent(m_content.pus_x16_mat, n) && allocWhereAbsent(m_content.pus_gain_mat, n);
        if (!ok) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_para.nuc_switch = value;
    return ITA_OK;
}

IR_GET(bool, rpbp_switch)
int CInfraredCore::put_rpbp_switch(bool value)
{
    if (value == m_para.rpbp_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value && !(allocWhereAbsent(m_content.pus_gain_mat, m_width * m_height) &&
                   allocWhereAbsent(gBadPointList, 2 * (m_maxBadPoint + 1)))) {
        return ITA_OUT_OF_MEMORY;
    }
    m_para.rpbp_switch = value;
    return ITA_OK;
}

IR_GET(bool, rpbp_updatalist_switch)
int CInfraredCore::put_rpbp_updatalist_switch(bool value)
{
    if (value == m_para.rpbp_updatalist_switch) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    m_para.rpbp_updatalist_switch = value;
    return ITA_OK;
}

int CInfraredCore::get_rpbp_auto_switch(uint8_t *value) const
{
    if (value == nullptr) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    *value = m_para.rpbp_auto_switch;
    return ITA_OK;
}
int CInfraredCore::put_rpbp_auto_switch(uint8_t value)
{
    if (value == m_para.rpbp_auto_switch) {
        return ITA_INACTIVE_CALL;
    }
    m_para.rpbp_auto_switch = value;
    return ITA_OK;
}

// --- time filter ---
IR_GET(bool, tff_switch)
int CInfraredCore::put_tff_switch(bool value)
{
    if (value == m_para.tff_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        const int n = m_width * m_height;
        const bool ok = allocWhereAbsent(g_pusTffLastFrame, n) && allocWhereAbsent(diff, n) &&
                        allocWhereAbsent(pus_last_pad, (m_width + 15) * (m_height + 15));
        if (!ok) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_para.tff_switch = value;
    return ITA_OK;
}
IR_GET(int, tff_std)
int CInfraredCore::put_tff_std(int value)
{
    m_para.tff_std = value;
    if (m_stages.timeFilter) {
        m_stages.timeFilter->GetTFFGuassWeight(&m_para, m_tffWeight);
    }
    return ITA_OK;
}
IR_GET(int, tff_pad_cols)
IR_GET(int, tff_pad_rows)

// --- stripes ---
bool CInfraredCore::allocStripeBuffers()
{
    const int n = m_width * m_height;
    return allocWhereAbsent(pus_img_low, n) && allocWhereAbsent(pus_img_weight, n) &&
           allocWhereAbsent(g_img_high, n) && allocWhereAbsent(g_ver_mean, m_width) &&
           allocWhereAbsent(g_col_num, m_width) && allocWhereAbsent(g_row_mean, m_height);
}

IR_GET(bool, rvs_switch)
int CInfraredCore::put_rvs_switch(bool value)
{
    if (value == m_para.rvs_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value && !allocStripeBuffers()) {
        return ITA_OUT_OF_MEMORY;
    }
    m_para.rvs_switch = value;
    return ITA_OK;
}
IR_GET(bool, rhs_switch)
int CInfraredCore::put_rhs_switch(bool value)
{
    if (value == m_para.rhs_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value && !allocStripeBuffers()) {
        return ITA_OUT_OF_MEMORY;
    }
    m_para.rhs_switch = value;
    return ITA_OK;
}
// Windows wider than the bordered buffer and the 32-bit sums allow are refused.
IR_GET(int, rvs_win_width)
int CInfraredCore::put_rvs_win_width(int value)
{
    if (value < 1 || value > 15) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.rvs_win_width = value;
    return ITA_OK;
}
IR_GET(int, rhs_win_width)
int CInfraredCore::put_rhs_win_width(int value)
{
    if (value < 1 || value > 15) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.rhs_win_width = value;
    return ITA_OK;
}
IR_PLAIN(int, int, rvs_weight_thresh)
IR_PLAIN(int, int, rvs_detail_thresh)
IR_PLAIN(int, int, rhs_weight_thresh)
IR_PLAIN(int, int, rhs_detail_thresh)
IR_GET(int, rvs_std)
int CInfraredCore::put_rvs_std(int value)
{
    m_para.rvs_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rvsGreyTable, kTableSize, value);
    }
    return ITA_OK;
}
IR_GET(int, rhs_std)
int CInfraredCore::put_rhs_std(int value)
{
    m_para.rhs_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rhsGreyTable, kTableSize, value);
    }
    return ITA_OK;
}

// --- HSM ---
IR_GET(bool, hsm_switch)
int CInfraredCore::put_hsm_switch(bool value)
{
    updateHsmLine();
    if (value == m_para.hsm_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        const int n = m_width * m_height;
        const bool ok = allocWhereAbsent(m_hsmPrev, n) && allocWhereAbsent(m_hsmDiff, n) &&
                        allocWhereAbsent(m_hsmHist, kHistBins);
        if (!ok) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_para.hsm_switch = value;
    return ITA_OK;
}
#define IR_HSM_LINE(name)                         \
    IR_GET(int, name)                             \
    int CInfraredCore::put_##name(int value)      \
    {                                             \
        m_para.name = value;                      \
        updateHsmLine();                          \
        return ITA_OK;                            \
    }
IR_HSM_LINE(hsm_weight)
IR_HSM_LINE(hsm_stayThr)
IR_HSM_LINE(hsm_stayWeight)
IR_HSM_LINE(hsm_interval)
IR_GET(bool, hsm_midfilterSwitch)
int CInfraredCore::put_hsm_midfilterSwitch(bool value)
{
    if (value == m_para.hsm_midfilterSwitch) {
        return ITA_INACTIVE_CALL;
    }
    m_para.hsm_midfilterSwitch = value;
    return ITA_OK;
}
IR_PLAIN(int, int, hsm_midfilterWinSize)
IR_PLAIN(int, int, hsm_delta_upthr)
IR_PLAIN(int, int, hsm_delta_downthr)
IR_PLAIN(int, int, hsm_point_thr)
IR_GET(float, hsm_slope)
IR_GET(float, hsm_intercept)

// --- space filter ---
IR_PLAIN(bool, bool, rn_switch)
IR_PLAIN(int, int, rn_arith_type)
IR_GET(int, rn_dist_std)
int CInfraredCore::put_rn_dist_std(int value)
{
    m_para.rn_dist_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGuassPosWeightTable(m_rnPosTable, m_para.rn_win_size, m_para.rn_win_size, value);
    }
    return ITA_OK;
}
IR_GET(int, rn_gray_std)
int CInfraredCore::put_rn_gray_std(int value)
{
    m_para.rn_gray_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rnGreyTable, kTableSize, value);
    }
    return ITA_OK;
}
IR_GET(int, rn_win_size)
int CInfraredCore::put_rn_win_size(int value)
{
    if (value < 1 || value > kMaxPosWindow) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.rn_win_size = value;
    return ITA_OK;
}

// --- rotation and flip ---
IR_SWITCH(flip_switch, transform)
IR_PLAIN(int, int, flip_type)
IR_SWITCH(rotate_switch, transform)
IR_PLAIN(int, int, rotate_type)

