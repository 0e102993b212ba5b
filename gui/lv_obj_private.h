#pragma once
// Internal layout of objects and the helpers the library's files share.
#include <memory>
#include <string>
#include <vector>

#include "lvgl.h"

struct lv_img_decoded; // a picture file decoded once and shared (lv_img_cache.cpp)

struct lv_style_entry {
    lv_style_t *style;
    lv_style_selector_t selector;
    bool is_local;
};

struct lv_event_entry {
    lv_event_cb_t cb;
    lv_event_code_t filter;
    void *user_data;
};

struct _lv_obj_t {
    const lv_obj_class_t *class_p;
    lv_obj_t *parent;
    lv_disp_t *disp; // display of the screen this object belongs to
    std::vector<lv_obj_t *> children;
    std::vector<lv_style_entry> styles; // highest precedence first
    std::vector<lv_event_entry> events;
    lv_area_t coords;
    uint32_t flags;
    lv_state_t state;
    // Requested geometry.
    lv_coord_t x, y, w, h;
    lv_align_t align;
    lv_scrollbar_mode_t scrollbar_mode;
    lv_dir_t scroll_dir;
    lv_coord_t scroll_x, scroll_y; // how far the content is moved up and left
    lv_coord_t ext_click_pad;
    bool being_deleted;
    void *user_data;
    // Label.
    std::string text;
    const char *static_text;
    lv_label_long_mode_t long_mode;
    // Image.
    const void *img_src;
    std::string img_src_path; // a file or symbol source, copied: img_src points here
    lv_coord_t img_ofs_x, img_ofs_y;
    uint16_t img_zoom;
    lv_img_size_mode_t img_size_mode;
    // The size the image took from its picture at the last layout after its
    // source was set or its own geometry changed. A zoom or size mode set
    // afterwards does not measure it again, as in the device's library: an
    // image given a source and then a zoom keeps the source's size.
    lv_coord_t img_self_w, img_self_h;
    bool img_size_stale; // measure it again at the next layout
    std::shared_ptr<const lv_img_decoded> file_img; // a file source, decoded; null when it cannot be read
    // Bar and slider. While the indicator animates, it is drawn at
    // bar_anim_from + (bar_value - bar_anim_from) * bar_anim_state / 256.
    int32_t bar_min, bar_max, bar_value;
    int32_t bar_anim_from, bar_anim_state;
    bool slider_dragging;
    // Switch: knob position while it moves, 0 (off) .. 256 (on), -1 when still.
    int32_t switch_anim_state;
    // Roller and drop-down: the options, one per line (an endless roller holds
    // its pages of them), their count and the selected one.
    std::string options;
    uint32_t option_cnt, sel_opt, sel_opt_orig;
    uint8_t roller_mode;
    lv_coord_t roller_text_y; // top of the option text below the content box's top
    bool roller_moved;
    lv_obj_t *dropdown_list;  // a drop-down's list, or a list's drop-down
};

// Global state of the library, reset by lv_deinit.
struct lv_global_t {
    bool initialized;
    lv_disp_t *disp_head;
    lv_disp_t *disp_default;
    lv_indev_t *indev_head;
    lv_indev_t *indev_act;
    lv_event_t *event_stack; // events being dispatched, innermost first
};
extern lv_global_t lv_global;

// Object core.
lv_obj_t *_lv_obj_alloc(const lv_obj_class_t *class_p, lv_obj_t *parent);
// Size back to the class's default, position and alignment cleared (as when
// all local styles go).
void _lv_obj_reset_geometry(lv_obj_t *obj);
void _lv_obj_mark_dirty(const lv_obj_t *obj);
// A change of the object's own geometry (position, size, alignment, padding,
// border, text metrics, styles): redraw, and measure it again at the next layout.
void _lv_obj_mark_layout_dirty(lv_obj_t *obj);
const char *_lv_label_text(const lv_obj_t *obj);
bool _lv_obj_is_a(const lv_obj_t *obj, const lv_obj_class_t *cls);
// Size of an object's own content (text, picture) when it wraps at avail_w.
void _lv_obj_self_size(const lv_obj_t *obj, lv_coord_t avail_w, lv_coord_t *w, lv_coord_t *h);
void _lv_obj_layout_tree(lv_obj_t *root);
void _lv_theme_apply(lv_obj_t *obj);
void _lv_theme_deinit(void);
void _lv_fonts_deinit(void);
void _lv_event_mark_deleted(lv_obj_t *obj);
// Scrolling (lv_obj_scroll.cpp): moves the content by (dx, dy) as it is,
// unbounded, and sends LV_EVENT_SCROLL.
lv_res_t _lv_obj_scroll_by_raw(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy);
void _lv_obj_draw_scrollbar(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa);
// Stops the object's scroll animations where they are, reporting their end.
void _lv_obj_scroll_anim_stop(lv_obj_t *obj);

// Pointer processing (lv_indev.cpp, lv_indev_scroll.cpp).
bool _lv_indev_reset_check(lv_indev_t *indev);
void _lv_indev_scroll_handler(lv_indev_t *indev);
void _lv_indev_scroll_throw_handler(lv_indev_t *indev);
void _lv_indev_gesture(lv_indev_t *indev);

// Drawing (lv_draw.cpp, lv_draw_blit.cpp).
struct _lv_draw_ctx_t {
    lv_color_t *buf;  // pixels of buf_area, row after row
    lv_area_t buf_area;
    lv_area_t clip;   // where drawing may land, inside buf_area
};
void lv_draw_rect_fill(lv_draw_ctx_t *ctx, const lv_area_t *area, lv_coord_t radius, lv_color_t color, lv_opa_t opa);
void lv_draw_rect_ring(lv_draw_ctx_t *ctx, const lv_area_t *outer, lv_coord_t radius, lv_coord_t width,
                       lv_color_t color, lv_opa_t opa, lv_border_side_t side);
// `hole` (radius hole_radius), when given, is the object's body: no shadow shows
// through a body that is not opaque.
void lv_draw_shadow(lv_draw_ctx_t *ctx, const lv_area_t *area, lv_coord_t radius, lv_coord_t width,
                    lv_color_t color, lv_opa_t opa, const lv_area_t *hole, lv_coord_t hole_radius);
void lv_draw_alpha_map(lv_draw_ctx_t *ctx, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                       const uint8_t *map, lv_color_t color, lv_opa_t opa);
// The picture unscaled at `at`, scaled by zoom/256 about `at`'s corner plus pivot.
void lv_draw_img_dsc(lv_draw_ctx_t *ctx, const lv_area_t *at, const lv_point_t *pivot, const lv_img_dsc_t *img,
                     uint16_t zoom, lv_opa_t opa, lv_color_t recolor, lv_opa_t recolor_opa);
// The same through the scaling path whatever the zoom: the unscaled path must
// give the very pixels this gives.
void _lv_draw_img_dsc_scaled(lv_draw_ctx_t *ctx, const lv_area_t *at, const lv_point_t *pivot, const lv_img_dsc_t *img,
                             uint16_t zoom, lv_opa_t opa, lv_color_t recolor, lv_opa_t recolor_opa);
void lv_draw_text(lv_draw_ctx_t *ctx, const lv_area_t *box, const char *text, const lv_font_t *font,
                  lv_color_t color, lv_opa_t opa, lv_coord_t letter_space, lv_coord_t line_space,
                  lv_text_align_t align, bool wrap);
void lv_draw_obj_tree(lv_draw_ctx_t *ctx, lv_obj_t *obj);
void _lv_draw_obj_tree_opa(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t parent_opa);

// The device's division by 255 of a weighted colour sum: exact floor over 0..65025.
static inline uint32_t lv_udiv255(uint32_t x) { return (x * 0x8081u) >> 23; }

// Blend one colour with coverage `a` into a pixel, with the device's rounding:
// nearly opaque draws cover, nearly transparent ones leave the pixel alone, and
// the mix truncates. Keeps alpha for transparent targets.
static inline void lv_blend_px(lv_color_t *dst, lv_color_t c, uint32_t a)
{
    if (a >= 253) {
        c.ch.alpha = 0xFF;
        *dst = c;
        return;
    }
    if (a <= 2) return;
    uint32_t da = dst->ch.alpha;
    if (da == 255) {
        uint32_t ia = 255 - a;
        dst->ch.blue = (uint8_t)lv_udiv255(c.ch.blue * a + dst->ch.blue * ia);
        dst->ch.green = (uint8_t)lv_udiv255(c.ch.green * a + dst->ch.green * ia);
        dst->ch.red = (uint8_t)lv_udiv255(c.ch.red * a + dst->ch.red * ia);
        return;
    }
    // Compositing over a partly transparent pixel (snapshots of non-opaque objects).
    uint32_t out_a = a + da * (255 - a) / 255;
    if (out_a == 0) return;
    uint32_t dw = da * (255 - a) / 255;
    dst->ch.blue = (uint8_t)((c.ch.blue * a + dst->ch.blue * dw) / out_a);
    dst->ch.green = (uint8_t)((c.ch.green * a + dst->ch.green * dw) / out_a);
    dst->ch.red = (uint8_t)((c.ch.red * a + dst->ch.red * dw) / out_a);
    dst->ch.alpha = (uint8_t)out_a;
}

// Masks (lv_draw_mask.cpp): how many are active, and what they leave of a pixel.
extern uint8_t _lv_draw_mask_active;
uint32_t _lv_draw_mask_value(lv_coord_t x, lv_coord_t y);
void _lv_draw_mask_reset(void);

// Blend into the pixel at (x, y) of the buffer, through the active masks.
static inline void lv_blend_at(lv_draw_ctx_t *ctx, lv_coord_t x, lv_coord_t y, lv_color_t c, uint32_t a)
{
    if (_lv_draw_mask_active) a = a * _lv_draw_mask_value(x, y) / 255;
    lv_blend_px(ctx->buf + (size_t)(y - ctx->buf_area.y1) * (size_t)lv_area_get_width(&ctx->buf_area) +
                    (x - ctx->buf_area.x1),
                c, a);
}

static inline lv_opa_t lv_opa_mul(lv_opa_t a, lv_opa_t b)
{
    if (a == 255) return b;
    if (b == 255) return a;
    return (lv_opa_t)((uint32_t)a * b / 255);
}

// Picture files (lv_img_file.cpp, lv_img_cache.cpp).
struct lv_img_decoded {
    std::vector<uint8_t> px;
    lv_img_dsc_t dsc;
};
std::shared_ptr<lv_img_decoded> _lv_img_decode_path(const std::string &path);
// A JPEG picture held in memory, decoded as a file of it would be; null when it
// cannot be shown (not a JPEG, damaged, larger than 2047 px a side, or beyond
// the decoder's memory and scan limits).
std::shared_ptr<lv_img_decoded> _lv_img_decode_jpeg(const uint8_t *data, size_t size);
// The decoded picture of a file source ("A:/path" of the POSIX drive, JPEG or
// PNG), from the cache while the file is unchanged; null when it cannot be read.
std::shared_ptr<const lv_img_decoded> _lv_img_cache_open(const char *src);
void _lv_img_cache_clear(void);

// Widget parts drawn over the main rectangle.
void _lv_label_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa);
void _lv_img_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa);
void _lv_img_self_size(const lv_obj_t *obj, lv_coord_t *w, lv_coord_t *h);
// At layout: an image marked for it takes its size from its picture now.
void _lv_img_take_size(lv_obj_t *obj);
// Width and height of a w×h picture's bounding area at `zoom`, with its margin.
void _lv_img_transformed_size(lv_coord_t w, lv_coord_t h, uint16_t zoom, lv_coord_t *tw, lv_coord_t *th);
void _lv_bar_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa);
int32_t _lv_bar_shown_value(const lv_obj_t *obj);
void _lv_slider_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa);
lv_coord_t _lv_slider_ext_draw_size(const lv_obj_t *obj);
void _lv_switch_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa);
void _lv_roller_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa);
void _lv_roller_self_size(const lv_obj_t *obj, lv_coord_t *w, lv_coord_t *h);
void _lv_dropdown_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa);
void _lv_dropdownlist_draw(lv_draw_ctx_t *ctx, lv_obj_t *list, lv_opa_t opa);
void _lv_dropdown_self_size(const lv_obj_t *obj, lv_coord_t *w, lv_coord_t *h);
bool _lv_bar_indicator_area(const lv_obj_t *obj, lv_area_t *ind);
// Text widgets' content for searching (labels' text, else NULL).
const char *_lv_label_text(const lv_obj_t *obj);
