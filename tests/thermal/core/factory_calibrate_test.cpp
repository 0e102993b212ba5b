// Calibrations from a series of black-body collections (KF/B fit, gain factor,
// offset), a value given by the user and the two-segment correction: what each
// stores, what the measurement takes, and the inputs each refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Monitor.h"
#include "factory_fixture.h"

namespace {

// Each calibration is judged by what it returns, by the writes that reach the fake store, and by
// the live parameters and readings afterwards. Tests of a series share one order: register with
// short collections, pass the first NUC, collect black bodies, clear the recorded writes,
// calibrate, compare. Reference readings and expected values are taken before the calibration,
// because a stored result changes how later raw values convert. The user value and two-segment
// tests need no collection and call their entry points directly. The tolerance check runs without
// a device.
TEST(FitTolerance, ByRangeAndBlackBodyTemperature)
{
    // The limit is a share of the black body's temperature, with the size of a negative one
    // counting. At 20 C, 6 % is 1.2, so 1.19 passes and 1.21 fails; at 50 C, 2 % is 1.0. At 5 C, 6
    // % would be 0.3, but the 0.5 floor applies and 0.45 passes. The body range has a fixed 0.4
    // instead, so 0.45 fails there even at 0 C. A NaN error compares false with any limit, so it
    // needs its own refusal.
    const struct {
        const char *what;
        ITARange range;
        float temp, error;
        bool within;
    } cases[] = {
        {"body 0.4", ITA_HUMAN_BODY, 36.0f, 0.4f, true},
        {"body -0.4", ITA_HUMAN_BODY, 36.0f, -0.4f, true},
        {"body 0.41", ITA_HUMAN_BODY, 36.0f, 0.41f, false},
        {"body -0.41", ITA_HUMAN_BODY, 36.0f, -0.41f, false},
        {"20 C within 6 %", ITA_INDUSTRY_LOW, 20.0f, -1.19f, true},
        {"20 C beyond 6 %", ITA_INDUSTRY_LOW, 20.0f, 1.21f, false},
        {"50 C within 2 %", ITA_INDUSTRY_LOW, 50.0f, 0.99f, true},
        {"50 C beyond 2 %", ITA_INDUSTRY_LOW, 50.0f, -1.01f, false},
        {"-10 C within 6 % of its size", ITA_INDUSTRY_LOW, -10.0f, 0.59f, true},
        {"-10 C beyond", ITA_INDUSTRY_LOW, -10.0f, -0.61f, false},
        {"500 C within 2 %", ITA_INDUSTRY_HIGH, 500.0f, 9.9f, true},
        // Near 0 C the relative tolerance vanishes: an absolute floor of 0.5 C.
        {"0 C within the floor", ITA_INDUSTRY_LOW, 0.0f, 0.3f, true},
        {"0 C at the floor", ITA_INDUSTRY_LOW, 0.0f, -0.5f, true},
        {"0 C beyond the floor", ITA_INDUSTRY_LOW, 0.0f, 0.51f, false},
        {"5 C within the floor, beyond 6 %", ITA_INDUSTRY_LOW, 5.0f, 0.45f, true},
        {"-5 C beyond the floor", ITA_INDUSTRY_HIGH, -5.0f, -0.55f, false},
        {"body range keeps its 0.4", ITA_HUMAN_BODY, 0.0f, 0.45f, false},
        {"error not a number", ITA_INDUSTRY_HIGH, 500.0f, std::nanf(""), false},
    };
    for (const auto &c : cases) {
        // The first pair has no error, so the search must go past it. A failing case has to return
        // index 1, the second pair, and a passing one -1.
        const float temps[2] = {40.0f, c.temp};
        const float errors[2] = {0.0f, c.error};
        EXPECT_EQ(ITAWrapper::firstFitError(c.range, temps, errors, 2), c.within ? -1 : 1) << c.what;
    }
}

// The helpers leave the scene they set in place, and each conversion uses the coefficients live at
// that moment. A value meant as a reference must therefore be read before the coefficients change.
class Calibrations : public FactoryFixture {
protected:
    // One collection of `samples` frames of a uniform scene at sceneC, declared
    // as a black body at blackC.
    void collect(double sceneC, float blackC, int type = 0, float param = 0.5f)
    {
        // The scene and the declared temperature are separate on purpose: a difference between
        // them is the error that the calibration has to correct.
        bench.frames().setUniformScene(sceneC);
        // The counter runs on through a test, so completion means one more call than before, not a
        // count of one.
        const int before = calls;
        ASSERT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{type, param, blackC}, countCall, &calls), ITA_OK);
        // The limit of 30 frames turns a collection that never finishes into a failed assertion
        // instead of an endless loop. That assertion leaves only this helper; the calling test
        // goes on.
        framesUntil([&] { return calls > before; }, 30);
        ASSERT_EQ(calls, before + 1);
    }
    void collectEx(double sceneC, float blackC, int type)
    {
        bench.frames().setUniformScene(sceneC);
        const int before = calls;
        // The extended start takes no distance or other parameter. The tests use type 0 for a gain
        // factor and type 1 for an offset.
        ASSERT_EQ(ITA_StartCollectEx(handle, ITA_COLLECT_PARAM_EX{type, blackC}, countCall, &calls), ITA_OK);
        framesUntil([&] { return calls > before; }, 30);
        ASSERT_EQ(calls, before + 1);
    }
    // The centre of the 16-bit output for a uniform scene, and its temperature.
    short centre(double sceneC)
    {
        bench.frames().setUniformScene(sceneC);
        // The output buffer still holds the former scene until a frame has been processed, so the
        // frame must come between setting the scene and reading the pixel.
        frame();
        // Row 44, column 59 of the 120 by 90 image. The scene is uniform, so one pixel stands for
        // the whole frame.
        return res.y16Data[44 * 120 + 59];
    }
    float measured(double sceneC)
    {
        float t = 0;
        // The argument renders a new frame before the conversion runs. The check is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(ITA_MeasureTempPoint(handle, centre(sceneC), &t), ITA_OK);
        return t;
    }
    std::vector<std::pair<int, float>> writes() const
    {
        std::vector<std::pair<int, float>> out;
        for (const auto &w : s_writes) {
            // The range is dropped from the returned pairs, so it is checked here; this helper
            // suits only tests whose writes all go to the low industrial range. The order of the
            // writes is kept, so comparing the lists checks the order as well.
            EXPECT_EQ(w.range, ITA_INDUSTRY_LOW);
            out.emplace_back(w.type, w.value);
        }
        return out;
    }
    int calls = 0;
};

using Writes = std::vector<std::pair<int, float>>;

TEST_F(Calibrations, FittedPairIsStoredAndTakenByTheMeasurement)
{
    registerQuickCollections();
    passFirstNuc();
    // The far pair reads 3 C high; the fit brings it back to what the
    // measurement read before.
    const float t30 = measured(30.0);
    // The offset counts in hundredths of a degree: 300 raises the reading by about 3 C, which the
    // next line confirms before the test relies on it.
    ASSERT_EQ(ITA_CalibrateByUser(handle, ITA_INDUSTRY_LOW, ITA_FAR_B_AUTO, 300.0f), ITA_OK);
    ASSERT_NEAR(measured(30.0), t30 + 3.0f, 0.3f);
    collect(30.0, t30, 1, 30.0f);
    // The 60 C reading already contains the 3 C offset, so it is taken off again: a reading of 63
    // would be declared as 60. Both black bodies then ask for the readings from before the offset.
    collect(60.0, measured(60.0) - 3.0f, 1, 30.0f);
    // Setting the offset above was itself a write and would otherwise head the list compared
    // below.
    s_writes.clear();
    float kf = 0, b = 0;
    ITACalibrateResult result{};
    ASSERT_EQ(ITA_StartCalibrate(handle, &kf, &b, &result), ITA_OK);
    EXPECT_TRUE(logged("startCalibrate success."));
    // The old offset was 300. A result within 30 of zero, about 0.3 C, shows that the fit replaces
    // the old pair and does not add to it.
    EXPECT_NEAR(b, 0.0f, 30.0f);
    // The comparison is exact: the values stored, handed out and taken into the live parameters
    // are the same floats, gain before offset.
    EXPECT_EQ(writes(), (Writes{{ITA_FAR_KF_AUTO, kf}, {ITA_FAR_B_AUTO, b}}));
    EXPECT_EQ(mtParams().farKFAuto, kf);
    EXPECT_EQ(mtParams().farBAuto, b);
    ASSERT_EQ(result.collectNumber, 2);
    EXPECT_EQ(result.blackTemps[0], t30);
    EXPECT_LE(std::fabs(result.errors[0]), 0.2f);
    EXPECT_NEAR(measured(30.0), t30, 0.2f);
    EXPECT_FALSE(instance()->monitor()->isPolicyClosed()) << "the automatic shutter is back";
}

TEST_F(Calibrations, FitThatCannotBeStoredChangesNothing)
{
    // The second argument leaves the store callback unregistered, so the fit can be computed but
    // not saved.
    registerQuickCollections(3, false);
    passFirstNuc();
    ITA_MEASURE_INFO info{};
    ASSERT_EQ(ITA_GetMeasureInfo(handle, &info), ITA_OK);
    const float t30 = measured(30.0), t60 = measured(60.0);
    info.farBAuto = 300.0f;
    // The offset is set through the measure info because ITA_CalibrateByUser needs the store
    // callback, which is absent here.
    ASSERT_EQ(ITA_SetMeasureInfo(handle, info), ITA_OK);
    collect(30.0, t30, 1, 30.0f);
    collect(60.0, t60, 1, 30.0f);
    float kf = 0, b = 0;
    ITACalibrateResult result{};
    EXPECT_EQ(ITA_StartCalibrate(handle, &kf, &b, &result), ITA_HAL_UNREGISTER);
    EXPECT_NEAR(b, 0.0f, 30.0f) << "the fit's values are handed out all the same";
    EXPECT_EQ(mtParams().farBAuto, 300.0f);
    EXPECT_FALSE(instance()->monitor()->isPolicyClosed());
    int more = 0;
    // An offset series takes a single collection, so this start would be refused if the two
    // collections above still counted.
    EXPECT_EQ(ITA_StartCollectEx(handle, ITA_COLLECT_PARAM_EX{1, 20.0f}, countCall, &more), ITA_OK)
        << "the series ended";
}

TEST_F(Calibrations, FitOutsideTheToleranceIsNotStored)
{
    registerQuickCollections();
    passFirstNuc();
    // Three black bodies no gain and offset can match: the middle one is
    // declared 8 C above what the other two say it reads.
    const float t30 = measured(30.0), t45 = measured(45.0), t60 = measured(60.0);
    // A copy is needed: mtParams() returns a reference to the live parameters, which would always
    // equal themselves.
    const Mt_Params before = mtParams();
    collect(30.0, t30, 1, 30.0f);
    collect(45.0, t45 + 8.0f, 1, 30.0f);
    collect(60.0, t60, 1, 30.0f);
    s_writes.clear();
    float kf = 0, b = 0;
    ITACalibrateResult result{};
    // With the middle body declared near 53 C, 2 % allows only about 1 C of error. A line through
    // the outer two misses it by 8 C, and moving the line to help the middle spoils the ends.
    EXPECT_EQ(ITA_StartCalibrate(handle, &kf, &b, &result), ITA_ERROR);
    EXPECT_TRUE(logged("AutoCorrect 1 "));
    EXPECT_TRUE(logged("startCalibrate failed."));
    EXPECT_TRUE(s_writes.empty());
    EXPECT_EQ(mtParams().farKFAuto, before.farKFAuto);
    EXPECT_EQ(mtParams().farBAuto, before.farBAuto);
    // The result is filled in even when the fit is refused, so the caller can see which black body
    // was off and by how much.
    EXPECT_EQ(result.collectNumber, 3);
    EXPECT_GT(std::fabs(result.errors[1]), 0.02f * result.blackTemps[1]) << "the error that was judged";
    EXPECT_NEAR(measured(45.0), t45, 0.2f);
    EXPECT_FALSE(instance()->monitor()->isPolicyClosed()) << "the series ended";
}

TEST_F(Calibrations, FitOfAnUnknownTypeFailsAndEndsTheSeries)
{
    registerQuickCollections();
    passFirstNuc();
    // The start accepts type 2, and only the calibration finds that there is no fit for it. The
    // failure therefore comes after a finished collection, and the series must still be closed.
    collect(30.0, 30.0f, 2, 1.0f);
    const Mt_Params before = mtParams();
    float kf = 0, b = 0;
    ITACalibrateResult result{};
    EXPECT_EQ(ITA_StartCalibrate(handle, &kf, &b, &result), ITA_ERROR);
    EXPECT_TRUE(logged("startCalibrate failed."));
    // A gain of 10000 stands for 1.0 and an offset of 0 adds nothing, so these are neutral pairs
    // for near and far.
    EXPECT_TRUE(logged("recovery2 nkf=10000.000000 nb=0.000000 fkf=10000.000000 fb=0.000000"));
    EXPECT_TRUE(s_writes.empty());
    EXPECT_EQ(mtParams().nearKFAuto, before.nearKFAuto);
    EXPECT_EQ(result.collectNumber, 1);
    EXPECT_EQ(ITA_StartCalibrate(handle, nullptr, &b, &result), ITA_NULL_PTR_ERR);
    int more = 0;
    EXPECT_EQ(ITA_StartCollectEx(handle, ITA_COLLECT_PARAM_EX{1, 20.0f}, countCall, &more), ITA_OK);
}

TEST_F(Calibrations, GainFactorFromTwoBlackBodies)
{
    registerQuickCollections();
    passFirstNuc();
    // Declared 60 C, shown 50 C: the raw span is short by the ratio of the two.
    const float expected =
        static_cast<float>(y16Of(60.0f) - y16Of(30.0f)) / static_cast<float>(centre(50.0) - centre(30.0)) * 10000.0f;
    collectEx(30.0, 30.0f, 0);
    collectEx(50.0, 60.0f, 0);
    s_writes.clear();
    int kf = 0;
    ASSERT_EQ(ITA_StartCalibrateEx(handle, &kf), ITA_OK);
    EXPECT_NEAR(kf, expected, expected * 0.01f);
    // After the new gain come eight resets of the near and far pairs, automatic and manual. The
    // gain was computed with neutral pairs, so a pair kept from an earlier fit would correct the
    // reading a second time.
    const Writes stored = {{ITA_KF, static_cast<float>(kf)},
                           {ITA_FAR_KF_AUTO, 10000},
                           {ITA_FAR_B_AUTO, 0},
                           {ITA_NEAR_KF_AUTO, 10000},
                           {ITA_NEAR_B_AUTO, 0},
                           {ITA_FAR_KF_MANUAL, 10000},
                           {ITA_FAR_B_MANUAL, 0},
                           {ITA_NEAR_KF_MANUAL, 10000},
                           {ITA_NEAR_B_MANUAL, 0}};
    EXPECT_EQ(writes(), stored);
    EXPECT_EQ(mtParams().fKf, static_cast<float>(kf));
    EXPECT_TRUE(logged("startCalibrate save kf="));
}

TEST_F(Calibrations, OffsetFromOneBlackBody)
{
    registerQuickCollections();
    passFirstNuc();
    // The offset is the raw value that 31 C should have minus the one the scene gives. It has to
    // be taken first, because storing the offset shifts what y16Of returns.
    const int expected = y16Of(31.0f) - centre(30.0);
    collectEx(30.0, 31.0f, 1);
    s_writes.clear();
    int y16z = 0;
    ASSERT_EQ(ITA_StartCalibrateEx(handle, &y16z), ITA_OK);
    EXPECT_NEAR(y16z, expected, 2);
    EXPECT_NEAR(y16Of(31.0f), centre(30.0), 1) << "the black body now reads as declared";
    // Nine writes, as after a gain factor; only the first is compared here. The ASSERT also guards
    // the index on the next line.
    ASSERT_EQ(s_writes.size(), 9u);
    EXPECT_EQ(writes()[0], (std::pair<int, float>{ITA_DELTA_Y16Z, static_cast<float>(y16z)}));
    EXPECT_EQ(mtParams().sDeltaY16, y16z);
}

TEST_F(Calibrations, GainFactorOfRawValuesThatDoNotRiseIsRefusedWithoutAChange)
{
    registerQuickCollections();
    passFirstNuc();
    ITA_MEASURE_INFO info{};
    ASSERT_EQ(ITA_GetMeasureInfo(handle, &info), ITA_OK);
    // Values away from the neutral 10000 and 0 are needed here, since a stray reset to neutral
    // would otherwise go unnoticed.
    info.fKf = 12000.0f;
    info.nearBAuto = 150.0f;
    ASSERT_EQ(ITA_SetMeasureInfo(handle, info), ITA_OK);
    const struct {
        const char *what;
        double coldScene, hotScene;   // declared 30 C and 60 C
    } cases[] = {
        {"one scene twice: the same raw average", 40.0, 40.0},
        {"the hotter black body reads lower: a negative gain", 50.0, 30.0},
    };
    // Each case's two collections also show that the one before ended the series.
    for (const auto &c : cases) {
        collectEx(c.coldScene, 30.0f, 0);
        collectEx(c.hotScene, 60.0f, 0);
        s_writes.clear();
        int kf = 7;
        // Scenes of 40 and 40 give a raw span of zero and no quotient. Scenes of 50 and 30 give a
        // negative span against a positive declared one, hence a negative gain. Both return the
        // same code, before anything is stored.
        EXPECT_EQ(ITA_StartCalibrateEx(handle, &kf), ITA_DIV_ZERO_ERROR) << c.what;
        EXPECT_TRUE(s_writes.empty()) << c.what;
        EXPECT_EQ(mtParams().fKf, 12000.0f) << c.what;
        EXPECT_EQ(mtParams().nearBAuto, 150.0f) << c.what;
    }
    int more = 0;
    // A gain series holds two collections, so a third start can succeed only if the failed
    // calibration dropped them.
    EXPECT_EQ(ITA_StartCollectEx(handle, ITA_COLLECT_PARAM_EX{0, 20.0f}, countCall, &more), ITA_OK)
        << "the series ended";
}

TEST_F(Calibrations, GainFactorThatCannotBeStoredLeavesTheMeasurement)
{
    registerQuickCollections(3, false);
    passFirstNuc();
    ITA_MEASURE_INFO info{};
    ASSERT_EQ(ITA_GetMeasureInfo(handle, &info), ITA_OK);
    info.fKf = 12000.0f;
    info.farBAuto = -50.0f;
    ASSERT_EQ(ITA_SetMeasureInfo(handle, info), ITA_OK);
    // Computed with neutral coefficients, as the calibration does.
    const Mt_Params before = mtParams();
    // These lines write to the live parameters, so that the conversions in the expected value use
    // a neutral gain and offset.
    mtParams().fKf = 10000.0f;
    mtParams().farBAuto = 0.0f;
    const float expected =
        static_cast<float>(y16Of(60.0f) - y16Of(30.0f)) / static_cast<float>(centre(60.0) - centre(30.0)) * 10000.0f;
    // The former values must be back before the collections start. The last checks can then tell
    // whether the calibration, which works with neutral coefficients itself, restores 12000 and
    // -50.
    mtParams().fKf = before.fKf;
    mtParams().farBAuto = before.farBAuto;
    collectEx(30.0, 30.0f, 0);
    collectEx(60.0, 60.0f, 0);
    int kf = 0;
    EXPECT_EQ(ITA_StartCalibrateEx(handle, &kf), ITA_HAL_UNREGISTER);
    EXPECT_NEAR(kf, expected, expected * 0.01f) << "computed all the same";
    EXPECT_EQ(mtParams().fKf, 12000.0f);
    EXPECT_EQ(mtParams().farBAuto, -50.0f);
    EXPECT_EQ(ITA_StartCalibrateEx(handle, nullptr), ITA_NULL_PTR_ERR);
}

TEST_F(Calibrations, ExtendedTypeWithoutACalibrationFails)
{
    registerQuickCollections();
    passFirstNuc();
    collectEx(30.0, 30.0f, 2);
    int value = 0;
    // The collection of type 2 is accepted and completes; it is the calibration that has nothing
    // to compute from it.
    EXPECT_EQ(ITA_StartCalibrateEx(handle, &value), ITA_ERROR);
    EXPECT_TRUE(s_writes.empty());
}

TEST_F(Calibrations, UserValuesAreStoredAndTakenForTheCurrentRange)
{
    EXPECT_EQ(ITA_CalibrateByUser(handle, ITA_INDUSTRY_LOW, ITA_NEAR_B_AUTO, 1.0f), ITA_HAL_UNREGISTER);
    registerFactory();
    float before = 0;
    // A fixed raw value of 2000 needs no frame, so any change in the reading can come only from
    // the coefficients.
    ASSERT_EQ(ITA_MeasureTempPoint(handle, 2000, &before), ITA_OK);
    // Range and type are plain integers, so that values outside the enums can be passed through a
    // cast. Gains and slopes must be above zero, while offsets may be zero but must be finite.
    const struct {
        const char *what;
        int range, type;
        float value;
        ITA_RESULT expected;
    } refused[] = {
        {"not a number", ITA_INDUSTRY_LOW, ITA_NEAR_B_AUTO, std::nanf(""), ITA_ARG_OUT_OF_RANGE},
        {"infinite", ITA_INDUSTRY_LOW, ITA_FAR_B_AUTO, INFINITY, ITA_ARG_OUT_OF_RANGE},
        {"range 7", 7, ITA_NEAR_B_AUTO, 1.0f, ITA_ARG_OUT_OF_RANGE},
        {"type 18", ITA_INDUSTRY_LOW, 18, 1.0f, ITA_ARG_OUT_OF_RANGE},
        {"zero gain", ITA_INDUSTRY_LOW, ITA_KF, 0.0f, ITA_DIV_ZERO_ERROR},
        {"zero near gain", ITA_INDUSTRY_LOW, ITA_NEAR_KF_MANUAL, 0.0f, ITA_DIV_ZERO_ERROR},
        {"zero slope", ITA_INDUSTRY_LOW, ITA_A1, 0.0f, ITA_DIV_ZERO_ERROR},
        // Readings would fall as the raw value rises.
        {"negative gain", ITA_INDUSTRY_LOW, ITA_KF, -10000.0f, ITA_DIV_ZERO_ERROR},
        {"negative far gain", ITA_INDUSTRY_LOW, ITA_FAR_KF_AUTO, -1.0f, ITA_DIV_ZERO_ERROR},
        {"negative slope", ITA_INDUSTRY_LOW, ITA_A0, -0.5f, ITA_DIV_ZERO_ERROR},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(ITA_CalibrateByUser(handle, static_cast<ITARange>(c.range), static_cast<ITACalibrateType>(c.type),
                                      c.value),
                  c.expected)
            << c.what;
    }
    EXPECT_TRUE(s_writes.empty());
    EXPECT_EQ(mtParams().fKf, 10000.0f);
    float after = 0;
    ASSERT_EQ(ITA_MeasureTempPoint(handle, 2000, &after), ITA_OK);
    EXPECT_EQ(after, before) << "the readings are as they were";

    ASSERT_EQ(ITA_CalibrateByUser(handle, ITA_INDUSTRY_LOW, ITA_FAR_B_AUTO, 0.0f), ITA_OK) << "an offset may be 0";
    ASSERT_EQ(ITA_CalibrateByUser(handle, ITA_INDUSTRY_LOW, ITA_KF, 10500.0f), ITA_OK);
    EXPECT_EQ(mtParams().fKf, 10500.0f);
    ASSERT_EQ(ITA_CalibrateByUser(handle, ITA_INDUSTRY_LOW, ITA_FAR_KF_MANUAL, 9500.0f), ITA_OK);
    EXPECT_EQ(mtParams().farKFManual, 9500.0f);
    EXPECT_TRUE(logged("WCP:1 6 9500.000000 1"));
    ASSERT_EQ(ITA_CalibrateByUser(handle, ITA_INDUSTRY_HIGH, ITA_FAR_KF_MANUAL, 8000.0f), ITA_OK);
    EXPECT_EQ(mtParams().farKFManual, 9500.0f) << "another range is only stored";
    // From here the fake store reports an error, but it still records the call before returning.
    s_writeResult = ITA_WRITE_CALIBRATE_ERROR;
    EXPECT_EQ(ITA_CalibrateByUser(handle, ITA_INDUSTRY_LOW, ITA_FAR_KF_MANUAL, 9000.0f), ITA_WRITE_CALIBRATE_ERROR);
    EXPECT_EQ(mtParams().farKFManual, 9500.0f) << "what was not stored is not taken";
    // The accepted calls are the offset 0, the gain 10500, the far gain 9500 and the high range's
    // 8000; the refused 9000 is the fifth. The high range is therefore at index 3.
    ASSERT_EQ(s_writes.size(), 5u);
    EXPECT_EQ(s_writes[3].range, ITA_INDUSTRY_HIGH);
}

TEST_F(Calibrations, TwoSegmentCorrectionFromThreePoints)
{
    float reference[3] = {10.0f, 30.0f, 60.0f};
    float measured[3] = {11.0f, 30.5f, 62.0f};
    EXPECT_EQ(ITA_CalibrateWithTemp(handle, reference, measured), ITA_HAL_UNREGISTER);
    registerFactory();
    // A slope is the step between two references divided by the step between their measured
    // values. Equal measured values leave no divisor, and equal references give a slope of zero.
    // In the last case each input is finite, but 6e38 over 1e-38 does not fit a float, so the
    // computed slope needs a check too.
    const struct {
        const char *what;
        float r[3], m[3];
        ITA_RESULT expected;
    } refused[] = {
        {"first two measured equal", {10, 30, 60}, {20, 20, 62}, ITA_DIV_ZERO_ERROR},
        {"last two measured equal", {10, 30, 60}, {11, 40, 40}, ITA_DIV_ZERO_ERROR},
        {"first two references equal: zero slope", {30, 30, 60}, {11, 30.5f, 62}, ITA_DIV_ZERO_ERROR},
        {"last two references equal", {10, 60, 60}, {11, 30.5f, 62}, ITA_DIV_ZERO_ERROR},
        // Readings would fall as the raw value rises, as with a negative gain.
        {"references falling: negative slopes", {60, 30, 10}, {11, 30.5f, 62}, ITA_DIV_ZERO_ERROR},
        {"last references falling: a negative upper slope", {10, 30, 20}, {11, 30.5f, 62}, ITA_DIV_ZERO_ERROR},
        {"a reference not a number", {10, std::nanf(""), 60}, {11, 30.5f, 62}, ITA_ARG_OUT_OF_RANGE},
        {"a measured value infinite", {10, 30, 60}, {11, 30.5f, INFINITY}, ITA_ARG_OUT_OF_RANGE},
        {"slope beyond the float range", {-3e38f, 3e38f, 3.1e38f}, {0, 1e-38f, 1}, ITA_ARG_OUT_OF_RANGE},
    };
    for (const auto &c : refused) {
        float r[3] = {c.r[0], c.r[1], c.r[2]}, m[3] = {c.m[0], c.m[1], c.m[2]};
        EXPECT_EQ(ITA_CalibrateWithTemp(handle, r, m), c.expected) << c.what;
    }
    EXPECT_TRUE(s_writes.empty());
    EXPECT_EQ(mtParams().tempA0, 1.0f);

    ASSERT_EQ(ITA_CalibrateWithTemp(handle, reference, measured), ITA_OK);
    // Each segment is a line through two points: a0 is about 1.0256 with b0 about -1.2821, and a1
    // and b1 are both about 0.9524. At the threshold of 30.5 both lines give 30, so the reading
    // does not jump there. The results are compared exactly, so a rearranged formula could fail in
    // the last bit.
    const float a0 = 20.0f / 19.5f, b0 = 10.0f - 11.0f * a0, a1 = 30.0f / 31.5f, b1 = 30.0f - 30.5f * a1;
    // The threshold is stored first, then slope and offset of the lower segment, then those of the
    // upper one.
    EXPECT_EQ(writes(), (Writes{{ITA_TEMPTHR, 30.5f}, {ITA_A0, a0}, {ITA_B0, b0}, {ITA_A1, a1}, {ITA_B1, b1}}));
    const Mt_Params &p = mtParams();
    EXPECT_EQ(p.tempThr, 30.5f);
    EXPECT_EQ(p.tempA0, a0);
    EXPECT_EQ(p.tempB1, b1);

    s_writes.clear();
    s_writeResult = ITA_WRITE_CALIBRATE_ERROR;
    float other[3] = {0.0f, 20.0f, 80.0f};
    EXPECT_EQ(ITA_CalibrateWithTemp(handle, other, measured), ITA_WRITE_CALIBRATE_ERROR);
    EXPECT_EQ(s_writes.size(), 1u) << "the first refused store ends the calibration";
    EXPECT_EQ(mtParams().tempA0, a0);
}

}  // namespace
