// Frames of the simulated module: the package model's response relative to the
// shutter at the last NUC, fixed pattern and its trim, register scaling, noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PackageModel.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"

namespace {

// The tests set sensor temperatures, gear registers and a scene on one simulated bench, render a
// frame of signed raw counts and compare pixels with what the package model predicts. Values are
// relative to the shutter and detector temperatures at the last NUC, so most tests run nuc() first
// and only then change the one thing they examine. The gear goes in through the register file, the
// way a driver would set it, so the rendering has to read those registers back to scale the
// signal.
constexpr int kPixels = SimFrameModel::PIXELS;

class DetectorFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order is shutter, lens, FPA. Shutter and FPA both start at 30, which is why the
        // expected values below pass 30.0 for both reference temperatures.
        bench.sensors().setTemps({30.0, 28.0, 30.0});
        setGear(2, 44, 9);
    }

    // Gain, integration (us at 6 MHz) and resolution as the driver writes them.
    void setGear(int gain, int integrationUs, int res)
    {
        SimRegisterFile &r = bench.registers();
        r.poke(0x10, static_cast<uint8_t>(0x0F | (gain << 4)));
        // Six counts make one microsecond, split over two registers with the low byte first: 44 us
        // gives 264 = 0x0108, so 0x20 holds 0x08 and 0x21 holds 0x01.
        const int count = 6 * integrationUs;
        r.poke(0x20, static_cast<uint8_t>(count & 0xFF));
        r.poke(0x21, static_cast<uint8_t>(count >> 8));
        r.poke(0x16, static_cast<uint8_t>(0xC0 | res));
    }

    std::vector<int16_t> frame()
    {
        std::vector<int16_t> f(kPixels);
        bench.renderFrame(f.data());
        return f;
    }

    // Takes the reference from the temperatures in force at this moment, so a drift has to be set
    // after this call to show in a frame.
    void nuc()
    {
        const SimSensors::Temps t = bench.sensors().temps();
        bench.frames().nuc(t.shutter, t.fpa);
    }

    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    const mkpackage::PackageDesign low = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW);
    const mkpackage::PackageDesign high = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_HIGH);
};

TEST_F(DetectorFrames, UniformSceneAtShutterTemperatureIsZeroAfterNuc)
{
    bench.frames().setFixedPattern(60.0, 7);
    bench.frames().setUniformScene(30.0);
    const auto before = frame();
    const auto [lo, hi] = std::minmax_element(before.begin(), before.end());
    EXPECT_GT(*hi - *lo, 60) << "the fixed pattern shows before the first NUC";

    nuc();
    const auto after = frame();
    for (int i = 0; i < kPixels; ++i) {
        ASSERT_EQ(after[i], 0) << "pixel " << i;
    }
}

TEST_F(DetectorFrames, ScenePixelsFollowThePackageModel)
{
    nuc();
    const float temps[] = {-20.0f, 0.0f, 30.0f, 45.5f, 120.0f};
    std::vector<float> scene(kPixels);
    for (int i = 0; i < kPixels; ++i) {
        // Pixels cycle through the five temperatures, so pixel k below 5 shows temps[k] and one
        // frame checks them all.
        scene[i] = temps[i % 5];
    }
    bench.frames().setScene(scene);
    const auto f = frame();
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(f[k], mkpackage::scene_y16(low, temps[k], 30.0, 30.0, 0)) << temps[k];
    }
    EXPECT_GT(f[3], 0);
    EXPECT_LT(f[1], 0);
}

TEST_F(DetectorFrames, ClosedShutterShowsThePlateAgainstTheNucReference)
{
    bench.frames().setUniformScene(80.0);
    nuc();
    // The plate warms by 2 degrees after the NUC. Were the shutter ignored, the 80 degree scene
    // would show instead of this small offset.
    bench.sensors().setTemps({32.0, 28.0, 30.0});
    bench.sensors().shutterControl(ITA_STATUS_CLOSE);
    const auto f = frame();
    const int16_t expected = mkpackage::scene_y16(low, 32.0, 30.0, 30.0, 0);
    EXPECT_GT(expected, 0);
    EXPECT_TRUE(std::all_of(f.begin(), f.end(), [&](int16_t v) { return v == expected; }));
}

TEST_F(DetectorFrames, FpaDriftSinceTheNucShows)
{
    bench.frames().setUniformScene(30.0);
    nuc();
    // Only the FPA moves, by 6 degrees; scene and shutter still match, so a nonzero pixel can come
    // only from the drift.
    bench.sensors().setTemps({30.0, 28.0, 36.0});
    EXPECT_NE(frame()[0], 0);
}

struct GearCase {
    const char *name;
    int gain, integration, res;
    double factor;  // against the low package's response
    bool highModel;
};

class DetectorGears : public DetectorFrames, public ::testing::WithParamInterface<GearCase> {};

TEST_P(DetectorGears, RegistersScaleTheSignal)
{
    const GearCase &c = GetParam();
    bench.frames().setUniformScene(60.0);
    nuc();
    // The gear changes after the NUC, so the factor must apply to the difference from the
    // reference, which is what the model term computes. The tolerance of 0.5 covers rounding to
    // whole counts.
    setGear(c.gain, c.integration, c.res);
    const double model = c.highModel ? mkpackage::response_counts(high, 60.0, 30.0, 0) -
                                           mkpackage::response_counts(high, 30.0, 30.0, 0)
                                     : mkpackage::response_counts(low, 60.0, 30.0, 0) -
                                           mkpackage::response_counts(low, 30.0, 30.0, 0);
    EXPECT_NEAR(frame()[0], c.factor * model, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, DetectorGears,
    ::testing::Values(GearCase{"Nominal", 2, 44, 9, 1.0, false},
                      GearCase{"TopGearResolution10", 2, 44, 10, 2.0, false},
                      GearCase{"Gain3", 3, 44, 9, 4.0 / 3.0, false},
                      GearCase{"HalfIntegration", 2, 22, 9, 0.5, false},
                      GearCase{"HighRangeNominal", 1, 30, 9, 1.0, true},
                      GearCase{"NoIntegration", 2, 0, 9, 0.0, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DetectorFrames, NoiseHasTheRequestedSpread)
{
    bench.frames().setUniformScene(30.0);
    nuc();
    bench.frames().setNoise(4.0, 3);
    const auto f = frame();
    double sum = 0.0;
    double sq = 0.0;
    for (int16_t v : f) {
        sum += v;
        sq += static_cast<double>(v) * v;
    }
    const double mean = sum / kPixels;
    // Variance is the mean of the squares less the square of the mean, so a small offset of the
    // mean does not inflate the spread.
    const double sd = std::sqrt(sq / kPixels - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.3);
    EXPECT_NEAR(sd, 4.0, 0.3);
}

TEST_F(DetectorFrames, CaptureFrameHasTwoHeaderLinesThenLittleEndianPixels)
{
    bench.frames().setUniformScene(45.0);
    nuc();
    const auto pixels = frame();
    const auto bytes = bench.captureFrame();
    // 480 header bytes and 21600 pixel bytes, two for each of 10800 pixels.
    ASSERT_EQ(bytes.size(), 22080u);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 480, [](uint8_t b) { return b == 0; }));
    const auto v = static_cast<uint16_t>(pixels[0]);
    EXPECT_EQ(bytes[480], v & 0xFF);
    EXPECT_EQ(bytes[481], v >> 8);
}

}  // namespace
