#include "Nucb2p.h"

void Nucb2p::NUCbyTwoPoint(stIrContent *content)
{
    const int n = content->pst_src_img->size;
    const unsigned short *x = content->pus_x16_mat;
    // The background is stored signed but the detector counts are unsigned.
    const unsigned short *b = reinterpret_cast<const unsigned short *>(content->pus_shutter_base);
    const unsigned short *k = content->pus_gain_mat;
    short *y16 = content->pst_dst_img->pus_data;
    for (int i = 0; i < n; ++i) {
        // |X - B| <= 65535 and the Q13 gain <= 32767: the product fits in 32 bits.
        // Division truncates toward zero: -1 * 8191 / 8192 is 0, not -1.
        const int32_t prod = (static_cast<int32_t>(x[i]) - static_cast<int32_t>(b[i])) *
                             static_cast<int32_t>(k[i] & 0x7FFF);
        y16[i] = static_cast<short>(prod / 8192);
    }
}
