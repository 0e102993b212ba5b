#pragma once
// Row kernels shared by the grey-weighted filters: the weight of neighbour e for
// centre v is table[min(|v - e|, 511)] (Q12, at most 4096). Indices, look-ups
// and sums run in separate loops so that the arithmetic vectorises and only the
// table look-up stays scalar. The differences and the divisions are written with
// SSE2 intrinsics through SIMDe (native on x86, NEON or plain code elsewhere):
// the compiler's own vectorisation of them took several times the instructions.
#include <cstdint>

#if defined(__ARM_NEON)
#include <arm_neon.h>
#endif
#include <simde/x86/sse2.h>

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
    int i = 0;
#if defined(SIMDE_X86_SSE2_NATIVE)
    // Only where SSE2 is the processor's own. Elsewhere SIMDe forms the double
    // quotients one by one anyway (ARMv7's NEON has no doubles), and its
    // stand-in of the truncating conversion refuses the quotient 2147483647
    // (2^31 - 1 over 1 became -2^31 on the device build); the scalar loop below
    // converts it exactly.
    const simde__m128i zero = simde_mm_setzero_si128();
    const simde__m128i one = simde_mm_set1_epi32(1);
    for (; i + 4 <= n; i += 4) {
        const simde__m128i w = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(sw + i));
        const simde__m128i v = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(swv + i));
        const simde__m128i positive = simde_mm_cmpgt_epi32(w, zero);
        const simde__m128i b = simde_mm_or_si128(simde_mm_and_si128(positive, w), simde_mm_andnot_si128(positive, one));
        const simde__m128d qLow = simde_mm_div_pd(simde_mm_cvtepi32_pd(v), simde_mm_cvtepi32_pd(b));
        const simde__m128d qHigh = simde_mm_div_pd(simde_mm_cvtepi32_pd(simde_mm_srli_si128(v, 8)),
                                                   simde_mm_cvtepi32_pd(simde_mm_srli_si128(b, 8)));
        const simde__m128i q = simde_mm_unpacklo_epi64(simde_mm_cvttpd_epi32(qLow), simde_mm_cvttpd_epi32(qHigh));
        simde_mm_storeu_si128(reinterpret_cast<simde__m128i *>(swv + i), q);
    }
#endif
    for (; i < n; ++i) {
        const double b = sw[i] > 0 ? static_cast<double>(sw[i]) : 1.0;
        swv[i] = static_cast<int32_t>(static_cast<double>(swv[i]) / b);
    }
}

// g[i] = table[min(|a[i] - b[i]|, 511)]: the weight of one pair of pixels, which
// serves both of them (the table is symmetric in the difference).
inline void greyPairWeights(const short *a, const short *b, int n, const int *table, short *g)
{
    // max - min of two int16 values is their exact distance as a uint16;
    // d - (d -sat 511) caps it at 511. The look-ups take the eight indices
    // straight from the register.
    const simde__m128i cap = simde_mm_set1_epi16(kGreyTableLast);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const simde__m128i va = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(a + i));
        const simde__m128i vb = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i *>(b + i));
        const simde__m128i d = simde_mm_sub_epi16(simde_mm_max_epi16(va, vb), simde_mm_min_epi16(va, vb));
        const simde__m128i c = simde_mm_sub_epi16(d, simde_mm_subs_epu16(d, cap));
        g[i] = static_cast<short>(table[simde_mm_extract_epi16(c, 0)]);
        g[i + 1] = static_cast<short>(table[simde_mm_extract_epi16(c, 1)]);
        g[i + 2] = static_cast<short>(table[simde_mm_extract_epi16(c, 2)]);
        g[i + 3] = static_cast<short>(table[simde_mm_extract_epi16(c, 3)]);
        g[i + 4] = static_cast<short>(table[simde_mm_extract_epi16(c, 4)]);
        g[i + 5] = static_cast<short>(table[simde_mm_extract_epi16(c, 5)]);
        g[i + 6] = static_cast<short>(table[simde_mm_extract_epi16(c, 6)]);
        g[i + 7] = static_cast<short>(table[simde_mm_extract_epi16(c, 7)]);
    }
    for (; i < n; ++i) {
        int d = a[i] - b[i];
        d = d < 0 ? -d : d;
        g[i] = static_cast<short>(table[d < kGreyTableLast ? d : kGreyTableLast]);
    }
}

#if defined(__ARM_NEON)
// The window sums of a row whose pair weights are known, in NEON registers:
// sw = g0 + the n weights g[k][x], swv = v[x] * g0 + the n products
// e[k][x] * g[k][x] (weights are table entries, which fit 16 bits). On the
// device's 32-bit core the plain loops over memory took about a hundred
// instructions a pixel; here eight pixels share each step.
inline void greyNeighbourSums(const short *const *e, const short *const *g, int n, const short *v, int w, int g0,
                              int32_t *sw, int32_t *swv)
{
    const int16x4_t centre = vdup_n_s16(static_cast<short>(g0));
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const int16x8_t vv = vld1q_s16(v + x);
        int32x4_t wLow = vdupq_n_s32(g0), wHigh = wLow;
        int32x4_t sLow = vmull_s16(vget_low_s16(vv), centre), sHigh = vmull_s16(vget_high_s16(vv), centre);
        for (int k = 0; k < n; ++k) {
            const int16x8_t gk = vld1q_s16(g[k] + x);
            const int16x8_t ek = vld1q_s16(e[k] + x);
            wLow = vaddw_s16(wLow, vget_low_s16(gk));
            wHigh = vaddw_s16(wHigh, vget_high_s16(gk));
            sLow = vmlal_s16(sLow, vget_low_s16(ek), vget_low_s16(gk));
            sHigh = vmlal_s16(sHigh, vget_high_s16(ek), vget_high_s16(gk));
        }
        vst1q_s32(sw + x, wLow);
        vst1q_s32(sw + x + 4, wHigh);
        vst1q_s32(swv + x, sLow);
        vst1q_s32(swv + x + 4, sHigh);
    }
    for (; x < w; ++x) {
        int32_t a = g0;
        int32_t b = v[x] * g0;
        for (int k = 0; k < n; ++k) {
            a += g[k][x];
            b += e[k][x] * g[k][x];
        }
        sw[x] = a;
        swv[x] = b;
    }
}
#endif
