/*
 * Declares the bar object: a class descriptor, a constructor taking the parent, and accessors for
 * an int32_t value with its minimum and maximum, callable from C and C++.
 */
#pragma once
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { LV_BAR_MODE_NORMAL, LV_BAR_MODE_SYMMETRICAL, LV_BAR_MODE_RANGE };
typedef uint8_t lv_bar_mode_t;

extern const lv_obj_class_t lv_bar_class;

lv_obj_t *lv_bar_create(lv_obj_t *parent);
void lv_bar_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim);
void lv_bar_set_range(lv_obj_t *obj, int32_t min, int32_t max);
int32_t lv_bar_get_value(const lv_obj_t *obj);
int32_t lv_bar_get_min_value(const lv_obj_t *obj);
int32_t lv_bar_get_max_value(const lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
