/*
 * Describes three configuration records as tables, so that one parser can turn a line of text into
 * a field without code for every key. An entry links the key's name to a value type, a byte offset
 * in the record and the index of a presence byte. The tables are constexpr, and the static_asserts
 * tie their lengths to the key counts of the record headers. Adding a key therefore means changing
 * the record, its presence index and count, and the table together.
 */
#pragma once
// Keys of the configuration text and where each value goes in its record, in
// the order the parser tests them: the first key whose name occurs in a line
// takes the line.
#include <cstddef>
#include <iterator>

#include "ITAConfig.h"
#include "MtConfig.h"

// The tag is what tells how the bytes at an entry's offset are to be written. The compiler does
// not compare it with the field's real type, so Float on an int field would build and store the
// wrong bits.
enum class ConfigValue { Int, Float, Text, Range };

struct ConfigKey {
    // Matched by occurrence, so a name that contains another one must stand before it: a new
    // "mtTypeExtra" placed after "mtType" would never get its line. Upper and lower case matter
    // too, since "iieGrayStd" would fall to the earlier "grayStd" if case were ignored.
    const char *name;
    ConfigValue type;
    // No field size is kept with it, so the length limit of a Text value has to come from
    // elsewhere.
    size_t offset;     // of the value in its record
    // Where it is -1, the record has no mark to tell a value that was given from one that was left
    // out.
    int presence;      // index of its presence byte, -1 for none
};

// FUNCTION section: ITA_FUNCTION_CONFIG.
inline constexpr ConfigKey kFunctionKeys[] = {
    {"versionNumber", ConfigValue::Text, offsetof(ITA_FUNCTION_CONFIG, versionNumber), FUNC_CONF_VERSION_NUMBER},
    {"productType", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, productType), FUNC_CONF_PRODUCT_TYPE},
    {"shutterTempUpper", ConfigValue::Float, offsetof(ITA_FUNCTION_CONFIG, shutterTempUpper),
     FUNC_CONF_SHUTTER_TEMP_UPPER},
    {"nucTempUpper", ConfigValue::Float, offsetof(ITA_FUNCTION_CONFIG, nucTempUpper), FUNC_CONF_NUC_TEMP_UPPER},
    {"nucIntervalBottom", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, nucIntervalBottom),
     FUNC_CONF_NUC_INTERVAL_BOTTOM},
    {"shutterIntervalBottom", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, shutterIntervalBottom),
     FUNC_CONF_SHUTTER_INTERVAL_BOTTOM},
    {"isSubAvgB", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, isSubAvgB), FUNC_CONF_IS_SUB_AVG_B},
    {"shutterCollectInterval", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, shutterCollectInterval),
     FUNC_CONF_SHUTTER_COLLECT_INTERVAL},
    {"collectInterval", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, collectInterval),
     FUNC_CONF_COLLECT_INTERVAL},
    {"collectNumberOfTimes", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, collectNumberOfTimes),
     FUNC_CONF_COLLECT_NUMBER_OF_TIMES},
    {"bootTimeToNow1", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, bootTimeToNow1), FUNC_CONF_BOOT_TIME_TO_NOW1},
    {"shutterPeriod1", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, shutterPeriod1), FUNC_CONF_SHUTTER_PERIOD1},
    {"bootTimeToNow2", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, bootTimeToNow2), FUNC_CONF_BOOT_TIME_TO_NOW2},
    {"shutterPeriod2", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, shutterPeriod2), FUNC_CONF_SHUTTER_PERIOD2},
    {"bootTimeToNow3", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, bootTimeToNow3), FUNC_CONF_BOOT_TIME_TO_NOW3},
    {"shutterPeriod3", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, shutterPeriod3), FUNC_CONF_SHUTTER_PERIOD3},
    {"maxFramerate", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, maxFramerate), FUNC_CONF_MAX_FRAMERATE},
    {"internalFlash", ConfigValue::Int, offsetof(ITA_FUNCTION_CONFIG, internalFlash), FUNC_CONF_INTERNAL_FLASH},
};
// Catches an added or forgotten entry, but not a doubled key or two swapped presence indexes.
static_assert(std::size(kFunctionKeys) == FUNC_CONF_KEY_COUNT);

// The line that starts a measurement or image-tuning entry.
inline constexpr char kLensTypeKey[] = "lensType";

// MTOPTION section after "lensType": ITA_MT_CONFIG.
#define MT_KEY(name, type, index) {#name, ConfigValue::type, offsetof(ITA_MT_CONFIG, name), index}
// The macro makes the key from the field's own name, so renaming a field in ITA_MT_CONFIG also
// changes the word expected in the configuration text.
inline constexpr ConfigKey kMtKeys[] = {
    {"mtDistanceRange", ConfigValue::Range, offsetof(ITA_MT_CONFIG, mtDistanceRange), -1},
    MT_KEY(mtType, Int, -1),
    MT_KEY(correctDistance, Float, MT_CONFIG_CORRECT_DISTANCE),
    MT_KEY(distance, Float, MT_CONFIG_DISTANCE),
    MT_KEY(lowLensCorrK, Float, MT_CONFIG_LOW_LENS_CORR_K),
    MT_KEY(highLensCorrK, Float, MT_CONFIG_HIGH_LENS_CORR_K),
    MT_KEY(lowShutterCorrCoff, Float, MT_CONFIG_LOW_SHUTTER_CORR_COFF),
    MT_KEY(highShutterCorrCoff, Float, MT_CONFIG_HIGH_SHUTTER_CORR_COFF),
    MT_KEY(mtDisType, Int, MT_CONFIG_MT_DIS_TYPE),
    MT_KEY(coefA1, Float, MT_CONFIG_COEF_A1),
    MT_KEY(coefA2, Float, MT_CONFIG_COEF_A2),
    MT_KEY(coefB1, Float, MT_CONFIG_COEF_B1),
    MT_KEY(coefB2, Float, MT_CONFIG_COEF_B2),
    MT_KEY(coefC1, Float, MT_CONFIG_COEF_C1),
    MT_KEY(coefC2, Float, MT_CONFIG_COEF_C2),
    MT_KEY(coefA3, Float, MT_CONFIG_COEF_A3),
    MT_KEY(coefB3, Float, MT_CONFIG_COEF_B3),
    MT_KEY(coefC3, Float, MT_CONFIG_COEF_C3),
};
#undef MT_KEY
// The 2 stands for mtDistanceRange and mtType, which have no presence byte; every other entry has
// one. Another entry with -1 must raise this number, not MT_CONFIG_KEY_COUNT.
static_assert(std::size(kMtKeys) == 2 + MT_CONFIG_KEY_COUNT);

// ISP section after "lensType": ITA_ISP_CONFIG.
#define ISP_KEY(name, type, index) {#name, ConfigValue::type, offsetof(ITA_ISP_CONFIG, name), index}
// The names again come from the fields. Most values are Int; spLaplaceWeight and gmcGamma are the
// Float ones, and their tags must follow if the fields change type.
inline constexpr ConfigKey kIspKeys[] = {
    ISP_KEY(mtType, Int, -1),
    ISP_KEY(tffStd, Int, ISP_CONF_TFF_STD),
    ISP_KEY(vStripeWinWidth, Int, ISP_CONF_VSTRIPE_WIN_WIDTH),
    ISP_KEY(vStripeStd, Int, ISP_CONF_VSTRIPE_STD),
    ISP_KEY(vStripeWeightThresh, Int, ISP_CONF_VSTRIPE_WEIGHT_THRESH),
    ISP_KEY(vStripeDetailThresh, Int, ISP_CONF_VSTRIPE_DETAIL_THRESH),
    ISP_KEY(hStripeWinWidth, Int, ISP_CONF_HSTRIPE_WIN_WIDTH),
    ISP_KEY(hStripeStd, Int, ISP_CONF_HSTRIPE_STD),
    ISP_KEY(hStripeWeightThresh, Int, ISP_CONF_HSTRIPE_WEIGHT_THRESH),
    ISP_KEY(hStripeDetailThresh, Int, ISP_CONF_HSTRIPE_DETAIL_THRESH),
    ISP_KEY(rnArithType, Int, ISP_CONF_RN_ARITH_TYPE),
    ISP_KEY(distStd, Int, ISP_CONF_DIST_STD),
    ISP_KEY(grayStd, Int, ISP_CONF_GRAY_STD),
    ISP_KEY(discardUpratio, Int, ISP_CONF_DISCARD_UPRATIO),
    ISP_KEY(discardDownratio, Int, ISP_CONF_DISCARD_DOWNRATIO),
    ISP_KEY(linearBrightness, Int, ISP_CONF_LINEAR_BRIGHTNESS),
    ISP_KEY(linearContrast, Int, ISP_CONF_LINEAR_CONTRAST),
    ISP_KEY(linearRestrainRangethre, Int, ISP_CONF_LINEAR_RESTRAIN_RANGETHRE),
    ISP_KEY(heqPlatThresh, Int, ISP_CONF_HEQ_PLAT_THRESH),
    ISP_KEY(heqRangeMax, Int, ISP_CONF_HEQ_RANGE_MAX),
    ISP_KEY(heqMidvalue, Int, ISP_CONF_HEQ_MIDVALUE),
    ISP_KEY(iieEnhanceCoef, Int, ISP_CONF_IIE_ENHANCE_COEF),
    ISP_KEY(iieGrayStd, Int, ISP_CONF_IIE_GRAY_STD),
    ISP_KEY(iieGaussStd, Int, ISP_CONF_IIE_GAUSS_STD),
    ISP_KEY(iieDetailThr, Int, ISP_CONF_IIE_DETAIL_THR),
    ISP_KEY(claheCliplimit, Int, ISP_CONF_CLAHE_CLIPLIMIT),
    ISP_KEY(claheHistMax, Int, ISP_CONF_CLAHE_HIST_MAX),
    ISP_KEY(claheBlockWidth, Int, ISP_CONF_CLAHE_BLOCK_WIDTH),
    ISP_KEY(claheBlockHeight, Int, ISP_CONF_CLAHE_BLOCK_HEIGHT),
    ISP_KEY(spLaplaceWeight, Float, ISP_CONF_SP_LAPLACE_WEIGHT),
    ISP_KEY(gmcType, Int, ISP_CONF_GMC_TYPE),
    ISP_KEY(gmcGamma, Float, ISP_CONF_GMC_GAMMA),
    ISP_KEY(adjustbcBright, Int, ISP_CONF_ADJUSTBC_BRIGHT),
    ISP_KEY(adjustbcContrast, Int, ISP_CONF_ADJUSTBC_CONTRAST),
    ISP_KEY(zoomType, Int, ISP_CONF_ZOOM_TYPE),
    ISP_KEY(mixThrLow, Int, ISP_CONF_MIX_THR_LOW),
    ISP_KEY(mixThrHigh, Int, ISP_CONF_MIX_THR_HIGH),
};
#undef ISP_KEY
// Here mtType alone has no presence byte, hence the 1.
static_assert(std::size(kIspKeys) == 1 + ISP_CONF_KEY_COUNT);
