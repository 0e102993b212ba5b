#include "Colorspace.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__ARM_NEON)
#include <arm_neon.h>
#endif

#include "ColorLayout.h"
#include "ERROR.h"
#include "Palettes.h"

namespace {

constexpr int kPaletteBytes = 1024;

inline unsigned char clamp_trunc(float v) { return v <= 0 ? 0 : (v >= 255 ? 255 : (unsigned char)v); }

inline ColorTriple rgb_to_yuv(ColorTriple c) {
    const float r = c.c0, g = c.c1, b = c.c2;
    return {clamp_trunc(16 + 0.183f * r + 0.614f * g + 0.062f * b),
            clamp_trunc(128 - 0.101f * r - 0.339f * g + 0.439f * b),
            clamp_trunc(128 + 0.439f * r - 0.399f * g - 0.040f * b)};
}

// A colour word 0xRRGGBB; 0 and -1 stand for the palette's hottest entry.
inline ColorTriple signal_colour(int word, const unsigned char (*pal)[4]) {
    if (word == 0 || word == -1) return {pal[255][0], pal[255][1], pal[255][2]};
    return {(unsigned char)(word >> 16), (unsigned char)(word >> 8), (unsigned char)word};
}

inline ColorTriple scaled(ColorTriple c, float f) {
    return {clamp_trunc(c.c0 * f), clamp_trunc(c.c1 * f), clamp_trunc(c.c2 * f)};
}

// Unzoomed size from the zoomed one. The zoomed size was truncated from
// size * zoom, so size_zoomed / zoom lies in (size - 1/zoom, size]; truncating it
// back (324 / 2.7 = 119.99999 in float) would lose a column and shear the map.
inline int unzoomed(int zoomedSize, float zoom) {
    return std::max(1, (int)std::ceil((double)zoomedSize / zoom - 1e-3));
}

// dst[i] = the word of index src[i], n pixels. Not inlined on the device:
// with the table a pointer in a register every look-up is one indexed load,
// where the caller's stack array took two additions more per index. On x86 the
// stack array is addressed for nothing, and the call with its pointer took a
// tenth more time a frame: inlined there.
#if defined(__ARM_NEON)
[[gnu::noinline]]
#endif
void map_words(unsigned char *dst, const unsigned char *src, int n, const uint32_t *words) {
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
#if UINTPTR_MAX > 0xFFFFFFFFu
        // Eight indices come in one 64-bit read and go out as eight word
        // stores: a plain loop is compiled into emulated gathers, slower
        // than this and a third more instructions.
        for (; i + 8 <= n; i += 8) {
            uint64_t s;
            std::memcpy(&s, src + i, 8);
            unsigned char *d = dst + 4 * i;
            for (int k = 0; k < 8; ++k) std::memcpy(d + 4 * k, &words[(s >> (8 * k)) & 0xFF], 4);
        }
#elif defined(__ARM_NEON)
        // A 32-bit core shifts a 64-bit word in several instructions per
        // index: 32-bit reads of four indices each, and their four words
        // gathered by lane loads into one register and stored at once
        // (four scalar stores are gathered through the stack by -O2).
        auto four = [words](unsigned char *d, const unsigned char *indices) {
            uint32_t s;
            std::memcpy(&s, indices, 4);
            uint32x4_t q = vld1q_dup_u32(words + (s & 0xFF));
            q = vld1q_lane_u32(words + ((s >> 8) & 0xFF), q, 1);
            q = vld1q_lane_u32(words + ((s >> 16) & 0xFF), q, 2);
            vst1q_u8(d, vreinterpretq_u8_u32(vld1q_lane_u32(words + (s >> 24), q, 3)));
        };
        for (; i + 16 <= n; i += 16) {
            four(dst + 4 * i, src + i);
            four(dst + 4 * i + 16, src + i + 4);
            four(dst + 4 * i + 32, src + i + 8);
            four(dst + 4 * i + 48, src + i + 12);
        }
#endif
    }
    for (; i < n; ++i) std::memcpy(dst + 4 * i, &words[src[i]], 4);
}

}  // namespace

const unsigned char (*palette_entries(int palette, bool yuv, bool custom, unsigned char *customData))[4] {
    if (custom && customData && palette >= kBuiltinPaletteCount)
        return reinterpret_cast<const unsigned char(*)[4]>(customData +
                                                           (palette - kBuiltinPaletteCount) * kPaletteBytes);
    if (palette >= 0 && palette < kBuiltinPaletteCount)
        return (yuv ? PseudoColorTableYUV : PseudoColorTable) + palette * 256;
    return nullptr;
}

void Colorspace::InfraredPseudoColor(unsigned char *dst, unsigned char *src, int h, int w, int palette, int type,
                                     stIrContent *content, bool custom, unsigned char *customData) {
    if (type < 0 || type >= COLOR_TYPE_COUNT) return;
    const unsigned char(*pal)[4] = palette_entries(palette, color_type_is_yuv(type), custom, customData);
    if (!pal || !dst || !src) return;
    if (content) content->pst_dst_img->pixel_bytes = type == COLOR_RGBA8888 ? 4 : 3;
    if (w <= 0 || h <= 0) return;

    if (type == COLOR_RGBA8888) {
        // The device's format: one 32-bit store per pixel from a word table.
        uint32_t words[256];
        for (int y = 0; y < 256; ++y) {
            const unsigned char bytes[4] = {pal[y][0], pal[y][1], pal[y][2], 255};
            std::memcpy(&words[y], bytes, 4);
        }
        map_words(dst, src, w * h, words);
        return;
    }
    ColorTriple lut[256];
    for (int y = 0; y < 256; ++y) lut[y] = {pal[y][0], pal[y][1], pal[y][2]};
    write_color_layout(dst, w, h, type, [&](int i) { return lut[src[i]]; });
}

void Colorspace::EqualLine(unsigned char *dst, unsigned char *src, int h, int w, stIrPara *para,
                           stIrContent *content, short *y16Zoom, bool custom, unsigned char *customData) {
    const int type = para->colorimg_tpye;
    if (type < 0 || type >= COLOR_TYPE_COUNT) return;
    const unsigned char(*pal)[4] = palette_entries(para->psdclr_type, false, custom, customData);
    if (!pal || !dst || !src) return;
    if (content) content->pst_dst_img->pixel_bytes = type == COLOR_RGBA8888 ? 4 : 3;
    if (w <= 0 || h <= 0) return;

    const short *y16 = content->pst_src_img->pus_data;
    const float zoom = para->ImgZoom;
    const float s = 1.0f / zoom;
    const int w0 = unzoomed(w, zoom), h0 = unzoomed(h, zoom);
    int maxV = -32768, minV = 32767;
    for (int y = 0; y < h; ++y) {
        const int sy = std::min((int)((float)y * s), h0 - 1);
        for (int x = 0; x < w; ++x) {
            const short v = y16[sy * w0 + std::min((int)((float)x * s), w0 - 1)];
            y16Zoom[y * w + x] = v;
            maxV = std::max(maxV, (int)v);
            minV = std::min(minV, (int)v);
        }
    }

    const EqualLineMode &m = para->EqualLine;
    const int up = m.upper, lo = m.lower;
    const ColorTriple first = signal_colour(m.color1, pal);
    const ColorTriple second = signal_colour(m.color2, pal);
    const bool yuv = color_type_is_yuv(type);
    write_color_layout(dst, w, h, type, [&](int i) {
        const int v = y16Zoom[i];
        ColorTriple c;
        if ((m.type == 0 || m.type == 2) && v > up)
            c = scaled(first, 0.25f + 0.75f * (float)(v - up) / (float)(maxV - up));
        else if (m.type == 1 && v < lo)
            c = scaled(first, 0.25f + 0.75f * (float)(v - lo) / (float)(minV - lo));
        else if (m.type == 2 && v < lo)
            c = scaled(second, 0.25f + 0.75f * (float)(v - lo) / (float)(minV - lo));
        else if (m.type == 3 && v > lo && v < up)
            c = scaled(first, 0.25f + 0.75f * (float)(v - lo) / (float)(up - lo));
        else
            c = {pal[src[i]][0], pal[src[i]][1], pal[src[i]][2]};
        return yuv ? rgb_to_yuv(c) : c;
    });
}

void Colorspace::PseudoColorMap(stIrPara *para, stIrContent *content, short *y16Zoom, unsigned char *customData,
                                bool custom) {
    stIrImage *s = content->pst_src_img;
    unsigned char *dst = content->pst_dst_img->puc_data;
    if (para->psdclr_equallinemode && y16Zoom)
        EqualLine(dst, s->puc_data, s->height, s->width, para, content, y16Zoom, custom, customData);
    else
        InfraredPseudoColor(dst, s->puc_data, s->height, s->width, para->psdclr_type, para->colorimg_tpye, content,
                            custom, customData);
}

int Colorspace::GetColorimgBytenum(int *out, stIrPara *para, stIrContent *content) {
    if (!out) return ITA_NULL_PTR_ERR;
    const stIrImage *s = content->pst_src_img;
    const long long bytes = color_image_bytes(para->colorimg_tpye, s->width, s->height);
    if (bytes >= 0) para->colorimg_bytenum = (int)bytes;
    *out = para->colorimg_bytenum;
    return para->colorimg_bytenum;
}
