// Bar: the main rectangle with an indicator filled from the left in proportion
// to the value within the range.
#include "lv_obj_private.h"

extern "C" {
const lv_obj_class_t lv_bar_class = {&lv_obj_class, "lv_bar"};
}

void _lv_bar_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    lv_area_t ind;
    lv_obj_get_content_coords(obj, &ind);
    int32_t range = obj->bar_max - obj->bar_min;
    if (range <= 0) return;
    lv_coord_t w = lv_area_get_width(&ind);
    lv_coord_t fill = (lv_coord_t)((int64_t)(obj->bar_value - obj->bar_min) * w / range);
    if (fill <= 0) return;
    ind.x2 = ind.x1 + fill - 1;
    lv_opa_t bg_opa = lv_opa_mul(opa, lv_obj_get_style_bg_opa(obj, LV_PART_INDICATOR));
    lv_draw_rect_fill(ctx, &ind, lv_obj_get_style_radius(obj, LV_PART_INDICATOR),
                      lv_obj_get_style_bg_color(obj, LV_PART_INDICATOR), bg_opa);
}

extern "C" {

lv_obj_t *lv_bar_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_bar_class, parent);
    obj->w = LV_DPI_DEF * 2;
    obj->h = LV_DPI_DEF / 10;
    obj->flags &= ~(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    obj->bar_min = 0;
    obj->bar_max = 100;
    obj->bar_value = 0;
    return obj;
}

void lv_bar_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim)
{
    (void)anim; // the value is shown at once
    if (!lv_obj_check_type(obj, &lv_bar_class)) return;
    obj->bar_value = LV_MAX(obj->bar_min, LV_MIN(obj->bar_max, value));
    _lv_obj_mark_dirty(obj);
}

void lv_bar_set_range(lv_obj_t *obj, int32_t min, int32_t max)
{
    if (!lv_obj_check_type(obj, &lv_bar_class) || min > max) return;
    obj->bar_min = min;
    obj->bar_max = max;
    obj->bar_value = LV_MAX(min, LV_MIN(max, obj->bar_value));
    _lv_obj_mark_dirty(obj);
}

int32_t lv_bar_get_value(const lv_obj_t *obj) { return obj->bar_value; }
int32_t lv_bar_get_min_value(const lv_obj_t *obj) { return obj->bar_min; }
int32_t lv_bar_get_max_value(const lv_obj_t *obj) { return obj->bar_max; }

} // extern "C"
