// Label: text in the object's content box, wrapped at its width unless the width
// follows the text, aligned per line, with the style's line spacing.
#include <cstdarg>
#include <cstdio>

#include "lv_obj_private.h"

extern "C" {
const lv_obj_class_t lv_label_class = {&lv_obj_class, "lv_label", nullptr, LV_SIZE_CONTENT, LV_SIZE_CONTENT};
}

// A static text wins over the owned one. The pointer belongs to the label or to whoever supplied
// the static text, and one into the owned text stops being valid once that text changes.
const char *_lv_label_text(const lv_obj_t *obj)
{
    if (!lv_obj_check_type(obj, &lv_label_class)) return nullptr;
    return obj->static_text ? obj->static_text : obj->text.c_str();
}

void _lv_label_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    lv_area_t box;
    lv_obj_get_content_coords(obj, &box);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    if (!font) font = LV_FONT_DEFAULT;
    lv_opa_t text_opa = lv_opa_mul(opa, lv_obj_get_style_text_opa(obj, LV_PART_MAIN));
    // Text never spills out of the label.
    lv_area_t saved = ctx->clip;
    // The intersection is written into the clip even when it is empty, so both ways out put the
    // saved clip back; otherwise later drawing would inherit this label's bounds.
    if (!_lv_area_intersect(&ctx->clip, &saved, &obj->coords)) {
        ctx->clip = saved;
        return;
    }
    // A width that follows the text gives no edge to wrap at, so wrapping needs both the wrap mode
    // and a width of its own.
    bool wrap = obj->long_mode == LV_LABEL_LONG_WRAP && obj->w != LV_SIZE_CONTENT;
    lv_draw_text(ctx, &box, _lv_label_text(obj), font, lv_obj_get_style_text_color(obj, LV_PART_MAIN), text_opa,
                 lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN),
                 lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), lv_obj_get_style_text_align(obj, LV_PART_MAIN),
                 wrap);
    ctx->clip = saved;
}

extern "C" {

lv_obj_t *lv_label_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_label_class, parent);
    // Without the scrollable flag, find_scroll_obj never picks a label as the object to scroll.
    obj->flags &= ~(LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
    obj->text = "Text";
    return obj;
}

void lv_label_set_text(lv_obj_t *obj, const char *text)
{
    if (!lv_obj_check_type(obj, &lv_label_class)) return;
    // NULL keeps the current text and only redraws it.
    if (text) obj->text = text;
    // The static pointer has to go, since _lv_label_text would keep preferring it over the owned
    // text.
    obj->static_text = nullptr;
    _lv_obj_mark_dirty(obj);
}

// Formats twice: once to measure, once to write. "7 of 12" measures 7, so the string gets 7
// characters and the second pass may write 8 bytes, terminator included. A failed or empty format
// leaves an empty text.
void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...)
{
    va_list ap, ap2;
    va_start(ap, fmt);
    // The measuring pass uses up its argument list, so the second pass needs its own copy.
    va_copy(ap2, ap);
    int n = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string s(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0) vsnprintf(&s[0], (size_t)n + 1, fmt, ap2);
    va_end(ap2);
    lv_label_set_text(obj, s.c_str());
}

// Keeps only the pointer, so the string must outlive its use here. NULL also empties the owned
// text, leaving the label blank.
void lv_label_set_text_static(lv_obj_t *obj, const char *text)
{
    if (!lv_obj_check_type(obj, &lv_label_class)) return;
    obj->static_text = text;
    if (!text) obj->text.clear();
    _lv_obj_mark_dirty(obj);
}

char *lv_label_get_text(const lv_obj_t *obj) { return const_cast<char *>(_lv_label_text(obj)); }

void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode)
{
    obj->long_mode = long_mode;
    _lv_obj_mark_dirty(obj);
}

lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj) { return obj->long_mode; }

void lv_label_set_recolor(lv_obj_t *obj, bool en)
{
    (void)obj;
    (void)en;
}

} // extern "C"
