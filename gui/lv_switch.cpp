// Switch. A tap toggles LV_STATE_CHECKED and sends VALUE_CHANGED (the base
// object's checkable behaviour); the knob then slides over the style's
// animation time. Setting the state from the program moves the knob at once.
#include "lv_anim_private.h"
#include "lv_obj_private.h"

namespace {

// Declared early because the class below stores its address, while the handler's body refers back
// to the class.
void lv_switch_event(const lv_obj_class_t *, lv_event_t *e);

} // namespace

extern "C" {
// With LV_DPI_DEF at 130 the last two values are 520 / 10 = 52 and 520 / 17 = 30, rounded down.
const lv_obj_class_t lv_switch_class = {&lv_obj_class, "lv_switch", lv_switch_event, (4 * LV_DPI_DEF) / 10,
                                        (4 * LV_DPI_DEF) / 17};
}

namespace {

void knob_anim(void *var, int32_t v)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(var);
    obj->switch_anim_state = v;
    _lv_obj_mark_dirty(obj);
}

// -1 means "no slide running": drawing then takes the knob position from LV_STATE_CHECKED instead
// of the animated value.
void knob_anim_ready(void *var) { knob_anim(var, -1); }

void lv_switch_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_switch_class, e) != LV_RES_OK) return;
    if (lv_event_get_code(e) != LV_EVENT_VALUE_CHANGED) return;
    lv_obj_t *obj = lv_event_get_target(e);
    bool on = obj->state & LV_STATE_CHECKED;
    // The state has already flipped here, so a fresh slide starts at the end opposite to the new
    // state. A slide still running is picked up where it is: toggled off at 100, the knob goes
    // from 100 to 0 without a jump.
    int32_t from = obj->switch_anim_state >= 0 ? obj->switch_anim_state : (on ? 0 : 256);
    uint32_t time = lv_obj_get_style_anim_time(obj, LV_PART_MAIN);
    // Without an animation time, any running slide is removed first, or its next step would
    // overwrite the -1.
    if (time == 0) {
        _lv_anim_del(obj, knob_anim);
        obj->switch_anim_state = -1;
        return;
    }
    _lv_anim_start(obj, knob_anim, from, on ? 256 : 0, time, LV_ANIM_PATH_EASE_OUT, knob_anim_ready);
}

void fill_part(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_part_t part, const lv_area_t *a, lv_opa_t opa)
{
    lv_opa_t o = lv_opa_mul(opa, lv_obj_get_style_bg_opa(obj, part));
    if (o) lv_draw_rect_fill(ctx, a, lv_obj_get_style_radius(obj, part), lv_obj_get_style_bg_color(obj, part), o);
}

} // namespace

void _lv_switch_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    // Positive padding grows the area outwards and negative padding shrinks it, here and for the
    // knob.
    lv_area_t ind = obj->coords;
    ind.x1 -= lv_obj_get_style_pad_left(obj, LV_PART_INDICATOR);
    ind.x2 += lv_obj_get_style_pad_right(obj, LV_PART_INDICATOR);
    ind.y1 -= lv_obj_get_style_pad_top(obj, LV_PART_INDICATOR);
    ind.y2 += lv_obj_get_style_pad_bottom(obj, LV_PART_INDICATOR);
    fill_part(ctx, obj, LV_PART_INDICATOR, &ind, opa);

    // The knob is as wide as the switch is high and travels the rest of the width.
    lv_coord_t size = lv_obj_get_height(obj);
    lv_coord_t travel = lv_obj_get_width(obj) - size;
    // The animated value runs from 0 to 256. For a 52 x 30 switch the travel is 22, so 128 puts
    // the knob at 22 * 128 / 256 = 11. Multiplying before dividing keeps the fraction from being
    // lost.
    lv_coord_t x = obj->switch_anim_state >= 0 ? travel * obj->switch_anim_state / 256
                                               : ((obj->state & LV_STATE_CHECKED) ? travel : 0);
    // Areas include their last pixel, hence the -1: a knob of size 30 starting at 0 ends at 29.
    lv_area_t k = {obj->coords.x1 + x, obj->coords.y1, obj->coords.x1 + x + size - 1, obj->coords.y2};
    k.x1 -= lv_obj_get_style_pad_left(obj, LV_PART_KNOB);
    k.x2 += lv_obj_get_style_pad_right(obj, LV_PART_KNOB);
    k.y1 -= lv_obj_get_style_pad_top(obj, LV_PART_KNOB);
    k.y2 += lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB);
    fill_part(ctx, obj, LV_PART_KNOB, &k, opa);
}

extern "C" lv_obj_t *lv_switch_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_switch_class, parent);
    obj->flags &= ~LV_OBJ_FLAG_SCROLLABLE;
    obj->flags |= LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLL_ON_FOCUS;
    return obj;
}
