// The committed radiance table: its anchor rows, its shape, and that it is still
// exactly what its generator writes.
#include <gtest/gtest.h>

#include <vector>

#include "EmissCurveGen.h"
#include "nEmissCurve.h"

namespace {

struct Row {
    int index;
    int tenths;
};

TEST(EmissCurve, AnchorRows)
{
    const Row rows[] = {{0, -450},      {1811, -450},    {1896, 0},      {2282, 1000},
                        {6123, 5000},   {13471, 10000},  {35970, 20000}, {40049, 21000},
                        {40959, 21000}};
    for (const Row &r : rows)
        EXPECT_EQ(nEmissCurve[r.index], r.tenths) << "entry " << r.index;
    // The plateaus end exactly there.
    EXPECT_GT(nEmissCurve[1812], -450);
    EXPECT_LT(nEmissCurve[40048], 21000);
}

TEST(EmissCurve, NonDecreasingInStepsOfAtMostSixTenths)
{
    for (int i = 1; i < EMISS_TABLE_LEN; ++i) {
        const int step = nEmissCurve[i] - nEmissCurve[i - 1];
        ASSERT_GE(step, 0) << "entry " << i;
        ASSERT_LE(step, 6) << "entry " << i;
    }
}

TEST(EmissCurve, CommittedTableIsTheGeneratorsOutput)
{
    std::vector<int16_t> fresh(EMISS_CURVE_LEN);
    ASSERT_EQ(emiss_curve_generate(fresh.data()), "");
    ASSERT_EQ(EMISS_CURVE_LEN, EMISS_TABLE_LEN);
    for (int i = 0; i < EMISS_TABLE_LEN; ++i)
        ASSERT_EQ(fresh[i], nEmissCurve[i]) << "entry " << i;
}

TEST(EmissCurve, BandRadianceRisesWithTemperature)
{
    double last = 0.0;
    for (double t = -50.0; t <= 2100.0; t += 50.0) {
        const double r = emiss_band_radiance(t);
        EXPECT_GT(r, last) << t;
        last = r;
    }
    // About 37 % of a 25 C black body's radiance (sigma T^4 / pi) lies in 8..14 um.
    EXPECT_NEAR(emiss_band_radiance(25.0), 53.4, 0.5);
}

}  // namespace
