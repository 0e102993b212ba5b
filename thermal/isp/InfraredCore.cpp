// Construction, buffers, zoom changes and the stage sets of the pipeline core.
#include "InfraredCore.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "CorvelLog.h"
#include "ERROR.h"
#include "InfraredCoreAlloc.h"
#include "ZoomedSize.h"
#include "porting.h"

// Sets up the core for one frame size and zoom, owns its buffers, and switches between the plain
// and NEON stage sets. Construction builds the plain stages, then the frame buffers, then the
// parameters with the weight and zoom tables derived from them. m_ready records whether the
// buffers were obtained, m_stagesReady whether a stage set exists. Switching sets replaces the
// stages but keeps the buffers and weight tables, refilling only the zoom table. Teardown releases
// buffers and palette first, then the stages.
CInfraredCore::CInfraredCore() : CInfraredCore(256, 192, 1.0f) {}

// A zoom below 1 is raised to 1. Pointers start as null because FinalRelease frees whatever is not
// null, so even a half-finished setup can be torn down.
CInfraredCore::CInfraredCore(int width, int height, float zoom)
    : m_width(width), m_height(height), m_zoom(zoom < 1.0f ? 1.0f : zoom), m_badPointRatio(0.005f),
      m_maxBadPoint(0), gBadPointList(nullptr), m_tffWeight{}, g_pusTffLastFrame(nullptr), diff(nullptr),
      pus_src_pad(nullptr), pus_last_pad(nullptr), m_rvsGreyTable{}, m_rhsGreyTable{}, pus_img_low(nullptr),
      pus_img_weight(nullptr), g_img_high(nullptr), g_ver_mean(nullptr), g_col_num(nullptr), g_row_mean(nullptr),
      m_hsmPrev(nullptr), m_hsmDiff(nullptr), m_hsmHist(nullptr), m_rnPosTable{}, m_rnGreyTable{},
      m_histOffset(32768), m_maxLinearGain(4), m_frameCount(0), m_drtState(0), puc_dst_lin(nullptr),
      puc_dst_phe(nullptr), m_iiePosTable{}, ps_detail_img(nullptr), puc_base_img(nullptr), pus_base_img(nullptr),
      m_gammaTable{}, y16ArrZoom(nullptr), m_y16OutSwitch(false), m_y8OutSwitch(false), g_guogai_model(nullptr),
      mat_weight_sum(nullptr), m_weightSum2(nullptr), m_y16Out(nullptr), m_y16OutW(0), m_y16OutH(0),
      m_y8Out(nullptr), m_y8OutW(0), m_y8OutH(0), m_src{}, m_dst{}, m_content{}, m_para{},
      m_customPalette(nullptr), m_custom(false), m_logger(nullptr), m_stages{}, m_start(0), m_stop(0),
      m_workerCores(2), m_cost(nullptr), m_costSwitch(false), m_ready(false), m_stagesReady(false)
{
    // int(w * h * 0.005) in float arithmetic: 54 for 120x90.
    m_maxBadPoint = static_cast<int>(static_cast<float>(m_width * m_height) * m_badPointRatio);
    // The order matters. IRParaInitialize asks the stages to fill its tables, so they must exist
    // first. It may also clear m_ready when the zoom table cannot be allocated, and
    // IRContentInitialize, run later, would overwrite that result.
    m_stagesReady = irBuildPlainStages(&m_stages);
    IRContentInitialize();
    IRParaInitialize();
}

CInfraredCore::~CInfraredCore()
{
    FinalRelease();
    // The stage set is not in FinalRelease's list, so it is deleted separately.
    irDeleteStages(&m_stages);
}

// Each zoomed column and row needs an index and a fraction, and four separators close the runs.
// Sides of 512 and 384 give 2 * (512 + 384 + 2) = 1796 entries, exactly what the plain GetTable
// writes. A side that cannot be computed gives -1.
int CInfraredCore::resizeTableEntries(float zoom) const
{
    const int cols = zoomed_side(m_width, zoom);
    const int rows = zoomed_side(m_height, zoom);
    return (cols < 0 || rows < 0) ? -1 : 2 * (cols + rows + 2);
}

int CInfraredCore::colourBufferBytes(float zoom) const
{
    // Never less than the zoomed RGBA picture the zoom stage makes.
    return zoomed_capacity(m_width, m_height, zoom, 4);
}

int CInfraredCore::isothermMapEntries(float zoom) const
{
    // One entry per pixel of the zoomed picture.
    return zoomed_capacity(m_width, m_height, zoom, 1);
}

// The image records are filled for any size, but an empty size returns before allocating, which
// leaves m_ready false.
void CInfraredCore::IRContentInitialize()
{
    const int n = m_width * m_height;
    for (stIrImage *img : {&m_src, &m_dst}) {
        img->width = m_width;
        img->height = m_height;
        img->size = n;
        img->pixel_bytes = 1;
    }
    // m_content points into this object. The zoom stages write the zoomed size through these
    // pointers, so m_src and m_dst may describe the zoomed picture while m_width and m_height keep
    // the unzoomed one.
    m_content.pst_src_img = &m_src;
    m_content.pst_dst_img = &m_dst;
    if (m_width <= 0 || m_height <= 0) {
        return;
    }
    // The colour buffers are made at once for the zoom the core is built with.
    const int colourBytes = colourBufferBytes(m_zoom);
    // The 16-bit buffers hold the unzoomed frame; just the 8-bit ones grow with the zoom.
    m_src.pus_data = irAlloc<short>(n);
    m_dst.pus_data = irAlloc<short>(n);
    m_src.puc_data = irAlloc<unsigned char>(colourBytes);
    m_dst.puc_data = irAlloc<unsigned char>(colourBytes);
    // Fifteen extra columns and rows: 256x192 needs 271 * 207 = 56097 entries.
    pus_src_pad = irAlloc<short>((m_width + 15) * (m_height + 15));
    g_guogai_model = irAlloc<short>(n);
    mat_weight_sum = irAlloc<int32_t>(n);
    m_weightSum2 = irAlloc<int32_t>(n);
    // One failed allocation makes the whole core not ready. Those that succeeded stay in their
    // members until FinalRelease.
    m_ready = m_src.pus_data && m_dst.pus_data && m_src.puc_data && m_dst.puc_data && pus_src_pad &&
              g_guogai_model && mat_weight_sum && m_weightSum2;
}

// Starts from a value-initialised record, so fields not listed still have a defined value. The hsm
// line, the zoom fields and colorimg_bytenum are left to IRParaInitialize, which derives them.
stIrPara CInfraredCore::InitialPara()
{
    stIrPara p{};
    p.rpbp_updatalist_switch = true;
    p.tff_std = 10;
    p.tff_pad_cols = 4;
    p.tff_pad_rows = 2;
    p.rvs_win_width = 9;
    p.rvs_weight_thresh = 3500;
    p.rvs_std = 15;
    p.rvs_detail_thresh = 10;
    p.rhs_win_width = 9;
    p.rhs_weight_thresh = 3500;
    p.rhs_std = 15;
    p.rhs_detail_thresh = 20;
    p.hsm_weight = 100;
    p.hsm_stayThr = 30;
    p.hsm_stayWeight = 10;
    p.hsm_interval = 50;
    p.hsm_midfilterWinSize = 3;
    p.hsm_delta_upthr = 5000;
    p.hsm_delta_downthr = -5000;
    p.hsm_point_thr = 5;
    p.rn_arith_type = 1;
    p.rn_dist_std = 5;
    p.rn_gray_std = 5;
    p.rn_win_size = 3;
    p.iie_win_size = 3;
    p.iie_enhance_coef = 32;
    p.iie_pos_std = 5;
    p.iie_detail_thr = 20;
    p.drt_switch = true;
    p.discard_upratio = 1;
    p.discard_downratio = 1;
    p.linear_contrast = 256;
    p.linear_brightness = 128;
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
    p.gmc_gamma = 1.25f;
    p.sp_laplace_weight_y16 = 1.0f;
    p.y8adjustbc_bright = 128;
    p.y8adjustbc_contrast = 128;
    p.psdclr_switch = true;
    // These braces fill fields by position, so reordering either struct would shift the values.
    p.EqualLine = EqualLineMode{0, 5900, 5800, 0xFF0000, 0};
    p.DGGTPara = stDGGTPara{20.0f, 20.0f, 21.0f, 22.0f, 10.0f};
    return p;
}

// Replaces the whole parameter record and then rebuilds what depends on it. Expects ResizeTable to
// be null on entry, since the pointer is overwritten without freeing an older table.
void CInfraredCore::IRParaInitialize()
{
    stIrPara &p = m_para;
    p = InitialPara();
    updateHsmLine();

    if (m_stages.timeFilter) {
        m_stages.timeFilter->GetTFFGuassWeight(&p, m_tffWeight);
    }
    if (m_stages.spaceFilter) {
        // These tables are computed from the std and window values of this moment. Changing such a
        // parameter later has no effect on a table until it is filled again.
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rvsGreyTable, kTableSize, p.rvs_std);
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rhsGreyTable, kTableSize, p.rhs_std);
        m_stages.spaceFilter->GetGuassPosWeightTable(m_rnPosTable, p.rn_win_size, p.rn_win_size, p.rn_dist_std);
        m_stages.spaceFilter->GetGaussGrayWeightTable(m_rnGreyTable, kTableSize, p.rn_gray_std);
        m_stages.spaceFilter->GetGuassPosWeightTable(m_iiePosTable, p.iie_win_size, p.iie_win_size, p.iie_pos_std);
    }

    // Must follow the InitialPara assignment, which would wipe it. Type 2 selects table bilinear
    // in the plain zoom and box filtering in the NEON one.
    p.ImgZoom = m_zoom;
    p.ImgZoomType = 2;
    if (m_width > 0 && m_height > 0) {
        m_content.ResizeTable = irAlloc<unsigned short>(resizeTableEntries(m_zoom));
        if (m_content.ResizeTable == nullptr) {
            // Type 2 of the plain zoom draws nothing without its table, so the core counts as not
            // ready even if every frame buffer exists.
            m_ready = false;
        } else if (m_stages.imageZoom) {
            m_stages.imageZoom->GetTable(m_height, m_width, m_zoom, m_zoom, m_content.ResizeTable);
        }
    }
    // Three bytes per zoomed pixel: 256x192 at zoom 2 gives 589824. Starting with 3.0f keeps the
    // whole product in float, so it cannot overflow an int.
    p.colorimg_bytenum = irCount(3.0f * m_width * m_height * m_zoom * m_zoom);
    if (m_cost) {
        *m_cost = ITAAlgorCostTime{};
    }
}

void CInfraredCore::updateHsmLine()
{
    // Slope: the integer quotient, as float; 0 for an interval of 0.
    const int interval = m_para.hsm_interval;
    m_para.hsm_slope =
        interval == 0 ? 0.0f : static_cast<float>((m_para.hsm_weight - m_para.hsm_stayWeight) / interval);
    // Chosen so that the line passes through hsm_stayWeight at hsm_stayThr. With the defaults the
    // slope is 90 / 50 = 1 and the intercept 10 - 30 * 1 = -20. A slope of 0 leaves a constant
    // hsm_stayWeight.
    m_para.hsm_intercept = static_cast<float>(m_para.hsm_stayWeight) -
                           static_cast<float>(m_para.hsm_stayThr) * m_para.hsm_slope;
}

// Can run more than once: each freed pointer is set to null and skipped the next time.
void CInfraredCore::FinalRelease()
{
    if (m_logger) {
        m_logger->output(LOG_LEVEL_DEBUG, "delete CInfraredCore start.");
    }
    // Holds the address of the member pointer, not its value, so that the loop can both free the
    // buffer and clear the member.
    struct Named {
        const char *name;
        void **ptr;
    };
    // A new buffer owned by the core needs a line here to be released, and must come from memory
    // that porting_free_mem can free.
    const Named buffers[] = {
        {"pus_gain_mat", reinterpret_cast<void **>(&m_content.pus_gain_mat)},
        {"pus_shutter_base", reinterpret_cast<void **>(&m_content.pus_shutter_base)},
        {"pus_x16_mat", reinterpret_cast<void **>(&m_content.pus_x16_mat)},
        {"ResizeTable", reinterpret_cast<void **>(&m_content.ResizeTable)},
        {"gBadPointList", reinterpret_cast<void **>(&gBadPointList)},
        {"g_pusTffLastFrame", reinterpret_cast<void **>(&g_pusTffLastFrame)},
        {"diff", reinterpret_cast<void **>(&diff)},
        {"pus_last_pad", reinterpret_cast<void **>(&pus_last_pad)},
        {"pus_img_low", reinterpret_cast<void **>(&pus_img_low)},
        {"pus_img_weight", reinterpret_cast<void **>(&pus_img_weight)},
        {"g_img_high", reinterpret_cast<void **>(&g_img_high)},
        {"g_ver_mean", reinterpret_cast<void **>(&g_ver_mean)},
        {"g_col_num", reinterpret_cast<void **>(&g_col_num)},
        {"g_row_mean", reinterpret_cast<void **>(&g_row_mean)},
        {"hsm_last_frame", reinterpret_cast<void **>(&m_hsmPrev)},
        {"hsm_diff", reinterpret_cast<void **>(&m_hsmDiff)},
        {"hsm_hist", reinterpret_cast<void **>(&m_hsmHist)},
        {"puc_dst_lin", reinterpret_cast<void **>(&puc_dst_lin)},
        {"puc_dst_phe", reinterpret_cast<void **>(&puc_dst_phe)},
        {"ps_detail_img", reinterpret_cast<void **>(&ps_detail_img)},
        {"puc_base_img", reinterpret_cast<void **>(&puc_base_img)},
        {"pus_base_img", reinterpret_cast<void **>(&pus_base_img)},
        {"y16ArrZoom", reinterpret_cast<void **>(&y16ArrZoom)},
        {"g_guogai_model", reinterpret_cast<void **>(&g_guogai_model)},
        {"algor_cost_time", reinterpret_cast<void **>(&m_cost)},
        {"pus_src_pad", reinterpret_cast<void **>(&pus_src_pad)},
        {"src_pus_data", reinterpret_cast<void **>(&m_src.pus_data)},
        {"dst_pus_data", reinterpret_cast<void **>(&m_dst.pus_data)},
        {"src_puc_data", reinterpret_cast<void **>(&m_src.puc_data)},
        {"dst_puc_data", reinterpret_cast<void **>(&m_dst.puc_data)},
        {"weight_sum", reinterpret_cast<void **>(&m_weightSum2)},
        {"mat_weight_sum", reinterpret_cast<void **>(&mat_weight_sum)},
    };
    for (const Named &b : buffers) {
        if (*b.ptr != nullptr) {
            porting_free_mem(*b.ptr);
            *b.ptr = nullptr;
            if (m_logger) {
                m_logger->output(LOG_LEVEL_DEBUG, "free %s success.", b.name);
            }
        }
    }
    irDeleteCustomPalette(m_customPalette);
    m_customPalette = nullptr;
    if (m_logger) {
        m_logger->output(LOG_LEVEL_INFO, "delete CInfraredCore end.");
    }
}

// A type outside 0 to 4 leaves the current set in place. Within the range, whatever is not one of
// the two NEON types selects the plain set. The old set is deleted before the new one is built, so
// a failure leaves none.
int CInfraredCore::AccelerateInitialize(int type)
{
    if (type < 0 || type > 4) {
        return ITA_ERROR;
    }
    irDeleteStages(&m_stages);
    // Without its stages the core runs no frame until a set is built again.
    const bool neon = type == ITA_ACCELERATE_NEON || type == ITA_ACCELERATE_NEON_AARCH64;
    m_stagesReady = neon ? irBuildNeonStages(&m_stages) : irBuildPlainStages(&m_stages);
    // A zoom table filled by the other set's zoom (the NEON zoom keeps none and
    // fills nothing) is filled again by the new one.
    if (m_stagesReady && m_content.ResizeTable != nullptr && m_width > 0 && m_height > 0) {
        // Uses the zoom in m_para, which may differ from the one at construction. GetTable is not
        // told the table's length, so ResizeTable must already be large enough for that zoom.
        m_stages.imageZoom->GetTable(m_height, m_width, m_para.ImgZoom, m_para.ImgZoom, m_content.ResizeTable);
    }
    return m_stagesReady ? ITA_OK : ITA_OUT_OF_MEMORY;
}

int CInfraredCore::setAccelerate(ITAAccelerateType type) { return AccelerateInitialize(static_cast<int>(type)); }

// The cost record is allocated when first switched on and kept when switched off, so it stays
// readable. If the allocation fails, the switch keeps its old state.
int CInfraredCore::setAlgorCostSwitch(bool on)
{
    if (on == m_costSwitch) {
        return ITA_INACTIVE_CALL;
    }
    if (m_cost == nullptr) {
        m_cost = irAlloc<ITAAlgorCostTime>(1);
        if (m_cost == nullptr) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    m_costSwitch = on;
    return ITA_OK;
}

// Hands out a copy. Until the switch has been turned on once there is no record, and the call
// returns ITA_NULL_PTR_ERR.
int CInfraredCore::getCurrentAlgorCostTime(ITAAlgorCostTime *out) const
{
    if (out == nullptr || m_cost == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    *out = *m_cost;
    return ITA_OK;
}

// The count starts at 2, so asking for 2 first returns ITA_INACTIVE_CALL.
int CInfraredCore::setOpenMPAccelerateCore(int n)
{
    if (n == m_workerCores) {
        return ITA_INACTIVE_CALL;
    }
    m_workerCores = n;
    return ITA_OK;
}

int CInfraredCore::getPaletteTotalNum() const { return kBuiltinPalettes + irCustomPaletteCount(m_customPalette); }

// Gives each pixel the gain that brings its high-low difference to the mean difference, with 8192
// standing for 1.0, then rescales so that the centre pixel has gain 1.0. With a mean difference of
// 1000, a pixel differing by 800 gets 8192000 / 800 = 10240, or 1.25. The result is 1 even when
// bad arguments leave k untouched.
int CInfraredCore::getGainMat(unsigned short *high, unsigned short *low, unsigned short *k, int w, int h)
{
    const int n = w * h;
    if (n <= 0 || high == nullptr || low == nullptr || k == nullptr) {
        return 1;
    }
    // 64 bits are needed: 256x192 pixels of 65535 sum to about 3.2 billion, beyond a 32-bit int.
    int64_t sumH = 0;
    int64_t sumL = 0;
    for (int i = 0; i < n; ++i) {
        sumH += high[i];
        sumL += low[i];
    }
    const int meanH = static_cast<unsigned short>(sumH / n);
    const int meanL = static_cast<unsigned short>(sumL / n);
    const int64_t d = static_cast<int64_t>(meanH - meanL) * 8192;
    // Gains saturate to the 15 bits of the Q13 field: an overflow never sets the
    // bad-pixel bit.
    auto saturate = [](int64_t v) -> unsigned short {
        return static_cast<unsigned short>(v < 0 ? 0 : (v > 0x7FFF ? 0x7FFF : v));
    };
    for (int i = 0; i < n; ++i) {
        // A pixel whose high reading does not exceed its low one gets gain 1.0, which also avoids
        // dividing by zero.
        k[i] = high[i] > low[i] ? saturate(d / (high[i] - low[i])) : 8192;
    }
    // Middle column of the middle row for even sides: 256x192 gives 24576 + 128 = 24704, row 96,
    // column 128. A single row of 4 gives 2 + 2 = 4, past the end, hence the limit.
    int centre = n / 2 + w / 2;
    if (centre >= n) {
        centre = n - 1;
    }
    // Copied before the loop, because k[centre] is itself rewritten there. A zero centre gain
    // cannot be divided by, so the gains then stay unscaled.
    const unsigned short c = k[centre];
    if (c != 0) {
        for (int i = 0; i < n; ++i) {
            // The 0.5 rounds to nearest: with c = 10240, a gain of 8192 becomes 6553.6 and is
            // stored as 6554.
            k[i] = saturate(static_cast<int64_t>(0.5 + (8192.0 / c) * k[i]));
        }
    }
    return 1;
}

// Stretches 16..235 to 0..255, truncating: 126 becomes 110 * 255 / 219 = 128. Each byte depends on
// its own source byte alone, so dst may equal src.
void CInfraredCore::tvRang2FullRange(unsigned char *dst, const unsigned char *src, int count)
{
    for (int i = 0; i < count; ++i) {
        const int c = src[i];
        // The limits come before the cast because the formula leaves the byte range outside
        // 16..235: 236 would give 256 and wrap to 0.
        dst[i] = static_cast<unsigned char>(c > 235 ? 255 : (c < 16 ? 0 : (c - 16) * 255 / 219));
    }
}
