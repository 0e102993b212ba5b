/*
 * Connects a caller's output hardware to the object tree. The caller prepares a draw buffer and a
 * driver struct with the init functions, then fills in the resolution, draw_buf and flush_cb, and
 * registers the driver. Registration yields a display with its own active screen, two layers and
 * refresh timer. The driver struct is referenced rather than copied, so it must stay alive until
 * lv_disp_remove. Lookups that take a display accept NULL for the default one.
 */
#pragma once
// Display driver glue: draw buffers, the flush callback, screens and layers.
#include "lv_obj.h"
#include "lv_timer.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _lv_disp_draw_buf_t {
    void *buf1;
    void *buf2;
    void *buf_act;
    uint32_t size; // in pixels
    // Volatile because lv_disp_flush_ready may clear these from an interrupt or another thread
    // while the drawing side polls them.
    volatile int flushing;
    volatile int flushing_last;
    volatile uint32_t last_area : 1;
    volatile uint32_t last_part : 1;
} lv_disp_draw_buf_t;

struct _lv_disp_t;

typedef struct _lv_disp_drv_t {
    lv_coord_t hor_res;
    lv_coord_t ver_res;
    lv_coord_t physical_hor_res;
    lv_coord_t physical_ver_res;
    lv_coord_t offset_x;
    lv_coord_t offset_y;
    lv_disp_draw_buf_t *draw_buf;
    uint32_t direct_mode : 1;
    uint32_t full_refresh : 1;
    uint32_t sw_rotate : 1;
    uint32_t antialiasing : 1;
    uint32_t rotated : 2;
    uint32_t screen_transp : 1;
    // Ten bits hold at most 1023; 0 makes lv_disp_get_dpi fall back to LV_DPI_DEF.
    uint32_t dpi : 10;
    void (*flush_cb)(struct _lv_disp_drv_t *disp_drv, const lv_area_t *area, lv_color_t *color_p);
    void (*monitor_cb)(struct _lv_disp_drv_t *disp_drv, uint32_t time, uint32_t px);
    void (*wait_cb)(struct _lv_disp_drv_t *disp_drv);
    struct _lv_disp_t *disp; // set by the registration
    void *user_data;
} lv_disp_drv_t;

typedef struct _lv_disp_t {
    lv_disp_drv_t *driver;
    lv_timer_t *refr_timer;
    // The first screen_cnt entries are valid; the two layers are not counted, and lv_disp_remove
    // frees the array.
    lv_obj_t **screens;
    uint32_t screen_cnt;
    lv_obj_t *act_scr;
    lv_obj_t *top_layer;
    lv_obj_t *sys_layer;
    uint8_t inv : 1;        // something changed: the next refresh redraws the screen
    uint8_t layout_inv : 1; // positions and sizes need recomputing
    uint32_t last_activity_time;
    uint32_t refr_cnt;      // full refreshes done (for tests and monitoring)
    // Newest first, since registration pushes each display at the head.
    struct _lv_disp_t *next;
} lv_disp_t;

void lv_disp_draw_buf_init(lv_disp_draw_buf_t *draw_buf, void *buf1, void *buf2, uint32_t size_in_px_cnt);
void lv_disp_drv_init(lv_disp_drv_t *driver);
lv_disp_t *lv_disp_drv_register(lv_disp_drv_t *driver);
void lv_disp_remove(lv_disp_t *disp);
void lv_disp_flush_ready(lv_disp_drv_t *disp_drv);
bool lv_disp_flush_is_last(lv_disp_drv_t *disp_drv);
lv_disp_t *lv_disp_get_default(void);
void lv_disp_set_default(lv_disp_t *disp);
lv_coord_t lv_disp_get_hor_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_ver_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_dpi(const lv_disp_t *disp);
lv_coord_t lv_disp_dpx(const lv_disp_t *disp, lv_coord_t n);
lv_obj_t *lv_disp_get_scr_act(lv_disp_t *disp);
lv_obj_t *lv_disp_get_layer_top(lv_disp_t *disp);
lv_obj_t *lv_disp_get_layer_sys(lv_disp_t *disp);
void lv_disp_load_scr(lv_obj_t *scr);
lv_disp_t *lv_obj_get_disp(const lv_obj_t *obj);
uint32_t lv_disp_get_inactive_time(const lv_disp_t *disp);
void lv_disp_trig_activity(lv_disp_t *disp);
// Like the two layer shortcuts below, gives NULL when there is no default display.
static inline lv_obj_t *lv_scr_act(void) { return lv_disp_get_scr_act(lv_disp_get_default()); }
static inline lv_obj_t *lv_layer_top(void) { return lv_disp_get_layer_top(lv_disp_get_default()); }
static inline lv_obj_t *lv_layer_sys(void) { return lv_disp_get_layer_sys(lv_disp_get_default()); }
static inline void lv_scr_load(lv_obj_t *scr) { lv_disp_load_scr(scr); }

// Redraw now when anything changed (NULL: every display).
void lv_refr_now(lv_disp_t *disp);
// Installed by lv_disp_drv_register as the display's periodic timer, with the display as its user
// data.
void _lv_disp_refr_timer(lv_timer_t *timer);

// Library start and stop.
void lv_init(void);
void lv_deinit(void);
bool lv_is_initialized(void);

#ifdef __cplusplus
}
#endif
