#pragma once
// Generator of the radiance table nEmissCurve: entry i is the black-body
// temperature (tenths of a degree C) whose in-band radiance is i on the table's
// radiance scale. Shared by the command-line tool that writes the committed table
// and by the test that checks the committed table is still its output.
#include <cstdint>
#include <string>

inline constexpr int EMISS_CURVE_LEN = 40960;

// Fills out[EMISS_CURVE_LEN]. Returns an empty string on success, otherwise what
// the table violates (an anchor row, monotonicity or the step limit).
std::string emiss_curve_generate(int16_t *out);

// Spectral band radiance of a black body at tempC over the detector band,
// W / (m^2 sr), by Simpson's rule over Planck's law.
double emiss_band_radiance(double tempC);
