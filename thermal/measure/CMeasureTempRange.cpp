// Automatic range-change tests of the temperature core: the frame's raw values
// are sorted once and converted from the hottest down only as far as the
// decision needs.
#include <algorithm>
#include <cmath>

#include "CMeasureTempCore.h"
#include "CorvelLog.h"
#include "ERROR.h"
#include "MeasureAlgorithms.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {
// Decides whether a frame calls for another measuring range, from how many of its hottest pixels
// lie above a temperature threshold. Both tests turn area ratios into pixel counts, sort the frame
// into one member buffer, build a conversion plan for the configured distance and read
// temperatures through it. The two-range test walks the buffer itself, while the multi-range test
// hands buffer, limits and converter to a shared decision routine. Conversion and memory errors
// come back through the same return value as the decision.
constexpr int kRangeLow = 1;   // ITA_INDUSTRY_LOW
}  // namespace

// The buffer belongs to the object and the next call overwrites it, so range tests on one object
// must not overlap.
bool CMeasureTempCore::sortFrame(const short *y16, int n)
{
    return measure_alg::sorted_copy(m_sortBuffer, m_sortCapacity, y16, n);
}

int CMeasureTempCore::autoChangeRange(const short *y16, int w, int h, int range, float ratio1, float ratio2,
                                      int thrLowToHigh, int thrHighToLow)
{
    const int n = w * h;
    if (!sortFrame(y16, n))
        return ITA_OUT_OF_MEMORY;
    const bool debug = m_params->isDebug != 0 && m_logger;
    const bool isLow = range == kRangeLow;
    // Low range: a change needs the hottest ratio1 share above the threshold. Otherwise the
    // hottest 1 - ratio2 share must stay above it to prevent a change: 100 x 100 pixels with
    // ratio2 0.75 give m = 2500.
    const float ratio = isLow ? ratio1 : 1.0f - ratio2;
    const int m = mt_sat_int(std::roundf(ratio * static_cast<float>(w) * static_cast<float>(h)));
    const int thr = isLow ? thrLowToHigh : thrHighToLow;
    if (debug)
        m_logger->output(LOG_LEVEL_DEBUG, "AutoChange areaNum tempTh \t%d\t%d ", m, thr);

    ConversionPlan plan;
    // With m at zero or below nothing is converted, and the result at the end follows from the
    // range alone.
    if (m > 0) {
        if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
            return ret;
    }
    int examined = 0;
    for (; examined < m; ++examined) {
        // Must precede the read below, whose index would become -1 at examined == n.
        if (examined >= n)
            return 0;   // fewer pixels than the area asks for
        float t;
        if (int ret = evaluate(plan, m_sortBuffer[n - 1 - examined], t, plan.debug))
            return ret;
        // Values come hottest first, so one pixel at or below the threshold settles the test.
        if (t <= static_cast<float>(thr)) {
            const int result = isLow ? 0 : 1;
            if (debug)
                m_logger->output(LOG_LEVEL_DEBUG, "AutoChange Temp Range  ifShiting \t%f\t%d\t%d ", t, range,
                                 result);
            return result;
        }
    }
    const int result = isLow ? 1 : 0;
    if (debug)
        m_logger->output(LOG_LEVEL_DEBUG, "AutoChange Num Range ifShiting \t%d\t%d\t%d ", examined, range, result);
    return result;
}

int CMeasureTempCore::autoMultiChangeRange(const short *y16, int w, int h, int range, float ratioUp,
                                           float ratioDown, int thrLowToMid, int thrMidToLow, int thrMidToHigh,
                                           int thrHighToMid)
{
    const int n = w * h;
    const int up = mt_sat_int(std::roundf(static_cast<float>(w) * ratioUp * static_cast<float>(h)));
    const int stay = mt_sat_int(std::roundf((1.0f - ratioDown) * static_cast<float>(w) * static_cast<float>(h)));
    // Must come before the log line, which reads entries 0 and n - 1.
    if (n <= 0)
        return 0;
    if (!sortFrame(y16, n))
        return ITA_OUT_OF_MEMORY;
    const bool debug = m_params->isDebug != 0 && m_logger;
    if (debug)
        m_logger->output(LOG_LEVEL_DEBUG, "AutoChange Y16 \t%d\t%d", m_sortBuffer[0], m_sortBuffer[n - 1]);
    auto decide = [&](int result, const char *text) {
        if (debug)
            m_logger->output(LOG_LEVEL_DEBUG, "%s", text);
        return result;
    };

    ConversionPlan plan;
    if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
        return ret;
    // Filled by position: swapped thresholds would still compile.
    const measure_alg::MultiRangeLimits limits{up, stay, thrLowToMid, thrMidToLow, thrMidToHigh, thrHighToMid};
    return measure_alg::multi_range_decision(
        m_sortBuffer, n, range, limits, [&](short v, float &t) { return evaluate(plan, v, t, plan.debug); },
        decide);
}
