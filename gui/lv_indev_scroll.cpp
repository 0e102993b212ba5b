// Drag scrolling, throws and gestures of the pointer. A drag past the scroll
// limit picks the object to scroll: the nearest one (the pressed object or an
// ancestor reached through scroll chaining) that can move its content that
// way, else the outermost that scrolls on that axis at all, which then only
// shows its end. A drag that picked an object is a scroll, never a click.
#include "lv_obj_private.h"

namespace {

constexpr lv_coord_t elastic_slowness = 4; // a pull past the end follows the pointer at a quarter

// How far a drag of `diff` may move content that has `start` left before its
// start and `end` before its end.
lv_coord_t elastic_diff(const lv_obj_t *obj, lv_coord_t diff, lv_coord_t start, lv_coord_t end)
{
    if (obj->flags & LV_OBJ_FLAG_SCROLL_ELASTIC) {
        if (end < 0) return (diff + elastic_slowness / 2) / elastic_slowness;
        if (start < 0) return (diff - elastic_slowness / 2) / elastic_slowness;
        return diff;
    }
    if (end + diff < 0) diff = -end;
    if (start - diff < 0) diff = start;
    return diff;
}

lv_obj_t *find_scroll_obj(lv_indev_t *indev)
{
    const lv_coord_t limit = indev->driver->scroll_limit;
    const lv_point_t sum = indev->scroll_sum;
    const bool hor = LV_ABS(sum.x) > LV_ABS(sum.y);
    lv_obj_t *candidate = nullptr;
    lv_dir_t candidate_dir = LV_DIR_NONE;
    for (lv_obj_t *o = indev->act_obj; o; o = o->parent) {
        const bool chains = (o->flags & (hor ? LV_OBJ_FLAG_SCROLL_CHAIN_HOR : LV_OBJ_FLAG_SCROLL_CHAIN_VER)) != 0;
        if (!(o->flags & LV_OBJ_FLAG_SCROLLABLE)) {
            if (!chains) break;
            continue;
        }
        // "towards the top" shows what is above: the content moves down.
        bool to_top = !hor && (o->scroll_dir & LV_DIR_TOP), to_bottom = !hor && (o->scroll_dir & LV_DIR_BOTTOM);
        bool to_left = hor && (o->scroll_dir & LV_DIR_LEFT), to_right = hor && (o->scroll_dir & LV_DIR_RIGHT);
        lv_coord_t st = lv_obj_get_scroll_top(o), sb = lv_obj_get_scroll_bottom(o);
        lv_coord_t sl = lv_obj_get_scroll_left(o), sr = lv_obj_get_scroll_right(o);
        if ((st > 0 || sb > 0) && ((to_top && sum.y >= limit) || (to_bottom && sum.y <= -limit))) {
            candidate = o;
            candidate_dir = LV_DIR_VER;
        }
        if ((sl > 0 || sr > 0) && ((to_left && sum.x >= limit) || (to_right && sum.x <= -limit))) {
            candidate = o;
            candidate_dir = LV_DIR_HOR;
        }
        to_top = to_top && st > 0;
        to_bottom = to_bottom && sb > 0;
        to_left = to_left && sl > 0;
        to_right = to_right && sr > 0;
        if ((to_left && sum.x >= limit) || (to_right && sum.x <= -limit) || (to_top && sum.y >= limit) ||
            (to_bottom && sum.y <= -limit))
            break; // this one really moves: it is the candidate just noted
        if (!chains) break;
    }
    if (candidate) {
        indev->scroll_dir = candidate_dir;
        indev->scroll_sum = lv_point_t{0, 0};
    }
    return candidate;
}

} // namespace

void _lv_indev_scroll_handler(lv_indev_t *indev)
{
    if (indev->vect.x == 0 && indev->vect.y == 0) return;
    lv_obj_t *obj = indev->scroll_obj;
    if (!obj) {
        indev->scroll_sum.x += indev->vect.x;
        indev->scroll_sum.y += indev->vect.y;
        obj = find_scroll_obj(indev);
        if (!obj) return;
        indev->scroll_obj = obj;
        // The drag takes over: an animated scroll of the same object (say, bringing
        // the pressed button into view) would otherwise fight it.
        _lv_obj_scroll_anim_stop(obj);
        // The pressed widget no longer looks pressed once its press became a scroll.
        if (indev->act_obj) lv_obj_clear_state(indev->act_obj, LV_STATE_PRESSED);
        lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, nullptr);
        if (_lv_indev_reset_check(indev)) return;
    }
    lv_coord_t dx = 0, dy = 0;
    if (indev->scroll_dir == LV_DIR_HOR)
        dx = elastic_diff(obj, indev->vect.x, lv_obj_get_scroll_left(obj), lv_obj_get_scroll_right(obj));
    else
        dy = elastic_diff(obj, indev->vect.y, lv_obj_get_scroll_top(obj), lv_obj_get_scroll_bottom(obj));
    lv_dir_t allowed = obj->scroll_dir;
    if (!(allowed & LV_DIR_LEFT) && dx > 0) dx = 0;
    if (!(allowed & LV_DIR_RIGHT) && dx < 0) dx = 0;
    if (!(allowed & LV_DIR_TOP) && dy > 0) dy = 0;
    if (!(allowed & LV_DIR_BOTTOM) && dy < 0) dy = 0;
    _lv_obj_scroll_by_raw(obj, dx, dy);
    if (_lv_indev_reset_check(indev)) return;
    indev->scroll_sum.x += dx;
    indev->scroll_sum.y += dy;
}

// Each reading after the release carries the content on by the drag's speed,
// slowing by the throw percentage, until it stops; content pulled past an end
// then springs back, and the scroll ends.
void _lv_indev_scroll_throw_handler(lv_indev_t *indev)
{
    lv_obj_t *obj = indev->scroll_obj;
    if (!obj || indev->scroll_dir == LV_DIR_NONE) return;
    const lv_coord_t throw_pct = indev->driver->scroll_throw;
    if (!(obj->flags & LV_OBJ_FLAG_SCROLL_MOMENTUM)) indev->scroll_throw_vect = lv_point_t{0, 0};
    lv_point_t &v = indev->scroll_throw_vect;
    if (indev->scroll_dir == LV_DIR_VER) {
        v.x = 0;
        v.y = v.y * (100 - throw_pct) / 100;
        v.y = elastic_diff(obj, v.y, lv_obj_get_scroll_top(obj), lv_obj_get_scroll_bottom(obj));
        _lv_obj_scroll_by_raw(obj, 0, v.y);
    } else {
        v.y = 0;
        v.x = v.x * (100 - throw_pct) / 100;
        v.x = elastic_diff(obj, v.x, lv_obj_get_scroll_left(obj), lv_obj_get_scroll_right(obj));
        _lv_obj_scroll_by_raw(obj, v.x, 0);
    }
    if (_lv_indev_reset_check(indev)) return;
    if (v.x != 0 || v.y != 0) return;
    lv_coord_t st = lv_obj_get_scroll_top(obj), sb = lv_obj_get_scroll_bottom(obj);
    if (st > 0 || sb > 0) {
        if (st < 0)
            lv_obj_scroll_by(obj, 0, st, LV_ANIM_ON);
        else if (sb < 0)
            lv_obj_scroll_by(obj, 0, -sb, LV_ANIM_ON);
    }
    lv_coord_t sl = lv_obj_get_scroll_left(obj), sr = lv_obj_get_scroll_right(obj);
    if (sl > 0 || sr > 0) {
        if (sl < 0)
            lv_obj_scroll_by(obj, sl, 0, LV_ANIM_ON);
        else if (sr < 0)
            lv_obj_scroll_by(obj, -sr, 0, LV_ANIM_ON);
    }
    if (_lv_indev_reset_check(indev)) return;
    lv_event_send(obj, LV_EVENT_SCROLL_END, indev);
    if (_lv_indev_reset_check(indev)) return;
    indev->scroll_dir = LV_DIR_NONE;
    indev->scroll_obj = nullptr;
}

// A press that scrolls nothing and moves fast past the gesture limit is a
// gesture, reported once per press to the first object up the tree that does
// not pass gestures on. A reading slower than the minimum speed starts the
// count again, so a slow move is never a gesture.
void _lv_indev_gesture(lv_indev_t *indev)
{
    if (indev->scroll_obj || indev->gesture_sent) return;
    lv_obj_t *target = indev->act_obj;
    while (target && (target->flags & LV_OBJ_FLAG_GESTURE_BUBBLE)) target = target->parent;
    if (!target) return;
    const lv_coord_t min_v = indev->driver->gesture_min_velocity;
    if (LV_ABS(indev->vect.x) < min_v && LV_ABS(indev->vect.y) < min_v) indev->gesture_sum = lv_point_t{0, 0};
    indev->gesture_sum.x += indev->vect.x;
    indev->gesture_sum.y += indev->vect.y;
    const lv_coord_t limit = indev->driver->gesture_limit;
    const lv_point_t s = indev->gesture_sum;
    if (LV_ABS(s.x) <= limit && LV_ABS(s.y) <= limit) return;
    indev->gesture_sent = 1;
    if (LV_ABS(s.x) > LV_ABS(s.y))
        indev->gesture_dir = s.x > 0 ? LV_DIR_RIGHT : LV_DIR_LEFT;
    else
        indev->gesture_dir = s.y > 0 ? LV_DIR_BOTTOM : LV_DIR_TOP;
    lv_event_send(target, LV_EVENT_GESTURE, indev);
    _lv_indev_reset_check(indev);
}

extern "C" lv_coord_t lv_indev_scroll_throw_predict(lv_indev_t *indev, lv_dir_t dir)
{
    if (!indev) return 0;
    lv_coord_t v = dir == LV_DIR_VER ? indev->scroll_throw_vect_ori.y
                   : dir == LV_DIR_HOR ? indev->scroll_throw_vect_ori.x
                                       : 0;
    lv_coord_t sum = 0;
    while (v) {
        sum += v;
        v = v * (100 - indev->driver->scroll_throw) / 100;
    }
    return sum;
}
