#pragma once
// Raw frames of the simulated 120x90 module.
//
// Each pixel reports, in signed counts,
//   scale x (response(scene, FPA now) - response(shutter plate, FPA) at the last NUC)
//   + fixed-pattern offset - NUC trim + output level + noise
// where response is the package model's detector response (near distance).
// The NUC trims each pixel's fixed-pattern offset to zero and takes the
// shutter plate as the new reference; before the first NUC the reference is a
// 25 C plate at an FPA of 25 C and the whole fixed pattern shows.
//
// scale follows the module's registers relative to the package's nominal gear:
// (1 + gain) / (1 + gain0) x integration count / count0 x 2^(res - res0), with
// gain from 0x10 bits 4..6, the integration count from 0x20/0x21 and res from
// the low nibble of 0x16. At the nominal gear of a package the frames match its
// curves exactly; the high-range model applies while the registers carry the
// high package's gain and integration, the low-range model otherwise.
#include <cstdint>
#include <random>
#include <vector>

#include "PackageModel.h"
#include "SimRegisterFile.h"

class SimFrameModel {
public:
    static constexpr int WIDTH = 120;
    static constexpr int HEIGHT = 90;
    static constexpr int PIXELS = WIDTH * HEIGHT;
    static constexpr double REFERENCE_BEFORE_NUC = 25.0;

    SimFrameModel();

    void setDesigns(const mkpackage::PackageDesign &low, const mkpackage::PackageDesign &high);
    void setClockHz(int clockHz) { m_clockHz = clockHz; }

    // Scene temperatures in degrees C, one per pixel (row-major).
    void setUniformScene(double tempC);
    void setScene(const std::vector<float> &temps);
    const std::vector<float> &scene() const { return m_scene; }

    // Distance of the scene in metres. Above zero the scene is seen through
    // the module's air model, the distance fit of its low range: a black body
    // at T seen from d gives the far curve's response at the temperature that
    // the fit turns into T at d.
    // The far curve belongs to the calibration distance, where nothing is
    // corrected. Zero (the default) gives the near curve's response.
    void setSceneDistance(double metres) { m_distance = metres; }
    // The far curve's temperature of a black body at tempC seen from `metres`.
    static double apparentFarTemp(const mkpackage::PackageDesign &design, double tempC, double metres);

    // Fixed-pattern offsets, uniform in +-amplitude counts (0 switches them off).
    void setFixedPattern(double amplitude, uint32_t seed = 1);
    // Gaussian noise of `sigma` counts per pixel and frame (0 = off).
    void setNoise(double sigma, uint32_t seed = 1);
    // The level all outputs sit at, in counts (0 by default). The library reads
    // it as the background's mean: a module running hotter than its
    // calibration shows a low level until its resolution setting is stepped.
    void setOutputLevel(double counts) { m_level = counts; }

    // The module's NUC against the shutter plate.
    void nuc(double shutterC, double fpaC);
    int nucCount() const { return m_nucCount; }

    // Model and signal scale for the current register values.
    const mkpackage::PackageDesign &activeDesign(const SimRegisterFile &regs) const;
    double signalScale(const SimRegisterFile &regs) const;

    // One frame of PIXELS values. A closed shutter fills the view with the plate.
    void render(const SimRegisterFile &regs, bool shutterClosed, double shutterC, double fpaC,
                int16_t *out);

private:
    mkpackage::PackageDesign m_low;
    mkpackage::PackageDesign m_high;
    int m_clockHz = 6000000;
    std::vector<float> m_scene;
    std::vector<double> m_pattern;
    std::vector<double> m_trim;
    double m_refShutterC = REFERENCE_BEFORE_NUC;
    double m_refFpaC = REFERENCE_BEFORE_NUC;
    int m_nucCount = 0;
    double m_noiseSigma = 0.0;
    double m_distance = 0.0;
    double m_level = 0.0;
    std::mt19937 m_rng;
};
