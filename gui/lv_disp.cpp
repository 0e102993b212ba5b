// Display registration, screens and layers, and the library's start and stop.
#include <cstdlib>
#include <cstring>

#include "lv_anim_private.h"
#include "lv_obj_private.h"

extern "C" {

void lv_init(void)
{
    // Repeated calls do nothing until lv_deinit clears the flag, so lv_disp_drv_register can start
    // the library on demand.
    if (lv_global.initialized) return;
    lv_global = lv_global_t{};
    lv_mem_init();
    _lv_timer_core_init();
    _lv_anim_core_init();
    lv_global.initialized = true;
}

bool lv_is_initialized(void) { return lv_global.initialized; }

// Everything created since lv_init is released: screens, displays, input devices,
// timers, fonts and the theme. Buffers and drivers owned by the caller stay.
void lv_deinit(void)
{
    if (!lv_global.initialized) return;
    while (lv_global.indev_head) lv_indev_delete(lv_global.indev_head);
    while (lv_global.disp_head) lv_disp_remove(lv_global.disp_head);
    // The cores go down only after the loops above, because lv_disp_remove still deletes a refresh
    // timer for each display.
    _lv_timer_core_deinit();
    _lv_anim_core_deinit();
    _lv_draw_mask_reset();
    _lv_img_cache_clear();
    _lv_theme_deinit();
    _lv_fonts_deinit();
    lv_mem_deinit();
    // Also clears the initialized flag, so a later lv_init starts from scratch.
    lv_global = lv_global_t{};
}

void lv_disp_draw_buf_init(lv_disp_draw_buf_t *draw_buf, void *buf1, void *buf2, uint32_t size_in_px_cnt)
{
    memset(draw_buf, 0, sizeof *draw_buf);
    draw_buf->buf1 = buf1;
    draw_buf->buf2 = buf2;
    draw_buf->buf_act = buf1;
    draw_buf->size = size_in_px_cnt;
}

void lv_disp_drv_init(lv_disp_drv_t *driver)
{
    // Wipes the whole struct, so set callbacks, draw_buf and resolution after this call.
    memset(driver, 0, sizeof *driver);
    driver->hor_res = 320;
    driver->ver_res = 240;
    driver->physical_hor_res = -1;
    driver->physical_ver_res = -1;
    driver->antialiasing = 1;
    driver->dpi = LV_DPI_DEF;
}

lv_disp_t *lv_disp_drv_register(lv_disp_drv_t *driver)
{
    if (!lv_global.initialized) lv_init();
    // Zeroed memory gives an empty screens list and a screen_cnt of 0 before the first object is
    // created.
    lv_disp_t *disp = static_cast<lv_disp_t *>(calloc(1, sizeof(lv_disp_t)));
    if (!disp) return nullptr;
    // The driver is kept by pointer, not copied: it must outlive the display, and later changes to
    // its resolution or dpi show up in the getters.
    disp->driver = driver;
    driver->disp = disp;
    disp->next = lv_global.disp_head;
    lv_global.disp_head = disp;
    lv_disp_t *old_default = lv_global.disp_default;
    lv_global.disp_default = disp; // the objects below belong to this display
    disp->refr_timer = lv_timer_create(_lv_disp_refr_timer, LV_DISP_DEF_REFR_PERIOD, disp);
    disp->act_scr = lv_obj_create(nullptr);
    disp->top_layer = lv_obj_create(nullptr);
    disp->sys_layer = lv_obj_create(nullptr);
    // Layers are not screens: transparent, never clicked, not in the screen list.
    for (lv_obj_t *layer : {disp->top_layer, disp->sys_layer}) {
        lv_obj_remove_style_all(layer);
        layer->flags &= ~(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
        // The count is cut from the end, so this works only because act_scr was created before
        // both layers.
        disp->screen_cnt--;
    }
    // An earlier default comes back, so registering a second display does not redirect callers
    // that pass no display.
    if (old_default) lv_global.disp_default = old_default;
    disp->inv = 1;
    disp->layout_inv = 1;
    disp->last_activity_time = lv_tick_get();
    return disp;
}

void lv_disp_remove(lv_disp_t *disp)
{
    if (!disp) return;
    while (disp->screen_cnt) lv_obj_del(disp->screens[disp->screen_cnt - 1]);
    // The layers were taken out of screen_cnt at registration, so the loop above does not reach
    // them.
    lv_obj_del(disp->top_layer);
    lv_obj_del(disp->sys_layer);
    free(disp->screens);
    lv_timer_del(disp->refr_timer);
    for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
        if (i->driver->disp == disp) i->driver->disp = nullptr;
    // pp points at the link itself, so unlinking the head needs no special case.
    lv_disp_t **pp = &lv_global.disp_head;
    while (*pp && *pp != disp) pp = &(*pp)->next;
    if (*pp) *pp = disp->next;
    // Must follow the unlinking: the head is then the most recently registered display left, or
    // null.
    if (lv_global.disp_default == disp) lv_global.disp_default = lv_global.disp_head;
    if (disp->driver) disp->driver->disp = nullptr;
    free(disp);
}

// The driver's side calls this once the area given to flush_cb has been sent; until then the
// flushing flag marks the buffer as busy.
void lv_disp_flush_ready(lv_disp_drv_t *disp_drv)
{
    if (!disp_drv || !disp_drv->draw_buf) return;
    disp_drv->draw_buf->flushing = 0;
    disp_drv->draw_buf->flushing_last = 0;
}

// Ask before lv_disp_flush_ready, which clears the flag; draw_buf must be set.
bool lv_disp_flush_is_last(lv_disp_drv_t *disp_drv) { return disp_drv->draw_buf->flushing_last; }

lv_disp_t *lv_disp_get_default(void) { return lv_global.disp_default; }

void lv_disp_set_default(lv_disp_t *disp) { lv_global.disp_default = disp; }

lv_coord_t lv_disp_get_hor_res(lv_disp_t *disp)
{
    if (!disp) disp = lv_disp_get_default();
    return disp ? disp->driver->hor_res : 0;
}

lv_coord_t lv_disp_get_ver_res(lv_disp_t *disp)
{
    if (!disp) disp = lv_disp_get_default();
    return disp ? disp->driver->ver_res : 0;
}

lv_coord_t lv_disp_get_dpi(const lv_disp_t *disp)
{
    if (!disp) disp = lv_disp_get_default();
    return disp && disp->driver->dpi ? disp->driver->dpi : LV_DPI_DEF;
}

lv_coord_t lv_disp_dpx(const lv_disp_t *disp, lv_coord_t n)
{
    if (n == 0) return 0;
    // Scales n from a 160 dpi reference, adding 80 to round to nearest: n = 5 at 240 dpi gives
    // 1280 / 160 = 8. Results below 1 become 1, so a thin line does not vanish on a coarse
    // display.
    lv_coord_t v = (lv_disp_get_dpi(disp) * n + 80) / 160;
    return v < 1 ? 1 : v;
}

lv_obj_t *lv_disp_get_scr_act(lv_disp_t *disp)
{
    if (!disp) disp = lv_disp_get_default();
    return disp ? disp->act_scr : nullptr;
}

lv_obj_t *lv_disp_get_layer_top(lv_disp_t *disp)
{
    if (!disp) disp = lv_disp_get_default();
    return disp ? disp->top_layer : nullptr;
}

lv_obj_t *lv_disp_get_layer_sys(lv_disp_t *disp)
{
    if (!disp) disp = lv_disp_get_default();
    return disp ? disp->sys_layer : nullptr;
}

void lv_disp_load_scr(lv_obj_t *scr)
{
    // Only a parentless object that belongs to a display can be loaded; anything else is ignored.
    if (!scr || scr->parent || !scr->disp) return;
    lv_disp_t *d = scr->disp;
    if (d->act_scr == scr) return;
    lv_obj_t *old = d->act_scr;
    if (old) lv_event_send(old, LV_EVENT_SCREEN_UNLOAD_START, nullptr);
    lv_event_send(scr, LV_EVENT_SCREEN_LOAD_START, nullptr);
    d->act_scr = scr;
    // The event handlers above may have deleted the old screen, so it is checked before being used
    // again.
    if (old && lv_obj_is_valid(old)) lv_event_send(old, LV_EVENT_SCREEN_UNLOADED, nullptr);
    lv_event_send(scr, LV_EVENT_SCREEN_LOADED, nullptr);
    // The new screen may never have been laid out, so positions are recomputed as well as pixels.
    d->inv = 1;
    d->layout_inv = 1;
}

lv_disp_t *lv_obj_get_disp(const lv_obj_t *obj) { return obj ? obj->disp : nullptr; }

uint32_t lv_disp_get_inactive_time(const lv_disp_t *disp)
{
    if (!disp) disp = lv_disp_get_default();
    return disp ? lv_tick_elaps(disp->last_activity_time) : 0;
}

void lv_disp_trig_activity(lv_disp_t *disp)
{
    if (!disp) disp = lv_disp_get_default();
    if (disp) disp->last_activity_time = lv_tick_get();
}

} // extern "C"
