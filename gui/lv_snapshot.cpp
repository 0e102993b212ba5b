// Snapshots: the object drawn alone into a buffer of its own size.
#include <cstring>

#include "lv_obj_private.h"

extern "C" {

// A result of 0 stands for a null object, an unsupported format or an empty size, and both take
// functions treat it as failure. A 100 by 40 object needs 16000 bytes.
uint32_t lv_snapshot_buf_size_needed(lv_obj_t *obj, lv_img_cf_t cf)
{
    if (!obj || (cf != LV_IMG_CF_TRUE_COLOR && cf != LV_IMG_CF_TRUE_COLOR_ALPHA)) return 0;
    lv_obj_update_layout(obj);
    return (uint32_t)lv_obj_get_width(obj) * (uint32_t)lv_obj_get_height(obj) * 4u;
}

lv_res_t lv_snapshot_take_to_buf(lv_obj_t *obj, lv_img_cf_t cf, lv_img_dsc_t *dsc, void *buf, uint32_t buff_size)
{
    // This also updates the layout, so the coordinates read below are current.
    uint32_t need = lv_snapshot_buf_size_needed(obj, cf);
    if (need == 0 || !dsc || !buf || buff_size < need) return LV_RES_INV;
    lv_coord_t w = lv_obj_get_width(obj), h = lv_obj_get_height(obj);
    memset(buf, 0, need); // transparent, so an object's own alpha shows
    lv_draw_ctx_t ctx;
    ctx.buf = static_cast<lv_color_t *>(buf);
    ctx.buf_area = obj->coords;
    // The object's corner becomes the first pixel, and shadows or outlines outside its box are cut
    // off.
    ctx.clip = obj->coords;
    // Drawn even when hidden: the caller asked for this object.
    uint32_t saved_flags = obj->flags;
    obj->flags &= ~LV_OBJ_FLAG_HIDDEN;
    lv_draw_obj_tree(&ctx, obj);
    obj->flags = saved_flags;
    // This format is meant to be opaque, so pixels nothing was drawn on turn from transparent to
    // solid.
    if (cf == LV_IMG_CF_TRUE_COLOR)
        for (uint32_t i = 0; i < (uint32_t)(w * h); i++) ctx.buf[i].ch.alpha = 0xFF;
    memset(dsc, 0, sizeof *dsc);
    dsc->header.cf = cf;
    dsc->header.w = (uint32_t)w;
    dsc->header.h = (uint32_t)h;
    // The descriptor only points at the buffer, which must outlive it.
    dsc->data = static_cast<const uint8_t *>(buf);
    dsc->data_size = need;
    return LV_RES_OK;
}

lv_img_dsc_t *lv_snapshot_take(lv_obj_t *obj, lv_img_cf_t cf)
{
    uint32_t need = lv_snapshot_buf_size_needed(obj, cf);
    if (need == 0) return nullptr;
    void *buf = lv_mem_alloc(need);
    if (!buf) return nullptr;
    lv_img_dsc_t *dsc = static_cast<lv_img_dsc_t *>(lv_mem_alloc(sizeof(lv_img_dsc_t)));
    if (!dsc) {
        lv_mem_free(buf);
        return nullptr;
    }
    if (lv_snapshot_take_to_buf(obj, cf, dsc, buf, need) != LV_RES_OK) {
        lv_mem_free(buf);
        lv_mem_free(dsc);
        return nullptr;
    }
    return dsc;
}

// Frees pixels and descriptor as two heap blocks, so it fits only results of lv_snapshot_take, not
// descriptors over a caller's own buffer.
void lv_snapshot_free(lv_img_dsc_t *dsc)
{
    if (!dsc) return;
    lv_mem_free(const_cast<uint8_t *>(dsc->data));
    lv_mem_free(dsc);
}

} // extern "C"
