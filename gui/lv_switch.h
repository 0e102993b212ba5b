#pragma once
// Switch: a checkable track with a knob that slides to the right when checked.
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_switch_class;

lv_obj_t *lv_switch_create(lv_obj_t *parent);

#ifdef __cplusplus
}
#endif
