// Matrix measurements and the ambient estimate of the temperature core.
#include <algorithm>

#include "CMeasureTempCore.h"
#include "ERROR.h"
#include "porting.h"

namespace {

constexpr int kTagMeasure = 1;

struct Span {
    int min;
    int max;
};

Span rectSpan(const short *y16, int width, int x, int y, int w, int h)
{
    Span s{30000, -30000};
    for (int r = y; r < y + h; ++r) {
        const short *row = y16 + static_cast<long>(r) * width + x;
        for (int c = 0; c < w; ++c) {
            s.min = std::min<int>(s.min, row[c]);
            s.max = std::max<int>(s.max, row[c]);
        }
    }
    return s;
}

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
    const Span s = rectSpan(y16, width, x, y, w, h);
    if (int ret = fillTable(plan, m_table, s.max, s.min, true))
        return ret;
    for (int r = 0; r < h; ++r) {
        const short *src = y16 + static_cast<long>(y + r) * width + x;
        float *dst = out + static_cast<long>(r) * w;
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
    for (int k = 0; k < kFastSamples - 1; ++k) {
        slope[k] = sample[k] < sample[k + 1]
                       ? (temp[k + 1] - temp[k]) / static_cast<float>(sample[k + 1] - sample[k])
                       : 0.0f;
    }
    return 0;
}

// FAST: every pixel interpolated linearly between its two neighbouring samples.
int CMeasureTempCore::GetTempMatrixByY16(float *out, const short *y16, int width, int, int x, int y,
                                         int w, int h, float distance)
{
    ConversionPlan plan;
    if (int ret = makePlan(plan, distance, nullptr, nullptr))
        return ret;
    const Span s = rectSpan(y16, width, x, y, w, h);
    int sample[kFastSamples];
    float temp[kFastSamples];
    float slope[kFastSamples - 1];
    if (int ret = sampleRange(plan, s.min, s.max, sample, temp, slope))
        return ret;
    const int top = sample[kFastSamples - 1];
    for (int r = 0; r < h; ++r) {
        const short *src = y16 + static_cast<long>(y + r) * width + x;
        float *dst = out + static_cast<long>(r) * w;
        for (int c = 0; c < w; ++c) {
            const int v = src[c];
            if (v >= top) {
                dst[c] = temp[kFastSamples - 1];
                continue;
            }
            // The segment k with sample[k] <= v < sample[k + 1].
            const int k = static_cast<int>(std::upper_bound(sample, sample + kFastSamples, v) - sample) - 1;
            dst[c] = temp[k] + static_cast<float>(v - sample[k]) * slope[k];
        }
    }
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
