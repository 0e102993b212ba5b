// Timers. Each handler pass runs every due timer at most once. A timer may delete
// itself or any other timer from its callback: the list is then walked again
// from the start, and timers that already ran in this pass are skipped.
#include <cstdlib>

#include "lv_obj_private.h"

namespace {

lv_timer_t *timer_head;
bool timers_enabled = true;
bool list_changed;     // a timer was created or deleted during a callback
bool current_deleted;  // the running timer was deleted by its own callback
lv_timer_t *current;   // the timer whose callback runs
uint32_t pass;         // handler passes, for the once-per-pass rule
bool in_handler;

void async_timer_cb(lv_timer_t *t);

struct async_info {
    lv_async_cb_t cb;
    void *user_data;
};

// Run one timer if it is due; true when its callback ran.
bool timer_exec(lv_timer_t *t)
{
    if (t->paused || t->run_pass == pass) return false;
    if (lv_tick_elaps(t->last_run) < t->period) return false;
    int32_t original = t->repeat_count;
    if (t->repeat_count > 0) t->repeat_count--;
    t->last_run = lv_tick_get();
    t->run_pass = pass;
    current = t;
    current_deleted = false;
    if (t->timer_cb && original != 0) t->timer_cb(t);
    bool deleted = current_deleted;
    current = nullptr;
    if (!deleted && t->repeat_count == 0) lv_timer_del(t);
    return true;
}

void async_timer_cb(lv_timer_t *t)
{
    async_info *info = static_cast<async_info *>(t->user_data);
    lv_async_cb_t cb = info->cb;
    void *ud = info->user_data;
    free(info);
    t->user_data = nullptr;
    cb(ud);
}

} // namespace

extern "C" {

void _lv_timer_core_init(void)
{
    timer_head = nullptr;
    timers_enabled = true;
    in_handler = false;
}

void _lv_timer_core_deinit(void)
{
    while (timer_head) lv_timer_del(timer_head);
}

uint32_t lv_timer_handler(void)
{
    if (in_handler || !timers_enabled) return 1; // re-entered from a callback
    in_handler = true;
    pass++;
    bool again;
    do {
        again = false;
        for (lv_timer_t *t = timer_head; t;) {
            list_changed = false;
            bool ran = timer_exec(t);
            if (ran && list_changed) { // the list may have lost t or its successor
                again = true;
                break;
            }
            t = t->next;
        }
    } while (again);

    uint32_t next_ms = LV_NO_TIMER_READY;
    for (lv_timer_t *t = timer_head; t; t = t->next) {
        if (t->paused) continue;
        uint32_t el = lv_tick_elaps(t->last_run);
        uint32_t left = el >= t->period ? 0 : t->period - el;
        if (left < next_ms) next_ms = left;
    }
    in_handler = false;
    return next_ms;
}

lv_timer_t *lv_timer_create_basic(void) { return lv_timer_create(nullptr, 500, nullptr); }

lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data)
{
    lv_timer_t *t = static_cast<lv_timer_t *>(calloc(1, sizeof(lv_timer_t)));
    if (!t) return nullptr;
    t->period = period;
    t->timer_cb = timer_xcb;
    t->user_data = user_data;
    t->repeat_count = -1;
    t->last_run = lv_tick_get();
    t->run_pass = in_handler ? pass : 0; // created inside a pass: first run in the next one
    t->next = timer_head;
    timer_head = t;
    list_changed = true;
    return t;
}

void lv_timer_del(lv_timer_t *timer)
{
    if (!timer) return;
    lv_timer_t **pp = &timer_head;
    while (*pp && *pp != timer) pp = &(*pp)->next;
    if (!*pp) return; // not (or no longer) a timer: deleting twice is harmless
    *pp = timer->next;
    if (timer == current) current_deleted = true;
    list_changed = true;
    if (timer->timer_cb == async_timer_cb) free(timer->user_data);
    free(timer);
}

void lv_timer_pause(lv_timer_t *timer) { timer->paused = 1; }
void lv_timer_resume(lv_timer_t *timer) { timer->paused = 0; }
void lv_timer_set_cb(lv_timer_t *timer, lv_timer_cb_t timer_cb) { timer->timer_cb = timer_cb; }
void lv_timer_set_period(lv_timer_t *timer, uint32_t period) { timer->period = period; }
void lv_timer_ready(lv_timer_t *timer) { timer->last_run = lv_tick_get() - timer->period - 1; }
void lv_timer_set_repeat_count(lv_timer_t *timer, int32_t repeat_count) { timer->repeat_count = repeat_count; }
void lv_timer_reset(lv_timer_t *timer) { timer->last_run = lv_tick_get(); }
void lv_timer_enable(bool en) { timers_enabled = en; }
lv_timer_t *lv_timer_get_next(lv_timer_t *timer) { return timer ? timer->next : timer_head; }

lv_res_t lv_async_call(lv_async_cb_t async_xcb, void *user_data)
{
    async_info *info = static_cast<async_info *>(malloc(sizeof(async_info)));
    if (!info) return LV_RES_INV;
    info->cb = async_xcb;
    info->user_data = user_data;
    lv_timer_t *t = lv_timer_create(async_timer_cb, 0, info);
    if (!t) {
        free(info);
        return LV_RES_INV;
    }
    lv_timer_set_repeat_count(t, 1);
    return LV_RES_OK;
}

lv_res_t lv_async_call_cancel(lv_async_cb_t async_xcb, void *user_data)
{
    lv_res_t res = LV_RES_INV;
    for (lv_timer_t *t = timer_head; t;) {
        lv_timer_t *next = t->next;
        if (t->timer_cb == async_timer_cb) {
            async_info *info = static_cast<async_info *>(t->user_data);
            if (info && info->cb == async_xcb && info->user_data == user_data) {
                lv_timer_del(t);
                res = LV_RES_OK;
            }
        }
        t = next;
    }
    return res;
}

} // extern "C"
