// The measurement services with the background mean removed (ITA_SUB_AVGB):
// raw values given to the instance are relative to the background, and raw
// values it hands out include it again.
#include <gtest/gtest.h>

#include <vector>

#include "MTBase.h"
#include "cycle_fixture.h"

namespace {

class InstanceBackground : public CycleFixture {
protected:
    void SetUp() override
    {
        CycleFixture::SetUp();
        bench.frames().setUniformScene(30.0);
        passFirstNuc();
        // A shutter cycle without a NUC after the housing warmed: the plate
        // reads above the NUC's reference, and that mean is the background.
        SimSensors::Temps t = bench.sensors().temps();
        t.shutter += 10.0;
        bench.sensors().setTemps(t);
        porting_test::advanceVirtualClock(3'000'000);
        ASSERT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_OK);
        ASSERT_EQ(frame(), ITA_OK);   // closes the shutter
        for (int i = 0; i < 40 && frame() == ITA_SHUTTER_CLOSING; ++i) {
        }
        ASSERT_EQ(ITA_MeasureControl(handle, ITA_GET_AVGB, &avgB), ITA_OK);
        ASSERT_GT(avgB, 100) << "the tests below need a clear background mean";
    }

    void subtract(int on) { ASSERT_EQ(ITA_MeasureControl(handle, ITA_SUB_AVGB, &on), ITA_OK); }
    MTBase &mt() { return *instance()->measurement(); }

    short avgB = 0;
};

TEST_F(InstanceBackground, ReverseValuesIncludeTheBackground)
{
    short direct = 0;
    ASSERT_EQ(mt().calcY16ByTemp(40.0f, &direct), 0);
    subtract(1);
    short y = 0;
    ASSERT_EQ(ITA_CalcY16ByTemp(handle, 40.0f, &y), ITA_OK);
    EXPECT_EQ(y, direct + avgB);

    float temps[4] = {40.0f, 40.0f, 40.0f, 40.0f};
    short out[6] = {-1, -1, -1, -1, 77, 77};
    ASSERT_EQ(ITA_CalcY16MatrixByTemp(handle, temps, 2, 2, out, 6), ITA_OK);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i], direct + avgB) << i;
    }
    EXPECT_EQ(out[4], 77) << "values past the w x h results are the caller's";
    EXPECT_EQ(out[5], 77);
}

TEST_F(InstanceBackground, RangeTestsReadTheImageLessTheBackground)
{
    // 110 C plus the background: the low range stays below 115 C only when the
    // background comes off first.
    short warm = 0;
    ASSERT_EQ(mt().calcY16ByTemp(110.0f, &warm), 0);
    std::vector<short> frame(120 * 90, static_cast<short>(warm + avgB));
    std::vector<short> before = frame;
    int change = 7;
    ASSERT_EQ(ITA_IsChangeRange(handle, frame.data(), 120, 90, 1, 0.01f, 0.0f, 115, 100, &change), ITA_OK);
    EXPECT_EQ(change, 1) << "with the background the scene reads hotter";
    subtract(1);
    ASSERT_EQ(ITA_IsChangeRange(handle, frame.data(), 120, 90, 1, 0.01f, 0.0f, 115, 100, &change), ITA_OK);
    EXPECT_EQ(change, 0);
    EXPECT_TRUE(logged("isChangeRange 120 90 "));
    EXPECT_EQ(frame, before) << "the caller's image is not changed";
    ASSERT_EQ(ITA_IsMultiChangeRange(handle, frame.data(), 120, 90, 1, 0.01f, 0.5f, 115, 50, 200, 150, &change),
              ITA_OK);
    EXPECT_EQ(change, 0);
}

TEST_F(InstanceBackground, SubtractionSaturatesAtTheColdEnd)
{
    // The coldest raw values less the background stay the coldest: wrapped,
    // they would read as a hot scene and ask for the high range.
    std::vector<short> frame(120 * 90, -32700);
    subtract(1);
    int change = 7;
    ASSERT_EQ(ITA_IsChangeRange(handle, frame.data(), 120, 90, 1, 0.01f, 0.0f, 100, 90, &change), ITA_OK);
    EXPECT_EQ(change, 0);
}

TEST_F(InstanceBackground, AnalysisReadsTheImageLessTheBackground)
{
    short warm = 0;
    ASSERT_EQ(mt().calcY16ByTemp(60.0f, &warm), 0);
    std::vector<short> frame(120 * 90, static_cast<short>(warm + avgB));
    ITA_POINT corners[] = {{10, 10}, {20, 20}};
    ITA_Shape shape{corners, 2, ITA_SHAPE_TYPE_RECTANGLE};
    ASSERT_EQ(instance()->AnalysisAdd(&shape, 1), ITA_OK);
    subtract(1);
    ITA_AnalysisTemp t{};
    ITA_TempArray out{&t, 1};
    ASSERT_EQ(instance()->AnalysisTemp(frame.data(), &out), ITA_OK);
    float direct = 0;
    ASSERT_EQ(mt().calcTempByY16(warm, &direct), 0);
    EXPECT_FLOAT_EQ(t.maxTemp, direct);
    EXPECT_FLOAT_EQ(t.avgTemp, direct);
}

}  // namespace
