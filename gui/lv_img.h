#pragma once
// Image widget and image descriptors. True-colour pixels are 4 bytes, B, G, R, A.
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    LV_IMG_CF_UNKNOWN = 0,
    LV_IMG_CF_RAW,
    LV_IMG_CF_RAW_ALPHA,
    LV_IMG_CF_RAW_CHROMA_KEYED,
    LV_IMG_CF_TRUE_COLOR,
    LV_IMG_CF_TRUE_COLOR_ALPHA,
    LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED,
    LV_IMG_CF_INDEXED_1BIT,
    LV_IMG_CF_INDEXED_2BIT,
    LV_IMG_CF_INDEXED_4BIT,
    LV_IMG_CF_INDEXED_8BIT,
    LV_IMG_CF_ALPHA_1BIT,
    LV_IMG_CF_ALPHA_2BIT,
    LV_IMG_CF_ALPHA_4BIT,
    LV_IMG_CF_ALPHA_8BIT,
};
typedef uint8_t lv_img_cf_t;

typedef struct {
    uint32_t cf : 5;
    uint32_t always_zero : 3;
    uint32_t reserved : 2;
    uint32_t w : 11;
    uint32_t h : 11;
} lv_img_header_t;

typedef struct {
    lv_img_header_t header;
    uint32_t data_size;
    const uint8_t *data;
} lv_img_dsc_t;

enum { LV_IMG_SRC_VARIABLE, LV_IMG_SRC_FILE, LV_IMG_SRC_SYMBOL, LV_IMG_SRC_UNKNOWN };
typedef uint8_t lv_img_src_t;

enum { LV_IMG_SIZE_MODE_VIRTUAL = 0, LV_IMG_SIZE_MODE_REAL };
typedef uint8_t lv_img_size_mode_t;

#define LV_IMG_ZOOM_NONE 256
// Bytes of one pixel of a true-colour image with alpha (B, G, R, A).
#define LV_IMG_PX_SIZE_ALPHA_BYTE 4
// Pure green marks transparent pixels of chroma-keyed images.
#define LV_COLOR_CHROMA_KEY lv_color_hex(0x00FF00)
#define LV_IMG_DECLARE(var_name) extern const lv_img_dsc_t var_name;

extern const lv_obj_class_t lv_img_class;

lv_obj_t *lv_img_create(lv_obj_t *parent);
// A descriptor (variable) source; setting the same descriptor again redraws it,
// so a caller may re-point its data and set it anew.
void lv_img_set_src(lv_obj_t *obj, const void *src);
const void *lv_img_get_src(lv_obj_t *obj);
void lv_img_set_offset_x(lv_obj_t *obj, lv_coord_t x);
void lv_img_set_offset_y(lv_obj_t *obj, lv_coord_t y);
void lv_img_set_zoom(lv_obj_t *obj, uint16_t zoom);
uint16_t lv_img_get_zoom(lv_obj_t *obj);
void lv_img_set_size_mode(lv_obj_t *obj, lv_img_size_mode_t mode);
lv_img_src_t lv_img_src_get_type(const void *src);
// The header (size and colour format) of a source as its decoder reads it,
// without an image widget: LV_RES_OK, or LV_RES_INV with the header zeroed for
// a null source, a descriptor without data, or a file that cannot be shown. A
// symbol's size depends on a font and is not known here: 1x1, as the library
// reports it.
lv_res_t lv_img_decoder_get_info(const void *src, lv_img_header_t *header);

#ifdef __cplusplus
}
#endif
