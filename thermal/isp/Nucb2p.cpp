#include "Nucb2p.h"

#if defined(__ARM_NEON)
#include <arm_neon.h>
#endif

void Nucb2p::NUCbyTwoPoint(stIrContent *content)
{
    const int n = content->pst_src_img->size;
    const unsigned short *x = content->pus_x16_mat;
    // The background is stored signed but the detector counts are unsigned.
    const unsigned short *b = reinterpret_cast<const unsigned short *>(content->pus_shutter_base);
    const unsigned short *k = content->pus_gain_mat;
    short *y16 = content->pst_dst_img->pus_data;
    int i = 0;
#if defined(__ARM_NEON)
    // Eight pixels a step on the device, with the same products; the
    // truncating division adds 8191 to a negative product before the shift.
    const uint16x8_t gainBits = vdupq_n_u16(0x7FFF);
    for (; i + 8 <= n; i += 8) {
        const uint16x8_t xv = vld1q_u16(x + i), bv = vld1q_u16(b + i);
        const uint16x8_t kv = vandq_u16(vld1q_u16(k + i), gainBits);
        int32x4_t low = vreinterpretq_s32_u32(vsubl_u16(vget_low_u16(xv), vget_low_u16(bv)));
        int32x4_t high = vreinterpretq_s32_u32(vsubl_u16(vget_high_u16(xv), vget_high_u16(bv)));
        low = vmulq_s32(low, vreinterpretq_s32_u32(vmovl_u16(vget_low_u16(kv))));
        high = vmulq_s32(high, vreinterpretq_s32_u32(vmovl_u16(vget_high_u16(kv))));
        low = vreinterpretq_s32_u32(vsraq_n_u32(vreinterpretq_u32_s32(low),
                                                vreinterpretq_u32_s32(vshrq_n_s32(low, 31)), 19));
        high = vreinterpretq_s32_u32(vsraq_n_u32(vreinterpretq_u32_s32(high),
                                                 vreinterpretq_u32_s32(vshrq_n_s32(high, 31)), 19));
        vst1q_s16(y16 + i, vcombine_s16(vshrn_n_s32(low, 13), vshrn_n_s32(high, 13)));
    }
#endif
    for (; i < n; ++i) {
        // |X - B| <= 65535 and the Q13 gain <= 32767: the product fits in 32 bits.
        // Division truncates toward zero: -1 * 8191 / 8192 is 0, not -1.
        const int32_t prod = (static_cast<int32_t>(x[i]) - static_cast<int32_t>(b[i])) *
                             static_cast<int32_t>(k[i] & 0x7FFF);
        y16[i] = static_cast<short>(prod / 8192);
    }
}
