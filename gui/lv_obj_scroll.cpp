// Scroll offsets of scrollable objects, bounded by their content.
#include "lv_obj_private.h"

namespace {

// How far the children reach past the content box's right and bottom edges.
void overflow(lv_obj_t *obj, lv_coord_t *right, lv_coord_t *bottom)
{
    lv_obj_update_layout(obj);
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    lv_coord_t max_x2 = content.x2, max_y2 = content.y2;
    for (const lv_obj_t *c : obj->children) {
        if (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING)) continue;
        max_x2 = LV_MAX(max_x2, c->coords.x2);
        max_y2 = LV_MAX(max_y2, c->coords.y2);
    }
    *right = max_x2 - content.x2;
    *bottom = max_y2 - content.y2;
}

void set_scroll(lv_obj_t *obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en)
{
    lv_coord_t right, bottom;
    overflow(obj, &right, &bottom);
    x = LV_MAX(0, LV_MIN(x, obj->scroll_x + right));
    y = LV_MAX(0, LV_MIN(y, obj->scroll_y + bottom));
    if (x == obj->scroll_x && y == obj->scroll_y) return;
    // Moved at once; an animated request still reports its begin and end.
    if (anim_en && lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, nullptr) != LV_RES_OK) return;
    obj->scroll_x = x;
    obj->scroll_y = y;
    _lv_obj_mark_dirty(obj);
    lv_obj_update_layout(obj);
    if (lv_event_send(obj, LV_EVENT_SCROLL, nullptr) != LV_RES_OK) return;
    if (anim_en) lv_event_send(obj, LV_EVENT_SCROLL_END, nullptr);
}

} // namespace

lv_obj_t *_lv_obj_find_scroll_obj(lv_obj_t *obj, lv_point_t sum)
{
    bool vertical = LV_ABS(sum.y) >= LV_ABS(sum.x);
    for (lv_obj_t *o = obj; o; o = o->parent) {
        if (!(o->flags & LV_OBJ_FLAG_SCROLLABLE)) continue;
        lv_coord_t right, bottom;
        overflow(o, &right, &bottom);
        if (vertical && (o->scroll_dir & LV_DIR_VER)) {
            if ((sum.y < 0 && bottom > 0) || (sum.y > 0 && o->scroll_y > 0)) return o;
        } else if (!vertical && (o->scroll_dir & LV_DIR_HOR)) {
            if ((sum.x < 0 && right > 0) || (sum.x > 0 && o->scroll_x > 0)) return o;
        }
    }
    return nullptr;
}

extern "C" {

lv_coord_t lv_obj_get_scroll_x(const lv_obj_t *obj) { return obj->scroll_x; }
lv_coord_t lv_obj_get_scroll_y(const lv_obj_t *obj) { return obj->scroll_y; }
lv_coord_t lv_obj_get_scroll_top(lv_obj_t *obj) { return obj->scroll_y; }
lv_coord_t lv_obj_get_scroll_left(lv_obj_t *obj) { return obj->scroll_x; }

lv_coord_t lv_obj_get_scroll_bottom(lv_obj_t *obj)
{
    lv_coord_t right, bottom;
    overflow(obj, &right, &bottom);
    return LV_MAX(0, bottom);
}

lv_coord_t lv_obj_get_scroll_right(lv_obj_t *obj)
{
    lv_coord_t right, bottom;
    overflow(obj, &right, &bottom);
    return LV_MAX(0, right);
}

void lv_obj_scroll_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en) { set_scroll(obj, x, y, anim_en); }
void lv_obj_scroll_to_x(lv_obj_t *obj, lv_coord_t x, lv_anim_enable_t anim_en) { set_scroll(obj, x, obj->scroll_y, anim_en); }
void lv_obj_scroll_to_y(lv_obj_t *obj, lv_coord_t y, lv_anim_enable_t anim_en) { set_scroll(obj, obj->scroll_x, y, anim_en); }

void lv_obj_scroll_by(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy, lv_anim_enable_t anim_en)
{
    set_scroll(obj, obj->scroll_x - dx, obj->scroll_y - dy, anim_en);
}

} // extern "C"
