#pragma once
// The image pipeline of one library instance: every frame, work buffer and weight
// table, the frame descriptor, all stage switches and parameters, and the stage
// objects. Once per frame it runs the fixed chain X16 -> Y16 -> Y8 -> zoomed Y8 ->
// colour picture; each stage writes the destination image and the core copies it
// back over the source. All memory comes from porting_calloc_mem with tag 0.
#include <cstdint>

#include "ITADTD.h"
#include "InfraredPara.h"
#include "InfraredStages.h"

class CorvelLog;
class CustomPalette;

class CInfraredCore {
public:
    static constexpr int kTffTableSize = 128;
    static constexpr int kTableSize = 512;
    static constexpr int kHistBins = 65536;
    static constexpr int kBuiltinPalettes = 26;

    CInfraredCore(int width, int height, float zoom);
    CInfraredCore();
    ~CInfraredCore();
    CInfraredCore(const CInfraredCore &) = delete;
    CInfraredCore &operator=(const CInfraredCore &) = delete;

    // Stage parameters a core starts from, before the ones its size and zoom set.
    static stIrPara InitialPara();

    // False when a buffer of construction could not be had; such a core runs no frame.
    bool isReady() const { return m_ready; }

    void InfraredImageProcess();
    void PseudoColor(unsigned char *dst, unsigned char *src, int height, int width, int palette, int colourType);

    // 0 plain set; 1, 2 NEON set (refused with -1004 until the NEON stages exist);
    // 3, 4 plain set; above 4 -1. A refused request keeps the current set.
    int setAccelerate(ITAAccelerateType type);
    int AccelerateInitialize(int type);
    int setAlgorCostSwitch(bool on);
    int getCurrentAlgorCostTime(ITAAlgorCostTime *out) const;
    int setOpenMPAccelerateCore(int n);
    int getPaletteTotalNum() const;
    void setLogger(CorvelLog *logger) { m_logger = logger; }
    // New gain matrix (Q13, bit 15 clear) from two frames of uniform sources; returns 1.
    int getGainMat(unsigned short *high, unsigned short *low, unsigned short *k, int w, int h);
    // Limited (TV) range 16..235 to full range 0..255.
    void tvRang2FullRange(unsigned char *dst, const unsigned char *src, int count);

    // Buffers the facade fills and reads (null until the switch needing them is on).
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    unsigned short *getX16Mat() { return m_content.pus_x16_mat; }
    short *getShutterBase() { return m_content.pus_shutter_base; }
    unsigned short *getGainMatBuffer() { return m_content.pus_gain_mat; }
    short *getSrcY16() { return m_src.pus_data; }
    unsigned char *getDstColor() { return m_dst.puc_data; }
    stIrContent *getContent() { return &m_content; }
    unsigned short *getResizeTable() { return m_content.ResizeTable; }
    const IrStageSet &stages() const { return m_stages; }
    CustomPalette *getCustomPalette() { return m_customPalette; }
    // Takes ownership (the facade creates the store on first use).
    void setCustomPalette(CustomPalette *store) { m_customPalette = store; }

#define IR_ACCESSORS(T, G, name) \
    int get_##name(G *value) const; \
    int put_##name(T value);
#define IR_GETTER(G, name) int get_##name(G *value) const;
    IR_ACCESSORS(bool, bool, nuc_switch)
    IR_ACCESSORS(bool, bool, rpbp_switch)
    IR_ACCESSORS(bool, bool, rpbp_updatalist_switch)
    IR_ACCESSORS(uint8_t, uint8_t, rpbp_auto_switch)
    IR_ACCESSORS(bool, bool, tff_switch)
    IR_ACCESSORS(int, int, tff_std)
    IR_GETTER(int, tff_pad_cols)
    IR_GETTER(int, tff_pad_rows)
    IR_ACCESSORS(bool, bool, rvs_switch)
    IR_ACCESSORS(int, int, rvs_win_width)
    IR_ACCESSORS(int, int, rvs_weight_thresh)
    IR_ACCESSORS(int, int, rvs_std)
    IR_ACCESSORS(int, int, rvs_detail_thresh)
    IR_ACCESSORS(bool, bool, rhs_switch)
    IR_ACCESSORS(int, int, rhs_win_width)
    IR_ACCESSORS(int, int, rhs_weight_thresh)
    IR_ACCESSORS(int, int, rhs_std)
    IR_ACCESSORS(int, int, rhs_detail_thresh)
    IR_ACCESSORS(bool, bool, hsm_switch)
    IR_ACCESSORS(int, int, hsm_weight)
    IR_ACCESSORS(int, int, hsm_stayThr)
    IR_ACCESSORS(int, int, hsm_stayWeight)
    IR_ACCESSORS(int, int, hsm_interval)
    IR_ACCESSORS(bool, bool, hsm_midfilterSwitch)
    IR_ACCESSORS(int, int, hsm_midfilterWinSize)
    IR_ACCESSORS(int, int, hsm_delta_upthr)
    IR_ACCESSORS(int, int, hsm_delta_downthr)
    IR_ACCESSORS(int, int, hsm_point_thr)
    IR_GETTER(float, hsm_slope)
    IR_GETTER(float, hsm_intercept)
    IR_ACCESSORS(bool, bool, rn_switch)
    IR_ACCESSORS(int, int, rn_arith_type)
    IR_ACCESSORS(int, int, rn_dist_std)
    IR_ACCESSORS(int, int, rn_gray_std)
    IR_ACCESSORS(int, int, rn_win_size)
    IR_ACCESSORS(bool, bool, flip_switch)
    IR_ACCESSORS(int, int, flip_type)
    IR_ACCESSORS(bool, bool, rotate_switch)
    IR_ACCESSORS(int, int, rotate_type)
    IR_ACCESSORS(bool, bool, iie_switch)
    IR_ACCESSORS(int, int, iie_win_size)
    IR_ACCESSORS(int, int, iie_enhance_coef)
    IR_ACCESSORS(int, int, iie_pos_std)
    IR_ACCESSORS(uint8_t, uint8_t, iie_detail_thr)
    IR_ACCESSORS(bool, bool, drt_switch)
    IR_ACCESSORS(int, int, drt_type)
    IR_ACCESSORS(int, int, discard_upratio)
    IR_ACCESSORS(int, int, discard_downratio)
    IR_ACCESSORS(int, int, linear_contrast)
    IR_ACCESSORS(int, int, linear_brightness)
    IR_ACCESSORS(int, int, linear_restrain_rangethre)
    IR_ACCESSORS(int, int, heq_midvalue)
    IR_ACCESSORS(int, int, heq_plat_thresh)
    IR_ACCESSORS(int, int, heq_range_max)
    IR_ACCESSORS(short, int, manultone_maxy16)
    IR_ACCESSORS(short, int, manultone_miny16)
    IR_ACCESSORS(float, float, manultone_ratio)
    IR_ACCESSORS(short, int, personmedical_y16tbase)
    IR_ACCESSORS(short, int, personmedical_y16high)
    IR_ACCESSORS(int, int, mix_ThrHigh)
    IR_ACCESSORS(int, int, mix_ThrLow)
    IR_ACCESSORS(bool, bool, gmc_switch)
    IR_ACCESSORS(int, int, gmc_gammatype)
    IR_ACCESSORS(float, float, gmc_gamma)
    IR_ACCESSORS(bool, bool, sp_switch)
    IR_ACCESSORS(float, float, sp_laplace_weight_y16)
    IR_ACCESSORS(bool, bool, y8adjustbc_switch)
    IR_ACCESSORS(int, int, y8adjustbc_bright)
    IR_ACCESSORS(int, int, y8adjustbc_contrast)
    IR_ACCESSORS(float, float, ImgZoom)
    IR_ACCESSORS(int, int, ImgZoomType)
    IR_ACCESSORS(bool, bool, psdclr_switch)
    IR_ACCESSORS(int, int, psdclr_type)
    IR_ACCESSORS(int, int, colorimg_tpye)
    IR_ACCESSORS(bool, bool, psdclr_equallinemode)
#undef IR_ACCESSORS
#undef IR_GETTER
    // Computes, stores and returns the picture size of the current colour type.
    int get_colorimg_bytenum();
    int put_psdclr_equallinepara(int type, int packedThresholds, int color1, int color2);
    int get_psdclr_equallinepara(EqualLineMode *mode) const;
    int put_output_y16_switch(bool on, short *out);
    int put_output_y8_switch(bool on, unsigned char *out);
    int get_output_y16_switch(bool *on) const;
    int get_output_y8_switch(bool *on) const;

    int putGuoGaiSwitch(bool on);
    int getGuoGaiSwitch(bool *on) const;
    int putCalGuoGaiSwitch(bool on);
    int getCalGuoGaiSwitch(bool *on) const;
    int putGuoGaiArithType(int type);
    int getGuoGaiArithType(int *type) const;
    int putGuoGaiTPara(const stDGGTPara *para);
    int getGuoGaiTPara(stDGGTPara *para) const;
    int putGuoGaiModel(const short *model, int w, int h);
    int getGuoGaiModel(short *model, int w, int h) const;

    // Frames completed since construction.
    int getFrameCount() const { return m_frameCount; }

private:
    friend class CInfraredCoreTestAccess;

    void IRContentInitialize();
    void IRParaInitialize();
    void FinalRelease();
    void deleteStages();
    void updateHsmLine();
    void rebuildGammaTable();
    void copyBack16();
    void copyBack8();
    void costStart();
    void costStop(int slot);
    bool allocStripeBuffers();
    bool allocTffBuffers();
    bool allocHsmBuffers();
    bool allocIieBuffers();
    int resizeTableEntries(float zoom) const;
    int colourBufferBytes(float zoom) const;

    int m_width;
    int m_height;
    float m_zoom;
    float m_badPointRatio;
    int m_maxBadPoint;
    unsigned short *gBadPointList;
    int m_tffWeight[kTffTableSize];
    short *g_pusTffLastFrame;
    short *diff;
    short *pus_src_pad;
    short *pus_last_pad;
    int m_rvsGreyTable[kTableSize];
    int m_rhsGreyTable[kTableSize];
    short *pus_img_low;
    unsigned short *pus_img_weight;
    short *g_img_high;
    int32_t *g_ver_mean;  // 32-bit column sums, then the column offsets
    int32_t *g_col_num;
    short *g_row_mean;
    short *m_hsmPrev;
    short *m_hsmDiff;
    unsigned short *m_hsmHist;
    int m_rnPosTable[kTableSize];
    int m_rnGreyTable[kTableSize];
    int m_histOffset;
    int m_maxLinearGain;
    int m_frameCount;
    int m_drtState;
    unsigned char *puc_dst_lin;
    unsigned char *puc_dst_phe;
    int m_iiePosTable[kTableSize];
    short *ps_detail_img;
    unsigned char *puc_base_img;
    short *pus_base_img;
    unsigned char m_gammaTable[256];
    short *y16ArrZoom;
    bool m_y16OutSwitch;
    bool m_y8OutSwitch;
    short *g_guogai_model;
    int32_t *mat_weight_sum;  // w*h 32-bit weight sums on every platform
    int32_t *m_weightSum2;
    short *m_y16Out;
    int m_y16OutW;
    int m_y16OutH;
    unsigned char *m_y8Out;
    int m_y8OutW;
    int m_y8OutH;
    stIrImage m_src;
    stIrImage m_dst;
    stIrContent m_content;
    stIrPara m_para;
    CustomPalette *m_customPalette;
    bool m_custom;
    CorvelLog *m_logger;
    IrStageSet m_stages;
    int m_start;
    int m_stop;
    int m_workerCores;
    ITAAlgorCostTime *m_cost;
    bool m_costSwitch;
    bool m_ready;
};
