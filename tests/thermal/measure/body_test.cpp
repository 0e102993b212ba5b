// Body (core) temperature from a skin temperature and the ambient.
#include <gtest/gtest.h>

#include <cmath>

#include "ERROR.h"
#include "measure_fixture.h"

namespace {

using measure_test::LinearMeasure;

TEST(BodyTemperature, ModelValues)
{
    LinearMeasure m;
    // Worked out from the fitted model: skin below the model's minimum takes the
    // minimum's position; the result is stretched towards 35.8 by the power 1.2.
    const struct {
        float surface, ambient, body;
    } cases[] = {
        {36.0f, 25.0f, 37.6413f}, {33.0f, 10.0f, 37.1214f}, {36.0f, 35.0f, 36.5276f},
        {28.0f, 25.0f, 35.8447f}, {20.0f, 25.0f, 35.8447f},  // clamped to 28
        {40.0f, 35.0f, 41.9272f}, {45.0f, 35.0f, 41.9272f},  // clamped to 40
        {37.0f, 10.0f, 42.0f},    {33.0f, 35.0f, 35.8f},      // model beyond the body range
    };
    for (const auto &c : cases) {
        float body = 0;
        ASSERT_EQ(m.mt.calcBodyTemp(c.surface, c.ambient, &body), 0);
        EXPECT_NEAR(body, c.body, 1e-3) << c.surface << " at " << c.ambient;
    }
}

TEST(BodyTemperature, AlwaysWithinTheBodyRange)
{
    LinearMeasure m;
    for (float s = -60.0f; s <= 120.0f; s += 3.7f) {
        for (float a : {-40.0f, -10.0f, 0.0f, 18.0f, 25.0f, 31.0f, 45.0f, 80.0f, 1e6f, -1e6f, 3e38f}) {
            float body = 0;
            ASSERT_EQ(m.mt.calcBodyTemp(s, a, &body), 0);
            EXPECT_GE(body, 35.8f) << s << " " << a;
            EXPECT_LE(body, 42.0f) << s << " " << a;
        }
    }
}

TEST(BodyTemperature, RefusedRequests)
{
    LinearMeasure m;
    float body = -1.0f;
    EXPECT_EQ(m.mt.calcBodyTemp(NAN, 25.0f, &body), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(m.mt.calcBodyTemp(36.0f, INFINITY, &body), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(body, -1.0f);
    EXPECT_EQ(m.mt.calcBodyTemp(36.0f, 25.0f, nullptr), ITA_NULL_PTR_ERR);
    MTWrapper bare(ITA_HUMAN_BODY, 120, 90, 1);
    EXPECT_EQ(bare.calcBodyTemp(36.0f, 25.0f, &body), ITA_MT_NOT_READY);
}

}  // namespace
