// Rectangles into a 32-bit draw buffer: filled with rounded corners, borders
// (rings), outlines and soft shadows. Corners are anti-aliased by the distance of
// each pixel centre from the corner circle.
#include <cmath>

#include "lv_obj_private.h"

namespace {

// Limits the radius to half the shorter side so opposite corners cannot overlap: a 40 x 20 area
// with radius 15 gets 10, which makes a pill. Negative radii become 0.
lv_coord_t clamp_radius(const lv_area_t *a, lv_coord_t r)
{
    lv_coord_t m = LV_MIN(lv_area_get_width(a), lv_area_get_height(a)) / 2;
    return r < 0 ? 0 : LV_MIN(r, m);
}

// Coverage (0..255) of pixel (x, y) by the rounded rectangle a with radius r.
uint32_t rrect_cov(const lv_area_t *a, lv_coord_t r, lv_coord_t x, lv_coord_t y)
{
    if (x < a->x1 || x > a->x2 || y < a->y1 || y > a->y2) return 0;
    if (r <= 0) return 255;
    float cx, cy;
    // Finds the centre of the corner circle that governs this pixel. A pixel outside the corner
    // columns or the corner rows is fully covered. The right and bottom centres use x2 + 1 and y2
    // + 1 because the last pixel ends one past its coordinate.
    if (x < a->x1 + r)
        cx = (float)(a->x1 + r);
    else if (x > a->x2 - r)
        cx = (float)(a->x2 + 1 - r);
    else
        return 255;
    if (y < a->y1 + r)
        cy = (float)(a->y1 + r);
    else if (y > a->y2 - r)
        cy = (float)(a->y2 + 1 - r);
    else
        return 255;
    float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
    // Coverage ramps from 0 to 1 over one pixel across the arc, and is one half where the pixel
    // centre lies on it. With x1 = y1 = 0 and r = 4, pixel (1, 0) is 4.30 from the centre (4, 4),
    // so it gets 0.20, or 51 of 255.
    float cov = (float)r - std::sqrt(dx * dx + dy * dy) + 0.5f;
    if (cov <= 0) return 0;
    if (cov >= 1) return 255;
    return (uint32_t)(cov * 255.0f + 0.5f);
}

// Address of a screen pixel in the row-by-row buffer; (x, y) must lie inside buf_area.
lv_color_t *px_at(lv_draw_ctx_t *ctx, lv_coord_t x, lv_coord_t y)
{
    return ctx->buf + (size_t)(y - ctx->buf_area.y1) * (size_t)lv_area_get_width(&ctx->buf_area) + (x - ctx->buf_area.x1);
}

// Fills one row from x1 to x2, both included; the caller has already clipped it.
void fill_span(lv_draw_ctx_t *ctx, lv_coord_t y, lv_coord_t x1, lv_coord_t x2, lv_color_t color, lv_opa_t opa)
{
    // A mask can change the opacity from pixel to pixel, which rules out the shared values used
    // below.
    if (_lv_draw_mask_active) {
        for (lv_coord_t x = x1; x <= x2; x++) lv_blend_at(ctx, x, y, color, opa);
        return;
    }
    lv_color_t *p = px_at(ctx, x1, y);
    const lv_coord_t n = x2 - x1 + 1;
    if (opa >= 253) {
        // Whole words: stored channel by channel the fill costs four stores a pixel.
        const uint32_t word = color.full | 0xFF000000u;
        for (lv_coord_t i = 0; i < n; i++) p[i].full = word;
        return;
    }
    if (opa <= 2) return; // leaves every pixel alone, as lv_blend_px does
    // lv_blend_px over opaque pixels, with the colour's share worked out once for the span.
    const uint32_t ia = 255u - opa, b = color.ch.blue * opa, g = color.ch.green * opa, r = color.ch.red * opa;
    for (lv_coord_t i = 0; i < n; i++) {
        const uint32_t v = p[i].full;
        if (v < 0xFF000000u) { // partly transparent: composited
            lv_blend_px(p + i, color, opa);
            continue;
        }
        p[i].full = 0xFF000000u | lv_udiv255(r + (v >> 16 & 0xFFu) * ia) << 16 |
                    lv_udiv255(g + (v >> 8 & 0xFFu) * ia) << 8 | lv_udiv255(b + (v & 0xFFu) * ia);
    }
}

} // namespace

void lv_draw_rect_fill(lv_draw_ctx_t *ctx, const lv_area_t *area, lv_coord_t radius, lv_color_t color, lv_opa_t opa)
{
    lv_area_t clip;
    if (opa == 0 || !_lv_area_intersect(&clip, area, &ctx->clip)) return;
    // Taken from the whole area rather than the clip, so a partial redraw gives the same corners
    // as a full one.
    lv_coord_t r = clamp_radius(area, radius);
    for (lv_coord_t y = clip.y1; y <= clip.y2; y++) {
        if (y >= area->y1 + r && y <= area->y2 - r) {
            fill_span(ctx, y, clip.x1, clip.x2, color, opa);
            continue;
        }
        // Rows through the corners: the straight middle part at once, the corners per pixel.
        lv_coord_t mid1 = LV_MAX(clip.x1, area->x1 + r), mid2 = LV_MIN(clip.x2, area->x2 - r);
        // Empty when the clip shows only a corner, or when the area is exactly 2 * r wide.
        if (mid1 <= mid2) fill_span(ctx, y, mid1, mid2, color, opa);
        for (lv_coord_t x = clip.x1; x <= clip.x2; x++) {
            if (x >= mid1 && x <= mid2) {
                // Jumps over the part already filled; the loop's increment then lands on the first
                // pixel of the right corner, so nothing is blended twice.
                x = mid2;
                continue;
            }
            uint32_t cov = rrect_cov(area, r, x, y);
            if (cov) lv_blend_at(ctx, x, y, color, cov * opa / 255);
        }
    }
}

void lv_draw_rect_ring(lv_draw_ctx_t *ctx, const lv_area_t *outer, lv_coord_t radius, lv_coord_t width,
                       lv_color_t color, lv_opa_t opa, lv_border_side_t side)
{
    if (width <= 0 || opa == 0) return;
    // The radius is ignored on this path, and band ends are inclusive: width 3 at the top covers
    // y1 to y1 + 2.
    if (side != LV_BORDER_SIDE_FULL) { // single sides are drawn as plain bands
        lv_area_t b;
        if (side & LV_BORDER_SIDE_TOP) {
            b = {outer->x1, outer->y1, outer->x2, outer->y1 + width - 1};
            lv_draw_rect_fill(ctx, &b, 0, color, opa);
        }
        if (side & LV_BORDER_SIDE_BOTTOM) {
            b = {outer->x1, outer->y2 - width + 1, outer->x2, outer->y2};
            lv_draw_rect_fill(ctx, &b, 0, color, opa);
        }
        if (side & LV_BORDER_SIDE_LEFT) {
            b = {outer->x1, outer->y1, outer->x1 + width - 1, outer->y2};
            lv_draw_rect_fill(ctx, &b, 0, color, opa);
        }
        if (side & LV_BORDER_SIDE_RIGHT) {
            b = {outer->x2 - width + 1, outer->y1, outer->x2, outer->y2};
            lv_draw_rect_fill(ctx, &b, 0, color, opa);
        }
        return;
    }
    lv_area_t clip;
    if (!_lv_area_intersect(&clip, outer, &ctx->clip)) return;
    lv_coord_t r = clamp_radius(outer, radius);
    lv_area_t inner = {outer->x1 + width, outer->y1 + width, outer->x2 - width, outer->y2 - width};
    // A border at least half as thick as the box leaves no inner rectangle, and the ring becomes a
    // filled shape.
    bool has_inner = inner.x1 <= inner.x2 && inner.y1 <= inner.y2;
    // Subtracting the width keeps both arcs around the same centre: outer radius 10 with width 3
    // gives 7 inside. A width beyond the radius gives square inner corners.
    lv_coord_t ri = has_inner ? clamp_radius(&inner, r - width) : 0;
    for (lv_coord_t y = clip.y1; y <= clip.y2; y++) {
        // On these rows the inner rectangle is covered from edge to edge, so its pixels can be
        // skipped without computing coverage.
        bool straight = has_inner && y >= inner.y1 + ri && y <= inner.y2 - ri;
        for (lv_coord_t x = clip.x1; x <= clip.x2; x++) {
            if (straight && x >= inner.x1 && x <= inner.x2) { // wholly inside the inner rectangle
                x = LV_MIN(inner.x2, clip.x2);
                continue;
            }
            uint32_t co = rrect_cov(outer, r, x, y);
            uint32_t ci = has_inner ? rrect_cov(&inner, ri, x, y) : 0;
            // The ring is the outer shape minus the inner one, which smooths both edges: outer 255
            // and inner 51 leave 204.
            if (co > ci) lv_blend_at(ctx, x, y, color, (co - ci) * opa / 255);
        }
    }
}

void lv_draw_shadow(lv_draw_ctx_t *ctx, const lv_area_t *area, lv_coord_t radius, lv_coord_t width,
                    lv_color_t color, lv_opa_t opa, const lv_area_t *hole, lv_coord_t hole_radius)
{
    if (width <= 0 || opa == 0) return;
    // Half of the fade lies outside the rectangle and half inside, so the drawn area grows by
    // width / 2, rounded up.
    lv_coord_t half = (width + 1) / 2;
    lv_area_t ext = {area->x1 - half, area->y1 - half, area->x2 + half, area->y2 + half};
    lv_area_t clip;
    if (!_lv_area_intersect(&clip, &ext, &ctx->clip)) return;
    lv_coord_t r = clamp_radius(area, radius);
    lv_coord_t hr = hole ? clamp_radius(hole, hole_radius) : 0;
    float hw = lv_area_get_width(area) / 2.0f, hh = lv_area_get_height(area) / 2.0f;
    float cx = area->x1 + hw, cy = area->y1 + hh;
    for (lv_coord_t y = clip.y1; y <= clip.y2; y++) {
        for (lv_coord_t x = clip.x1; x <= clip.x2; x++) {
            // Signed distance from the rounded rectangle; the shadow fades over `width`.
            float qx = std::fabs(x + 0.5f - cx) - (hw - r), qy = std::fabs(y + 0.5f - cy) - (hh - r);
            float ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
            // Outside the corner centres the first term is the distance to the arc's centre;
            // inside them the negative second term takes over. d is below 0 inside the shape and
            // above 0 outside.
            float d = std::sqrt(ox * ox + oy * oy) + LV_MIN(LV_MAX(qx, qy), 0.0f) - r;
            // With width 10, k is 1 at 5 pixels inside the edge, 0.5 on it and 0 at 5 pixels
            // outside.
            float k = 0.5f - d / (float)width;
            if (k <= 0) continue;
            if (k > 1) k = 1;
            uint32_t a = (uint32_t)(k * opa);
            // Removes the shadow where the hole covers it, in proportion to coverage so the hole's
            // rounded edge stays smooth.
            if (hole) a = a * (255 - rrect_cov(hole, hr, x, y)) / 255;
            if (a) lv_blend_at(ctx, x, y, color, a);
        }
    }
}
