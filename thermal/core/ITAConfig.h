#pragma once
// The parsed configuration text of a detector module: one function record and
// per (lens, range) entries of measurement and image-tuning values. Each value
// applies only when its presence byte is 1 (the key was given in the text).
#include "ITADTD.h"

struct ITA_FUNCTION_CONFIG;
struct ITA_MT_CONFIG;

// Keys of the image-tuning entry, in the order of its values and presence bytes.
enum ITAIspConfigKey {
    ISP_CONF_TFF_STD = 0,
    ISP_CONF_VSTRIPE_WIN_WIDTH,
    ISP_CONF_VSTRIPE_STD,
    ISP_CONF_VSTRIPE_WEIGHT_THRESH,
    ISP_CONF_VSTRIPE_DETAIL_THRESH,
    ISP_CONF_HSTRIPE_WIN_WIDTH,
    ISP_CONF_HSTRIPE_STD,
    ISP_CONF_HSTRIPE_WEIGHT_THRESH,
    ISP_CONF_HSTRIPE_DETAIL_THRESH,
    ISP_CONF_RN_ARITH_TYPE,
    ISP_CONF_DIST_STD,
    ISP_CONF_GRAY_STD,
    ISP_CONF_DISCARD_UPRATIO,
    ISP_CONF_DISCARD_DOWNRATIO,
    ISP_CONF_LINEAR_BRIGHTNESS,
    ISP_CONF_LINEAR_CONTRAST,
    ISP_CONF_LINEAR_RESTRAIN_RANGETHRE,
    ISP_CONF_HEQ_PLAT_THRESH,
    ISP_CONF_HEQ_RANGE_MAX,
    ISP_CONF_HEQ_MIDVALUE,
    ISP_CONF_IIE_ENHANCE_COEF,
    ISP_CONF_IIE_GRAY_STD,
    ISP_CONF_IIE_GAUSS_STD,
    ISP_CONF_IIE_DETAIL_THR,
    ISP_CONF_CLAHE_CLIPLIMIT,
    ISP_CONF_CLAHE_HIST_MAX,
    ISP_CONF_CLAHE_BLOCK_WIDTH,
    ISP_CONF_CLAHE_BLOCK_HEIGHT,
    ISP_CONF_SP_LAPLACE_WEIGHT,
    ISP_CONF_GMC_TYPE,
    ISP_CONF_GMC_GAMMA,
    ISP_CONF_ADJUSTBC_BRIGHT,
    ISP_CONF_ADJUSTBC_CONTRAST,
    ISP_CONF_ZOOM_TYPE,
    ISP_CONF_MIX_THR_LOW,
    ISP_CONF_MIX_THR_HIGH,
    ISP_CONF_KEY_COUNT
};

typedef struct ITA_ISP_CONFIG {
    int lensType;  // ITAFieldAngle
    int mtType;    // ITARange
    int tffStd;
    int vStripeWinWidth;
    int vStripeStd;
    int vStripeWeightThresh;
    int vStripeDetailThresh;
    int hStripeWinWidth;
    int hStripeStd;
    int hStripeWeightThresh;
    int hStripeDetailThresh;
    int rnArithType;
    int distStd;
    int grayStd;
    int discardUpratio;
    int discardDownratio;
    int linearBrightness;
    int linearContrast;
    int linearRestrainRangethre;
    int heqPlatThresh;
    int heqRangeMax;
    int heqMidvalue;
    int iieEnhanceCoef;
    int iieGrayStd;
    int iieGaussStd;
    int iieDetailThr;
    int claheCliplimit;
    int claheHistMax;
    int claheBlockWidth;
    int claheBlockHeight;
    float spLaplaceWeight;
    int gmcType;
    float gmcGamma;
    int adjustbcBright;
    int adjustbcContrast;
    int zoomType;
    int mixThrLow;
    int mixThrHigh;
    unsigned char present[ISP_CONF_KEY_COUNT];  // 1 = the key was given
} ITA_ISP_CONFIG;
static_assert(sizeof(ITA_ISP_CONFIG) == 4 * 38 + 36, "two ints, 36 values, 36 presence bytes");

typedef struct ITA_CONFIG {
    ITA_FUNCTION_CONFIG *functionConfig;  // null when the text had no FUNCTION key
    int mtConfigCount;
    ITA_MT_CONFIG *mtConfig;
    int ispConfigCount;
    ITA_ISP_CONFIG *ispConfig;
} ITA_CONFIG;
