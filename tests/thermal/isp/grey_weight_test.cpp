// The row kernels of the grey-weighted filters against their plain formulas,
// over values the scenes of the road never reach: the ends of the 16-bit
// range, distances around the table's last entry, odd lengths that end in the
// scalar tail, negative and zero weight sums.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "GreyWeight.h"

namespace {

std::vector<int> rampTable()
{
    std::vector<int> t(kGreyTableLast + 1);
    for (int d = 0; d <= kGreyTableLast; ++d) {
        t[d] = 4096 - 7 * d;  // distinct per distance, so a wrong index shows
    }
    return t;
}

TEST(GreyWeight, PairWeightsFollowTheCappedDistance)
{
    const std::vector<int> table = rampTable();
    const short edge[] = {-32768, -32767, -512, -511, -1, 0, 1, 255, 510, 511, 512, 32766, 32767};
    std::vector<short> a, b;
    for (short x : edge) {
        for (short y : edge) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> any(-32768, 32767);
    for (int i = 0; i < 203; ++i) {  // not a multiple of eight
        a.push_back(static_cast<short>(any(rng)));
        b.push_back(static_cast<short>(a.back() + any(rng) % 600));
    }
    for (int n : {0, 1, 7, 8, 9, static_cast<int>(a.size())}) {
        std::vector<short> g(a.size() + 1, 12345);
        greyPairWeights(a.data(), b.data(), n, table.data(), g.data());
        for (int i = 0; i < n; ++i) {
            const int d = std::abs(a[i] - b[i]);
            ASSERT_EQ(g[i], static_cast<short>(table[d < kGreyTableLast ? d : kGreyTableLast]))
                << "n " << n << " pair " << a[i] << " " << b[i];
        }
        EXPECT_EQ(g[n], 12345) << "nothing written beyond n=" << n;
    }
}

TEST(GreyWeight, DivisionTruncatesTowardZeroAndKeepsTheSumWhereNoWeight)
{
    struct Case {
        int32_t swv;
        int32_t sw;
    };
    const Case cases[] = {{100, 7},       {-100, 7},        {99, 100},       {-99, 100},      {0, 5},
                          {2147483647, 1}, {-2147483647, 1}, {2147483647, 131071}, {-2147483647, 131071},
                          {123456, 0},     {-77, -3},        {4096 * 32767, 4096}, {-4096 * 32768, 4096}};
    std::vector<int32_t> swv, sw;
    for (const Case &c : cases) {
        swv.push_back(c.swv);
        sw.push_back(c.sw);
    }
    for (int n : {1, 3, 4, 5, static_cast<int>(swv.size())}) {
        std::vector<int32_t> q = swv;
        greyRowDivide(q.data(), sw.data(), n);
        for (int i = 0; i < static_cast<int>(swv.size()); ++i) {
            const int32_t expected = i >= n ? swv[i] : sw[i] > 0 ? swv[i] / sw[i] : swv[i];
            EXPECT_EQ(q[i], expected) << "n " << n << ": " << swv[i] << " / " << sw[i];
        }
    }
}

}  // namespace
