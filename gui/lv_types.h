#pragma once
// Basic types of the graphics library: coordinates, areas, 32-bit colours
// (B, G, R, A in memory), opacities, results and the log hook.
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LVGL_VERSION_MAJOR 8
#define LVGL_VERSION_MINOR 3
#define LVGL_VERSION_PATCH 0

#define LV_COLOR_DEPTH 32
#define LV_COLOR_SIZE 32 // bits of one lv_color_t
#define LV_DPI_DEF 130
#define LV_DISP_DEF_REFR_PERIOD 30
#define LV_INDEV_DEF_READ_PERIOD 30
#define LV_MEM_SIZE (10U * 1024U * 1024U)

typedef int32_t lv_coord_t;
typedef uint8_t lv_opa_t;

// Special coordinate values share the top bits of a 32-bit coordinate.
#define LV_COORD_TYPE_SHIFT 29
#define LV_COORD_TYPE_SPEC (1 << LV_COORD_TYPE_SHIFT)
#define LV_COORD_SET_SPEC(x) ((x) | LV_COORD_TYPE_SPEC)
#define LV_COORD_IS_SPEC(x) ((((x) & LV_COORD_TYPE_SPEC) != 0) && (x) > 0)
#define LV_COORD_PLAIN(x) ((x) & ~LV_COORD_TYPE_SPEC)
#define LV_COORD_MAX ((1 << LV_COORD_TYPE_SHIFT) - 1)
#define LV_COORD_MIN (-LV_COORD_MAX)
#define LV_SIZE_CONTENT LV_COORD_SET_SPEC(2001)
#define LV_PCT(x) ((x) < 0 ? LV_COORD_SET_SPEC(1000 - (x)) : LV_COORD_SET_SPEC(x))
#define LV_COORD_IS_PCT(x) (LV_COORD_IS_SPEC(x) && LV_COORD_PLAIN(x) <= 2000)
#define LV_COORD_GET_PCT(x) (LV_COORD_PLAIN(x) > 1000 ? 1000 - LV_COORD_PLAIN(x) : LV_COORD_PLAIN(x))
#define LV_RADIUS_CIRCLE 0x7FFF

// Placement attributes of generated image and font data (none needed here).
#define LV_ATTRIBUTE_MEM_ALIGN
#define LV_ATTRIBUTE_LARGE_CONST

#define LV_MIN(a, b) ((a) < (b) ? (a) : (b))
#define LV_MAX(a, b) ((a) > (b) ? (a) : (b))
#define LV_ABS(x) ((x) > 0 ? (x) : (-(x)))
#define LV_UNUSED(x) ((void)(x))

typedef struct {
    lv_coord_t x1;
    lv_coord_t y1;
    lv_coord_t x2;
    lv_coord_t y2;
} lv_area_t;

typedef struct {
    lv_coord_t x;
    lv_coord_t y;
} lv_point_t;

// One pixel of the 32-bit colour format: blue, green, red, alpha in memory.
typedef union {
    struct {
        uint8_t blue;
        uint8_t green;
        uint8_t red;
        uint8_t alpha;
    } ch;
    uint32_t full;
} lv_color32_t;
typedef lv_color32_t lv_color_t;

enum {
    LV_OPA_TRANSP = 0,
    LV_OPA_0 = 0,
    LV_OPA_10 = 25,
    LV_OPA_20 = 51,
    LV_OPA_30 = 76,
    LV_OPA_40 = 102,
    LV_OPA_50 = 127,
    LV_OPA_60 = 153,
    LV_OPA_70 = 178,
    LV_OPA_80 = 204,
    LV_OPA_90 = 229,
    LV_OPA_100 = 255,
    LV_OPA_COVER = 255,
};

enum { LV_RES_INV = 0, LV_RES_OK = 1 };
typedef uint8_t lv_res_t;

typedef enum { LV_ANIM_OFF = 0, LV_ANIM_ON = 1 } lv_anim_enable_t;

static inline lv_color_t lv_color_make(uint8_t r, uint8_t g, uint8_t b)
{
    lv_color_t c;
    c.ch.blue = b;
    c.ch.green = g;
    c.ch.red = r;
    c.ch.alpha = 0xFF;
    return c;
}
static inline lv_color_t lv_color_hex(uint32_t c)
{
    return lv_color_make((uint8_t)((c >> 16) & 0xFF), (uint8_t)((c >> 8) & 0xFF), (uint8_t)(c & 0xFF));
}
static inline lv_color_t lv_color_hex3(uint32_t c)
{
    return lv_color_make((uint8_t)(((c >> 4) & 0xF0) | ((c >> 8) & 0xF)), (uint8_t)((c & 0xF0) | ((c & 0xF0) >> 4)),
                         (uint8_t)((c & 0xF) | ((c & 0xF) << 4)));
}
static inline lv_color_t lv_color_white(void) { return lv_color_make(0xFF, 0xFF, 0xFF); }
static inline lv_color_t lv_color_black(void) { return lv_color_make(0, 0, 0); }
static inline uint32_t lv_color_to32(lv_color_t c) { return c.full; }
// c1 weighted by mix (0..255) over c2; the result is opaque.
lv_color_t lv_color_mix(lv_color_t c1, lv_color_t c2, uint8_t mix);

typedef enum {
    LV_PALETTE_RED, LV_PALETTE_PINK, LV_PALETTE_PURPLE, LV_PALETTE_DEEP_PURPLE, LV_PALETTE_INDIGO,
    LV_PALETTE_BLUE, LV_PALETTE_LIGHT_BLUE, LV_PALETTE_CYAN, LV_PALETTE_TEAL, LV_PALETTE_GREEN,
    LV_PALETTE_LIGHT_GREEN, LV_PALETTE_LIME, LV_PALETTE_YELLOW, LV_PALETTE_AMBER, LV_PALETTE_ORANGE,
    LV_PALETTE_DEEP_ORANGE, LV_PALETTE_BROWN, LV_PALETTE_BLUE_GREY, LV_PALETTE_GREY, _LV_PALETTE_LAST,
    LV_PALETTE_NONE = 0xff,
} lv_palette_t;
lv_color_t lv_palette_main(lv_palette_t p);

// Area helpers.
static inline lv_coord_t lv_area_get_width(const lv_area_t *a) { return a->x2 - a->x1 + 1; }
static inline lv_coord_t lv_area_get_height(const lv_area_t *a) { return a->y2 - a->y1 + 1; }
void lv_area_set(lv_area_t *a, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2);
bool _lv_area_intersect(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2);
bool _lv_area_is_point_on(const lv_area_t *a, const lv_point_t *p, lv_coord_t radius);

// Log: lines go to the registered print callback, or to standard error.
#define LV_LOG_LEVEL_TRACE 0
#define LV_LOG_LEVEL_INFO 1
#define LV_LOG_LEVEL_WARN 2
#define LV_LOG_LEVEL_ERROR 3
#define LV_LOG_LEVEL_USER 4
typedef void (*lv_log_print_g_cb_t)(const char *buf);
void lv_log_register_print_cb(lv_log_print_g_cb_t print_cb);
void _lv_log_add(int level, const char *file, int line, const char *func, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
#define LV_LOG_INFO(...) _lv_log_add(LV_LOG_LEVEL_INFO, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LV_LOG_WARN(...) _lv_log_add(LV_LOG_LEVEL_WARN, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LV_LOG_ERROR(...) _lv_log_add(LV_LOG_LEVEL_ERROR, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LV_LOG_USER(...) _lv_log_add(LV_LOG_LEVEL_USER, __FILE__, __LINE__, __func__, __VA_ARGS__)

// Millisecond tick. The application supplies `custom_tick_get` (its own clock);
// the library falls back to the monotonic clock when it does not.
uint32_t custom_tick_get(void);
uint32_t lv_tick_get(void);
uint32_t lv_tick_elaps(uint32_t prev_tick);

#ifdef __cplusplus
}
#endif
