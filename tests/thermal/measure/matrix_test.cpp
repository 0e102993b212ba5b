// NORMAL and FAST matrices against the point conversion, on a 120x90 frame of
// the package writer's curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ERROR.h"
#include "measure_fixture.h"
#include "support/captured_log.h"

namespace {

using measure_test::PackageMeasure;

constexpr int W = 120, H = 90;

// Every test gets its own settled package and frame, so tests may overwrite raw values and
// parameters without putting them back.
class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.settle(25.0f, 22.0f);
        frame.resize(W * H);
        // A warm object on a room-temperature background with a gradient.
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                // Both limits are exclusive: the object covers rows 31 to 59 and columns 41 to 79,
                // at 72.3 to 83.7 C. The background runs from 18 to about 32.9 C, so the frame has
                // two separate groups of raw values.
                const bool object = r > 30 && r < 60 && c > 40 && c < 80;
                const double t = object ? 60.0 + 0.3 * c : 18.0 + 0.1 * r + 0.05 * c;
                frame[r * W + c] = m.sceneY16(t, 22.0);
            }
        // No real reading is -999, so a pixel that was never written stands out.
        out.assign(W * H, -999.0f);
    }

    // The point conversion of one raw value at a distance.
    float point(short v, float distance)
    {
        float t = -999.0f;
        EXPECT_EQ(m.pointAt(v, distance, t), 0);
        return t;
    }

    // The result is packed from out[0] with w values per row, whatever the rectangle's position.
    // The return code is passed on for the test to check.
    int matrix(ITAMatrixType type, float distance, int x = 0, int y = 0, int w = W, int h = H)
    {
        return m.mt.calcTempMatrix(frame.data(), W, H, distance, x, y, w, h, type, out.data());
    }

    PackageMeasure m;
    std::vector<short> frame;
    std::vector<float> out;
};

// Compared for exact equality: the table behind a NORMAL matrix may save work but must not round
// or interpolate.
TEST_F(MatrixTest, NormalEqualsThePointConversionAtEveryPixel)
{
    ASSERT_EQ(matrix(ITA_NORMAL_MATRIX, 0.5f), 0);
    for (int i = 0; i < W * H; ++i)
        ASSERT_EQ(out[i], point(frame[i], 0.5f)) << "pixel " << i;
}

TEST_F(MatrixTest, NormalConvertsValuesBeyondTheTableDirectly)
{
    // The table covers raw -1024 to 15359. These pixels lie below it, above it and far below it,
    // and each must still read its own temperature instead of the nearest end's.
    frame[0] = -2000;
    frame[1] = 16000;
    frame[2] = -30000;
    ASSERT_EQ(matrix(ITA_NORMAL_MATRIX, 1.5f), 0);
    // Checks the first pixels one by one, which takes in the three planted values, then every 37th
    // to keep the number of point conversions down.
    for (int i = 0; i < W * H; i += (i < 8 ? 1 : 37))
        ASSERT_EQ(out[i], point(frame[i], 1.5f)) << "pixel " << i;
}

// Raw values at both ends of the table next to values beyond it: each reads
// its own temperature (raw 15359 read T(max) when the rectangle also held a
// value above the table).
TEST_F(MatrixTest, NormalTableEndsKeepTheirOwnTemperatures)
{
    const struct {
        short inside, beyond;
    } cases[] = {{15359, 16000}, {-1024, -2000}, {15358, 15360}};
    // A tenth of the gain keeps these raw values inside the curves, where each
    // has a temperature of its own.
    m.mt.getMtParams()->fKf = 1000.0f;
    for (const auto &c : cases) {
        // Everything else is 0, so the two planted values alone decide how far the frame's range
        // reaches.
        frame.assign(W * H, 0);
        frame[5] = c.inside;
        frame[6] = c.beyond;
        // If both values read the same, the checks below could not tell a mix-up from a correct
        // result.
        ASSERT_NE(point(c.inside, 1.5f), point(c.beyond, 1.5f));
        ASSERT_EQ(matrix(ITA_NORMAL_MATRIX, 1.5f), 0);
        EXPECT_EQ(out[5], point(c.inside, 1.5f)) << c.inside << " beside " << c.beyond;
        EXPECT_EQ(out[6], point(c.beyond, 1.5f)) << c.beyond;
    }
}

// Input rows are W apart but output rows only w apart: out[50], the start of the second output
// row, comes from frame[21 * 120 + 37].
TEST_F(MatrixTest, NormalOnARectangleUsesRowStrideW)
{
    ASSERT_EQ(matrix(ITA_NORMAL_MATRIX, 1.5f, 37, 20, 50, 40), 0);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 50; ++c)
            ASSERT_EQ(out[r * 50 + c], point(frame[(20 + r) * W + 37 + c], 1.5f));
}

TEST_F(MatrixTest, FastEqualsThePointConversionAtItsSamples)
{
    ASSERT_EQ(matrix(ITA_FAST_MATRIX, 1.5f), 0);
    const auto [lo, hi] = std::minmax_element(frame.begin(), frame.end());
    const int range = *hi - *lo;
    std::vector<int> samples;
    // Must pick the same raw values as the FAST matrix: 50 evenly spaced ones, cut down to whole
    // numbers. With a range of 100, k = 1 gives 2.04 and so lowest + 2; k = 49 lands exactly on
    // the highest value.
    for (int k = 0; k < 50; ++k)
        samples.push_back(*lo + static_cast<int>(k * range / 49.0));
    int checked = 0;
    for (int i = 0; i < W * H; ++i) {
        if (std::find(samples.begin(), samples.end(), frame[i]) != samples.end()) {
            EXPECT_EQ(out[i], point(frame[i], 1.5f)) << "pixel " << i;
            ++checked;
        } else {
            // Between two samples the temperature is only approximated, so a deviation is allowed
            // here.
            EXPECT_NEAR(out[i], point(frame[i], 1.5f), 0.6f) << "pixel " << i;
        }
    }
    // The frame's lowest and highest values are samples themselves, so at least these pixels must
    // have taken the exact branch.
    EXPECT_GT(checked, 0);
}

TEST_F(MatrixTest, FastIsExactOnAUniformFrameAndOnFiftyValues)
{
    // A range of 0 puts all fifty samples on one raw value; the conversion must cope with samples
    // that are no distance apart.
    std::fill(frame.begin(), frame.end(), m.sceneY16(40.0, 22.0));
    ASSERT_EQ(matrix(ITA_FAST_MATRIX, 1.5f), 0);
    for (float t : out)
        ASSERT_EQ(t, point(frame[0], 1.5f));
    // Range 49: every raw value is a sample.
    for (int i = 0; i < W * H; ++i)
        frame[i] = static_cast<short>(300 + i % 50);
    // The values run from 300 to 349, so sample k is exactly 300 + k and nothing is left to
    // approximate.
    ASSERT_EQ(matrix(ITA_FAST_MATRIX, 1.5f), 0);
    for (int i = 0; i < W * H; ++i)
        ASSERT_EQ(out[i], point(frame[i], 1.5f));
}

// The distance argument applies to one matrix only and must not replace the distance the user has
// set.
TEST_F(MatrixTest, DistanceIsPerCallAndTheUserDistanceSurvives)
{
    float user = 2.5f;
    ASSERT_EQ(m.mt.parametersControl(ITA_SET_DISTANCE, &user), 0);
    for (ITAMatrixType type : {ITA_NORMAL_MATRIX, ITA_FAST_MATRIX}) {
        ASSERT_EQ(matrix(type, 0.5f), 0);
        EXPECT_EQ(m.mt.getMtParams()->distance, 2.5f);
    }
    // The matrix used 0.5 m, not the user's 2.5 m.
    ASSERT_EQ(matrix(ITA_NORMAL_MATRIX, 0.5f), 0);
    // Row 45, column 70 lies on the object at 81 C, far enough from the surroundings for the two
    // distances to give different readings.
    const int hot = 45 * W + 70;
    EXPECT_EQ(out[hot], point(frame[hot], 0.5f));
    EXPECT_NE(out[hot], point(frame[hot], 2.5f));
}

TEST_F(MatrixTest, RequestsAreCheckedBeforeAnythingIsWritten)
{
    // The distance must be above 0 and at most 10000. The rectangle must be non-empty and inside
    // the frame: at x = 119 a width of 1 is the last column, while a width of 2 runs over the
    // edge.
    const struct {
        float distance;
        int x, y, w, h;
        int ret;
    } cases[] = {
        {10000.0f, 0, 0, W, H, 0},
        {0.0f, 0, 0, W, H, ITA_ARG_OUT_OF_RANGE},
        {10000.5f, 0, 0, W, H, ITA_ARG_OUT_OF_RANGE},
        {NAN, 0, 0, W, H, ITA_ARG_OUT_OF_RANGE},
        {INFINITY, 0, 0, W, H, ITA_ARG_OUT_OF_RANGE},
        {1.5f, W - 1, H - 1, 1, 1, 0},
        {1.5f, W - 1, 0, 2, 1, ITA_ARG_OUT_OF_RANGE},
        {1.5f, 0, H - 1, 1, 2, ITA_ARG_OUT_OF_RANGE},
        {1.5f, -1, 0, 1, 1, ITA_ARG_OUT_OF_RANGE},
        {1.5f, 0, 0, 0, 1, ITA_ARG_OUT_OF_RANGE},
    };
    for (const auto &c : cases) {
        for (ITAMatrixType type : {ITA_NORMAL_MATRIX, ITA_FAST_MATRIX}) {
            // Filled again each time, because the accepted requests among the cases overwrite it.
            std::fill(out.begin(), out.end(), -999.0f);
            EXPECT_EQ(matrix(type, c.distance, c.x, c.y, c.w, c.h), c.ret)
                << c.distance << " " << c.x << "," << c.y << " " << c.w << "x" << c.h;
            if (c.ret) {
                EXPECT_EQ(out[0], -999.0f);
            }
        }
    }
    EXPECT_EQ(m.mt.calcTempMatrix(nullptr, W, H, 1.5f, 0, 0, W, H, ITA_NORMAL_MATRIX, out.data()),
              ITA_NULL_PTR_ERR);
    EXPECT_EQ(m.mt.calcTempMatrix(frame.data(), W, H, 1.5f, 0, 0, W, H, ITA_NORMAL_MATRIX, nullptr),
              ITA_NULL_PTR_ERR);
}

TEST_F(MatrixTest, ConversionFailuresAreReturned)
{
    // Shutter below the first curve entry: no temperature can be formed.
    m.mt.getMtParams()->currentShutterTemp = -31.0f;
    float t;
    // The point conversion and both matrices must give the same error code, so a caller of a
    // matrix learns why it failed.
    EXPECT_EQ(m.mt.calcTempByY16(100, &t), ITA_INVALIDE_ENVIRTEMP);
    EXPECT_EQ(matrix(ITA_NORMAL_MATRIX, 1.5f), ITA_INVALIDE_ENVIRTEMP);
    EXPECT_EQ(matrix(ITA_FAST_MATRIX, 1.5f), ITA_INVALIDE_ENVIRTEMP);
}

// Diagnostics of a matrix describe its extreme conversions only, not every one.
TEST_F(MatrixTest, DebugLinesOnlyForTheExtremeConversions)
{
    CapturedLog log;
    m.mt.setLogger(&log.logger);
    m.mt.getMtParams()->isDebug = 1;
    ASSERT_EQ(m.mt.core()->gear(), 2);   // two gear blocks: four curve lookups per conversion
    ASSERT_EQ(matrix(ITA_NORMAL_MATRIX, 1.5f), 0);
    // Two conversions, for the lowest and the highest raw value, with four lookups each make eight
    // lines; the other conversions stay silent.
    EXPECT_EQ(log.count("SV="), 8);
    EXPECT_EQ(log.count("EmissCorr="), 2);
    EXPECT_EQ(log.count("TEMP CORR"), 2);
    // Cleared so that the counts below belong to the FAST matrix alone, which describes a single
    // conversion: four lookups, one result line.
    log.lines.clear();
    ASSERT_EQ(matrix(ITA_FAST_MATRIX, 1.5f), 0);
    EXPECT_EQ(log.count("SV="), 4);
    EXPECT_EQ(log.count("SINGEL TEMP"), 1);
    // Keeping most conversions quiet must not leave the user's debug switch turned off.
    EXPECT_EQ(m.mt.getMtParams()->isDebug, 1);
    // The log ends with this test body, before the fixture's wrapper does, so it is detached here.
    m.mt.setLogger(nullptr);
}

TEST_F(MatrixTest, TableHelpersForOwnTables)
{
    CMeasureTempCore &core = *m.mt.core();
    const float sentinel = -999.0f;
    std::vector<float> table(CMeasureTempCore::kTableLen, sentinel);
    const short base = 400;
    // The highest raw value comes before the lowest. Entry k stands for raw k - 1024; only 400 to
    // 402 are converted, entries below take the temperature of 400 and entries above that of 402.
    ASSERT_EQ(core.calcTempCurveOld(table.data(), base + 2, base), 0);
    for (int k = 0; k < CMeasureTempCore::kTableLen; ++k) {
        const short v = static_cast<short>(k - 1024);
        const short expect = v < base ? base : (v > base + 2 ? base + 2 : v);
        ASSERT_EQ(table[k], point(expect, 1.5f)) << "entry " << k;
    }

    // FAST sampling into a table touches min..max only.
    std::fill(table.begin(), table.end(), sentinel);
    // A range of 49 makes every value a sample, so all fifty entries are exact. The neighbours,
    // raw 399 and 450, must keep the marker.
    ASSERT_EQ(core.calcTempMap(table.data(), base + 49, base), 0);
    for (int v = base; v <= base + 49; ++v)
        ASSERT_EQ(table[v + 1024], point(static_cast<short>(v), 1.5f));
    EXPECT_EQ(table[base + 1023], sentinel);
    EXPECT_EQ(table[base + 1024 + 50], sentinel);

    // Reads clamp to the table's ends.
    for (int k = 0; k < CMeasureTempCore::kTableLen; ++k)
        table[k] = static_cast<float>(k);
    const short raw[4] = {-30000, -1024, 15359, 30000};
    float read[4];
    // Each entry holds its own index, so a reading shows which entry was used: raw -30000 is held
    // at entry 0 and raw 30000 at entry 16383.
    core.calcMatrixFromCurve(read, table.data(), raw, 4);
    EXPECT_EQ(read[0], 0.0f);
    EXPECT_EQ(read[1], 0.0f);
    EXPECT_EQ(read[2], 16383.0f);
    EXPECT_EQ(read[3], 16383.0f);
    core.calcMatrixFromMap(read, table.data(), raw, 4);
    EXPECT_EQ(read[3], 16383.0f);
}

TEST_F(MatrixTest, PointByCoordinateAveragesInsideTheBorder)
{
    CMeasureTempCore &core = *m.mt.core();
    std::fill(frame.begin(), frame.end(), 300);
    // Inside the frame the point is the mean of its 3x3 block: (8 * 300 + 309) / 9 = 301. A corner
    // has no full block, so its own raw value is used.
    frame[10 * W + 10] = 309;   // block sum 2709: mean 301
    float t;
    ASSERT_EQ(core.GetTempByCoord(t, frame.data(), 10, 10), 0);
    // This call takes no distance, so the stored one applies.
    EXPECT_EQ(t, point(301, m.mt.getMtParams()->distance));
    frame[0] = 900;   // on the border: the pixel itself
    ASSERT_EQ(core.GetTempByCoord(t, frame.data(), 0, 0), 0);
    EXPECT_EQ(t, point(900, m.mt.getMtParams()->distance));
    // Valid columns end at W - 1 and valid rows at H - 1, so W and H are the first values refused.
    EXPECT_EQ(core.GetTempByCoord(t, frame.data(), W, 0), ITA_INVALID_COORD);
    EXPECT_EQ(core.GetTempByCoord(t, frame.data(), 0, H), ITA_INVALID_COORD);
}

TEST(MatrixWithoutCore, NotReady)
{
    MTWrapper mt(ITA_INDUSTRY_LOW, W, H, 1);
    short frame[4] = {};
    float out[4];
    // The request itself is valid, so the error can only come from the core that no package has
    // created.
    EXPECT_EQ(mt.calcTempMatrix(frame, 2, 2, 1.5f, 0, 0, 2, 2, ITA_NORMAL_MATRIX, out), ITA_MT_NOT_READY);
}

}  // namespace
