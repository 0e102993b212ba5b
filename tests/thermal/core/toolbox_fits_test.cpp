// Production tools: checks, fits, calibration curves, response rate and the
// correction coefficients, on inputs whose answers are known.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ToolBox.h"

namespace {

// DoubleToInt rounds halves away from zero and clamps to the int range; 1e12 does not fit an int,
// and a plain cast of such a value is undefined in C++.
TEST(ToolBoxFit, RoundingAndEvaluation)
{
    struct Case {
        double in;
        int out;
    };
    const Case cases[] = {{-2.5, -3}, {2.5, 3}, {2.49, 2}, {-0.4, 0}, {0.0, 0}, {1e12, INT_MAX}, {-1e12, INT_MIN}};
    for (const Case &c : cases) {
        EXPECT_EQ(ToolBox::DoubleToInt(c.in), c.out) << c.in;
    }
    // Coefficients run from the constant term upwards, so at x = 4 this is 1 - 2 x 4 + 0.5 x 16 =
    // 1.
    const double coef[3] = {1.0, -2.0, 0.5};
    EXPECT_DOUBLE_EQ(ToolBox::Polyval(4.0, coef), 1.0 - 8.0 + 8.0);
    EXPECT_EQ(ToolBox::IfShutter(0), 0);
    // A non-zero flag counts as a shutter event even when negative, and the answer is normalised
    // to 1.
    EXPECT_EQ(ToolBox::IfShutter(-3), 1);
}

// The samples come from known polynomials, so the fit must return the coefficients that made them,
// constant term first as Polyval expects. The fourth argument is the degree; the output array
// needs one element more than that.
TEST(ToolBoxFit, PolyfitRecoversPolynomials)
{
    ToolBox tools;
    const std::vector<double> x{2000, 3000, 4500, 6000, 9000};
    std::vector<double> quadratic;
    std::vector<double> line;
    for (double v : x) {
        quadratic.push_back(-40.0 + 0.02 * v + 1e-6 * v * v);
        line.push_back(3.0 - 0.5 * v);
    }
    double c[3] = {};
    ASSERT_EQ(tools.Polyfit(5, x.data(), quadratic.data(), 2, c), 0);
    EXPECT_NEAR(c[0], -40.0, 1e-6);
    EXPECT_NEAR(c[1], 0.02, 1e-9);
    // The tolerance shrinks with the power of x: at x = 9000 an error of 1e-13 here shifts the
    // result by about 8e-6, much like 1e-9 in the linear term.
    EXPECT_NEAR(c[2], 1e-6, 1e-13);
    double l[2] = {};
    ASSERT_EQ(tools.Polyfit(5, x.data(), line.data(), 1, l), 0);
    EXPECT_NEAR(l[0], 3.0, 1e-9);
    EXPECT_NEAR(l[1], -0.5, 1e-12);
    EXPECT_EQ(tools.Polyfit(2, x.data(), line.data(), 2, c), ITA_ILLEGAL_PAPAM_ERR) << "two points, three coefficients";
    EXPECT_EQ(tools.Polyfit(5, nullptr, line.data(), 1, l), ITA_NULL_PTR_ERR);
}

// The matrix is stored row by row, so the rows read x1 = 2, x2 = 3 and x0 = 1. Elimination has to
// swap in the last row first, because dividing by the zero in the top left corner would fail;
// checking only the next row for a pivot would not be enough.
TEST(ToolBoxFit, GaussSolveFindsThePivotInAnyRowBelow)
{
    ToolBox tools;
    // Column 0 is non-zero only in the last row.
    std::vector<double> a{0, 1, 0, 0, 0, 1, 1, 0, 0};
    std::vector<double> b{2, 3, 1};
    std::vector<double> x(3);
    ASSERT_EQ(tools.GaussSolve(3, a.data(), x.data(), b.data()), 0);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], 2.0);
    EXPECT_DOUBLE_EQ(x[2], 3.0);

    std::vector<double> one{4};
    std::vector<double> rhs{10};
    ASSERT_EQ(tools.GaussSolve(1, one.data(), x.data(), rhs.data()), 0);
    EXPECT_DOUBLE_EQ(x[0], 2.5);

    // The second row is twice the first, so elimination leaves a zero pivot. The right-hand side
    // fits both rows, yet the system is still refused because it has no unique solution.
    std::vector<double> singular{1, 2, 2, 4};
    std::vector<double> b2{1, 2};
    EXPECT_EQ(tools.GaussSolve(2, singular.data(), x.data(), b2.data()), ITA_DIV_ZERO_ERROR);
}

// The limits are inclusive and the differences are exact in float: 0.5 passes at 100 degrees and
// 0.75 does not, while 1.0 passes at 200 and 1.25 does not. One value out of tolerance is enough
// to make the whole set inconsistent.
TEST(ToolBoxChecks, ConsistencyToleranceGrowsAbove100Degrees)
{
    ToolBox tools;
    struct Case {
        float temp;
        std::vector<float> others;
        ITA_IFCONSISTENCY_TYPE result;
    };
    const Case cases[] = {
        {100.0f, {100.5f, 99.5f}, ITA_CONSISTENT},
        {100.0f, {100.0f, 100.75f}, ITA_NOT_CONSISTENT},
        {200.0f, {201.0f, 199.0f}, ITA_CONSISTENT},
        {200.0f, {201.25f}, ITA_NOT_CONSISTENT},
        {-20.0f, {-20.5f}, ITA_CONSISTENT},
    };
    for (const Case &c : cases) {
        std::vector<float> others = c.others;
        // Starting from the negative answer means that a consistent result can only come from the
        // call.
        ITA_IFCONSISTENCY_TYPE result = ITA_NOT_CONSISTENT;
        ASSERT_EQ(tools.IfConsistency(c.temp, others.data(), static_cast<int>(others.size()), &result), 0);
        EXPECT_EQ(result, c.result) << c.temp << " against " << c.others[0];
    }
    float one = 1.0f;
    ITA_IFCONSISTENCY_TYPE result;
    EXPECT_EQ(tools.IfConsistency(1.0f, nullptr, 1, &result), ITA_NULL_PTR_ERR);
    EXPECT_EQ(tools.IfConsistency(1.0f, &one, 0, &result), ITA_ILLEGAL_PAPAM_ERR);
}

// Pairs sit on or just beyond the tolerance: a difference of 3 passes at 150 and 3.1 fails, 2
// passes at 50 and 2.1 fails, 3 passes at -10 and 3.1 fails. The failing positions are packed at
// the front of the index array, counted from zero.
TEST(ToolBoxChecks, TemperatureCheckListsTheNonConforming)
{
    ToolBox tools;
    std::vector<float> reference{150.0f, 150.0f, 50.0f, 50.0f, -10.0f, -10.0f, 0.0f};
    std::vector<float> measured{147.0f, 146.9f, 52.0f, 52.1f, -13.0f, -13.1f, 3.0f};
    // The filler 99 shows that the slots behind the last failing position are overwritten with -1
    // and not left alone.
    std::vector<int> index(reference.size(), 99);
    int count = -1;
    ASSERT_EQ(tools.AutoCheckTemperature(reference.data(), measured.data(), 7, index.data(), &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, (std::vector<int>{1, 3, 5, -1, -1, -1, -1}));
    EXPECT_EQ(tools.AutoCheckTemperature(reference.data(), measured.data(), 0, index.data(), &count),
              ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(tools.AutoCheckTemperature(reference.data(), nullptr, 7, index.data(), &count), ITA_NULL_PTR_ERR);
}

// The curve is indexed by the shifted Y16 value, so valid indices run from 0 to 16383.
constexpr int kCurveLength = 16384;

// In the first case the Y16 values and temperatures are shuffled differently, so they do not match
// by position: 5000 stands beside 30 but belongs to 50. The expected curve pairs the smallest Y16
// with the lowest temperature and so on upwards. Indices ending in 5 land on half a tenth and pin
// truncation towards zero: 2005 gives 10.05 degrees, stored as 100, and 5 gives -9.95, stored as
// -99.
TEST(ToolBoxCurve, PointsShiftAndFillTheCurve)
{
    struct Case {
        const char *what;
        std::vector<short> y16;
        std::vector<double> temps;
        // In degrees; the curve is capped ten degrees higher, so a limit of 100 ends at 1100
        // tenths.
        int limit;
        std::vector<std::pair<int, short>> entries;  // index, tenths of a degree
    };
    // Straight lines through the points: every segment fits them exactly.
    const Case cases[] = {
        // 1000..5000 move up by 1000: T = index / 100 - 10.
        {"shift up", {5000, 1000, 3000, 2000, 4000}, {30, 20, 50, 10, 40}, 100,
         {{2005, 100}, {6005, 500}, {5, -99}, {11995, 1099}, {16383, 1100}}},
        // 1000..16000 move down by 1000 so that the largest lies at 15000:
        // T = index / 100 - 100, floored at -40.
        {"shift down", {1000, 8500, 16000}, {-100, -25, 50}, 100,
         {{0, -400}, {5990, -400}, {5995, -400}, {6005, -399}, {7505, -249}, {15005, 500}}},
        // An even count, no shift: the last segment takes the last three points.
        {"even count", {2000, 3000, 4000, 5000}, {0, 10, 20, 30}, 200,
         {{2005, 0}, {3505, 150}, {4505, 250}, {5995, 399}}},
    };
    // A writable copy of the points goes into each call, and comparing it with the table
    // afterwards shows that ordering and shifting left the caller's arrays unchanged.
    for (const Case &c : cases) {
        ToolBox tools;
        std::vector<short> y16 = c.y16;
        std::vector<double> temps = c.temps;
        std::vector<short> curve(kCurveLength, 0);
        int valid = -1;
        ASSERT_EQ(tools.GenerateCurve(temps.data(), y16.data(), static_cast<int>(y16.size()), c.limit, curve.data(),
                                      kCurveLength, &valid),
                  0)
            << c.what;
        EXPECT_EQ(valid, kCurveLength);
        for (const auto &[index, value] : c.entries) {
            EXPECT_EQ(curve[index], value) << c.what << " at " << index;
        }
        EXPECT_EQ(y16, c.y16) << "the caller's points stay as given";
        EXPECT_EQ(temps, c.temps);
    }
}

// A parabola needs three points with distinct Y16 values, so the first rows are refused as bad
// parameters. The last row is valid input whose result is rejected afterwards: its parabola peaks
// at a Y16 of about 2833, before the last point at 3000. The high limit of 1000 degrees keeps the
// cap out of the picture.
TEST(ToolBoxCurve, RefusesDegenerateInputAndBrokenCurves)
{
    ToolBox tools;
    std::vector<short> curve(kCurveLength);
    int valid = -1;
    struct Case {
        const char *what;
        std::vector<short> y16;
        std::vector<double> temps;
        int curveLength;
        int ret;
    };
    const Case cases[] = {
        {"two points", {1000, 2000}, {10, 20}, kCurveLength, ITA_ILLEGAL_PAPAM_ERR},
        {"no curve", {1000, 2000, 3000}, {10, 20, 30}, 0, ITA_ILLEGAL_PAPAM_ERR},
        {"one Y16 twice", {1000, 2000, 2000, 3000}, {10, 20, 25, 30}, kCurveLength, ITA_ILLEGAL_PAPAM_ERR},
        // The parabola through these turns down again inside the curve.
        {"falling tail", {1000, 2000, 3000}, {10, 50, 60}, kCurveLength, ITA_ERROR},
    };
    for (const Case &c : cases) {
        std::vector<short> y16 = c.y16;
        std::vector<double> temps = c.temps;
        valid = -1;
        EXPECT_EQ(tools.GenerateCurve(temps.data(), y16.data(), static_cast<int>(y16.size()), 1000, curve.data(),
                                      c.curveLength, &valid),
                  c.ret)
            << c.what;
        // Only a curve that was built and then rejected must report zero valid entries; the
        // parameter errors promise nothing about this output.
        if (c.ret == ITA_ERROR) {
            EXPECT_EQ(valid, 0);
        }
    }
    std::vector<double> temps{1, 2, 3};
    EXPECT_EQ(tools.GenerateCurve(temps.data(), nullptr, 3, 100, curve.data(), kCurveLength, &valid),
              ITA_NULL_PTR_ERR);
    // IfLegalCurve answers yes or no, so here 1 is the good result, unlike the error codes where 0
    // is. A single entry has nothing to fall below and passes.
    EXPECT_EQ(tools.IfLegalCurve(curve.data(), 1), 1);
    const short falling[2] = {5, 4};
    EXPECT_EQ(tools.IfLegalCurve(falling, 2), 0);
}

// The tool remembers the previous call, so the calls of a case must run in order on one object. In
// the first case a difference of 40 at setting 10 moves to 11. There it is 50, a slope of 10 per
// step, and the missing 50 asks for 5 more, giving 16. Then 90 means a slope of 8, the missing 10
// gives one more step, and 98 lies within the window, so 17 stays.
TEST(ToolBoxResponse, StepsTowardsTheTargetDifference)
{
    struct Call {
        short before, after;
        int current;
        int ret;
        int out;
    };
    struct Case {
        const char *what;
        std::vector<Call> calls;
    };
    // Target difference 100 +- 5.
    const Case cases[] = {
        {"first step is one, then by the measured slope",
         {{1000, 1040, 10, 0, 11}, {1000, 1050, 11, 0, 16}, {1000, 1090, 16, 0, 17}, {1000, 1098, 17, 0, 17}}},
        {"no change after the first step", {{1000, 1040, 10, 0, 11}, {1000, 1040, 11, ITA_RESPONSE_RATE_INEFFECTIVE, -1}}},
        {"inside the window at once", {{1000, 1103, 10, 0, 10}}},
    };
    for (const Case &c : cases) {
        // A new object for each case, because a remembered setting from the last case would
        // replace the first single step with a slope.
        ToolBox tools;
        for (const Call &call : c.calls) {
            int out = -1;
            EXPECT_EQ(tools.AutoResponseRate(call.before, call.after, call.current, &out, 100, 5), call.ret) << c.what;
            EXPECT_EQ(out, call.out) << c.what;
        }
    }
    ToolBox tools;
    EXPECT_EQ(tools.AutoResponseRate(0, 0, 0, nullptr, 100, 5), ITA_NULL_PTR_ERR);
}

TEST(ToolBoxCoefficients, DistanceCoefficientsOfAnUnchangingScene)
{
    // Every distance measures what the standard distance measures: the fit is
    // 10 x temperature at every distance, the same at every distance.
    const int blackBodies = 4;
    // Temperatures are laid out distance by distance, four black bodies in a row. The standard
    // distance passed below is counted from 1, so 2 means 1.0 metre.
    const int distances = 3;
    const float row[blackBodies] = {20.0f, 45.0f, 80.0f, 120.0f};
    std::vector<double> metres{0.5, 1.0, 2.0};
    struct Case {
        ITA_DISTANCECOFF_MODE mode;
        std::vector<int> out;
    };
    // Only the term proportional to temperature and independent of distance is non-zero. Its
    // factor 10 is stored times 10000 in quadratic mode and times 1000000 in linear mode; linear
    // mode uses six values and marks the other three with -1.
    const Case cases[] = {
        {ITA_DISTANCECOFF_QUADRATIC, {0, 0, 0, 0, 0, 100000, 0, 0, 0}},
        {ITA_DISTANCECOFF_LINEAR, {0, 0, 0, 10000000, 0, 0, -1, -1, -1}},
    };
    for (const Case &c : cases) {
        // Rebuilt for each mode because the call converts the temperatures in place, and a second
        // call on the same array would convert them again.
        std::vector<float> temps;
        for (int d = 0; d < distances; ++d)
            temps.insert(temps.end(), row, row + blackBodies);
        std::vector<int> out(9, 77);
        ToolBox tools;
        ASSERT_EQ(tools.AutoMeasureDistanceCoff(temps.data(), metres.data(), blackBodies, distances, 2, out.data(),
                                                c.mode),
                  0);
        EXPECT_EQ(out, c.out) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(temps[5], 45.0f + 273.5f) << "converted in the caller's array";
    }
}

TEST(ToolBoxCoefficients, DistanceCoefficientsRefuseTooFewPoints)
{
    ToolBox tools;
    std::vector<float> temps(12, 30.0f);
    std::vector<double> metres{0.5, 1.0, 2.0, 3.0};
    std::vector<int> out(9, 77);
    struct Case {
        int blackBodies, distances, standard;
        ITA_DISTANCECOFF_MODE mode;
    };
    // Each row breaks one rule: too few black bodies, a standard beyond the last distance, two
    // distances for a quadratic, one distance for a line, and a standard below 1.
    const Case cases[] = {{2, 4, 1, ITA_DISTANCECOFF_LINEAR},
                          {4, 3, 4, ITA_DISTANCECOFF_LINEAR},
                          {4, 2, 1, ITA_DISTANCECOFF_QUADRATIC},
                          {4, 1, 1, ITA_DISTANCECOFF_LINEAR},
                          {4, 3, 0, ITA_DISTANCECOFF_LINEAR}};
    for (const Case &c : cases) {
        EXPECT_EQ(tools.AutoMeasureDistanceCoff(temps.data(), metres.data(), c.blackBodies, c.distances, c.standard,
                                                out.data(), c.mode),
                  ITA_ILLEGAL_PAPAM_ERR)
            << c.blackBodies << " " << c.distances << " " << c.standard;
    }
    EXPECT_FLOAT_EQ(temps[0], 30.0f) << "refused before converting";
    EXPECT_EQ(out[0], 77);
}

// The rate is the change in measured temperature per degree of ambient change: at 20 it is 0.54,
// so the standard reading is 20 - 5.4 = 14.6. Slope and offset come back times 10000, hence 20 and
// 5000.
TEST(ToolBoxCoefficients, AmbientCoefficientsFitTheRateLine)
{
    ToolBox tools;
    // rate = 0.002 x current + 0.5 for an ambient step of 10 degrees.
    std::vector<double> current{20, 40, 60, 80};
    std::vector<double> standard;
    for (double t : current)
        standard.push_back(t - 10.0 * (0.002 * t + 0.5));
    int k3 = 0;
    int b2 = 0;
    ASSERT_EQ(tools.AutoMeasureAmbientCoff(standard.data(), 15.0f, current.data(), 25.0f, 4, &k3, &b2), 0);
    EXPECT_EQ(k3, 20);
    EXPECT_EQ(b2, 5000);
    // Equal ambient temperatures leave no step to divide by, and the single point in the next call
    // cannot define a line.
    EXPECT_EQ(tools.AutoMeasureAmbientCoff(standard.data(), 25.0f, current.data(), 25.0f, 4, &k3, &b2),
              ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(tools.AutoMeasureAmbientCoff(standard.data(), 15.0f, current.data(), 25.0f, 1, &k3, &b2),
              ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(tools.AutoMeasureAmbientCoff(nullptr, 15.0f, current.data(), 25.0f, 4, &k3, &b2), ITA_NULL_PTR_ERR);
}

// The slope must come from changes within a segment, since the jump of 500 between the levels is
// no drift. Lens temperature climbs from 20 to 30 while Y16 climbs by 30, and the slope of 3 is
// returned times 100.
TEST(ToolBoxCoefficients, DriftOfTheLensAcrossShutterEvents)
{
    // Y16 rises 3 per degree of lens temperature and restarts at another level
    // after each shutter event; the shutter temperature changes without effect.
    std::vector<ITA_DRIFT_INFO> samples;
    const int levels[2] = {1000, 1500};
    for (int segment = 0; segment < 2; ++segment) {
        // The event sample holds extreme values, so treating it as a measurement would visibly
        // spoil both slopes.
        if (segment == 1)
            samples.push_back(ITA_DRIFT_INFO{1, 9999, 99.0f, 99.0f});
        // The shutter temperature runs 25, 27, 29, 26, 28, 25, out of step with the lens, so that
        // the fit can tell the two influences apart.
        for (int i = 0; i < 6; ++i) {
            const float lens = 20.0f + 2.0f * i;
            samples.push_back(ITA_DRIFT_INFO{0, static_cast<short>(levels[segment] + 3 * 2 * i),
                                             25.0f + static_cast<float>((i * 7) % 5), lens});
        }
    }
    ToolBox tools;
    int shutter = -1;
    int lens = -1;
    ASSERT_EQ(tools.AutoGetDrift(samples.data(), static_cast<int>(samples.size()), &shutter, &lens), 0);
    EXPECT_EQ(lens, 300);
    EXPECT_EQ(shutter, 0);

    // One measurement between two shutter events has no neighbour in its segment to show a change,
    // so there is nothing to fit.
    std::vector<ITA_DRIFT_INFO> lonely{{1, 0, 0, 0}, {0, 100, 25, 20}, {1, 0, 0, 0}};
    EXPECT_EQ(tools.AutoGetDrift(lonely.data(), 3, &shutter, &lens), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(tools.AutoGetDrift(samples.data(), 0, &shutter, &lens), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(tools.AutoGetDrift(nullptr, 3, &shutter, &lens), ITA_NULL_PTR_ERR);
}

}  // namespace
