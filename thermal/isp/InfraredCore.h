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

    // False when a buffer of construction or a stage could not be had; such a
    // core runs no frame.
    bool isReady() const { return m_ready && m_stagesReady; }

    void InfraredImageProcess();
    void PseudoColor(unsigned char *dst, unsigned char *src, int height, int width, int palette, int colourType);

    // 0 plain set; 1, 2 NEON set; 3, 4 plain set; above 4 -1. A refused request
    // keeps the current set.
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
    // A buffer of `bytes` bytes that receives the next frame's colour picture
    // in place of the core's destination buffer when the picture fills it
    // exactly (null: none). pictureInTarget() tells whether the frame wrote it.
    void setPictureTarget(unsigned char *target, int bytes);
    bool pictureInTarget() const { return m_pictureInTarget; }
    unsigned short *getResizeTable() { return m_content.ResizeTable; }
    const IrStageSet &stages() const { return m_stages; }
    CustomPalette *getCustomPalette() { return m_customPalette; }
    // Takes ownership (the facade creates the store on first use).
    void setCustomPalette(CustomPalette *store) { m_customPalette = store; }

    // Getters copy the value (int16 fields widened to int) and return 0, or -1001
    // for a null pointer; setters store the value (see the accessor files for
    // the side effects and refusals of each).
    int get_nuc_switch(bool *value) const;
    int put_nuc_switch(bool value);
    int get_rpbp_switch(bool *value) const;
    int put_rpbp_switch(bool value);
    int get_rpbp_updatalist_switch(bool *value) const;
    int put_rpbp_updatalist_switch(bool value);
    int get_rpbp_auto_switch(uint8_t *value) const;
    int put_rpbp_auto_switch(uint8_t value);
    int get_tff_switch(bool *value) const;
    int put_tff_switch(bool value);
    int get_tff_std(int *value) const;
    int put_tff_std(int value);
    int get_tff_pad_cols(int *value) const;
    int get_tff_pad_rows(int *value) const;
    int get_rvs_switch(bool *value) const;
    int put_rvs_switch(bool value);
    int get_rvs_win_width(int *value) const;
    int put_rvs_win_width(int value);
    int get_rvs_weight_thresh(int *value) const;
    int put_rvs_weight_thresh(int value);
    int get_rvs_std(int *value) const;
    int put_rvs_std(int value);
    int get_rvs_detail_thresh(int *value) const;
    int put_rvs_detail_thresh(int value);
    int get_rhs_switch(bool *value) const;
    int put_rhs_switch(bool value);
    int get_rhs_win_width(int *value) const;
    int put_rhs_win_width(int value);
    int get_rhs_weight_thresh(int *value) const;
    int put_rhs_weight_thresh(int value);
    int get_rhs_std(int *value) const;
    int put_rhs_std(int value);
    int get_rhs_detail_thresh(int *value) const;
    int put_rhs_detail_thresh(int value);
    int get_hsm_switch(bool *value) const;
    int put_hsm_switch(bool value);
    int get_hsm_weight(int *value) const;
    int put_hsm_weight(int value);
    int get_hsm_stayThr(int *value) const;
    int put_hsm_stayThr(int value);
    int get_hsm_stayWeight(int *value) const;
    int put_hsm_stayWeight(int value);
    int get_hsm_interval(int *value) const;
    int put_hsm_interval(int value);
    int get_hsm_midfilterSwitch(bool *value) const;
    int put_hsm_midfilterSwitch(bool value);
    int get_hsm_midfilterWinSize(int *value) const;
    int put_hsm_midfilterWinSize(int value);
    int get_hsm_delta_upthr(int *value) const;
    int put_hsm_delta_upthr(int value);
    int get_hsm_delta_downthr(int *value) const;
    int put_hsm_delta_downthr(int value);
    int get_hsm_point_thr(int *value) const;
    int put_hsm_point_thr(int value);
    int get_hsm_slope(float *value) const;
    int get_hsm_intercept(float *value) const;
    int get_rn_switch(bool *value) const;
    int put_rn_switch(bool value);
    int get_rn_arith_type(int *value) const;
    int put_rn_arith_type(int value);
    int get_rn_dist_std(int *value) const;
    int put_rn_dist_std(int value);
    int get_rn_gray_std(int *value) const;
    int put_rn_gray_std(int value);
    int get_rn_win_size(int *value) const;
    int put_rn_win_size(int value);
    int get_flip_switch(bool *value) const;
    int put_flip_switch(bool value);
    int get_flip_type(int *value) const;
    int put_flip_type(int value);
    int get_rotate_switch(bool *value) const;
    int put_rotate_switch(bool value);
    int get_rotate_type(int *value) const;
    int put_rotate_type(int value);
    int get_iie_switch(bool *value) const;
    int put_iie_switch(bool value);
    int get_iie_win_size(int *value) const;
    int put_iie_win_size(int value);
    int get_iie_enhance_coef(int *value) const;
    int put_iie_enhance_coef(int value);
    int get_iie_pos_std(int *value) const;
    int put_iie_pos_std(int value);
    int get_iie_detail_thr(uint8_t *value) const;
    int put_iie_detail_thr(uint8_t value);
    int get_drt_switch(bool *value) const;
    int put_drt_switch(bool value);
    int get_drt_type(int *value) const;
    int put_drt_type(int value);
    int get_discard_upratio(int *value) const;
    int put_discard_upratio(int value);
    int get_discard_downratio(int *value) const;
    int put_discard_downratio(int value);
    int get_linear_contrast(int *value) const;
    int put_linear_contrast(int value);
    int get_linear_brightness(int *value) const;
    int put_linear_brightness(int value);
    int get_linear_restrain_rangethre(int *value) const;
    int put_linear_restrain_rangethre(int value);
    int get_heq_midvalue(int *value) const;
    int put_heq_midvalue(int value);
    int get_heq_plat_thresh(int *value) const;
    int put_heq_plat_thresh(int value);
    int get_heq_range_max(int *value) const;
    int put_heq_range_max(int value);
    int get_manultone_maxy16(int *value) const;
    int put_manultone_maxy16(short value);
    int get_manultone_miny16(int *value) const;
    int put_manultone_miny16(short value);
    int get_manultone_ratio(float *value) const;
    int put_manultone_ratio(float value);
    int get_personmedical_y16tbase(int *value) const;
    int put_personmedical_y16tbase(short value);
    int get_personmedical_y16high(int *value) const;
    int put_personmedical_y16high(short value);
    int get_mix_ThrHigh(int *value) const;
    int put_mix_ThrHigh(int value);
    int get_mix_ThrLow(int *value) const;
    int put_mix_ThrLow(int value);
    int get_gmc_switch(bool *value) const;
    int put_gmc_switch(bool value);
    int get_gmc_gammatype(int *value) const;
    int put_gmc_gammatype(int value);
    int get_gmc_gamma(float *value) const;
    int put_gmc_gamma(float value);
    int get_sp_switch(bool *value) const;
    int put_sp_switch(bool value);
    int get_sp_laplace_weight_y16(float *value) const;
    int put_sp_laplace_weight_y16(float value);
    int get_y8adjustbc_switch(bool *value) const;
    int put_y8adjustbc_switch(bool value);
    int get_y8adjustbc_bright(int *value) const;
    int put_y8adjustbc_bright(int value);
    int get_y8adjustbc_contrast(int *value) const;
    int put_y8adjustbc_contrast(int value);
    int get_ImgZoom(float *value) const;
    int put_ImgZoom(float value);
    int get_ImgZoomType(int *value) const;
    int put_ImgZoomType(int value);
    int get_psdclr_switch(bool *value) const;
    int put_psdclr_switch(bool value);
    int get_psdclr_type(int *value) const;
    int put_psdclr_type(int value);
    int get_colorimg_tpye(int *value) const;
    int put_colorimg_tpye(int value);
    int get_psdclr_equallinemode(bool *value) const;
    int put_psdclr_equallinemode(bool value);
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
    void colourStage(unsigned char *customData);
    bool allocStripeBuffers();
    bool allocTffBuffers();
    bool allocHsmBuffers();
    bool allocIieBuffers();
    int resizeTableEntries(float zoom) const;
    int colourBufferBytes(float zoom) const;
    int isothermMapEntries(float zoom) const;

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
    unsigned char *m_pictureTarget = nullptr;
    int m_pictureTargetBytes = 0;
    bool m_pictureInTarget = false;
    bool m_ready;        // buffers of construction
    bool m_stagesReady;  // the stage set
};
