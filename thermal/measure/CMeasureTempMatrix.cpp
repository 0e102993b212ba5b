// Matrix measurements and the ambient estimate of the temperature core.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "CMeasureTempCore.h"
#include "ERROR.h"
#include "MeasureAlgorithms.h"
#include "porting.h"

namespace {

constexpr int kTagMeasure = 1;
using measure_alg::rect_span;
using measure_alg::Span;

}  // namespace

bool CMeasureTempCore::ensureTable()
{
    if (!m_table)
        m_table = static_cast<float *>(porting_calloc_mem(kTableLen, sizeof(float), kTagMeasure));
    return m_table != nullptr;
}

// Converts every raw value of min..max inside the table's span once through the
// full chain; entries below min take T(min), entries above max take T(max).
int CMeasureTempCore::fillTable(ConversionPlan &plan, float *table, int max, int min, bool logEnds)
{
    const int lo = std::max(min, -kTableOffset);
    const int hi = std::min(max - 1, kTableLen - 1 - kTableOffset);
    for (int v = lo; v <= hi; ++v) {
        if (int ret = evaluate(plan, static_cast<short>(v), table[v + kTableOffset], false))
            return ret;
    }
    // The two ends once more: the only conversions that write diagnostics.
    float tMin, tMax;
    if (int ret = evaluate(plan, static_cast<short>(min), tMin, logEnds && plan.debug))
        return ret;
    if (int ret = evaluate(plan, static_cast<short>(max), tMax, logEnds && plan.debug))
        return ret;
    const int below = std::clamp(min + kTableOffset, 0, kTableLen);
    std::fill(table, table + below, tMin);
    // Only from max's own entry on: when max lies beyond the table, its last
    // entry holds the exact temperature of raw 15359 (it read T(max)), and the
    // values beyond are converted one by one.
    if (max + kTableOffset < kTableLen)
        std::fill(table + std::max(max + kTableOffset, 0), table + kTableLen, tMax);
    return 0;
}

CMeasureTempCore::TableKey CMeasureTempCore::tableKey(const ConversionPlan &plan, float distance) const
{
    TableKey key{};
    key.params = *m_params;
    // Shown by the diagnostics only; they change with every frame or shutter step.
    key.params.centerX16 = 0;
    key.params.isShutterBusy = 0;
    key.params.isCollectingB = 0;
    key.gear = m_gear;
    key.lensCorrK = m_lensCorrK;
    key.shutterCorrK = m_shutterCorrK;
    key.distance = distance;
    key.curves = m_curves;
    key.curveValues = plan.curveCount * plan.len;
    return key;
}

bool CMeasureTempCore::tableStillValid(const TableKey &key) const
{
    // The curve buffer is the parser's and is rewritten in place by gear and
    // range changes: its values count, not only its address.
    return m_tableValid && std::memcmp(&key, &m_tableKey, sizeof key) == 0 &&
           std::memcmp(m_tableCurves, key.curves, sizeof(short) * key.curveValues) == 0;
}

void CMeasureTempCore::keepTableKey(const TableKey &key)
{
    m_tableValid = false;
    if (key.curveValues > m_tableCurvesCapacity) {
        if (m_tableCurves)
            porting_free_mem(m_tableCurves);
        m_tableCurves = static_cast<short *>(porting_calloc_mem(key.curveValues, sizeof(short), kTagMeasure));
        m_tableCurvesCapacity = m_tableCurves ? key.curveValues : 0;
        if (!m_tableCurves)
            return;   // no copy of the curves: the table is rebuilt by every matrix
    }
    std::memcpy(m_tableCurves, key.curves, sizeof(short) * key.curveValues);
    std::memcpy(&m_tableKey, &key, sizeof key);
    m_tableValid = true;
}

// Brings the table to T(v) for every raw value of min..max inside its span.
// While the conversion's inputs are those the table was filled from, only the
// values not yet converted are converted; any change of an input (curves,
// gear, sensor temperatures, corrections, KF/B, distance) starts it afresh.
// Values beyond the span are converted by the caller, pixel by pixel; the two
// ends are converted here first when they lie beyond it, so that a failing
// conversion is reported before any pixel is written, as a full fill does.
int CMeasureTempCore::updateTable(ConversionPlan &plan, float distance, int min, int max)
{
    if (plan.debug) {
        // The full fill logs its two end conversions.
        m_tableValid = false;
        return fillTable(plan, m_table, max, min, true);
    }
    const int first = -kTableOffset;
    const int last = kTableLen - 1 - kTableOffset;
    float t;
    for (const int end : {min, max}) {
        if (end < first || end > last) {
            if (int ret = evaluate(plan, static_cast<short>(end), t, false))
                return ret;
        }
    }
    const int lo = std::max(min, first);
    const int hi = std::min(max, last);
    if (lo > hi)
        return 0;
    const TableKey key = tableKey(plan, distance);
    const bool reuse = tableStillValid(key) && lo <= m_tableHi + 1 && hi >= m_tableLo - 1;
    auto convert = [&](int from, int to) {
        for (int v = from; v <= to; ++v) {
            if (int ret = evaluate(plan, static_cast<short>(v), m_table[v + kTableOffset], false))
                return ret;
        }
        return 0;
    };
    int ret;
    if (reuse) {
        ret = convert(lo, m_tableLo - 1);
        if (ret == 0)
            ret = convert(m_tableHi + 1, hi);
    } else {
        m_tableValid = false;
        ret = convert(lo, hi);
    }
    if (ret != 0) {
        m_tableValid = false;
        return ret;
    }
    if (reuse) {
        m_tableLo = std::min(m_tableLo, lo);
        m_tableHi = std::max(m_tableHi, hi);
    } else {
        m_tableLo = lo;
        m_tableHi = hi;
        keepTableKey(key);
    }
    return 0;
}

// NORMAL: an exact table over the rectangle's raw range, then one read per
// pixel. Values beyond the table's span (-1024..15359) are converted one by
// one: the clamped end entry gave them all one temperature.
int CMeasureTempCore::calcMatrixFromCurveOld(float *out, const short *y16, int width, int height, int x,
                                             int y, int w, int h, float distance)
{
    if (y > height || y < 0 || x > width || x < 0)
        return ITA_INVALID_COORD;
    if (!ensureTable())
        return ITA_OUT_OF_MEMORY;
    ConversionPlan plan;
    if (int ret = makePlan(plan, distance, nullptr, nullptr))
        return ret;
    const Span s = rect_span(y16, width, x, y, w, h);
    if (int ret = updateTable(plan, distance, s.min, s.max))
        return ret;
    // Where the whole span lies inside the table (always so on a frame of the
    // device's range), every pixel is a look-up.
    const bool inside = s.min + kTableOffset >= 0 && s.max + kTableOffset < kTableLen;
    const float *at = m_table + kTableOffset;
    for (int r = 0; r < h; ++r) {
        const short *src = y16 + static_cast<long>(y + r) * width + x;
        float *dst = out + static_cast<long>(r) * w;
        if (inside) {
            for (int c = 0; c < w; ++c)
                dst[c] = at[src[c]];
            continue;
        }
        for (int c = 0; c < w; ++c) {
            const int k = src[c] + kTableOffset;
            if (k >= 0 && k < kTableLen) {
                dst[c] = m_table[k];
            } else if (int ret = evaluate(plan, src[c], dst[c], false)) {
                return ret;
            }
        }
    }
    return 0;
}

// The FAST samples: 50 raw values spread evenly over min..max (both included),
// their temperatures and the slopes between neighbours.
int CMeasureTempCore::sampleRange(ConversionPlan &plan, int min, int max, int *sample, float *temp,
                                  float *slope)
{
    const int range = max - min;
    for (int k = 0; k < kFastSamples; ++k) {
        sample[k] = min + static_cast<int>(k * range / static_cast<double>(kFastSamples - 1));
        const bool log = plan.debug && k == kFastSamples - 1;
        if (int ret = evaluate(plan, static_cast<short>(sample[k]), temp[k], log))
            return ret;
    }
    measure_alg::sample_slopes(sample, temp, slope, kFastSamples);
    return 0;
}

// FAST: every pixel interpolated linearly between its two neighbouring samples.
int CMeasureTempCore::GetTempMatrixByY16(float *out, const short *y16, int width, int, int x, int y,
                                         int w, int h, float distance)
{
    ConversionPlan plan;
    if (int ret = makePlan(plan, distance, nullptr, nullptr))
        return ret;
    const Span s = rect_span(y16, width, x, y, w, h);
    int sample[kFastSamples];
    float temp[kFastSamples];
    float slope[kFastSamples - 1];
    if (int ret = sampleRange(plan, s.min, s.max, sample, temp, slope))
        return ret;
    measure_alg::fast_map(out, y16, width, x, y, w, h, sample, temp, slope, kFastSamples);
    return 0;
}

float CMeasureTempCore::GetEnvirTemp(float &ambient)
{
    const Mt_Params &p = *m_params;
    if (p.envirTempCount <= 2999) {
        ambient = p.orinalShutterTemp;
    } else {
        // The housing warms above the scene after start-up; the rise is bounded.
        const float s = p.realTimeShutterTemp;
        const float delta = std::clamp(s - p.orinalShutterTemp, 1.5f, 10.0f);
        ambient = s - delta;
    }
    return ambient;
}
