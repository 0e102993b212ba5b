// Roller. The options are one text, moved up and down in the content box; the
// selected option's row sits in the middle. A drag moves the text with the
// pointer; the release picks the option that the middle row would show once
// the drag's throw had run out, and the text then glides there. A tap picks the
// tapped row. Every release sends VALUE_CHANGED. An endless roller holds seven
// pages of its options and jumps back to the middle page after each move, so
// it can always turn further.
#include <cstring>

#include "lv_anim_private.h"
#include "lv_ft_private.h"
#include "lv_obj_private.h"

namespace {

constexpr uint32_t inf_pages = 7;

void lv_roller_event(const lv_obj_class_t *, lv_event_t *e);

} // namespace

extern "C" {
const lv_obj_class_t lv_roller_class = {&lv_obj_class, "lv_roller", lv_roller_event, LV_SIZE_CONTENT, LV_DPI_DEF};
}

namespace {

const lv_font_t *font_of(const lv_obj_t *obj, lv_part_t part)
{
    const lv_font_t *f = lv_obj_get_style_text_font(obj, part);
    return f ? f : LV_FONT_DEFAULT;
}

lv_coord_t pitch_of(const lv_obj_t *obj)
{
    return lv_font_get_line_height(font_of(obj, LV_PART_MAIN)) + lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
}

uint32_t real_count(const lv_obj_t *obj)
{
    return obj->roller_mode == LV_ROLLER_MODE_INFINITE ? obj->option_cnt / inf_pages : obj->option_cnt;
}

// Where the text's top must be for the selected row to sit in the middle.
lv_coord_t rest_y(lv_obj_t *obj)
{
    lv_obj_update_layout(obj);
    lv_coord_t font_h = lv_font_get_line_height(font_of(obj, LV_PART_MAIN));
    return lv_obj_get_content_height(obj) / 2 - font_h / 2 - (lv_coord_t)obj->sel_opt * pitch_of(obj);
}

void text_anim(void *var, int32_t v)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(var);
    obj->roller_text_y = v;
    _lv_obj_mark_dirty(obj);
}

bool text_free(const lv_obj_t *obj) { return obj->roller_moved || _lv_anim_is_running(obj, text_anim); }

lv_coord_t text_y(lv_obj_t *obj) { return text_free(obj) ? obj->roller_text_y : rest_y(obj); }

// An endless roller goes back to the same option on the middle page.
void normalize(lv_obj_t *obj)
{
    if (obj->roller_mode != LV_ROLLER_MODE_INFINITE) return;
    uint32_t real = real_count(obj);
    if (real == 0) return;
    obj->sel_opt = obj->sel_opt % real + (inf_pages / 2) * real;
    obj->sel_opt_orig = obj->sel_opt;
}

void text_anim_ready(void *var)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(var);
    normalize(obj);
    _lv_obj_mark_dirty(obj);
}

// Brings the text to the selected row, gliding from `from` (where it was shown).
void refresh_position(lv_obj_t *obj, lv_anim_enable_t anim, lv_coord_t from)
{
    uint32_t time = lv_obj_get_style_anim_time(obj, LV_PART_MAIN);
    obj->roller_moved = false;
    if (anim == LV_ANIM_OFF || time == 0) {
        _lv_anim_del(obj, text_anim);
        normalize(obj);
    } else {
        _lv_anim_start(obj, text_anim, from, rest_y(obj), time, LV_ANIM_PATH_EASE_OUT, text_anim_ready);
    }
    _lv_obj_mark_dirty(obj);
}

void select_on_release(lv_obj_t *obj, lv_indev_t *indev)
{
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    const lv_coord_t pitch = pitch_of(obj);
    const lv_coord_t shown = text_y(obj);
    int32_t id;
    if (!obj->roller_moved) { // a tap: the row under the pointer
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        lv_coord_t dy = p.y - (content.y1 + shown);
        id = dy < 0 ? -1 : dy / pitch;
    } else { // a drag: the row the middle line would show after the throw
        lv_coord_t mid = obj->coords.y1 + (obj->coords.y2 - obj->coords.y1) / 2;
        lv_coord_t top = content.y1 + obj->roller_text_y + lv_indev_scroll_throw_predict(indev, LV_DIR_VER);
        id = (mid - top) / pitch;
    }
    id = LV_MAX(0, LV_MIN(id, (int32_t)obj->option_cnt - 1));
    obj->sel_opt = (uint32_t)id;
    obj->sel_opt_orig = obj->sel_opt;
    refresh_position(obj, LV_ANIM_ON, shown);
    uint32_t sel = lv_roller_get_selected(obj);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, &sel);
}

void lv_roller_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_roller_class, e) != LV_RES_OK) return;
    lv_obj_t *obj = lv_event_get_target(e);
    switch (lv_event_get_code(e)) {
    case LV_EVENT_PRESSED:
        obj->roller_text_y = text_y(obj); // stops where it is shown
        _lv_anim_del(obj, text_anim);
        obj->roller_moved = false;
        break;
    case LV_EVENT_PRESSING: {
        lv_point_t v;
        lv_indev_get_vect(lv_indev_get_act(), &v);
        if (v.y == 0) break;
        if (!obj->roller_moved) obj->roller_text_y = text_y(obj);
        obj->roller_text_y += v.y;
        obj->roller_moved = true;
        _lv_obj_mark_dirty(obj);
        break;
    }
    case LV_EVENT_RELEASED: select_on_release(obj, static_cast<lv_indev_t *>(lv_event_get_param(e))); break;
    case LV_EVENT_PRESS_LOST: refresh_position(obj, LV_ANIM_ON, text_y(obj)); break;
    default: break;
    }
}

// The band of the selected row: as high as the mean of the main and selected
// fonts plus the line spacing, centred on the roller.
void sel_area(const lv_obj_t *obj, lv_area_t *a)
{
    lv_coord_t main_h = lv_font_get_line_height(font_of(obj, LV_PART_MAIN));
    lv_coord_t sel_h = lv_font_get_line_height(font_of(obj, LV_PART_SELECTED));
    lv_coord_t d = (main_h + sel_h) / 2 + lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    a->x1 = obj->coords.x1;
    a->x2 = obj->coords.x2;
    a->y1 = obj->coords.y1 + lv_area_get_height(&obj->coords) / 2 - d / 2;
    a->y2 = a->y1 + d;
}

void draw_text_clipped(lv_draw_ctx_t *ctx, const lv_area_t *clip, const lv_area_t *box, const char *text,
                       const lv_font_t *font, lv_color_t color, lv_opa_t opa, lv_coord_t line_space,
                       lv_text_align_t align)
{
    lv_area_t saved = ctx->clip;
    if (_lv_area_intersect(&ctx->clip, &saved, clip))
        lv_draw_text(ctx, box, text, font, color, opa, 0, line_space, align, false);
    ctx->clip = saved;
}

} // namespace

void _lv_roller_draw(lv_draw_ctx_t *ctx, lv_obj_t *obj, lv_opa_t opa)
{
    lv_area_t sel;
    sel_area(obj, &sel);
    lv_opa_t sel_bg = lv_opa_mul(opa, lv_obj_get_style_bg_opa(obj, LV_PART_SELECTED));
    if (sel_bg)
        lv_draw_rect_fill(ctx, &sel, lv_obj_get_style_radius(obj, LV_PART_SELECTED),
                          lv_obj_get_style_bg_color(obj, LV_PART_SELECTED), sel_bg);

    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    const char *text = obj->options.c_str();
    const lv_font_t *font = font_of(obj, LV_PART_MAIN);
    const lv_coord_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    lv_text_align_t align = lv_obj_get_style_text_align(obj, LV_PART_MAIN);
    lv_area_t box = {content.x1, content.y1 + text_y(obj), content.x2, LV_COORD_MAX / 2};
    lv_opa_t text_opa = lv_opa_mul(opa, lv_obj_get_style_text_opa(obj, LV_PART_MAIN));
    lv_color_t color = lv_obj_get_style_text_color(obj, LV_PART_MAIN);
    // The plain rows above and below the selected band.
    lv_area_t above = {obj->coords.x1, obj->coords.y1, obj->coords.x2, sel.y1};
    lv_area_t below = {obj->coords.x1, sel.y2, obj->coords.x2, obj->coords.y2};
    draw_text_clipped(ctx, &above, &box, text, font, color, text_opa, line_space, align);
    draw_text_clipped(ctx, &below, &box, text, font, color, text_opa, line_space, align);

    // In the band, the same text in the selected font, scaled about the middle
    // line so that the row crossing it lines up with the plain text's row.
    const lv_font_t *sfont = font_of(obj, LV_PART_SELECTED);
    lv_coord_t main_h = lv_font_get_line_height(font), sel_h = lv_font_get_line_height(sfont);
    lv_coord_t pitch = main_h + line_space, spitch = sel_h + line_space;
    lv_coord_t mid = obj->coords.y1 + lv_area_get_height(&obj->coords) / 2;
    int64_t row_at_mid = (int64_t)(mid - box.y1 - main_h / 2) * 256 / pitch; // rows, ×256
    lv_area_t sbox = box;
    sbox.y1 = mid - sel_h / 2 - (lv_coord_t)(row_at_mid * spitch / 256);
    lv_area_t band;
    if (_lv_area_intersect(&band, &sel, &obj->coords))
        draw_text_clipped(ctx, &band, &sbox, text, sfont, lv_obj_get_style_text_color(obj, LV_PART_SELECTED),
                          lv_opa_mul(opa, lv_obj_get_style_text_opa(obj, LV_PART_SELECTED)), line_space, align);
}

void _lv_roller_self_size(const lv_obj_t *obj, lv_coord_t *w, lv_coord_t *h)
{
    lv_point_t size;
    lv_txt_get_size(&size, obj->options.c_str(), font_of(obj, LV_PART_MAIN), 0,
                    lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), LV_COORD_MAX, 0);
    *w = size.x;
    *h = size.y;
}

extern "C" {

lv_obj_t *lv_roller_create(lv_obj_t *parent)
{
    lv_obj_t *obj = _lv_obj_alloc(&lv_roller_class, parent);
    // The roller turns itself: it neither scrolls nor passes vertical drags on.
    obj->flags &= ~(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN_VER);
    obj->flags |= LV_OBJ_FLAG_SCROLL_ON_FOCUS;
    lv_roller_set_options(obj, "Option 1\nOption 2\nOption 3\nOption 4\nOption 5", LV_ROLLER_MODE_NORMAL);
    return obj;
}

void lv_roller_set_options(lv_obj_t *obj, const char *options, lv_roller_mode_t mode)
{
    if (!lv_obj_check_type(obj, &lv_roller_class) || !options) return;
    uint32_t cnt = 1;
    for (const char *p = options; *p; p++) cnt += *p == '\n';
    obj->roller_mode = mode;
    if (mode == LV_ROLLER_MODE_INFINITE) {
        obj->options.clear();
        for (uint32_t i = 0; i < inf_pages; i++) {
            if (i) obj->options += '\n';
            obj->options += options;
        }
        obj->option_cnt = cnt * inf_pages;
    } else {
        obj->options = options;
        obj->option_cnt = cnt;
    }
    obj->sel_opt = obj->sel_opt_orig = 0;
    refresh_position(obj, LV_ANIM_OFF, 0);
}

// In an endless roller an option number below the count means that option on
// the page shown, on the side nearer the current one; a larger number is a row
// of all the pages. Either is kept within the rows there are.
void lv_roller_set_selected(lv_obj_t *obj, uint16_t sel_opt, lv_anim_enable_t anim)
{
    if (!lv_obj_check_type(obj, &lv_roller_class) || obj->option_cnt == 0) return;
    const lv_coord_t shown = text_y(obj);
    uint32_t sel = sel_opt;
    if (obj->roller_mode == LV_ROLLER_MODE_INFINITE) {
        uint32_t real = real_count(obj);
        uint32_t page = obj->sel_opt / real;
        if (sel < real) {
            int32_t act = (int32_t)(obj->sel_opt - page * real);
            int32_t s = (int32_t)sel;
            if (LV_ABS(act - s) > (int32_t)real / 2) s += act > s ? (int32_t)real : -(int32_t)real;
            sel = (uint32_t)LV_MAX(0, s + (int32_t)(real * page));
        }
    }
    obj->sel_opt = LV_MIN(sel, obj->option_cnt - 1);
    obj->sel_opt_orig = obj->sel_opt;
    refresh_position(obj, anim, shown);
}

void lv_roller_set_visible_row_count(lv_obj_t *obj, uint8_t row_cnt)
{
    lv_coord_t border = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_obj_set_height(obj, pitch_of(obj) * row_cnt + 2 * border);
}

uint16_t lv_roller_get_selected(const lv_obj_t *obj)
{
    uint32_t real = real_count(obj);
    if (real == 0) return 0;
    return (uint16_t)(obj->roller_mode == LV_ROLLER_MODE_INFINITE ? obj->sel_opt % real : obj->sel_opt);
}

void lv_roller_get_selected_str(const lv_obj_t *obj, char *buf, uint32_t buf_size)
{
    if (!buf || buf_size == 0) return;
    uint32_t line = obj->sel_opt, i = 0;
    const std::string &s = obj->options;
    size_t pos = 0;
    while (i < line && pos < s.size()) {
        if (s[pos++] == '\n') i++;
    }
    size_t end = s.find('\n', pos);
    if (end == std::string::npos) end = s.size();
    size_t n = LV_MIN(end - pos, (size_t)buf_size - 1);
    memcpy(buf, s.data() + pos, n);
    buf[n] = '\0';
}

const char *lv_roller_get_options(const lv_obj_t *obj) { return obj->options.c_str(); }

uint16_t lv_roller_get_option_cnt(const lv_obj_t *obj) { return (uint16_t)real_count(obj); }

} // extern "C"
