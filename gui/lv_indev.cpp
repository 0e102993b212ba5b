// Pointer input: the read callback is polled on a timer; presses, drags and
// releases become events on the topmost clickable object under the point. The
// pressed object keeps the press until the release, wherever the pointer goes.
#include <cstdlib>
#include <cstring>

#include "lv_obj_private.h"

namespace {

constexpr int max_reads_per_period = 64; // bounds a driver that always asks for more

// Sends an event; false when the pressed object went away meanwhile.
bool send_to_act(lv_indev_t *indev, lv_event_code_t code)
{
    if (!indev->act_obj) return false;
    lv_res_t r = lv_event_send(indev->act_obj, code, indev);
    return r == LV_RES_OK && indev->act_obj != nullptr;
}

lv_dir_t dir_of(lv_point_t sum)
{
    if (LV_ABS(sum.x) > LV_ABS(sum.y)) return sum.x > 0 ? LV_DIR_RIGHT : LV_DIR_LEFT;
    return sum.y > 0 ? LV_DIR_BOTTOM : LV_DIR_TOP;
}

// Drags past the scroll limit scroll the nearest scrollable ancestor that has
// room that way; others, long enough, are gestures. False when the pressed
// object went away.
bool drag_proc(lv_indev_t *indev)
{
    lv_point_t v = indev->vect;
    if (v.x == 0 && v.y == 0) return true;
    if (!indev->scroll_obj && !indev->gesture_sent) {
        indev->scroll_sum.x += v.x;
        indev->scroll_sum.y += v.y;
        lv_coord_t limit = indev->driver->scroll_limit;
        if (LV_ABS(indev->scroll_sum.x) >= limit || LV_ABS(indev->scroll_sum.y) >= limit) {
            lv_obj_t *so = _lv_obj_find_scroll_obj(indev->act_obj, indev->scroll_sum);
            if (so) {
                indev->scroll_obj = so;
                lv_obj_clear_state(indev->act_obj, LV_STATE_PRESSED);
                if (lv_event_send(so, LV_EVENT_SCROLL_BEGIN, indev) != LV_RES_OK) {
                    indev->scroll_obj = nullptr;
                    return indev->act_obj != nullptr;
                }
                v = indev->scroll_sum; // the part of the drag before the limit counts too
            }
        }
    }
    if (indev->scroll_obj && lv_obj_is_valid(indev->scroll_obj)) {
        lv_obj_scroll_by(indev->scroll_obj, v.x, v.y, LV_ANIM_OFF);
        return indev->act_obj != nullptr;
    }
    if (indev->gesture_sent) return true;
    indev->gesture_sum.x += indev->vect.x;
    indev->gesture_sum.y += indev->vect.y;
    lv_coord_t glimit = indev->driver->gesture_limit;
    lv_coord_t speed = LV_MAX(LV_ABS(indev->vect.x), LV_ABS(indev->vect.y));
    if ((LV_ABS(indev->gesture_sum.x) > glimit || LV_ABS(indev->gesture_sum.y) > glimit) &&
        speed >= indev->driver->gesture_min_velocity) {
        indev->gesture_sent = 1;
        indev->gesture_dir = dir_of(indev->gesture_sum);
        lv_obj_t *target = indev->act_obj;
        while (target->parent && (target->flags & LV_OBJ_FLAG_GESTURE_BUBBLE)) target = target->parent;
        lv_event_send(target, LV_EVENT_GESTURE, indev);
        return indev->act_obj != nullptr;
    }
    return true;
}

void pointer_proc(lv_indev_t *indev, const lv_indev_data_t *data)
{
    lv_disp_t *disp = indev->driver->disp ? indev->driver->disp : lv_disp_get_default();
    lv_point_t p = data->point;
    if (disp) {
        p.x = LV_MAX(0, LV_MIN(p.x, lv_disp_get_hor_res(disp) - 1));
        p.y = LV_MAX(0, LV_MIN(p.y, lv_disp_get_ver_res(disp) - 1));
    }
    indev->act_point = p;
    indev->vect.x = p.x - indev->last_point.x;
    indev->vect.y = p.y - indev->last_point.y;

    if (data->state == LV_INDEV_STATE_PRESSED) {
        if (disp) lv_disp_trig_activity(disp);
        if (indev->state == LV_INDEV_STATE_RELEASED) { // a new press
            indev->vect.x = indev->vect.y = 0;
            indev->pr_timestamp = lv_tick_get();
            indev->long_pr_sent = 0;
            indev->scroll_obj = nullptr;
            indev->scroll_sum = lv_point_t{0, 0};
            indev->gesture_sum = lv_point_t{0, 0};
            indev->gesture_dir = LV_DIR_NONE;
            indev->gesture_sent = 0;
            lv_obj_t *obj = nullptr;
            if (disp && !indev->wait_until_release) {
                lv_obj_update_layout(disp->act_scr ? disp->act_scr : disp->top_layer);
                obj = lv_indev_search_obj(disp->sys_layer, &p);
                if (!obj) obj = lv_indev_search_obj(disp->top_layer, &p);
                if (!obj) obj = lv_indev_search_obj(disp->act_scr, &p);
            }
            indev->act_obj = obj;
            if (obj) {
                lv_obj_add_state(obj, LV_STATE_PRESSED);
                send_to_act(indev, LV_EVENT_PRESSED);
            }
        } else if (indev->act_obj) {
            if (!drag_proc(indev)) goto out;
            if (send_to_act(indev, LV_EVENT_PRESSING) && !indev->long_pr_sent && !indev->scroll_obj &&
                lv_tick_elaps(indev->pr_timestamp) >= indev->driver->long_press_time) {
                indev->long_pr_sent = 1;
                send_to_act(indev, LV_EVENT_LONG_PRESSED);
            }
        }
    } else if (indev->state == LV_INDEV_STATE_PRESSED) { // the release
        indev->wait_until_release = 0;
        lv_obj_t *obj = indev->act_obj;
        if (obj) {
            lv_obj_clear_state(obj, LV_STATE_PRESSED);
            if (obj->flags & LV_OBJ_FLAG_CHECKABLE) {
                if (obj->state & LV_STATE_CHECKED)
                    lv_obj_clear_state(obj, LV_STATE_CHECKED);
                else
                    lv_obj_add_state(obj, LV_STATE_CHECKED);
                if (!send_to_act(indev, LV_EVENT_VALUE_CHANGED)) goto done;
            }
            if (!send_to_act(indev, LV_EVENT_RELEASED)) goto done;
            if (indev->scroll_obj) goto done; // a drag that scrolled is no click
            if (!indev->long_pr_sent && !send_to_act(indev, LV_EVENT_SHORT_CLICKED)) goto done;
            send_to_act(indev, LV_EVENT_CLICKED);
        }
    done:
        if (indev->scroll_obj) {
            lv_obj_t *so = indev->scroll_obj;
            indev->scroll_obj = nullptr;
            lv_event_send(so, LV_EVENT_SCROLL_END, indev);
        }
        indev->last_pressed = indev->act_obj;
        indev->act_obj = nullptr;
    }
out:
    indev->state = data->state;
    indev->last_point = p;
}

} // namespace

extern "C" {

void lv_indev_drv_init(lv_indev_drv_t *driver)
{
    memset(driver, 0, sizeof *driver);
    driver->type = LV_INDEV_TYPE_NONE;
    driver->scroll_limit = 10;
    driver->scroll_throw = 10;
    driver->gesture_min_velocity = 3;
    driver->gesture_limit = 50;
    driver->long_press_time = 400;
    driver->long_press_repeat_time = 100;
}

lv_indev_t *lv_indev_drv_register(lv_indev_drv_t *driver)
{
    if (!lv_global.initialized) lv_init();
    if (!driver->disp) driver->disp = lv_disp_get_default();
    lv_indev_t *indev = static_cast<lv_indev_t *>(calloc(1, sizeof(lv_indev_t)));
    if (!indev) return nullptr;
    indev->driver = driver;
    driver->read_timer = lv_timer_create(lv_indev_read_timer_cb, LV_INDEV_DEF_READ_PERIOD, indev);
    indev->next = lv_global.indev_head;
    lv_global.indev_head = indev;
    return indev;
}

void lv_indev_delete(lv_indev_t *indev)
{
    lv_indev_t **pp = &lv_global.indev_head;
    while (*pp && *pp != indev) pp = &(*pp)->next;
    if (!*pp) return;
    *pp = indev->next;
    lv_timer_del(indev->driver->read_timer);
    indev->driver->read_timer = nullptr;
    if (lv_global.indev_act == indev) lv_global.indev_act = nullptr;
    free(indev);
}

lv_indev_t *lv_indev_get_next(lv_indev_t *indev) { return indev ? indev->next : lv_global.indev_head; }

void lv_indev_read_timer_cb(lv_timer_t *timer)
{
    lv_indev_t *indev = static_cast<lv_indev_t *>(timer->user_data);
    if (!indev || indev->disabled || !indev->driver->read_cb) return;
    lv_indev_t *prev_act = lv_global.indev_act;
    lv_global.indev_act = indev;
    for (int n = 0; n < max_reads_per_period; n++) {
        lv_indev_data_t data;
        memset(&data, 0, sizeof data);
        data.point = indev->last_point;
        data.state = indev->state;
        indev->driver->read_cb(indev->driver, &data);
        if (indev->driver->type == LV_INDEV_TYPE_POINTER) pointer_proc(indev, &data);
        if (!data.continue_reading) break;
    }
    lv_global.indev_act = prev_act;
}

void lv_indev_enable(lv_indev_t *indev, bool en)
{
    for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
        if (!indev || i == indev) i->disabled = !en;
}

lv_indev_t *lv_indev_get_act(void) { return lv_global.indev_act; }

lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev) { return indev ? indev->driver->type : LV_INDEV_TYPE_NONE; }

void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj)
{
    for (lv_indev_t *i = lv_global.indev_head; i; i = i->next) {
        if (indev && i != indev) continue;
        if (obj == nullptr || i->act_obj == obj) {
            if (obj == nullptr && i->act_obj) i->wait_until_release = 1;
            i->act_obj = nullptr;
        }
        if (obj == nullptr || i->last_pressed == obj) i->last_pressed = nullptr;
        if (obj == nullptr || i->scroll_obj == obj) i->scroll_obj = nullptr;
    }
}

void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point)
{
    *point = indev ? indev->act_point : lv_point_t{-1, -1};
}

void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point) { *point = indev ? indev->vect : lv_point_t{0, 0}; }

void lv_indev_wait_release(lv_indev_t *indev)
{
    if (!indev) return;
    indev->wait_until_release = 1;
    indev->act_obj = nullptr;
}

lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t *indev) { return indev ? indev->gesture_dir : (lv_dir_t)LV_DIR_NONE; }

lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev) { return indev ? indev->scroll_obj : nullptr; }

lv_obj_t *lv_indev_get_obj_act(void) { return lv_global.indev_act ? lv_global.indev_act->act_obj : nullptr; }

lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point)
{
    if (!obj || (obj->flags & LV_OBJ_FLAG_HIDDEN)) return nullptr;
    // Children are searched wherever the point lies on this object (clickable or not).
    bool inside = _lv_area_is_point_on(&obj->coords, point, 0);
    if (inside || (obj->flags & LV_OBJ_FLAG_OVERFLOW_VISIBLE)) {
        for (size_t i = obj->children.size(); i-- > 0;) {
            lv_obj_t *found = lv_indev_search_obj(obj->children[i], point);
            if (found) return found;
        }
    }
    return lv_obj_hit_test(obj, point) ? obj : nullptr;
}

} // extern "C"
