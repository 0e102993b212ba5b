/*
 * Defines the record that carries one event and the calls that send and handle it. lv_event_send
 * fills an lv_event_t and runs the target's class handler first, then the callbacks added to the
 * object, then those of its parents as long as the bubble flag is set. Handlers read the event
 * through the getters and can cut its path short with the two stop calls. The record lasts no
 * longer than the send, so a handler must not keep a pointer to it.
 */
#pragma once
// Events sent to objects: input events from the pointer, value changes, deletion.
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

// Codes count up from 0, which makes _LV_EVENT_LAST 45, and must stay below 0x80, the flag bit.
typedef enum {
    // As a callback's filter this matches every code.
    LV_EVENT_ALL = 0,
    LV_EVENT_PRESSED,
    LV_EVENT_PRESSING,
    LV_EVENT_PRESS_LOST,
    LV_EVENT_SHORT_CLICKED,
    LV_EVENT_LONG_PRESSED,
    LV_EVENT_LONG_PRESSED_REPEAT,
    LV_EVENT_CLICKED,
    LV_EVENT_RELEASED,
    LV_EVENT_SCROLL_BEGIN,
    LV_EVENT_SCROLL_END,
    LV_EVENT_SCROLL,
    LV_EVENT_GESTURE,
    LV_EVENT_KEY,
    LV_EVENT_FOCUSED,
    LV_EVENT_DEFOCUSED,
    LV_EVENT_LEAVE,
    LV_EVENT_HIT_TEST,
    LV_EVENT_COVER_CHECK,
    LV_EVENT_REFR_EXT_DRAW_SIZE,
    LV_EVENT_DRAW_MAIN_BEGIN,
    LV_EVENT_DRAW_MAIN,
    LV_EVENT_DRAW_MAIN_END,
    LV_EVENT_DRAW_POST_BEGIN,
    LV_EVENT_DRAW_POST,
    LV_EVENT_DRAW_POST_END,
    LV_EVENT_DRAW_PART_BEGIN,
    LV_EVENT_DRAW_PART_END,
    LV_EVENT_VALUE_CHANGED,
    LV_EVENT_INSERT,
    LV_EVENT_REFRESH,
    LV_EVENT_READY,
    LV_EVENT_CANCEL,
    LV_EVENT_DELETE,
    LV_EVENT_CHILD_CHANGED,
    LV_EVENT_CHILD_CREATED,
    LV_EVENT_CHILD_DELETED,
    LV_EVENT_SCREEN_UNLOAD_START,
    LV_EVENT_SCREEN_LOAD_START,
    LV_EVENT_SCREEN_LOADED,
    LV_EVENT_SCREEN_UNLOADED,
    LV_EVENT_SIZE_CHANGED,
    LV_EVENT_STYLE_CHANGED,
    LV_EVENT_LAYOUT_CHANGED,
    LV_EVENT_GET_SELF_SIZE,
    _LV_EVENT_LAST,
    // A flag added to a code, not a code of its own; lv_event_get_code removes it.
    LV_EVENT_PREPROCESS = 0x80,
} lv_event_code_t;

typedef struct _lv_event_t {
    struct _lv_obj_t *target;
    struct _lv_obj_t *current_target;
    lv_event_code_t code;
    // Set anew before each callback, and null while a class handler runs.
    void *user_data;
    // What it points to depends on the code; the sender keeps ownership.
    void *param;
    // The event that was being dispatched when this one was sent, or null.
    struct _lv_event_t *prev;
    // Set when target or current_target is deleted during the dispatch; a handler must then leave
    // the deleted object alone.
    uint8_t deleted : 1;
    // Ends the dispatch, bubbling to the parent included.
    uint8_t stop_processing : 1;
    uint8_t stop_bubbling : 1;
} lv_event_t;

typedef void (*lv_event_cb_t)(lv_event_t *e);

typedef struct _lv_event_dsc_t {
    lv_event_cb_t cb;
    void *user_data;
    lv_event_code_t filter;
} lv_event_dsc_t;

struct _lv_event_dsc_t *lv_obj_add_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter,
                                            void *user_data);
bool lv_obj_remove_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb);
bool lv_obj_remove_event_cb_with_user_data(lv_obj_t *obj, lv_event_cb_t event_cb, const void *user_data);
// LV_RES_INV when the object was deleted while the event ran.
lv_res_t lv_event_send(lv_obj_t *obj, lv_event_code_t event_code, void *param);
lv_obj_t *lv_event_get_target(lv_event_t *e);
lv_obj_t *lv_event_get_current_target(lv_event_t *e);
lv_event_code_t lv_event_get_code(lv_event_t *e);
void *lv_event_get_param(lv_event_t *e);
void *lv_event_get_user_data(lv_event_t *e);
void lv_event_stop_bubbling(lv_event_t *e);
void lv_event_stop_processing(lv_event_t *e);
// The input device of a pointer event (its parameter), else NULL.
struct _lv_indev_t *lv_event_get_indev(lv_event_t *e);

// LV_EVENT_COVER_CHECK: whether the object covers an area completely; an object
// that draws under masks answers LV_COVER_RES_MASKED.
typedef enum { LV_COVER_RES_COVER = 0, LV_COVER_RES_NOT_COVER = 1, LV_COVER_RES_MASKED = 2 } lv_cover_res_t;
typedef struct {
    lv_cover_res_t res;
    const lv_area_t *area;
} lv_cover_check_info_t;
void lv_event_set_cover_res(lv_event_t *e, lv_cover_res_t res);
// The drawing context of the DRAW_* events.
struct _lv_draw_ctx_t *lv_event_get_draw_ctx(lv_event_t *e);

#ifdef __cplusplus
}
#endif
