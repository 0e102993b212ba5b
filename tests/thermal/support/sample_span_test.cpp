// The span and sum of a run of 16-bit samples against a plain scan: lengths
// that end inside and after a group of samples, runs past the length whose
// 32-bit partial sums would overflow, and samples at both ends of the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "SampleSpan.h"

namespace {

TEST(SampleSpan, MatchesAPlainScan)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> any(-32768, 32767);
    for (int n : {1, 7, 8, 9, 17, 64, 262151, 300001}) {
        for (int fill : {0, 1, 2}) {
            std::vector<short> p(n);
            for (int i = 0; i < n; ++i) {
                // random, all at the top (the largest sums), all at the bottom
                p[i] = static_cast<short>(fill == 0 ? any(rng) : fill == 1 ? 32767 : -32768);
            }
            if (fill != 0 && n > 3) {
                p[n / 2] = 0;  // one sample apart, in the middle
            }
            int lo = p[0], hi = p[0];
            int64_t sum = 0;
            for (short v : p) {
                lo = std::min<int>(lo, v);
                hi = std::max<int>(hi, v);
                sum += v;
            }
            const SampleSpan span = sample_span(p.data(), n);
            EXPECT_EQ(span.min, lo) << n << " samples, fill " << fill;
            EXPECT_EQ(span.max, hi) << n << " samples, fill " << fill;
            EXPECT_EQ(span.sum, sum) << n << " samples, fill " << fill;
            const SampleSpan range = sample_range(p.data(), n);
            EXPECT_EQ(range.min, lo) << n << " samples, fill " << fill;
            EXPECT_EQ(range.max, hi) << n << " samples, fill " << fill;
        }
    }
}

}  // namespace
