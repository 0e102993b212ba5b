#pragma once
// One measurement entry of a module's configuration text: corrections for one
// lens and range. The configuration parser fills an array of them; the
// measurement applies the entry of its lens and range, each value only when its
// presence byte is exactly 1.
#include <cstddef>
#include <cstdint>

// Index of each value in ITA_MT_CONFIG::present, in the text's key order.
enum MtConfigKey {
    MT_CONFIG_CORRECT_DISTANCE = 0,
    MT_CONFIG_DISTANCE,
    MT_CONFIG_LOW_LENS_CORR_K,
    MT_CONFIG_HIGH_LENS_CORR_K,
    MT_CONFIG_LOW_SHUTTER_CORR_COFF,
    MT_CONFIG_HIGH_SHUTTER_CORR_COFF,
    MT_CONFIG_MT_DIS_TYPE,
    MT_CONFIG_COEF_A1,
    MT_CONFIG_COEF_A2,
    MT_CONFIG_COEF_B1,
    MT_CONFIG_COEF_B2,
    MT_CONFIG_COEF_C1,
    MT_CONFIG_COEF_C2,
    MT_CONFIG_COEF_A3,
    MT_CONFIG_COEF_B3,
    MT_CONFIG_COEF_C3,
    MT_CONFIG_KEY_COUNT
};

struct ITA_MT_CONFIG {
    int32_t lensType;             // ITAFieldAngle
    float mtDistanceRange[2];     // low, high; not used by the measurement
    int32_t mtType;               // ITARange
    float correctDistance;
    float distance;
    float lowLensCorrK;
    float highLensCorrK;
    float lowShutterCorrCoff;
    float highShutterCorrCoff;
    int32_t mtDisType;
    float coefA1, coefA2, coefB1, coefB2, coefC1, coefC2;
    float coefA3, coefB3, coefC3;
    uint8_t present[MT_CONFIG_KEY_COUNT];
};
static_assert(sizeof(ITA_MT_CONFIG) == 96);
static_assert(offsetof(ITA_MT_CONFIG, mtType) == 12);
static_assert(offsetof(ITA_MT_CONFIG, mtDisType) == 40);
static_assert(offsetof(ITA_MT_CONFIG, coefC3) == 76);
static_assert(offsetof(ITA_MT_CONFIG, present) == 80);
