// Slider. A press anywhere on it (or up to 8 dp around it) takes the value
// under the pointer, and every reading while it is held does again: each
// reading that changes the value sends one VALUE_CHANGED. A slider does not
// pass drags on to a scrollable parent, so dragging it never scrolls the page.
#include "lv_obj_private.h"

namespace {

void lv_slider_event(const lv_obj_class_t *, lv_event_t *e);

} // namespace

extern "C" {
const lv_obj_class_t lv_slider_class = {&lv_bar_class, "lv_slider", lv_slider_event, 0, 0};
}

namespace {

void value_from_pointer(lv_obj_t *obj)
{
    lv_indev_t *indev = lv_indev_get_act();
    if (!indev || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER) return;
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    lv_coord_t left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t w = lv_obj_get_width(obj) - left - lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    if (w <= 0) return;
    int32_t range = obj->bar_max - obj->bar_min;
    int32_t v = (int32_t)(((int64_t)(p.x - (obj->coords.x1 + left)) * range + w / 2) / w) + obj->bar_min;
    v = LV_MAX(obj->bar_min, LV_MIN(obj->bar_max, v));
    if (v == obj->bar_value) return;
    lv_bar_set_value(obj, v, LV_ANIM_OFF);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void lv_slider_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_slider_class, e) != LV_RES_OK) return;
    lv_obj_t *obj = lv_event_get_target(e);
    switch (lv_event_get_code(e)) {
    case LV_EVENT_PRESSED:
        obj->slider_dragging = true;
        _lv_obj_mark_dirty(obj);
        break;
    case LV_EVENT_PRESSING:
        if (obj->slider_dragging) value_from_pointer(obj);
        break;
    case LV_EVENT_RELEASED:
    case LV_EVENT_PRESS_LOST:
        obj->slider_dragging = false;
        _lv_obj_mark_dirty(obj);
        break;
    default: break;
    }
}

// The knob: as high as the slider, centred on the indicator's end, grown by its paddings.
void knob_area(const lv_obj_t *obj, lv_area_t *k)
{
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    int32_t range = obj->bar_max - obj->bar_min;
    lv_coord_t fill = range > 0 ? (lv_coord_t)((int64_t)(_lv_bar_shown_value(obj) - obj->bar_min) *
                                                lv_area_get_width(&content) / range)
                                : 0;
    lv_coord_t size = lv_obj_get_height(obj);
    k->x1 = content.x1 + fill - size / 2;
    k->x2 = k->x1 + size - 1;
    k->y1 = obj->coords.y1;
    k->y2 = obj->coords.y2;
    k->x1 -= lv_obj_get_style_pad_left(obj, LV_PART_KNOB);
    k->x2 += lv_obj_get_style_pad_right(obj, LV_PART_KNOB);
    k->y1 -= lv_obj_get_style_pad_top(obj, LV_PART_KNOB);
    k->y2 += lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB);
}

} // namespace

lv_coord_t _lv_slider_ext_draw_size(const lv_obj_t *obj)
{
    lv_area_t k;
    knob_area(obj, &k);
    return LV_MAX(0, LV_MAX(obj->coords.x1 - k.x1, LV_MAX(k.x2 - obj->coords.x2, LV_MAX(obj->coords.y1 - k.y1, k.y2 - obj->coords.y2))));
}

void _lv_slider_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    _lv_bar_draw(ctx, obj, opa);
    lv_opa_t knob_opa = lv_opa_mul(opa, lv_obj_get_style_bg_opa(obj, LV_PART_KNOB));
    if (knob_opa == 0) return;
    lv_area_t k;
    knob_area(obj, &k);
    lv_draw_rect_fill(ctx, &k, lv_obj_get_style_radius(obj, LV_PART_KNOB), lv_obj_get_style_bg_color(obj, LV_PART_KNOB),
                      knob_opa);
}

extern "C" {

lv_obj_t *lv_slider_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_slider_class, parent);
    obj->flags &= ~(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_CHECKABLE);
    obj->flags |= LV_OBJ_FLAG_SCROLL_ON_FOCUS;
    obj->ext_click_pad = lv_disp_dpx(obj->disp, 8);
    return obj;
}

bool lv_slider_is_dragged(const lv_obj_t *obj) { return obj->slider_dragging; }

} // extern "C"
