// Accessors of the 16-bit stages of the pipeline core. Switching a stage on
// allocates its buffers where absent; when that fails the setter returns -26 and
// the switch stays off.
#include "InfraredCoreAccessors.h"

// --- two-point correction and bad pixels ---
int CInfraredCore::get_nuc_switch(bool *value) const { return copyOut(value, m_para.nuc_switch); }
// Switching off only clears the flag and frees nothing, so switching on again finds the buffers in
// place. A repeated value returns before any allocation is tried.
int CInfraredCore::put_nuc_switch(bool value)
{
    if (value == m_para.nuc_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        const int n = m_width * m_height;
        // Each buffer holds one element per pixel. The && chain stops at the first failure, but
        // what was obtained before it stays attached to the core, so a later attempt only has to
        // get the rest.
        const bool ok = allocWhereAbsent(m_content.pus_shutter_base, n) &&
                        allocWhereAbsent(m_content.pus_x16_mat, n) && allocWhereAbsent(m_content.pus_gain_mat, n);
        if (!ok) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    // The flag changes last, after all three buffers exist; setting it earlier would leave the
    // stage on without memory when an allocation fails.
    m_para.nuc_switch = value;
    return ITA_OK;
}

int CInfraredCore::get_rpbp_switch(bool *value) const { return copyOut(value, m_para.rpbp_switch); }
int CInfraredCore::put_rpbp_switch(bool value)
{
    if (value == m_para.rpbp_switch) {
        return ITA_INACTIVE_CALL;
    }
    // The gain matrix is the same buffer the two-point correction uses, so whichever switch comes
    // first allocates it and neither may free it on switching off. The list takes 2 *
    // (m_maxBadPoint + 1) elements: a limit of 100 gives 202.
    if (value && !(allocWhereAbsent(m_content.pus_gain_mat, m_width * m_height) &&
                   allocWhereAbsent(gBadPointList, 2 * (m_maxBadPoint + 1)))) {
        return ITA_OUT_OF_MEMORY;
    }
    m_para.rpbp_switch = value;
    return ITA_OK;
}

int CInfraredCore::get_rpbp_updatalist_switch(bool *value) const
{
    return copyOut(value, m_para.rpbp_updatalist_switch);
}
int CInfraredCore::put_rpbp_updatalist_switch(bool value)
{
    // A repeated value is answered with ITA_ILLEGAL_PAPAM_ERR here, where the other switches with
    // such a test answer ITA_INACTIVE_CALL, so callers cannot handle both alike by code.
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
// The setting is a uint8_t rather than a bool, so values above 1 are stored as given; only the
// value already held is turned away. No buffer is allocated here.
int CInfraredCore::put_rpbp_auto_switch(uint8_t value)
{
    if (value == m_para.rpbp_auto_switch) {
        return ITA_INACTIVE_CALL;
    }
    m_para.rpbp_auto_switch = value;
    return ITA_OK;
}

// --- time filter ---
int CInfraredCore::get_tff_switch(bool *value) const { return copyOut(value, m_para.tff_switch); }
int CInfraredCore::put_tff_switch(bool value)
{
    if (value == m_para.tff_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        const int n = m_width * m_height;
        // The last frame and the difference hold one element per pixel, while the padded copy is
        // 15 columns and 15 rows larger: a 256 x 192 core needs 49152 elements for each of the
        // first two and 271 * 207 = 56097 for the third.
        const bool ok = allocWhereAbsent(g_pusTffLastFrame, n) && allocWhereAbsent(diff, n) &&
                        allocWhereAbsent(pus_last_pad, (m_width + 15) * (m_height + 15));
        if (!ok) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_para.tff_switch = value;
    return ITA_OK;
}
int CInfraredCore::get_tff_std(int *value) const { return copyOut(value, m_para.tff_std); }
int CInfraredCore::put_tff_std(int value)
{
    // The new value must be in m_para before the rebuild, because GetTFFGuassWeight receives the
    // whole parameter block and not the value itself. Without a time filter object the value is
    // stored and m_tffWeight stays as it was.
    m_para.tff_std = value;
    if (m_stages.timeFilter) {
        m_stages.timeFilter->GetTFFGuassWeight(&m_para, m_tffWeight);
    }
    return ITA_OK;
}
// The two padding sizes can be read but have no setter in this class.
int CInfraredCore::get_tff_pad_cols(int *value) const { return copyOut(value, m_para.tff_pad_cols); }
int CInfraredCore::get_tff_pad_rows(int *value) const { return copyOut(value, m_para.tff_pad_rows); }

// --- stripes ---
bool CInfraredCore::allocStripeBuffers()
{
    // Both stripe stages share this one set, so the first to be switched on allocates it and the
    // second finds it there. Three buffers are per pixel, the two column buffers have m_width
    // entries and the row buffer m_height. A false return can leave part of the set allocated,
    // which the next call completes.
    const int n = m_width * m_height;
    return allocWhereAbsent(pus_img_low, n) && allocWhereAbsent(pus_img_weight, n) &&
           allocWhereAbsent(g_img_high, n) && allocWhereAbsent(g_ver_mean, m_width) &&
           allocWhereAbsent(g_col_num, m_width) && allocWhereAbsent(g_row_mean, m_height);
}

int CInfraredCore::get_rvs_switch(bool *value) const { return copyOut(value, m_para.rvs_switch); }
int CInfraredCore::put_rvs_switch(bool value)
{
    if (value == m_para.rvs_switch) {
        return ITA_INACTIVE_CALL;
    }
    // The test of value comes first, so switching off never reaches the allocator and cannot fail
    // for lack of memory.
    if (value && !allocStripeBuffers()) {
        return ITA_OUT_OF_MEMORY;
    }
    m_para.rvs_switch = value;
    return ITA_OK;
}
int CInfraredCore::get_rhs_switch(bool *value) const { return copyOut(value, m_para.rhs_switch); }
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
int CInfraredCore::get_rvs_win_width(int *value) const { return copyOut(value, m_para.rvs_win_width); }
int CInfraredCore::put_rvs_win_width(int value)
{
    // Both limits are inclusive: 1 and 15 are taken, 0 and 16 are refused and the stored width
    // stays. The check applies whether the stage is on or off.
    if (value < 1 || value > 15) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.rvs_win_width = value;
    return ITA_OK;
}
int CInfraredCore::get_rhs_win_width(int *value) const { return copyOut(value, m_para.rhs_win_width); }
int CInfraredCore::put_rhs_win_width(int value)
{
    if (value < 1 || value > 15) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.rhs_win_width = value;
    return ITA_OK;
}
int CInfraredCore::get_rvs_weight_thresh(int *value) const { return copyOut(value, m_para.rvs_weight_thresh); }
// Unlike the std setters, the threshold setters rebuild no weight table.
int CInfraredCore::put_rvs_weight_thresh(int value) { return storeValue(m_para.rvs_weight_thresh, value); }
int CInfraredCore::get_rvs_detail_thresh(int *value) const { return copyOut(value, m_para.rvs_detail_thresh); }
int CInfraredCore::put_rvs_detail_thresh(int value) { return storeValue(m_para.rvs_detail_thresh, value); }
int CInfraredCore::get_rhs_weight_thresh(int *value) const { return copyOut(value, m_para.rhs_weight_thresh); }
int CInfraredCore::put_rhs_weight_thresh(int value) { return storeValue(m_para.rhs_weight_thresh, value); }
int CInfraredCore::get_rhs_detail_thresh(int *value) const { return copyOut(value, m_para.rhs_detail_thresh); }
int CInfraredCore::put_rhs_detail_thresh(int value) { return storeValue(m_para.rhs_detail_thresh, value); }
int CInfraredCore::get_rvs_std(int *value) const { return copyOut(value, m_para.rvs_std); }
int CInfraredCore::put_rvs_std(int value)
{
    // The table is rebuilt even while the stage is off, so it already matches the std when the
    // stage is switched on. The vertical and horizontal stages have separate tables, and tuning
    // one leaves the other alone.
    m_para.rvs_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rvsGreyTable, kTableSize, value);
    }
    return ITA_OK;
}
int CInfraredCore::get_rhs_std(int *value) const { return copyOut(value, m_para.rhs_std); }
int CInfraredCore::put_rhs_std(int value)
{
    m_para.rhs_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rhsGreyTable, kTableSize, value);
    }
    return ITA_OK;
}

// --- HSM ---
int CInfraredCore::get_hsm_switch(bool *value) const { return copyOut(value, m_para.hsm_switch); }
int CInfraredCore::put_hsm_switch(bool value)
{
    // This runs ahead of the comparison, so it also happens on calls that end in ITA_INACTIVE_CALL
    // or ITA_OUT_OF_MEMORY.
    updateHsmLine();
    if (value == m_para.hsm_switch) {
        return ITA_INACTIVE_CALL;
    }
    if (value) {
        // The previous frame and the difference scale with the picture, but the histogram has
        // 65536 counters, one for each possible 16-bit value, whatever the frame size.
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
int CInfraredCore::get_hsm_weight(int *value) const { return copyOut(value, m_para.hsm_weight); }
int CInfraredCore::put_hsm_weight(int value)
{
    // updateHsmLine takes no argument, so the value has to be stored before the call or the line
    // would be worked out from the old one. The stayThr, stayWeight and interval setters keep the
    // same order.
    m_para.hsm_weight = value;
    updateHsmLine();
    return ITA_OK;
}
int CInfraredCore::get_hsm_stayThr(int *value) const { return copyOut(value, m_para.hsm_stayThr); }
int CInfraredCore::put_hsm_stayThr(int value)
{
    m_para.hsm_stayThr = value;
    updateHsmLine();
    return ITA_OK;
}
int CInfraredCore::get_hsm_stayWeight(int *value) const { return copyOut(value, m_para.hsm_stayWeight); }
int CInfraredCore::put_hsm_stayWeight(int value)
{
    m_para.hsm_stayWeight = value;
    updateHsmLine();
    return ITA_OK;
}
int CInfraredCore::get_hsm_interval(int *value) const { return copyOut(value, m_para.hsm_interval); }
int CInfraredCore::put_hsm_interval(int value)
{
    m_para.hsm_interval = value;
    updateHsmLine();
    return ITA_OK;
}
int CInfraredCore::get_hsm_midfilterSwitch(bool *value) const { return copyOut(value, m_para.hsm_midfilterSwitch); }
int CInfraredCore::put_hsm_midfilterSwitch(bool value)
{
    if (value == m_para.hsm_midfilterSwitch) {
        return ITA_INACTIVE_CALL;
    }
    m_para.hsm_midfilterSwitch = value;
    return ITA_OK;
}
int CInfraredCore::get_hsm_midfilterWinSize(int *value) const { return copyOut(value, m_para.hsm_midfilterWinSize); }
int CInfraredCore::put_hsm_midfilterWinSize(int value) { return storeValue(m_para.hsm_midfilterWinSize, value); }
int CInfraredCore::get_hsm_delta_upthr(int *value) const { return copyOut(value, m_para.hsm_delta_upthr); }
// The delta and point thresholds are stored without a call to updateHsmLine, unlike the weight,
// stay and interval settings.
int CInfraredCore::put_hsm_delta_upthr(int value) { return storeValue(m_para.hsm_delta_upthr, value); }
int CInfraredCore::get_hsm_delta_downthr(int *value) const { return copyOut(value, m_para.hsm_delta_downthr); }
int CInfraredCore::put_hsm_delta_downthr(int value) { return storeValue(m_para.hsm_delta_downthr, value); }
int CInfraredCore::get_hsm_point_thr(int *value) const { return copyOut(value, m_para.hsm_point_thr); }
int CInfraredCore::put_hsm_point_thr(int value) { return storeValue(m_para.hsm_point_thr, value); }
// Slope and intercept are read-only for callers, as the class offers no setters for them.
int CInfraredCore::get_hsm_slope(float *value) const { return copyOut(value, m_para.hsm_slope); }
int CInfraredCore::get_hsm_intercept(float *value) const { return copyOut(value, m_para.hsm_intercept); }

// --- space filter ---
int CInfraredCore::get_rn_switch(bool *value) const { return copyOut(value, m_para.rn_switch); }
// No allocation is needed here: the position and grey weight tables of this filter are fixed
// arrays inside the core.
int CInfraredCore::put_rn_switch(bool value) { return storeValue(m_para.rn_switch, value); }
int CInfraredCore::get_rn_arith_type(int *value) const { return copyOut(value, m_para.rn_arith_type); }
int CInfraredCore::put_rn_arith_type(int value) { return storeValue(m_para.rn_arith_type, value); }
int CInfraredCore::get_rn_dist_std(int *value) const { return copyOut(value, m_para.rn_dist_std); }
int CInfraredCore::put_rn_dist_std(int value)
{
    m_para.rn_dist_std = value;
    if (m_stages.spaceFilter) {
        // The position weights depend on the window as well as the std, so the current rn_win_size
        // is passed for both dimensions, giving a square window. The grey weights below depend on
        // the std alone.
        m_stages.spaceFilter->GetGuassPosWeightTable(m_rnPosTable, m_para.rn_win_size, m_para.rn_win_size, value);
    }
    return ITA_OK;
}
int CInfraredCore::get_rn_gray_std(int *value) const { return copyOut(value, m_para.rn_gray_std); }
int CInfraredCore::put_rn_gray_std(int value)
{
    m_para.rn_gray_std = value;
    if (m_stages.spaceFilter) {
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rnGreyTable, kTableSize, value);
    }
    return ITA_OK;
}
int CInfraredCore::get_rn_win_size(int *value) const { return copyOut(value, m_para.rn_win_size); }
int CInfraredCore::put_rn_win_size(int value)
{
    // kFilterWindow is the one size accepted, so this setter can confirm that size but never
    // select another; a refused value leaves rn_win_size untouched.
    if (value != kFilterWindow) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_para.rn_win_size = value;
    return ITA_OK;
}

// --- rotation and flip ---
int CInfraredCore::get_flip_switch(bool *value) const { return copyOut(value, m_para.flip_switch); }
int CInfraredCore::put_flip_switch(bool value)
{
    // Flip and rotation have separate flags but are served by the same transform object, which is
    // why both setters pass m_stages.transform.
    return putStageSwitch(m_para.flip_switch, value, m_stages.transform);
}
int CInfraredCore::get_flip_type(int *value) const { return copyOut(value, m_para.flip_type); }
int CInfraredCore::put_flip_type(int value) { return storeValue(m_para.flip_type, value); }
int CInfraredCore::get_rotate_switch(bool *value) const { return copyOut(value, m_para.rotate_switch); }
int CInfraredCore::put_rotate_switch(bool value)
{
    return putStageSwitch(m_para.rotate_switch, value, m_stages.transform);
}
int CInfraredCore::get_rotate_type(int *value) const { return copyOut(value, m_para.rotate_type); }
// The type is kept apart from the switch, so it can be chosen before rotation is turned on.
int CInfraredCore::put_rotate_type(int value) { return storeValue(m_para.rotate_type, value); }

