// Image widget over image descriptors and picture files. A zoomed picture is
// scaled about its centre; the widget's own size is the picture's, or with the
// real size mode the scaled picture's bounding area, computed as the device's
// library does (corners scaled about the centre, two pixels added all round),
// and taken when the widget is measured: after a new source or a change of its
// position or size, not after a zoom or a size mode alone.
// The picture repeats when the widget is larger than it.
#include <cstddef>

#include "lv_obj_private.h"

// Image assets are compiled against this layout: one 32-bit header word, then
// the data size and the pixel pointer.
static_assert(sizeof(lv_img_header_t) == 4, "image header is one 32-bit word");
static_assert(offsetof(lv_img_dsc_t, data_size) == 4, "data size follows the header");
static_assert(sizeof(lv_color_t) == 4, "32-bit colour");

extern "C" {
const lv_obj_class_t lv_img_class = {&lv_obj_class, "lv_img", nullptr, LV_SIZE_CONTENT, LV_SIZE_CONTENT};
}

namespace {

const lv_img_dsc_t *picture_of(const lv_obj_t *obj)
{
    if (!obj->img_src) return nullptr;
    lv_img_src_t type = lv_img_src_get_type(obj->img_src);
    if (type == LV_IMG_SRC_FILE) return obj->file_img ? &obj->file_img->dsc : nullptr;
    if (type != LV_IMG_SRC_VARIABLE) return nullptr;
    return static_cast<const lv_img_dsc_t *>(obj->img_src);
}

lv_coord_t scale_about(lv_coord_t v, lv_coord_t pivot, uint16_t zoom) { return (((v - pivot) * zoom) >> 8) + pivot; }

} // namespace

void _lv_img_transformed_size(lv_coord_t w, lv_coord_t h, uint16_t zoom, lv_coord_t *tw, lv_coord_t *th)
{
    if (zoom == LV_IMG_ZOOM_NONE) {
        *tw = w;
        *th = h;
        return;
    }
    // Corners (0, 0) and (w, h) scaled about the centre, then two pixels of margin on each side.
    lv_coord_t x1 = scale_about(0, w / 2, zoom), x2 = scale_about(w, w / 2, zoom);
    lv_coord_t y1 = scale_about(0, h / 2, zoom), y2 = scale_about(h, h / 2, zoom);
    *tw = (x2 + 2) - (x1 - 2) + 1;
    *th = (y2 + 2) - (y1 - 2) + 1;
}

void _lv_img_self_size(const lv_obj_t *obj, lv_coord_t *w, lv_coord_t *h)
{
    if (!obj->img_size_stale) {
        *w = obj->img_self_w;
        *h = obj->img_self_h;
        return;
    }
    const lv_img_dsc_t *img = picture_of(obj);
    if (!img) return;
    *w = img->header.w;
    *h = img->header.h;
    if (obj->img_size_mode == LV_IMG_SIZE_MODE_REAL) _lv_img_transformed_size(*w, *h, obj->img_zoom, w, h);
}

void _lv_img_take_size(lv_obj_t *obj)
{
    if (!obj->img_size_stale || !lv_obj_check_type(obj, &lv_img_class)) return;
    lv_coord_t w = 0, h = 0;
    _lv_img_self_size(obj, &w, &h);
    obj->img_self_w = w;
    obj->img_self_h = h;
    obj->img_size_stale = false;
}

void _lv_img_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    const lv_img_dsc_t *img = picture_of(obj);
    if (!img || img->header.w == 0 || img->header.h == 0) return;
    lv_area_t box;
    lv_obj_get_content_coords(obj, &box);
    lv_area_t saved = ctx->clip;
    if (!_lv_area_intersect(&ctx->clip, &saved, &box)) {
        ctx->clip = saved;
        return;
    }
    const lv_coord_t w = img->header.w, h = img->header.h;
    lv_coord_t tw, th;
    _lv_img_transformed_size(w, h, obj->img_zoom, &tw, &th);
    lv_opa_t img_opa = lv_opa_mul(opa, lv_obj_get_style_img_opa(obj, LV_PART_MAIN));
    lv_color_t recolor = lv_obj_get_style_img_recolor(obj, LV_PART_MAIN);
    lv_opa_t recolor_opa = lv_obj_get_style_img_recolor_opa(obj, LV_PART_MAIN);
    // The unscaled picture's place: from the widget's corner, or for the real
    // size mode shifted so that the scaled picture falls inside the widget.
    lv_area_t area = obj->coords;
    if (obj->img_size_mode == LV_IMG_SIZE_MODE_REAL) {
        lv_coord_t sx = (w - tw + 1) / 2, sy = (h - th + 1) / 2;
        area.x1 -= sx;
        area.x2 -= sx;
        area.y1 -= sy;
        area.y2 -= sy;
    }
    const lv_point_t pivot = {w / 2, h / 2};
    lv_coord_t y0 = area.y1 + obj->img_ofs_y % h, x_ofs = obj->img_ofs_x % w;
    if (y0 > area.y1) y0 -= h;
    for (lv_coord_t y = y0; y <= area.y2; y += th) {
        lv_coord_t x0 = area.x1 + x_ofs;
        if (x0 > area.x1) x0 -= w;
        for (lv_coord_t x = x0; x <= area.x2; x += tw) {
            lv_area_t at = {x, y, x + w - 1, y + h - 1};
            lv_draw_img_dsc(ctx, &at, &pivot, img, obj->img_zoom, img_opa, recolor, recolor_opa);
        }
    }
    ctx->clip = saved;
}

extern "C" {

lv_img_src_t lv_img_src_get_type(const void *src)
{
    if (!src) return LV_IMG_SRC_UNKNOWN;
    const uint8_t *u8 = static_cast<const uint8_t *>(src);
    if (u8[0] >= 0x20 && u8[0] <= 0x7F) return LV_IMG_SRC_FILE;
    if (u8[0] >= 0x80) return LV_IMG_SRC_SYMBOL;
    return LV_IMG_SRC_VARIABLE;
}

lv_res_t lv_img_decoder_get_info(const void *src, lv_img_header_t *header)
{
    *header = lv_img_header_t{};
    switch (lv_img_src_get_type(src)) {
    case LV_IMG_SRC_VARIABLE: {
        const lv_img_dsc_t *dsc = static_cast<const lv_img_dsc_t *>(src);
        if (!dsc->data) return LV_RES_INV;
        *header = dsc->header;
        return LV_RES_OK;
    }
    case LV_IMG_SRC_FILE: {
        std::shared_ptr<const lv_img_decoded> img = _lv_img_cache_open(static_cast<const char *>(src));
        if (!img) return LV_RES_INV;
        *header = img->dsc.header;
        return LV_RES_OK;
    }
    case LV_IMG_SRC_SYMBOL:
        header->w = 1;
        header->h = 1;
        header->cf = LV_IMG_CF_ALPHA_1BIT;
        return LV_RES_OK;
    default: return LV_RES_INV;
    }
}

lv_obj_t *lv_img_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_img_class, parent);
    obj->flags &= ~(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    obj->flags |= LV_OBJ_FLAG_ADV_HITTEST;
    return obj;
}

void lv_img_set_src(lv_obj_t *obj, const void *src)
{
    if (!lv_obj_check_type(obj, &lv_img_class)) return;
    // Also for the same descriptor: its data may have been re-pointed.
    obj->file_img.reset();
    const lv_img_src_t type = lv_img_src_get_type(src);
    if (type == LV_IMG_SRC_FILE || type == LV_IMG_SRC_SYMBOL) {
        // A path or symbol is copied, as the library does: callers pass
        // strings built in a stack buffer.
        if (src != obj->img_src_path.c_str()) obj->img_src_path = static_cast<const char *>(src);
        obj->img_src = obj->img_src_path.c_str();
    } else {
        obj->img_src = src;
    }
    if (type == LV_IMG_SRC_FILE) {
        obj->file_img = _lv_img_cache_open(obj->img_src_path.c_str());
        if (!obj->file_img) LV_LOG_WARN("cannot open image %s", static_cast<const char *>(src));
    }
    // The size is taken from the new source at the next layout.
    _lv_obj_mark_layout_dirty(obj);
}

const void *lv_img_get_src(lv_obj_t *obj) { return obj->img_src; }

void lv_img_set_offset_x(lv_obj_t *obj, lv_coord_t x)
{
    obj->img_ofs_x = x;
    _lv_obj_mark_dirty(obj);
}

void lv_img_set_offset_y(lv_obj_t *obj, lv_coord_t y)
{
    obj->img_ofs_y = y;
    _lv_obj_mark_dirty(obj);
}

void lv_img_set_zoom(lv_obj_t *obj, uint16_t zoom)
{
    // The size a new source gave is taken first, at the old zoom; the zoom
    // itself only changes the drawing. A real-size image takes the zoomed size
    // when it is next measured (a new source, position or size).
    lv_obj_update_layout(obj);
    obj->img_zoom = zoom ? zoom : 1;
    _lv_obj_mark_dirty(obj);
}

uint16_t lv_img_get_zoom(lv_obj_t *obj) { return obj->img_zoom; }

void lv_img_set_size_mode(lv_obj_t *obj, lv_img_size_mode_t mode)
{
    obj->img_size_mode = mode;
    _lv_obj_mark_dirty(obj);
}

} // extern "C"
