#pragma once
// Pieces shared by the NEON edge-preserving filters: the grey weight of eight
// neighbours at once, and the single-precision quotient of the weighted sums.
#include <cstdint>

// The NEON names first: SIMDe settles its options (here its native names) in
// the first of its headers a unit includes, and GreyWeight.h uses SIMDe too.
#include "NeonIntrinsics.h"

#include "GreyWeight.h"

// The weights of a grey-weight table carried as 16-bit values (the table's
// entries are at most 4096); `halve` keeps each entry halved, rounding up.
struct GreyTable16 {
    uint16_t w[kGreyTableLast + 1];
    GreyTable16(const int *table, bool halve)
    {
        for (int d = 0; d <= kGreyTableLast; ++d) w[d] = static_cast<uint16_t>(halve ? (table[d] + 1) >> 1 : table[d]);
    }
    int at(int centre, int neighbour) const
    {
        const int d = centre > neighbour ? centre - neighbour : neighbour - centre;
        return w[d < kGreyTableLast ? d : kGreyTableLast];
    }
};

// Weights of eight neighbours n of eight centres c: the table at min(|c - n|, 511).
// The absolute difference of two int16 fits an unsigned 16-bit lane; the
// look-ups themselves are scalar (NEON has no gather).
inline uint16x8_t greyWeights8(int16x8_t c, int16x8_t n, const GreyTable16 &t)
{
    const uint16x8_t d = vminq_u16(vreinterpretq_u16_s16(vabdq_s16(c, n)), vdupq_n_u16(kGreyTableLast));
    uint16_t idx[8];
    vst1q_u16(idx, d);
    uint16_t g[8];
    for (int k = 0; k < 8; ++k) g[k] = t.w[idx[k]];
    return vld1q_u16(g);
}

// Adds weight g and the product g x n of eight lanes to the sums (32-bit lanes).
struct WeightedSums8 {
    uint32x4_t w0 = vdupq_n_u32(0), w1 = vdupq_n_u32(0);
    int32x4_t v0 = vdupq_n_s32(0), v1 = vdupq_n_s32(0);
    void add(int16x8_t n, uint16x8_t g)
    {
        w0 = vaddw_u16(w0, vget_low_u16(g));
        w1 = vaddw_u16(w1, vget_high_u16(g));
        const int16x8_t gs = vreinterpretq_s16_u16(g);  // at most 4096: also a valid int16
        v0 = vmlal_s16(v0, vget_low_s16(n), vget_low_s16(gs));
        v1 = vmlal_s16(v1, vget_high_s16(n), vget_high_s16(gs));
    }
    void store(int32_t vsum[8], uint32_t wsum[8]) const
    {
        vst1q_s32(vsum, v0);
        vst1q_s32(vsum + 4, v1);
        vst1q_u32(wsum, w0);
        vst1q_u32(wsum + 4, w1);
    }
};

// trunc(num / den) with the quotient formed in single precision by a true
// division. ARMv7's NEON has no divide, only a reciprocal estimate whose
// refinement differs from a divide in the last bit, and SIMDe's stand-in of it
// differs again: a quotient so formed could truncate differently on the host
// and on the device. A scalar divide is exact IEEE on both. den > 0.
inline int truncQuotient(int32_t num, uint32_t den)
{
    return static_cast<int>(static_cast<float>(num) / static_cast<float>(den));
}
