#pragma once
// Black-body points of a KF/B fit and the errors the fit reports. The record
// is the measurement's view of the exported calibration result (same 144-byte
// layout), so the instance hands that record over as it is.
#include <cstddef>
#include <cstdint>

#include "ITADTD.h"

inline constexpr int AUTO_CORRECT_MAX_POINTS = 10;

struct Auto_CorrectTempPara {
    int count;                                          // points in use, 0..10
    float TBlackBody[AUTO_CORRECT_MAX_POINTS];          // degrees C
    int16_t Y16[AUTO_CORRECT_MAX_POINTS];               // their raw values
    float ErrorNoCorrect[AUTO_CORRECT_MAX_POINTS];      // error with the pair in force
    float ErrorCorrect[AUTO_CORRECT_MAX_POINTS];        // error with the fitted pair
};

static_assert(sizeof(Auto_CorrectTempPara) == 144);
static_assert(sizeof(Auto_CorrectTempPara) == sizeof(ITACalibrateResult));
static_assert(offsetof(Auto_CorrectTempPara, Y16) == offsetof(ITACalibrateResult, y16Avgs));
static_assert(offsetof(Auto_CorrectTempPara, ErrorNoCorrect) == offsetof(ITACalibrateResult, measureTemps));
static_assert(offsetof(Auto_CorrectTempPara, ErrorCorrect) == offsetof(ITACalibrateResult, errors));
