#pragma once
// Input device glue: a pointer (touch) device read on a timer.
#include "lv_disp.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_INDEV_TYPE_NONE,
    LV_INDEV_TYPE_POINTER,
    LV_INDEV_TYPE_KEYPAD,
    LV_INDEV_TYPE_BUTTON,
    LV_INDEV_TYPE_ENCODER,
} lv_indev_type_t;

typedef enum { LV_INDEV_STATE_RELEASED = 0, LV_INDEV_STATE_PRESSED } lv_indev_state_t;

enum {
    LV_KEY_UP = 17,
    LV_KEY_DOWN = 18,
    LV_KEY_RIGHT = 19,
    LV_KEY_LEFT = 20,
    LV_KEY_ESC = 27,
    LV_KEY_DEL = 127,
    LV_KEY_BACKSPACE = 8,
    LV_KEY_ENTER = 10,
    LV_KEY_NEXT = 9,
    LV_KEY_PREV = 11,
    LV_KEY_HOME = 2,
    LV_KEY_END = 3,
};

typedef struct {
    lv_point_t point;
    uint32_t key;
    uint32_t btn_id;
    int16_t enc_diff;
    lv_indev_state_t state;
    bool continue_reading;
} lv_indev_data_t;

struct _lv_indev_t;

typedef struct _lv_indev_drv_t {
    lv_indev_type_t type;
    void (*read_cb)(struct _lv_indev_drv_t *indev_drv, lv_indev_data_t *data);
    void (*feedback_cb)(struct _lv_indev_drv_t *, uint8_t);
    void *user_data;
    lv_disp_t *disp;
    lv_timer_t *read_timer;
    uint8_t scroll_limit;
    uint8_t scroll_throw;
    uint8_t gesture_min_velocity;
    uint8_t gesture_limit;
    uint16_t long_press_time;
    uint16_t long_press_repeat_time;
} lv_indev_drv_t;

typedef struct _lv_indev_t {
    lv_indev_drv_t *driver;
    // Pointer processing state.
    lv_point_t act_point;
    lv_point_t last_point;
    lv_point_t vect;
    lv_point_t scroll_throw_vect;     // the drag's speed, smoothed; carries a throw on after the release
    lv_point_t scroll_throw_vect_ori; // its value at the last pressed reading
    lv_obj_t *act_obj;                // pressed now
    lv_obj_t *last_obj;               // pressed last (its throw may still run)
    lv_obj_t *last_pressed;           // focused by the last press
    lv_indev_state_t state;
    uint8_t disabled : 1;
    uint8_t wait_until_release : 1;
    uint8_t long_pr_sent : 1;
    uint8_t reset_query : 1;          // an object in use went away: stop processing this reading
    uint32_t pr_timestamp;
    // Scrolling and gestures of the current press.
    lv_obj_t *scroll_obj;
    lv_dir_t scroll_dir;
    lv_point_t scroll_sum;
    lv_point_t gesture_sum;
    lv_dir_t gesture_dir;
    uint8_t gesture_sent : 1;
    struct _lv_indev_t *next;
} lv_indev_t;

void lv_indev_drv_init(lv_indev_drv_t *driver);
lv_indev_t *lv_indev_drv_register(lv_indev_drv_t *driver);
void lv_indev_delete(lv_indev_t *indev);
lv_indev_t *lv_indev_get_next(lv_indev_t *indev);
void lv_indev_read_timer_cb(lv_timer_t *timer);
void lv_indev_enable(lv_indev_t *indev, bool en);
// The device being processed while its events run, else NULL.
lv_indev_t *lv_indev_get_act(void);
lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev);
void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj);
void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point);
void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point);
void lv_indev_wait_release(lv_indev_t *indev);
lv_obj_t *lv_indev_get_obj_act(void);
lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t *indev);
lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev);
lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point);
// How much further a throw of the current drag would carry the content.
lv_coord_t lv_indev_scroll_throw_predict(lv_indev_t *indev, lv_dir_t dir);

#ifdef __cplusplus
}
#endif
