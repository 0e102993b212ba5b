#include "Colorspace_Neon.h"

#include <cstdint>
#include <cstring>

#include "ColorLayout.h"
#include "NeonIntrinsics.h"
#include "Palettes.h"

namespace {

// Eight pixels in one go: their table words (R, G, B, 255 in memory order) are
// gathered, split into colour planes and stored in the type's byte order. The
// three-byte types store exactly 24 bytes, so nothing lands past the picture.
void colour_eight(unsigned char *dst, const uint32_t *words, int type)
{
    if (type == COLOR_RGBA8888) {  // the table words are the pixels
        vst1q_u8(dst, vreinterpretq_u8_u32(vld1q_u32(words)));
        vst1q_u8(dst + 16, vreinterpretq_u8_u32(vld1q_u32(words + 4)));
        return;
    }
    const uint8x8x4_t px = vld4_u8(reinterpret_cast<const uint8_t *>(words));
    switch (type) {
    case COLOR_RGB888: {
        const uint8x8x3_t rgb = {{px.val[0], px.val[1], px.val[2]}};
        vst3_u8(dst, rgb);
        break;
    }
    case COLOR_BGR888: {
        const uint8x8x3_t bgr = {{px.val[2], px.val[1], px.val[0]}};
        vst3_u8(dst, bgr);
        break;
    }
    default: {  // RGB565: (R >> 3) << 11 | (G >> 2) << 5 | B >> 3, low byte first
        const uint16x8_t r = vshlq_n_u16(vmovl_u8(vshr_n_u8(px.val[0], 3)), 11);
        const uint16x8_t g = vshlq_n_u16(vmovl_u8(vshr_n_u8(px.val[1], 2)), 5);
        const uint16x8_t b = vmovl_u8(vshr_n_u8(px.val[2], 3));
        const uint16x8_t word = vorrq_u16(vorrq_u16(r, g), b);
        const uint8x16_t bytes = vreinterpretq_u8_u16(word);  // both targets are little-endian
        vst1q_u8(dst, bytes);
        break;
    }
    }
}

// The 256 words of a palette, R, G, B, 255 in memory order, from entries
// whose red and blue stand at bytes R and B.
template <int R, int B>
void fill_words(uint32_t table[256], const unsigned char (*entries)[4])
{
    for (int y = 0; y < 256; ++y) {
        const unsigned char bytes[4] = {entries[y][R], entries[y][1], entries[y][B], 255};
        std::memcpy(&table[y], bytes, 4);
    }
}

int bytes_per_pixel(int type) { return type == COLOR_RGBA8888 ? 4 : (type == COLOR_RGB565 ? 2 : 3); }

}  // namespace

void Colorspace_Neon::InfraredPseudoColor(unsigned char *dst, unsigned char *src, int h, int w, int palette,
                                          int type, stIrContent *content, bool custom, unsigned char *customData)
{
    if (type < COLOR_BGR888 || type > COLOR_RGB565) {
        Colorspace::InfraredPseudoColor(dst, src, h, w, palette, type, content, custom, customData);
        return;
    }
    const unsigned char(*pal)[4] = palette_entries(palette, false, custom, customData);
    if (!pal || !dst || !src) return;
    if (content) content->pst_dst_img->pixel_bytes = type == COLOR_RGBA8888 ? 4 : 3;
    if (w <= 0 || h <= 0) return;

    // BGR888 and RGB565 of a built-in palette read the blue-first table.
    uint32_t table[256];
    if ((type == COLOR_BGR888 || type == COLOR_RGB565) && palette >= 0 && palette < kBuiltinPaletteCount) {
        fill_words<2, 0>(table, PseudoColorTableBGRA + palette * 256);
    } else {
        fill_words<0, 2>(table, pal);
    }
    const int n = w * h;
    const int step = bytes_per_pixel(type);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint32_t words[8];
        for (int k = 0; k < 8; ++k) words[k] = table[src[i + k]];
        colour_eight(dst + step * i, words, type);
    }
    // The last n % 8 pixels one by one, in the plain stage's layout.
    if (i < n) {
        const unsigned char *words = reinterpret_cast<const unsigned char *>(table);
        write_color_layout(dst + step * i, n - i, 1, type, [&](int k) {
            const unsigned char *c = words + 4 * src[i + k];
            return ColorTriple{c[0], c[1], c[2]};
        });
    }
}
