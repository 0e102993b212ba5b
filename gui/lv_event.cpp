// Event dispatch. Every event being dispatched sits on a stack, so that deleting
// its target from a callback is seen and the dispatch stops there.
#include "lv_obj_private.h"

namespace {

// Disabled objects are kept from the pointer by the hit test; an event sent by the
// program itself still reaches them.
lv_res_t send_core(lv_event_t *e)
{
    lv_obj_t *obj = e->current_target;
    for (size_t i = 0; i < obj->events.size(); i++) {
        lv_event_entry ent = obj->events[i];
        if (ent.filter != LV_EVENT_ALL && ent.filter != e->code) continue;
        e->user_data = ent.user_data;
        ent.cb(e);
        if (e->deleted) return LV_RES_INV;
        if (e->stop_processing) return LV_RES_OK;
    }
    if (!e->stop_bubbling && (obj->flags & LV_OBJ_FLAG_EVENT_BUBBLE) && obj->parent) {
        e->current_target = obj->parent;
        return send_core(e);
    }
    return LV_RES_OK;
}

} // namespace

void _lv_event_mark_deleted(lv_obj_t *obj)
{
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
    e.prev = lv_global.event_stack;
    lv_global.event_stack = &e;
    lv_res_t res = send_core(&e);
    lv_global.event_stack = e.prev;
    return res;
}

lv_obj_t *lv_event_get_target(lv_event_t *e) { return e->target; }
lv_obj_t *lv_event_get_current_target(lv_event_t *e) { return e->current_target; }
lv_event_code_t lv_event_get_code(lv_event_t *e) { return (lv_event_code_t)(e->code & ~LV_EVENT_PREPROCESS); }
void *lv_event_get_param(lv_event_t *e) { return e->param; }
void *lv_event_get_user_data(lv_event_t *e) { return e->user_data; }
void lv_event_stop_bubbling(lv_event_t *e) { e->stop_bubbling = 1; }
void lv_event_stop_processing(lv_event_t *e) { e->stop_processing = 1; }

} // extern "C"
