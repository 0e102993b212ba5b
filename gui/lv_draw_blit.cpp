// Pictures and text into a 32-bit draw buffer: image descriptors (true colour
// with or without alpha, B, G, R, A bytes), coverage maps of glyphs, and lines of text.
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

} // namespace

void lv_draw_img_dsc(lv_draw_ctx_t *ctx, const lv_area_t *at, const lv_point_t *pivot, const lv_img_dsc_t *img,
                     uint16_t zoom, lv_opa_t opa, lv_color_t recolor, lv_opa_t recolor_opa)
{
    if (!img || !img->data || opa == 0 || zoom == 0) return;
    uint32_t bpp = bytes_per_px(img->header.cf);
    uint32_t iw = img->header.w, ih = img->header.h;
    // A descriptor whose data is shorter than its header claims is not drawn.
    if (bpp == 0 || iw == 0 || ih == 0 || img->data_size < iw * ih * bpp) return;
    const lv_point_t pv = pivot ? *pivot : lv_point_t{0, 0};
    const lv_coord_t cx = at->x1 + pv.x, cy = at->y1 + pv.y; // the fixed point of the scaling
    // Screen pixel x shows source column pv.x + floor((x - cx) * 256 / zoom).
    lv_area_t dest = {cx + floor_div((int64_t)(0 - pv.x) * zoom + 255, 256), cy + floor_div((int64_t)(0 - pv.y) * zoom + 255, 256),
                      cx + floor_div((int64_t)((lv_coord_t)iw - pv.x) * zoom - 1, 256),
                      cy + floor_div((int64_t)((lv_coord_t)ih - pv.y) * zoom - 1, 256)};
    if (zoom == LV_IMG_ZOOM_NONE) dest = *at;
    lv_area_t clip;
    if (!_lv_area_intersect(&clip, &dest, &ctx->clip)) return;
    const uint32_t cf = img->header.cf;
    const bool plain = zoom == LV_IMG_ZOOM_NONE && opa == LV_OPA_COVER && recolor_opa == 0;
    for (lv_coord_t y = clip.y1; y <= clip.y2; y++) {
        lv_coord_t syc = pv.y + floor_div((int64_t)(y - cy) * LV_IMG_ZOOM_NONE, zoom);
        if (syc < 0 || (uint32_t)syc >= ih) continue;
        const uint8_t *row = img->data + (size_t)syc * iw * bpp;
        lv_color_t *p = px_at(ctx, clip.x1, y);
        if (plain && cf == LV_IMG_CF_TRUE_COLOR && !_lv_draw_mask_active) { // the live picture: a straight copy
            const uint32_t *s = reinterpret_cast<const uint32_t *>(row) + (clip.x1 - at->x1);
            for (lv_coord_t x = clip.x1; x <= clip.x2; x++) (p++)->full = *s++ | 0xFF000000u;
            continue;
        }
        for (lv_coord_t x = clip.x1; x <= clip.x2; x++, p++) {
            lv_coord_t sxc = pv.x + floor_div((int64_t)(x - cx) * LV_IMG_ZOOM_NONE, zoom);
            if (sxc < 0 || (uint32_t)sxc >= iw) continue;
            const uint8_t *s = row + (size_t)sxc * bpp;
            lv_color_t c;
            uint32_t a;
            if (bpp == 1) {
                c = recolor;
                a = s[0];
            } else {
                c = lv_color_make(s[2], s[1], s[0]);
                a = cf == LV_IMG_CF_TRUE_COLOR_ALPHA ? s[3] : 255;
                if (cf == LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED && s[2] == 0 && s[1] == 0xFF && s[0] == 0) a = 0;
                if (recolor_opa) c = lv_color_mix(recolor, c, recolor_opa);
            }
            if (opa != LV_OPA_COVER) a = a * opa / 255;
            if (_lv_draw_mask_active)
                lv_blend_at(ctx, x, y, c, a);
            else
                lv_blend_px(p, c, a);
        }
    }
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
