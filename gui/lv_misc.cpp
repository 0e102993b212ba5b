// Colours, areas, the log hook and the millisecond tick.
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "lv_obj_private.h"

extern "C" {

// The device's mix: each channel (c1 * mix + c2 * (255 - mix)) / 255, truncated.
lv_color_t lv_color_mix(lv_color_t c1, lv_color_t c2, uint8_t mix)
{
    // The weights add up to 255, so mix 255 gives c1 and mix 0 gives c2. Channels 200 and 100 at
    // mix 128 give 38300 / 255, which is 150.
    uint32_t inv = 255u - mix;
    return lv_color_make((uint8_t)lv_udiv255(c1.ch.red * mix + c2.ch.red * inv),
                         (uint8_t)lv_udiv255(c1.ch.green * mix + c2.ch.green * inv),
                         (uint8_t)lv_udiv255(c1.ch.blue * mix + c2.ch.blue * inv));
}

lv_color_t lv_palette_main(lv_palette_t p)
{
    static const uint32_t colors[] = {0xF44336, 0xE91E63, 0x9C27B0, 0x673AB7, 0x3F51B5, 0x2196F3, 0x03A9F4,
                                      0x00BCD4, 0x009688, 0x4CAF50, 0x8BC34A, 0xCDDC39, 0xFFEB3B, 0xFFC107,
                                      0xFF9800, 0xFF5722, 0x795548, 0x607D8B, 0x9E9E9E};
    // Checked before the lookup, so a value past the palette gives black.
    if (p >= _LV_PALETTE_LAST) return lv_color_black();
    return lv_color_hex(colors[p]);
}

void lv_area_set(lv_area_t *a, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2)
{
    a->x1 = x1;
    a->y1 = y1;
    a->x2 = x2;
    a->y2 = y2;
}

bool _lv_area_intersect(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2)
{
    // Built in a local first, so res may be one of the inputs, as when a clip is narrowed in
    // place.
    lv_area_t r = {LV_MAX(a1->x1, a2->x1), LV_MAX(a1->y1, a2->y1), LV_MIN(a1->x2, a2->x2), LV_MIN(a1->y2, a2->y2)};
    *res = r;
    // Edges are inclusive: 0..9 and 9..19 share one column, while 0..9 and 10..19 give x1 = 10 and
    // x2 = 9, which is empty. The result is written either way.
    return r.x1 <= r.x2 && r.y1 <= r.y2;
}

bool _lv_area_is_point_on(const lv_area_t *a, const lv_point_t *p, lv_coord_t radius)
{
    (void)radius;
    return p->x >= a->x1 && p->x <= a->x2 && p->y >= a->y1 && p->y <= a->y2;
}

static lv_log_print_g_cb_t log_print_cb;

// NULL sends the log back to stderr. The line passed to the callback lives on the stack, so a
// callback that keeps it must copy it.
void lv_log_register_print_cb(lv_log_print_g_cb_t print_cb) { log_print_cb = print_cb; }

void _lv_log_add(int level, const char *file, int line, const char *func, const char *format, ...)
{
    static const char *const names[] = {"Trace", "Info", "Warn", "Error", "User"};
    // Longer messages are cut to 255 characters.
    char msg[256];
    va_list ap;
    va_start(ap, format);
    vsnprintf(msg, sizeof msg, format, ap);
    va_end(ap);
    char buf[384];
    const char *base = file;
    // Keeps what follows the last slash, so "gui/lv_mem.cpp" is logged as "lv_mem.cpp".
    for (const char *p = file; *p; p++)
        if (*p == '/') base = p + 1;
    // A level outside 0 to 4 is logged as "User". A tick of 12345 prints as 12.345 seconds.
    snprintf(buf, sizeof buf, "[%s]\t(%u.%03u, +0)\t %s: %s \t(in %s line #%d)\n", names[level < 0 || level > 4 ? 4 : level],
             lv_tick_get() / 1000, lv_tick_get() % 1000, func, msg, base, line);
    if (log_print_cb)
        log_print_cb(buf);
    else
        fputs(buf, stderr);
}

// The fallback tick: milliseconds of the monotonic clock since the first call,
// so setting the date never moves timers. The application's own definition wins.
__attribute__((weak)) uint32_t custom_tick_get(void)
{
    static uint64_t start_ms;
    static bool started;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t now = (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
    if (!started) {
        started = true;
        start_ms = now;
    }
    // The first call returns 0, and the 32-bit result wraps after about 49.7 days.
    return (uint32_t)(now - start_ms);
}

uint32_t lv_tick_get(void) { return custom_tick_get(); }

// Unsigned subtraction stays right across one wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
uint32_t lv_tick_elaps(uint32_t prev_tick) { return lv_tick_get() - prev_tick; }

} // extern "C"
