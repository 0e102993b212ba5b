// The reverse conversion's answers against a linear scan of the readings of
// every raw value: a dense sweep of each range's span, from the inverse's
// answer and from starts far from it, the span's ends and the temperatures
// beyond them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ERROR.h"
#include "measure_core_access.h"
#include "measure_fixture.h"
#include "support/case_name.h"

namespace {

using measure_test::PackageMeasure;
using Access = CMeasureTempCoreTestAccess;

// The raw scale as runs of raw values that read alike, lowest first.
struct Run {
    float reading;
    int first, last;
};

struct Scale {
    std::vector<float> readings;   // of raw value y at y - INT16_MIN
    std::vector<Run> runs;

    float at(int y) const { return readings[static_cast<size_t>(y - INT16_MIN)]; }
    float bottom() const { return runs.front().reading; }
    float top() const { return runs.back().reading; }
};

// What the search relies on is checked on the way: every raw value reads, and
// the readings never fall as the raw value rises.
void scaleOf(CMeasureTempCore &core, Scale &s)
{
    ASSERT_TRUE(Access::readings(core, s.readings));
    s.runs.clear();
    for (int y = INT16_MIN; y <= INT16_MAX; ++y) {
        const float r = s.at(y);
        if (!s.runs.empty() && s.runs.back().reading == r) {
            s.runs.back().last = y;
            continue;
        }
        ASSERT_TRUE(s.runs.empty() || s.runs.back().reading < r) << "raw " << y << " reads " << r;
        s.runs.push_back({r, y, y});
    }
    ASSERT_LT(s.bottom(), s.top());
}

// The answer for a temperature inside the span from the inverse's answer
// `start`: of all raw values, one whose reading is closest; the start itself
// when it reads as close as any; else, on a tie between the two sides of the
// temperature, the side the start reads on, and of that reading's raw values
// the one nearest the start.
int closest(const Scale &s, float temp, int start)
{
    const float r0 = s.at(start);
    const float startSide = r0 < temp ? -1.0f : 1.0f;
    float best = std::fabs(r0 - temp);
    int answer = start;
    int distance = 0;
    bool onStartSide = true;   // the start counts as on its own side, and nearest
    const Run *runs = s.runs.data();
    for (size_t k = 0, n = s.runs.size(); k < n; ++k) {
        const float err = std::fabs(runs[k].reading - temp);
        if (err > best) {
            // Readings only rise from here: none comes closer.
            if (runs[k].reading > temp)
                break;
            continue;
        }
        const bool sameSide = (runs[k].reading - temp) * startSide > 0.0f;
        const int y = std::clamp(start, runs[k].first, runs[k].last);
        const int d = std::abs(y - start);
        // Closer wins; on a tie the start's side, then the raw value nearer the start.
        if (err < best || (sameSide && !onStartSide) || (sameSide == onStartSide && d < distance)) {
            best = err;
            answer = y;
            distance = d;
            onStartSide = sameSide;
        }
    }
    return answer;
}

struct Sweep {
    const char *name;
    int range;
    bool atCalibration;   // else 1.5 m, which takes the distance polynomial
};

// The FPA lies between two gear points: the gears' curves are blended, and
// near the top of the span one ends before the other.
const Sweep kSweeps[] = {
    {"low at calibration", mkpackage::RANGE_INDUSTRY_LOW, true},
    {"low at 1.5 m", mkpackage::RANGE_INDUSTRY_LOW, false},
    {"high at calibration", mkpackage::RANGE_INDUSTRY_HIGH, true},
    {"high at 1.5 m", mkpackage::RANGE_INDUSTRY_HIGH, false},
    {"body at calibration", mkpackage::RANGE_HUMAN_BODY, true},
    {"body at 1.5 m", mkpackage::RANGE_HUMAN_BODY, false},
};

class ReverseSweep : public ::testing::TestWithParam<Sweep> {
protected:
    void SetUp() override
    {
        m.head.usDistance[1] = 10;   // far curves calibrated at 1.0 m
        m.mt.loadData(&m.head, m.fpa.data(), m.curves.data());
        m.settle(25.0f, 25.0f);
        Mt_Params &p = *m.mt.getMtParams();
        float ignored = 0;
        ASSERT_EQ(m.mt.calcTempByY16(0, &ignored), 0);   // sets the distance it calibrates at
        float distance = GetParam().atCalibration ? p.correctDistance : 1.5f;
        ASSERT_EQ(m.mt.parametersControl(ITA_SET_DISTANCE, &distance), 0);
        scaleOf(*m.mt.core(), s);
    }

    PackageMeasure m{GetParam().range};
    Scale s;
};

TEST_P(ReverseSweep, ClosestReadingOverTheSpan)
{
    CMeasureTempCore &core = *m.mt.core();
    std::vector<float> temps;
    for (float t = s.bottom() + 0.013f; t < s.top(); t += 0.037f)
        temps.push_back(t);
    temps.push_back(std::nextafter(s.bottom(), INFINITY));
    temps.push_back(std::nextafter(s.top(), -INFINITY));
    for (size_t i = 0; i < temps.size(); ++i) {
        const float t = temps[i];
        short start = 0;
        const int inverse = Access::inverse(core, t, start);
        // Where the distance root is missing the search starts in the middle.
        if (inverse == ITA_MT_OUT_OF_RANGE)
            start = 0;
        else
            ASSERT_EQ(inverse, 0) << t;
        short y = 7;
        ASSERT_EQ(m.mt.calcY16ByTemp(t, &y), 0) << t;
        ASSERT_EQ(y, closest(s, t, start)) << t << " C from raw " << start;
        // Galloping from anywhere on the scale finds the same closest reading.
        if (i % 16 != 0)
            continue;
        for (int from : {INT16_MIN, INT16_MAX, 0, std::max(start - 2000, INT16_MIN), std::min(start + 2000, INT16_MAX)})
            ASSERT_EQ(Access::nearest(core, t, static_cast<short>(from)), closest(s, t, from))
                << t << " C from raw " << from;
    }
}

TEST_P(ReverseSweep, SpanEndsAndBeyond)
{
    // The first raw value that reads the top, the last that reads the bottom.
    const short rawTop = static_cast<short>(s.runs.back().first);
    const short rawBottom = static_cast<short>(s.runs.front().last);
    const struct {
        float temp;
        int result;
        short y16;
    } cases[] = {
        {s.top(), ITA_OK, rawTop},
        {std::nextafter(s.top(), INFINITY), ITA_ARG_OUT_OF_RANGE, rawTop},
        {s.top() + 0.05f, ITA_ARG_OUT_OF_RANGE, rawTop},
        {2500.0f, ITA_ARG_OUT_OF_RANGE, rawTop},
        {s.bottom(), ITA_OK, rawBottom},
        {std::nextafter(s.bottom(), -INFINITY), ITA_ARG_OUT_OF_RANGE, rawBottom},
        {s.bottom() - 0.05f, ITA_ARG_OUT_OF_RANGE, rawBottom},
        {-273.0f, ITA_ARG_OUT_OF_RANGE, rawBottom},
    };
    for (const auto &c : cases) {
        short y = 7;
        EXPECT_EQ(m.mt.calcY16ByTemp(c.temp, &y), c.result) << c.temp;
        EXPECT_EQ(y, c.y16) << c.temp;
    }
}

INSTANTIATE_TEST_SUITE_P(Package, ReverseSweep, ::testing::ValuesIn(kSweeps), CaseName());

}  // namespace
