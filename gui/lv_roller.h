#pragma once
// Roller: a column of options, one per line, that the pointer turns; the option
// in the middle row is the selected one and is drawn in the LV_PART_SELECTED
// style. An endless roller repeats its options so that turning past the last
// comes back to the first.
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { LV_ROLLER_MODE_NORMAL, LV_ROLLER_MODE_INFINITE };
typedef uint8_t lv_roller_mode_t;

extern const lv_obj_class_t lv_roller_class;

lv_obj_t *lv_roller_create(lv_obj_t *parent);
// Replaces the options ("a\nb\nc"); the first becomes selected.
void lv_roller_set_options(lv_obj_t *obj, const char *options, lv_roller_mode_t mode);
void lv_roller_set_selected(lv_obj_t *obj, uint16_t sel_opt, lv_anim_enable_t anim);
// Height for `row_cnt` rows of the main font with the line spacing.
void lv_roller_set_visible_row_count(lv_obj_t *obj, uint8_t row_cnt);
uint16_t lv_roller_get_selected(const lv_obj_t *obj);
void lv_roller_get_selected_str(const lv_obj_t *obj, char *buf, uint32_t buf_size);
const char *lv_roller_get_options(const lv_obj_t *obj);
uint16_t lv_roller_get_option_cnt(const lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
