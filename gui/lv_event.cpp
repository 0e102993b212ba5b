// Event dispatch. Every event being dispatched sits on a stack, so that deleting
// its target from a callback is seen and the dispatch stops there.
#include "lv_obj_private.h"

namespace {

// Disabled objects are kept from the pointer by the hit test; an event sent by the
// program itself still reaches them.
lv_res_t send_core(lv_event_t *e)
{
    // Handles one object and calls itself for the parent when the event bubbles. current_target
    // moves up while target stays, so the class handler runs for the target alone.
    lv_obj_t *obj = e->current_target;
    // The widget's own behaviour first, for the object the event is about.
    if (obj == e->target && lv_obj_event_base(nullptr, e) != LV_RES_OK) return LV_RES_INV;
    if (e->stop_processing) return LV_RES_OK;
    for (size_t i = 0; i < obj->events.size(); i++) {
        // The entry is copied and the size read anew each round because a callback may add or
        // remove callbacks, which can move the vector's storage.
        lv_event_entry ent = obj->events[i];
        if (ent.filter != LV_EVENT_ALL && ent.filter != e->code) continue;
        e->user_data = ent.user_data;
        ent.cb(e);
        // A deleted object's callback list is gone, so this check must come before anything reads
        // obj again. The event itself still lives in lv_event_send.
        if (e->deleted) return LV_RES_INV;
        if (e->stop_processing) return LV_RES_OK;
    }
    // stop_bubbling takes effect after this object's remaining callbacks, while stop_processing
    // has already returned above.
    if (!e->stop_bubbling && (obj->flags & LV_OBJ_FLAG_EVENT_BUBBLE) && obj->parent) {
        e->current_target = obj->parent;
        return send_core(e);
    }
    return LV_RES_OK;
}

} // namespace

void _lv_event_mark_deleted(lv_obj_t *obj)
{
    // The whole stack is walked because sends nest: when a VALUE_CHANGED callback deletes a
    // drop-down, the RELEASED event that led to it must stop as well.
    for (lv_event_t *e = lv_global.event_stack; e; e = e->prev)
        if (e->current_target == obj || e->target == obj) e->deleted = 1;
}

extern "C" {

struct _lv_event_dsc_t *lv_obj_add_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter,
                                            void *user_data)
{
    obj->events.push_back(lv_event_entry{event_cb, filter, user_data});
    // The descriptor is only a handle; nothing in this library dereferences it.
    return reinterpret_cast<struct _lv_event_dsc_t *>(&obj->events.back());
}

bool lv_obj_remove_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb)
{
    for (size_t i = 0; i < obj->events.size(); i++) {
        // A null event_cb matches the first entry, whatever it is. One entry goes per call.
        if (event_cb == nullptr || obj->events[i].cb == event_cb) {
            obj->events.erase(obj->events.begin() + (long)i);
            return true;
        }
    }
    return false;
}

bool lv_obj_remove_event_cb_with_user_data(lv_obj_t *obj, lv_event_cb_t event_cb, const void *user_data)
{
    for (size_t i = 0; i < obj->events.size(); i++) {
        // Null is a wildcard for the callback but not for user_data, which must be equal.
        if ((event_cb == nullptr || obj->events[i].cb == event_cb) && obj->events[i].user_data == user_data) {
            obj->events.erase(obj->events.begin() + (long)i);
            return true;
        }
    }
    return false;
}

lv_res_t lv_event_send(lv_obj_t *obj, lv_event_code_t event_code, void *param)
{
    if (!obj) return LV_RES_OK;
    lv_event_t e = {};
    e.target = obj;
    e.current_target = obj;
    e.code = event_code;
    e.param = param;
    // The event is a local, linked for the length of the dispatch. Nested sends link in front and
    // unlink before they return, so putting prev back is enough.
    e.prev = lv_global.event_stack;
    lv_global.event_stack = &e;
    lv_res_t res = send_core(&e);
    lv_global.event_stack = e.prev;
    return res;
}

lv_obj_t *lv_event_get_target(lv_event_t *e) { return e->target; }
lv_obj_t *lv_event_get_current_target(lv_event_t *e) { return e->current_target; }
// Strips the PREPROCESS bit: 0x88 reads as LV_EVENT_RELEASED (8). send_core compares filters with
// the raw code instead.
lv_event_code_t lv_event_get_code(lv_event_t *e) { return (lv_event_code_t)(e->code & ~LV_EVENT_PREPROCESS); }
void *lv_event_get_param(lv_event_t *e) { return e->param; }
void *lv_event_get_user_data(lv_event_t *e) { return e->user_data; }
void lv_event_stop_bubbling(lv_event_t *e) { e->stop_bubbling = 1; }
void lv_event_stop_processing(lv_event_t *e) { e->stop_processing = 1; }

struct _lv_indev_t *lv_event_get_indev(lv_event_t *e)
{
    // The type behind param depends on the code, so the cast is made just for the codes listed.
    switch (lv_event_get_code(e)) {
    case LV_EVENT_PRESSED:
    case LV_EVENT_PRESSING:
    case LV_EVENT_PRESS_LOST:
    case LV_EVENT_SHORT_CLICKED:
    case LV_EVENT_LONG_PRESSED:
    case LV_EVENT_LONG_PRESSED_REPEAT:
    case LV_EVENT_CLICKED:
    case LV_EVENT_RELEASED:
    case LV_EVENT_GESTURE:
    case LV_EVENT_FOCUSED:
    case LV_EVENT_DEFOCUSED: return static_cast<struct _lv_indev_t *>(e->param);
    default: return nullptr;
    }
}

void lv_event_set_cover_res(lv_event_t *e, lv_cover_res_t res)
{
    if (lv_event_get_code(e) != LV_EVENT_COVER_CHECK || !e->param) return;
    // An answer can weaken the result but not restore it, so the sender must start with
    // LV_COVER_RES_COVER.
    lv_cover_check_info_t *info = static_cast<lv_cover_check_info_t *>(e->param);
    // The weakest answer wins: masked over not covering over covering.
    if (res == LV_COVER_RES_MASKED || (res == LV_COVER_RES_NOT_COVER && info->res == LV_COVER_RES_COVER))
        info->res = res;
    else if (res == LV_COVER_RES_COVER && info->res == LV_COVER_RES_COVER)
        info->res = res;
}

struct _lv_draw_ctx_t *lv_event_get_draw_ctx(lv_event_t *e)
{
    switch (lv_event_get_code(e)) {
    case LV_EVENT_DRAW_MAIN_BEGIN:
    case LV_EVENT_DRAW_MAIN:
    case LV_EVENT_DRAW_MAIN_END:
    case LV_EVENT_DRAW_POST_BEGIN:
    case LV_EVENT_DRAW_POST:
    case LV_EVENT_DRAW_POST_END: return static_cast<struct _lv_draw_ctx_t *>(e->param);
    default: return nullptr;
    }
}

lv_res_t lv_obj_event_base(const lv_obj_class_t *class_p, lv_event_t *e)
{
    // A handler passes its own class and so continues at the base; null starts at the object's own
    // class. Passing null from inside a class handler could call that handler again.
    const lv_obj_class_t *base = class_p ? class_p->base_class : e->current_target->class_p;
    while (base && !base->event_cb) base = base->base_class;
    if (!base) return LV_RES_OK;
    e->user_data = nullptr;
    base->event_cb(base, e);
    return e->deleted ? LV_RES_INV : LV_RES_OK;
}

} // extern "C"
