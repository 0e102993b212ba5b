// Reverse conversion through the exported interface on the simulated module
// after its first NUC, at 1.5 m: up to the top of each range's span the raw
// value given reads closest to the temperature (ITA_MeasureTempPoint), and a
// temperature beyond the span is reported with the span's end written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cycle_fixture.h"

namespace {

class InstanceReverse : public CycleFixture {
protected:
    void SetUp() override
    {
        CycleFixture::SetUp();
        bench.frames().setUniformScene(30.0);
        passFirstNuc();
    }

    // The range in force, its NUC cycle over, measuring at 1.5 m.
    void useRange(ITARange range)
    {
        if (range != ITA_INDUSTRY_LOW) {
            ASSERT_EQ(ITA_SetMeasureRange(handle, range), ITA_OK);
            int ret = ITA_ERROR;
            for (int i = 0; i < 40 && ret != ITA_OK; ++i) {
                ret = frame();
            }
            ASSERT_EQ(ret, ITA_OK);
        }
        float distance = 1.5f;
        ASSERT_EQ(ITA_MeasureControl(handle, ITA_SET_DISTANCE, &distance), ITA_OK);
    }
    float read(int y16)
    {
        float t = NAN;
        EXPECT_EQ(ITA_MeasureTempPoint(handle, static_cast<short>(y16), &t), ITA_OK) << y16;
        return t;
    }
    int reverse(float t, short &y16) { return ITA_CalcY16ByTemp(handle, t, &y16); }
};

TEST_F(InstanceReverse, HighRangeTopReadsBack)
{
    // High range at 1.5 m: the FPA lies between two gear points, and the
    // hotter gear's curves end below the other's.
    useRange(ITA_INDUSTRY_HIGH);
    for (float t : {516.5f, 515.0f, 513.5f}) {
        short y = 0;
        ASSERT_EQ(reverse(t, y), ITA_OK) << t;
        EXPECT_FLOAT_EQ(read(y), t) << "raw " << y;
    }
}

class InstanceSpanTop : public InstanceReverse, public ::testing::WithParamInterface<ITARange> {};

TEST_P(InstanceSpanTop, ReadsClosestUpToTheTopAndReportsBeyond)
{
    useRange(GetParam());
    const float bottom = read(INT16_MIN);
    const float top = read(INT16_MAX);
    ASSERT_LT(bottom, top);
    short yTop = 0, yBottom = 0;
    ASSERT_EQ(reverse(top, yTop), ITA_OK);
    ASSERT_EQ(reverse(bottom, yBottom), ITA_OK);
    // The span's ends: the first raw value that reads the top, the last that
    // reads the bottom.
    EXPECT_EQ(read(yTop), top);
    EXPECT_LT(read(yTop - 1), top);
    EXPECT_EQ(read(yBottom), bottom);
    EXPECT_GT(read(yBottom + 1), bottom);

    // Every reading of the top part of the span, to find the closest.
    const int from = std::max(INT16_MIN, yTop - (yTop - yBottom) / 10);
    std::vector<float> readings;
    for (int y = from; y <= yTop; ++y) {
        readings.push_back(read(y));
    }
    auto closest = [&](float t) {
        float best = INFINITY;
        for (float r : readings) {
            best = std::min(best, std::fabs(r - t));
        }
        return best;
    };
    // The top few percent of the span, the top itself included.
    std::vector<float> temps;
    for (float t = top - 0.04f * (top - bottom); t < top; t += 0.07f) {
        temps.push_back(t);
    }
    temps.push_back(top - 0.05f);
    temps.push_back(top);
    ASSERT_LT(readings.front(), temps.front() - 1.0f) << "the readings reach below the temperatures";
    for (float t : temps) {
        short y = 0;
        ASSERT_EQ(reverse(t, y), ITA_OK) << t;
        const float back = read(y);
        ASSERT_LE(std::fabs(back - t), closest(t) + 1e-4f) << t << " C: raw " << y << " reads " << back;
    }

    // Beyond the span: reported, and the span's end written all the same.
    for (float t : {top + 0.1f, top + 50.0f, 2000.0f}) {
        short y = 7;
        EXPECT_EQ(reverse(t, y), ITA_ARG_OUT_OF_RANGE) << t;
        EXPECT_EQ(y, yTop) << t;
    }
    for (float t : {bottom - 0.1f, -40.0f}) {
        short y = 7;
        EXPECT_EQ(reverse(t, y), ITA_ARG_OUT_OF_RANGE) << t;
        EXPECT_EQ(y, yBottom) << t;
    }

    // The matrix: each tenth its single conversion, the span's end beyond the
    // top, and the whole matrix written but reported.
    std::vector<float> tenths;
    const int topTenth = static_cast<int>(std::floor(top * 10.0f));
    for (int k = topTenth - 30; k <= topTenth + 10; ++k) {
        tenths.push_back(static_cast<float>(k / 10.0));
    }
    const int n = static_cast<int>(tenths.size());
    std::vector<short> matrix(tenths.size(), -1);
    ASSERT_EQ(ITA_CalcY16MatrixByTemp(handle, tenths.data(), n, 1, matrix.data(), n), ITA_ARG_OUT_OF_RANGE);
    for (int i = 0; i < n; ++i) {
        short y = 0;
        EXPECT_EQ(reverse(tenths[i], y), tenths[i] > top ? ITA_ARG_OUT_OF_RANGE : ITA_OK) << tenths[i];
        EXPECT_EQ(matrix[i], y) << tenths[i];
    }
    std::vector<float> inside(tenths.begin(), tenths.begin() + 20);
    ASSERT_EQ(ITA_CalcY16MatrixByTemp(handle, inside.data(), 20, 1, matrix.data(), 20), ITA_OK);
}

INSTANTIATE_TEST_SUITE_P(Ranges, InstanceSpanTop,
                         ::testing::Values(ITA_INDUSTRY_LOW, ITA_INDUSTRY_HIGH, ITA_HUMAN_BODY),
                         [](const ::testing::TestParamInfo<ITARange> &info) {
                             switch (info.param) {
                             case ITA_INDUSTRY_LOW:
                                 return "low";
                             case ITA_INDUSTRY_HIGH:
                                 return "high";
                             default:
                                 return "body";
                             }
                         });

}  // namespace
