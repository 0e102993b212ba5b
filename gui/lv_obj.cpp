// The object tree: creation, deletion, children, flags and states.
#include <algorithm>
#include <cstdlib>

#include "lv_anim_private.h"
#include "lv_obj_private.h"

// Defines the shared GUI state and keeps the tree of objects. Creation links an object under its
// parent or into its display's screen array, deletion undoes that link from the leaves upward, and
// lookups walk the same links. Changes to looks, order or structure end by setting the display's
// dirty flags, which a later layout and redraw pick up. The base class handler turns pointer and
// focus events into state bits.
lv_global_t lv_global;

namespace {

// What every object does with the pointer: the pressed look while pressed,
// checkable objects toggle on a release that was no scroll, and a focused
// object that asks for it is scrolled into view.
void lv_obj_event(const lv_obj_class_t *, lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_current_target(e);
    switch (lv_event_get_code(e)) {
    case LV_EVENT_PRESSED: lv_obj_add_state(obj, LV_STATE_PRESSED); break;
    case LV_EVENT_PRESS_LOST: lv_obj_clear_state(obj, LV_STATE_PRESSED); break;
    case LV_EVENT_RELEASED:
        lv_obj_clear_state(obj, LV_STATE_PRESSED);
        // The scroll object is read from the input device passed as the event parameter, so a drag
        // that scrolled does not toggle.
        if ((obj->flags & LV_OBJ_FLAG_CHECKABLE) &&
            lv_indev_get_scroll_obj(static_cast<lv_indev_t *>(lv_event_get_param(e))) == nullptr) {
            if (obj->state & LV_STATE_CHECKED)
                lv_obj_clear_state(obj, LV_STATE_CHECKED);
            else
                lv_obj_add_state(obj, LV_STATE_CHECKED);
            // Sent after the state has changed, so callbacks read the new value. Nothing touches
            // obj afterwards, since a callback may delete it.
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
        }
        break;
    case LV_EVENT_FOCUSED:
        if (obj->flags & LV_OBJ_FLAG_SCROLL_ON_FOCUS) lv_obj_scroll_to_view_recursive(obj, LV_ANIM_ON);
        // Scrolling can send events whose callbacks delete the object, so its presence in a tree
        // is checked again before the state is written.
        if (lv_obj_is_valid(obj)) lv_obj_add_state(obj, LV_STATE_FOCUSED);
        break;
    case LV_EVENT_DEFOCUSED: lv_obj_clear_state(obj, LV_STATE_FOCUSED); break;
    default: break;
    }
}

// Climbs the class chain to the first nonzero default. A class with width_def 0 whose base is
// lv_obj_class gets LV_DPI_DEF; 0 comes back only if the whole chain has none.
lv_coord_t class_default(const lv_obj_class_t *c, bool width)
{
    for (; c; c = c->base_class) {
        lv_coord_t v = width ? c->width_def : c->height_def;
        if (v) return v;
    }
    return 0;
}

} // namespace

extern "C" {
const lv_obj_class_t lv_obj_class = {nullptr, "lv_obj", lv_obj_event, LV_DPI_DEF, LV_DPI_DEF};
}

// Returns size, position and alignment to the class defaults. It sets no dirty flag on the
// display, so the caller has to do that.
void _lv_obj_reset_geometry(lv_obj_t *obj)
{
    obj->w = class_default(obj->class_p, true);
    obj->h = class_default(obj->class_p, false);
    obj->x = obj->y = 0;
    obj->align = LV_ALIGN_DEFAULT;
    obj->img_size_stale = true;
}

namespace {

// Unlinks obj from its parent, or from its display if it is a screen. obj->parent and obj->disp
// keep their old values.
void detach(lv_obj_t *obj)
{
    if (obj->parent) {
        auto &v = obj->parent->children;
        v.erase(std::remove(v.begin(), v.end(), obj), v.end());
    } else if (obj->disp) {
        lv_disp_t *d = obj->disp;
        for (uint32_t i = 0; i < d->screen_cnt; i++) {
            if (d->screens[i] == obj) {
                // Closes the gap and keeps the order: removing B from A, B, C leaves A, C with a
                // count of 2. The array keeps its allocation.
                for (uint32_t j = i; j + 1 < d->screen_cnt; j++) d->screens[j] = d->screens[j + 1];
                d->screen_cnt--;
                break;
            }
        }
        if (d->act_scr == obj) d->act_scr = nullptr;
        if (d->top_layer == obj) d->top_layer = nullptr;
        if (d->sys_layer == obj) d->sys_layer = nullptr;
    }
}

void del_core(lv_obj_t *obj)
{
    // Set before any callback runs, so that lv_obj_del called on this object from its own delete
    // handler returns at once.
    obj->being_deleted = true;
    // Handlers still see the object linked to its parent and with its children.
    lv_event_send(obj, LV_EVENT_DELETE, nullptr);
    while (!obj->children.empty()) del_core(obj->children.front()); // first child first
    // Also what ends the loop above in the caller: each deleted child takes itself out of its
    // parent's list.
    detach(obj);
    // Animations, input devices and running events are handed the pointer while the memory still
    // exists; delete has to stay last.
    _lv_anim_del(obj, nullptr);
    for (lv_indev_t *i = lv_global.indev_head; i; i = i->next) lv_indev_reset(i, obj);
    _lv_event_mark_deleted(obj);
    for (lv_style_entry &e : obj->styles) {
        // Local styles belong to the object and are freed with it. Other entries point to styles
        // owned elsewhere, which must survive.
        if (e.is_local) {
            lv_style_reset(e.style);
            delete e.style;
        }
    }
    delete obj;
}

// Depth-first search that compares addresses and never dereferences obj, so it also works for a
// pointer whose object is gone. The root counts as part of its own tree.
bool tree_has(const lv_obj_t *root, const lv_obj_t *obj)
{
    if (!root) return false;
    if (root == obj) return true;
    for (const lv_obj_t *c : root->children)
        if (tree_has(c, obj)) return true;
    return false;
}

// The object may have been deleted between the request and this call, hence the lookup first.
void async_del_cb(void *obj)
{
    if (lv_obj_is_valid(static_cast<lv_obj_t *>(obj))) lv_obj_del(static_cast<lv_obj_t *>(obj));
}

} // namespace

// True for the object's own class and every class above it, unlike lv_obj_check_type, which wants
// an exact match. A null obj gives false.
bool _lv_obj_is_a(const lv_obj_t *obj, const lv_obj_class_t *cls)
{
    for (const lv_obj_class_t *c = obj ? obj->class_p : nullptr; c; c = c->base_class)
        if (c == cls) return true;
    return false;
}

void _lv_obj_mark_dirty(const lv_obj_t *obj)
{
    if (obj && obj->disp) {
        obj->disp->inv = 1;
        obj->disp->layout_inv = 1;
        return;
    }
    // Without an object or its display there is no telling what is affected, so every display is
    // marked.
    for (lv_disp_t *d = lv_global.disp_head; d; d = d->next) {
        d->inv = 1;
        d->layout_inv = 1;
    }
}

void _lv_obj_mark_layout_dirty(lv_obj_t *obj)
{
    obj->img_size_stale = true;
    _lv_obj_mark_dirty(obj);
}

lv_obj_t *_lv_obj_alloc(const lv_obj_class_t *class_p, lv_obj_t *parent)
{
    lv_obj_t *obj = new lv_obj_t();
    obj->class_p = class_p;
    obj->parent = parent;
    obj->img_zoom = LV_IMG_ZOOM_NONE;
    obj->img_size_stale = true;
    obj->bar_max = 100;
    obj->bar_anim_state = -1;
    obj->switch_anim_state = -1;
    obj->flags = LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_CLICK_FOCUSABLE | LV_OBJ_FLAG_SNAPPABLE |
                 LV_OBJ_FLAG_SCROLL_ELASTIC | LV_OBJ_FLAG_SCROLL_MOMENTUM | LV_OBJ_FLAG_SCROLL_WITH_ARROW |
                 LV_OBJ_FLAG_SCROLLABLE;
    // A screen has nothing to pass presses, scrolls or gestures on to.
    if (parent) obj->flags |= LV_OBJ_FLAG_PRESS_LOCK | LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_GESTURE_BUBBLE;
    obj->scrollbar_mode = LV_SCROLLBAR_MODE_AUTO;
    obj->scroll_dir = LV_DIR_ALL;
    if (parent) {
        obj->disp = parent->disp;
        parent->children.push_back(obj);
        _lv_obj_reset_geometry(obj);
        // Provisional area at the parent's corner until the next layout. Ends are inclusive: a
        // width of 100 from x1 = 0 gives x2 = 99.
        obj->coords = {parent->coords.x1, parent->coords.y1, parent->coords.x1 + obj->w - 1,
                       parent->coords.y1 + obj->h - 1};
    } else {
        lv_disp_t *d = lv_disp_get_default();
        obj->disp = d;
        obj->w = d ? lv_disp_get_hor_res(d) : 0;
        obj->h = d ? lv_disp_get_ver_res(d) : 0;
        obj->coords = {0, 0, obj->w - 1, obj->h - 1};
        if (d) {
            // The result goes into a separate pointer because a failed realloc leaves the old
            // array allocated and in use.
            lv_obj_t **n = static_cast<lv_obj_t **>(realloc(d->screens, (d->screen_cnt + 1) * sizeof(lv_obj_t *)));
            if (n) {
                d->screens = n;
                d->screens[d->screen_cnt++] = obj;
            }
        }
    }
    // Runs once the object is linked and has its default size, so nothing here overwrites what the
    // theme sets.
    _lv_theme_apply(obj);
    _lv_obj_mark_dirty(obj);
    return obj;
}

extern "C" {

lv_obj_t *lv_obj_create(lv_obj_t *parent) { return _lv_obj_alloc(&lv_obj_class, parent); }

void lv_obj_del(lv_obj_t *obj)
{
    if (!obj || obj->being_deleted) return;
    // Both are read now because obj is freed by del_core.
    lv_disp_t *d = obj->disp;
    lv_obj_t *parent = obj->parent;
    del_core(obj);
    // Only the parent of the object passed in is told; descendants go through del_core, which
    // sends no such event.
    if (parent) lv_event_send(parent, LV_EVENT_CHILD_DELETED, nullptr);
    if (d) {
        d->inv = 1;
        d->layout_inv = 1;
    }
}

void lv_obj_del_async(lv_obj_t *obj) { lv_async_call(async_del_cb, obj); }

// Children go through lv_obj_del, so obj gets a LV_EVENT_CHILD_DELETED for each.
void lv_obj_clean(lv_obj_t *obj)
{
    if (!obj) return;
    while (!obj->children.empty()) lv_obj_del(obj->children.front());
    // New content of a cleaned panel starts unscrolled.
    obj->scroll_x = 0;
    obj->scroll_y = 0;
    _lv_obj_mark_dirty(obj);
}

// Searches the screens and layers of every display by address. An object whose root is on no
// display is reported as not valid.
bool lv_obj_is_valid(const lv_obj_t *obj)
{
    if (!obj) return false;
    for (lv_disp_t *d = lv_global.disp_head; d; d = d->next) {
        for (uint32_t i = 0; i < d->screen_cnt; i++)
            if (tree_has(d->screens[i], obj)) return true;
        if (tree_has(d->top_layer, obj) || tree_has(d->sys_layer, obj)) return true;
    }
    return false;
}

lv_obj_t *lv_obj_get_parent(const lv_obj_t *obj) { return obj ? obj->parent : nullptr; }

lv_obj_t *lv_obj_get_screen(const lv_obj_t *obj)
{
    const lv_obj_t *o = obj;
    while (o && o->parent) o = o->parent;
    return const_cast<lv_obj_t *>(o);
}

lv_obj_t *lv_obj_get_child(const lv_obj_t *obj, int32_t id)
{
    if (!obj) return nullptr;
    int32_t n = (int32_t)obj->children.size();
    // With 3 children, -1 becomes 2, the last one; -4 becomes -1 and gives null.
    if (id < 0) id += n;
    if (id < 0 || id >= n) return nullptr;
    return obj->children[(size_t)id];
}

uint32_t lv_obj_get_child_cnt(const lv_obj_t *obj) { return obj ? (uint32_t)obj->children.size() : 0; }

uint32_t lv_obj_get_index(const lv_obj_t *obj)
{
    // A screen or null also yields 0, the same as a first child.
    if (!obj || !obj->parent) return 0;
    auto &v = obj->parent->children;
    return (uint32_t)(std::find(v.begin(), v.end(), obj) - v.begin());
}

void lv_obj_move_to_index(lv_obj_t *obj, int32_t index)
{
    if (!obj || !obj->parent) return;
    auto &v = obj->parent->children;
    int32_t n = (int32_t)v.size();
    if (index < 0) index += n;
    if (index < 0) index = 0;
    // n counts obj itself. With 3 children, -1 becomes 2; after the erase 2 remain, so inserting
    // at 2 appends.
    if (index >= n) index = n - 1;
    v.erase(std::remove(v.begin(), v.end(), obj), v.end());
    v.insert(v.begin() + index, obj);
    _lv_obj_mark_dirty(obj);
}

void lv_obj_move_foreground(lv_obj_t *obj) { lv_obj_move_to_index(obj, -1); }

void lv_obj_move_background(lv_obj_t *obj) { lv_obj_move_to_index(obj, 0); }

void lv_obj_set_parent(lv_obj_t *obj, lv_obj_t *parent)
{
    // Screens cannot be moved under a parent, and a parent inside obj's own subtree, or obj
    // itself, would close a loop in the tree.
    if (!obj || !parent || !obj->parent || obj->parent == parent || tree_has(obj, parent)) return;
    // Has to come before the new parent is stored, since detach finds the old list through
    // obj->parent.
    detach(obj);
    obj->parent = parent;
    parent->children.push_back(obj);
    // A subtree moved to another display keeps drawing there.
    std::vector<lv_obj_t *> stack{obj};
    while (!stack.empty()) {
        lv_obj_t *o = stack.back();
        stack.pop_back();
        o->disp = parent->disp;
        for (lv_obj_t *c : o->children) stack.push_back(c);
    }
    _lv_obj_mark_dirty(obj);
}

bool lv_obj_check_type(const lv_obj_t *obj, const lv_obj_class_t *class_p) { return obj && obj->class_p == class_p; }

const lv_obj_class_t *lv_obj_get_class(const lv_obj_t *obj) { return obj ? obj->class_p : nullptr; }

void lv_obj_set_user_data(lv_obj_t *obj, void *user_data) { obj->user_data = user_data; }

void *lv_obj_get_user_data(const lv_obj_t *obj) { return obj->user_data; }

void lv_obj_add_flag(lv_obj_t *obj, lv_obj_flag_t f)
{
    obj->flags |= f;
    _lv_obj_mark_dirty(obj);
}

void lv_obj_clear_flag(lv_obj_t *obj, lv_obj_flag_t f)
{
    obj->flags &= ~f;
    _lv_obj_mark_dirty(obj);
}

// Needs every bit of f: with only LV_OBJ_FLAG_SCROLL_CHAIN_HOR set, asking for
// LV_OBJ_FLAG_SCROLL_CHAIN gives false here and true in lv_obj_has_flag_any.
bool lv_obj_has_flag(const lv_obj_t *obj, lv_obj_flag_t f) { return (obj->flags & f) == f; }

bool lv_obj_has_flag_any(const lv_obj_t *obj, lv_obj_flag_t f) { return (obj->flags & f) != 0; }

// Changes the bits without sending an event; LV_EVENT_VALUE_CHANGED for a toggle comes from
// lv_obj_event.
void lv_obj_add_state(lv_obj_t *obj, lv_state_t state)
{
    obj->state |= state;
    _lv_obj_mark_dirty(obj);
}

void lv_obj_clear_state(lv_obj_t *obj, lv_state_t state)
{
    // The complement is computed as int, so the cast brings it back to 16 bits: 0x0020 gives
    // 0xFFDF.
    obj->state &= (lv_state_t)~state;
    _lv_obj_mark_dirty(obj);
}

lv_state_t lv_obj_get_state(const lv_obj_t *obj) { return obj->state; }

// One matching bit is enough, so LV_STATE_DEFAULT, which is 0, always gives false.
bool lv_obj_has_state(const lv_obj_t *obj, lv_state_t state) { return (obj->state & state) != 0; }

void lv_obj_set_scrollbar_mode(lv_obj_t *obj, lv_scrollbar_mode_t mode)
{
    obj->scrollbar_mode = mode;
    _lv_obj_mark_dirty(obj);
}

lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t *obj) { return obj->scrollbar_mode; }

// Affects hit testing only, so no redraw is requested.
void lv_obj_set_ext_click_area(lv_obj_t *obj, lv_coord_t size) { obj->ext_click_pad = size; }

void lv_obj_set_scroll_dir(lv_obj_t *obj, lv_dir_t dir) { obj->scroll_dir = dir; }

lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t *obj) { return obj->scroll_dir; }

} // extern "C"
