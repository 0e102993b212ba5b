/*
 * Defines what a style can hold and the calls that edit and read it. One X-macro list drives both
 * the property IDs and the typed setters, so adding a row extends both together and keeps their
 * types in step. Each value travels in an untagged union, and the property's row says which member
 * counts. A style is initialised first, then filled through the setters, and finally reset to give
 * back its heap memory.
 */
#pragma once
// Styles: a style is a small list of property values; objects take their look
// from the styles added to them and from their local style, per part and state.
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declared but not defined here, which is enough for the text_font row: it stores a pointer, so
// this header needs no font header.
struct _lv_font_t;

enum { LV_TEXT_ALIGN_AUTO = 0, LV_TEXT_ALIGN_LEFT, LV_TEXT_ALIGN_CENTER, LV_TEXT_ALIGN_RIGHT };
typedef uint8_t lv_text_align_t;

// One bit per side, so sides combine with OR: bottom and left give 0x01 | 0x04 = 0x05, and FULL is
// the OR of all four, 0x0F. The typedef below keeps any combination in one byte.
enum {
    LV_BORDER_SIDE_NONE = 0x00,
    LV_BORDER_SIDE_BOTTOM = 0x01,
    LV_BORDER_SIDE_TOP = 0x02,
    LV_BORDER_SIDE_LEFT = 0x04,
    LV_BORDER_SIDE_RIGHT = 0x08,
    LV_BORDER_SIDE_FULL = 0x0F,
};
typedef uint8_t lv_border_side_t;

// Also bit flags: underline plus strikethrough is 0x03.
enum { LV_TEXT_DECOR_NONE = 0x00, LV_TEXT_DECOR_UNDERLINE = 0x01, LV_TEXT_DECOR_STRIKETHROUGH = 0x02 };
typedef uint8_t lv_text_decor_t;

// Nothing in the union records which member was written. Read it through the member named in the
// property's row, such as color for bg_color or ptr for text_font; another member would
// reinterpret the bytes.
typedef union {
    int32_t num;
    const void *ptr;
    lv_color_t color;
} lv_style_value_t;

// X(name, ID, C type, union member, default, inherited)
#define LV_STYLE_PROP_LIST(X)                                                                  \
    X(bg_color, BG_COLOR, lv_color_t, color, lv_color_white(), 0)                              \
    X(bg_opa, BG_OPA, lv_opa_t, num, LV_OPA_TRANSP, 0)                                         \
    X(border_color, BORDER_COLOR, lv_color_t, color, lv_color_black(), 0)                      \
    X(border_opa, BORDER_OPA, lv_opa_t, num, LV_OPA_COVER, 0)                                  \
    X(border_width, BORDER_WIDTH, lv_coord_t, num, 0, 0)                                       \
    X(border_side, BORDER_SIDE, lv_border_side_t, num, LV_BORDER_SIDE_FULL, 0)                 \
    X(border_post, BORDER_POST, bool, num, 0, 0)                                               \
    X(outline_width, OUTLINE_WIDTH, lv_coord_t, num, 0, 0)                                     \
    X(outline_color, OUTLINE_COLOR, lv_color_t, color, lv_color_black(), 0)                    \
    X(outline_opa, OUTLINE_OPA, lv_opa_t, num, LV_OPA_COVER, 0)                                \
    X(outline_pad, OUTLINE_PAD, lv_coord_t, num, 0, 0)                                         \
    X(shadow_width, SHADOW_WIDTH, lv_coord_t, num, 0, 0)                                       \
    X(shadow_ofs_x, SHADOW_OFS_X, lv_coord_t, num, 0, 0)                                       \
    X(shadow_ofs_y, SHADOW_OFS_Y, lv_coord_t, num, 0, 0)                                       \
    X(shadow_spread, SHADOW_SPREAD, lv_coord_t, num, 0, 0)                                     \
    X(shadow_color, SHADOW_COLOR, lv_color_t, color, lv_color_black(), 0)                      \
    X(shadow_opa, SHADOW_OPA, lv_opa_t, num, LV_OPA_COVER, 0)                                  \
    X(img_opa, IMG_OPA, lv_opa_t, num, LV_OPA_COVER, 0)                                        \
    X(img_recolor, IMG_RECOLOR, lv_color_t, color, lv_color_black(), 0)                        \
    X(img_recolor_opa, IMG_RECOLOR_OPA, lv_opa_t, num, LV_OPA_TRANSP, 0)                       \
    X(line_width, LINE_WIDTH, lv_coord_t, num, 0, 0)                                           \
    X(line_color, LINE_COLOR, lv_color_t, color, lv_color_black(), 0)                          \
    X(line_opa, LINE_OPA, lv_opa_t, num, LV_OPA_COVER, 0)                                      \
    X(text_color, TEXT_COLOR, lv_color_t, color, lv_color_black(), 1)                          \
    X(text_opa, TEXT_OPA, lv_opa_t, num, LV_OPA_COVER, 1)                                      \
    X(text_font, TEXT_FONT, const struct _lv_font_t *, ptr, NULL, 1)                           \
    X(text_letter_space, TEXT_LETTER_SPACE, lv_coord_t, num, 0, 1)                             \
    X(text_line_space, TEXT_LINE_SPACE, lv_coord_t, num, 0, 1)                                 \
    X(text_align, TEXT_ALIGN, lv_text_align_t, num, LV_TEXT_ALIGN_AUTO, 1)                     \
    X(text_decor, TEXT_DECOR, lv_text_decor_t, num, LV_TEXT_DECOR_NONE, 1)                     \
    X(radius, RADIUS, lv_coord_t, num, 0, 0)                                                   \
    X(clip_corner, CLIP_CORNER, bool, num, 0, 0)                                               \
    X(opa, OPA, lv_opa_t, num, LV_OPA_COVER, 0)                                                \
    X(anim_time, ANIM_TIME, uint32_t, num, 0, 0)                                               \
    X(pad_top, PAD_TOP, lv_coord_t, num, 0, 0)                                                 \
    X(pad_bottom, PAD_BOTTOM, lv_coord_t, num, 0, 0)                                           \
    X(pad_left, PAD_LEFT, lv_coord_t, num, 0, 0)                                               \
    X(pad_right, PAD_RIGHT, lv_coord_t, num, 0, 0)                                             \
    X(pad_row, PAD_ROW, lv_coord_t, num, 0, 0)                                                 \
    X(pad_column, PAD_COLUMN, lv_coord_t, num, 0, 0)

// IDs follow list order and start at 1, since 0 is reserved for "no property". Inserting a row in
// the middle renumbers the ones after it, so code that uses raw numbers would break.
typedef enum {
    LV_STYLE_PROP_INV = 0,
// Takes just the ID column: the first row becomes LV_STYLE_BG_COLOR = 1. With 40 rows the closing
// _LV_STYLE_NUM_PROPS is 41, so an array of that size can be indexed directly by property ID.
#define LV_STYLE_ENUM_(name, ID, type, member, def, inh) LV_STYLE_##ID,
    LV_STYLE_PROP_LIST(LV_STYLE_ENUM_)
#undef LV_STYLE_ENUM_
    _LV_STYLE_NUM_PROPS
} lv_style_prop_t;

// A style. `prop_cnt` counts the properties set. A single property is kept in
// the style itself; more live in an array on the general heap, released by
// lv_style_reset (so re-initialising a style of one property loses nothing).
typedef struct {
    lv_style_value_t value1;
    void *props;
    uint16_t prop1;
    uint16_t prop_cap;
    uint8_t has_group;
    // A byte is ample for one entry per property, as the list has 40 rows.
    uint8_t prop_cnt;
} lv_style_t;

// Call this before the first setter. A style holding several properties must go through
// lv_style_reset before it is initialised again, because that is where its array is released.
void lv_style_init(lv_style_t *style);
void lv_style_reset(lv_style_t *style);
// The untyped way in: the caller must fill the union member that the property's row names, for
// example num for LV_STYLE_BG_OPA. The generated setters below take the row's C type, so the
// compiler checks the argument.
void lv_style_set_prop(lv_style_t *style, lv_style_prop_t prop, lv_style_value_t value);
bool lv_style_remove_prop(lv_style_t *style, lv_style_prop_t prop);
// LV_RES_OK and the value when the style has the property, else LV_RES_INV.
lv_res_t lv_style_get_prop(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value);
bool lv_style_is_empty(const lv_style_t *style);
// The fifth column of the list gives the defaults. They differ between opacities: bg_opa starts
// transparent, so a background needs an explicit opacity, while border_opa starts opaque and a
// border is held back by its zero width.
lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop);
// In the list the text_* rows carry a 1 in the last column and the other rows a 0.
bool lv_style_prop_is_inherited(lv_style_prop_t prop);

// Expands each row to one prototype; the bg_opa row gives void lv_style_set_bg_opa(lv_style_t
// *style, lv_opa_t value).
#define LV_STYLE_SETTER_DECL_(name, ID, type, member, def, inh) void lv_style_set_##name(lv_style_t *style, type value);
LV_STYLE_PROP_LIST(LV_STYLE_SETTER_DECL_)
#undef LV_STYLE_SETTER_DECL_

void lv_style_set_pad_all(lv_style_t *style, lv_coord_t value);
// The hor, ver, gap and all forms have no row in the list and so no ID. To remove such a padding,
// remove the individual pad_* properties.
void lv_style_set_pad_hor(lv_style_t *style, lv_coord_t value);
void lv_style_set_pad_ver(lv_style_t *style, lv_coord_t value);
void lv_style_set_pad_gap(lv_style_t *style, lv_coord_t value);

#ifdef __cplusplus
}
#endif
