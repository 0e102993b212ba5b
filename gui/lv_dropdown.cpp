// Drop-down list. The list is an object of its own on the drop-down's screen,
// created with it (hidden) and deleted with it, so its font and look can be
// styled before it is ever opened. Opening puts it in front, as wide as the
// drop-down, under it (or above when there is more room there). A tap on the
// drop-down opens or closes the list; a tap on the list selects the option
// under the pointer, closes the list and sends VALUE_CHANGED to the drop-down;
// pressing anything else that takes the focus closes the list.
#include <cstring>

#include "lv_ft_private.h"
#include "lv_obj_private.h"

namespace {

void lv_dropdown_event(const lv_obj_class_t *, lv_event_t *e);
void lv_dropdownlist_event(const lv_obj_class_t *, lv_event_t *e);

} // namespace

extern "C" {
// Both handlers first pass the event to lv_obj_class through lv_obj_event_base, then add their own
// behaviour.
const lv_obj_class_t lv_dropdown_class = {&lv_obj_class, "lv_dropdown", lv_dropdown_event, 0, LV_SIZE_CONTENT};
const lv_obj_class_t lv_dropdownlist_class = {&lv_obj_class, "lv_dropdown_list", lv_dropdownlist_event, 0, 0};
}

namespace {

const lv_font_t *font_of(const lv_obj_t *obj)
{
    const lv_font_t *f = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    return f ? f : LV_FONT_DEFAULT;
}

// Distance from the top of one row to the next: a 16 px font with 4 px line space gives 20.
// _lv_dropdownlist_draw must use the same sum, or a tap selects a row other than the one drawn
// there.
lv_coord_t list_pitch(const lv_obj_t *list)
{
    return lv_font_get_line_height(font_of(list)) + lv_obj_get_style_text_line_space(list, LV_PART_MAIN);
}

// The option row under screen row y of an open list.
uint32_t option_at(const lv_obj_t *dd, const lv_obj_t *list, lv_coord_t y)
{
    lv_area_t content;
    lv_obj_get_content_coords(list, &content);
    lv_coord_t line_space = lv_obj_get_style_text_line_space(list, LV_PART_MAIN);
    // Half the line space is added so that the gap between two rows is split between them, as in
    // the drawn band. With content.y1 100, no scroll, pitch 20 and line space 4, y 118 gives dy 20
    // and so row 1.
    lv_coord_t dy = y - content.y1 + list->scroll_y + line_space / 2;
    int32_t id = dy < 0 ? 0 : dy / list_pitch(list);
    // A tap in the padding above or below the rows lands on the first or last option. This needs
    // an option_cnt of at least 1, which lv_dropdown_set_options ensures.
    return (uint32_t)LV_MAX(0, LV_MIN(id, (int32_t)dd->option_cnt - 1));
}

void send_changed(lv_obj_t *dd)
{
    // The parameter points to this local, so a callback that needs the index later must copy it.
    uint32_t id = dd->sel_opt;
    lv_event_send(dd, LV_EVENT_VALUE_CHANGED, &id);
}

void lv_dropdown_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_dropdown_class, e) != LV_RES_OK) return;
    lv_obj_t *obj = lv_event_get_target(e);
    switch (lv_event_get_code(e)) {
    case LV_EVENT_RELEASED: {
        // A release that ends a scroll is not a tap and leaves the list as it is.
        if (lv_indev_get_scroll_obj(static_cast<lv_indev_t *>(lv_event_get_param(e)))) break;
        if (!lv_dropdown_is_open(obj)) {
            lv_dropdown_open(obj);
            break;
        }
        lv_dropdown_close(obj);
        if (obj->sel_opt != obj->sel_opt_orig) {
            obj->sel_opt_orig = obj->sel_opt;
            send_changed(obj);
        }
        break;
    }
    case LV_EVENT_DEFOCUSED:
    case LV_EVENT_LEAVE: lv_dropdown_close(obj); break;
    case LV_EVENT_DELETE:
        if (obj->dropdown_list) {
            lv_obj_t *list = obj->dropdown_list;
            // Both links are cut before the deletion; otherwise the list's own DELETE handler
            // would follow its link back into this object.
            obj->dropdown_list = nullptr;
            list->dropdown_list = nullptr;
            lv_obj_del(list);
        }
        break;
    default: break;
    }
}

void lv_dropdownlist_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_dropdownlist_class, e) != LV_RES_OK) return;
    lv_obj_t *list = lv_event_get_target(e);
    // In the list the same field points back to the drop-down. It is null once the drop-down has
    // started deleting the list.
    lv_obj_t *dd = list->dropdown_list;
    switch (lv_event_get_code(e)) {
    case LV_EVENT_RELEASED: {
        lv_indev_t *indev = static_cast<lv_indev_t *>(lv_event_get_param(e));
        if (!dd || !indev || lv_indev_get_scroll_obj(indev)) break;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        // The selection is stored and the list closed before the event goes out, because a
        // callback may delete the drop-down and the list with it. Nothing may touch either after
        // send_changed.
        dd->sel_opt = dd->sel_opt_orig = option_at(dd, list, p.y);
        _lv_obj_mark_dirty(dd);
        lv_dropdown_close(dd);
        send_changed(dd);
        break;
    }
    case LV_EVENT_DELETE:
        // If the list is deleted first, the cleared link makes later open and close calls do
        // nothing.
        if (dd) dd->dropdown_list = nullptr;
        break;
    default: break;
    }
}

void draw_line(lv_draw_ctx_t *ctx, const lv_area_t *box, const char *text, size_t len, const lv_font_t *font,
               lv_color_t color, lv_opa_t opa, lv_text_align_t align)
{
    // An option ends at a newline, not at a terminator, so lv_draw_text needs a copy.
    std::string line(text, len);
    lv_draw_text(ctx, box, line.c_str(), font, color, opa, 0, 0, align, false);
}

// Byte range of option `id` in the options text.
void option_range(const std::string &s, uint32_t id, size_t *start, size_t *len)
{
    // Steps over id newlines and stops on the first byte of the option: in "a\nbc", id 1 gives
    // start 2 and length 2. An id past the last option gives an empty range at the end of the
    // text.
    size_t pos = 0;
    for (uint32_t i = 0; i < id && pos < s.size(); pos++)
        if (s[pos] == '\n') i++;
    size_t end = s.find('\n', pos);
    if (end == std::string::npos) end = s.size();
    *start = pos;
    *len = end - pos;
}

} // namespace

void _lv_dropdown_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    lv_area_t box;
    lv_obj_get_content_coords(obj, &box);
    const lv_font_t *font = font_of(obj);
    lv_color_t color = lv_obj_get_style_text_color(obj, LV_PART_MAIN);
    lv_opa_t text_opa = lv_opa_mul(opa, lv_obj_get_style_text_opa(obj, LV_PART_MAIN));
    // Later drawing uses the same context, so the clip is narrowed to the object here and put back
    // whether or not anything was visible.
    lv_area_t saved = ctx->clip;
    if (_lv_area_intersect(&ctx->clip, &saved, &obj->coords)) {
        size_t start, len;
        option_range(obj->options, obj->sel_opt, &start, &len);
        draw_line(ctx, &box, obj->options.c_str() + start, len, font, color, text_opa, LV_TEXT_ALIGN_LEFT);
        lv_draw_text(ctx, &box, LV_SYMBOL_DOWN, font, color, text_opa, 0, 0, LV_TEXT_ALIGN_RIGHT, false);
    }
    ctx->clip = saved;
}

void _lv_dropdownlist_draw(lv_draw_ctx_t *ctx, lv_obj_t *list, lv_opa_t opa)
{
    lv_obj_t *dd = list->dropdown_list;
    if (!dd) return;
    lv_area_t content;
    lv_obj_get_content_coords(list, &content);
    const lv_font_t *font = font_of(list);
    const lv_coord_t font_h = lv_font_get_line_height(font);
    const lv_coord_t line_space = lv_obj_get_style_text_line_space(list, LV_PART_MAIN);
    const lv_coord_t pitch = font_h + line_space;
    lv_area_t saved = ctx->clip;
    if (!_lv_area_intersect(&ctx->clip, &saved, &list->coords)) {
        ctx->clip = saved;
        return;
    }
    lv_text_align_t align = lv_obj_get_style_text_align(list, LV_PART_MAIN);
    lv_opa_t text_opa = lv_opa_mul(opa, lv_obj_get_style_text_opa(list, LV_PART_MAIN));
    lv_coord_t y0 = content.y1 - list->scroll_y;
    // The selected row's band in the list's LV_PART_SELECTED style (checked: it is the chosen one).
    lv_area_t band = {list->coords.x1, y0 + (lv_coord_t)dd->sel_opt * pitch - line_space / 2, list->coords.x2, 0};
    // The band is one pitch high, with half a line space above and below the text: for font height
    // 16 and line space 4, row 1 covers y0 + 18 to y0 + 37.
    band.y2 = band.y1 + pitch - 1;
    // The state is changed just for these three lookups and restored before the rows are drawn,
    // since the other rows take their colour from the list's normal state.
    lv_state_t saved_state = list->state;
    list->state |= LV_STATE_CHECKED;
    lv_opa_t band_opa = lv_opa_mul(opa, lv_obj_get_style_bg_opa(list, LV_PART_SELECTED));
    lv_color_t band_color = lv_obj_get_style_bg_color(list, LV_PART_SELECTED);
    lv_color_t sel_text = lv_obj_get_style_text_color(list, LV_PART_SELECTED);
    list->state = saved_state;
    if (band_opa) lv_draw_rect_fill(ctx, &band, 0, band_color, band_opa);
    for (uint32_t i = 0; i < dd->option_cnt; i++) {
        size_t start, len;
        option_range(dd->options, i, &start, &len);
        lv_area_t row = {content.x1, y0 + (lv_coord_t)i * pitch, content.x2, y0 + (lv_coord_t)i * pitch + font_h - 1};
        lv_color_t c = i == dd->sel_opt ? sel_text : lv_obj_get_style_text_color(list, LV_PART_MAIN);
        draw_line(ctx, &row, dd->options.c_str() + start, len, font, c, text_opa, align);
    }
    ctx->clip = saved;
}

void _lv_dropdown_self_size(const lv_obj_t *obj, lv_coord_t *w, lv_coord_t *h)
{
    *w = 0;
    *h = lv_font_get_line_height(font_of(obj));
}

extern "C" {

lv_obj_t *lv_dropdown_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_dropdown_class, parent);
    obj->w = lv_disp_dpx(obj->disp, 150);
    obj->flags &= ~LV_OBJ_FLAG_SCROLLABLE;
    obj->flags |= LV_OBJ_FLAG_SCROLL_ON_FOCUS;
    // The list hangs on the screen rather than on the parent, so the parent's area does not cut it
    // off.
    lv_obj_t *list = _lv_obj_alloc(&lv_dropdownlist_class, lv_obj_get_screen(obj));
    // Tapping the list must not take the focus: the drop-down would get DEFOCUSED and close the
    // list before the release could select an option.
    list->flags &= ~LV_OBJ_FLAG_CLICK_FOCUSABLE;
    list->flags |= LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT;
    list->dropdown_list = obj;
    obj->dropdown_list = list;
    lv_dropdown_set_options(obj, "Option 1\nOption 2\nOption 3");
    return obj;
}

void lv_dropdown_set_options(lv_obj_t *obj, const char *options)
{
    if (!lv_obj_check_type(obj, &lv_dropdown_class) || !options) return;
    obj->options = options;
    // Newlines plus one, so "a\nb" gives 2 and an empty string still gives one empty option.
    obj->option_cnt = 1;
    for (const char *p = options; *p; p++) obj->option_cnt += *p == '\n';
    obj->sel_opt = obj->sel_opt_orig = 0;
    _lv_obj_mark_dirty(obj);
}

// The text is copied here too, so the caller's buffer need not outlive the call.
void lv_dropdown_set_options_static(lv_obj_t *obj, const char *options) { lv_dropdown_set_options(obj, options); }

void lv_dropdown_set_selected(lv_obj_t *obj, uint16_t sel_opt)
{
    if (!lv_obj_check_type(obj, &lv_dropdown_class)) return;
    // An index past the end selects the last option: 9 of 3 options becomes 2. No VALUE_CHANGED is
    // sent for a selection made by the program.
    obj->sel_opt = obj->sel_opt_orig = LV_MIN(sel_opt, obj->option_cnt - 1);
    _lv_obj_mark_dirty(obj);
}

uint16_t lv_dropdown_get_selected(const lv_obj_t *obj) { return (uint16_t)obj->sel_opt; }
uint16_t lv_dropdown_get_option_cnt(const lv_obj_t *obj) { return (uint16_t)obj->option_cnt; }
const char *lv_dropdown_get_options(const lv_obj_t *obj) { return obj->options.c_str(); }
lv_obj_t *lv_dropdown_get_list(lv_obj_t *obj) { return obj->dropdown_list; }

void lv_dropdown_get_selected_str(const lv_obj_t *obj, char *buf, uint32_t buf_size)
{
    if (!buf || buf_size == 0) return;
    size_t start, len;
    option_range(obj->options, obj->sel_opt, &start, &len);
    // One byte is kept for the terminator: a buf_size of 4 turns "Option 1" into "Opt".
    len = LV_MIN(len, (size_t)buf_size - 1);
    memcpy(buf, obj->options.data() + start, len);
    buf[len] = '\0';
}

void lv_dropdown_open(lv_obj_t *obj)
{
    lv_obj_t *list = obj->dropdown_list;
    if (!list) return;
    // A pending layout change would leave the coordinates and width used below out of date.
    lv_obj_update_layout(obj);
    list->flags &= ~LV_OBJ_FLAG_HIDDEN;
    lv_obj_move_foreground(list);
    lv_point_t text;
    lv_txt_get_size(&text, obj->options.c_str(), font_of(list), 0, lv_obj_get_style_text_line_space(list, LV_PART_MAIN),
                    LV_COORD_MAX, 0);
    lv_coord_t frame = lv_obj_get_style_pad_top(list, LV_PART_MAIN) + lv_obj_get_style_pad_bottom(list, LV_PART_MAIN) +
                       2 * lv_obj_get_style_border_width(list, LV_PART_MAIN);
    lv_coord_t h = text.y + frame;
    lv_coord_t ver_res = lv_disp_get_ver_res(obj->disp);
    // coords.y2 is the drop-down's last row, hence the 1: with 480 rows, y1 360 and y2 399, below
    // is 80 and above is 360.
    lv_coord_t below = ver_res - obj->coords.y2 - 1, above = obj->coords.y1;
    // Opening upwards takes both a list too tall for the room below and more room above. In that
    // example a height of 100 opens upwards; one of 500 does too and is then cut to 360.
    bool up = h > below && above > below;
    h = LV_MIN(h, up ? above : below);
    lv_obj_set_size(list, lv_obj_get_width(obj), h);
    lv_obj_align_to(list, obj, up ? LV_ALIGN_OUT_TOP_LEFT : LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
    lv_obj_update_layout(list);
}

void lv_dropdown_close(lv_obj_t *obj)
{
    lv_obj_t *list = obj->dropdown_list;
    // Closing a closed list does nothing, so DEFOCUSED, LEAVE and a direct call may follow one
    // another.
    if (list && !(list->flags & LV_OBJ_FLAG_HIDDEN)) lv_obj_add_flag(list, LV_OBJ_FLAG_HIDDEN);
}

bool lv_dropdown_is_open(lv_obj_t *obj)
{
    return obj->dropdown_list && !(obj->dropdown_list->flags & LV_OBJ_FLAG_HIDDEN);
}

} // extern "C"
