#pragma once
// Slider: a bar whose value follows the pointer while it is dragged, with a
// knob at the end of the indicator.
#include "lv_bar.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_slider_class;

lv_obj_t *lv_slider_create(lv_obj_t *parent);
static inline void lv_slider_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim)
{
    lv_bar_set_value(obj, value, anim);
}
static inline void lv_slider_set_range(lv_obj_t *obj, int32_t min, int32_t max) { lv_bar_set_range(obj, min, max); }
static inline int32_t lv_slider_get_value(const lv_obj_t *obj) { return lv_bar_get_value(obj); }
static inline int32_t lv_slider_get_min_value(const lv_obj_t *obj) { return lv_bar_get_min_value(obj); }
static inline int32_t lv_slider_get_max_value(const lv_obj_t *obj) { return lv_bar_get_max_value(obj); }
bool lv_slider_is_dragged(const lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
