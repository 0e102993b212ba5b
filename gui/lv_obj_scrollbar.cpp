// Scrollbars: a thin rounded bar along the right (vertical) and bottom
// (horizontal) edges of a scrollable object, in its LV_PART_SCROLLBAR style,
// sized to the visible share of the content and placed by the scroll offset.
#include "lv_obj_private.h"

namespace {

bool shows(lv_obj_t *obj, bool hor, lv_coord_t before, lv_coord_t after)
{
    if (!(obj->scroll_dir & (hor ? LV_DIR_HOR : LV_DIR_VER))) return false;
    switch (obj->scrollbar_mode) {
    case LV_SCROLLBAR_MODE_ON: return true;
    case LV_SCROLLBAR_MODE_AUTO: return before > 0 || after > 0;
    case LV_SCROLLBAR_MODE_ACTIVE: {
        if (!lv_obj_is_scrolling(obj)) return false;
        for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
            if (i->scroll_obj == obj) return i->scroll_dir == (hor ? LV_DIR_HOR : LV_DIR_VER);
        return true;
    }
    default: return false;
    }
}

// One bar along a track of `len` pixels for content `len + before + after` long:
// its start and length within the track.
void place(lv_coord_t len, lv_coord_t end_space, lv_coord_t before, lv_coord_t after, lv_coord_t min_size,
           lv_coord_t *start, lv_coord_t *size)
{
    lv_coord_t track = len - 2 * end_space;
    lv_coord_t content = len + before + after;
    lv_coord_t bar = content > 0 ? LV_MAX(track * len / content, min_size) : track;
    lv_coord_t scrollable = content - len;
    if (scrollable <= 0) {
        *start = end_space;
        *size = track;
        return;
    }
    lv_coord_t rest = track - bar;
    lv_coord_t pos = rest - rest * after / scrollable;
    // Pulled past an end, the bar shrinks against that end instead of leaving the track.
    if (pos < 0) {
        bar = LV_MAX(bar + pos, min_size);
        pos = 0;
    } else if (pos + bar > track) {
        bar = LV_MAX(track - pos, min_size);
        pos = track - bar;
    }
    *start = end_space + pos;
    *size = bar;
}

} // namespace

void _lv_obj_draw_scrollbar(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    if (!(obj->flags & LV_OBJ_FLAG_SCROLLABLE) || obj->scrollbar_mode == LV_SCROLLBAR_MODE_OFF) return;
    lv_opa_t bar_opa = lv_opa_mul(opa, lv_obj_get_style_bg_opa(obj, LV_PART_SCROLLBAR));
    if (bar_opa == 0) return;
    const lv_coord_t thickness = lv_disp_dpx(obj->disp, 5);
    const lv_coord_t min_size = lv_disp_dpx(obj->disp, 10);
    const lv_coord_t side = lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR);
    const lv_coord_t end_space = lv_obj_get_style_pad_top(obj, LV_PART_SCROLLBAR);
    const lv_color_t color = lv_obj_get_style_bg_color(obj, LV_PART_SCROLLBAR);
    const lv_coord_t radius = lv_obj_get_style_radius(obj, LV_PART_SCROLLBAR);
    lv_coord_t st = lv_obj_get_scroll_top(obj), sb = lv_obj_get_scroll_bottom(obj);
    lv_coord_t sl = lv_obj_get_scroll_left(obj), sr = lv_obj_get_scroll_right(obj);
    bool ver = shows(obj, false, st, sb), hor = shows(obj, true, sl, sr);
    const lv_area_t &c = obj->coords;
    if (ver) {
        lv_coord_t start, size;
        place(lv_obj_get_height(obj) - (hor ? thickness + side : 0), end_space, st, sb, min_size, &start, &size);
        lv_area_t a = {c.x2 - side - thickness + 1, c.y1 + start, c.x2 - side, c.y1 + start + size - 1};
        lv_draw_rect_fill(ctx, &a, radius, color, bar_opa);
    }
    if (hor) {
        lv_coord_t start, size;
        place(lv_obj_get_width(obj) - (ver ? thickness + side : 0), end_space, sl, sr, min_size, &start, &size);
        lv_area_t a = {c.x1 + start, c.y2 - side - thickness + 1, c.x1 + start + size - 1, c.y2 - side};
        lv_draw_rect_fill(ctx, &a, radius, color, bar_opa);
    }
}
