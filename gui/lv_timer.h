/*
 * Declares periodic callbacks that the application drives by polling, and one-shot deferred calls
 * built on the same timers. lv_timer_handler runs what is due and returns the milliseconds until
 * the next timer is, so its caller knows how long it may sleep. A timer lives until lv_timer_del
 * or until its repeat count runs out.
 */
#pragma once
// Timers run inside lv_timer_handler on the thread that calls it.
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The handler's result when no unpaused timer exists, not a real waiting time.
#define LV_NO_TIMER_READY 0xFFFFFFFF

struct _lv_timer_t;
typedef void (*lv_timer_cb_t)(struct _lv_timer_t *);

typedef struct _lv_timer_t {
    uint32_t period;
    uint32_t last_run;
    lv_timer_cb_t timer_cb;
    void *user_data;
    int32_t repeat_count; // -1: forever; n > 0: deleted after n more runs
    uint32_t paused : 1;
    // Internal bookkeeping.
    uint32_t run_pass;
    struct _lv_timer_t *next;
} lv_timer_t;

typedef void (*lv_async_cb_t)(void *);

void _lv_timer_core_init(void);
void _lv_timer_core_deinit(void);
uint32_t lv_timer_handler(void);
lv_timer_t *lv_timer_create_basic(void);
lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data);
void lv_timer_del(lv_timer_t *timer);
void lv_timer_pause(lv_timer_t *timer);
void lv_timer_resume(lv_timer_t *timer);
void lv_timer_set_cb(lv_timer_t *timer, lv_timer_cb_t timer_cb);
void lv_timer_set_period(lv_timer_t *timer, uint32_t period);
// Moves last_run back by period + 1, so the next pass finds the timer due unless it is paused.
void lv_timer_ready(lv_timer_t *timer);
void lv_timer_set_repeat_count(lv_timer_t *timer, int32_t repeat_count);
void lv_timer_reset(lv_timer_t *timer);
void lv_timer_enable(bool en);
lv_timer_t *lv_timer_get_next(lv_timer_t *timer);
lv_res_t lv_async_call(lv_async_cb_t async_xcb, void *user_data);
lv_res_t lv_async_call_cancel(lv_async_cb_t async_xcb, void *user_data);

#ifdef __cplusplus
}
#endif
