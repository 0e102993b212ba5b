/*
 * Declares the button's class descriptor and constructor, callable from C too.
 */
#pragma once
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_btn_class;

lv_obj_t *lv_btn_create(lv_obj_t *parent);

#ifdef __cplusplus
}
#endif
