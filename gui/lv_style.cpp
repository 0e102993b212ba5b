// Style property lists.
#include <cstdlib>
#include <cstring>

#include "lv_obj_private.h"

namespace {

// One entry of the heap array that a style uses once it holds more than one property.
struct style_prop {
    uint16_t prop;
    lv_style_value_t value;
};

// Null as long as the style keeps its single property inline, so callers check props first.
style_prop *props_of(const lv_style_t *s) { return static_cast<style_prop *>(s->props); }

struct prop_info {
    lv_style_value_t def;
    bool inherit;
};

// The property list expands into one case per property, giving its default and whether it is
// inherited. An unknown property yields a zero default and no inheritance.
prop_info info_of(lv_style_prop_t prop)
{
    prop_info pi{};
    switch (prop) {
#define LV_STYLE_INFO_(name, ID, type, member, defv, inh)                                                      \
    case LV_STYLE_##ID:                                                                                        \
        pi.def.member = defv;                                                                                  \
        pi.inherit = inh;                                                                                      \
        break;
        LV_STYLE_PROP_LIST(LV_STYLE_INFO_)
#undef LV_STYLE_INFO_
    default:
        break;
    }
    return pi;
}

} // namespace

extern "C" {

// Frees nothing, so calling it on a style that already has an array leaks that array;
// lv_style_reset is for those. A new style must pass through here first, because the other
// functions trust props and prop_cnt.
void lv_style_init(lv_style_t *style) { memset(style, 0, sizeof *style); }

void lv_style_reset(lv_style_t *style)
{
    free(style->props);
    lv_style_init(style);
    _lv_obj_mark_dirty(nullptr);
}

// Replaces the property's value or appends it. When memory runs out the new property is silently
// dropped and the existing ones stay as they were.
void lv_style_set_prop(lv_style_t *style, lv_style_prop_t prop, lv_style_value_t value)
{
    _lv_obj_mark_dirty(nullptr);
    if (!style->props) { // inline storage
        if (style->prop_cnt == 0 || style->prop1 == prop) {
            style->prop1 = (uint16_t)prop;
            style->value1 = value;
            style->prop_cnt = 1;
            return;
        }
        // A second, different property moves the style to an array of 4. The first goes to slot 0
        // and prop_cnt stays 1, so the code below appends the new one at slot 1.
        style_prop *arr = static_cast<style_prop *>(malloc(4 * sizeof(style_prop)));
        if (!arr) return;
        arr[0].prop = style->prop1;
        arr[0].value = style->value1;
        style->props = arr;
        style->prop_cap = 4;
    }
    style_prop *p = props_of(style);
    for (uint32_t i = 0; i < style->prop_cnt; i++) {
        if (p[i].prop == prop) {
            p[i].value = value;
            return;
        }
    }
    // The search above comes first, so a full style can still change the properties it has.
    if (style->prop_cnt == 255) return;
    if (style->prop_cnt >= style->prop_cap) {
        // Capacity doubles from 4 up to 256, which is enough for the limit of 255 entries.
        uint16_t cap = (uint16_t)(style->prop_cap * 2);
        void *n = realloc(style->props, cap * sizeof(style_prop));
        // A failed realloc leaves the old block valid, and props is only replaced after this
        // check.
        if (!n) return;
        style->props = n;
        style->prop_cap = cap;
        // The block may have moved, so the old pointer must not be used any more.
        p = props_of(style);
    }
    p[style->prop_cnt].prop = (uint16_t)prop;
    p[style->prop_cnt].value = value;
    style->prop_cnt++;
}

bool lv_style_remove_prop(lv_style_t *style, lv_style_prop_t prop)
{
    if (!style->props) {
        if (style->prop_cnt == 1 && style->prop1 == prop) {
            // The old value stays in place but is ignored, since inline reads require a count of
            // 1.
            style->prop_cnt = 0;
            _lv_obj_mark_dirty(nullptr);
            return true;
        }
        return false;
    }
    style_prop *p = props_of(style);
    for (uint32_t i = 0; i < style->prop_cnt; i++) {
        if (p[i].prop == prop) {
            // Closes the gap and keeps the order: removing index 1 of 4 moves two entries down.
            // The ranges overlap, hence memmove.
            memmove(&p[i], &p[i + 1], (style->prop_cnt - i - 1) * sizeof(style_prop));
            style->prop_cnt--;
            // The remaining entry is copied out before the array is freed, and a null props
            // switches the other functions back to the inline fields.
            if (style->prop_cnt <= 1) { // back to inline storage
                style->prop1 = style->prop_cnt ? p[0].prop : 0;
                style->value1 = p[0].value;
                free(style->props);
                style->props = nullptr;
                style->prop_cap = 0;
            }
            _lv_obj_mark_dirty(nullptr);
            return true;
        }
    }
    return false;
}

// When the property is not set, the result is LV_RES_INV and *value is left untouched.
lv_res_t lv_style_get_prop(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value)
{
    if (!style->props) {
        if (style->prop_cnt == 1 && style->prop1 == prop) {
            *value = style->value1;
            return LV_RES_OK;
        }
        return LV_RES_INV;
    }
    const style_prop *p = props_of(style);
    for (uint32_t i = 0; i < style->prop_cnt; i++) {
        if (p[i].prop == prop) {
            *value = p[i].value;
            return LV_RES_OK;
        }
    }
    return LV_RES_INV;
}

bool lv_style_is_empty(const lv_style_t *style) { return style->prop_cnt == 0; }

lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop)
{
    lv_style_value_t v = info_of(prop).def;
    // The default font is filled in here, in place of the one from the property list.
    if (prop == LV_STYLE_TEXT_FONT) v.ptr = LV_FONT_DEFAULT;
    return v;
}

bool lv_style_prop_is_inherited(lv_style_prop_t prop) { return info_of(prop).inherit; }

// Generates one typed setter per property. The whole value is zeroed first, so bytes that the
// chosen member does not cover are defined when it is copied.
#define LV_STYLE_SETTER_DEF_(name, ID, type, member, def, inh)                                                 \
    void lv_style_set_##name(lv_style_t *style, type value)                                                    \
    {                                                                                                          \
        lv_style_value_t v;                                                                                    \
        memset(&v, 0, sizeof v);                                                                               \
        v.member = value;                                                                                      \
        lv_style_set_prop(style, LV_STYLE_##ID, v);                                                            \
    }
// A new entry in the list gets its setter here and its case in info_of from the same line.
LV_STYLE_PROP_LIST(LV_STYLE_SETTER_DEF_)
#undef LV_STYLE_SETTER_DEF_

void lv_style_set_pad_all(lv_style_t *style, lv_coord_t value)
{
    // Each side is a property of its own, so on an empty style the second call already moves it to
    // the heap array.
    lv_style_set_pad_left(style, value);
    lv_style_set_pad_right(style, value);
    lv_style_set_pad_top(style, value);
    lv_style_set_pad_bottom(style, value);
}
void lv_style_set_pad_hor(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_left(style, value);
    lv_style_set_pad_right(style, value);
}
void lv_style_set_pad_ver(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_top(style, value);
    lv_style_set_pad_bottom(style, value);
}
void lv_style_set_pad_gap(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_row(style, value);
    lv_style_set_pad_column(style, value);
}

} // extern "C"
