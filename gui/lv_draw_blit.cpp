// Pictures and text into a 32-bit draw buffer: image descriptors (true colour
// with or without alpha, B, G, R, A bytes), coverage maps of glyphs, and lines of text.
#include <cstring>

#include "lv_ft_private.h"
#include "lv_obj_private.h"

namespace {

lv_color_t *px_at(lv_draw_ctx_t *ctx, lv_coord_t x, lv_coord_t y)
{
    return ctx->buf + (size_t)(y - ctx->buf_area.y1) * (size_t)lv_area_get_width(&ctx->buf_area) + (x - ctx->buf_area.x1);
}

uint32_t bytes_per_px(uint32_t cf)
{
    switch (cf) {
    case LV_IMG_CF_TRUE_COLOR:
    case LV_IMG_CF_TRUE_COLOR_ALPHA:
    case LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED: return 4;
    case LV_IMG_CF_ALPHA_8BIT: return 1;
    default: return 0;
    }
}

} // namespace

void lv_draw_alpha_map(lv_draw_ctx_t *ctx, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                       const uint8_t *map, lv_color_t color, lv_opa_t opa)
{
    lv_area_t a = {x, y, x + w - 1, y + h - 1}, clip;
    if (!map || w <= 0 || h <= 0 || !_lv_area_intersect(&clip, &a, &ctx->clip)) return;
    for (lv_coord_t yy = clip.y1; yy <= clip.y2; yy++) {
        const uint8_t *m = map + (size_t)(yy - y) * w + (clip.x1 - x);
        lv_color_t *p = px_at(ctx, clip.x1, yy);
        for (lv_coord_t xx = clip.x1; xx <= clip.x2; xx++, m++, p++) {
            if (!*m) continue;
            // Coverage and opacity combine as on the device: a full pixel takes the opacity as it is.
            uint32_t a = *m == 255 ? opa : ((uint32_t)*m * opa) >> 8;
            if (_lv_draw_mask_active)
                lv_blend_at(ctx, xx, yy, color, a);
            else
                lv_blend_px(p, color, a);
        }
    }
}

namespace {

lv_coord_t floor_div(int64_t a, int64_t b) { return (lv_coord_t)(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// What a drawing of one picture needs besides its place.
struct img_draw {
    const lv_img_dsc_t *img;
    uint32_t bpp;
    lv_opa_t opa;
    lv_color_t recolor;
    lv_opa_t recolor_opa;
};

// Colour and coverage of one source pixel as its format, the recolouring and the
// drawing's opacity make them.
inline void src_px(const img_draw &d, const uint8_t *s, lv_color_t *c, uint32_t *a)
{
    const uint32_t cf = d.img->header.cf;
    if (d.bpp == 1) {
        *c = d.recolor;
        *a = s[0];
    } else {
        *c = lv_color_make(s[2], s[1], s[0]);
        *a = cf == LV_IMG_CF_TRUE_COLOR_ALPHA ? s[3] : 255;
        if (cf == LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED && s[2] == 0 && s[1] == 0xFF && s[0] == 0) *a = 0;
        if (d.recolor_opa) *c = lv_color_mix(d.recolor, *c, d.recolor_opa);
    }
    if (d.opa != LV_OPA_COVER) *a = *a * d.opa / 255;
}

inline void put_px(lv_draw_ctx_t *ctx, lv_color_t *p, lv_coord_t x, lv_coord_t y, lv_color_t c, uint32_t a)
{
    if (_lv_draw_mask_active)
        lv_blend_at(ctx, x, y, c, a);
    else
        lv_blend_px(p, c, a);
}

// A 4-byte pixel as one word: B, G, R, A from the lowest byte up (the picture
// data need not be aligned).
inline uint32_t load_px(const uint8_t *s)
{
    uint32_t v;
    std::memcpy(&v, s, sizeof v);
    return v;
}

// A 4-byte source pixel with alpha 253 or more covers: blending stores it opaque.
constexpr uint32_t kCoverAlpha = 253u << 24;

// One pixel of an opaque drawing without recolouring or masks.
inline void cover_px(lv_color_t *p, uint32_t v, uint32_t cf)
{
    if (cf == LV_IMG_CF_TRUE_COLOR_ALPHA && v < kCoverAlpha) {
        lv_color_t c;
        c.full = v;
        lv_blend_px(p, c, v >> 24);
    } else if (cf != LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED || (v & 0xFFFFFFu) != 0x00FF00u) { // not the key colour
        p->full = v | 0xFF000000u;
    }
}

// One row of 4-byte pixels of an opaque drawing without recolouring or masks:
// covering pixels are stored as they are, four at a time where all four cover.
void row_cover(lv_color_t *p, const uint8_t *s, lv_coord_t n, uint32_t cf)
{
    if (cf == LV_IMG_CF_TRUE_COLOR) {
        for (lv_coord_t i = 0; i < n; i++) p[i].full = load_px(s + 4 * i) | 0xFF000000u;
        return;
    }
    lv_coord_t i = 0;
    while (i < n) {
        if (cf == LV_IMG_CF_TRUE_COLOR_ALPHA) {
            for (; i + 4 <= n; i += 4) {
                const uint32_t v0 = load_px(s + 4 * i), v1 = load_px(s + 4 * i + 4), v2 = load_px(s + 4 * i + 8),
                               v3 = load_px(s + 4 * i + 12);
                // The AND of four alphas is 253 or more only when each of them is.
                if ((v0 & v1 & v2 & v3) < kCoverAlpha) break;
                p[i].full = v0 | 0xFF000000u;
                p[i + 1].full = v1 | 0xFF000000u;
                p[i + 2].full = v2 | 0xFF000000u;
                p[i + 3].full = v3 | 0xFF000000u;
            }
        }
        for (const lv_coord_t end = LV_MIN(n, i + 4); i < end; i++) cover_px(p + i, load_px(s + 4 * i), cf);
    }
}

// The unscaled picture: screen pixel (x, y) shows source pixel (x - at->x1,
// y - at->y1), so no coordinate is divided.
void draw_img_unscaled(lv_draw_ctx_t *ctx, const lv_area_t *at, const img_draw &d)
{
    const uint32_t iw = d.img->header.w, ih = d.img->header.h;
    const lv_area_t src = {at->x1, at->y1, at->x1 + (lv_coord_t)iw - 1, at->y1 + (lv_coord_t)ih - 1};
    lv_area_t clip;
    if (!_lv_area_intersect(&clip, &src, at) || !_lv_area_intersect(&clip, &clip, &ctx->clip)) return;
    const lv_coord_t n = clip.x2 - clip.x1 + 1;
    const bool cover = d.bpp == 4 && d.opa == LV_OPA_COVER && d.recolor_opa == 0 && !_lv_draw_mask_active;
    for (lv_coord_t y = clip.y1; y <= clip.y2; y++) {
        const uint8_t *row = d.img->data + ((size_t)(y - at->y1) * iw + (size_t)(clip.x1 - at->x1)) * d.bpp;
        lv_color_t *p = px_at(ctx, clip.x1, y);
        if (cover) {
            row_cover(p, row, n, d.img->header.cf);
            continue;
        }
        for (lv_coord_t i = 0; i < n; i++) {
            lv_color_t c;
            uint32_t a;
            src_px(d, row + (size_t)i * d.bpp, &c, &a);
            put_px(ctx, p + i, clip.x1 + i, y, c, a);
        }
    }
}

// Any zoom: each screen pixel takes the source pixel its centre falls in.
void draw_img_scaled(lv_draw_ctx_t *ctx, const lv_area_t *at, const lv_point_t *pivot, uint16_t zoom,
                     const img_draw &d)
{
    const uint32_t iw = d.img->header.w, ih = d.img->header.h;
    const lv_point_t pv = pivot ? *pivot : lv_point_t{0, 0};
    const lv_coord_t cx = at->x1 + pv.x, cy = at->y1 + pv.y; // the fixed point of the scaling
    // Screen pixel x shows source column pv.x + floor((x - cx) * 256 / zoom).
    lv_area_t dest = {cx + floor_div((int64_t)(0 - pv.x) * zoom + 255, 256), cy + floor_div((int64_t)(0 - pv.y) * zoom + 255, 256),
                      cx + floor_div((int64_t)((lv_coord_t)iw - pv.x) * zoom - 1, 256),
                      cy + floor_div((int64_t)((lv_coord_t)ih - pv.y) * zoom - 1, 256)};
    if (zoom == LV_IMG_ZOOM_NONE) dest = *at;
    lv_area_t clip;
    if (!_lv_area_intersect(&clip, &dest, &ctx->clip)) return;
    for (lv_coord_t y = clip.y1; y <= clip.y2; y++) {
        lv_coord_t syc = pv.y + floor_div((int64_t)(y - cy) * LV_IMG_ZOOM_NONE, zoom);
        if (syc < 0 || (uint32_t)syc >= ih) continue;
        const uint8_t *row = d.img->data + (size_t)syc * iw * d.bpp;
        lv_color_t *p = px_at(ctx, clip.x1, y);
        for (lv_coord_t x = clip.x1; x <= clip.x2; x++, p++) {
            lv_coord_t sxc = pv.x + floor_div((int64_t)(x - cx) * LV_IMG_ZOOM_NONE, zoom);
            if (sxc < 0 || (uint32_t)sxc >= iw) continue;
            lv_color_t c;
            uint32_t a;
            src_px(d, row + (size_t)sxc * d.bpp, &c, &a);
            put_px(ctx, p, x, y, c, a);
        }
    }
}

void draw_img(lv_draw_ctx_t *ctx, const lv_area_t *at, const lv_point_t *pivot, const lv_img_dsc_t *img, uint16_t zoom,
              lv_opa_t opa, lv_color_t recolor, lv_opa_t recolor_opa, bool unscaled_path)
{
    if (!img || !img->data || opa == 0 || zoom == 0) return;
    const uint32_t bpp = bytes_per_px(img->header.cf);
    const uint32_t iw = img->header.w, ih = img->header.h;
    // A descriptor whose data is shorter than its header claims is not drawn.
    if (bpp == 0 || iw == 0 || ih == 0 || img->data_size < iw * ih * bpp) return;
    const img_draw d = {img, bpp, opa, recolor, recolor_opa};
    if (unscaled_path && zoom == LV_IMG_ZOOM_NONE)
        draw_img_unscaled(ctx, at, d);
    else
        draw_img_scaled(ctx, at, pivot, zoom, d);
}

} // namespace

void lv_draw_img_dsc(lv_draw_ctx_t *ctx, const lv_area_t *at, const lv_point_t *pivot, const lv_img_dsc_t *img,
                     uint16_t zoom, lv_opa_t opa, lv_color_t recolor, lv_opa_t recolor_opa)
{
    draw_img(ctx, at, pivot, img, zoom, opa, recolor, recolor_opa, true);
}

void _lv_draw_img_dsc_scaled(lv_draw_ctx_t *ctx, const lv_area_t *at, const lv_point_t *pivot, const lv_img_dsc_t *img,
                             uint16_t zoom, lv_opa_t opa, lv_color_t recolor, lv_opa_t recolor_opa)
{
    draw_img(ctx, at, pivot, img, zoom, opa, recolor, recolor_opa, false);
}

void lv_draw_text(lv_draw_ctx_t *ctx, const lv_area_t *box, const char *text, const lv_font_t *font,
                  lv_color_t color, lv_opa_t opa, lv_coord_t letter_space, lv_coord_t line_space,
                  lv_text_align_t align, bool wrap)
{
    if (!text || !font || opa == 0) return;
    lv_coord_t bw = lv_area_get_width(box);
    std::vector<lv_txt_line> lines;
    _lv_txt_break(text, font, letter_space, wrap ? bw : LV_COORD_MAX, lines);
    lv_coord_t y = box->y1;
    for (const lv_txt_line &l : lines) {
        if (y > ctx->clip.y2) break;
        if (y + font->line_height >= ctx->clip.y1) {
            lv_coord_t x = box->x1;
            if (align == LV_TEXT_ALIGN_CENTER)
                x += (bw - l.width) / 2;
            else if (align == LV_TEXT_ALIGN_RIGHT)
                x += bw - l.width;
            uint32_t i = l.start;
            while (i < l.start + l.len) {
                uint32_t cp = _lv_txt_encoded_next(text, &i);
                lv_font_glyph_dsc_t g;
                if (lv_font_get_glyph_dsc(font, &g, cp, 0)) {
                    if (g.box_w && g.box_h) {
                        const uint8_t *bmp = lv_font_get_glyph_bitmap(font, cp);
                        lv_coord_t gy = y + font->line_height - font->base_line - g.box_h - g.ofs_y;
                        lv_draw_alpha_map(ctx, x + g.ofs_x, gy, g.box_w, g.box_h, bmp, color, opa);
                    }
                    x += g.adv_w + letter_space;
                }
            }
        }
        y += font->line_height + line_space;
    }
}
