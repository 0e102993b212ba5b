#pragma once
// Curve buffers and package headers for the measurement tests and benchmarks:
// small hand-made curves whose lookups can be worked out by hand, and the
// physical curves of the package writer for scene-level checks.
#include <cmath>
#include <cstring>
#include <vector>

#include "CalibrationPackage.h"
#include "MTWrapper.h"
#include "PackageModel.h"

namespace measure_test {

// A package header with the fields the measurement reads.
inline DATA_HEAD make_header(int gearPoints, int curveLength, int curveStart, int lens = 1,
                             int distanceCount = 2)
{
    DATA_HEAD h;
    std::memset(&h, 0, sizeof h);
    h.HeaderLen = 512;
    h.ucGearMark = 1;
    h.ucFocusNumber = static_cast<uint8_t>(gearPoints);
    h.sCurveStartTemp = static_cast<int16_t>(curveStart);
    h.ucDistanceNumber = static_cast<uint8_t>(distanceCount);
    h.usWidth = 120;
    h.usHeight = 90;
    h.usCurveLength = static_cast<uint16_t>(curveLength);
    h.usDistance[0] = 5;    // 0.5 m
    h.usDistance[1] = 15;   // 1.5 m
    h.ucLensType = static_cast<uint8_t>(lens);
    return h;
}

// Measurement over the package writer's curves for one gear: the buffer holds the
// two gear blocks the parser would load (near and far curve each).
struct PackageMeasure {
    mkpackage::PackageDesign design;
    std::vector<short> curves;
    std::vector<short> fpa;
    DATA_HEAD head;
    MTWrapper mt;

    explicit PackageMeasure(int range = mkpackage::RANGE_INDUSTRY_LOW, int gearPoints = 3)
        : design(mkpackage::default_design(range, gearPoints)),
          mt(static_cast<ITARange>(range), design.width, design.height, 1)
    {
        head = make_header(design.gearPoints(), design.curveLength, design.curveStartTemp, design.lens);
        fpa.assign(design.fpaTemps.begin(), design.fpaTemps.end());
        curves.resize(4 * static_cast<size_t>(design.curveLength));
        loadGear(0);
        mt.loadData(&head, fpa.data(), curves.data());
    }

    // Rewrites the buffer in place, as a gear change does.
    void loadGear(int gear)
    {
        const GearBlocks b = package_gear_blocks(gear, design.gearPoints());
        const size_t len = static_cast<size_t>(design.curveLength);
        const int blocks[2] = {b.lower, b.upper};
        for (int k = 0; k < 2; ++k) {
            for (int d = 0; d < 2; ++d) {
                const std::vector<int16_t> c = mkpackage::make_curve(design, blocks[k], d);
                std::copy(c.begin(), c.end(), curves.begin() + (2 * k + d) * len);
            }
        }
    }

    // Housing at one temperature (shutter, lens, start), FPA at fpaC, the gear
    // that FPA temperature selects loaded.
    void settle(float housingC, float fpaC)
    {
        Mt_Params &p = *mt.getMtParams();
        p.realTimeShutterTemp = p.currentShutterTemp = p.orinalShutterTemp = housingC;
        p.realTimeLensTemp = p.currentLensTemp = housingC;
        p.realTimeFpaTemp = fpaC;
        int gear = 0;
        mt.calcFPAGear(&gear);
        loadGear(gear);
    }

    // The point conversion of one raw value at `distance`; the user's distance
    // in the parameters is put back. The conversion's result code.
    int pointAt(short y16, float distance, float &temp)
    {
        Mt_Params &p = *mt.getMtParams();
        const float user = p.distance;
        p.distance = distance;
        const int ret = mt.calcTempByY16(y16, &temp);
        p.distance = user;
        return ret;
    }

    short sceneY16(double sceneC, double fpaC, int distanceIndex = 1) const
    {
        const Mt_Params &p = *const_cast<MTWrapper &>(mt).getMtParams();
        return mkpackage::scene_y16(design, sceneC, p.currentShutterTemp, fpaC, distanceIndex);
    }
};

// Measurement over straight curves whose readings are worked out by hand: with
// the housing at 25 C every 0.1 C step is 10 counts, and y16For(t) is a raw
// value that reads exactly t (-50.0 .. 249.9 C). Emissivity 1, so the chain adds
// nothing to the curve.
struct LinearMeasure {
    static constexpr int kLen = 3000;
    static constexpr int kStart = -50;

    std::vector<short> curves = std::vector<short>(4 * kLen);
    std::vector<short> fpa{2000};
    DATA_HEAD head = make_header(1, kLen, kStart);
    MTWrapper mt{ITA_INDUSTRY_LOW, 120, 90, 1};

    LinearMeasure()
    {
        for (int k = 0; k < kLen; ++k)
            for (int c = 0; c < 4; ++c)
                curves[c * kLen + k] = static_cast<short>(1000 + 10 * k);
        mt.loadData(&head, fpa.data(), curves.data());
        Mt_Params &p = *mt.getMtParams();
        p.currentShutterTemp = p.realTimeShutterTemp = p.orinalShutterTemp = 25.0f;
        p.currentLensTemp = p.realTimeLensTemp = 25.0f;
        p.realTimeFpaTemp = 20.0f;
        float one = 1.0f;
        mt.parametersControl(ITA_SET_EMISS, &one);
    }

    Mt_Params &params() { return *mt.getMtParams(); }

    // The reading is the first curve entry above the raw value: 5 counts below
    // an entry lands on that entry (whole and half degrees read exactly; other
    // tenths may lose one to the 0.1 C truncation of the reading).
    static short y16For(double t) { return static_cast<short>(std::lround(100.0 * (t - 25.0)) - 5); }
};

}  // namespace measure_test
