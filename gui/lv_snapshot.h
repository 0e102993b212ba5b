#pragma once
// Snapshots: an object and its children rendered into a new image descriptor.
#include "lv_img.h"

#ifdef __cplusplus
extern "C" {
#endif

// The object's own width and height, 4 bytes a pixel (B, G, R, A), from the
// library heap; NULL for an unsupported format or when memory runs out.
lv_img_dsc_t *lv_snapshot_take(lv_obj_t *obj, lv_img_cf_t cf);
void lv_snapshot_free(lv_img_dsc_t *dsc);
uint32_t lv_snapshot_buf_size_needed(lv_obj_t *obj, lv_img_cf_t cf);
lv_res_t lv_snapshot_take_to_buf(lv_obj_t *obj, lv_img_cf_t cf, lv_img_dsc_t *dsc, void *buf, uint32_t buff_size);

#ifdef __cplusplus
}
#endif
