#pragma once
// The parsed configuration text of a detector module: one function record and
// per (lens, range) entries of measurement and image-tuning values. Each value
// applies only when its presence byte is 1 (the key was given in the text).
#include "ITADTD.h"

struct ITA_MT_CONFIG;  // MtConfig.h, with the measurement that applies it

// Keys of the function record, in the order of its values and presence bytes.
enum ITAFunctionConfigKey {
    FUNC_CONF_VERSION_NUMBER = 0,
    FUNC_CONF_PRODUCT_TYPE,
    FUNC_CONF_SHUTTER_TEMP_UPPER,
    FUNC_CONF_NUC_TEMP_UPPER,
    FUNC_CONF_NUC_INTERVAL_BOTTOM,
    FUNC_CONF_SHUTTER_INTERVAL_BOTTOM,
    FUNC_CONF_IS_SUB_AVG_B,
    FUNC_CONF_SHUTTER_COLLECT_INTERVAL,
    FUNC_CONF_COLLECT_INTERVAL,
    FUNC_CONF_COLLECT_NUMBER_OF_TIMES,
    FUNC_CONF_BOOT_TIME_TO_NOW1,
    FUNC_CONF_SHUTTER_PERIOD1,
    FUNC_CONF_BOOT_TIME_TO_NOW2,
    FUNC_CONF_SHUTTER_PERIOD2,
    FUNC_CONF_BOOT_TIME_TO_NOW3,
    FUNC_CONF_SHUTTER_PERIOD3,
    FUNC_CONF_MAX_FRAMERATE,
    FUNC_CONF_INTERNAL_FLASH,
    FUNC_CONF_KEY_COUNT
};

typedef struct ITA_FUNCTION_CONFIG {
    char versionNumber[64];       // configuration version text, zero-terminated
    int productType;              // ITAProductType
    float shutterTempUpper;       // degrees C
    float nucTempUpper;           // degrees C
    int nucIntervalBottom;        // s
    int shutterIntervalBottom;    // s
    int isSubAvgB;                // non-zero: subtract the background mean
    int shutterCollectInterval;   // s
    int collectInterval;          // s
    int collectNumberOfTimes;
    int bootTimeToNow1;           // s, then the period in force from then on
    int shutterPeriod1;
    int bootTimeToNow2;
    int shutterPeriod2;
    int bootTimeToNow3;
    int shutterPeriod3;
    int maxFramerate;
    int internalFlash;            // > 0: packages live in the module's own flash
    unsigned char present[FUNC_CONF_KEY_COUNT];  // 1 = the key was given
} ITA_FUNCTION_CONFIG;
static_assert(sizeof(ITA_FUNCTION_CONFIG) == 64 + 4 * 17 + 18 + 2, "64 characters, 17 values, 18 presence bytes");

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
