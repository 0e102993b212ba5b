// Style resolution: the value of a property for an object's part in its current
// state, from its local style, its added styles and the theme, else inherited or
// the default.
#include <cstring>

#include "lv_obj_private.h"

namespace {

// A selector holds its part in bits 16 to 23 and its states in the low 16 bits. The part must be
// equal, but the states need only be a subset of the object's: selector state 0x0001 matches an
// object in 0x0003, while 0x0003 does not match one in 0x0001, because bit 0x0002 is left over.
// State 0 matches in every state.
bool selector_matches(lv_style_selector_t sel, lv_part_t part, lv_state_t state)
{
    if ((sel & 0xFF0000) != part) return false;
    lv_state_t s = (lv_state_t)(sel & 0xFFFF);
    return (s & ~state) == 0;
}

// 1 when found; precedence: more specific state first, then list order.
int find_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop, lv_style_value_t *out)
{
    // Starts below 0 so that an entry for the default state, whose weight is 0, can still win.
    int best_weight = -1;
    for (const lv_style_entry &e : obj->styles) {
        if (!selector_matches(e.selector, part, obj->state)) continue;
        int weight = (int)(e.selector & 0xFFFF);
        // The state bits compared as a number are the weight: in state 0x0022 an entry for 0x0020
        // beats one for 0x0002 wherever they stand. On a tie the earlier entry stays, which is
        // what gives the list its precedence.
        if (weight <= best_weight) continue;
        lv_style_value_t v;
        // The weight rises only when the style really holds the property, so a more specific style
        // without it does not hide a less specific one that has it.
        if (lv_style_get_prop(e.style, prop, &v) == LV_RES_OK) {
            *out = v;
            best_weight = weight;
            // A matching selector has no bits outside the object's state, so no later entry can
            // weigh more than this one.
            if ((lv_state_t)weight == obj->state) break;
        }
    }
    return best_weight >= 0;
}

// The properties that change how large the object is or where its content
// sits; the others only change how it is drawn.
bool prop_sizes_the_object(lv_style_prop_t prop)
{
    switch (prop) {
    case LV_STYLE_PAD_TOP:
    case LV_STYLE_PAD_BOTTOM:
    case LV_STYLE_PAD_LEFT:
    case LV_STYLE_PAD_RIGHT:
    case LV_STYLE_PAD_ROW:
    case LV_STYLE_PAD_COLUMN:
    case LV_STYLE_BORDER_WIDTH:
    case LV_STYLE_TEXT_FONT:
    case LV_STYLE_TEXT_LETTER_SPACE:
    case LV_STYLE_TEXT_LINE_SPACE: return true;
    default: return false;
    }
}

} // namespace

extern "C" {

// Tries the part itself first, and for a property that is not inherited goes straight to the
// default. The default also ends an inherited lookup that finds nothing, so a caller gets a value
// in every case.
lv_style_value_t lv_obj_get_style_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop)
{
    lv_style_value_t v;
    bool inherit = lv_style_prop_is_inherited(prop);
    if (find_prop(obj, part, prop, &v)) return v;
    if (!inherit) return lv_style_prop_get_default(prop);
    // An inherited property of a part falls back to the object's main part, then to its ancestors.
    if (part != LV_PART_MAIN && find_prop(obj, LV_PART_MAIN, prop, &v)) return v;
    // Each ancestor is matched against its own state, not the state of the object that asked.
    for (const lv_obj_t *o = obj->parent; o; o = o->parent)
        if (find_prop(o, LV_PART_MAIN, prop, &v)) return v;
    return lv_style_prop_get_default(prop);
}

// Keeps one local style per selector, created on first use and owned by the object;
// lv_obj_remove_style frees it.
void lv_obj_set_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector)
{
    lv_style_t *style = nullptr;
    for (lv_style_entry &e : obj->styles) {
        if (e.is_local && e.selector == selector) {
            style = e.style;
            break;
        }
    }
    if (!style) {
        style = new lv_style_t;
        lv_style_init(style);
        // Goes to the front, keeping local entries in one block ahead of the added ones.
        // lv_obj_add_style relies on that block to find its place.
        obj->styles.insert(obj->styles.begin(), lv_style_entry{style, selector, true});
    }
    lv_style_set_prop(style, prop, value);
    if (prop_sizes_the_object(prop))
        _lv_obj_mark_layout_dirty(obj);
    else
        _lv_obj_mark_dirty(obj);
}

void lv_obj_add_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector)
{
    // Stops behind the local block, so the new style yields to local ones of equal state weight
    // but beats styles added earlier. Only the pointer is stored, so the style must outlive its
    // entry.
    auto it = obj->styles.begin();
    while (it != obj->styles.end() && it->is_local) ++it;
    obj->styles.insert(it, lv_style_entry{style, selector, false});
    _lv_obj_mark_layout_dirty(obj);
}

// A null style stands for every style, and LV_PART_ANY and LV_STATE_ANY match any part or state.
// Otherwise the state must be equal, not a subset as in lookups.
void lv_obj_remove_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector)
{
    lv_part_t part = selector & 0xFF0000;
    lv_state_t state = (lv_state_t)(selector & 0xFFFF);
    // Size, position and alignment are local properties of the main part: removing
    // every local style of it drops them too.
    if (style == nullptr && obj->parent && (part == LV_PART_ANY || part == LV_PART_MAIN) &&
        (state == LV_STATE_ANY || state == LV_STATE_DEFAULT))
        _lv_obj_reset_geometry(obj);
    // The index advances only when an entry is kept, since erasing moves the next one into
    // position i.
    for (size_t i = 0; i < obj->styles.size();) {
        lv_style_entry &e = obj->styles[i];
        bool match = (style == nullptr || e.style == style) &&
                     (part == LV_PART_ANY || (e.selector & 0xFF0000) == part) &&
                     (state == LV_STATE_ANY || (e.selector & 0xFFFF) == state);
        // Naming a shared style never removes a local one; removing "all" does.
        if (match && (!e.is_local || style == nullptr)) {
            if (e.is_local) {
                // The style's own storage is released before the object holding it, and both
                // before the erase, which ends the life of the reference e.
                lv_style_reset(e.style);
                delete e.style;
            }
            obj->styles.erase(obj->styles.begin() + (long)i);
        } else {
            i++;
        }
    }
    _lv_obj_mark_layout_dirty(obj);
}

void lv_obj_remove_style_all(lv_obj_t *obj) { lv_obj_remove_style(obj, nullptr, LV_PART_ANY | LV_STATE_ANY); }

void lv_obj_report_style_change(lv_style_t *style)
{
    (void)style;
    _lv_obj_mark_dirty(nullptr);
}

// Part and property are ignored: the object is measured again whichever property is named.
void lv_obj_refresh_style(lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop)
{
    (void)part;
    (void)prop;
    _lv_obj_mark_layout_dirty(obj);
}

// Clearing the whole union first leaves no indeterminate bytes beside the member being set, as the
// union is passed on by value.
#define LV_OBJ_STYLE_DEF_(name, ID, type, member, def, inh)                                                    \
    void lv_obj_set_style_##name(lv_obj_t *obj, type value, lv_style_selector_t selector)                      \
    {                                                                                                          \
        lv_style_value_t v;                                                                                    \
        memset(&v, 0, sizeof v);                                                                               \
        v.member = value;                                                                                      \
        lv_obj_set_local_style_prop(obj, LV_STYLE_##ID, v, selector);                                          \
    }                                                                                                          \
    type lv_obj_get_style_##name(const lv_obj_t *obj, uint32_t part)                                           \
    {                                                                                                          \
        return (type)lv_obj_get_style_prop(obj, part, LV_STYLE_##ID).member;                                   \
    }
// Each row of the list yields one setter and one getter. A new property that affects size must
// also be added to prop_sizes_the_object, or setting it only redraws.
LV_STYLE_PROP_LIST(LV_OBJ_STYLE_DEF_)
#undef LV_OBJ_STYLE_DEF_

void lv_obj_set_style_pad_all(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    // The four calls share a selector, so they all write into the same local style.
    lv_obj_set_style_pad_left(obj, value, selector);
    lv_obj_set_style_pad_right(obj, value, selector);
    lv_obj_set_style_pad_top(obj, value, selector);
    lv_obj_set_style_pad_bottom(obj, value, selector);
}
void lv_obj_set_style_pad_hor(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_left(obj, value, selector);
    lv_obj_set_style_pad_right(obj, value, selector);
}
void lv_obj_set_style_pad_ver(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_top(obj, value, selector);
    lv_obj_set_style_pad_bottom(obj, value, selector);
}
void lv_obj_set_style_pad_gap(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_row(obj, value, selector);
    lv_obj_set_style_pad_column(obj, value, selector);
}

} // extern "C"
