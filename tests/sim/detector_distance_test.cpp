// A scene at a distance: the simulated detector sees it through the module's
// air model and reports raw values on the far curve.
#include <gtest/gtest.h>

#include <vector>

#include "PackageModel.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"

namespace {

// The low range's distance fit at d: what the library makes of a far-curve
// temperature t.
double fit(double t, double d)
{
    return (-0.000115399 * d + 0.000189614) * t * t + (0.0535147861 * d + 0.914778352) * t +
           (-1.92038238 * d + 3.08537054);
}

TEST(SceneDistance, ApparentTemperatureInvertsTheFit)
{
    const auto low = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW);
    const auto high = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_HIGH);
    for (double t : {-10.0, 22.0, 80.0, 150.0})
        for (double d : {0.5, 1.0, 3.0}) {
            EXPECT_NEAR(fit(SimFrameModel::apparentFarTemp(low, t, d), d), t, 1e-6) << t << " at " << d;
            EXPECT_NEAR(fit(SimFrameModel::apparentFarTemp(high, t + 100, d), d), t + 100, 1e-6);
        }
    // At the calibration distance the far curve reads the scene as it is.
    EXPECT_DOUBLE_EQ(SimFrameModel::apparentFarTemp(low, 80.0, 1.5), 80.0);
}

TEST(SceneDistance, RawValuesFollowTheFarCurveRelativeToTheShutter)
{
    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    const auto design = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW);
    SimRegisterFile &regs = bench.registers();
    // The package's nominal gear: gain, integration count, resolution.
    regs.poke(0x10, static_cast<uint8_t>(design.gain << 4));
    const int count = 6 * design.integration;
    regs.poke(0x20, static_cast<uint8_t>(count & 0xFF));
    regs.poke(0x21, static_cast<uint8_t>(count >> 8));
    regs.poke(0x16, static_cast<uint8_t>(design.res & 0x0F));
    bench.sensors().setTemps({25.0, 25.0, 25.0});
    bench.frames().nuc(25.0, 25.0);
    bench.frames().setUniformScene(80.0);
    std::vector<int16_t> frame(SimFrameModel::PIXELS);
    for (double d : {0.5, 1.5}) {
        bench.frames().setSceneDistance(d);
        bench.renderFrame(frame.data());
        const double apparent = SimFrameModel::apparentFarTemp(design, 80.0, d);
        EXPECT_EQ(frame[0], mkpackage::scene_y16(design, apparent, 25.0, 25.0, 1)) << d;
    }
    bench.sensors().shutterControl(ITA_STATUS_CLOSE);
    bench.renderFrame(frame.data());
    EXPECT_EQ(frame[0], 0);  // the plate at the reference temperature
}

}  // namespace
