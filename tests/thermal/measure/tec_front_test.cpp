// TEC measurement front end: its controls and refusals, the matrices, the
// range tests and the fit of gain and offset to reference points.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <vector>

#include "support/captured_log.h"
#include "support/case_name.h"
#include "tec_fixture.h"

namespace {

using measure_test::TecMeasure;

// The instance is used straight after construction, before loadData has given it a page. Each
// conversion, matrix and range call then answers with ITA_MT_NOT_READY, whatever its other
// arguments are.
TEST(TecFront, RefusesWithoutACurvePage)
{
    MTTEC mt(ITA_INDUSTRY_LOW, 120, 90, 2);
    float t = 0.0f;
    short y = 0;
    int out = 0;
    short frame[16] = {};
    float matrix[16];
    EXPECT_EQ(mt.calcTempByY16(100, &t), ITA_MT_NOT_READY);
    EXPECT_EQ(mt.calcY16ByTemp(30.0f, &y), ITA_MT_NOT_READY);
    EXPECT_EQ(mt.calcTempMatrix(frame, 4, 4, 1.0f, 0, 0, 4, 4, ITA_NORMAL_MATRIX, matrix), ITA_MT_NOT_READY);
    EXPECT_EQ(mt.isChangeRange(frame, 4, 4, 0, 0.1f, 0.1f, 100, 90, &out), ITA_MT_NOT_READY);
    // The fixture passes null for the first two pointers too and still converts afterwards, so it
    // is the third one, the curve page, that is refused here.
    EXPECT_EQ(mt.loadData(nullptr, nullptr, nullptr), ITA_NULL_PTR_ERR);
    EXPECT_EQ(mt.getMtParams(), nullptr);
    EXPECT_EQ(mt.refreshShutterStatus(0, ITA_Y16), ITA_UNSUPPORT_OPERATION);
}

TEST(TecFront, GearChoiceSetsTheGearsAmbient)
{
    // Declared before the measurement, so it is destroyed after it: the measurement holds a
    // pointer to this logger for its whole life.
    CapturedLog log;
    TecMeasure m;
    m.mt.setLogger(&log.logger);
    const struct {
        int gear;
        float ambient;
    } cases[] = {{0, 3.0f}, {1, 23.0f}, {-1, 3.0f}, {2, 23.0f}};
    for (const auto &c : cases) {
        // 31 and 28 are neither of the two ambients, and they are set again in each pass, so a
        // field that the gear choice failed to write would show.
        float reflect = 31.0f;
        ASSERT_EQ(m.mt.parametersControl(ITA_REFLECT_TEMP, &reflect), 0);
        m.params().windowTemp = 28.0f;
        m.params().gear = c.gear;
        int g = 5;
        // The return code reports no gear through g, yet the call still has its side effect: the
        // reflected and window temperatures are overwritten with the gear's ambient.
        EXPECT_EQ(m.mt.calcFPAGear(&g), ITA_UNSUPPORT_OPERATION) << c.gear;
        EXPECT_EQ(g, 5) << "the instance keeps its gear";
        EXPECT_FLOAT_EQ(m.params().reflectTemp, c.ambient) << c.gear;
        EXPECT_FLOAT_EQ(m.params().windowTemp, c.ambient) << c.gear;
    }
    EXPECT_TRUE(log.logged("change FPAGear gear=1 old=5"));
}

// value goes to the call either as a float or as a uint32_t, depending on isSwitch. The result is
// then read from the record at offset as one byte for a switch, as an int32_t when isInt is set,
// and as a float otherwise.
struct ControlCase {
    const char *name;
    ITAMCType op;
    float value;      // floats; switches take (uint32_t)value
    bool isSwitch;
    int expected;
    size_t offset;    // field of the record written
    float stored;     // its value afterwards (ints compared as int)
    bool isInt;
};

#define AT(f) offsetof(IMAGE_MEASURE_STRUCT, f)
// For a refused call, stored is the value the record had before, such as distance 2.0 or
// emissivity 1.0. The upper distance limit of 10000 is itself allowed. Coefficients kept as
// integers lose their fraction toward zero, so 2.7 becomes 2 and -3.9 becomes -3, and the low and
// high lens operations write the same field.
const ControlCase kControls[] = {
    {"distance 10000", ITA_SET_DISTANCE, 10000.0f, false, 0, AT(distance), 10000.0f, false},
    {"distance 0", ITA_SET_DISTANCE, 0.0f, false, ITA_ARG_OUT_OF_RANGE, AT(distance), 2.0f, false},
    {"emissivity 1.0001", ITA_SET_EMISS, 1.0001f, false, ITA_ARG_OUT_OF_RANGE, AT(emiss), 1.0f, false},
    {"emissivity 0.5", ITA_SET_EMISS, 0.5f, false, 0, AT(emiss), 0.5f, false},
    {"transmittance is the window's", ITA_SET_TRANSMIT, 0.7f, false, 0, AT(windowTransmit), 0.7f, false},
    {"ambient -10001", ITA_SET_ENVIRON, -10001.0f, false, ITA_ARG_OUT_OF_RANGE, AT(environTemp), 0.0f, false},
    {"ambient switch 2", ITA_ENVIRON_CORR, 2, true, ITA_ARG_OUT_OF_RANGE, AT(environCorr), 0, false},
    {"distance switch", ITA_DISTANCE_COMPEN, 1, true, 0, AT(distanceCorr), 1, false},
    {"window switch", ITA_TRANS_CORR, 1, true, 0, AT(windowCorr), 1, false},
    {"lens drift coefficient truncated", ITA_LOW_LENS_CORR_K, 2.7f, false, 0, AT(lensDriftCoef), 2, true},
    {"lens drift coefficient, high", ITA_HIGH_LENS_CORR_K, -3.9f, false, 0, AT(lensDriftCoef), -3, true},
    {"shutter drift coefficient", ITA_HIGH_SHUTTER_CORR_K, 150.5f, false, 0, AT(shutterDriftCoef), 150, true},
    {"second-medium switch changes nothing", ITA_EXTRA_TRANS_CORR, 1, true, 0, AT(atmosphereCorr), 0, false},
};
#undef AT

class TecControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(TecControl, WritesOnlyWhatItMay)
{
    const ControlCase &c = GetParam();
    TecMeasure m;
    const IMAGE_MEASURE_STRUCT before = m.params();
    uint32_t sw = static_cast<uint32_t>(c.value);
    float f = c.value;
    EXPECT_EQ(m.mt.parametersControl(c.op, c.isSwitch ? static_cast<void *>(&sw) : static_cast<void *>(&f)),
              c.expected);
    // The field is reached as bytes because its type differs from row to row; copying it out with
    // memcpy avoids reading it through a pointer of the wrong type.
    const auto *field = reinterpret_cast<const unsigned char *>(&m.params()) + c.offset;
    if (c.isSwitch) {
        EXPECT_EQ(*field, static_cast<unsigned char>(c.stored));
    } else if (c.isInt) {
        int32_t v;
        std::memcpy(&v, field, sizeof v);
        EXPECT_EQ(v, static_cast<int32_t>(c.stored));
    } else {
        float v;
        std::memcpy(&v, field, sizeof v);
        EXPECT_FLOAT_EQ(v, c.stored);
    }
    // Nothing else moved.
    IMAGE_MEASURE_STRUCT other = m.params();
    // A switch takes one byte of the record, the other fields tested here four. Too large a width
    // would hide a stray write to the neighbouring field.
    const size_t width = c.isSwitch ? 1 : 4;
    // The field under test gets its old bytes back, so the comparison of the whole record fails on
    // a change anywhere else. A refused call has to pass it as well.
    std::memcpy(reinterpret_cast<unsigned char *>(&other) + c.offset,
                reinterpret_cast<const unsigned char *>(&before) + c.offset, width);
    EXPECT_EQ(std::memcmp(&other, &before, sizeof other), 0);
}

INSTANTIATE_TEST_SUITE_P(Ops, TecControl, ::testing::ValuesIn(kControls), CaseName());

TEST(TecFront, ReadsAndCentreRing)
{
    TecMeasure m;
    float v = 0.0f;
    EXPECT_EQ(m.mt.parametersControl(ITA_GET_FPA_TEMP, nullptr), ITA_NULL_PTR_ERR);
    // The FPA temperature of this front end is read from shutterTemp; there is no separate field
    // behind it in this test.
    m.params().shutterTemp = 26.5f;
    ASSERT_EQ(m.mt.parametersControl(ITA_GET_FPA_TEMP, &v), 0);
    EXPECT_FLOAT_EQ(v, 26.5f);
    short mean = 0;
    // The centre value needs a frame first. Until refreshFrame has run, the call reports
    // ITA_INACTIVE_CALL; afterwards it gives a mean in raw counts, 40 for a flat frame of 40, not
    // a temperature.
    EXPECT_EQ(m.mt.parametersControl(ITA_CENTRAL_TEMPER, &mean), ITA_INACTIVE_CALL);
    std::vector<short> frame(120 * 90, 40);
    ASSERT_EQ(m.mt.refreshFrame(frame.data(), 120, 90), 0);
    ASSERT_EQ(m.mt.parametersControl(ITA_CENTRAL_TEMPER, &mean), 0);
    EXPECT_EQ(mean, 40);
}

TEST(TecFront, SceneBlockLongerThanTheRecordAndNotANumber)
{
    TecMeasure m;
    // The block has to stay larger than the record, since the length of the tail filled with 0xFF
    // below is the difference of the two sizes and is unsigned.
    std::vector<unsigned char> block(400, 0);
    IMAGE_MEASURE_STRUCT saved = tec_default_params();
    saved.gain1 = 130;
    // Fields are taken one by one: this one is dropped and the current distance stays, while gain1
    // from the same block is accepted.
    saved.distance = NAN;
    std::memcpy(block.data(), &saved, sizeof saved);
    std::memset(block.data() + sizeof saved, 0xFF, block.size() - sizeof saved);
    m.mt.setMtParams(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(m.params().gain1, 130);
    EXPECT_FLOAT_EQ(m.params().distance, 2.0f);   // kept
}

TEST(TecFront, ConfigurationEntryMustExist)
{
    TecMeasure m;
    EXPECT_EQ(m.mt.loadConfig(nullptr, 0, ITA_INDUSTRY_LOW, ITA_ANGLE_25), ITA_NO_MT_CONF);
    ITA_MT_CONFIG entry{};
    entry.lensType = ITA_ANGLE_25;
    entry.mtType = ITA_INDUSTRY_LOW;
    // A matching entry makes the call succeed but changes no parameter, which the comparison of
    // the whole record shows.
    const IMAGE_MEASURE_STRUCT before = m.params();
    EXPECT_EQ(m.mt.loadConfig(&entry, 1, ITA_INDUSTRY_LOW, ITA_ANGLE_25), 0);
    EXPECT_EQ(std::memcmp(&before, &m.params(), sizeof before), 0);
}

// ---- Matrices ----

struct Frame {
    // The two sides differ, so swapping width and height gives wrong pixels or a refused rectangle
    // instead of passing unnoticed.
    static constexpr int kW = 12, kH = 8;
    std::vector<short> y16 = std::vector<short>(kW * kH);
};

TEST(TecMatrix, NormalIsTheConversionOfEveryPixelAndKeepsTheSettings)
{
    TecMeasure m;
    m.params().emissCorr = 1;
    m.params().emiss = 0.9f;
    m.params().reflectTemp = 15.0f;
    Frame f;
    // The values repeat every 13 pixels in rows of 12, so each row starts one step further on and
    // a wrong stride or start column picks different raw values.
    for (size_t i = 0; i < f.y16.size(); ++i)
        f.y16[i] = static_cast<short>(300 + 7 * static_cast<int>(i % 13));
    std::vector<float> out(6 * 4);
    // The call passes 0.5 m while the record holds 2.0. The pixel comparison below still holds
    // because distance correction is off in the fixture, so the distance has no effect on the
    // values.
    ASSERT_EQ(m.mt.calcTempMatrix(f.y16.data(), Frame::kW, Frame::kH, 0.5f, 3, 2, 6, 4, ITA_NORMAL_MATRIX,
                                  out.data()),
              0);
    EXPECT_FLOAT_EQ(m.params().distance, 2.0f);
    EXPECT_FLOAT_EQ(m.params().emiss, 0.9f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_FLOAT_EQ(out[r * 6 + c], m.temp(f.y16[(2 + r) * Frame::kW + 3 + c])) << r << "," << c;
}

TEST(TecMatrix, DistanceOfTheCallActsAndIsPutBack)
{
    TecMeasure m;
    IMAGE_MEASURE_STRUCT &p = m.params();
    p.distanceCorr = 1;
    p.distanceCoef[3] = 10000000;
    // At the 5 m given to the call this adds 0.5 C. If the record's own 2 m were used instead, it
    // would add only 0.2 C.
    p.distanceCoef[4] = 1000;   // constant 1 tenth per metre
    p.distanceCoef[6] = p.distanceCoef[7] = p.distanceCoef[8] = -1;
    Frame f;
    std::fill(f.y16.begin(), f.y16.end(), 100);
    std::vector<float> out(f.y16.size());
    for (ITAMatrixType type : {ITA_NORMAL_MATRIX, ITA_FAST_MATRIX}) {
        ASSERT_EQ(m.mt.calcTempMatrix(f.y16.data(), Frame::kW, Frame::kH, 5.0f, 0, 0, Frame::kW, Frame::kH, type,
                                      out.data()),
                  0);
        for (float v : out)
            EXPECT_NEAR(v, TecMeasure::reading(100) + 0.5f, 1e-4);
        // Checked after each type, so the second pass starts again from the record's own distance.
        EXPECT_FLOAT_EQ(p.distance, 2.0f);
    }
}

TEST(TecMatrix, FastSamplesExactWhereTheyFall)
{
    TecMeasure m;
    // At a gain of 0.37 about three neighbouring raw counts share one page entry, so the readings
    // rise in steps that a straight line between distant samples would miss.
    m.params().gain1 = 37;   // a curve that is not straight in raw counts
    Frame f;
    // A span of 49 counts: every raw value is a sample.
    for (size_t i = 0; i < f.y16.size(); ++i)
        f.y16[i] = static_cast<short>(-20 + static_cast<int>(i % 50));
    std::vector<float> out(f.y16.size());
    ASSERT_EQ(m.mt.calcTempMatrix(f.y16.data(), Frame::kW, Frame::kH, 2.0f, 0, 0, Frame::kW, Frame::kH,
                                  ITA_FAST_MATRIX, out.data()),
              0);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], m.temp(f.y16[i])) << i;
}

TEST(TecMatrix, RectangleChecks)
{
    TecMeasure m;
    Frame f;
    std::vector<float> out(f.y16.size());
    // Column 11 and row 7 are the last pixel of the 12 by 8 frame, so a width of 1 just fits,
    // while 11 + 2 = 13 in the next call runs past the edge.
    EXPECT_EQ(m.mt.calcTempMatrix(f.y16.data(), Frame::kW, Frame::kH, 1.0f, 11, 7, 1, 1, ITA_FAST_MATRIX,
                                  out.data()),
              0);
    EXPECT_EQ(m.mt.calcTempMatrix(f.y16.data(), Frame::kW, Frame::kH, 1.0f, 11, 7, 2, 1, ITA_FAST_MATRIX,
                                  out.data()),
              ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(m.mt.calcTempMatrix(f.y16.data(), Frame::kW, Frame::kH, 10000.5f, 0, 0, 1, 1, ITA_FAST_MATRIX,
                                  out.data()),
              ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(m.mt.calcTempMatrix(nullptr, Frame::kW, Frame::kH, 1.0f, 0, 0, 1, 1, ITA_FAST_MATRIX, out.data()),
              ITA_NULL_PTR_ERR);
}

TEST(TecMatrix, ReverseMatrix)
{
    TecMeasure m;
    // The fifth value cannot be converted. The whole output is then zeroed, including the entries
    // before it that were convertible, so a caller never gets a partly filled matrix.
    std::vector<float> temps = {20.0f, 20.0f, 35.5f, 80.0f, 2500.01f, 20.0f};
    std::vector<short> y(temps.size(), 9);
    EXPECT_EQ(m.mt.calcY16MatrixByTemp(temps.data(), 3, 2, y.data(), 6), ITA_MT_OUT_OF_RANGE);
    for (short v : y)
        EXPECT_EQ(v, 0);
    temps[4] = 50.0f;
    ASSERT_EQ(m.mt.calcY16MatrixByTemp(temps.data(), 3, 2, y.data(), 6), 0);
    for (size_t i = 0; i < temps.size(); ++i)
        EXPECT_NEAR(m.temp(y[i]), temps[i], 0.11) << i;
    // The last argument is the room in the output: 3 x 2 values need 6, so 5 is refused.
    EXPECT_EQ(m.mt.calcY16MatrixByTemp(temps.data(), 3, 2, y.data(), 5), ITA_ARG_OUT_OF_RANGE);
}

// ---- Range tests ----

struct TwoRangeCase {
    const char *name;
    int range;
    float ratio1, ratio2;
    int hotCount;   // pixels at 60 C; the rest at 20 C
    int expected;
};

// With 100 pixels a ratio1 of 0.1 looks at the 10 hottest, and all of them must be above the
// limit: the ninth hot pixel is not enough. In range 1 a ratio2 of 0.9 leaves the same 10 pixels,
// and 1.0 leaves none. The result 1 means a change of range in either direction.
const TwoRangeCase kTwoRange[] = {
    {"range 0, no area: switch at once", 0, 0.0f, 0.5f, 0, 1},
    {"range 0, area hotter than 50 C: up", 0, 0.1f, 0.5f, 10, 1},
    {"range 0, area not all hotter: stay", 0, 0.1f, 0.5f, 9, 0},
    {"range 1, area hotter than 40 C: stay", 1, 0.5f, 0.9f, 10, 0},
    {"range 1, area cooler: down", 1, 0.5f, 0.9f, 9, 1},
    {"range 1, ratio2 1.0: stay", 1, 0.5f, 1.0f, 0, 0},
};

class TecTwoRange : public ::testing::TestWithParam<TwoRangeCase> {};

TEST_P(TecTwoRange, Decides)
{
    const TwoRangeCase &c = GetParam();
    TecMeasure m;
    // Gain 1: 60 C is raw 351, 20 C raw -49 (the curve alone decides).
    std::vector<short> frame(100, -49);
    std::fill(frame.begin(), frame.begin() + c.hotCount, 351);
    // -5 is no valid decision, so a call that returned 0 without writing its result would be
    // noticed.
    int out = -5;
    ASSERT_EQ(m.mt.isChangeRange(frame.data(), 10, 10, c.range, c.ratio1, c.ratio2, 50, 40, &out), 0);
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, TecTwoRange, ::testing::ValuesIn(kTwoRange), CaseName());

TEST(TecRange, TwoRangeUsesTheCurveOnly)
{
    TecMeasure m;
    // An offset that lifts every reading by 50 C does not count here.
    m.params().offsetCorr = 1;
    // Through the full conversion these pixels would read 70 C, above the limit of 50, and the
    // answer would be 1. The three-range test below does take the offset into account.
    m.params().offset1 = 5000;
    std::vector<short> frame(100, -49);
    int out = -5;
    ASSERT_EQ(m.mt.isChangeRange(frame.data(), 10, 10, 0, 0.1f, 0.5f, 50, 40, &out), 0);
    EXPECT_EQ(out, 0);
}

TEST(TecRange, ThreeRangesWithTheFullConversion)
{
    TecMeasure m;
    std::vector<short> frame(100, -49);   // 20 C
    int out = 5;
    ASSERT_EQ(m.mt.isMultiChangeRange(frame.data(), 10, 10, 2, 0.1f, 0.1f, 100, 30, 200, 150, &out), 0);
    EXPECT_EQ(out, -1);   // mid range, hottest below 30 C
    m.params().offsetCorr = 1;
    m.params().offset1 = 2000;   // now 40 C: mid remains
    ASSERT_EQ(m.mt.isMultiChangeRange(frame.data(), 10, 10, 2, 0.1f, 0.1f, 100, 30, 200, 150, &out), 0);
    EXPECT_EQ(out, 0);
}

// ---- Fit ----

struct FitCase {
    const char *name;
    int gain, offset;   // the module's truth
    std::vector<float> temps;
};

// Gain and offset are in hundredths. In the first row 50 C leaves 47.0 C for the curve once the
// offset of 3.00 is gone: entry 2470, 221 counts above 2249, and divided by 1.10 a raw value of
// about 201.
const FitCase kFits[] = {
    {"three points", 110, 300, {20.0f, 50.0f, 120.0f}},
    {"points unsorted", 93, -450, {90.0f, 10.0f, 45.0f}},
    {"a point at 0 C", 105, 120, {0.0f, 40.0f, 95.0f}},
};

class TecFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TecFit, RecoversGainAndOffset)
{
    const FitCase &c = GetParam();
    TecMeasure m;
    IMAGE_MEASURE_STRUCT &p = m.params();
    // Without this switch offset1 would act neither when the raw values are made nor when the
    // fitted result is read back.
    p.offsetCorr = 1;
    // Raw values that the true gain and offset read as the references.
    p.gain1 = c.gain;
    p.offset1 = c.offset;
    std::vector<short> y16;
    for (float t : c.temps) {
        short y = 0;
        ASSERT_EQ(m.mt.calcY16ByTemp(t, &y), 0);
        y16.push_back(y);
    }
    std::vector<float> temps = c.temps;
    // Back to neutral values, so the fit has to find the truth from the points and cannot simply
    // keep it.
    p.gain1 = 100;
    p.offset1 = 0;
    ASSERT_EQ(m.mt.AutoCorrectTemp(temps.data(), y16.data(), static_cast<int>(temps.size())), 0);
    // The raw values are rounded to whole counts, so the truth comes back only nearly: within 0.01
    // of gain and 0.20 C of offset.
    EXPECT_NEAR(p.gain1, c.gain, 1);
    EXPECT_NEAR(p.offset1, c.offset, 20);
    EXPECT_EQ(temps, c.temps);   // the caller's arrays are not sorted in place
    for (size_t i = 0; i < temps.size(); ++i)
        EXPECT_NEAR(m.temp(y16[i]), temps[i], 0.3);
}

INSTANTIATE_TEST_SUITE_P(Points, TecFit, ::testing::ValuesIn(kFits), CaseName());

TEST(TecFitLimits, RefusalsAndAnEmptyGainRange)
{
    TecMeasure m;
    float t[1] = {30.0f};
    short y[1] = {50};
    EXPECT_EQ(m.mt.AutoCorrectTemp(nullptr, y, 1), ITA_NULL_PTR_ERR);
    EXPECT_EQ(m.mt.AutoCorrectTemp(t, y, 0), ITA_ILLEGAL_PAPAM_ERR);
    // A gain of 0 leaves the fit no gain to try. The call succeeds and both parameters stay as
    // they were, so its return value alone does not show that something was fitted.
    m.params().gain1 = 0;
    m.params().offset1 = 250;
    EXPECT_EQ(m.mt.AutoCorrectTemp(t, y, 1), 0);
    EXPECT_EQ(m.params().gain1, 0);
    EXPECT_EQ(m.params().offset1, 250);
}

TEST(TecSort, QuickSortAscending)
{
    std::vector<short> s(3000);
    std::iota(s.begin(), s.end(), static_cast<short>(-1000));   // already sorted: the deep case
    // Both bounds are inclusive, so the last argument is the size minus one.
    MeasureTempCoreTEC::Quick_Sort(s.data(), 0, static_cast<int>(s.size()) - 1);
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    std::vector<float> f = {3.5f, -1.0f, 3.5f, 0.0f, 10.0f, -7.25f};
    MeasureTempCoreTEC::Quick_Sort(f.data(), 0, static_cast<int>(f.size()) - 1);
    EXPECT_EQ(f, (std::vector<float>{-7.25f, -1.0f, 0.0f, 3.5f, 3.5f, 10.0f}));
}

}  // namespace
