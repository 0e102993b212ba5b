#pragma once
// Measurement parameters of the temperature-stabilised (TEC) modules. The
// module's parameter line fills most of it with every frame, the user's
// settings the rest; the record also travels whole as the parameter block of a
// saved scene, so every field keeps its byte offset (little-endian).
//
// Units: gains x100, offsets hundredths of a degree, drift coefficients x100,
// ambient-correction coefficients x10000, humidity and atmospheric
// transmittance in percent, temperatures degrees C, distance metres.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "IMAGE_MEASURE_STRUCT is handed out and restored byte for byte");

struct IMAGE_MEASURE_STRUCT {
    int16_t y16Offset;            // added to every raw value before conversion
    uint8_t reserved2[2];
    int32_t gain1;                // gain part 1, x100
    int32_t offset1;              // offset part 1, hundredths of a degree
    int32_t distanceCoef[9];      // c1..c9; c7 = c8 = c9 = -1 select the six-coefficient form
    int32_t shutterDriftCoef;     // x100
    int32_t lensDriftCoef;        // x100
    int32_t environSlopeCoef;     // x10000
    int32_t environOffsetCoef;    // x10000
    int32_t gain2;                // gain part 2, x100
    int32_t offset2;              // offset part 2, hundredths of a degree
    int32_t gear;                 // reported by the line; selects the ambient reference
    int32_t humidity;             // percent
    int32_t atmosphereTransmit;   // percent
    int32_t range;                // 0 leaves out the ambient, atmosphere and window steps
    float emiss;
    float distance;
    float reflectTemp;
    float environTemp;
    float atmosphereTemp;
    float windowTransmit;
    float windowTemp;
    float shutterTemp;            // also what the FPA temperature request answers
    float shutterRefTemp;         // the module's FPA temperature
    float lensTemp;
    float lensRefTemp;            // lens temperature at the last shutter closing
    // Correction switches, 0 off, 1 on, read at every conversion.
    uint8_t humiCorr;
    uint8_t shutterCorr;
    uint8_t lensCorr;
    uint8_t emissCorr;
    uint8_t distanceCorr;
    uint8_t environCorr;
    uint8_t offsetCorr;
    uint8_t atmosphereCorr;
    uint8_t windowCorr;
    uint8_t reserved141;
    int16_t lineY16;              // raw value reported by the line
    uint8_t status[2];            // [0]: the module's shutter is busy; [1]: second flag of the line
    uint8_t isDebug;              // diagnostic logging
    uint8_t reserved147;
    int32_t lens;                 // lens code: with range and gear, names the curve page
};

static_assert(sizeof(IMAGE_MEASURE_STRUCT) == 152);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, y16Offset) == 0);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, gain1) == 4);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, offset1) == 8);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, distanceCoef) == 12);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, shutterDriftCoef) == 48);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, lensDriftCoef) == 52);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, environSlopeCoef) == 56);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, environOffsetCoef) == 60);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, gain2) == 64);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, offset2) == 68);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, gear) == 72);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, humidity) == 76);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, atmosphereTransmit) == 80);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, range) == 84);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, emiss) == 88);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, distance) == 92);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, reflectTemp) == 96);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, environTemp) == 100);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, atmosphereTemp) == 104);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, windowTransmit) == 108);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, windowTemp) == 112);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, shutterTemp) == 116);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, shutterRefTemp) == 120);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, lensTemp) == 124);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, lensRefTemp) == 128);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, humiCorr) == 132);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, shutterCorr) == 133);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, lensCorr) == 134);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, emissCorr) == 135);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, distanceCorr) == 136);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, environCorr) == 137);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, offsetCorr) == 138);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, atmosphereCorr) == 139);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, windowCorr) == 140);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, lineY16) == 142);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, status) == 144);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, isDebug) == 146);
static_assert(offsetof(IMAGE_MEASURE_STRUCT, lens) == 148);

// The record as a new TEC measurement object starts it.
inline IMAGE_MEASURE_STRUCT tec_default_params()
{
    IMAGE_MEASURE_STRUCT r{};
    r.gain1 = 100;
    r.humidity = 60;
    r.atmosphereTransmit = 100;
    r.emiss = 1.0f;
    r.distance = 2.0f;
    r.reflectTemp = 23.0f;
    r.windowTransmit = 1.0f;
    r.windowTemp = 23.0f;
    r.humiCorr = r.shutterCorr = r.lensCorr = r.emissCorr = r.distanceCorr = 1;
    r.environCorr = r.offsetCorr = r.atmosphereCorr = r.windowCorr = 1;
    return r;
}
