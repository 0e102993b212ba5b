#pragma once
// Records shared by the pipeline core and every image stage: the image record,
// the frame descriptor handed to the stages, and every switch and parameter of
// the chain. Fixed-point formats: gains Q13, weights Q12 (4096 = 1.0),
// compression gains Q10, zoom fractions 1/512.
#include <cstddef>
#include <cstdint>

// One image of the chain: the 16-bit plane and the 8-bit/colour plane share the
// record so that a stage resizing the frame (rotation, zoom) moves both.
typedef struct {
    int width;
    int height;
    int size;               // width * height, reset every frame
    int pixel_bytes;        // 1; 3 or 4 after pseudo-colour
    short *pus_data;        // 16-bit image, frame size
    unsigned char *puc_data;  // 8-bit and colour image, 4 * w * h * zoom^2 bytes
} stIrImage;

// Frame descriptor handed to the stages.
typedef struct {
    stIrImage *pst_src_img;
    stIrImage *pst_dst_img;
    short *pus_shutter_base;        // background frame B, w*h
    unsigned short *pus_gain_mat;   // gain K: Q13 in bits 0..14, bit 15 marks a bad pixel
    unsigned short *pus_x16_mat;    // raw detector frame
    unsigned short *ResizeTable;    // zoom table, present only for zoom type 2
} stIrContent;

// A private copy of a frame descriptor and of its two image records, for work
// outside the chain: the stages resize (rotation, zoom) and mark (colour) the
// records they are given, and a frame may be running on another thread.
struct IrContentCopy {
    stIrImage src;
    stIrImage dst;
    stIrContent content;

    explicit IrContentCopy(const stIrContent &c) : src(*c.pst_src_img), dst(*c.pst_dst_img), content(c)
    {
        content.pst_src_img = &src;
        content.pst_dst_img = &dst;
    }
    IrContentCopy(const IrContentCopy &) = delete;
    IrContentCopy &operator=(const IrContentCopy &) = delete;
};

// Isotherm settings; the second word packs the upper Y16 (low half) and the
// lower Y16 (high half) as they travel through put_psdclr_equallinepara.
typedef struct {
    int type;        // 0 high, 1 low, 2 high and low, 3 middle
    short upper;     // upper Y16 threshold
    short lower;     // lower Y16 threshold
    int color1;      // 0xRRGGBB; 0 or -1 = entry 255 of the palette
    int color2;
} EqualLineMode;
static_assert(sizeof(EqualLineMode) == 16);
static_assert(offsetof(EqualLineMode, upper) == 4 && offsetof(EqualLineMode, lower) == 6);

// Shutter temperatures (degrees Celsius) for the temperature-scaled pot-cover removal.
typedef struct {
    float f0;  // reference shutter temperature of the calibration
    float f1;  // shutter temperature kept before the current one
    float f2;  // shutter temperature latched at the last closing
    float f3;  // real-time shutter temperature
    float f4;  // f3 - f0
} stDGGTPara;
static_assert(sizeof(stDGGTPara) == 20);

// Every switch and parameter of the chain, in chain order.
typedef struct {
    bool nuc_switch;
    bool rpbp_switch;
    bool rpbp_updatalist_switch;
    uint8_t rpbp_auto_switch;  // 0 none, 1 3x3 median, 2 detection
    bool tff_switch;
    int tff_std;
    int tff_pad_cols;
    int tff_pad_rows;
    bool rvs_switch;
    int rvs_win_width;
    int rvs_weight_thresh;
    int rvs_std;
    int rvs_detail_thresh;
    bool rhs_switch;
    int rhs_win_width;
    int rhs_weight_thresh;
    int rhs_std;
    int rhs_detail_thresh;
    bool hsm_switch;
    int hsm_weight;
    int hsm_stayThr;
    int hsm_stayWeight;
    int hsm_interval;
    bool hsm_midfilterSwitch;
    int hsm_midfilterWinSize;
    int hsm_delta_upthr;
    int hsm_delta_downthr;
    int hsm_point_thr;
    float hsm_slope;
    float hsm_intercept;
    bool rn_switch;
    int rn_arith_type;  // 1 grey-weighted, 0 Gaussian
    int rn_dist_std;
    int rn_gray_std;
    int rn_win_size;
    bool flip_switch;
    int flip_type;
    bool rotate_switch;
    int rotate_type;
    bool iie_switch;
    int iie_win_size;
    int iie_enhance_coef;
    int iie_pos_std;
    uint8_t iie_detail_thr;
    bool drt_switch;
    int drt_type;
    int discard_upratio;    // per mille
    int discard_downratio;  // per mille
    int linear_contrast;
    int linear_brightness;
    int linear_restrain_rangethre;
    int heq_midvalue;
    int heq_plat_thresh;
    int heq_range_max;
    short manultone_maxy16;
    short manultone_miny16;
    float manultone_ratio;
    short personmedical_y16tbase;
    short personmedical_y16high;
    int mix_ThrHigh;
    int mix_ThrLow;
    bool gmc_switch;
    int gmc_gammatype;
    float gmc_gamma;
    bool sp_switch;
    float sp_laplace_weight_y16;
    bool y8adjustbc_switch;
    int y8adjustbc_bright;
    int y8adjustbc_contrast;
    float ImgZoom;
    int ImgZoomType;  // 0 nearest, 1 bilinear, 2 table bilinear
    bool psdclr_switch;
    int psdclr_type;
    int colorimg_tpye;
    int colorimg_bytenum;
    bool psdclr_equallinemode;
    EqualLineMode EqualLine;
    bool GuoGai_switch;
    bool CalGuoGai_switch;
    int GuoGai_arith_type;
    stDGGTPara DGGTPara;
} stIrPara;

// Slots of the 17-float per-stage timing record (milliseconds).
enum IrCostSlot {
    IR_COST_NUC = 0,
    IR_COST_RPBP,
    IR_COST_TFF,
    IR_COST_RVS,
    IR_COST_RHS,
    IR_COST_HSM,
    IR_COST_RN,
    IR_COST_FLIP,
    IR_COST_ROTATE,
    IR_COST_IIE,
    IR_COST_DRT,
    IR_COST_GAMMA,
    IR_COST_SP,
    IR_COST_Y8ADJUSTBC,
    IR_COST_ZOOM,
    IR_COST_PSDCLR,
    IR_COST_TOTAL,
    IR_COST_COUNT
};
