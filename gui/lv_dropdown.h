#pragma once
// Drop-down list: shows the selected option; a tap opens the list of options
// under it (on the same screen, in front), a tap on an option selects it,
// closes the list and sends VALUE_CHANGED.
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_dropdown_class;
extern const lv_obj_class_t lv_dropdownlist_class;

lv_obj_t *lv_dropdown_create(lv_obj_t *parent);
// Replaces the options ("a\nb"); the first becomes selected.
void lv_dropdown_set_options(lv_obj_t *obj, const char *options);
void lv_dropdown_set_options_static(lv_obj_t *obj, const char *options);
void lv_dropdown_set_selected(lv_obj_t *obj, uint16_t sel_opt);
uint16_t lv_dropdown_get_selected(const lv_obj_t *obj);
uint16_t lv_dropdown_get_option_cnt(const lv_obj_t *obj);
void lv_dropdown_get_selected_str(const lv_obj_t *obj, char *buf, uint32_t buf_size);
const char *lv_dropdown_get_options(const lv_obj_t *obj);
// The list object (style it to change the list's font or look).
lv_obj_t *lv_dropdown_get_list(lv_obj_t *obj);
void lv_dropdown_open(lv_obj_t *obj);
void lv_dropdown_close(lv_obj_t *obj);
bool lv_dropdown_is_open(lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
