// The raw-to-temperature chain on small hand-made curves whose lookups can be
// followed by hand: curve start 20.0 C, ten entries; the lower gear block rises
// 10 counts per entry, the upper one 20.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CMeasureTempCore.h"
#include "ERROR.h"
#include "nEmissCurve.h"
#include "support/case_name.h"

namespace {

// Entries are 0.1 C apart, so the curve covers 20.0 to 20.9 C. An index one past the end reads
// 21.0 C and stands for everything at or above the last entry.
constexpr int kLen = 10;

// Raw 25 is the usual probe: with the shutter at 20.0 C the base is entry 0, which is 100, and 100
// + 25 = 125. The first entry above that is 130 at index 3, hence 20.3 C. Tests change p and
// convert again on the same core.
class HandCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k < kLen; ++k) {
            // The four blocks are ordered by gear and then by distance, near before far. Both
            // distances of a gear are equal here, so a test of the distance mix has to change the
            // far block itself.
            curves[k] = curves[kLen + k] = static_cast<short>(100 + 10 * k);
            curves[2 * kLen + k] = curves[3 * kLen + k] = static_cast<short>(100 + 20 * k);
        }
        p.fpaGearCount = 2;
        p.gFpaTempArray[0] = 20.0f;
        p.gFpaTempArray[1] = 30.0f;
        p.distanceCount = 2;
        p.gDistanceArray[0] = 0.5f;
        p.gDistanceArray[1] = 1.5f;
        p.curveStartTemp = 20.0f;
        p.curveLength = kLen;
        // All shutter temperatures equal the curve start, so the base is entry 0 and a shutter
        // drift is zero until a test moves one of them.
        p.currentShutterTemp = p.realTimeShutterTemp = p.orinalShutterTemp = 20.0f;
        p.nearKFAuto = p.farKFAuto = p.nearKFManual = p.farKFManual = 10000.0f;
        p.fKf = 10000.0f;
        // This is the second calibration distance, where the far curve stands alone and the
        // distance polynomial is not applied.
        p.distance = 1.5f;
        p.emiss = p.transmit = p.extraTransmit = 1.0f;
        p.humidity = 0.6f;
        p.reflectTemp = 23.0f;
        p.fieldType = 1;
        p.mtType = 1;
        p.tempA0 = p.tempA1 = 1.0f;
    }

    float convert(short y16, int expectRet = 0)
    {
        // A failed conversion leaves this value in place, so callers can tell it from any
        // temperature on these curves.
        float t = -999.0f;
        EXPECT_EQ(core.GetTempByY16(t, y16), expectRet) << "y16 " << y16;
        return t;
    }

    Mt_Params p{};
    short curves[4 * kLen];
    // Declared after p and curves because it takes their addresses. SetUp fills both only after
    // construction, and later changes to p take effect on the next conversion, except for the gear
    // and the drift coefficients, which the tests hand over with refreshGear and RefreshCorrK.
    CMeasureTempCore core{&p, 120, 90, curves};
};

struct ConvCase {
    const char *name;
    short y16;
    float shutter;
    float farB;       // x100 C
    int mtType;
    int gear;
    float fpa;
    float farKF;      // x10000
    float nearKF;     // x10000
    float expect;
    int ret;
};

// A shutter at 20.5 C starts from entry 5: 150 + 25 = 175 finds 180 at index 8, so 20.8 C. One
// beyond the curve starts from the last entry: 190 - 85 = 105 gives 20.1 C. The blend mixes 20.3 C
// from the lower gear with 20.2 C from the upper one by the FPA temperature: at 22.5 C, a quarter
// of the way, 20.275 C. A gain of 2 makes 15 counts 30, so 130 finds 140.
const ConvCase kConvCases[] = {
    {"ceiling between entries", 25, 20.0f, 0, 1, 0, 20, 10000, 10000, 20.3f, 0},
    {"equal entry takes the next", 20, 20.0f, 0, 1, 0, 20, 10000, 10000, 20.3f, 0},
    {"below the curve", -50, 20.0f, 0, 1, 0, 20, 10000, 10000, 20.0f, 0},
    {"equal to the first entry", 0, 20.0f, 0, 1, 0, 20, 10000, 10000, 20.0f, 0},
    {"equal to the last entry", 90, 20.0f, 0, 1, 0, 20, 10000, 10000, 21.0f, 0},
    {"above the curve", 500, 20.0f, 0, 1, 0, 20, 10000, 10000, 21.0f, 0},
    {"shutter 0.05 below the start", 25, 19.95f, 0, 1, 0, 20, 10000, 10000, 20.3f, 0},
    {"shutter 0.1 below the start", 25, 19.9f, 0, 1, 0, 20, 10000, 10000, 0, ITA_INVALIDE_ENVIRTEMP},
    {"shutter inside the curve", 25, 20.5f, 0, 1, 0, 20, 10000, 10000, 20.8f, 0},
    {"shutter beyond the curve", -85, 25.0f, 0, 1, 0, 20, 10000, 10000, 20.1f, 0},
    {"truncated toward zero", 25, 20.0f, 5, 1, 0, 20, 10000, 10000, 20.3f, 0},
    {"body range keeps hundredths", 25, 20.0f, 5, 0, 0, 20, 10000, 10000, 20.35f, 0},
    {"negative truncated toward zero", 25, 20.0f, -2235, 1, 0, 20, 10000, 10000, -2.0f, 0},
    {"negative body range", 25, 20.0f, -2235, 0, 0, 20, 10000, 10000, -2.05f, 0},
    {"gear blend halfway", 25, 20.0f, 0, 0, 1, 25.0f, 10000, 10000, 20.25f, 0},
    {"gear blend quarter", 25, 20.0f, 0, 0, 1, 22.5f, 10000, 10000, 20.275f, 0},
    {"top gear uses one block", 25, 20.0f, 0, 0, 2, 35.0f, 10000, 10000, 20.3f, 0},
    {"zero far gain", 25, 20.0f, 0, 1, 0, 20, 0, 10000, 0, ITA_INVALID_KF_ERROR},
    {"zero near gain, far lens", 25, 20.0f, 0, 1, 0, 20, 10000, 0, 20.3f, 0},
    {"gain 2 doubles the signal", 15, 20.0f, 0, 1, 0, 20, 20000, 10000, 20.4f, 0},
};

// HandCore is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class ConvTable : public HandCore, public ::testing::WithParamInterface<ConvCase> {};

TEST_P(ConvTable, ExactTemperature)
{
    const ConvCase &c = GetParam();
    p.currentShutterTemp = c.shutter;
    p.farBAuto = c.farB;
    p.mtType = c.mtType;
    p.realTimeFpaTemp = c.fpa;
    p.farKFAuto = c.farKF;
    p.nearKFAuto = c.nearKF;
    // The gear does not follow from the FPA temperature set above; it has to be passed in
    // separately.
    core.refreshGear(c.gear);
    float t = -999.0f;
    ASSERT_EQ(core.GetTempByY16(t, c.y16), c.ret);
    if (c.ret == 0)
        EXPECT_NEAR(t, c.expect, 1e-4f);
    else
        EXPECT_EQ(t, -999.0f) << "a failed conversion writes no temperature";
}

INSTANTIATE_TEST_SUITE_P(HandCurves, ConvTable, ::testing::ValuesIn(kConvCases), CaseName());

TEST(CurveCeiling, SearchesMatchTheForwardScan)
{
    // The fixed seed makes the curves and probes the same on each run, so a failure can be
    // repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        const int len = 1 + static_cast<int>(rng() % 300);
        std::vector<short> curve(len);
        int v = -500 + static_cast<int>(rng() % 1000);
        for (short &c : curve) {
            // Steps of 0 to 3 keep the curve from falling, which the searches rely on, and repeat
            // values often enough to test runs of equal entries.
            v += static_cast<int>(rng() % 4);   // plateaus included
            c = static_cast<short>(v);
        }
        for (int probe = 0; probe < 200; ++probe) {
            // Probes run from 20 below the first entry to 19 above the last, so both end cases are
            // met as well as the inside.
            const int x = curve.front() - 20 + static_cast<int>(rng() % (curve.back() - curve.front() + 40));
            // The plain scan defines the answer: the first index whose entry is greater than x. On
            // 100, 110, 110, 120 a probe of 110 gives 3. Its loop needs no length check because x
            // is already known to be below the last entry.
            int expect;
            if (x <= curve[0])
                expect = 0;
            else if (x >= curve[len - 1])
                expect = len;
            else
                for (expect = 1; curve[expect] <= x; ++expect) {
                }
            ASSERT_EQ(CMeasureTempCore::curveCeiling(curve.data(), len, x), expect) << "len " << len << " x " << x;
            // Hints run from -1 to len, so they include positions just outside the curve on both
            // sides. A poor hint may cost time but must not change the result.
            const int hint = static_cast<int>(rng() % (len + 2)) - 1;
            ASSERT_EQ(CMeasureTempCore::curveCeilingNear(curve.data(), len, x, hint), expect)
                << "len " << len << " x " << x << " hint " << hint;
        }
    }
}

TEST_F(HandCore, DistanceMixesNearAndFarOnTheWideLens)
{
    for (int k = 0; k < kLen; ++k)
        curves[kLen + k] = static_cast<short>(100 + 20 * k);   // far curve differs
    p.fieldType = 3;
    p.distanceCompen = 1;
    // Type 0 is not cut to tenths; with the cut, the mix of 20.25 C could not be told from 20.2 C.
    p.mtType = 0;
    p.distance = 0.5f;
    EXPECT_NEAR(convert(25), 20.3f, 1e-4f);   // near alone
    p.distance = 1.5f;
    EXPECT_NEAR(convert(25), 20.2f, 1e-4f);   // far alone
    p.distance = 1.0f;
    EXPECT_NEAR(convert(25), 20.25f, 1e-4f);
    p.distanceCompen = 0;
    EXPECT_NEAR(convert(25), 20.3f, 1e-4f);   // near without compensation
}

TEST_F(HandCore, DistancePolynomialOnlyAwayFromTheCalibrationDistance)
{
    p.distanceCompen = 1;
    p.mtType = 2;
    // At 3 m the factor is 1.3 and the constant 1.5, so 20.3 C becomes 27.89 and is cut to 27.8 C.
    // Applied at 1.5 m, the same terms would give about 24.1 C, so the first check would notice
    // it.
    p.coefA1 = 0.0f, p.coefA2 = 0.0f, p.coefB1 = 0.1f, p.coefB2 = 1.0f, p.coefC1 = 0.5f, p.coefC2 = 0.0f;
    p.distance = 1.5f;
    EXPECT_NEAR(convert(25), 20.3f, 1e-4f);
    EXPECT_EQ(p.correctDistance, 1.5f);
    p.distance = 3.0f;
    const float t = (0.1f * 3.0f + 1.0f) * 20.3f + 0.5f * 3.0f;
    EXPECT_NEAR(convert(25), std::trunc(t * 10.0f) / 10.0f, 1e-4f);
}

TEST_F(HandCore, EmissivityThresholdAndPercentRounding)
{
    p.emissCorr = 1;
    p.reflectTemp = 0.0f;
    p.mtType = 0;
    const float plain = convert(25);
    // This core still treats 0.98 as no correction and acts from 0.97, unlike the TEC core, which
    // already acts at 0.98.
    for (float e : {1.0f, 0.99f, 0.98f}) {
        p.emiss = e;
        EXPECT_EQ(convert(25), plain) << e;
    }
    p.emiss = 0.97f;
    EXPECT_GT(convert(25), plain);

    // 0.53 is 53 %: a truncating conversion would have used 52 (0.53f * 100 < 53).
    p.emiss = 0.53f;
    // The index of the reflected 0 C in the radiance table, which EmissCorrection takes in place
    // of a temperature. The target temperature goes in as tenths of a degree.
    const int r = core.GetY16FromT(0);
    const float at53 = core.EmissCorrection(static_cast<short>(plain * 10.0f), 53, r) / 10.0f;
    const float at52 = core.EmissCorrection(static_cast<short>(plain * 10.0f), 52, r) / 10.0f;
    // If both percentages gave the same value, the last check could not tell rounding from
    // truncation.
    ASSERT_NE(at53, at52);
    EXPECT_FLOAT_EQ(convert(25), at53);
}

TEST_F(HandCore, AmbientCorrectionSegments)
{
    p.environCorr = 1;
    // Type 0 keeps the decimals of the offsets, which the cut to tenths would remove. Ambient
    // below 33 C lowers the reading here and ambient above it raises it: at 17.9 C, 20.3 becomes
    // 17.5346.
    p.mtType = 0;
    const struct {
        float ambient;
        float offset;
    } cases[] = {{17.9f, -2.7654f}, {20.0f, -2.356f}, {33.0f, 0.0f}, {40.0f, 0.915f}, {43.1f, 1.6007996f}};
    for (const auto &c : cases) {
        p.environTemp = c.ambient;
        EXPECT_NEAR(convert(25), 20.3f + c.offset, 1e-4f) << c.ambient;
    }
}

TEST_F(HandCore, FinalCorrectionThresholdUsesLowerPairAtEquality)
{
    p.tempCorr = 1;
    p.mtType = 0;
    p.tempA0 = 2.0f, p.tempB0 = 1.0f, p.tempA1 = 3.0f, p.tempB1 = -1.0f;
    // The reading equals the threshold, so the lower pair applies: 2 x 20.3 + 1 = 41.6 C. With
    // 20.2 below, the reading is above it and the upper pair gives 59.9 C.
    p.tempThr = 20.3f;
    EXPECT_NEAR(convert(25), 2.0f * 20.3f + 1.0f, 1e-4f);
    p.tempThr = 20.2f;
    EXPECT_NEAR(convert(25), 3.0f * 20.3f - 1.0f, 1e-4f);
}

TEST_F(HandCore, OutOfRangeRawValuesSaturateInsteadOfWrapping)
{
    // Humidity scaling pushes 32767 past the int16 range: the reading stays at
    // the hot end of the curve instead of wrapping to its cold end.
    p.humiCorr = 1;
    p.humidity = 0.01f;
    EXPECT_NEAR(convert(32767), 21.0f, 1e-4f);
    p.humiCorr = 0;
    // A lens drift of 10 C x 110 counts pushes -32000 below -32768.
    p.lensCorr = 1;
    p.lowLensCorrK = 110.0f;
    // A changed coefficient is handed over by this call. The lens temperatures set after it are
    // read at conversion time and need no second call.
    core.RefreshCorrK();
    p.realTimeLensTemp = 30.0f;
    p.currentLensTemp = 20.0f;
    EXPECT_NEAR(convert(-32000), 20.0f, 1e-4f);
    // A drift beyond the int range (a wild coefficient) still ends at the curve's
    // ends, in both directions.
    p.lowLensCorrK = 1e30f;
    core.RefreshCorrK();
    // A positive drift is subtracted, so a huge one drives even the highest raw value to the cold
    // end; the negative coefficient below drives the lowest one to the hot end.
    EXPECT_NEAR(convert(32767), 20.0f, 1e-4f);
    p.lowLensCorrK = -1e30f;
    core.RefreshCorrK();
    EXPECT_NEAR(convert(-32768), 21.0f, 1e-4f);
}

TEST_F(HandCore, GearsAtOneTemperatureHaveNoBlend)
{
    p.mtType = 0;
    // The blend divides by the distance between the two gear temperatures, which is now zero, so
    // gear 1 has no usable weight.
    p.gFpaTempArray[1] = p.gFpaTempArray[0];
    p.realTimeFpaTemp = 20.0f;
    core.refreshGear(1);
    convert(25, ITA_FPA_TEMP_ARRAY_ERROR);
}

TEST_F(HandCore, SingleCurveAppliesTheDriftsAndTheCurvesGain)
{
    p.lowLensCorrK = 10.0f;
    core.RefreshCorrK();
    p.lensCorr = 1;
    p.realTimeLensTemp = 21.0f;   // 10 counts less: 125 -> 115, first entry above is 120
    p.currentLensTemp = 20.0f;
    p.farBAuto = 50.0f;           // +0.5 C on the far curve only
    p.gFpaTempArray[1] = p.gFpaTempArray[0];   // an unusable blend does not concern one curve
    core.refreshGear(1);
    float t = -999.0f;
    // The flag 1 marks the far curve and brings in farBAuto, giving 20.7 C; with 0 the same counts
    // read 20.2 C.
    ASSERT_EQ(core.GetSingleCurveTemperature(t, 25, curves + kLen, kLen, 1, nullptr, nullptr), 0);
    EXPECT_NEAR(t, 20.2f + 0.5f, 1e-4f);
    ASSERT_EQ(core.GetSingleCurveTemperature(t, 25, curves, kLen, 0, nullptr, nullptr), 0);
    EXPECT_NEAR(t, 20.2f, 1e-4f);
    p.currentShutterTemp = 19.0f;
    EXPECT_EQ(core.GetSingleCurveTemperature(t, 25, curves, kLen, 0, nullptr, nullptr), ITA_INVALIDE_ENVIRTEMP);
}

TEST_F(HandCore, LensAndShutterDriftMoveTheRawValue)
{
    p.lowLensCorrK = 10.0f;
    p.lowShutterCorrK = 10.0f;
    core.RefreshCorrK();
    p.lensCorr = 1;
    p.realTimeLensTemp = 21.0f;
    p.currentLensTemp = 20.0f;   // +1 C: 10 counts less
    EXPECT_NEAR(convert(25), 20.2f, 1e-4f);
    p.lensCorr = 0;
    p.shutterCorr = 1;
    // The signs are opposite: a warmer lens takes counts off, while a warmer shutter adds them, so
    // 125 becomes 135 and finds 140 at index 4.
    p.orinalShutterTemp = 19.0f;   // shutter 1 C above start: 10 counts more
    EXPECT_NEAR(convert(25), 20.4f, 1e-4f);
}

// An input that is not a number fails the conversion with a code and leaves
// the output alone; it used to become index 0 or a saturated index and give a
// believable temperature (a NaN shutter 24.9 C, +inf 200.0 C, a NaN KF -30 C).
struct NonFiniteCase {
    const char *name;
    // A pointer to a member lets one test body spoil a different field in each row.
    float Mt_Params::*field;
    float value;
    uint8_t Mt_Params::*enable;  // the correction that reads the field, if any
    int expected;
};

class NonFiniteInput : public HandCore, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(NonFiniteInput, RefusesTheConversion)
{
    const NonFiniteCase &c = GetParam();
    // The switch is turned on before the first conversion, so that conversion also proves that the
    // correction works with the fixture's finite values.
    if (c.enable != nullptr) {
        p.*c.enable = 1;
    }
    convert(25);   // the conversion itself works
    p.*c.field = c.value;
    EXPECT_EQ(convert(25, c.expected), -999.0f);
    std::vector<short> frame(8 * 4, 25);
    std::vector<float> out(frame.size(), -999.0f);
    // Both matrix paths must refuse with the same code as the single conversion, not fill the
    // output with temperatures.
    EXPECT_EQ(core.calcMatrixFromCurveOld(out.data(), frame.data(), 8, 4, 0, 0, 8, 4, 1.5f), c.expected);
    EXPECT_EQ(core.GetTempMatrixByY16(out.data(), frame.data(), 8, 4, 0, 0, 8, 4, 1.5f), c.expected);
    float single = -999.0f;
    // The single-curve call is made only for the rows that expect a sensor or gain code; the
    // humidity and ambient rows leave it out.
    if (c.expected != ITA_ARG_OUT_OF_RANGE) {
        EXPECT_EQ(core.GetSingleCurveTemperature(single, 25, curves, kLen, 0, nullptr, nullptr), c.expected);
    }
    EXPECT_EQ(single, -999.0f);
}

// Gains and offsets are checked even when the current path does not use them: the near gain fails
// here on a far lens, although a near gain of zero passes in the conversion table.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NonFiniteInput,
    ::testing::Values(
        NonFiniteCase{"ShutterNaN", &Mt_Params::currentShutterTemp, NAN, nullptr, ITA_INVALID_SENSOR_VALUE},
        NonFiniteCase{"ShutterInf", &Mt_Params::currentShutterTemp, INFINITY, nullptr, ITA_INVALID_SENSOR_VALUE},
        NonFiniteCase{"CurveStartNaN", &Mt_Params::curveStartTemp, NAN, nullptr, ITA_INVALID_SENSOR_VALUE},
        NonFiniteCase{"FpaNaN", &Mt_Params::realTimeFpaTemp, NAN, nullptr, ITA_INVALID_SENSOR_VALUE},
        NonFiniteCase{"HousingNaN", &Mt_Params::realTimeShutterTemp, NAN, nullptr, ITA_INVALID_SENSOR_VALUE},
        NonFiniteCase{"LensNaN", &Mt_Params::realTimeLensTemp, NAN, &Mt_Params::lensCorr, ITA_INVALID_SENSOR_VALUE},
        NonFiniteCase{"StartShutterInf", &Mt_Params::orinalShutterTemp, -INFINITY, &Mt_Params::shutterCorr,
                      ITA_INVALID_SENSOR_VALUE},
        NonFiniteCase{"NearKFNaN", &Mt_Params::nearKFAuto, NAN, nullptr, ITA_INVALID_KF_ERROR},
        NonFiniteCase{"FarKFInf", &Mt_Params::farKFManual, INFINITY, nullptr, ITA_INVALID_KF_ERROR},
        NonFiniteCase{"FarBNaN", &Mt_Params::farBAuto, NAN, nullptr, ITA_INVALID_KF_ERROR},
        NonFiniteCase{"GlobalKFNaN", &Mt_Params::fKf, NAN, nullptr, ITA_INVALID_KF_ERROR},
        NonFiniteCase{"HumidityNaN", &Mt_Params::humidity, NAN, &Mt_Params::humiCorr, ITA_ARG_OUT_OF_RANGE},
        NonFiniteCase{"AmbientNaN", &Mt_Params::environTemp, NAN, &Mt_Params::environCorr, ITA_ARG_OUT_OF_RANGE}),
    [](const auto &info) { return std::string(info.param.name); });

// The radiometric tables and the truncation would take a temperature that is
// not a number as index 0: the conversion stops before them.
TEST_F(HandCore, NonFiniteDistanceCoefficientFailsTheConversion)
{
    p.distanceCompen = 1;
    // Away from the calibration distance of 1.5 m, since at that distance the coefficients are not
    // used and a NaN among them would go unnoticed.
    p.distance = 3.0f;
    p.emissCorr = 1;
    p.emiss = 0.9f;
    convert(25);
    p.coefA1 = NAN;
    convert(25, ITA_ARG_OUT_OF_RANGE);
}

TEST_F(HandCore, NonFiniteFpaOffsetCoefficientFailsTheConversionBelowFiveDegrees)
{
    p.fDeltaY16jA = NAN;
    p.realTimeFpaTemp = 20.0f;
    convert(25);   // above 5 C the offset is not taken
    p.realTimeFpaTemp = 4.0f;
    convert(25, ITA_ARG_OUT_OF_RANGE);
}

TEST_F(HandCore, NonFiniteParametersFailTheConversion)
{
    p.mtType = 0;
    p.tempCorr = 1;
    p.tempA0 = NAN;
    // The threshold lies far above 20.3 C, so the lower pair with the NaN factor is the one
    // applied.
    p.tempThr = 100.0f;
    convert(25, ITA_ARG_OUT_OF_RANGE);
    // Switched off so that the NaN left in tempA0 cannot cause the second failure, which has to
    // come from the emissivity.
    p.tempCorr = 0;
    p.emissCorr = 1;
    p.emiss = 0.004f;   // rounds to 0 %
    convert(25, ITA_ARG_OUT_OF_RANGE);
}

TEST_F(HandCore, RadianceIndexAndCorrectionBasics)
{
    // Temperatures outside the table end at its first or last index instead of reading beyond it.
    EXPECT_EQ(core.GetY16FromT(-1000), 0);
    EXPECT_EQ(core.GetY16FromT(30000), EMISS_TABLE_LAST);
    // The lookup is the inverse of the table: the entry at the index found for 1000 is 1000 again.
    EXPECT_EQ(nEmissCurve[core.GetY16FromT(1000)], 1000);
    // A factor of 0 % would divide by zero, so a fixed 21000 is returned whatever the target is.
    EXPECT_EQ(core.EmissCorrection(250, 0, 100), 21000.0f);
    // A target at the background's temperature is unchanged at any factor.
    const int r = core.GetY16FromT(5000);
    // Target and background give the same radiance, and a mix of two equal shares is that radiance
    // again, at 40 % as at any other factor. The tolerance of 1 is one table unit of rounding.
    EXPECT_NEAR(core.EmissCorrection(5000, 40, r), 5000.0f, 1.0f);
}

}  // namespace
