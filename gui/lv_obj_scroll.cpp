// Scroll offsets of scrollable objects: bounded requests (immediate or
// animated), scrolling a child into view, and the scrollbars.
#include "lv_anim_private.h"
#include "lv_obj_private.h"

namespace {

constexpr uint32_t scroll_anim_min_ms = 200;
constexpr uint32_t scroll_anim_max_ms = 400;

lv_coord_t border(const lv_obj_t *o) { return lv_obj_get_style_border_width(o, LV_PART_MAIN); }


// The lowest and rightmost edges of the visible children (LV_COORD_MIN: none).
void children_reach(const lv_obj_t *obj, lv_coord_t *x2, lv_coord_t *y2)
{
    *x2 = *y2 = LV_COORD_MIN;
    for (const lv_obj_t *c : obj->children) {
        if (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING)) continue;
        *x2 = LV_MAX(*x2, c->coords.x2);
        *y2 = LV_MAX(*y2, c->coords.y2);
    }
}

void scroll_x_anim(void *var, int32_t v)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(var);
    _lv_obj_scroll_by_raw(obj, v + obj->scroll_x, 0);
}

void scroll_y_anim(void *var, int32_t v)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(var);
    _lv_obj_scroll_by_raw(obj, 0, v + obj->scroll_y);
}

void scroll_anim_ready(void *var) { lv_event_send(static_cast<lv_obj_t *>(var), LV_EVENT_SCROLL_END, nullptr); }

uint32_t scroll_anim_time(lv_coord_t res, lv_coord_t distance)
{
    // A quarter of two screen lengths per second, within 200..400 ms.
    uint32_t t = _lv_anim_speed_to_time((uint32_t)(res * 2) >> 2, distance);
    return LV_MAX(scroll_anim_min_ms, LV_MIN(t, scroll_anim_max_ms));
}

// On one axis: how far to scroll so that the span a1..a2 lies within the box
// b1..b2 (both ends of the content box); 0 when it is in view, when it is
// larger than the box, or when the content cannot move that far (`before` and
// `after` are how far it can move each way).
lv_coord_t axis_into_view(lv_coord_t b1, lv_coord_t b2, lv_coord_t a1, lv_coord_t a2, lv_coord_t before,
                          lv_coord_t after)
{
    lv_coord_t start_diff = b1 - a1, end_diff = a2 - b2;
    if (start_diff >= 0 && end_diff >= 0) return 0;
    if (start_diff > 0) return before - start_diff < 0 ? 0 : start_diff;
    if (end_diff > 0) return after - end_diff < 0 ? 0 : -end_diff;
    return 0;
}

// Scrolls `child`'s parent so that `area` (shifted by what the levels below are
// about to scroll with animation) is in view.
void area_into_view(const lv_area_t *area, lv_obj_t *child, lv_point_t *pending, lv_anim_enable_t anim_en)
{
    lv_obj_t *parent = child->parent;
    if (!parent || !(parent->flags & LV_OBJ_FLAG_SCROLLABLE)) return;
    lv_area_t box;
    lv_obj_get_content_coords(parent, &box);
    lv_coord_t dy = axis_into_view(box.y1, box.y2, area->y1 + pending->y, area->y2 + pending->y,
                                   lv_obj_get_scroll_top(parent), lv_obj_get_scroll_bottom(parent));
    lv_coord_t dx = axis_into_view(box.x1, box.x2, area->x1 + pending->x, area->x2 + pending->x,
                                   lv_obj_get_scroll_left(parent), lv_obj_get_scroll_right(parent));
    if (!(parent->scroll_dir & LV_DIR_VER)) dy = 0;
    if (!(parent->scroll_dir & LV_DIR_HOR)) dx = 0;
    // An animated scroll has not moved anything yet when the next level looks.
    if (anim_en == LV_ANIM_ON) {
        pending->x += dx;
        pending->y += dy;
    }
    lv_obj_scroll_by(parent, dx, dy, anim_en);
}

} // namespace

void _lv_obj_scroll_anim_stop(lv_obj_t *obj)
{
    bool x = _lv_anim_del(obj, scroll_x_anim), y = _lv_anim_del(obj, scroll_y_anim);
    if (x || y) lv_event_send(obj, LV_EVENT_SCROLL_END, nullptr);
}

lv_res_t _lv_obj_scroll_by_raw(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy)
{
    if (dx == 0 && dy == 0) return LV_RES_OK;
    obj->scroll_x -= dx;
    obj->scroll_y -= dy;
    _lv_obj_mark_dirty(obj);
    lv_obj_update_layout(obj);
    return lv_event_send(obj, LV_EVENT_SCROLL, nullptr);
}

extern "C" {

lv_coord_t lv_obj_get_scroll_x(const lv_obj_t *obj) { return obj->scroll_x; }
lv_coord_t lv_obj_get_scroll_y(const lv_obj_t *obj) { return obj->scroll_y; }
lv_coord_t lv_obj_get_scroll_top(lv_obj_t *obj) { return obj->scroll_y; }
lv_coord_t lv_obj_get_scroll_left(lv_obj_t *obj) { return obj->scroll_x; }

lv_coord_t lv_obj_get_scroll_bottom(lv_obj_t *obj)
{
    lv_obj_update_layout(obj);
    lv_coord_t x2, y2;
    children_reach(obj, &x2, &y2);
    lv_coord_t pad_bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_coord_t pad_top = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    // The object's own content (none for containers) counts as well.
    lv_coord_t self_w = 0, self_h = 0;
    _lv_obj_self_size(obj, lv_obj_get_content_width(obj), &self_w, &self_h);
    lv_coord_t self = self_h - (lv_obj_get_height(obj) - pad_top - pad_bottom - 2 * border(obj)) - obj->scroll_y;
    if (y2 == LV_COORD_MIN) return self;
    return LV_MAX(y2 - (obj->coords.y2 - pad_bottom - border(obj)), self);
}

lv_coord_t lv_obj_get_scroll_right(lv_obj_t *obj)
{
    lv_obj_update_layout(obj);
    lv_coord_t x2, y2;
    children_reach(obj, &x2, &y2);
    lv_coord_t pad_right = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t pad_left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t self_w = 0, self_h = 0;
    _lv_obj_self_size(obj, LV_COORD_MAX, &self_w, &self_h);
    lv_coord_t self = self_w - (lv_obj_get_width(obj) - pad_left - pad_right - 2 * border(obj)) - obj->scroll_x;
    if (x2 == LV_COORD_MIN) return self;
    return LV_MAX(x2 - (obj->coords.x2 - pad_right - border(obj)), self);
}

void lv_obj_scroll_by(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy, lv_anim_enable_t anim_en)
{
    if (dx == 0 && dy == 0) return;
    if (anim_en == LV_ANIM_ON) {
        lv_disp_t *d = obj->disp;
        if (dx) {
            if (lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, nullptr) != LV_RES_OK) return;
            int32_t from = -obj->scroll_x;
            _lv_anim_start(obj, scroll_x_anim, from, from + dx, scroll_anim_time(lv_disp_get_hor_res(d), dx),
                           LV_ANIM_PATH_EASE_OUT, scroll_anim_ready);
        }
        if (dy) {
            if (lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, nullptr) != LV_RES_OK) return;
            int32_t from = -obj->scroll_y;
            _lv_anim_start(obj, scroll_y_anim, from, from + dy, scroll_anim_time(lv_disp_get_ver_res(d), dy),
                           LV_ANIM_PATH_EASE_OUT, scroll_anim_ready);
        }
        return;
    }
    // An immediate scroll replaces a running animation and reports its begin and end at once.
    _lv_anim_del(obj, scroll_x_anim);
    _lv_anim_del(obj, scroll_y_anim);
    if (lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, nullptr) != LV_RES_OK) return;
    if (_lv_obj_scroll_by_raw(obj, dx, dy) != LV_RES_OK) return;
    lv_event_send(obj, LV_EVENT_SCROLL_END, nullptr);
}

void lv_obj_scroll_to_x(lv_obj_t *obj, lv_coord_t x, lv_anim_enable_t anim_en)
{
    if (x < 0) x = 0;
    if (x > 0) x = LV_MIN(x, lv_obj_get_scroll_left(obj) + lv_obj_get_scroll_right(obj));
    lv_obj_scroll_by(obj, obj->scroll_x - x, 0, anim_en);
}

void lv_obj_scroll_to_y(lv_obj_t *obj, lv_coord_t y, lv_anim_enable_t anim_en)
{
    if (y < 0) y = 0;
    if (y > 0) y = LV_MIN(y, lv_obj_get_scroll_top(obj) + lv_obj_get_scroll_bottom(obj));
    lv_obj_scroll_by(obj, 0, obj->scroll_y - y, anim_en);
}

void lv_obj_scroll_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en)
{
    lv_obj_scroll_to_x(obj, x, anim_en);
    lv_obj_scroll_to_y(obj, y, anim_en);
}

void lv_obj_scroll_to_view(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    lv_obj_update_layout(obj);
    lv_point_t pending = {0, 0};
    area_into_view(&obj->coords, obj, &pending, anim_en);
}

void lv_obj_scroll_to_view_recursive(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    lv_obj_update_layout(obj);
    lv_point_t pending = {0, 0};
    for (lv_obj_t *child = obj; child->parent; child = child->parent) area_into_view(&obj->coords, child, &pending, anim_en);
}

bool lv_obj_is_scrolling(const lv_obj_t *obj)
{
    for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
        if (i->scroll_obj == obj) return true;
    return _lv_anim_is_running(obj, scroll_x_anim) || _lv_anim_is_running(obj, scroll_y_anim);
}

} // extern "C"
