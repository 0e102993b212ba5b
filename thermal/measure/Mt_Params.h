#pragma once
// Measurement parameters and state. The record is also the measurement block of a
// saved scene: it leaves the library as 328 raw bytes and comes back through
// setMtParams, so every field keeps its byte offset (little-endian).
//
// Units: temperatures in degrees C, distances in metres, factors 0..1. KF values
// are stored x10000 (10000 = 1.0), B values x100 degrees C.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "Mt_Params is handed out and restored byte for byte");

inline constexpr int MT_MAX_FPA_GEARS = 10;
inline constexpr int MT_MAX_DISTANCES = 4;

struct Mt_Params {
    // Distance-correction polynomial (see CMeasureTempCore::DistCorr).
    float coefA1, coefA2, coefA3;
    float coefB1, coefB2, coefB3;
    float coefC1, coefC2, coefC3;
    // Switches: 0 off, 1 on, read at every conversion.
    uint8_t environCorr;
    uint8_t lensCorr;
    uint8_t shutterCorr;
    uint8_t bodyDistCorrType;
    uint8_t distanceCompen;
    uint8_t emissCorr;
    uint8_t transCorr;
    uint8_t extraTransCorr;
    uint8_t humiCorr;
    uint8_t gearMark;        // package header byte 64
    uint8_t isDebug;
    uint8_t fpaGearCount;    // package header byte 65
    uint8_t distanceCount;   // package header byte 75
    uint8_t reserved49[3];
    float gFpaTempArray[MT_MAX_FPA_GEARS];   // upper FPA temperature of each gear
    float gDistanceArray[MT_MAX_DISTANCES];  // [0] near curve, [1] far curve
    float curveStartTemp;                    // temperature of curve entry 0
    float reservedHeaderValue;
    int32_t curveLength;
    float orinalShutterTemp;
    float lastShutterTemp;
    float currentShutterTemp;   // latched at the last shutter closing
    float realTimeShutterTemp;
    float realTimeLensTemp;
    float currentLensTemp;      // latched at the last shutter closing
    float realTimeFpaTemp;
    float environTemp;
    int16_t centerX16;
    uint8_t reserved154[2];
    int32_t envirTempCount;
    int32_t fpaGear;
    int32_t shutterCurveY16;
    uint8_t isShutterBusy;
    uint8_t isCollectingB;
    uint8_t reserved170[2];
    float nearKFAuto, nearBAuto, farKFAuto, farBAuto;
    float nearKFManual, nearBManual, farKFManual, farBManual;
    float highShutterCorrK, lowShutterCorrK, shutterCorrK;
    float highLensCorrK, lowLensCorrK, lensCorrK;
    float distance;
    float emiss;
    float transmit;
    float humidity;
    float reflectTemp;
    float transTemp;
    float extraTransTemp;
    float extraTransmit;
    float correctDistance;
    int32_t mtType;      // ITARange
    int32_t fieldType;   // ITAFieldAngle, package header byte 187
    int32_t reserved272;
    int32_t focusType;   // package header byte 186
    int32_t mtDisType;   // 0 three-pair polynomial, else nine-coefficient form
    float fKf;           // global gain x10000
    int16_t sDeltaY16;   // raw offset added to every curve lookup
    uint8_t reserved290[2];
    float fDeltaY16jA, fDeltaY16jB, fDeltaY16jC;  // FPA offset, quadratic in FPA temperature
    uint8_t tempCorr;
    uint8_t reserved305[3];
    float tempThr, tempA0, tempB0, tempA1, tempB1;
};

static_assert(sizeof(Mt_Params) == 328);
static_assert(offsetof(Mt_Params, coefA1) == 0);
static_assert(offsetof(Mt_Params, coefC3) == 32);
static_assert(offsetof(Mt_Params, environCorr) == 36);
static_assert(offsetof(Mt_Params, lensCorr) == 37);
static_assert(offsetof(Mt_Params, shutterCorr) == 38);
static_assert(offsetof(Mt_Params, bodyDistCorrType) == 39);
static_assert(offsetof(Mt_Params, distanceCompen) == 40);
static_assert(offsetof(Mt_Params, emissCorr) == 41);
static_assert(offsetof(Mt_Params, transCorr) == 42);
static_assert(offsetof(Mt_Params, extraTransCorr) == 43);
static_assert(offsetof(Mt_Params, humiCorr) == 44);
static_assert(offsetof(Mt_Params, gearMark) == 45);
static_assert(offsetof(Mt_Params, isDebug) == 46);
static_assert(offsetof(Mt_Params, fpaGearCount) == 47);
static_assert(offsetof(Mt_Params, distanceCount) == 48);
static_assert(offsetof(Mt_Params, gFpaTempArray) == 52);
static_assert(offsetof(Mt_Params, gDistanceArray) == 92);
static_assert(offsetof(Mt_Params, curveStartTemp) == 108);
static_assert(offsetof(Mt_Params, reservedHeaderValue) == 112);
static_assert(offsetof(Mt_Params, curveLength) == 116);
static_assert(offsetof(Mt_Params, orinalShutterTemp) == 120);
static_assert(offsetof(Mt_Params, lastShutterTemp) == 124);
static_assert(offsetof(Mt_Params, currentShutterTemp) == 128);
static_assert(offsetof(Mt_Params, realTimeShutterTemp) == 132);
static_assert(offsetof(Mt_Params, realTimeLensTemp) == 136);
static_assert(offsetof(Mt_Params, currentLensTemp) == 140);
static_assert(offsetof(Mt_Params, realTimeFpaTemp) == 144);
static_assert(offsetof(Mt_Params, environTemp) == 148);
static_assert(offsetof(Mt_Params, centerX16) == 152);
static_assert(offsetof(Mt_Params, envirTempCount) == 156);
static_assert(offsetof(Mt_Params, fpaGear) == 160);
static_assert(offsetof(Mt_Params, shutterCurveY16) == 164);
static_assert(offsetof(Mt_Params, isShutterBusy) == 168);
static_assert(offsetof(Mt_Params, isCollectingB) == 169);
static_assert(offsetof(Mt_Params, nearKFAuto) == 172);
static_assert(offsetof(Mt_Params, farBManual) == 200);
static_assert(offsetof(Mt_Params, highShutterCorrK) == 204);
static_assert(offsetof(Mt_Params, lowShutterCorrK) == 208);
static_assert(offsetof(Mt_Params, shutterCorrK) == 212);
static_assert(offsetof(Mt_Params, highLensCorrK) == 216);
static_assert(offsetof(Mt_Params, lowLensCorrK) == 220);
static_assert(offsetof(Mt_Params, lensCorrK) == 224);
static_assert(offsetof(Mt_Params, distance) == 228);
static_assert(offsetof(Mt_Params, emiss) == 232);
static_assert(offsetof(Mt_Params, transmit) == 236);
static_assert(offsetof(Mt_Params, humidity) == 240);
static_assert(offsetof(Mt_Params, reflectTemp) == 244);
static_assert(offsetof(Mt_Params, transTemp) == 248);
static_assert(offsetof(Mt_Params, extraTransTemp) == 252);
static_assert(offsetof(Mt_Params, extraTransmit) == 256);
static_assert(offsetof(Mt_Params, correctDistance) == 260);
static_assert(offsetof(Mt_Params, mtType) == 264);
static_assert(offsetof(Mt_Params, fieldType) == 268);
static_assert(offsetof(Mt_Params, focusType) == 276);
static_assert(offsetof(Mt_Params, mtDisType) == 280);
static_assert(offsetof(Mt_Params, fKf) == 284);
static_assert(offsetof(Mt_Params, sDeltaY16) == 288);
static_assert(offsetof(Mt_Params, fDeltaY16jA) == 292);
static_assert(offsetof(Mt_Params, fDeltaY16jB) == 296);
static_assert(offsetof(Mt_Params, fDeltaY16jC) == 300);
static_assert(offsetof(Mt_Params, tempCorr) == 304);
static_assert(offsetof(Mt_Params, tempThr) == 308);
static_assert(offsetof(Mt_Params, tempB1) == 324);
