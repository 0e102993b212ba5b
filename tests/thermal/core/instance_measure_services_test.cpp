// The instance's measurement services through the exported interface: reverse
// conversions, the body model, the range-change tests and the reference fit;
// and its analysis operations.
#include <gtest/gtest.h>

#include <vector>

#include "MTBase.h"
#include "Mt_Params.h"
#include "instance_fixture.h"

namespace {

// Registration is a separate step and not part of SetUp, so that a test can also look at the
// instance before it has its packages. ASSERT_EQ returns from the enclosing function, which is why
// the helper has to return void.
class InstanceMeasureServices : public InstanceFixture {
protected:
    void registerPackages() { ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK); }
    MTBase &mt() { return *instance()->measurement(); }
};

TEST_F(InstanceMeasureServices, NothingBeforeThePackages)
{
    // All arguments are usable and the frame has its full 4 x 4 values, so the missing
    // registration is the only reason left for a refusal.
    short y = 0;
    float t = 0;
    int change = 0;
    std::vector<short> frame(16, 0);
    EXPECT_EQ(ITA_CalcY16ByTemp(handle, 30.0f, &y), ITA_MT_NOT_READY);
    EXPECT_EQ(ITA_MeasureBody(handle, 36.0f, 25.0f, &t), ITA_MT_NOT_READY);
    EXPECT_EQ(ITA_IsChangeRange(handle, frame.data(), 4, 4, 1, 0.1f, 0.1f, 100, 90, &change), ITA_MT_NOT_READY);
}

TEST_F(InstanceMeasureServices, ConversionsAnswerThroughTheInterface)
{
    registerPackages();
    short y = 0, direct = 0;
    ASSERT_EQ(ITA_CalcY16ByTemp(handle, 30.0f, &y), ITA_OK);
    ASSERT_EQ(mt().calcY16ByTemp(30.0f, &direct), 0);
    EXPECT_EQ(y, direct);

    std::vector<float> temps = {20.0f, 30.0f, 40.0f, 50.0f};
    // Filled with -1 to show that the refused calls, one with room for 3 of 4 values and one of
    // zero width, leave the output alone.
    std::vector<short> out(4, -1);
    EXPECT_EQ(ITA_CalcY16MatrixByTemp(handle, temps.data(), 2, 2, out.data(), 3), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(ITA_CalcY16MatrixByTemp(handle, temps.data(), 0, 2, out.data(), 4), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(out[0], -1);
    ASSERT_EQ(ITA_CalcY16MatrixByTemp(handle, temps.data(), 2, 2, out.data(), 4), ITA_OK);
    // Element 1 was converted from 30 degrees, the temperature of the single conversion above, so
    // both ways must agree.
    EXPECT_EQ(out[1], direct);

    float body = 0;
    ASSERT_EQ(ITA_MeasureBody(handle, 36.0f, 25.0f, &body), ITA_OK);
    EXPECT_NEAR(body, 37.64f, 0.01f);
    EXPECT_EQ(ITA_AutoCorrectTemp(handle, temps.data(), out.data(), 4), ITA_UNSUPPORT_OPERATION);
}

TEST_F(InstanceMeasureServices, RangeTestsDecideOnTheFrame)
{
    registerPackages();
    short hot = 0;
    // The raw value for 150 degrees is taken from the instance itself and fills the frame, so
    // every pixel lies above both limits of the first test, 120 and 100.
    ASSERT_EQ(ITA_CalcY16ByTemp(handle, 150.0f, &hot), ITA_OK);
    std::vector<short> frame(120 * 90, hot);
    int change = 7;
    ASSERT_EQ(ITA_IsChangeRange(handle, frame.data(), 120, 90, ITA_INDUSTRY_LOW, 0.01f, 0.0f, 120, 100, &change),
              ITA_OK);
    EXPECT_EQ(change, 1) << "the low range goes up for a hot scene";
    ASSERT_EQ(ITA_IsMultiChangeRange(handle, frame.data(), 120, 90, 1, 0.01f, 0.5f, 120, 50, 200, 150, &change),
              ITA_OK);
    EXPECT_EQ(change, 1);
}

TEST_F(InstanceMeasureServices, RangeTestsWaitOutTheShutterCycle)
{
    registerPackages();
    std::vector<short> frame(120 * 90, 0);
    // Sets the busy flag by hand instead of running a shutter cycle.
    mt().getMtParams()->isShutterBusy = 1;
    int change = 7;
    EXPECT_EQ(ITA_IsChangeRange(handle, frame.data(), 120, 90, 1, 0.01f, 0.0f, 120, 100, &change),
              ITA_SHUTTER_CLOSING);
    EXPECT_EQ(change, 0);
    // Set back to 7 because the first call left 0 here; only then does a 0 prove that the second
    // call also clears its answer when it is refused.
    change = 7;
    EXPECT_EQ(ITA_IsMultiChangeRange(handle, frame.data(), 120, 90, 1, 0.01f, 0.5f, 1, 2, 3, 4, &change),
              ITA_SHUTTER_CLOSING);
    EXPECT_EQ(change, 0);
    mt().getMtParams()->isShutterBusy = 0;
}

TEST_F(InstanceMeasureServices, AnalysisObjectsOnTheInstanceFrame)
{
    registerPackages();
    std::vector<short> frame(120 * 90);
    for (int i = 0; i < 120 * 90; ++i) {
        frame[i] = static_cast<short>(i % 120 + 100 * (i / 120));   // column + 100 x row
    }
    // The line covers the values 0, 1, 102, 103 and 204, whose sum 410 gives the average 82. The
    // rectangle reaches one column and one row past the frame, so only columns 118 and 119 of rows
    // 88 and 89 count: 8918 up to 9019. A read running on into the next row would find 8900 and
    // lower the minimum.
    ITA_POINT line[] = {{0, 0}, {4, 2}};
    ITA_POINT corner[] = {{118, 88}, {120, 90}};
    ITA_Shape shapes[] = {{line, 2, ITA_SHAPE_TYPE_LINE}, {corner, 2, ITA_SHAPE_TYPE_RECTANGLE}};
    ASSERT_EQ(instance()->AnalysisAdd(shapes, 2), ITA_OK);
    ITA_AnalysisY16Info stats[2];
    ITA_AnalysisY16Array y16Out{stats, 2};
    ASSERT_EQ(instance()->AnalysisY16(frame.data(), &y16Out), ITA_OK);
    EXPECT_EQ(stats[0].maxY16, 204);
    EXPECT_EQ(stats[0].avgY16, 82);
    EXPECT_EQ(stats[1].maxY16, 9019);
    EXPECT_EQ(stats[1].minY16, 8918) << "(120, 88) is not read as (0, 89) of the next row";

    ITA_AnalysisTemp temps[2];
    ITA_TempArray tempOut{temps, 2};
    ASSERT_EQ(instance()->AnalysisTemp(frame.data(), &tempOut), ITA_OK);
    float direct = 0;
    // The hottest temperature of the line has to be the conversion of its highest raw value, 204.
    ASSERT_EQ(mt().calcTempByY16(204, &direct), 0);
    EXPECT_FLOAT_EQ(temps[0].maxTemp, direct);
    EXPECT_EQ(instance()->AnalysisClear(), ITA_OK);
    ASSERT_EQ(instance()->AnalysisY16(frame.data(), &y16Out), ITA_OK) << "no objects, nothing to fill";
}

}  // namespace
