#pragma once
// Radiance table of the temperature cores: entry i is the black-body temperature,
// in tenths of a degree C, whose in-band radiance is i on a linear radiance scale.
// Non-decreasing, -45.0 C at the bottom and 2100.0 C at the top; the emissivity
// and transmittance corrections combine positions on it linearly.
#include <cstdint>

inline constexpr int EMISS_TABLE_LEN = 40960;
inline constexpr int EMISS_TABLE_LAST = EMISS_TABLE_LEN - 1;

extern const int16_t nEmissCurve[EMISS_TABLE_LEN];
