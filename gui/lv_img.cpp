// Image widget over image descriptors. The picture is drawn from the content
// box's top-left corner and repeats when the widget is larger than the picture.
#include <cstddef>

#include "lv_obj_private.h"

// Image assets are compiled against this layout: one 32-bit header word, then
// the data size and the pixel pointer.
static_assert(sizeof(lv_img_header_t) == 4, "image header is one 32-bit word");
static_assert(offsetof(lv_img_dsc_t, data_size) == 4, "data size follows the header");
static_assert(sizeof(lv_color_t) == 4, "32-bit colour");

extern "C" {
const lv_obj_class_t lv_img_class = {&lv_obj_class, "lv_img"};
}

namespace {

const lv_img_dsc_t *variable_src(const lv_obj_t *obj)
{
    if (!obj->img_src) return nullptr;
    lv_img_src_t type = lv_img_src_get_type(obj->img_src);
    if (type == LV_IMG_SRC_FILE) return obj->file_dsc.header.w ? &obj->file_dsc : nullptr;
    if (type != LV_IMG_SRC_VARIABLE) return nullptr;
    return static_cast<const lv_img_dsc_t *>(obj->img_src);
}

} // namespace

void _lv_img_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    const lv_img_dsc_t *img = variable_src(obj);
    if (!img || img->header.w == 0 || img->header.h == 0) return;
    lv_area_t box;
    lv_obj_get_content_coords(obj, &box);
    lv_area_t saved = ctx->clip;
    if (!_lv_area_intersect(&ctx->clip, &saved, &box)) {
        ctx->clip = saved;
        return;
    }
    lv_coord_t zw = (lv_coord_t)(img->header.w * obj->img_zoom / LV_IMG_ZOOM_NONE);
    lv_coord_t zh = (lv_coord_t)(img->header.h * obj->img_zoom / LV_IMG_ZOOM_NONE);
    if (zw <= 0 || zh <= 0) {
        ctx->clip = saved;
        return;
    }
    lv_opa_t img_opa = lv_opa_mul(opa, lv_obj_get_style_img_opa(obj, LV_PART_MAIN));
    lv_color_t recolor = lv_obj_get_style_img_recolor(obj, LV_PART_MAIN);
    lv_opa_t recolor_opa = lv_obj_get_style_img_recolor_opa(obj, LV_PART_MAIN);
    if (obj->img_zoom != LV_IMG_ZOOM_NONE) {
        // Zoomed about the picture's centre; a widget sized to the zoomed picture
        // (real size mode) shows it from its corner.
        lv_coord_t x = box.x1, y = box.y1;
        if (obj->img_size_mode == LV_IMG_SIZE_MODE_VIRTUAL) {
            x += ((lv_coord_t)img->header.w - zw) / 2;
            y += ((lv_coord_t)img->header.h - zh) / 2;
        }
        lv_area_t at = {x, y, x + zw - 1, y + zh - 1};
        lv_draw_img_dsc(ctx, &at, img, obj->img_zoom, img_opa, recolor, recolor_opa);
        ctx->clip = saved;
        return;
    }
    lv_coord_t x0 = box.x1 + obj->img_ofs_x % zw, y0 = box.y1 + obj->img_ofs_y % zh;
    if (x0 > box.x1) x0 -= zw;
    if (y0 > box.y1) y0 -= zh;
    for (lv_coord_t y = y0; y <= box.y2; y += zh) {
        for (lv_coord_t x = x0; x <= box.x2; x += zw) {
            lv_area_t at = {x, y, x + zw - 1, y + zh - 1};
            lv_draw_img_dsc(ctx, &at, img, obj->img_zoom, img_opa, recolor, recolor_opa);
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

lv_obj_t *lv_img_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_img_class, parent);
    obj->w = LV_SIZE_CONTENT;
    obj->h = LV_SIZE_CONTENT;
    obj->flags &= ~(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    obj->flags |= LV_OBJ_FLAG_ADV_HITTEST;
    return obj;
}

void lv_img_set_src(lv_obj_t *obj, const void *src)
{
    if (!lv_obj_check_type(obj, &lv_img_class)) return;
    // Also for the same descriptor: its data may have been re-pointed.
    obj->img_src = src;
    obj->file_px.clear();
    obj->file_px.shrink_to_fit();
    obj->file_dsc = lv_img_dsc_t{};
    if (src && lv_img_src_get_type(src) == LV_IMG_SRC_FILE && !_lv_img_decode_file(obj, static_cast<const char *>(src)))
        LV_LOG_WARN("cannot open image %s", static_cast<const char *>(src));
    _lv_obj_mark_dirty(obj);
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

void _lv_obj_self_size(const lv_obj_t *obj, lv_coord_t avail_w, lv_coord_t *w, lv_coord_t *h)
{
    *w = *h = 0;
    if (lv_obj_check_type(obj, &lv_label_class)) {
        const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        if (!font) font = LV_FONT_DEFAULT;
        lv_point_t size;
        bool wrap = obj->long_mode == LV_LABEL_LONG_WRAP;
        lv_txt_get_size(&size, _lv_label_text(obj), font, lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN),
                        lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), wrap ? avail_w : LV_COORD_MAX, 0);
        *w = size.x;
        *h = size.y;
    } else if (lv_obj_check_type(obj, &lv_img_class)) {
        const lv_img_dsc_t *img = variable_src(obj);
        if (!img) return;
        *w = img->header.w;
        *h = img->header.h;
        if (obj->img_size_mode == LV_IMG_SIZE_MODE_REAL) {
            *w = *w * obj->img_zoom / LV_IMG_ZOOM_NONE;
            *h = *h * obj->img_zoom / LV_IMG_ZOOM_NONE;
        }
    }
}
