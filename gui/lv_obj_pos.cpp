// Layout: sizes (fixed, percentage of the parent's content, or content-sized) and
// positions relative to the parent's content box, i.e. inside its border and padding.
#include "lv_obj_private.h"

namespace {

// Turns requested sizes, offsets and alignments into absolute pixel areas. Setters store the
// request and mark the display; lv_obj_update_layout then walks each tree from the root down,
// measuring an object, writing its coords and only then going to its children, which are placed
// from those coords. Position and size getters mostly read the coords of the last pass and do not
// start one, so call lv_obj_update_layout first after a change.
lv_coord_t space_left(const lv_obj_t *o)
{
    return lv_obj_get_style_pad_left(o, LV_PART_MAIN) + lv_obj_get_style_border_width(o, LV_PART_MAIN);
}
lv_coord_t space_right(const lv_obj_t *o)
{
    return lv_obj_get_style_pad_right(o, LV_PART_MAIN) + lv_obj_get_style_border_width(o, LV_PART_MAIN);
}
lv_coord_t space_top(const lv_obj_t *o)
{
    return lv_obj_get_style_pad_top(o, LV_PART_MAIN) + lv_obj_get_style_border_width(o, LV_PART_MAIN);
}
lv_coord_t space_bottom(const lv_obj_t *o)
{
    return lv_obj_get_style_pad_bottom(o, LV_PART_MAIN) + lv_obj_get_style_border_width(o, LV_PART_MAIN);
}

// Percentages are cut to whole pixels: 33% of 50 is 1650 / 100 = 16. Other values pass through
// unchanged.
lv_coord_t resolve_len(lv_coord_t v, lv_coord_t parent_content)
{
    if (LV_COORD_IS_PCT(v)) return parent_content * LV_COORD_GET_PCT(v) / 100;
    return v;
}

// Derived from the parent's stored coords, which is why layout_obj writes those before descending.
// A screen has no parent and gets 0 for both.
void parent_content(const lv_obj_t *obj, lv_coord_t *pw, lv_coord_t *ph)
{
    if (!obj->parent) {
        *pw = *ph = 0;
        return;
    }
    *pw = lv_obj_get_content_width(obj->parent);
    *ph = lv_obj_get_content_height(obj->parent);
}

// Declared ahead because measuring a content-sized object measures its children, which may be
// content-sized themselves.
lv_coord_t measure_w(const lv_obj_t *obj);
lv_coord_t measure_h(const lv_obj_t *obj, lv_coord_t w);

// Width and height of children for a content-sized parent.
void children_extent(const lv_obj_t *obj, lv_coord_t *ew, lv_coord_t *eh)
{
    *ew = *eh = 0;
    for (const lv_obj_t *c : obj->children) {
        // Hidden and floating children do not stretch the parent.
        if (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING)) continue;
        lv_coord_t cw = measure_w(c);
        lv_coord_t chh = measure_h(c, cw);
        // Only a top-left child's plain offset adds to the extent: x = 20 and width 80 need 100. A
        // centred child, or one with a percentage offset, counts with its size alone.
        bool positioned = c->align == LV_ALIGN_DEFAULT || c->align == LV_ALIGN_TOP_LEFT;
        lv_coord_t x = positioned && !LV_COORD_IS_SPEC(c->x) ? c->x : 0;
        lv_coord_t y = positioned && !LV_COORD_IS_SPEC(c->y) ? c->y : 0;
        *ew = LV_MAX(*ew, x + cw);
        *eh = LV_MAX(*eh, y + chh);
    }
}

lv_coord_t measure_w(const lv_obj_t *obj)
{
    // A screen fills its display whatever w says; the stored width counts only without a display.
    if (!obj->parent) return obj->disp ? lv_disp_get_hor_res(obj->disp) : obj->w;
    if (obj->w == LV_SIZE_CONTENT) {
        lv_coord_t sw, sh, ew, eh;
        // LV_COORD_MAX puts no limit on the width, so the object's own content is measured
        // unwrapped.
        _lv_obj_self_size(obj, LV_COORD_MAX, &sw, &sh);
        children_extent(obj, &ew, &eh);
        // Own content and children overlap, so the larger counts, not the sum: content 60,
        // children 90 and 12 of border and padding per side give 114.
        return LV_MAX(sw, ew) + space_left(obj) + space_right(obj);
    }
    lv_coord_t pw, ph;
    parent_content(obj, &pw, &ph);
    return resolve_len(obj->w, pw);
}

// w is the outer width already found by measure_w, because wrapped content needs it: 120 with 12
// of border and padding per side leaves 96 for the lines.
lv_coord_t measure_h(const lv_obj_t *obj, lv_coord_t w)
{
    if (!obj->parent) return obj->disp ? lv_disp_get_ver_res(obj->disp) : obj->h;
    if (obj->h == LV_SIZE_CONTENT) {
        lv_coord_t sw, sh, ew, eh;
        // A label of fixed width wraps inside it; its height follows the lines.
        lv_coord_t avail = obj->w == LV_SIZE_CONTENT ? LV_COORD_MAX : w - space_left(obj) - space_right(obj);
        _lv_obj_self_size(obj, avail, &sw, &sh);
        children_extent(obj, &ew, &eh);
        return LV_MAX(sh, eh) + space_top(obj) + space_bottom(obj);
    }
    lv_coord_t pw, ph;
    parent_content(obj, &pw, &ph);
    return resolve_len(obj->h, ph);
}

void layout_obj(lv_obj_t *obj)
{
    // Comes before measuring, so that a size it stores is used in this same pass.
    _lv_img_take_size(obj);
    lv_coord_t w = measure_w(obj);
    lv_coord_t h = measure_h(obj, w);
    if (!obj->parent) {
        // Ends are inclusive: a 320 pixel wide screen runs from 0 to 319.
        obj->coords = {0, 0, w - 1, h - 1};
    } else {
        const lv_obj_t *p = obj->parent;
        lv_coord_t pw = lv_obj_get_content_width(p);
        lv_coord_t ph = lv_obj_get_content_height(p);
        lv_coord_t x = resolve_len(obj->x, pw);
        lv_coord_t y = resolve_len(obj->y, ph);
        // x and y already hold the offsets, and alignment adds to them. Centring a width of 100 in
        // 200 with offset 10 gives 10 + 100 - 50 = 60.
        switch (obj->align) {
        case LV_ALIGN_TOP_MID: x += pw / 2 - w / 2; break;
        case LV_ALIGN_TOP_RIGHT: x += pw - w; break;
        case LV_ALIGN_BOTTOM_LEFT: y += ph - h; break;
        case LV_ALIGN_BOTTOM_MID: x += pw / 2 - w / 2; y += ph - h; break;
        case LV_ALIGN_BOTTOM_RIGHT: x += pw - w; y += ph - h; break;
        case LV_ALIGN_LEFT_MID: y += ph / 2 - h / 2; break;
        case LV_ALIGN_RIGHT_MID: x += pw - w; y += ph / 2 - h / 2; break;
        case LV_ALIGN_CENTER: x += pw / 2 - w / 2; y += ph / 2 - h / 2; break;
        default: break; // top-left; the outside variants only make sense for lv_obj_align_to
        }
        // From the content box to absolute pixels. Subtracting the scroll offset moves children
        // against it: scroll_x = 30 shifts them 30 to the left.
        x += p->coords.x1 + space_left(p) - p->scroll_x;
        y += p->coords.y1 + space_top(p) - p->scroll_y;
        obj->coords = {x, y, x + w - 1, y + h - 1};
    }
    // Must follow the assignment of coords, since each child reads its parent's area.
    for (lv_obj_t *c : obj->children) layout_obj(c);
}

} // namespace

// Accepts null, as a display's layer pointers may be null.
void _lv_obj_layout_tree(lv_obj_t *root)
{
    if (root) layout_obj(root);
}

extern "C" {

// Stores the request only; coords stay as they were until the next layout.
void lv_obj_set_pos(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    obj->x = x;
    obj->y = y;
    _lv_obj_mark_layout_dirty(obj);
}
void lv_obj_set_x(lv_obj_t *obj, lv_coord_t x) { lv_obj_set_pos(obj, x, obj->y); }
void lv_obj_set_y(lv_obj_t *obj, lv_coord_t y) { lv_obj_set_pos(obj, obj->x, y); }

void lv_obj_set_size(lv_obj_t *obj, lv_coord_t w, lv_coord_t h)
{
    obj->w = w;
    obj->h = h;
    _lv_obj_mark_layout_dirty(obj);
}
void lv_obj_set_width(lv_obj_t *obj, lv_coord_t w) { lv_obj_set_size(obj, w, obj->h); }
void lv_obj_set_height(lv_obj_t *obj, lv_coord_t h) { lv_obj_set_size(obj, obj->w, h); }

void lv_obj_set_align(lv_obj_t *obj, lv_align_t align)
{
    obj->align = align;
    _lv_obj_mark_layout_dirty(obj);
}

// The position becomes an offset from the aligned place, and layout keeps applying the alignment
// when sizes change.
void lv_obj_align(lv_obj_t *obj, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs)
{
    obj->align = align;
    lv_obj_set_pos(obj, x_ofs, y_ofs);
}

void lv_obj_center(lv_obj_t *obj) { lv_obj_align(obj, LV_ALIGN_CENTER, 0, 0); }

// Places obj against base once. The result is stored as a plain top-left position, so obj does not
// follow when base later moves or resizes.
void lv_obj_align_to(lv_obj_t *obj, const lv_obj_t *base, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs)
{
    // The sizes and corners used below come from coords, so pending changes have to be laid out
    // first.
    lv_obj_update_layout(obj);
    lv_obj_t *parent = obj->parent;
    if (!parent) return;
    if (!base) base = parent;
    lv_coord_t w = lv_obj_get_width(obj), h = lv_obj_get_height(obj);
    lv_coord_t bw = lv_obj_get_width(base), bh = lv_obj_get_height(base);
    lv_coord_t bcw = lv_obj_get_content_width(base), bch = lv_obj_get_content_height(base);
    // The inside variants align within base's content box; adding bl and bt makes their results
    // relative to its outer corner, as the outside variants are.
    lv_coord_t bl = space_left(base), bt = space_top(base);
    lv_coord_t x = 0, y = 0;
    switch (align) {
    case LV_ALIGN_CENTER: x = bcw / 2 - w / 2 + bl; y = bch / 2 - h / 2 + bt; break;
    case LV_ALIGN_DEFAULT:
    case LV_ALIGN_TOP_LEFT: x = bl; y = bt; break;
    case LV_ALIGN_TOP_MID: x = bcw / 2 - w / 2 + bl; y = bt; break;
    case LV_ALIGN_TOP_RIGHT: x = bcw - w + bl; y = bt; break;
    case LV_ALIGN_BOTTOM_LEFT: x = bl; y = bch - h + bt; break;
    case LV_ALIGN_BOTTOM_MID: x = bcw / 2 - w / 2 + bl; y = bch - h + bt; break;
    case LV_ALIGN_BOTTOM_RIGHT: x = bcw - w + bl; y = bch - h + bt; break;
    case LV_ALIGN_LEFT_MID: x = bl; y = bch / 2 - h / 2 + bt; break;
    case LV_ALIGN_RIGHT_MID: x = bcw - w + bl; y = bch / 2 - h / 2 + bt; break;
    case LV_ALIGN_OUT_TOP_LEFT: x = 0; y = -h; break;
    case LV_ALIGN_OUT_TOP_MID: x = bw / 2 - w / 2; y = -h; break;
    case LV_ALIGN_OUT_TOP_RIGHT: x = bw - w; y = -h; break;
    case LV_ALIGN_OUT_BOTTOM_LEFT: x = 0; y = bh; break;
    // Outside variants use the outer size: base 100 by 40 and obj 60 wide give x = 50 - 30 = 20
    // and y = 40, just below base.
    case LV_ALIGN_OUT_BOTTOM_MID: x = bw / 2 - w / 2; y = bh; break;
    case LV_ALIGN_OUT_BOTTOM_RIGHT: x = bw - w; y = bh; break;
    case LV_ALIGN_OUT_LEFT_TOP: x = -w; y = 0; break;
    case LV_ALIGN_OUT_LEFT_MID: x = -w; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_LEFT_BOTTOM: x = -w; y = bh - h; break;
    case LV_ALIGN_OUT_RIGHT_TOP: x = bw; y = 0; break;
    case LV_ALIGN_OUT_RIGHT_MID: x = bw; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_RIGHT_BOTTOM: x = bw; y = bh - h; break;
    default: break;
    }
    // From the base's corner to a position in the parent's content box.
    x += x_ofs + base->coords.x1 - parent->coords.x1 - space_left(parent) + parent->scroll_x;
    // Scroll is added because layout_obj subtracts it. With y = 40, no offset, base at 150, parent
    // at 100, top space 10 and scroll 30, this stores 110; layout yields 110 + 100 + 10 - 30 =
    // 190, which is 40 below base's top.
    y += y_ofs + base->coords.y1 - parent->coords.y1 - space_top(parent) + parent->scroll_y;
    // With top-left alignment layout_obj adds nothing to the computed position.
    obj->align = LV_ALIGN_TOP_LEFT;
    lv_obj_set_pos(obj, x, y);
}

void lv_obj_update_layout(const lv_obj_t *obj)
{
    lv_disp_t *d = obj ? obj->disp : lv_disp_get_default();
    // Without a display there is no dirty flag to consult, so obj's whole tree is laid out on
    // every call; a null obj does nothing.
    if (!d) {
        _lv_obj_layout_tree(lv_obj_get_screen(obj));
        return;
    }
    if (!d->layout_inv) return;
    // Cleared before the pass, so a change marked while it runs is kept for the next one.
    d->layout_inv = 0;
    // The flag covers the whole display, so screens that are not showing are laid out too.
    for (uint32_t i = 0; i < d->screen_cnt; i++) _lv_obj_layout_tree(d->screens[i]);
    _lv_obj_layout_tree(d->top_layer);
    _lv_obj_layout_tree(d->sys_layer);
}

void lv_obj_get_coords(const lv_obj_t *obj, lv_area_t *coords) { *coords = obj->coords; }

// Reverses the last step of layout_obj: the position in the parent's content box without
// scrolling. For an aligned object this differs from lv_obj_get_x_aligned, which returns the
// stored offset.
lv_coord_t lv_obj_get_x(const lv_obj_t *obj)
{
    if (!obj->parent) return obj->coords.x1;
    return obj->coords.x1 - obj->parent->coords.x1 - space_left(obj->parent) + obj->parent->scroll_x;
}
lv_coord_t lv_obj_get_y(const lv_obj_t *obj)
{
    if (!obj->parent) return obj->coords.y1;
    return obj->coords.y1 - obj->parent->coords.y1 - space_top(obj->parent) + obj->parent->scroll_y;
}
// One past the last pixel, unlike coords.x2: x = 10 and width 50 give 60, while the last column is
// 59.
lv_coord_t lv_obj_get_x2(const lv_obj_t *obj) { return lv_obj_get_x(obj) + lv_obj_get_width(obj); }
lv_coord_t lv_obj_get_y2(const lv_obj_t *obj) { return lv_obj_get_y(obj) + lv_obj_get_height(obj); }
lv_coord_t lv_obj_get_x_aligned(const lv_obj_t *obj) { return obj->x; }
lv_coord_t lv_obj_get_y_aligned(const lv_obj_t *obj) { return obj->y; }
lv_coord_t lv_obj_get_width(const lv_obj_t *obj) { return lv_area_get_width(&obj->coords); }
lv_coord_t lv_obj_get_height(const lv_obj_t *obj) { return lv_area_get_height(&obj->coords); }

// Never negative: a width of 20 with 12 of border and padding per side gives 0.
lv_coord_t lv_obj_get_content_width(const lv_obj_t *obj)
{
    return LV_MAX(0, lv_obj_get_width(obj) - space_left(obj) - space_right(obj));
}
lv_coord_t lv_obj_get_content_height(const lv_obj_t *obj)
{
    return LV_MAX(0, lv_obj_get_height(obj) - space_top(obj) - space_bottom(obj));
}

// Not clamped like the content width: an area from 0 to 19 with 12 per side becomes 12 to 7, so x2
// can end up below x1.
void lv_obj_get_content_coords(const lv_obj_t *obj, lv_area_t *area)
{
    *area = obj->coords;
    area->x1 += space_left(obj);
    area->y1 += space_top(obj);
    area->x2 -= space_right(obj);
    area->y2 -= space_bottom(obj);
}

// Only clickable, enabled objects take the pointer; a press on a disabled one goes
// to whatever lies below it.
bool lv_obj_hit_test(lv_obj_t *obj, const lv_point_t *point)
{
    if (!(obj->flags & LV_OBJ_FLAG_CLICKABLE) || (obj->state & LV_STATE_DISABLED)) return false;
    const lv_coord_t e = obj->ext_click_pad;
    // The extra click margin grows all four sides: 100 to 199 with a margin of 5 accepts 95 to
    // 204.
    lv_area_t a = {obj->coords.x1 - e, obj->coords.y1 - e, obj->coords.x2 + e, obj->coords.y2 + e};
    return _lv_area_is_point_on(&a, point, 0);
}

// Asks for a redraw only; layout_inv is untouched, so sizes and positions are not recomputed.
void lv_obj_invalidate(const lv_obj_t *obj)
{
    if (obj && obj->disp) obj->disp->inv = 1;
}

lv_coord_t lv_disp_dpx_default(lv_coord_t n) { return lv_disp_dpx(lv_disp_get_default(), n); }

} // extern "C"
