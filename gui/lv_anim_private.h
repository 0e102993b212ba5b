#pragma once
// Animations the library runs by itself: animated scrolling, bar and slider
// values, the roller's snap and the switch's knob. One timer steps them all at
// the display's refresh period; each animation moves a value from start to end
// over its time along a path and calls a setter with each new value.
#include <cstdint>

typedef void (*lv_anim_exec_cb_t)(void *var, int32_t value);
typedef void (*lv_anim_ready_cb_t)(void *var);

enum lv_anim_path_kind { LV_ANIM_PATH_LINEAR, LV_ANIM_PATH_EASE_OUT };

// Starts an animation of var; one already running for the same var and setter
// is replaced (without its ready callback). The setter gets `start` at once.
void _lv_anim_start(void *var, lv_anim_exec_cb_t exec_cb, int32_t start, int32_t end, uint32_t time_ms,
                    lv_anim_path_kind path, lv_anim_ready_cb_t ready_cb);
// Stops the animations of var with that setter (NULL: all of var's); true when one ran.
bool _lv_anim_del(void *var, lv_anim_exec_cb_t exec_cb);
bool _lv_anim_is_running(const void *var, lv_anim_exec_cb_t exec_cb);
// The end value of the running animation of var with that setter, or `fallback`.
int32_t _lv_anim_end_value(const void *var, lv_anim_exec_cb_t exec_cb, int32_t fallback);
void _lv_anim_core_init(void);
void _lv_anim_core_deinit(void);
// Time an animation takes to cover `distance` at `speed` pixels per second.
uint32_t _lv_anim_speed_to_time(uint32_t speed, int32_t distance);
