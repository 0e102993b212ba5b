// Physical behaviour of the chain on the package writer's curves: a black body
// read back at its own temperature, and the directions of the corrections.
#include <gtest/gtest.h>

#include "measure_fixture.h"

namespace {

using measure_test::PackageMeasure;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        float one = 1.0f;
        ASSERT_EQ(m.mt.parametersControl(ITA_SET_EMISS, &one), 0);
    }

    float read(double sceneC, float fpaC)
    {
        float t = -999.0f;
        EXPECT_EQ(m.mt.calcTempByY16(m.sceneY16(sceneC, fpaC), &t), 0);
        return t;
    }

    void set(ITAMCType op, float v) { ASSERT_EQ(m.mt.parametersControl(op, &v), 0); }

    PackageMeasure m;
};

TEST_F(PhysicsTest, SceneReadsBackAtItsOwnTemperature)
{
    const struct {
        double scene;
        float housing;
        float fpa;   // 20: on a gear point; 25 and 15: blended between two
    } cases[] = {{-10.0, 25.0f, 20.0f}, {0.0, 25.0f, 20.0f},  {25.0, 25.0f, 25.0f},
                 {60.0, 30.0f, 25.0f},  {150.0, 20.0f, 15.0f}, {190.0, 35.0f, 30.0f}};
    for (const auto &c : cases) {
        m.settle(c.housing, c.fpa);
        EXPECT_NEAR(read(c.scene, c.fpa), c.scene, 0.2) << "scene " << c.scene << " fpa " << c.fpa;
    }
}

TEST_F(PhysicsTest, EmissivityPullsAwayFromTheReflectedTemperature)
{
    m.settle(25.0f, 20.0f);
    set(ITA_REFLECT_TEMP, 23.0f);
    const float hot = read(80.0, 20.0f), cold = read(0.0, 20.0f);
    set(ITA_SET_EMISS, 0.8f);
    EXPECT_GT(read(80.0, 20.0f), hot + 1.0f) << "a warm target seen at e < 1 reads higher";
    EXPECT_LT(read(0.0, 20.0f), cold - 1.0f) << "a cold target reads lower";

    // A target at the reflected temperature is unchanged.
    set(ITA_SET_EMISS, 1.0f);
    const float room = read(23.0, 20.0f);
    set(ITA_REFLECT_TEMP, room);
    set(ITA_SET_EMISS, 0.8f);
    EXPECT_NEAR(read(23.0, 20.0f), room, 0.15);
}

TEST_F(PhysicsTest, FartherTargetsReadHotterWithTheDefaultPolynomial)
{
    // The low range's default distance polynomial raises warm targets with
    // distance; near room temperature it lowers them slightly instead.
    m.settle(25.0f, 20.0f);
    for (double scene : {60.0, 100.0}) {
        float last = -1000.0f;
        for (float d : {1.5f, 3.0f, 5.0f, 10.0f}) {
            set(ITA_SET_DISTANCE, d);
            const float t = read(scene, 20.0f);
            EXPECT_GT(t, last) << "scene " << scene << " distance " << d;
            last = t;
        }
    }
}

TEST_F(PhysicsTest, WarmerLensLowersTheReading)
{
    m.settle(25.0f, 20.0f);
    const float before = read(60.0, 20.0f);
    m.mt.getMtParams()->realTimeLensTemp = 27.0f;   // latched at 25 C
    EXPECT_LT(read(60.0, 20.0f), before - 1.0f);
    int off = 0;
    ASSERT_EQ(m.mt.parametersControl(ITA_LENS_CORR, &off), 0);
    EXPECT_EQ(read(60.0, 20.0f), before);
}

}  // namespace
