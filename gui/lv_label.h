/*
 * Declares the C interface of the label widget, whose text is either copied into the object or
 * borrowed by pointer.
 */
#pragma once
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    LV_LABEL_LONG_WRAP,
    LV_LABEL_LONG_DOT,
    LV_LABEL_LONG_SCROLL,
    LV_LABEL_LONG_SCROLL_CIRCULAR,
    LV_LABEL_LONG_CLIP,
};
typedef uint8_t lv_label_long_mode_t;

extern const lv_obj_class_t lv_label_class;

lv_obj_t *lv_label_create(lv_obj_t *parent);
void lv_label_set_text(lv_obj_t *obj, const char *text);
/* The attribute has the compiler check the arguments against the format string. */
void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
/* The caller keeps ownership and must keep the string alive while it is shown. */
void lv_label_set_text_static(lv_obj_t *obj, const char *text);
char *lv_label_get_text(const lv_obj_t *obj);
void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode);
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj);
void lv_label_set_recolor(lv_obj_t *obj, bool en);

#ifdef __cplusplus
}
#endif
