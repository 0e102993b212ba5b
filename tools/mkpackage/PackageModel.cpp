/*
 * Turns a package design into detector counts by scaling black-body radiance linearly. The same
 * gain, FPA responsivity and air-path factors feed both the stored curves and the simulated scene
 * values, so a scene value can be matched against a curve. The formula stands in response_counts
 * and again, unrolled for speed, in make_curve; a change to one must be made in the other.
 */
#include "PackageModel.h"

#include <cmath>

#include "EmissCurveGen.h"

namespace mkpackage {

namespace {

// The start-up register values of the 120x90 module (registers 0x10..0xF1).
constexpr uint8_t kDetectorTable[21] = {0x2F, 0x00, 0x00, 0x00, 0x00, 0x01, 0xC9,
                                        0x80, 0x1D, 0x34, 0x38, 0x30, 0x0C, 0xFA,
                                        0x00, 0xD0, 0x07, 0x5F, 0x30, 0x6D, 0x24};

// Gain that gives design.countsPerKelvinAt25 on the near curve at 25 C, FPA 25 C.
double counts_per_radiance(const PackageDesign &design)
{
    // Central difference over 0.1 C. At FPA 25 C on the near curve the other two factors are 1.0,
    // so dividing by this slope yields exactly the requested counts per kelvin there.
    const double slope = (band_radiance(25.05) - band_radiance(24.95)) / 0.1;
    return design.countsPerKelvinAt25 / slope;
}

}  // namespace

PackageDesign default_design(int range, int gearPoints)
{
    PackageDesign s;
    s.range = range;
    // Values are hundredths of a degree in an int16, so 32 points (32000) is the most that fits.
    for (int i = 0; i < gearPoints; ++i)
        s.fpaTemps.push_back(static_cast<int16_t>(1000 + i * 1000));
    s.distances = {5, 15};
    s.curveStartTemp = -30;
    if (range == RANGE_INDUSTRY_HIGH) {
        s.curveLength = 5300;
        s.countsPerKelvinAt25 = 5.0;
        s.gain = 1;
        s.integration = 30;
        s.moduleCode = "SIM120-HIGH";
    } else {
        s.curveLength = 2300;
        s.countsPerKelvinAt25 = 20.0;
    }
    // The register table fills 21 bytes; the last 9 stay zero.
    s.detectorBlock.assign(30, 0);
    for (int i = 0; i < 21; ++i)
        s.detectorBlock[i] = kDetectorTable[i];
    return s;
}

// The same physics as the library's radiance table, so that packages and table
// agree on what a temperature radiates.
double band_radiance(double tempC)
{
    return emiss_band_radiance(tempC);
}

double response_counts(const PackageDesign &design, double sceneC, double fpaC, int distanceIndex)
{
    // With the default -0.004, an FPA at 35 C gives 0.96.
    const double responsivity = 1.0 + design.responsivityPerKelvin * (fpaC - 25.0);
    const double path = distanceIndex > 0 ? design.farTransmission : 1.0;
    // Zero at the curve start temperature, so every curve begins at baseCounts whatever the FPA
    // temperature or distance.
    const double signal = band_radiance(sceneC) - band_radiance(design.curveStartTemp);
    return design.baseCounts + counts_per_radiance(design) * responsivity * path * signal;
}

double response_slope(const PackageDesign &design, double sceneC, double fpaC, int distanceIndex)
{
    return (response_counts(design, sceneC + 0.05, fpaC, distanceIndex) -
            response_counts(design, sceneC - 0.05, fpaC, distanceIndex)) / 0.1;
}

std::vector<int16_t> make_curve(const PackageDesign &design, int gearPoint, int distanceIndex)
{
    // at() throws std::out_of_range for a gear point the design lacks.
    const double fpaC = design.fpaTemps.at(gearPoint) / 100.0;
    const double responsivity = 1.0 + design.responsivityPerKelvin * (fpaC - 25.0);
    const double path = distanceIndex > 0 ? design.farTransmission : 1.0;
    const double scale = counts_per_radiance(design) * responsivity * path;
    const double start = band_radiance(design.curveStartTemp);
    std::vector<int16_t> curve(design.curveLength > 0 ? design.curveLength : 0);
    for (size_t i = 0; i < curve.size(); ++i) {
        const double c = design.baseCounts +
                         scale * (band_radiance(design.curveStartTemp + i / 10.0) - start);
        // Clamped before rounding, so a steep design saturates at the int16 limits instead of
        // wrapping.
        curve[i] = static_cast<int16_t>(std::lround(std::fmin(std::fmax(c, -32768.0), 32767.0)));
    }
    return curve;
}

int16_t scene_y16(const PackageDesign &design, double sceneC, double shutterC, double fpaC,
                  int distanceIndex)
{
    // Subtracting the shutter response cancels baseCounts: a scene at shutter temperature gives 0,
    // a colder one a negative value.
    const double y = response_counts(design, sceneC, fpaC, distanceIndex) -
                     response_counts(design, shutterC, fpaC, distanceIndex);
    return static_cast<int16_t>(std::lround(std::fmin(std::fmax(y, -32768.0), 32767.0)));
}

}  // namespace mkpackage
