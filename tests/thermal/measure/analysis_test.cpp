// Analysis objects of the measurement front end: shapes added as objects, and
// their raw-value statistics and temperatures on a known frame.
#include <gtest/gtest.h>

#include <vector>

#include "ERROR.h"
#include "measure_fixture.h"
#include "support/captured_log.h"

namespace {

using measure_test::LinearMeasure;

constexpr int kW = 120, kH = 90;

// Raw value x + 100 y at every pixel.
std::vector<short> gradient()
{
    // The largest value is 119 + 100 * 89 = 9019, well within a short.
    std::vector<short> y(kW * kH);
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c)
            y[r * kW + c] = static_cast<short>(c + 100 * r);
    return y;
}

class Analysis : public ::testing::Test {
protected:
    int add(std::vector<ITA_POINT> points, int type)
    {
        // The shape holds a pointer to its points, not a copy, so they are stored in the fixture.
        // When keep grows, the inner vectors are moved and their points stay where they are, so
        // earlier pointers remain valid.
        keep.push_back(points);
        ITA_Shape s{keep.back().data(), static_cast<int>(keep.back().size()), static_cast<ITAShapeType>(type)};
        return m.mt.AnalysisAdd(&s, 1);
    }

    std::vector<ITA_AnalysisY16Info> y16Stats(const std::vector<short> &frame, int count)
    {
        // An entry that is still -1 afterwards was not filled; count may differ from the number of
        // objects.
        std::vector<ITA_AnalysisY16Info> out(static_cast<size_t>(count), ITA_AnalysisY16Info{-1, -1, -1});
        ITA_AnalysisY16Array a{out.data(), count};
        EXPECT_EQ(m.mt.AnalysisY16(const_cast<short *>(frame.data()), kW, kH, &a), 0);
        return out;
    }

    LinearMeasure m;
    std::vector<std::vector<ITA_POINT>> keep;
};

TEST_F(Analysis, RawStatisticsOfAKnownFrame)
{
    ASSERT_EQ(add({{5, 5}}, 1), 0);
    ASSERT_EQ(add({{0, 0}, {4, 2}}, 2), 0);     // 0, 1, 102, 103, 204
    ASSERT_EQ(add({{0, 0}, {2, 2}}, 4), 0);     // 3 x 3
    ASSERT_EQ(add({{117, 88}, {120, 90}}, 4), 0);   // clipped to 3 x 2
    ASSERT_EQ(m.mt.analyser().size(), 4u);
    // Line: (0 + 1 + 102 + 103 + 204) / 5 = 82. Square: 0 to 202 with mean 101. Clipped rectangle:
    // columns 117 to 119 and rows 88 and 89 remain, from 8917 to 9019 with mean 8968.
    const std::vector<ITA_AnalysisY16Info> s = y16Stats(gradient(), 4);
    const struct {
        short max, min, avg;
    } expect[] = {{505, 505, 505}, {204, 0, 82}, {202, 0, 101}, {9019, 8917, 8968}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].maxY16, expect[i].max) << i;
        EXPECT_EQ(s[i].minY16, expect[i].min) << i;
        EXPECT_EQ(s[i].avgY16, expect[i].avg) << i;
    }
}

TEST_F(Analysis, EachPixelCountsOnce)
{
    // Hot pixels where the scans meet a pixel twice: the centre of an odd
    // rectangle, and the top point of a circle of odd diameter (a pixel of its
    // first row); at column 0 that circle's rows also start twice.
    std::vector<short> frame(kW * kH, 100);
    for (ITA_POINT p : {ITA_POINT{11, 11}, ITA_POINT{21, 20}, ITA_POINT{0, 30}, ITA_POINT{0, 31}})
        frame[p.y * kW + p.x] = 1000;
    ASSERT_EQ(add({{10, 10}, {12, 12}}, 4), 0);   // 9 pixels, 1 hot
    ASSERT_EQ(add({{20, 20}, {23, 23}}, 8), 0);   // 16 pixels, 1 hot
    ASSERT_EQ(add({{0, 30}, {3, 33}}, 8), 0);     // 13 pixels, 2 hot
    // Averages are cut to whole numbers: 1800 / 9 = 200, 2500 / 16 = 156 and 3100 / 13 = 238.
    // Counting the centre of the rectangle twice would give 2800 / 10 = 280 instead.
    const std::vector<ITA_AnalysisY16Info> s = y16Stats(frame, 3);
    EXPECT_EQ(s[0].avgY16, (1000 + 8 * 100) / 9);
    EXPECT_EQ(s[1].avgY16, (1000 + 15 * 100) / 16);
    EXPECT_EQ(s[2].avgY16, (2 * 1000 + 11 * 100) / 13);
}

TEST_F(Analysis, OutputCountDecidesHowManyAreFilled)
{
    CapturedLog log;
    m.mt.setLogger(&log.logger);
    ASSERT_EQ(add({{1, 1}}, 1), 0);
    ASSERT_EQ(add({{2, 1}}, 1), 0);
    ASSERT_EQ(add({{3, 1}}, 1), 0);
    // Two of the three objects are filled, in the order they were added: the second, at (2, 1),
    // reads 2 + 100 = 102. The mismatch is logged but is not an error.
    const std::vector<ITA_AnalysisY16Info> s = y16Stats(gradient(), 2);
    EXPECT_EQ(s[1].maxY16, 102);
    EXPECT_TRUE(log.logged("analysis object count[3] inconsistent with Y16 array count[2]"));
    ITA_AnalysisY16Array none{nullptr, 3};
    std::vector<short> frame = gradient();
    EXPECT_EQ(m.mt.AnalysisY16(frame.data(), kW, kH, &none), ITA_NULL_PTR_ERR);
    EXPECT_EQ(m.mt.AnalysisY16(nullptr, kW, kH, &none), ITA_NULL_PTR_ERR);
    // log lives in this test's body and the fixture outlives it, so the logger is taken off before
    // the pointer goes stale.
    m.mt.setLogger(nullptr);
}

TEST_F(Analysis, AFailingShapeAddsNothingOfItsBatch)
{
    ASSERT_EQ(add({{1, 1}}, 1), 0);
    ASSERT_EQ(add({{2, 2}}, 1), 0);
    // A circle needs a square box: 3 by 3 is accepted, 4 by 3 is not. The bad one stands third in
    // the batch, after two good shapes, so a count of 2 shows that those were not kept either.
    std::vector<ITA_POINT> ok = {{0, 0}, {3, 3}}, bad = {{0, 0}, {4, 3}};
    ITA_Shape batch[5] = {{ok.data(), 2, ITA_SHAPE_TYPE_RECTANGLE},
                          {ok.data(), 2, ITA_SHAPE_TYPE_LINE},
                          {bad.data(), 2, ITA_SHAPE_TYPE_CIRCLE},
                          {ok.data(), 2, ITA_SHAPE_TYPE_CIRCLE},
                          {ok.data(), 1, ITA_SHAPE_TYPE_POINT}};
    EXPECT_EQ(m.mt.AnalysisAdd(batch, 5), ITA_INVALID_COORD);
    EXPECT_EQ(m.mt.analyser().size(), 2u);
    // With the bad circle replaced, the five shapes join the two from before: 2 + 5 = 7.
    batch[2] = batch[3];
    EXPECT_EQ(m.mt.AnalysisAdd(batch, 5), 0);
    EXPECT_EQ(m.mt.analyser().size(), 7u);
    EXPECT_EQ(m.mt.AnalysisClear(), 0);
    EXPECT_EQ(m.mt.analyser().size(), 0u);
}

TEST_F(Analysis, RefusedShapes)
{
    std::vector<ITA_POINT> p = {{1, 1}};
    // The count of 1 << 30 comes with a single real vertex, so it has to be refused before the
    // vertices are read.
    const struct {
        const char *name;
        ITA_Shape shape;
        int ret;
    } cases[] = {
        {"type 0", {p.data(), 1, ITA_SHAPE_TYPE_NONE}, ITA_POLYGON_NOT_SUPPORTED},
        {"vertices missing", {nullptr, 3, static_cast<ITAShapeType>(10)}, ITA_NULL_PTR_ERR},
        {"negative count", {p.data(), -1, ITA_SHAPE_TYPE_POINT}, ITA_INVALID_COORD},
        {"absurd polygon count", {p.data(), 1 << 30, static_cast<ITAShapeType>(10)}, ITA_ARG_OUT_OF_RANGE},
        {"outside the frame", {p.data(), 0, static_cast<ITAShapeType>(10)}, ITA_ARG_OUT_OF_RANGE},
    };
    for (const auto &c : cases) {
        ITA_Shape s = c.shape;
        EXPECT_EQ(m.mt.AnalysisAdd(&s, 1), c.ret) << c.name;
    }
    EXPECT_EQ(m.mt.AnalysisAdd(nullptr, 1), ITA_NULL_PTR_ERR);
    ITA_Shape s{p.data(), 1, ITA_SHAPE_TYPE_POINT};
    EXPECT_EQ(m.mt.AnalysisAdd(&s, 0), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(m.mt.analyser().size(), 0u);
}

TEST_F(Analysis, TemperaturesOfTheObjects)
{
    // A frame at 20 C with a hot 3 x 3 block at 80 C around (10, 10).
    std::vector<short> frame(kW * kH, LinearMeasure::y16For(20.0));
    for (int r = 9; r <= 11; ++r)
        for (int c = 9; c <= 11; ++c)
            frame[r * kW + c] = LinearMeasure::y16For(80.0);
    ASSERT_EQ(add({{8, 8}, {12, 12}}, 4), 0);   // 25 pixels, 9 hot
    ASSERT_EQ(add({{50, 50}}, 1), 0);
    std::vector<ITA_AnalysisTemp> t(2);
    ITA_TempArray out{t.data(), 2};
    ASSERT_EQ(m.mt.AnalysisTemp(frame.data(), kW, kH, &out, 0), 0);
    EXPECT_FLOAT_EQ(t[0].maxTemp, 80.0f);
    EXPECT_FLOAT_EQ(t[0].minTemp, 20.0f);
    float mean = 0;
    // The mean is taken over raw values and then converted, not over temperatures: 9 hot and 16
    // cold pixels, cut to a whole number before the conversion.
    const short meanRaw = static_cast<short>((9 * LinearMeasure::y16For(80.0) + 16 * LinearMeasure::y16For(20.0)) / 25);
    ASSERT_EQ(m.mt.calcTempByY16(meanRaw, &mean), 0);
    EXPECT_FLOAT_EQ(t[0].avgTemp, mean);
    EXPECT_FLOAT_EQ(t[1].maxTemp, 20.0f);

    // A background offset moves every statistic before it is converted.
    ASSERT_EQ(m.mt.AnalysisTemp(frame.data(), kW, kH, &out, 100), 0);
    // The offset is subtracted. On this linear curve 100 raw steps are one degree, so 80 becomes
    // 79 and 20 becomes 19.
    EXPECT_FLOAT_EQ(t[0].maxTemp, 79.0f);
    EXPECT_FLOAT_EQ(t[1].minTemp, 19.0f);
}

TEST_F(Analysis, ObjectsReadAsTheirPixelsDo)
{
    // The final correction and the FPA offset apply to objects as to points.
    Mt_Params &p = m.params();
    p.tempCorr = 1, p.tempA0 = p.tempA1 = 1.1f, p.tempB0 = p.tempB1 = -2.0f;
    p.realTimeFpaTemp = 2.0f, p.fDeltaY16jC = 55.0f;
    std::vector<short> frame(kW * kH, LinearMeasure::y16For(30.0));
    ASSERT_EQ(add({{3, 3}}, 1), 0);
    std::vector<ITA_AnalysisTemp> t(1);
    ITA_TempArray out{t.data(), 1};
    ASSERT_EQ(m.mt.AnalysisTemp(frame.data(), kW, kH, &out, 0), 0);
    float point = 0;
    ASSERT_EQ(m.mt.calcTempByY16(frame[0], &point), 0);
    EXPECT_FLOAT_EQ(t[0].maxTemp, point);
    // Confirms that the settings above really change the reading. At 30.0 both sides could agree
    // while ignoring them.
    EXPECT_NE(point, 30.0f);
}

TEST_F(Analysis, OffsetSaturatesInsteadOfWrapping)
{
    // The coldest raw value less an offset must stay the coldest reading.
    std::vector<short> frame(kW * kH, -32700);
    ASSERT_EQ(add({{3, 3}}, 1), 0);
    std::vector<ITA_AnalysisTemp> t(1);
    ITA_TempArray out{t.data(), 1};
    // -32700 - 200 = -32900 is below the range of a short. Wrapped, it would be 32636, near the
    // hottest end; held at the limit it is -32768, the value converted below.
    ASSERT_EQ(m.mt.AnalysisTemp(frame.data(), kW, kH, &out, 200), 0);
    float coldest = 0;
    ASSERT_EQ(m.mt.calcTempByY16(-32768, &coldest), 0);
    EXPECT_FLOAT_EQ(t[0].minTemp, coldest);
}

TEST_F(Analysis, TemperatureRequestsRefused)
{
    std::vector<short> frame(kW * kH, 0);
    ASSERT_EQ(add({{3, 3}}, 1), 0);
    // The -1 values show whether a refused request wrote anything.
    std::vector<ITA_AnalysisTemp> t(1, ITA_AnalysisTemp{-1, -1, -1});
    ITA_TempArray out{t.data(), 1};
    EXPECT_EQ(m.mt.AnalysisTemp(nullptr, kW, kH, &out, 0), ITA_NULL_PTR_ERR);
    EXPECT_EQ(m.mt.AnalysisTemp(frame.data(), kW, kH, nullptr, 0), ITA_NULL_PTR_ERR);
    ITA_TempArray none{nullptr, 1};
    EXPECT_EQ(m.mt.AnalysisTemp(frame.data(), kW, kH, &none, 0), ITA_NULL_PTR_ERR);
    // A shutter colder than the curves: no reference, nothing written.
    m.params().currentShutterTemp = -60.0f;
    EXPECT_EQ(m.mt.AnalysisTemp(frame.data(), kW, kH, &out, 0), ITA_INVALIDE_ENVIRTEMP);
    EXPECT_EQ(t[0].maxTemp, -1.0f);
    // A wrapper fresh from its constructor, with nothing loaded into it, reports that it is not
    // ready.
    MTWrapper bare(ITA_INDUSTRY_LOW, kW, kH, 1);
    EXPECT_EQ(bare.AnalysisTemp(frame.data(), kW, kH, &out, 0), ITA_MT_NOT_READY);
}

}  // namespace
