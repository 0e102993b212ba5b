#pragma once
// Steps that both temperature cores take the same way, whatever their
// conversion: the raw span of a rectangle, the FAST mapping of pixels onto
// sampled temperatures, the reverse matrix over a 0.1 C table, the sorted copy
// of a frame and the three-range decision.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ERROR.h"
#include "SampleSpan.h"
#include "porting.h"

namespace measure_alg {

inline constexpr int kTagMeasure = 1;
inline constexpr float kReverseLowest = -40.0f;
inline constexpr float kReverseHighest = 2500.0f;

struct Span {
    int min;
    int max;
};

// Smallest and largest raw value of the rectangle (x, y, w, h) of a frame of
// row stride width.
inline Span rect_span(const short *y16, int width, int x, int y, int w, int h)
{
    Span s{30000, -30000};
    if (w <= 0)
        return s;
    // A rectangle as wide as the frame is one run of samples.
    const bool whole = w == width;
    for (int r = y; r < y + h; r += whole ? h : 1) {
        const SampleSpan run = sample_range(y16 + static_cast<long>(r) * width + x, whole ? w * h : w);
        s.min = std::min(s.min, run.min);
        s.max = std::max(s.max, run.max);
    }
    return s;
}

// Slopes between neighbouring samples (0 where two samples coincide).
inline void sample_slopes(const int *sample, const float *temp, float *slope, int count)
{
    for (int k = 0; k < count - 1; ++k) {
        slope[k] = sample[k] < sample[k + 1]
                       ? (temp[k + 1] - temp[k]) / static_cast<float>(sample[k + 1] - sample[k])
                       : 0.0f;
    }
}

// FAST: each pixel of the rectangle interpolated between its two neighbouring
// samples (ascending), the top sample's temperature at and above it. The
// output has row stride w.
inline void fast_map(float *out, const short *y16, int width, int x, int y, int w, int h, const int *sample,
                     const float *temp, const float *slope, int count)
{
    const int top = sample[count - 1];
    for (int r = 0; r < h; ++r) {
        const short *src = y16 + static_cast<long>(y + r) * width + x;
        float *dst = out + static_cast<long>(r) * w;
        for (int c = 0; c < w; ++c) {
            const int v = src[c];
            if (v >= top) {
                dst[c] = temp[count - 1];
                continue;
            }
            // The segment k with sample[k] <= v < sample[k + 1].
            const int k = static_cast<int>(std::upper_bound(sample, sample + count, v) - sample) - 1;
            dst[c] = k < 0 ? temp[0] : temp[k] + static_cast<float>(v - sample[k]) * slope[k];
        }
    }
}

// Tenth of a degree that a temperature stands for, rounded down. A tenth is
// seldom exact in a float (54.9f lies a little above 54.9, 0.7f a little below
// 0.7), so a value less than a thousandth of a degree below a tenth counts
// as that tenth; the float of a tenth in -40..2500 C lies within 0.00013 C.
inline int tenth_step(float t)
{
    return static_cast<int>(std::floor(static_cast<double>(t) * 10.0 + 1e-2));
}

// rows x cols temperatures of -40..2500 C back to raw values through a table of
// one raw value per 0.1 C step from the smallest to the largest; reverse(t,
// y16&) converts one temperature (0 or its failure). Each step holds the
// conversion of its tenth as a float (the value a caller writes as 54.9f), so
// a temperature given in tenths reads exactly what its single conversion
// gives, the hottest included; others read as the tenth below them. The
// output is zeroed first. 0, ITA_MT_OUT_OF_RANGE, ITA_OUT_OF_MEMORY or
// reverse's failure.
template <typename Reverse>
int reverse_matrix(const float *temps, short *y16, int rows, int cols, Reverse reverse)
{
    const int n = rows * cols;
    std::fill(y16, y16 + n, static_cast<short>(0));
    float lo = kReverseHighest, hi = kReverseLowest;
    for (int i = 0; i < n; ++i) {
        const float t = temps[i];
        if (!(t >= kReverseLowest && t <= kReverseHighest))
            return ITA_MT_OUT_OF_RANGE;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    if (n <= 0)
        return 0;
    // Steps counted from the coldest tenth, not added up from the coldest
    // value: min + i x 0.1 drifts below the tenth it stands for, and
    // (max - min) / 0.1 truncates one step short of the hottest.
    const int first = tenth_step(lo);
    const int last = tenth_step(hi) - first;   // at most 25400
    auto *table = static_cast<short *>(porting_calloc_mem(last + 1, sizeof(short), kTagMeasure));
    if (!table)
        return ITA_OUT_OF_MEMORY;
    for (int i = 0; i <= last; ++i) {
        if (int ret = reverse(static_cast<float>((first + i) / 10.0), table[i])) {
            porting_free_mem(table);
            return ret;
        }
    }
    for (int i = 0; i < n; ++i)
        y16[i] = table[tenth_step(temps[i]) - first];
    porting_free_mem(table);
    return 0;
}

// The frame's n raw values sorted ascending into buffer, which grows (porting
// tag 1) when it holds fewer than n; false without memory.
inline bool sorted_copy(short *&buffer, int &capacity, const short *y16, int n)
{
    if (!buffer || capacity < n) {
        if (buffer)
            porting_free_mem(buffer);
        capacity = 0;
        buffer = static_cast<short *>(porting_calloc_mem(n, sizeof(short), kTagMeasure));
        if (!buffer)
            return false;
        capacity = n;
    }
    std::copy(y16, y16 + n, buffer);
    std::sort(buffer, buffer + n);
    return true;
}

struct MultiRangeLimits {
    int up;       // hot pixels that move a range up
    int stay;     // mid pixels that keep the middle range
    int lowToMid, midToLow, midToHigh, highToMid;
};

// Three-range decision over n values sorted ascending, walked from the hottest
// down: +1 one range up, -1 one range down, 0 stay. convert(v, t&) gives a
// value's temperature (0 or its failure, passed on); say(text) reports the
// decision.
template <typename Convert, typename Say>
int multi_range_decision(const short *sorted, int n, int range, const MultiRangeLimits &l, Convert convert, Say say)
{
    constexpr int kRangeLow = 1;   // ITA_INDUSTRY_LOW
    constexpr int kRangeMid = 2;   // ITA_INDUSTRY_HIGH: the middle of three ranges
    int mid = 0, hot = 0;
    for (int k = 1; k <= n; ++k) {
        float t;
        if (int ret = convert(sorted[n - k], t))
            return ret;
        if (range == kRangeLow) {
            if (t < static_cast<float>(l.lowToMid))
                return say(0, " AutoChange:low remain");
            if (k >= l.up)
                return say(1, " AutoChange:low to mid");
        } else if (range == kRangeMid) {
            if (t < static_cast<float>(l.midToLow))
                return say(-1, " AutoChange:mid to low");
            if (t < static_cast<float>(l.midToHigh)) {
                if (++mid >= l.stay)
                    return say(0, " AutoChange:mid remain");
            } else if (++hot >= l.up) {
                return say(1, " AutoChange:mid to high");
            }
        } else {
            if (t < static_cast<float>(l.highToMid))
                return say(-1, " AutoChange:high to mid");
            if (k >= l.up)
                return say(0, " AutoChange:high remain");
        }
    }
    return 0;
}

}  // namespace measure_alg
