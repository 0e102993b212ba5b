#pragma once
// Row kernels shared by the grey-weighted filters: the weight of neighbour e for
// centre v is table[min(|v - e|, 511)] (Q12, at most 4096). Indices, look-ups
// and sums run in separate loops so that the arithmetic vectorises and only the
// table look-up stays scalar.
#include <cstdint>

constexpr int kGreyTableLast = 511;

// sw = table[0], swv = v * table[0]: the centre's own weight.
inline void greyRowInit(const short *v, int n, const int *table, int32_t *sw, int32_t *swv)
{
    const int32_t g = table[0];
    for (int i = 0; i < n; ++i) {
        sw[i] = g;
        swv[i] = v[i] * g;
    }
}

// swv := swv / sw truncated toward zero, where sw > 0 (other entries are left to
// the caller, which keeps its own value there). The double quotient of
// |swv| < 2^31 by 0 < sw < 2^17 truncates exactly like the integer division: its
// rounding error (below 2^-22) is far smaller than the 1/sw gap between a
// non-integer quotient and the next integer. Measured faster than the integer
// division.
inline void greyRowDivide(int32_t *swv, const int32_t *sw, int n)
{
    for (int i = 0; i < n; ++i) {
        const double b = sw[i] > 0 ? static_cast<double>(sw[i]) : 1.0;
        swv[i] = static_cast<int32_t>(static_cast<double>(swv[i]) / b);
    }
}

// g[i] = table[min(|a[i] - b[i]|, 511)]: the weight of one pair of pixels, which
// serves both of them (the table is symmetric in the difference).
inline void greyPairWeights(const short *a, const short *b, int n, const int *table, short *g)
{
    for (int i = 0; i < n; ++i) {
        int d = a[i] - b[i];
        d = d < 0 ? -d : d;
        g[i] = static_cast<short>(d < kGreyTableLast ? d : kGreyTableLast);
    }
    for (int i = 0; i < n; ++i) {
        g[i] = static_cast<short>(table[g[i]]);
    }
}
