#pragma once
// Drawing masks: while a mask is added, everything drawn is faded by it. Only
// vertical fades are offered (the date rollers fade towards their edges).
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _lv_draw_ctx_t lv_draw_ctx_t;

#define LV_MASK_ID_INV (-1)
#define _LV_MASK_MAX_NUM 16

typedef enum { LV_DRAW_MASK_TYPE_FADE = 4 } lv_draw_mask_type_t;

// Inside coords, rows down to y_top are faded to opa_top, rows from y_bottom
// on to opa_bottom, and rows between go linearly from one to the other.
// Outside coords nothing is faded.
typedef struct {
    lv_draw_mask_type_t type;
    struct {
        lv_area_t coords;
        lv_coord_t y_top;
        lv_coord_t y_bottom;
        lv_opa_t opa_top;
        lv_opa_t opa_bottom;
    } cfg;
} lv_draw_mask_fade_param_t;

void lv_draw_mask_fade_init(lv_draw_mask_fade_param_t *param, const lv_area_t *coords, lv_opa_t opa_top,
                            lv_coord_t y_top, lv_opa_t opa_bottom, lv_coord_t y_bottom);
// The mask's id, or LV_MASK_ID_INV when all slots are taken.
int16_t lv_draw_mask_add(void *param, void *custom_id);
// The removed mask's parameter (NULL when there was none).
void *lv_draw_mask_remove_id(int16_t id);
void *lv_draw_mask_remove_custom(void *custom_id);
void lv_draw_mask_free_param(void *param);
uint8_t lv_draw_mask_get_cnt(void);

#ifdef __cplusplus
}
#endif
