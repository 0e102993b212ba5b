// Pointer input: the read callback is polled on a timer, and every reading is
// processed as a press or a release. The topmost clickable object under the
// point takes the press; an object that locks presses (every child does) keeps
// it wherever the pointer goes, others lose it when the pointer leaves them.
// Moving pointers scroll, throw and make gestures (lv_indev_scroll.cpp).
#include <cstdlib>
#include <cstring>

#include "lv_obj_private.h"

namespace {

constexpr int max_reads_per_period = 64; // bounds a driver that always asks for more

// The layout is brought up to date first because the search compares the point with object
// coordinates. The layers are tried from the top down, so an object on the system layer hides
// those beneath it.
lv_obj_t *search_at(lv_disp_t *disp, lv_point_t *p)
{
    lv_obj_update_layout(disp->act_scr ? disp->act_scr : disp->top_layer);
    lv_obj_t *obj = lv_indev_search_obj(disp->sys_layer, p);
    if (!obj) obj = lv_indev_search_obj(disp->top_layer, p);
    if (!obj) obj = lv_indev_search_obj(disp->act_scr, p);
    return obj;
}

// A press on a focusable object other than the last one moves the focus to it.
void click_focus(lv_indev_t *indev, lv_obj_t *obj)
{
    if (!(obj->flags & LV_OBJ_FLAG_CLICK_FOCUSABLE) || indev->last_pressed == obj) return;
    // The old object is told before the new one. last_pressed changes only after both events, so a
    // handler that resets the device leaves the new object unrecorded.
    if (indev->last_pressed) {
        lv_event_send(indev->last_pressed, LV_EVENT_DEFOCUSED, indev);
        if (_lv_indev_reset_check(indev)) return;
    }
    lv_event_send(obj, LV_EVENT_FOCUSED, indev);
    if (_lv_indev_reset_check(indev)) return;
    indev->last_pressed = obj;
}

// Handles one pressed reading: finds the object, announces a change of object, then sends PRESSING
// and runs scrolling, gestures and the long press. Any event handler may delete objects, so each
// step is followed by a reset check, and obj must not be used once that returns true.
void press_proc(lv_indev_t *indev, lv_disp_t *disp)
{
    if (indev->wait_until_release) return;
    lv_obj_t *obj = indev->act_obj;
    bool searched = false;
    // A held object is kept while it locks presses or a scroll is under way. Otherwise the object
    // under the point is looked up again on every reading.
    if (!obj || (!indev->scroll_obj && !(obj->flags & LV_OBJ_FLAG_PRESS_LOCK))) {
        obj = disp ? search_at(disp, &indev->act_point) : nullptr;
        searched = true;
    }
    // A new press stops the throw of the previous one.
    if (searched && indev->last_obj && indev->scroll_obj) {
        // A search with scroll_obj still set means act_obj was null, so that scroll was left by an
        // earlier press. The handler is run with zero speed to end it.
        indev->scroll_throw_vect = lv_point_t{0, 0};
        _lv_indev_scroll_throw_handler(indev);
        if (_lv_indev_reset_check(indev)) return;
    }
    if (obj != indev->act_obj) {
        // Makes the first movement of a new press zero, instead of a jump from where the pointer
        // was before.
        indev->last_point = indev->act_point;
        if (indev->act_obj) {
            lv_event_send(indev->act_obj, LV_EVENT_PRESS_LOST, indev);
            if (_lv_indev_reset_check(indev)) return;
        }
        indev->act_obj = obj;
        indev->last_obj = obj;
        if (obj) {
            // The state of the previous press is cleared before PRESSED is sent, so a handler
            // already sees the new press.
            indev->pr_timestamp = lv_tick_get();
            indev->long_pr_sent = 0;
            indev->scroll_sum = lv_point_t{0, 0};
            indev->scroll_dir = LV_DIR_NONE;
            indev->gesture_dir = LV_DIR_NONE;
            indev->gesture_sent = 0;
            indev->gesture_sum = lv_point_t{0, 0};
            indev->vect = lv_point_t{0, 0};
            lv_event_send(obj, LV_EVENT_PRESSED, indev);
            if (_lv_indev_reset_check(indev)) return;
            if (indev->wait_until_release) return;
            click_focus(indev, obj);
            if (_lv_indev_reset_check(indev)) return;
        }
    }
    indev->vect.x = indev->act_point.x - indev->last_point.x;
    indev->vect.y = indev->act_point.y - indev->last_point.y;
    // A running average of the speed, half old and half new in whole pixels: from rest, steps of 8
    // give 4, 6, 7, 7. A single jerky reading therefore has less effect on the throw.
    indev->scroll_throw_vect.x = (indev->scroll_throw_vect.x + indev->vect.x) / 2;
    indev->scroll_throw_vect.y = (indev->scroll_throw_vect.y + indev->vect.y) / 2;
    indev->scroll_throw_vect_ori = indev->scroll_throw_vect;
    obj = indev->act_obj;
    if (!obj) return;
    lv_event_send(obj, LV_EVENT_PRESSING, indev);
    if (_lv_indev_reset_check(indev) || indev->wait_until_release) return;
    _lv_indev_scroll_handler(indev);
    if (_lv_indev_reset_check(indev)) return;
    _lv_indev_gesture(indev);
    if (_lv_indev_reset_check(indev)) return;
    // Sent once per press and not during a scroll. The time must be exceeded, so with the default
    // of 400 a press of exactly 400 ms is not yet long.
    if (!indev->scroll_obj && !indev->long_pr_sent &&
        lv_tick_elaps(indev->pr_timestamp) > indev->driver->long_press_time) {
        lv_event_send(obj, LV_EVENT_LONG_PRESSED, indev);
        if (_lv_indev_reset_check(indev)) return;
        // Set after the check, so that a reset caused by the handler leaves the flag cleared.
        indev->long_pr_sent = 1;
    }
}

// Runs for every released reading, including idle ones. Without an act_obj only a remaining throw
// is carried on.
void release_proc(lv_indev_t *indev)
{
    // The press was given up: the object gets PRESS_LOST, and with act_obj cleared the release and
    // click events below are skipped.
    if (indev->wait_until_release) {
        if (indev->act_obj) {
            lv_event_send(indev->act_obj, LV_EVENT_PRESS_LOST, indev);
            if (_lv_indev_reset_check(indev)) return;
        }
        indev->act_obj = nullptr;
        indev->last_obj = nullptr;
        indev->pr_timestamp = 0;
        indev->wait_until_release = 0;
    }
    lv_obj_t *obj = indev->act_obj;
    if (obj) {
        // The order is RELEASED, SHORT_CLICKED, CLICKED. A long press leaves out only
        // SHORT_CLICKED.
        lv_event_send(obj, LV_EVENT_RELEASED, indev);
        if (_lv_indev_reset_check(indev)) return;
        if (!indev->scroll_obj) { // a press that became a scroll is no click
            if (!indev->long_pr_sent) {
                lv_event_send(obj, LV_EVENT_SHORT_CLICKED, indev);
                if (_lv_indev_reset_check(indev)) return;
            }
            lv_event_send(obj, LV_EVENT_CLICKED, indev);
            if (_lv_indev_reset_check(indev)) return;
        }
        // last_obj is kept, because press_proc needs it to stop a throw when the next press comes.
        indev->act_obj = nullptr;
        indev->pr_timestamp = 0;
    }
    if (indev->scroll_obj) _lv_indev_scroll_throw_handler(indev);
}

void pointer_proc(lv_indev_t *indev, const lv_indev_data_t *data)
{
    lv_disp_t *disp = indev->driver->disp ? indev->driver->disp : lv_disp_get_default();
    lv_point_t p = data->point;
    if (disp) {
        // Keeps the point on the display: on a width of 320, x = 400 becomes 319 and x = -5
        // becomes 0.
        p.x = LV_MAX(0, LV_MIN(p.x, lv_disp_get_hor_res(disp) - 1));
        p.y = LV_MAX(0, LV_MIN(p.y, lv_disp_get_ver_res(disp) - 1));
    }
    // The result is not needed here: the old state is cleared and this reading is then handled as
    // a fresh one.
    _lv_indev_reset_check(indev); // something in use went away between readings
    indev->act_point = p;
    indev->state = data->state;
    if (data->state == LV_INDEV_STATE_PRESSED) {
        if (disp) lv_disp_trig_activity(disp);
        press_proc(indev, disp);
    } else {
        release_proc(indev);
    }
    // Catches a reset asked for after the last check, for instance during the throw at the end of
    // release_proc.
    _lv_indev_reset_check(indev);
    // Must come last, since press_proc takes the movement as the difference from the previous
    // reading.
    indev->last_point = indev->act_point;
}

} // namespace

// After an event: true (and the processing state cleared) when an object in
// use went away meanwhile, so the rest of this reading must be skipped.
bool _lv_indev_reset_check(lv_indev_t *indev)
{
    if (!indev->reset_query) return false;
    indev->act_obj = nullptr;
    indev->last_obj = nullptr;
    indev->scroll_obj = nullptr;
    indev->scroll_dir = LV_DIR_NONE;
    // last_pressed and wait_until_release are not touched here; lv_indev_reset sets them itself
    // where needed.
    indev->long_pr_sent = 0;
    indev->pr_timestamp = 0;
    indev->scroll_sum = lv_point_t{0, 0};
    indev->scroll_throw_vect = lv_point_t{0, 0};
    indev->gesture_sum = lv_point_t{0, 0};
    indev->reset_query = 0;
    return true;
}

extern "C" {

// Zeroes the whole structure, so it must be called before the caller fills in its own fields.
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
    // The driver is kept by pointer and not copied, so it must live as long as the device.
    indev->driver = driver;
    driver->read_timer = lv_timer_create(lv_indev_read_timer_cb, LV_INDEV_DEF_READ_PERIOD, indev);
    indev->next = lv_global.indev_head;
    lv_global.indev_head = indev;
    return indev;
}

// Walks the links themselves, so removing the head needs no special case. A device that is not in
// the list is neither changed nor freed.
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
    // Restored at the end, so a read started from inside another device's event handler gives the
    // active device back.
    lv_indev_t *prev_act = lv_global.indev_act;
    lv_global.indev_act = indev;
    for (int n = 0; n < max_reads_per_period; n++) {
        lv_indev_data_t data;
        memset(&data, 0, sizeof data);
        // Filled with the last reading, so a driver that writes nothing repeats the previous point
        // and state.
        data.point = indev->act_point;
        data.state = indev->state;
        indev->driver->read_cb(indev->driver, &data);
        // Only pointers are processed; readings of other device types go no further.
        if (indev->driver->type == LV_INDEV_TYPE_POINTER) pointer_proc(indev, &data);
        if (!data.continue_reading) break;
    }
    lv_global.indev_act = prev_act;
}

// A null device means all of them. A disabled device is not read, and its press state stays as it
// was.
void lv_indev_enable(lv_indev_t *indev, bool en)
{
    for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
        if (!indev || i == indev) i->disabled = !en;
}

lv_indev_t *lv_indev_get_act(void) { return lv_global.indev_act; }

lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev) { return indev ? indev->driver->type : LV_INDEV_TYPE_NONE; }

// Forgets obj (NULL: everything) in the devices' processing state; a device
// that was using it stops processing its current reading.
void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj)
{
    for (lv_indev_t *i = lv_global.indev_head; i; i = i->next) {
        if (indev && i != indev) continue;
        if (obj == nullptr) {
            // Whatever is still held down must be released before it can press anything again.
            if (i->act_obj) i->wait_until_release = 1;
            i->act_obj = i->last_obj = i->last_pressed = i->scroll_obj = nullptr;
            i->reset_query = 1;
            continue;
        }
        // Tested before the pointers are cleared below, as afterwards there would be nothing to
        // compare. Losing only last_pressed does not stop the reading; the next focus change then
        // sends no DEFOCUSED.
        if (i->act_obj == obj || i->last_obj == obj || i->scroll_obj == obj) i->reset_query = 1;
        if (i->act_obj == obj) i->act_obj = nullptr;
        if (i->last_obj == obj) i->last_obj = nullptr;
        if (i->scroll_obj == obj) i->scroll_obj = nullptr;
        if (i->last_pressed == obj) i->last_pressed = nullptr;
    }
}

void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point)
{
    *point = indev ? indev->act_point : lv_point_t{-1, -1};
}

void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point) { *point = indev ? indev->vect : lv_point_t{0, 0}; }

// The pressed object keeps the press, but gets PRESS_LOST instead of a release.
void lv_indev_wait_release(lv_indev_t *indev)
{
    // Ends the handling of presses at once, while PRESS_LOST follows with the next released
    // reading.
    if (indev) indev->wait_until_release = 1;
}

lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t *indev) { return indev ? indev->gesture_dir : (lv_dir_t)LV_DIR_NONE; }

lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev) { return indev ? indev->scroll_obj : nullptr; }

// Null outside a device's reading, since indev_act is set only while one is handled.
lv_obj_t *lv_indev_get_obj_act(void) { return lv_global.indev_act ? lv_global.indev_act->act_obj : nullptr; }

// Depth first: a child found under the point wins over its parent, and a hidden object hides its
// whole subtree.
lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point)
{
    if (!obj || (obj->flags & LV_OBJ_FLAG_HIDDEN)) return nullptr;
    // Children are searched wherever the point lies on this object (clickable or not).
    bool inside = _lv_area_is_point_on(&obj->coords, point, 0);
    if (inside || (obj->flags & LV_OBJ_FLAG_OVERFLOW_VISIBLE)) {
        // Later children are drawn over earlier ones, so they are tried first. The decrement in
        // the condition lets the unsigned index stop at 0 and copes with no children.
        for (size_t i = obj->children.size(); i-- > 0;) {
            lv_obj_t *found = lv_indev_search_obj(obj->children[i], point);
            if (found) return found;
        }
    }
    return lv_obj_hit_test(obj, point) ? obj : nullptr;
}

} // extern "C"
