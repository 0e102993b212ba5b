// The measurement front end: defaults, parameter control, shutter latching,
// package loading and the operation these modules do not carry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ERROR.h"
#include "measure_fixture.h"
#include "support/captured_log.h"
#include "support/case_name.h"

namespace {

using measure_test::make_header;
using measure_test::PackageMeasure;

// A new wrapper is checked before any package is loaded, so these values come from the constructor
// alone. Comparisons are exact, because the defaults are stored constants and not computed
// results; changing a default means changing its row here as well.
TEST(MTWrapperDefaults, PerRange)
{
    // The human body range differs from the two industry ranges in more than its coefficients: it
    // has 500 for the three lens factors, emissivity 0.98 and the emissivity correction switched
    // off. Those two share everything in the table but their coefficients.
    const struct {
        ITARange range;
        float coefA1, coefC3, highLens, lowLens, otherLens, emiss;
        uint8_t emissCorr;
    } cases[] = {
        {ITA_HUMAN_BODY, 0.00264772f, 4.03203297f, 500, 500, 500, 0.98f, 0},
        {ITA_INDUSTRY_LOW, -0.000115399f, 4.03203297f, 0, 110, 110, 0.95f, 1},
        {ITA_INDUSTRY_HIGH, 1.21949834e-5f, 0.449407756f, 0, 110, 110, 0.95f, 1},
    };
    for (const auto &c : cases) {
        MTWrapper mt(c.range, 120, 90, 1);
        const Mt_Params &p = *mt.getMtParams();
        EXPECT_EQ(p.coefA1, c.coefA1);
        EXPECT_EQ(p.coefC3, c.coefC3);
        EXPECT_EQ(p.highLensCorrK, c.highLens);
        EXPECT_EQ(p.lowLensCorrK, c.lowLens);
        EXPECT_EQ(p.lensCorrK, c.otherLens);
        EXPECT_EQ(p.emiss, c.emiss);
        EXPECT_EQ(p.emissCorr, c.emissCorr);
        EXPECT_EQ(p.mtType, c.range);
        EXPECT_EQ(p.distance, 1.5f);
        EXPECT_EQ(p.fKf, 10000.0f);
        EXPECT_EQ(p.lensCorr, 1);
        EXPECT_EQ(p.farBManual, 0.0f);
    }
    // The human body range gave a farBManual of 0 in the loop, so the 600 here does not follow
    // from the range. It goes with the frame size and the last constructor argument, which both
    // differ from the loop.
    MTWrapper wide(ITA_HUMAN_BODY, 256, 192, 0);
    EXPECT_EQ(wide.getMtParams()->farBManual, 600.0f);
}

// One call of parametersControl. isSwitch picks the operand: u for the on/off operations, f for
// the others, and the unused one stays 0. The byte offset lets a single test body look at
// whichever field the operation writes.
struct ControlCase {
    const char *name;
    ITAMCType op;
    bool isSwitch;
    float f;
    uint32_t u;
    int ret;
    size_t offset;   // field in Mt_Params; SIZE_MAX: none checked
};

// No field can start at SIZE_MAX, so the value cannot collide with a real offset, while 0 would be
// the offset of the first member.
constexpr size_t kNone = SIZE_MAX;

// Rows sit on both sides of a limit where there is one: emissivity 1 is taken and 1.0001 refused,
// distance 10000 is taken and 10000.1 refused. Zero is refused for emissivity, distance and
// humidity. NaN needs its own rows because every ordered comparison with it is false, so a check
// written as "below the minimum or above the maximum" would let it through.
const ControlCase kControlCases[] = {
    {"emissivity 0", ITA_SET_EMISS, false, 0.0f, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, emiss)},
    {"emissivity 1", ITA_SET_EMISS, false, 1.0f, 0, 0, offsetof(Mt_Params, emiss)},
    {"emissivity 1.0001", ITA_SET_EMISS, false, 1.0001f, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, emiss)},
    {"emissivity NaN", ITA_SET_EMISS, false, NAN, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, emiss)},
    {"distance 10000", ITA_SET_DISTANCE, false, 10000.0f, 0, 0, offsetof(Mt_Params, distance)},
    {"distance 10000.1", ITA_SET_DISTANCE, false, 10000.1f, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, distance)},
    {"distance 0", ITA_SET_DISTANCE, false, 0.0f, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, distance)},
    {"distance -inf", ITA_SET_DISTANCE, false, -INFINITY, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, distance)},
    {"transmittance 0.5", ITA_SET_TRANSMIT, false, 0.5f, 0, 0, offsetof(Mt_Params, transmit)},
    {"reflected -40", ITA_REFLECT_TEMP, false, -40.0f, 0, 0, offsetof(Mt_Params, reflectTemp)},
    {"reflected NaN", ITA_REFLECT_TEMP, false, NAN, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, reflectTemp)},
    {"reflected inf", ITA_REFLECT_TEMP, false, INFINITY, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, reflectTemp)},
    {"ambient 10000", ITA_SET_ENVIRON, false, 10000.0f, 0, 0, offsetof(Mt_Params, environTemp)},
    {"ambient 10001", ITA_SET_ENVIRON, false, 10001.0f, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, environTemp)},
    {"humidity 1", ITA_SET_HUMI, false, 1.0f, 0, 0, offsetof(Mt_Params, humidity)},
    {"humidity 0", ITA_SET_HUMI, false, 0.0f, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, humidity)},
    {"extra transmittance NaN", ITA_SET_EXTRA_TRANSMIT, false, NAN, 0, ITA_ARG_OUT_OF_RANGE,
     offsetof(Mt_Params, extraTransmit)},
    {"low lens K NaN", ITA_LOW_LENS_CORR_K, false, NAN, 0, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, lowLensCorrK)},
    {"ambient switch 2", ITA_ENVIRON_CORR, true, 0, 2, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, environCorr)},
    {"ambient switch 1", ITA_ENVIRON_CORR, true, 0, 1, 0, offsetof(Mt_Params, environCorr)},
    {"lens switch 0", ITA_LENS_CORR, true, 0, 0, 0, offsetof(Mt_Params, lensCorr)},
    {"temp switch 7", ITA_TEMP_CORR, true, 0, 7, ITA_ARG_OUT_OF_RANGE, offsetof(Mt_Params, tempCorr)},
    {"background ops are the instance's", ITA_SUB_AVGB, false, 5.0f, 0, 0, kNone},
};

// GoogleTest builds a new fixture for each row, so a value accepted in one row cannot leak into
// the next. The package is loaded because some operations, such as the lens factor, answer
// ITA_MT_NOT_READY without it, which would hide the range check.
class ControlTable : public ::testing::TestWithParam<ControlCase> {
protected:
    PackageMeasure m;
};

TEST_P(ControlTable, BoundsAndEffect)
{
    const ControlCase &c = GetParam();
    // A full copy taken before the call is what a refused value is compared with, so the table
    // does not have to repeat the defaults.
    Mt_Params before;
    std::memcpy(&before, m.mt.getMtParams(), sizeof before);
    // The operation code decides whether the pointer is read as a float or as an integer. One
    // 32-bit word serves both, and memcpy carries the float's bits over unchanged, NaN included.
    uint32_t word;
    if (c.isSwitch)
        word = c.u;
    else
        std::memcpy(&word, &c.f, sizeof word);
    ASSERT_EQ(m.mt.parametersControl(c.op, &word), c.ret);
    if (c.offset == kNone)
        return;
    const auto *now = reinterpret_cast<const unsigned char *>(m.mt.getMtParams()) + c.offset;
    const auto *old = reinterpret_cast<const unsigned char *>(&before) + c.offset;
    if (c.ret != 0) {
        // Switch fields are one byte wide and the others are 4-byte floats. Comparing more than
        // one byte for a switch would take in its neighbours.
        EXPECT_EQ(std::memcmp(now, old, c.isSwitch ? 1 : 4), 0) << "a refused value changes nothing";
    } else if (c.isSwitch) {
        EXPECT_EQ(*now, c.u);
    } else {
        // The field is only known as a byte address, so its bytes are copied into a real float
        // instead of being read through a cast pointer.
        float v;
        std::memcpy(&v, now, sizeof v);
        EXPECT_EQ(v, c.f);
    }
}

INSTANTIATE_TEST_SUITE_P(MTWrapper, ControlTable, ::testing::ValuesIn(kControlCases), CaseName());

// Without a package there is no core, and the operations fall into two groups: those that only
// store a parameter already work, those that need the core are refused with ITA_MT_NOT_READY.
TEST(MTWrapperControl, CoreOperationsWaitForThePackage)
{
    MTWrapper mt(ITA_INDUSTRY_LOW, 120, 90, 1);
    float v = 50.0f, out = 0.0f;
    EXPECT_EQ(mt.parametersControl(ITA_LOW_LENS_CORR_K, &v), ITA_MT_NOT_READY);
    // The refusal comes before the store: 50 was passed and the default 110 is still there.
    EXPECT_EQ(mt.getMtParams()->lowLensCorrK, 110.0f);
    EXPECT_EQ(mt.parametersControl(ITA_GET_ENVIRON, &out), ITA_MT_NOT_READY);
    float ambient = 21.5f;
    // An ambient temperature set by the user needs no core, neither to store nor to read back. The
    // same read failed two lines earlier because there was nothing to estimate it from.
    EXPECT_EQ(mt.parametersControl(ITA_SET_ENVIRON, &ambient), 0);
    EXPECT_EQ(mt.parametersControl(ITA_GET_ENVIRON, &out), 0);
    EXPECT_EQ(out, 21.5f);
    EXPECT_EQ(mt.parametersControl(ITA_SET_EMISS, nullptr), ITA_NULL_PTR_ERR);
    EXPECT_EQ(mt.calcTempByY16(0, &out), ITA_MT_NOT_READY);
    // This call returns a temperature and no status, so 0 is all it can give before the package is
    // loaded.
    EXPECT_EQ(mt.smoothFocusTemp(30.0f), 0.0f);
}

// The core keeps a lens factor of its own, so storing the new value in Mt_Params is not enough:
// the call must also hand it on, or readings would go on using the old one.
TEST(MTWrapperControl, LensCoefficientReachesTheCore)
{
    PackageMeasure m;
    float k = 55.0f;
    ASSERT_EQ(m.mt.parametersControl(ITA_LOW_LENS_CORR_K, &k), 0);
    EXPECT_EQ(m.mt.core()->lensCorrK(), 55.0f);
}

// Two results that build up over time: the ambient estimate, taken from the shutter temperatures
// when the user has set none, and the centre value, taken from the frames passed to refreshFrame.
TEST(MTWrapperControl, AmbientEstimateAndCentreRing)
{
    PackageMeasure m;
    Mt_Params &p = *m.mt.getMtParams();
    p.orinalShutterTemp = 24.0f;
    p.realTimeShutterTemp = 40.0f;
    float out = 0.0f;
    ASSERT_EQ(m.mt.parametersControl(ITA_GET_ENVIRON, &out), 0);
    EXPECT_EQ(out, 24.0f);
    // With a count of 0 the estimate was the start temperature, 24. After 3000 the housing's rise
    // matters: it is 40 - 24 = 16 C, limited to 10, and 30 is the current 40 less that limit.
    p.envirTempCount = 3000;
    ASSERT_EQ(m.mt.parametersControl(ITA_GET_ENVIRON, &out), 0);
    EXPECT_EQ(out, 30.0f) << "the housing's rise counts at most 10 C";

    short centre = 0;
    // No frame has been seen yet, so there is no centre value to report.
    EXPECT_EQ(m.mt.parametersControl(ITA_CENTRAL_TEMPER, &centre), ITA_INACTIVE_CALL);
    std::vector<short> frame(120 * 90, 0);
    // The 3x3 window around row 44, column 59 is the centre of a 120x90 frame. All other pixels
    // are 0, so a window that is shifted or too large would pull the mean down.
    for (int r = 43; r <= 45; ++r)
        for (int c = 58; c <= 60; ++c)
            frame[r * 120 + c] = 10;
    frame[44 * 120 + 59] = 12;   // sum 92: mean 10 truncated
    ASSERT_EQ(m.mt.refreshFrame(frame.data(), 120, 90), 0);
    for (int r = 43; r <= 45; ++r)
        for (int c = 58; c <= 60; ++c)
            frame[r * 120 + c] = 20;
    ASSERT_EQ(m.mt.refreshFrame(frame.data(), 120, 90), 0);
    ASSERT_EQ(m.mt.parametersControl(ITA_CENTRAL_TEMPER, &centre), 0);
    // The first frame gives 92 / 9 = 10 and the second 20. The answer is their mean, 15, so it
    // covers the frames seen and not just the latest.
    EXPECT_EQ(centre, 15);
}

// Two ways to write several parameters: setKFB has no status to check here and sorts out bad
// values itself, while setMeasureInfo takes a whole record or refuses it.
TEST(MTWrapperControl, SetKFBAndMeasureInfo)
{
    PackageMeasure m;
    const Mt_Params &p = *m.mt.getMtParams();
    m.mt.setKFB(ITA_FAR_B_MANUAL, 250.0f);
    m.mt.setKFB(ITA_KF, 9000.0f);
    // The field is a 16-bit integer, and 40000 would become negative if it were simply cut to 16
    // bits.
    m.mt.setKFB(ITA_DELTA_Y16Z, 40000.0f);
    // NaN is skipped and the default of 10000 stays. The next call shows that ITA_TEMPTHR is not
    // one of the values setKFB stores: tempThr stays 0.
    m.mt.setKFB(ITA_NEAR_KF_AUTO, NAN);
    m.mt.setKFB(ITA_TEMPTHR, 5.0f);
    EXPECT_EQ(p.farBManual, 250.0f);
    EXPECT_EQ(p.fKf, 9000.0f);
    EXPECT_EQ(p.sDeltaY16, 32767) << "saturates instead of wrapping";
    EXPECT_EQ(p.nearKFAuto, 10000.0f);
    EXPECT_EQ(p.tempThr, 0.0f);

    ITA_MEASURE_INFO info;
    // Starting from the values in force keeps the untouched fields valid, since setMeasureInfo
    // checks and writes the record as a whole.
    m.mt.getMeasureInfo(&info);
    info.emiss = 0.9f;
    info.lowLensCorrK = 70.0f;
    ASSERT_EQ(m.mt.setMeasureInfo(info), 0);
    EXPECT_EQ(p.emiss, 0.9f);
    EXPECT_EQ(m.mt.core()->lensCorrK(), 70.0f);
    info.distance = NAN;
    EXPECT_EQ(m.mt.setMeasureInfo(info), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(p.distance, 1.5f);
    MTWrapper bare(ITA_INDUSTRY_LOW, 120, 90, 1);
    // info still holds the NaN distance, yet the answer is ITA_MT_NOT_READY: the missing package
    // is noticed before the values are checked.
    EXPECT_EQ(bare.setMeasureInfo(info), ITA_MT_NOT_READY);
}

TEST(MTWrapperParams, ParamInfoMirrorsTheParameters)
{
    PackageMeasure m;
    Mt_Params &p = *m.mt.getMtParams();
    p.fpaGear = 3, p.shutterCorr = 1, p.sDeltaY16 = -12, p.realTimeFpaTemp = 27.5f;
    ITA_PARAM_INFO info;
    // The fill pattern makes a field that getParamInfo forgets to write stand out, where zeroed
    // memory could pass for a real value.
    std::memset(&info, 0x5A, sizeof info);
    m.mt.getParamInfo(&info);
    EXPECT_EQ(info.fpaGear, 3);
    EXPECT_EQ(info.distance, 1.5f);
    EXPECT_EQ(info.emiss, 0.95f);
    EXPECT_EQ(info.lensCorr, ITA_ENABLE);
    EXPECT_EQ(info.environCorr, ITA_DISABLE);
    EXPECT_EQ(info.shutterCorr, ITA_ENABLE);
    EXPECT_EQ(info.lowLensCorrK, 110.0f);
    EXPECT_EQ(info.nearKFAuto, 10000.0f);
    EXPECT_EQ(info.realTimeFpaTemp, 27.5f);
    // The parameter is a 16-bit integer and the info field a float, so the value must be converted
    // with its sign, not copied as bytes.
    EXPECT_EQ(info.sDeltaY16, -12.0f);
    EXPECT_EQ(info.fKf, 10000.0f);
}

TEST(MTWrapperParams, SetMtParamsCopiesAtMostTheRecord)
{
    MTWrapper mt(ITA_INDUSTRY_LOW, 120, 90, 1);
    // The block is longer than the record, and the tail keeps its 0xFF bytes, which would read as
    // a set flag wherever they landed.
    std::vector<unsigned char> block(400, 0xFF);
    Mt_Params saved = *mt.getMtParams();
    saved.distance = 7.0f;
    std::memcpy(block.data(), &saved, sizeof saved);
    mt.setMtParams(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(mt.getMtParams()->distance, 7.0f);
    // The bytes past the record would have landed on the front end's own state
    // (the user-ambient flag among it): still unset, so no ambient is reported.
    float out;
    EXPECT_EQ(mt.parametersControl(ITA_GET_ENVIRON, &out), ITA_MT_NOT_READY);
    mt.setMtParams(block.data(), 4);   // a short block only overwrites its bytes
    EXPECT_EQ(mt.getMtParams()->distance, 7.0f);
}

// A restored scene may carry any bit pattern: a field that is not a number
// keeps its value (and is logged), the others are taken.
TEST(MTWrapperParams, RestoredSceneKeepsFieldsThatAreNotNumbers)
{
    MTWrapper mt(ITA_INDUSTRY_LOW, 120, 90, 1);
    CapturedLog log;
    mt.setLogger(&log.logger);
    Mt_Params scene = *mt.getMtParams();
    const Mt_Params before = scene;
    // One good field among five bad ones: distance must be taken although the others are refused.
    // The bad ones cover NaN and both infinities, a plain field and an array entry, and their
    // number is the 5 in the expected log line.
    scene.distance = 3.0f;
    scene.currentShutterTemp = NAN;
    scene.nearKFAuto = INFINITY;
    scene.gFpaTempArray[9] = -INFINITY;
    scene.tempB1 = NAN;
    scene.coefA1 = NAN;
    mt.setMtParams(&scene, sizeof scene);
    const Mt_Params &p = *mt.getMtParams();
    EXPECT_EQ(p.distance, 3.0f);
    EXPECT_EQ(p.currentShutterTemp, before.currentShutterTemp);
    EXPECT_EQ(p.nearKFAuto, before.nearKFAuto);
    EXPECT_EQ(p.gFpaTempArray[9], before.gFpaTempArray[9]);
    EXPECT_EQ(p.tempB1, before.tempB1);
    EXPECT_EQ(p.coefA1, before.coefA1);
    EXPECT_TRUE(log.logged("setMtParams 5 values not finite, kept."));
}

TEST(MTWrapperParams, RestoredSceneKeepsTheLoadedCurveLayout)
{
    PackageMeasure m;
    m.settle(25.0f, 20.0f);
    Mt_Params scene = *m.mt.getMtParams();
    // The curve length describes the buffer that loadData received, so a scene must not replace
    // it: a lookup would then run past the end of the curve.
    scene.curveLength = 30000;   // a scene of another package: the buffer is not that long
    scene.distance = 3.0f;
    m.mt.setMtParams(&scene, sizeof scene);
    EXPECT_EQ(m.mt.getMtParams()->curveLength, m.design.curveLength);
    EXPECT_EQ(m.mt.getMtParams()->distance, 3.0f);
    float t;
    EXPECT_EQ(m.mt.calcTempByY16(32000, &t), 0);   // reads the last entry of the real curve
}

// The first call sets the start and current temperatures. After that, a new latch needs the busy
// flag to go from 0 to 1 between two calls.
TEST(MTWrapperShutter, ColdStartLatchesOnce)
{
    MTWrapper mt(ITA_INDUSTRY_LOW, 120, 90, 1);
    Mt_Params &p = *mt.getMtParams();
    p.realTimeShutterTemp = 31.5f;
    p.realTimeLensTemp = 30.0f;
    ASSERT_EQ(mt.refreshShutterStatus(0, ITA_X16), 0);
    EXPECT_EQ(p.orinalShutterTemp, 31.5f);
    EXPECT_EQ(p.currentShutterTemp, 31.5f);
    EXPECT_EQ(p.currentLensTemp, 30.0f);
    // Not busy: later calls keep the first latch.
    p.realTimeShutterTemp = 33.0f;
    mt.refreshShutterStatus(0, ITA_X16);
    EXPECT_EQ(p.currentShutterTemp, 31.5f);
    // Two calls in one busy period latch the first one's values.
    p.isShutterBusy = 1;
    // This call sees the flag rise and latches 33 C and 111. The next one finds the same busy
    // period, so its 34 C and 222 are ignored.
    mt.refreshShutterStatus(111, ITA_X16);
    p.realTimeShutterTemp = 34.0f;
    mt.refreshShutterStatus(222, ITA_X16);
    EXPECT_EQ(p.currentShutterTemp, 33.0f);
    EXPECT_EQ(p.centerX16, 111);
    p.isShutterBusy = 0;
    // The call with the flag at 0 is needed: the wrapper learns that the busy period has ended
    // only when it is called. Without it the 333 call would look like the same period and 34 C
    // would not be latched.
    mt.refreshShutterStatus(0, ITA_X16);
    p.isShutterBusy = 1;
    mt.refreshShutterStatus(333, ITA_X16);
    EXPECT_EQ(p.currentShutterTemp, 34.0f);
}

// Zero is a valid temperature, so "not latched yet" cannot be told from the stored value being 0.
// If it were, the second call would latch 5 C.
TEST(MTWrapperShutter, HousingAtZeroIsStillAStartedLatch)
{
    MTWrapper mt(ITA_INDUSTRY_LOW, 120, 90, 1);
    Mt_Params &p = *mt.getMtParams();
    p.realTimeShutterTemp = 0.0f;   // a genuinely freezing housing
    mt.refreshShutterStatus(0, ITA_X16);
    p.realTimeShutterTemp = 5.0f;
    mt.refreshShutterStatus(0, ITA_X16);
    EXPECT_EQ(p.currentShutterTemp, 0.0f) << "only a shutter closing latches again";
}

TEST(MTWrapperShutter, RestoredStartTemperatureOutOfRangeIsReplaced)
{
    MTWrapper mt(ITA_INDUSTRY_LOW, 120, 90, 1);
    Mt_Params &p = *mt.getMtParams();
    // A start temperature can arrive with a restored scene, before the first call. At 150 C it is
    // not believed, and the current housing temperature takes its place.
    p.orinalShutterTemp = 150.0f;
    p.realTimeShutterTemp = 28.0f;
    mt.refreshShutterStatus(0, ITA_X16);
    EXPECT_EQ(p.orinalShutterTemp, 28.0f);
}

TEST(MTWrapperPackage, LoadDataCopiesTheHeader)
{
    PackageMeasure m;
    const Mt_Params &p = *m.mt.getMtParams();
    EXPECT_EQ(p.fpaGearCount, 3);
    EXPECT_EQ(p.gFpaTempArray[2], 30.0f);
    EXPECT_EQ(p.gDistanceArray[0], 0.5f);
    EXPECT_EQ(p.gDistanceArray[1], 1.5f);
    EXPECT_EQ(p.curveStartTemp, -30.0f);
    EXPECT_EQ(p.curveLength, 2300);
    EXPECT_EQ(p.fieldType, 1);
    // The core exists only once a package has been accepted, which is what ends the
    // ITA_MT_NOT_READY answers.
    ASSERT_NE(m.mt.core(), nullptr);
}

TEST(MTWrapperPackage, UnsupportedLayoutsAreRefused)
{
    std::vector<short> curves(400), fpa(12, 1000);
    const struct {
        int gears, distances, length;
    } cases[] = {{0, 2, 100}, {11, 2, 100}, {3, 1, 100}, {3, 4, 100}, {3, 2, 0}};
    // Each row departs in one value from 3 gears, 2 distances and 100 entries, so each refusal has
    // a single cause. A refused header must also leave the wrapper without a core.
    for (const auto &c : cases) {
        MTWrapper mt(ITA_INDUSTRY_LOW, 120, 90, 1);
        DATA_HEAD h = make_header(c.gears, c.length, -30, 1, c.distances);
        EXPECT_EQ(mt.loadData(&h, fpa.data(), curves.data()), ITA_WRONG_PACKAGE_HEADER);
        float t;
        EXPECT_EQ(mt.calcTempByY16(0, &t), ITA_MT_NOT_READY);
    }
}

TEST(MTWrapperConfig, MatchingEntryAppliesPresentValuesOnly)
{
    PackageMeasure m;
    const Mt_Params &p = *m.mt.getMtParams();
    EXPECT_EQ(m.mt.loadConfig(nullptr, 0, ITA_INDUSTRY_LOW, ITA_ANGLE_25), ITA_NO_MT_CONF);
    ITA_MT_CONFIG e[2];
    // Clearing the entries also clears their present flags, so a value counts only where the test
    // sets its flag.
    std::memset(e, 0, sizeof e);
    e[0].lensType = ITA_ANGLE_56, e[0].mtType = ITA_INDUSTRY_LOW;
    e[1].lensType = ITA_ANGLE_25, e[1].mtType = ITA_INDUSTRY_LOW;
    e[1].distance = 2.5f, e[1].present[MT_CONFIG_DISTANCE] = 1;
    e[1].lowLensCorrK = 80.0f, e[1].present[MT_CONFIG_LOW_LENS_CORR_K] = 1;
    e[1].coefA1 = 9.0f, e[1].present[MT_CONFIG_COEF_A1] = 2;   // only exactly 1 counts
    // Only the first entry is offered, and its lens differs. The match in e[1] lies beyond the
    // count and must not be found.
    EXPECT_EQ(m.mt.loadConfig(e, 1, ITA_INDUSTRY_LOW, ITA_ANGLE_25), ITA_NO_MT_CONF);
    EXPECT_EQ(p.distance, 1.5f);
    // The distance in this entry is good, but the NaN beside it refuses the whole entry. All
    // present values are therefore checked before the first one is written.
    e[1].coefB1 = NAN, e[1].present[MT_CONFIG_COEF_B1] = 1;
    EXPECT_EQ(m.mt.loadConfig(e, 2, ITA_INDUSTRY_LOW, ITA_ANGLE_25), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(p.distance, 1.5f) << "nothing of a refused entry applies";
    // The NaN stays in the entry but is no longer marked present, so it is not checked and the
    // entry goes through.
    e[1].present[MT_CONFIG_COEF_B1] = 0;
    ASSERT_EQ(m.mt.loadConfig(e, 2, ITA_INDUSTRY_LOW, ITA_ANGLE_25), 0);
    EXPECT_EQ(p.distance, 2.5f);
    EXPECT_EQ(m.mt.core()->lensCorrK(), 80.0f);
    EXPECT_EQ(p.coefA1, -0.000115399f);
}

TEST(MTWrapperConfig, ValuesInForceAreLoggedWheneverTheTextHasEntries)
{
    PackageMeasure m;
    CapturedLog log;
    m.mt.setLogger(&log.logger);
    // The values line and the refusal line share their start.
    auto count = [&](bool refusal) {
        // The flag chooses the kind: a line counts when it has the common start and when "ret =
        // -21" is there for refusals, or absent for value lines.
        int n = 0;
        for (const std::string &l : log.lines)
            n += l.find("MTWrapper::loadConfig  ") != std::string::npos &&
                 (l.find("ret = -21") != std::string::npos) == refusal;
        return n;
    };
    ITA_MT_CONFIG e;
    std::memset(&e, 0, sizeof e);
    e.lensType = ITA_ANGLE_56, e.mtType = ITA_INDUSTRY_LOW;
    // The values line depends on having entries, the refusal on finding no match. An entry for
    // another lens therefore gives both lines, an empty list only the refusal, and a match only
    // the values.
    const struct {
        const ITA_MT_CONFIG *entries;
        int count;
        ITAFieldAngle lens;
        int ret, valueLines, refusals;
    } cases[] = {
        {nullptr, 0, ITA_ANGLE_56, ITA_NO_MT_CONF, 0, 1},
        {&e, 1, ITA_ANGLE_25, ITA_NO_MT_CONF, 1, 1},
        {&e, 1, ITA_ANGLE_56, 0, 1, 0},
    };
    for (const auto &c : cases) {
        // Lines from the previous case would otherwise be counted again.
        log.lines.clear();
        EXPECT_EQ(m.mt.loadConfig(c.entries, c.count, ITA_INDUSTRY_LOW, c.lens), c.ret);
        EXPECT_EQ(count(false), c.valueLines) << c.count << " " << c.lens;
        EXPECT_EQ(count(true), c.refusals) << c.count << " " << c.lens;
    }
    // log is declared after m and is destroyed first, so it is detached before m could be left
    // pointing to it.
    m.mt.setLogger(nullptr);
}

TEST(MTWrapperUnsupported, ReferencePointFitBelongsToTecModules)
{
    PackageMeasure m;
    float f = 0.0f;
    short s = 0;
    EXPECT_EQ(m.mt.AutoCorrectTemp(&f, &s, 1), ITA_UNSUPPORT_OPERATION);
    EXPECT_EQ(m.mt.getTECParams(), nullptr);
}

TEST(MTWrapperHelpers, BitsValue)
{
    const unsigned char d[4] = {0x34, 0x12, 0xF0, 0x0F};
    // The bytes are read low byte first: 0x34, 0x12 form 0x1234, and eight bits from bit 4 upwards
    // are 0x23.
    EXPECT_EQ(MTWrapper::getBitsValue(d, 0, 2, 4, 8), 0x23u);
    // The full 32-bit width is a case of its own, because shifting a 32-bit 1 by 32 to build the
    // mask is undefined in C++.
    EXPECT_EQ(MTWrapper::getBitsValue(d, 0, 4, 0, 32), 0x0FF01234u);
    // Five bytes do not fit a 32-bit result, and in the next call bits 30 to 33 lie beyond the two
    // bytes given. Both answer 0.
    EXPECT_EQ(MTWrapper::getBitsValue(d, 0, 5, 0, 8), 0u);
    EXPECT_EQ(MTWrapper::getBitsValue(d, 0, 2, 30, 4), 0u);
}

}  // namespace
