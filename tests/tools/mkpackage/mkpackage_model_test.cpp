// The physical model behind generated packages: plausible detector response and
// curves the temperature core can search.
#include <gtest/gtest.h>

#include <cmath>

#include "PackageModel.h"
#include "PackageWriter.h"

namespace {

using namespace mkpackage;

TEST(PackageModel, BandRadianceRisesWithTemperature)
{
    // 8..14 um band radiance of a black body near room temperature is about
    // 50 W/(m^2 sr); it roughly doubles by 100 C.
    EXPECT_NEAR(band_radiance(25.0), 53.4, 1.0);
    double last = band_radiance(-50.0);
    for (double t = -49.0; t <= 600.0; t += 1.0) {
        const double r = band_radiance(t);
        ASSERT_GT(r, last) << t;
        last = r;
    }
}

struct RangeCase {
    int range;
    double slopeAt25;   // counts/K
    bool strictCurve;   // every stored entry above the previous one
};

class ModelRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ModelRange, SlopeCurveValuesAndMonotonicity)
{
    const RangeCase c = GetParam();
    const PackageDesign design = default_design(c.range, 3);
    EXPECT_NEAR(response_slope(design, 25.0, 25.0, 0), c.slopeAt25, 0.01 * c.slopeAt25);
    // Responsivity falls as the FPA warms; the far curve sees a little less.
    EXPECT_LT(response_slope(design, 25.0, 40.0, 0), response_slope(design, 25.0, 10.0, 0));
    EXPECT_LT(response_slope(design, 25.0, 25.0, 1), response_slope(design, 25.0, 25.0, 0));

    for (int g = 0; g < 3; ++g) {
        for (int d = 0; d < 2; ++d) {
            SCOPED_TRACE(testing::Message() << "gear point " << g << " distance " << d);
            const std::vector<int16_t> curve = make_curve(design, g, d);
            ASSERT_EQ(static_cast<int>(curve.size()), design.curveLength);
            EXPECT_EQ(curve[0], 1000);
            // Entry of 25 C: (25 - start) / 0.1.
            const int at25 = (25 - design.curveStartTemp) * 10;
            EXPECT_NEAR(curve[at25], response_counts(design, 25.0, design.fpaTemps[g] / 100.0, d), 0.5);
            const double slope = (curve[at25 + 50] - curve[at25 - 50]) / 10.0;
            EXPECT_GT(slope, 0.7 * c.slopeAt25);
            EXPECT_LT(slope, 1.3 * c.slopeAt25);
            for (size_t i = 1; i < curve.size(); ++i) {
                if (c.strictCurve)
                    ASSERT_GT(curve[i], curve[i - 1]) << i;
                else
                    ASSERT_GE(curve[i], curve[i - 1]) << i;
            }
            EXPECT_GT(curve.back(), curve[0]);
        }
    }
}

// The low range resolves every 0.1 C entry; the high range, at about 5
// counts/K, can only rise where the response exceeds 10 counts/K.
INSTANTIATE_TEST_SUITE_P(Ranges, ModelRange,
                         ::testing::Values(RangeCase{RANGE_INDUSTRY_LOW, 20.0, true},
                                           RangeCase{RANGE_INDUSTRY_HIGH, 5.0, false}),
                         [](const ::testing::TestParamInfo<RangeCase> &i) {
                             return std::string(i.param.range == RANGE_INDUSTRY_HIGH ? "High" : "Low");
                         });

TEST(PackageModel, SceneRawValueIsRelativeToTheShutter)
{
    const PackageDesign design = default_design(RANGE_INDUSTRY_LOW, 3);
    EXPECT_EQ(scene_y16(design, 30.0, 30.0, 25.0, 1), 0);
    const int16_t warm = scene_y16(design, 35.0, 30.0, 25.0, 1);
    EXPECT_NEAR(warm, 5 * response_slope(design, 32.5, 25.0, 1), 2.0);
    EXPECT_LT(scene_y16(design, 20.0, 30.0, 25.0, 1), 0);
    EXPECT_GT(scene_y16(design, 150.0, 30.0, 25.0, 1), scene_y16(design, 100.0, 30.0, 25.0, 1));
}

// A raw value made by the model, looked up in the stored curve the way the
// temperature core does (shutter reference plus raw value, first entry above
// it), gives back the scene temperature to the curve's resolution.
TEST_P(ModelRange, CurveLookupRecoversTheSceneTemperature)
{
    const PackageDesign design = default_design(GetParam().range, 3);
    const double shutter = 27.3;
    const double fpa = design.fpaTemps[1] / 100.0;
    const std::vector<int16_t> curve = make_curve(design, 1, 1);
    const int idx = static_cast<int>(10 * shutter - 10 * design.curveStartTemp);
    const double top = design.range == RANGE_INDUSTRY_HIGH ? 450.0 : 150.0;
    for (double scene = -20.0; scene <= top; scene += 7.7) {
        SCOPED_TRACE(scene);
        const int v = curve[idx] + scene_y16(design, scene, shutter, fpa, 1);
        size_t k = 1;
        while (k < curve.size() && curve[k] <= v)
            ++k;
        const double measured = design.curveStartTemp + k / 10.0;
        // The shutter entry is rounded down to 0.1 C and the curve is stepped.
        EXPECT_NEAR(measured, scene, GetParam().strictCurve ? 0.25 : 0.45);
    }
}

TEST(PackageWriter, SectionsAtTheirOffsets)
{
    PackageDesign design = default_design(RANGE_INDUSTRY_LOW, 3);
    design.badPixels = {{0, 0}, {119, 89}};
    const std::vector<uint8_t> b = write_package(design);
    const PackageOffsets o = package_offsets(design);
    EXPECT_EQ(o.fpa, 512 + 30);
    EXPECT_EQ(o.curves, 548);
    EXPECT_EQ(o.curveLen, 3 * 2 * 2300 * 2);
    EXPECT_EQ(o.k, 548 + o.curveLen);
    EXPECT_EQ(o.total, o.k + 3 * 21600);
    ASSERT_EQ(static_cast<int>(b.size()), o.total);

    EXPECT_EQ(get_i32(b, field::HEADER_LEN), 512);
    EXPECT_EQ(b[field::FOCUS_NUMBER], 3);
    EXPECT_EQ(b[field::DISTANCE_COUNT], 2);
    EXPECT_EQ(get_u16(b, field::WIDTH), 120);
    EXPECT_EQ(get_u16(b, field::HEIGHT), 90);
    EXPECT_EQ(get_u16(b, field::FPA_LEN), 6);
    EXPECT_EQ(get_i32(b, field::K_LEN), 3 * 21600);
    EXPECT_EQ(get_u16(b, field::DISTANCES + 2), 15);
    EXPECT_EQ(get_i16(b, o.fpa + 4), 3000);
    EXPECT_EQ(get_i16(b, o.curves + o.blockBytes + 2 * design.curveLength),
              make_curve(design, 1, 1)[0]);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(get_u16(b, o.k + s * o.sliceBytes), 0x8000 | 8192);
        EXPECT_EQ(get_u16(b, o.k + s * o.sliceBytes + 2), 8192);
        EXPECT_EQ(get_u16(b, o.k + (s + 1) * o.sliceBytes - 2), 0x8000 | 8192);
    }
    EXPECT_EQ(package_file_name("M", RANGE_INDUSTRY_LOW), "M_Low.raw");
    EXPECT_EQ(package_file_name("M", RANGE_HUMAN_BODY), "M_Low.raw");
    EXPECT_EQ(package_file_name("M", RANGE_INDUSTRY_HIGH), "M_High.raw");
}

}  // namespace
