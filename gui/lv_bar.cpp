// Bar: the main rectangle with an indicator filled from the left in proportion
// to the value within the range. A value set with animation moves the
// indicator there over the style's animation time.
#include "lv_anim_private.h"
#include "lv_obj_private.h"

extern "C" {
const lv_obj_class_t lv_bar_class = {&lv_obj_class, "lv_bar", nullptr, LV_DPI_DEF * 2, LV_DPI_DEF / 10};
}

namespace {

void bar_anim(void *var, int32_t state)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(var);
    obj->bar_anim_state = state;
    _lv_obj_mark_dirty(obj);
}

void bar_anim_ready(void *var)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(var);
    obj->bar_anim_state = -1;
    _lv_obj_mark_dirty(obj);
}

} // namespace

int32_t _lv_bar_shown_value(const lv_obj_t *obj)
{
    if (obj->bar_anim_state < 0) return obj->bar_value;
    return obj->bar_anim_from + (int32_t)((int64_t)(obj->bar_value - obj->bar_anim_from) * obj->bar_anim_state / 256);
}

// The indicator's area: the content box up to the shown value.
bool _lv_bar_indicator_area(const lv_obj_t *obj, lv_area_t *ind)
{
    lv_obj_get_content_coords(obj, ind);
    int32_t range = obj->bar_max - obj->bar_min;
    if (range <= 0) return false;
    lv_coord_t w = lv_area_get_width(ind);
    lv_coord_t fill = (lv_coord_t)((int64_t)(_lv_bar_shown_value(obj) - obj->bar_min) * w / range);
    ind->x2 = ind->x1 + fill - 1;
    return fill > 0;
}

void _lv_bar_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    lv_area_t ind;
    if (!_lv_bar_indicator_area(obj, &ind)) return;
    lv_opa_t bg_opa = lv_opa_mul(opa, lv_obj_get_style_bg_opa(obj, LV_PART_INDICATOR));
    lv_draw_rect_fill(ctx, &ind, lv_obj_get_style_radius(obj, LV_PART_INDICATOR),
                      lv_obj_get_style_bg_color(obj, LV_PART_INDICATOR), bg_opa);
}

extern "C" {

lv_obj_t *lv_bar_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_bar_class, parent);
    obj->flags &= ~(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    return obj;
}

void lv_bar_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim)
{
    if (!_lv_obj_is_a(obj, &lv_bar_class)) return;
    value = LV_MAX(obj->bar_min, LV_MIN(obj->bar_max, value));
    uint32_t time = lv_obj_get_style_anim_time(obj, LV_PART_MAIN);
    if (anim == LV_ANIM_OFF || time == 0 || value == obj->bar_value) {
        _lv_anim_del(obj, bar_anim);
        obj->bar_anim_state = -1;
    } else {
        // A new target while moving starts from where the indicator is shown now.
        obj->bar_anim_from = _lv_bar_shown_value(obj);
        obj->bar_value = value;
        _lv_anim_start(obj, bar_anim, 0, 256, time, LV_ANIM_PATH_LINEAR, bar_anim_ready);
    }
    obj->bar_value = value;
    _lv_obj_mark_dirty(obj);
}

void lv_bar_set_range(lv_obj_t *obj, int32_t min, int32_t max)
{
    if (!_lv_obj_is_a(obj, &lv_bar_class) || min > max) return;
    obj->bar_min = min;
    obj->bar_max = max;
    obj->bar_value = LV_MAX(min, LV_MIN(max, obj->bar_value));
    _lv_obj_mark_dirty(obj);
}

int32_t lv_bar_get_value(const lv_obj_t *obj) { return obj->bar_value; }
int32_t lv_bar_get_min_value(const lv_obj_t *obj) { return obj->bar_min; }
int32_t lv_bar_get_max_value(const lv_obj_t *obj) { return obj->bar_max; }

} // extern "C"
