// Matrices, range tests and point fits of the TEC temperature core.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "CorvelLog.h"
#include "ERROR.h"
#include "MeasureAlgorithms.h"
#include "MeasureTempCoreTEC.h"
#include "QuickSort.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {

constexpr int kTagMeasure = 1;
constexpr int kOffsetSpan = 2000;   // offsets tried around the current one, hundredths
constexpr int kOffsetStep = 10;
// Gain parts are hundredths of the gain factor, so with gain part 1 at 100 the trial runs from a
// factor of 0.90 to 1.10, both ends included.
constexpr int kGain2Span = 10;

// The call's distance and emissivity for one matrix; the record's come back after.
class MatrixSettings {
public:
    // The member initialisers save the record's values before the body overwrites them. Each
    // conversion step reads the record, so the call's distance and emissivity have to stand there
    // while the matrix is converted.
    MatrixSettings(IMAGE_MEASURE_STRUCT &p, float distance, float emiss)
        : m_p(p), m_distance(p.distance), m_emiss(p.emiss)
    {
        p.distance = distance;
        p.emiss = emiss;
    }
    ~MatrixSettings()
    {
        m_p.distance = m_distance;
        m_p.emiss = m_emiss;
    }
    // A copy would write the saved values back a second time, at the end of its own life.
    MatrixSettings(const MatrixSettings &) = delete;
    MatrixSettings &operator=(const MatrixSettings &) = delete;

private:
    IMAGE_MEASURE_STRUCT &m_p;
    float m_distance;
    float m_emiss;
};

// Relative error of a fitted temperature against its reference. A reference at
// or near 0 C would divide by (almost) nothing and outweigh every other point,
// and a negative one would reward larger errors: below 1 C the error counts as
// it is.
float relativeError(float fitted, float reference)
{
    // A fit of 51 against 50 counts 0.02; a fit of 0.7 against 0.2 is divided by 1 and counts 0.5.
    return std::fabs(fitted - reference) / std::max(std::fabs(reference), 1.0f);
}


}  // namespace

// Both bounds are inclusive: callers sort n values with 0 and n - 1.
void MeasureTempCoreTEC::Quick_Sort(float *values, int lo, int hi)
{
    quick_sort(values, lo, hi);
}

void MeasureTempCoreTEC::Quick_Sort(short *values, int lo, int hi)
{
    quick_sort(values, lo, hi);
}

// Grows the table and never shrinks it. The old contents are dropped rather than copied, because
// normal() refills the entries it uses on each call.
bool MeasureTempCoreTEC::ensureTable(int entries)
{
    if (m_table && m_tableSize >= entries)
        return true;
    porting_free_mem(m_table);
    // Cleared before the allocation, so a failure leaves a null table with size 0 and the next
    // call tries again.
    m_tableSize = 0;
    m_table = static_cast<float *>(porting_calloc_mem(entries, sizeof(float), kTagMeasure));
    if (!m_table)
        return false;
    m_tableSize = entries;
    return true;
}

// Every raw value of the rectangle's span converted once, each pixel read from that table.
int MeasureTempCoreTEC::normal(const short *y16, float *out, int width, int x, int y, int w, int h)
{
    const measure_alg::Span s = measure_alg::rect_span(y16, width, x, y, w, h);
    // One entry per raw value from min to max inclusive: a span of -20..300 takes 321 entries,
    // with raw value -20 at index 0.
    if (!ensureTable(s.max - s.min + 1))
        return ITA_OUT_OF_MEMORY;
    // The counter is an int because max can be 32767, which a short could not step past to end the
    // loop.
    for (int v = s.min; v <= s.max; ++v)
        GetTempByY16(m_table[v - s.min], static_cast<short>(v));
    for (int r = 0; r < h; ++r) {
        const short *src = y16 + static_cast<long>(y + r) * width + x;
        float *dst = out + static_cast<long>(r) * w;
        for (int c = 0; c < w; ++c)
            dst[c] = m_table[src[c] - s.min];
    }
    return 0;
}

// Fifty raw values spread over the span, each pixel interpolated between two.
int MeasureTempCoreTEC::fast(const short *y16, float *out, int width, int x, int y, int w, int h)
{
    const measure_alg::Span s = measure_alg::rect_span(y16, width, x, y, w, h);
    const int range = s.max - s.min;
    int sample[kFastSamples];
    float temp[kFastSamples];
    float slope[kFastSamples - 1];
    for (int k = 0; k < kFastSamples; ++k) {
        // The first sample falls on min and the last on max, so every pixel lies within the
        // sampled span. For 1000..1490 the step is 10: 1000, 1010, up to 1490. A span of fewer
        // than 49 counts repeats some raw values among the samples.
        sample[k] = mt_sat_short(mt_sat_int(static_cast<float>(k * range) / (kFastSamples - 1) + s.min));
        GetTempByY16(temp[k], static_cast<short>(sample[k]));
    }
    measure_alg::sample_slopes(sample, temp, slope, kFastSamples);
    measure_alg::fast_map(out, y16, width, x, y, w, h, sample, temp, slope, kFastSamples);
    return 0;
}

int MeasureTempCoreTEC::GetTempMatrix(const short *y16, float *out, int width, int, int x, int y, int w, int h,
                                      float distance, float emiss)
{
    // Lives until the conversion has returned, so the record is restored on the out-of-memory path
    // as well.
    MatrixSettings settings(*m_params, distance, emiss);
    return normal(y16, out, width, x, y, w, h);
}

int MeasureTempCoreTEC::GetTempMatrixFast(const short *y16, float *out, int width, int, int x, int y, int w, int h,
                                          float distance, float emiss)
{
    MatrixSettings settings(*m_params, distance, emiss);
    return fast(y16, out, width, x, y, w, h);
}

int MeasureTempCoreTEC::GetTempMatrix(const short *y16, float *out, int w, int h)
{
    return normal(y16, out, w, 0, 0, w, h);
}

int MeasureTempCoreTEC::GetTempMatrixFast(const short *y16, float *out, int w, int h)
{
    return fast(y16, out, w, 0, 0, w, h);
}

int MeasureTempCoreTEC::CalY16MatrixByTempMatrix(const float *temps, short *y16, int rows, int cols)
{
    return measure_alg::reverse_matrix(temps, y16, rows, cols,
                                       [this](float t, short &out) { return CalY16ByTemp(out, t); });
}

// Looks at the m largest raw values, hottest first. In the low range all of them must read above
// thrLowToHigh to switch. In the high range a single one at or below thrHighToLow switches,
// meaning that the share of the frame above that threshold has become too small.
int MeasureTempCoreTEC::autoChangeRange(const short *y16, int w, int h, int range, float ratio1, float ratio2,
                                        int thrLowToHigh, int thrHighToLow)
{
    const int n = w * h;
    // Range 0 is the low range of these modules.
    const bool isHigh = range != 0;
    // In a 100 x 100 frame, ratio1 = 0.02 makes m 200 pixels in the low range; ratio2 = 0.75 makes
    // m 2500 in the high range, so the switch down needs at least 7501 pixels at or below the
    // threshold.
    const float ratio = isHigh ? 1.0f - ratio2 : ratio1;
    const int m = mt_sat_int(std::roundf(ratio * static_cast<float>(w) * static_cast<float>(h)));
    const int thr = isHigh ? thrHighToLow : thrLowToHigh;
    if (n <= 0)
        return 0;
    // With no pixel to test, the answer is the one the loop below gives when no pixel fails.
    if (m <= 0)
        return isHigh ? 0 : 1;
    if (!measure_alg::sorted_copy(m_sortBuffer, m_sortCapacity, y16, n))
        return ITA_OUT_OF_MEMORY;
    // The curve alone decides: no raw offset, humidity or later corrections.
    refreshCurveOffset();
    for (int k = 0; k < m; ++k) {
        if (k >= n)
            return 0;   // fewer pixels than the area asks for
        // The buffer is sorted ascending, so n - 1 - k walks down from the largest raw value.
        if (StandardY16ToTempWithY16Correction(m_sortBuffer[n - 1 - k]) <= static_cast<float>(thr))
            return isHigh ? 1 : 0;
    }
    return isHigh ? 0 : 1;
}

// Unlike the two-range test, this one judges pixels by the full conversion, with the corrections
// switched on in the record. The two pixel counts are derived as there: ratioUp directly,
// ratioDown as its complement.
int MeasureTempCoreTEC::autoMultiChangeRange(const short *y16, int w, int h, int range, float ratioUp,
                                             float ratioDown, int thrLowToMid, int thrMidToLow, int thrMidToHigh,
                                             int thrHighToMid)
{
    const int n = w * h;
    const measure_alg::MultiRangeLimits limits{
        mt_sat_int(std::roundf(static_cast<float>(w) * ratioUp * static_cast<float>(h))),
        mt_sat_int(std::roundf((1.0f - ratioDown) * static_cast<float>(w) * static_cast<float>(h))),
        thrLowToMid,
        thrMidToLow,
        thrMidToHigh,
        thrHighToMid};
    if (n <= 0)
        return 0;
    if (!measure_alg::sorted_copy(m_sortBuffer, m_sortCapacity, y16, n))
        return ITA_OUT_OF_MEMORY;
    const bool debug = m_params->isDebug != 0 && m_logger;
    if (debug)
        m_logger->output(LOG_LEVEL_DEBUG, "AutoChange Y16 \t%d\t%d", m_sortBuffer[0], m_sortBuffer[n - 1]);
    return measure_alg::multi_range_decision(
        m_sortBuffer, n, range, limits,
        [this](short v, float &t) {
            GetTempByY16(t, v);
            return 0;
        },
        [&](int result, const char *text) {
            if (debug)
                m_logger->output(LOG_LEVEL_DEBUG, "%s", text);
            return result;
        });
}

// Exhaustive search over gain part 1 and offset part 1 for the smallest sum of relative errors.
// With gain1 = 100 it tries gains 80 to 119 and 400 offsets each, 16000 candidates times n points.
// The sorts work on copies, so the caller's arrays keep their order.
int MeasureTempCoreTEC::AutoCorrectTemp(const float *temps, const short *y16s, int n)
{
    IMAGE_MEASURE_STRUCT &p = *m_params;
    auto *t = static_cast<float *>(porting_calloc_mem(n, sizeof(float), kTagMeasure));
    auto *y = static_cast<short *>(porting_calloc_mem(n, sizeof(short), kTagMeasure));
    if (!t || !y) {
        porting_free_mem(t);
        porting_free_mem(y);
        return ITA_OUT_OF_MEMORY;
    }
    std::copy(temps, temps + n, t);
    std::copy(y16s, y16s + n, y);
    // Paired by rank: the hottest reference with the largest raw value.
    Quick_Sort(t, 0, n - 1);
    Quick_Sort(y, 0, n - 1);
    for (int i = 0; i < n; ++i) {
        // Both sides are brought to the same stage: the raw value gets its offset, and the
        // reference has the later corrections taken back out, so the loop compares plain curve
        // temperatures plus offset.
        y[i] = mt_sat_short(static_cast<int32_t>(y[i]) + p.y16Offset);
        t[i] = reverseCorrections(t[i]);
    }
    // The candidate conversion uses the stored curve offset and drifts, so these three must be
    // brought up to date before the search; the returned drifts are not needed here.
    refreshCurveOffset();
    ShutterTempDriftCorr();
    LensTempDriftCorr();
    const int gainLo = mt_sat_int(0.8 * p.gain1);
    const int gainHi = mt_sat_int(1.2 * p.gain1);
    float best = FLT_MAX;
    int bestGain = p.gain1, bestOffset = p.offset1;
    for (int g = gainLo; g < gainHi; ++g) {
        for (int o = p.offset1 - kOffsetSpan; o <= p.offset1 + kOffsetSpan - kOffsetStep; o += kOffsetStep) {
            const float part2 = static_cast<float>(o + p.offset2) / 100.0f;
            float error = 0.0f;
            for (int i = 0; i < n; ++i)
                error += relativeError(part2 + StandardY16ToTempWithY16CorrectionInSecondCorrect(y[i], g, p.gain2),
                                       t[i]);
            // The strict comparison keeps the first of equal candidates, that is the lowest gain
            // and then the lowest offset.
            if (error < best) {
                best = error;
                bestGain = g;
                bestOffset = o;
            }
        }
    }
    // An empty gain range (a gain of 0 or below) fits nothing: the calibration
    // in force stays rather than being zeroed.
    p.gain1 = bestGain;
    p.offset1 = bestOffset;
    porting_free_mem(t);
    porting_free_mem(y);
    return 0;
}

void MeasureTempCoreTEC::SecondCorrectByOnePoint(float temp, short y)
{
    IMAGE_MEASURE_STRUCT &p = *m_params;
    const float t = reverseCorrections(temp);
    const float s = StandardY16ToTempWithY16CorrectionInSecondCorrect(
        mt_sat_short(static_cast<int32_t>(y) + p.y16Offset), p.gain1, 0);
    // Offset part 1 is subtracted because the conversion adds both parts. With t = 36.5, s = 35.0
    // and offset1 = 100, the total needed is 150 and offset2 becomes 50.
    p.offset2 = mt_sat_int((t - s) * 100.0f) - p.offset1;
}

// Tries 21 gains with 400 offsets each and only reports the best pair; the record is not changed,
// so applying the result is left to the caller.
float MeasureTempCoreTEC::SecondCorrectByTwoPoint(float tempA, float tempB, short yA, short yB, int *out)
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    const float ta = reverseCorrections(tempA);
    const float tb = reverseCorrections(tempB);
    // Added in 32 bits: 32760 + 20 gives 32780, beyond a short, before mt_sat_short brings it
    // back.
    const short ya = mt_sat_short(static_cast<int32_t>(yA) + p.y16Offset);
    const short yb = mt_sat_short(static_cast<int32_t>(yB) + p.y16Offset);
    float best = FLT_MAX;
    int bestGain2 = 0, bestOffset = 0;
    for (int g2 = -kGain2Span; g2 <= kGain2Span; ++g2) {
        // The offset is simply added, so both curve temperatures are computed once per gain and
        // reused for all offsets.
        const float sa = StandardY16ToTempWithY16CorrectionInSecondCorrect(ya, p.gain1, g2);
        const float sb = StandardY16ToTempWithY16CorrectionInSecondCorrect(yb, p.gain1, g2);
        for (int o = -kOffsetSpan; o <= kOffsetSpan - kOffsetStep; o += kOffsetStep) {
            const float part = static_cast<float>(o + p.offset1) / 100.0f;
            // Sum of both misses in degrees: sa = 28.5 against 30 and sb = 79.5 against 80 with an
            // offset of 0.5 give 1.0 + 0.
            const float error = std::fabs(part + sa - ta) + std::fabs(part + sb - tb);
            if (error < best) {
                best = error;
                bestGain2 = g2;
                bestOffset = o;
            }
        }
    }
    if (out) {
        out[0] = bestGain2;
        out[1] = bestOffset;
    }
    // The error of the pair chosen: the last candidate's (gain part 10, offset
    // 19.9 C) told nothing about the fit.
    return best;
}
