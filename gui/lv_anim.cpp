// The animation engine: a list of running animations stepped by one timer.
// Setters and ready callbacks may start and stop animations (their own too);
// those started during a step take their first step in the next one.
#include <algorithm>
#include <memory>
#include <vector>

#include "lv_anim_private.h"
#include "lv_obj_private.h"

namespace {

struct anim {
    void *var;
    lv_anim_exec_cb_t exec_cb;
    lv_anim_ready_cb_t ready_cb;
    int32_t start, end, current;
    uint32_t time;
    uint32_t act_time;
    lv_anim_path_kind path;
    bool dead;
    bool fresh; // started during the running step
};

std::vector<std::unique_ptr<anim>> anims;
lv_timer_t *anim_timer;
uint32_t last_step;
bool stepping;

// A cubic Bezier through (0,0) and (1024,1024) whose inner control values are
// 900 and 950 on the value axis: a fast start that settles gently.
int32_t ease_out(uint32_t t)
{
    uint64_t r = 1024 - t;
    uint64_t v = 3 * r * r * t * 900 / (1024 * 1024) + 3 * r * t * t * 950 / (1024 * 1024) +
                 (uint64_t)t * t * t * 1024 / (1024 * 1024);
    return (int32_t)(v >> 10);
}

int32_t value_of(const anim &a)
{
    if (a.time == 0) return a.end;
    uint32_t t = (uint32_t)((uint64_t)LV_MIN(a.act_time, a.time) * 1024 / a.time);
    int32_t step = a.path == LV_ANIM_PATH_EASE_OUT ? ease_out(t) : (int32_t)t;
    return a.start + (int32_t)(((int64_t)(a.end - a.start) * step) >> 10);
}

void sweep()
{
    anims.erase(std::remove_if(anims.begin(), anims.end(), [](const std::unique_ptr<anim> &a) { return a->dead; }),
                anims.end());
    if (anims.empty() && anim_timer) lv_timer_pause(anim_timer);
}

void step_cb(lv_timer_t *)
{
    uint32_t elaps = lv_tick_elaps(last_step);
    last_step = lv_tick_get();
    stepping = true;
    std::vector<anim *> now;
    for (auto &a : anims) {
        a->fresh = false;
        now.push_back(a.get());
    }
    for (anim *a : now) {
        if (a->dead || a->fresh) continue;
        a->act_time += elaps;
        int32_t v = value_of(*a);
        if (v != a->current) {
            a->current = v;
            a->exec_cb(a->var, v);
        }
        if (!a->dead && a->act_time >= a->time) {
            a->dead = true;
            if (a->ready_cb) a->ready_cb(a->var);
        }
    }
    stepping = false;
    sweep();
}

anim *find(const void *var, lv_anim_exec_cb_t exec_cb)
{
    for (auto &a : anims)
        if (!a->dead && a->var == var && (exec_cb == nullptr || a->exec_cb == exec_cb)) return a.get();
    return nullptr;
}

} // namespace

void _lv_anim_core_init(void)
{
    anims.clear();
    anim_timer = lv_timer_create(step_cb, LV_DISP_DEF_REFR_PERIOD, nullptr);
    lv_timer_pause(anim_timer);
    last_step = lv_tick_get();
    stepping = false;
}

void _lv_anim_core_deinit(void)
{
    anims.clear();
    anim_timer = nullptr; // deleted with every other timer
}

void _lv_anim_start(void *var, lv_anim_exec_cb_t exec_cb, int32_t start, int32_t end, uint32_t time_ms,
                    lv_anim_path_kind path, lv_anim_ready_cb_t ready_cb)
{
    _lv_anim_del(var, exec_cb);
    if (anims.empty() && anim_timer) {
        // An idle engine counts the first step from now, not from its last run.
        last_step = lv_tick_get();
        lv_timer_resume(anim_timer);
    }
    anims.push_back(std::make_unique<anim>(anim{var, exec_cb, ready_cb, start, end, start, time_ms, 0, path, false, stepping}));
    exec_cb(var, start);
}

bool _lv_anim_del(void *var, lv_anim_exec_cb_t exec_cb)
{
    bool found = false;
    for (auto &a : anims) {
        if (!a->dead && a->var == var && (exec_cb == nullptr || a->exec_cb == exec_cb)) {
            a->dead = true;
            found = true;
        }
    }
    if (found && !stepping) sweep();
    return found;
}

bool _lv_anim_is_running(const void *var, lv_anim_exec_cb_t exec_cb) { return find(var, exec_cb) != nullptr; }

int32_t _lv_anim_end_value(const void *var, lv_anim_exec_cb_t exec_cb, int32_t fallback)
{
    anim *a = find(var, exec_cb);
    return a ? a->end : fallback;
}

uint32_t _lv_anim_speed_to_time(uint32_t speed, int32_t distance)
{
    if (speed == 0) return 0;
    uint32_t t = (uint32_t)LV_ABS(distance) * 1000u / speed;
    return t == 0 ? 1 : t;
}
