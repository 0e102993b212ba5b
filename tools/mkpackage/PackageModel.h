#pragma once
// Physical model behind the generated calibration packages, shared by the
// package writer, the simulated detector and the tests, so that a scene of known
// temperature can be followed from raw counts to the measured temperature.
//
// Detector response ("counts") is proportional to the in-band radiance of the
// scene, Planck's law integrated over 8..14 um, scaled so that the slope at 25 C
// (FPA at 25 C) is about 20 counts/K in the low range and 5 counts/K in the high
// range. The responsivity falls slightly as the focal-plane array warms, and the
// far calibration distance sees a little less signal (air path).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mkpackage {

// Measuring ranges as the library numbers them.
inline constexpr int RANGE_HUMAN_BODY = 0;
inline constexpr int RANGE_INDUSTRY_LOW = 1;
inline constexpr int RANGE_INDUSTRY_HIGH = 2;

// Everything a package is generated from. Fields are the package's own units.
struct PackageDesign {
    int range = RANGE_INDUSTRY_LOW;
    int width = 120;
    int height = 90;
    int productType = 1;                   // 1: 30-byte detector block, else 1,400
    int headerLen = 512;                   // offset of the detector block
    std::vector<int16_t> fpaTemps;         // gear points, degrees C x 100, ascending
    std::vector<uint16_t> distances;       // metres x 10 (near first)
    int16_t curveStartTemp = -30;          // degrees C of curve entry 0
    int16_t secondTemp = 0;                // header offset 68, kept by the library only
    int curveLength = 2300;                // entries per curve, 0.1 C apart
    uint8_t gearMark = 1;
    uint8_t gain = 2;
    uint8_t integration = 44;
    uint8_t res = 9;
    uint8_t focusType = 0;
    uint8_t lens = 1;                      // ITA_ANGLE_25
    uint8_t byte188 = 0;
    std::string moduleCode = "SIM120-LOW";
    std::vector<uint8_t> detectorBlock;    // 30 bytes for product type 1
    uint16_t kValue = 8192;                // Q13 gain of every pixel (1.0)
    std::vector<std::pair<int, int>> badPixels;  // (x, y), bit 15 in every slice

    // Model parameters.
    double countsPerKelvinAt25 = 20.0;     // slope at 25 C, FPA at 25 C, near curve
    double baseCounts = 1000.0;            // curve value at the curve start temperature
    double responsivityPerKelvin = -0.004; // relative change per K of FPA temperature
    double farTransmission = 0.99;         // far curve signal relative to near

    int gearPoints() const { return static_cast<int>(fpaTemps.size()); }
    int distanceCount() const { return static_cast<int>(distances.size()); }
};

// A realistic package for a range (low: curves -30..199.9 C; high: -30..499.9 C),
// with `gearPoints` FPA temperatures 10 C apart starting at 10 C, two distances
// (0.5 m and 1.5 m) and the detector's start-up register table.
PackageDesign default_design(int range, int gearPoints = 3);

// In-band (8..14 um) radiance of a black body at tempC, W / (m^2 sr).
double band_radiance(double tempC);

// Detector response in counts to a black body at sceneC with the FPA at fpaC,
// through the calibration distance `distanceIndex` (0 near, 1 far).
double response_counts(const PackageDesign &design, double sceneC, double fpaC, int distanceIndex);

// Slope of response_counts in counts per kelvin.
double response_slope(const PackageDesign &design, double sceneC, double fpaC, int distanceIndex);

// One stored curve: the response at curveStartTemp + i/10 for the FPA
// temperature of gear point `gearPoint`, rounded to int16.
std::vector<int16_t> make_curve(const PackageDesign &design, int gearPoint, int distanceIndex);

// The raw value (Y16, relative to the last NUC) that a pixel of gain 1.0 reports
// for a scene at sceneC while the shutter that served the NUC was at shutterC.
int16_t scene_y16(const PackageDesign &design, double sceneC, double shutterC, double fpaC,
                  int distanceIndex);

}  // namespace mkpackage
