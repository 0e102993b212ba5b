// Drawing the object tree and refreshing displays. Whenever anything changed the
// whole screen is drawn again (the device's display runs in full-refresh mode)
// and handed to the flush callback.
#include "lv_obj_private.h"

namespace {

// Paints one object's box from back to front: shadow, fill, border, outline, then the content of
// its class. opa already holds the fading of the object and its ancestors, so each part only
// multiplies in its own. border_post tells the caller that the border was left out and must still
// be drawn after the children.
void draw_main(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa, bool *border_post)
{
    const lv_area_t *c = &obj->coords;
    lv_coord_t radius = lv_obj_get_style_radius(obj, LV_PART_MAIN);

    lv_coord_t sw = lv_obj_get_style_shadow_width(obj, LV_PART_MAIN);
    if (sw > 0) {
        lv_coord_t spread = lv_obj_get_style_shadow_spread(obj, LV_PART_MAIN);
        lv_coord_t ox = lv_obj_get_style_shadow_ofs_x(obj, LV_PART_MAIN);
        lv_coord_t oy = lv_obj_get_style_shadow_ofs_y(obj, LV_PART_MAIN);
        // The shadow's box is the body moved by the offset and grown by the spread on each side: x
        // 10..50 with offset 4 and spread 2 gives 12..56.
        lv_area_t s = {c->x1 + ox - spread, c->y1 + oy - spread, c->x2 + ox + spread, c->y2 + oy + spread};
        // An opaque body covers its shadow anyway; a see-through one must not show it.
        bool opaque_body = lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) == LV_OPA_COVER;
        lv_draw_shadow(ctx, &s, radius + spread, sw, lv_obj_get_style_shadow_color(obj, LV_PART_MAIN),
                       lv_opa_mul(opa, lv_obj_get_style_shadow_opa(obj, LV_PART_MAIN)), opaque_body ? nullptr : c,
                       radius);
    }

    lv_opa_t bg_opa = lv_opa_mul(opa, lv_obj_get_style_bg_opa(obj, LV_PART_MAIN));
    if (bg_opa) lv_draw_rect_fill(ctx, c, radius, lv_obj_get_style_bg_color(obj, LV_PART_MAIN), bg_opa);

    *border_post = lv_obj_get_style_border_post(obj, LV_PART_MAIN);
    if (!*border_post) {
        lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
        if (bw > 0)
            lv_draw_rect_ring(ctx, c, radius, bw, lv_obj_get_style_border_color(obj, LV_PART_MAIN),
                              lv_opa_mul(opa, lv_obj_get_style_border_opa(obj, LV_PART_MAIN)),
                              lv_obj_get_style_border_side(obj, LV_PART_MAIN));
    }

    lv_coord_t ow = lv_obj_get_style_outline_width(obj, LV_PART_MAIN);
    if (ow > 0) {
        lv_coord_t pad = lv_obj_get_style_outline_pad(obj, LV_PART_MAIN);
        // This is the outer edge of the ring, so it grows by gap plus ring width: with x1 = 10,
        // pad 2 and width 3 it starts at 5. The radius grows by the same 5 to follow the body's
        // corners.
        lv_area_t o = {c->x1 - pad - ow, c->y1 - pad - ow, c->x2 + pad + ow, c->y2 + pad + ow};
        lv_draw_rect_ring(ctx, &o, radius + pad + ow, ow, lv_obj_get_style_outline_color(obj, LV_PART_MAIN),
                          lv_opa_mul(opa, lv_obj_get_style_outline_opa(obj, LV_PART_MAIN)), LV_BORDER_SIDE_FULL);
    }

    // The class is matched by exact pointer, not through its base classes, so a new widget class
    // gets only its box until it has a branch here.
    const lv_obj_class_t *cls = obj->class_p;
    if (cls == &lv_obj_class || cls == &lv_btn_class)
        return;
    else if (cls == &lv_label_class)
        _lv_label_draw(ctx, obj, opa);
    else if (cls == &lv_img_class)
        _lv_img_draw(ctx, obj, opa);
    else if (cls == &lv_bar_class)
        _lv_bar_draw(ctx, obj, opa);
    else if (cls == &lv_slider_class)
        _lv_slider_draw(ctx, obj, opa);
    else if (cls == &lv_switch_class)
        _lv_switch_draw(ctx, obj, opa);
    else if (cls == &lv_roller_class)
        _lv_roller_draw(ctx, obj, opa);
    else if (cls == &lv_dropdown_class)
        _lv_dropdown_draw(ctx, obj, opa);
    else if (cls == &lv_dropdownlist_class)
        _lv_dropdownlist_draw(ctx, obj, opa);
}

// How far shadows and outlines reach outside the object.
lv_coord_t ext_draw_size(const lv_obj_t *obj)
{
    lv_coord_t ext = 0;
    lv_coord_t sw = lv_obj_get_style_shadow_width(obj, LV_PART_MAIN);
    if (sw > 0) {
        lv_coord_t ox = lv_obj_get_style_shadow_ofs_x(obj, LV_PART_MAIN);
        lv_coord_t oy = lv_obj_get_style_shadow_ofs_y(obj, LV_PART_MAIN);
        // The larger offset counts for all four sides, which keeps the reach a single number:
        // width 20, spread 2 and offsets 4 and -6 give 10 + 1 + 2 + 6 = 19.
        ext = sw / 2 + 1 + lv_obj_get_style_shadow_spread(obj, LV_PART_MAIN) + LV_MAX(LV_ABS(ox), LV_ABS(oy));
    }
    lv_coord_t ow = lv_obj_get_style_outline_width(obj, LV_PART_MAIN);
    // Shadow and outline are both measured from the body, so the larger one counts, not their sum.
    if (ow > 0) ext = LV_MAX(ext, ow + lv_obj_get_style_outline_pad(obj, LV_PART_MAIN));
    // The knob can stick out of the slider's box, and would be skipped near a strip's edge if it
    // were not counted.
    if (obj->class_p == &lv_slider_class) ext = LV_MAX(ext, _lv_slider_ext_draw_size(obj));
    return ext;
}

} // namespace

// Starts a tree at full opacity. A null object is accepted and draws nothing, which refresh_disp
// relies on when no screen is loaded.
void lv_draw_obj_tree(lv_draw_ctx_t *ctx, lv_obj_t *obj) { _lv_draw_obj_tree_opa(ctx, obj, LV_OPA_COVER); }

// An object's opacity fades its children with it.
void _lv_draw_obj_tree_opa(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t parent_opa)
{
    // Returning here also leaves out all the children of a hidden object.
    if (!obj || (obj->flags & LV_OBJ_FLAG_HIDDEN)) return;
    lv_coord_t ext = ext_draw_size(obj);
    lv_area_t reach = {obj->coords.x1 - ext, obj->coords.y1 - ext, obj->coords.x2 + ext, obj->coords.y2 + ext};
    lv_area_t tmp;
    bool overflow = obj->flags & LV_OBJ_FLAG_OVERFLOW_VISIBLE;
    // An object whose reach misses the clip is skipped with its whole subtree. With visible
    // overflow the children may lie outside the parent's box, so that box cannot rule them out.
    if (!overflow && !_lv_area_intersect(&tmp, &reach, &ctx->clip)) return;

    lv_opa_t opa = lv_opa_mul(parent_opa, lv_obj_get_style_opa(obj, LV_PART_MAIN));
    if (opa == 0) return;
    // Callbacks may hook the drawing (add masks before it, remove them after).
    const bool hooked = !obj->events.empty();
    // Any result but LV_RES_OK ends the drawing of this object at once, children included, and obj
    // is not touched again.
    if (hooked && lv_event_send(obj, LV_EVENT_DRAW_MAIN_BEGIN, ctx) != LV_RES_OK) return;
    bool border_post = false;
    draw_main(ctx, obj, opa, &border_post);
    if (hooked && lv_event_send(obj, LV_EVENT_DRAW_MAIN_END, ctx) != LV_RES_OK) return;

    if (!obj->children.empty()) {
        // Children are clipped to the parent's box. The clip is narrowed in place, so it must be
        // put back before the scrollbar, the late border and the siblings are drawn.
        lv_area_t saved = ctx->clip;
        bool visible = overflow || _lv_area_intersect(&ctx->clip, &saved, &obj->coords);
        // Later children paint over earlier ones, so the order of the list is the stacking order.
        if (visible)
            for (size_t i = 0; i < obj->children.size(); i++) _lv_draw_obj_tree_opa(ctx, obj->children[i], opa);
        ctx->clip = saved;
    }
    if (hooked && lv_event_send(obj, LV_EVENT_DRAW_POST_BEGIN, ctx) != LV_RES_OK) return;
    _lv_obj_draw_scrollbar(ctx, obj, opa);
    // The late border lies over both children and scrollbar.
    if (border_post) {
        lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
        if (bw > 0)
            lv_draw_rect_ring(ctx, &obj->coords, lv_obj_get_style_radius(obj, LV_PART_MAIN), bw,
                              lv_obj_get_style_border_color(obj, LV_PART_MAIN),
                              lv_opa_mul(opa, lv_obj_get_style_border_opa(obj, LV_PART_MAIN)),
                              lv_obj_get_style_border_side(obj, LV_PART_MAIN));
    }
    if (hooked) lv_event_send(obj, LV_EVENT_DRAW_POST_END, ctx);
}

namespace {

// Waits until the flushing flag set by refresh_disp is cleared, calling wait_cb again for as long
// as it stays set. False means the buffers are still in use and must not be drawn into.
bool wait_flush(lv_disp_drv_t *drv)
{
    // A driver that finishes later reports through wait_cb; without one the
    // refresh is given up for now rather than spinning forever.
    while (drv->draw_buf->flushing) {
        if (!drv->wait_cb) return false;
        drv->wait_cb(drv);
    }
    return true;
}

// Renders the screen in horizontal strips as high as the draw buffer allows and hands each to
// flush_cb. It does nothing unless the display is marked as changed, even when called through
// lv_refr_now.
void refresh_disp(lv_disp_t *disp)
{
    lv_disp_drv_t *drv = disp->driver;
    lv_disp_draw_buf_t *db = drv->draw_buf;
    if (!disp->inv || !db || !db->buf1 || !drv->flush_cb) return;
    // The last strip of the previous frame may still be on its way out. Giving up here leaves inv
    // set, so a later call tries again.
    if (!wait_flush(drv)) return;
    // Drawing reads obj->coords directly, so the layout has to be settled first.
    lv_obj_update_layout(disp->act_scr ? disp->act_scr : disp->top_layer);
    const lv_coord_t w = drv->hor_res, h = drv->ver_res;
    // The size counts pixels: 4800 with a width of 480 gives strips of 10 rows. A buffer shorter
    // than one row gives 0, and the loop below would never advance.
    lv_coord_t rows = (lv_coord_t)(db->size / (uint32_t)w);
    if (rows <= 0) return;
    uint32_t t0 = lv_tick_get();
    for (lv_coord_t y = 0; y < h; y += rows) {
        // The last strip may be shorter: 320 rows in strips of 100 end with rows 300 to 319.
        lv_coord_t y2 = LV_MIN(h - 1, y + rows - 1);
        lv_draw_ctx_t ctx;
        ctx.buf = static_cast<lv_color_t *>(db->buf_act);
        ctx.buf_area = {0, y, w - 1, y2};
        ctx.clip = ctx.buf_area;
        if (!disp->act_scr) { // nothing loaded: black
            for (size_t i = 0; i < (size_t)w * (size_t)(y2 - y + 1); i++) ctx.buf[i].full = 0xFF000000u;
        }
        lv_draw_obj_tree(&ctx, disp->act_scr);
        lv_draw_obj_tree(&ctx, disp->top_layer);
        lv_draw_obj_tree(&ctx, disp->sys_layer);
        // Both flags are set before the callback, since a driver may finish inside it; setting
        // them afterwards would mark a finished flush as pending.
        db->flushing = 1;
        db->flushing_last = y2 == h - 1;
        drv->flush_cb(drv, &ctx.buf_area, ctx.buf);
        // With two buffers the next strip is drawn into the one not just handed over.
        if (db->buf2) db->buf_act = db->buf_act == db->buf1 ? db->buf2 : db->buf1;
        // Giving up between strips keeps inv set, so the next refresh starts again from row 0.
        // After the last strip there is no wait here; the next refresh does it.
        if (y2 != h - 1 && !wait_flush(drv)) return;
    }
    disp->inv = 0;
    disp->refr_cnt++;
    if (drv->monitor_cb) drv->monitor_cb(drv, lv_tick_elaps(t0), (uint32_t)(w * h));
}

} // namespace

extern "C" {

// The timer's user_data must be the display it refreshes.
void _lv_disp_refr_timer(lv_timer_t *timer) { refresh_disp(static_cast<lv_disp_t *>(timer->user_data)); }

void lv_refr_now(lv_disp_t *disp)
{
    if (disp) {
        refresh_disp(disp);
        return;
    }
    // A null display means each one in the global list.
    for (lv_disp_t *d = lv_global.disp_head; d; d = d->next) refresh_disp(d);
}

} // extern "C"
