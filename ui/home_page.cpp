// The thermal view: its widgets, the one-second refresh of the overlays from
// the newest temperature matrix, the alarms, the notices and the first-start
// language dialog.
#include "home_page.h"

#include <algorithm>
#include <cstdio>

#include "date_time.h"
#include "dvom_7502.h"
#include "home_toolbar.h"
#include "interface_flags.h"
#include "ir_cv_120_90.h"
#include "language.h"
#include "photo_album.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

HomeInterfaceControls home;
TopToorbarControls top_toolbar;
BottomToolbarControls bottom_toolbar;
lv_timer_t *ui_HomePageTimer = nullptr;
lv_timer_t *sdcard_timer = nullptr;
lv_timer_t *save_pic_timer = nullptr;

namespace {

constexpr uint32_t kRefreshMs = 1000;
constexpr uint32_t kCardPollMs = 1000;
constexpr uint32_t kNoticeMs = 1500;
constexpr lv_coord_t kHandleHalf = 15;  // handles are 30x30, centred on the box corners
constexpr lv_coord_t kMarkHalf = 8;     // the 16x16 extreme marks
constexpr int kEdge = 30;               // label placement thresholds of the extreme marks
constexpr int kRightEdge = 290;

// The global marks stand on the extremes of the picture on the screen: from
// the page's build until its first picture the newest matrix may be one from
// before the view was left (another scene, another range), so the marks stay
// hidden until the first picture and a matrix to place them by have come.
bool marks_placed = false;

// Kept between refreshes and visits.
char last_area_max_temp[20] = "";
char last_area_min_temp[20] = "";
Point last_max_pos = {0, 0};
Point last_min_pos = {0, 0};
uint8_t sd_first_run = 1;
int last_sd_status = -1;
lv_style_t handle_style;
bool handle_style_ready = false;
lv_style_t choice_style;
bool choice_style_ready = false;

const lv_img_dsc_t *const swatch_src[] = {
    &arctic_icon, &iron_hot_icon, &iron_red_icon, &rainbow_icon, &lava_icon, &black_hot_icon, &white_hot_icon,
};

void no_scroll(lv_obj_t *obj)
{
    lv_obj_set_scrollbar_mode(obj, LV_SCROLLBAR_MODE_OFF);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
}

// A label with a filled background: the look of the top bar's values and of
// the notices.
lv_obj_t *boxed_label(lv_obj_t *parent, lv_coord_t w, lv_coord_t h, const lv_font_t *font, lv_color_t bg,
                      lv_opa_t opa, lv_coord_t pad_top, lv_coord_t radius)
{
    lv_obj_t *label = ui_white_label(parent, font, "");
    lv_obj_set_size(label, w, h);
    lv_obj_set_style_bg_color(label, bg, 0);
    lv_obj_set_style_bg_opa(label, opa, 0);
    lv_obj_set_style_pad_top(label, pad_top, 0);
    lv_obj_set_style_radius(label, radius, 0);
    return label;
}

// The label beside its mark on one side, inside the screen: the side rules
// keep a label off the top, left and right edges, but a mark in a bottom
// corner (on a uniform scene both extremes sit on the last pixel) put a label
// beside it half below the screen, and one below a mark in a top corner half
// past the side. Gives the label's area, with the layout of the screen up to
// date but for the label's own move back inside.
lv_area_t align_extreme_label(lv_obj_t *label, lv_obj_t *img, MarkLabelSide side)
{
    switch (side) {
    case MARK_LABEL_BELOW: lv_obj_align_to(label, img, LV_ALIGN_OUT_BOTTOM_MID, 0, 0); break;
    case MARK_LABEL_RIGHT: lv_obj_align_to(label, img, LV_ALIGN_OUT_RIGHT_MID, 0, 1); break;
    case MARK_LABEL_LEFT: lv_obj_align_to(label, img, LV_ALIGN_OUT_LEFT_MID, 0, 1); break;
    default: lv_obj_align_to(label, img, LV_ALIGN_TOP_MID, 0, -15); break;
    }
    lv_obj_update_layout(label);
    const lv_coord_t w = lv_obj_get_width(label), h = lv_obj_get_height(label);
    const lv_coord_t x = std::clamp<lv_coord_t>(lv_obj_get_x(label), 0, std::max<lv_coord_t>(0, IR_SCREEN_W - w));
    const lv_coord_t y = std::clamp<lv_coord_t>(lv_obj_get_y(label), 0, std::max<lv_coord_t>(0, IR_SCREEN_H - h));
    if (x != lv_obj_get_x(label) || y != lv_obj_get_y(label))
        lv_obj_set_pos(label, x, y);
    // The page is the screen: its positions are screen coordinates.
    return lv_area_t{x, y, static_cast<lv_coord_t>(x + w - 1), static_cast<lv_coord_t>(y + h - 1)};
}

// The readouts in the top rows that a label must not lie on: under the top
// bar it is hidden behind the bar's boxes, and over the clock line or the
// centre temperature the two texts run into each other. False when no such
// readout covers the area; else `*readout` is the area of one that does.
bool top_readout_under(const lv_area_t &a, lv_area_t *readout)
{
    lv_obj_t *const readouts[] = {home.top_tool_bar, home.label_time, home.label_temp};
    for (lv_obj_t *o : readouts) {
        if (!ui_shown(o))
            continue;
        lv_obj_get_coords(o, readout);
        lv_area_t common;
        if (_lv_area_intersect(&common, &a, readout))
            return true;
    }
    return false;
}

// The label of a global extreme beside its mark, away from the screen edges
// and clear of the readouts in the top rows: the top bar is the top edge for
// a label above its mark, which goes below its mark when it does not fit
// there (as in the top 30 rows); a label still lying on a readout (its mark
// under the bar or beside the clock) is moved down just clear of it.
void place_extreme_label(lv_obj_t *label, lv_obj_t *img, Point p)
{
    const MarkLabelSide side = mark_label_side(p);
    lv_area_t a = align_extreme_label(label, img, side);
    lv_area_t r;
    if (side == MARK_LABEL_ABOVE && top_readout_under(a, &r))
        a = align_extreme_label(label, img, MARK_LABEL_BELOW);
    // Each step moves the label further down, so the loop ends below them all.
    const lv_coord_t y = a.y1;
    while (top_readout_under(a, &r)) {
        a.y2 = static_cast<lv_coord_t>(a.y2 + r.y2 + 1 - a.y1);
        a.y1 = static_cast<lv_coord_t>(r.y2 + 1);
    }
    if (a.y1 != y)
        lv_obj_set_y(label, a.y1);
}

void place_extreme(lv_obj_t *label, lv_obj_t *img, const char *text, Point p)
{
    lv_label_set_text(label, text);
    lv_obj_set_pos(img, p.x - kMarkHalf, p.y - kMarkHalf);
    place_extreme_label(label, img, p);
}

// A region mark centred on the point the readout reports, its label above.
void place_region_mark(lv_obj_t *mark, lv_obj_t *label, const char *text, Point p)
{
    lv_obj_update_layout(mark);
    lv_obj_set_pos(mark, p.x - lv_obj_get_width(mark) / 2, p.y - lv_obj_get_height(mark) / 2);
    lv_label_set_text(label, text);
    lv_obj_align_to(label, mark, LV_ALIGN_OUT_TOP_MID, 0, 0);
}

// A global mark whose point lies inside the shown box (edges included) is
// hidden with its label, so it does not cover the box's own marks.
void limit_high_low_temp_mark(const s_temp_info &info)
{
    if (!ui_shown(home.select_box))
        return;
    const lv_coord_t x = lv_obj_get_x(home.select_box), y = lv_obj_get_y(home.select_box);
    const lv_coord_t w = lv_obj_get_width(home.select_box), h = lv_obj_get_height(home.select_box);
    auto inside = [&](Point p) { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; };
    if (interface_flags.high_temp_mark_flag) {
        const bool out = !inside(info.max_temp_point);
        ui_show(home.img_max_temp, out);
        ui_show(home.label_max_temp, out);
    }
    if (interface_flags.low_temp_mark_flag) {
        const bool out = !inside(info.min_temp_point);
        ui_show(home.img_min_temp, out);
        ui_show(home.label_min_temp, out);
    }
}

void update_meter_reading(void)
{
    if (!bottom_toolbar.voltage_label)
        return;
    // One consistent copy: the receive thread decodes into the record
    // meanwhile, and a value and a unit read apart can come from two frames.
    _dvom_obj d;
    dvom_snapshot(&d);
    if (d.numerical_state != DVOM_STATE_NUMBER && d.numerical_state < DVOM_STATES_COUNT)
        lv_label_set_text(bottom_toolbar.voltage_label, numerical_state_str[d.numerical_state]);
    else
        lv_label_set_text_fmt(bottom_toolbar.voltage_label, "%.*f", d.current.decimal_point, d.current.value);
    if (d.current.unit_ < DVOM_UNITS_COUNT)
        lv_label_set_text(bottom_toolbar.label_voltage_unit, unit_str[d.current.unit_]);
}

void save_pic_event_cb(lv_timer_t *timer)
{
    lv_timer_del(timer);
    save_pic_timer = nullptr;
    if (home.label_save_widget) {
        lv_obj_del(home.label_save_widget);
        home.label_save_widget = nullptr;
    }
}

// The one notice of the page: a new one replaces the text of one still up and
// restarts its 1.5 s.
void show_notice(TEXT_ID text, lv_coord_t w, lv_coord_t h, lv_coord_t pad_top)
{
    if (!home.main_page)
        return;
    if (!home.label_save_widget) {
        home.label_save_widget =
            boxed_label(home.main_page, w, h, font_info_14.font, lv_color_hex(0x3B3B3B), 127, pad_top, 3);
        lv_obj_set_style_border_width(home.label_save_widget, 0, 0);
        lv_obj_set_style_shadow_width(home.label_save_widget, 0, 0);
        ui_clear_on_delete(home.label_save_widget, reinterpret_cast<void **>(&home.label_save_widget));
    }
    lv_obj_set_size(home.label_save_widget, w, h);
    lv_obj_set_style_pad_top(home.label_save_widget, pad_top, 0);
    lv_obj_center(home.label_save_widget);
    lv_obj_move_foreground(home.label_save_widget);
    lv_label_set_text(home.label_save_widget, get_label_text(text));
    if (save_pic_timer)
        lv_timer_reset(save_pic_timer);
    else
        save_pic_timer = lv_timer_create(save_pic_event_cb, kNoticeMs, nullptr);
}

void show_sd_notify(int present) { show_notice(present ? TEXT_ID_SDCARD_IN : TEXT_ID_SDCARD_OUT, 116, 38, 12); }

void sdcard_detect(lv_timer_t *)
{
    const int status = is_sdcard_mounted();
    if (sd_first_run)
        sd_first_run = 0;
    else if (status != last_sd_status)
        show_sd_notify(status);
    last_sd_status = status;
}

void create_select_box(lv_obj_t *parent)
{
    home.select_box = lv_obj_create(parent);
    lv_obj_t *box = home.select_box;
    lv_obj_set_size(box, interface_flags.select_box_width, interface_flags.select_box_height);
    lv_obj_set_style_bg_opa(box, LV_OPA_TRANSP, 0);
    lv_obj_set_style_radius(box, 0, 0);
    lv_obj_set_style_border_width(box, 1, 0);
    lv_obj_set_style_border_color(box, lv_color_white(), 0);
    no_scroll(box);
    lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_clip_corner(box, false, 0);
    lv_obj_add_event_cb(box, drag_box_event_cb, LV_EVENT_ALL, nullptr);

    home.high_temp_mark = lv_img_create(parent);
    lv_img_set_src(home.high_temp_mark, &max_temp_icon);
    home.low_temp_mark = lv_img_create(parent);
    lv_img_set_src(home.low_temp_mark, &min_temp_icon);
    home.high_temp_mark_label = ui_white_label(parent, font_info_14.font, "");
    home.low_temp_mark_label = ui_white_label(parent, font_info_14.font, "");
    place_region_mark(home.high_temp_mark, home.high_temp_mark_label, last_area_max_temp, last_max_pos);
    place_region_mark(home.low_temp_mark, home.low_temp_mark_label, last_area_min_temp, last_min_pos);

    lv_obj_t *const region[] = {home.high_temp_mark, home.low_temp_mark, home.high_temp_mark_label,
                                home.low_temp_mark_label};
    for (lv_obj_t *o : region)
        ui_show(o, false);
    if (!interface_flags.show_select_box_flag) {
        ui_show(box, false);
        return;
    }
    for (lv_obj_t *o : region)
        ui_show(o, true);
    lv_obj_set_pos(box, interface_flags.select_box_pos_x, interface_flags.select_box_pos_y);
}

void create_corner_circles(lv_obj_t *parent)
{
    if (!handle_style_ready) {
        lv_style_init(&handle_style);
        handle_style_ready = true;
    }
    lv_style_set_radius(&handle_style, 20);
    lv_style_set_border_width(&handle_style, 1);
    lv_style_set_shadow_width(&handle_style, 0);
    lv_style_set_bg_color(&handle_style, lv_color_hex(0xFFFF00));
    lv_style_set_border_color(&handle_style, lv_color_hex(0xFFFF00));
    lv_style_set_bg_opa(&handle_style, 127);
    for (lv_obj_t *&handle : home.corner_circles_btn) {
        handle = lv_btn_create(parent);
        lv_obj_set_size(handle, 30, 30);
        lv_obj_add_style(handle, &handle_style, 0);
        lv_obj_move_foreground(handle);
        ui_show(handle, interface_flags.show_corner_circles_flag);
        lv_obj_add_event_cb(handle, drag_circles_event_cb, LV_EVENT_PRESSING, nullptr);
        lv_obj_add_event_cb(handle, corner_circles_event_cb, LV_EVENT_PRESSED, nullptr);
    }
    update_pos();
}

void create_mark(lv_obj_t *parent)
{
    home.label_mark = lv_obj_create(parent);
    lv_obj_t *mark = home.label_mark;
    lv_obj_set_size(mark, 20, 25);
    lv_obj_set_style_radius(mark, 0, 0);
    lv_obj_set_style_bg_color(mark, lv_color_hex(0xFFFF00), 0);
    // The lock outlives the page: a locked mark comes back without its
    // background, so the look tells the user it will not follow the pointer.
    lv_obj_set_style_bg_opa(mark, spot_mark_opa(), 0);
    lv_obj_set_style_border_width(mark, 0, 0);
    no_scroll(mark);
    lv_obj_add_flag(mark, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_pos(mark, interface_flags.drag_mark_pos_x, interface_flags.drag_mark_pos_y);
    lv_obj_t *icon = lv_img_create(mark);
    lv_img_set_src(icon, &mark_icon);
    lv_obj_center(icon);
    home.label_mark_temp = ui_white_label(parent, font_info_14.font, "");
    lv_label_set_text_fmt(home.label_mark_temp, "%.1f℃", 22.1);
    if (interface_flags.show_drag_mark_flag) {
        ui_show(mark, true);
        ui_show(home.label_mark_temp, true);
    } else {
        lv_obj_center(mark);
        ui_show(mark, false);
        ui_show(home.label_mark_temp, false);
    }
    lv_obj_align_to(home.label_mark_temp, mark, LV_ALIGN_OUT_TOP_MID, 0, 0);
    lv_obj_add_event_cb(mark, drag_mark_event_cb, LV_EVENT_ALL, nullptr);
}

void Show_top_tool_bar(lv_obj_t *parent, const s_temp_info &info)
{
    lv_obj_t *bar = lv_obj_create(parent);
    home.top_tool_bar = bar;
    lv_obj_set_size(bar, 320, 30);
    lv_obj_align(bar, LV_ALIGN_TOP_MID, 0, 0);
    lv_obj_set_style_bg_color(bar, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(bar, 127, 0);
    lv_obj_set_style_border_width(bar, 0, 0);
    lv_obj_set_style_radius(bar, 0, 0);
    lv_obj_set_style_pad_all(bar, 0, 0);
    no_scroll(bar);

    lv_obj_t *btn = lv_btn_create(bar);
    top_toolbar.multimeter_btn = btn;
    lv_obj_set_size(btn, 32, 24);
    lv_obj_align(btn, LV_ALIGN_LEFT_MID, 5, 0);
    lv_obj_set_style_radius(btn, 2, 0);
    lv_obj_set_style_bg_color(btn, lv_color_hex(0x575757), 0);
    lv_obj_set_style_bg_opa(btn, 127, 0);
    lv_obj_set_style_border_width(btn, 0, 0);
    lv_obj_set_style_shadow_width(btn, 0, 0);
    lv_obj_t *mm = lv_img_create(btn);
    lv_img_set_src(mm, interface_flags.multimeter_flag ? &MM_icon_blue : &MM_icon);
    lv_obj_center(mm);
    lv_obj_add_event_cb(btn, top_btn_click_event_cb, LV_EVENT_PRESSED, mm);
    lv_obj_add_event_cb(btn, btn_click_event_cb, LV_EVENT_CLICKED, nullptr);

    auto value = [&](const char *text) {
        lv_obj_t *l = boxed_label(bar, 44, 16, font_info_12.font, lv_color_hex(0x4C3D46), LV_OPA_COVER, 3, 2);
        lv_label_set_text(l, text);
        return l;
    };
    top_toolbar.left_F = value(info.min_temp_value);
    lv_obj_align(top_toolbar.left_F, LV_ALIGN_LEFT_MID, 44, 0);
    const int emissivity = config_get()->measurement.emissivity;
    std::printf("emissivity:%d\n", emissivity);
    lv_obj_t *eps = value("");
    lv_label_set_text_fmt(eps, "ε= %.2f", emissivity / 100.0);
    lv_obj_set_pos(eps, 182, 7);
    top_toolbar.right_F = value(info.max_temp_value);
    lv_obj_set_pos(top_toolbar.right_F, 232, 7);

    top_toolbar.battery = lv_img_create(bar);
    lv_obj_align(top_toolbar.battery, LV_ALIGN_LEFT_MID, 284, 0);
    ui_update_battery_level(top_toolbar.battery);

    top_toolbar.swatches = lv_img_create(bar);
    set_swatches(interface_flags.left_pressed_btn_index);
    lv_obj_align_to(top_toolbar.swatches, top_toolbar.left_F, LV_ALIGN_OUT_RIGHT_MID, 6, 0);
}

void Show_bottom_voltage(lv_obj_t *parent)
{
    lv_obj_t *bar = lv_obj_create(parent);
    home.bottom_tool_bar = bar;
    lv_obj_set_size(bar, 222, 42);
    lv_obj_set_pos(bar, 49, 196);
    lv_obj_set_style_bg_color(bar, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(bar, 127, 0);
    lv_obj_set_style_radius(bar, 6, 0);
    lv_obj_set_style_border_width(bar, 0, 0);
    lv_obj_set_style_pad_all(bar, 0, 0);
    no_scroll(bar);
    lv_obj_t *icon = lv_img_create(bar);
    lv_img_set_src(icon, &A_icon);
    lv_obj_align(icon, LV_ALIGN_LEFT_MID, 16, 0);
    bottom_toolbar.voltage_label = ui_white_label(bar, font_info_34.font, "0.0000");
    lv_obj_center(bottom_toolbar.voltage_label);
    bottom_toolbar.label_voltage_unit = ui_white_label(bar, font_info_28.font, "v");
    lv_obj_align(bottom_toolbar.label_voltage_unit, LV_ALIGN_LEFT_MID, 171, 0);
    update_meter_reading();
    ui_show(bar, interface_flags.multimeter_flag);
}

lv_obj_t *alarm_window(lv_obj_t *parent, const lv_img_dsc_t *icon, TEXT_ID text)
{
    lv_obj_t *win = lv_obj_create(parent);
    lv_obj_remove_style_all(win);
    const bool english = interface_flags.language_flag == LANG_EN;
    lv_obj_set_size(win, english ? 130 : 110, english ? 35 : 34);
    lv_obj_align(win, LV_ALIGN_TOP_MID, 0, ALARM_WIN_Y);
    lv_obj_set_style_bg_color(win, lv_color_hex(0x383838), 0);
    lv_obj_set_style_bg_opa(win, 127, 0);
    lv_obj_set_style_radius(win, 4, 0);
    lv_obj_set_style_border_width(win, 0, 0);
    no_scroll(win);
    lv_obj_t *img = lv_img_create(win);
    lv_img_set_src(img, icon);
    lv_obj_align(img, LV_ALIGN_LEFT_MID, 6, 0);
    lv_obj_t *label = ui_white_label(win, english ? font_info_10.font : font_info_14.font, get_label_text(text));
    lv_obj_align(label, LV_ALIGN_LEFT_MID, english ? 35 : 40, 0);
    ui_show(win, false);
    return win;
}

void language_choice_event_cb(lv_event_t *e)
{
    const int lang = static_cast<int>(reinterpret_cast<intptr_t>(lv_event_get_user_data(e)));
    interface_flags.language_flag = static_cast<uint8_t>(lang);
    set_language(lang);
    if (home.language_choice_win) {
        lv_obj_del(home.language_choice_win);
        home.language_choice_win = nullptr;
        // The thermal view is now under the finger: its release would open the toolbar.
        ui_wait_release(e);
    }
    config_get()->system.first_set_language = false;
    config_update();
    key_lock = 0;
}

void Show_language_choice(lv_obj_t *parent)
{
    lv_obj_t *win = lv_obj_create(parent);
    home.language_choice_win = win;
    lv_obj_set_size(win, 320, 240);
    lv_obj_set_pos(win, 0, 0);
    lv_obj_set_style_radius(win, 0, 0);
    lv_obj_set_style_border_width(win, 0, 0);
    lv_obj_set_style_bg_color(win, lv_color_black(), 0);
    no_scroll(win);
    lv_obj_t *title = ui_white_label(win, font_info_20.font, "Language");
    lv_obj_set_pos(title, 99, 55);
    if (!choice_style_ready) {
        lv_style_init(&choice_style);
        choice_style_ready = true;
    }
    lv_style_set_radius(&choice_style, 4);
    lv_style_set_border_width(&choice_style, 0);
    lv_style_set_bg_color(&choice_style, lv_color_hex(0x3B3B3B));
    lv_style_set_bg_opa(&choice_style, LV_OPA_COVER);
    lv_style_set_text_color(&choice_style, lv_color_white());
    lv_style_set_text_align(&choice_style, LV_TEXT_ALIGN_CENTER);
    lv_style_set_text_font(&choice_style, font_info_14.font);
    lv_style_set_pad_top(&choice_style, 8);
    struct {
        const char *text;
        lv_coord_t x;
        int lang;
    } const choices[] = {{"中文", 30, LANG_CN}, {"English", 160, LANG_EN}};
    for (const auto &c : choices) {
        lv_obj_t *l = lv_label_create(win);
        lv_label_set_text(l, c.text);
        lv_obj_add_style(l, &choice_style, 0);
        lv_obj_set_size(l, 100, 32);
        lv_obj_set_pos(l, c.x, 103);
        lv_obj_add_flag(l, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(l, language_choice_event_cb, LV_EVENT_PRESSED,
                            reinterpret_cast<void *>(static_cast<intptr_t>(c.lang)));
    }
}

}  // namespace

MarkLabelSide mark_label_side(Point p)
{
    if (p.y < kEdge)
        return MARK_LABEL_BELOW;
    if (p.x < kEdge)
        return MARK_LABEL_RIGHT;
    if (p.x > kRightEdge)
        return MARK_LABEL_LEFT;
    return MARK_LABEL_ABOVE;
}

void set_swatches(int index)
{
    if (index < 1 || index > 7) {
        std::puts("error palette_type");
        return;
    }
    if (top_toolbar.swatches)
        lv_img_set_src(top_toolbar.swatches, swatch_src[index - 1]);
}

void update_pos(void)
{
    if (!home.select_box)
        return;
    lv_obj_update_layout(home.select_box);
    const lv_coord_t x = lv_obj_get_x(home.select_box), y = lv_obj_get_y(home.select_box);
    const lv_coord_t w = lv_obj_get_width(home.select_box), h = lv_obj_get_height(home.select_box);
    const lv_coord_t xs[4] = {x, x + w, x, x + w};
    const lv_coord_t ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i)
        if (home.corner_circles_btn[i])
            lv_obj_set_pos(home.corner_circles_btn[i], xs[i] - kHandleHalf, ys[i] - kHandleHalf);
}

void Show_home_main_win(void)
{
    const s_temp_info info = GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0});
    if (!home.main_page)
        home.main_page = lv_obj_create(nullptr);
    lv_obj_t *page = home.main_page;
    lv_obj_set_size(page, 320, 240);
    lv_obj_center(page);
    no_scroll(page);

    home.main_bg = lv_img_create(page);
    lv_obj_center(home.main_bg);
    lv_obj_t *centre = lv_img_create(page);
    lv_img_set_src(centre, &mark_icon);
    lv_obj_center(centre);

    home.label_time = ui_white_label(page, font_info_14.font, "");
    lv_obj_set_pos(home.label_time, 196, 36);
    const DateTime t = get_time_date();
    lv_label_set_text_fmt(home.label_time, "%d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);

    home.label_temp = boxed_label(page, 66, 24, font_info_17.font, lv_color_hex(0x272625), 229, 4, 3);
    lv_obj_set_pos(home.label_temp, 10, 34);
    lv_label_set_text(home.label_temp, info.center_temp_value);

    home.color_type = ui_white_label(page, font_info_14.font, " ");

    home.img_min_temp = lv_img_create(page);
    lv_img_set_src(home.img_min_temp, &min_temp_icon);
    lv_obj_set_pos(home.img_min_temp, 94, 46);
    home.label_min_temp = ui_white_label(page, font_info_14.font, info.min_temp_value);
    lv_obj_align_to(home.label_min_temp, home.img_min_temp, LV_ALIGN_TOP_MID, 0, -15);
    home.img_max_temp = lv_img_create(page);
    lv_img_set_src(home.img_max_temp, &max_temp_icon);
    lv_obj_set_pos(home.img_max_temp, 259, 130);
    home.label_max_temp = ui_white_label(page, font_info_14.font, info.max_temp_value);
    lv_obj_align_to(home.label_max_temp, home.img_max_temp, LV_ALIGN_TOP_MID, 0, -15);

    create_select_box(page);
    create_corner_circles(page);
    create_mark(page);

    Show_top_tool_bar(page, info);
    Show_bottom_voltage(page);
    home.low_temp_info_win = alarm_window(page, &low_temp_icon, TEXT_ID_LOW_TEMP_ALARM);
    home.high_temp_info_win = alarm_window(page, &high_temp_icon, TEXT_ID_HIGH_TEMP_ALARM);

    if (config_get()->system.first_set_language) {
        Show_language_choice(page);
        key_lock = 1;
    }

    lv_obj_add_flag(home.main_bg, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(home.main_bg, main_page_click_event_cb, LV_EVENT_RELEASED, nullptr);

    // The places and texts above are the build's, not the picture's: the marks
    // come up with the first picture (those switched on in the settings).
    for (lv_obj_t *o : {home.label_max_temp, home.img_max_temp, home.label_min_temp, home.img_min_temp})
        ui_show(o, false);
    marks_placed = false;

    ui_HomePageTimer = lv_timer_create(home_page_timer_cb, kRefreshMs, nullptr);
    sdcard_timer = lv_timer_create(sdcard_detect, kCardPollMs, nullptr);
}

void home_page_timer_cb(lv_timer_t *) { home_page_refresh(); }

s_temp_info home_page_refresh(void)
{
    // The region measured is the box itself, so the extremes found lie inside
    // the box the user sees and the marks sit on them.
    lv_obj_update_layout(home.main_page);
    const lv_coord_t bx = lv_obj_get_x(home.select_box), by = lv_obj_get_y(home.select_box);
    const Point top_left = {bx, by};
    const Point bottom_right = {bx + lv_obj_get_width(home.select_box), by + lv_obj_get_height(home.select_box)};
    const Point spot = {lv_obj_get_x(home.label_mark) + lv_obj_get_width(home.label_mark) / 2,
                        lv_obj_get_y(home.label_mark) + lv_obj_get_height(home.label_mark) / 2};
    const s_temp_info info = GetTemperature(true, true, spot, top_left, bottom_right);

    const AlarmSettings &alarms = config_get()->temperature.alarms;
    bool low_on = false, high_on = false;
    if (alarms.enable_low) {
        std::printf("alarms.low_temp:%d\n", alarms.low_temp);
        std::printf("temp_info.min_temp:%f\n", info.min_temp);
        low_on = info.min_temp <= alarms.low_temp;
    }
    if (alarms.enable_high) {
        std::printf("alarms.high_temp:%d\n", alarms.high_temp);
        std::printf("temp_info.max_temp:%f\n", info.max_temp);
        high_on = info.max_temp >= alarms.high_temp;
    }
    ui_show(home.low_temp_info_win, low_on);
    lv_obj_align(home.high_temp_info_win, LV_ALIGN_TOP_MID, 0, low_on && high_on ? ALARM_WIN_Y_BELOW : ALARM_WIN_Y);
    ui_show(home.high_temp_info_win, high_on);

    lv_label_set_text(home.label_temp, info.center_temp_value);
    place_extreme(home.label_min_temp, home.img_min_temp, info.min_temp_value, info.min_temp_point);
    place_extreme(home.label_max_temp, home.img_max_temp, info.max_temp_value, info.max_temp_point);
    // A readout without a matrix has no extremes to mark.
    if (!marks_placed && lv_img_get_src(home.main_bg) != nullptr && info.max_temp_value[0] != '\0') {
        marks_placed = true;
        ui_show(home.img_max_temp, interface_flags.high_temp_mark_flag);
        ui_show(home.label_max_temp, interface_flags.high_temp_mark_flag);
        ui_show(home.img_min_temp, interface_flags.low_temp_mark_flag);
        ui_show(home.label_min_temp, interface_flags.low_temp_mark_flag);
    }
    if (marks_placed)
        limit_high_low_temp_mark(info);
    lv_label_set_text(home.label_mark_temp, info.temp_value);

    snprintf(last_area_max_temp, sizeof last_area_max_temp, "%s", info.max_region_temp_value);
    snprintf(last_area_min_temp, sizeof last_area_min_temp, "%s", info.min_region_temp_value);
    last_max_pos = info.max_region_temp_point;
    last_min_pos = info.min_region_temp_point;
    place_region_mark(home.high_temp_mark, home.high_temp_mark_label, last_area_max_temp, last_max_pos);
    place_region_mark(home.low_temp_mark, home.low_temp_mark_label, last_area_min_temp, last_min_pos);

    lv_label_set_text(top_toolbar.left_F, info.min_temp_value);
    lv_label_set_text(top_toolbar.right_F, info.max_temp_value);
    update_meter_reading();
    ui_update_battery_level(top_toolbar.battery);
    return info;
}

void Show_save_pic(void) { show_capture_result(is_sdcard_mounted()); }

// A picture that could not be written (card full or gone mid-write, no memory
// for the snapshot) must not be reported as saved; the card notice is the
// nearest the device has to say it.
void show_capture_result(int saved) { show_notice(saved ? TEXT_ID_IMAGE_SAVED : TEXT_ID_NO_SDCARD, 106, 28, 7); }

void Show_high_low_temp_info_win(void) {}

void Home_page_deinit(void)
{
    // The box and handle visibility were saved by del_current_page before the
    // screen was cleaned.
    home_toolbars_deinit();
    lv_timer_t **const timers[] = {&ui_HomePageTimer, &save_pic_timer, &sdcard_timer};
    for (lv_timer_t **t : timers) {
        if (*t) {
            lv_timer_del(*t);
            *t = nullptr;
        }
    }
    interface_flags.left_show_flag = 0;
    interface_flags.right_show_flag = 0;
    // Every widget of the page went with the screen's children: no pointer to
    // one may outlive it.
    lv_obj_t *const screen = home.main_page;
    home = HomeInterfaceControls{};
    home.main_page = screen;
    top_toolbar = TopToorbarControls{};
    bottom_toolbar = BottomToolbarControls{};
}

void home_page_forget(void)
{
    home = HomeInterfaceControls{};
    top_toolbar = TopToorbarControls{};
    bottom_toolbar = BottomToolbarControls{};
    ui_HomePageTimer = sdcard_timer = save_pic_timer = nullptr;
    last_area_max_temp[0] = last_area_min_temp[0] = '\0';
    last_max_pos = last_min_pos = Point{0, 0};
    marks_placed = false;
    sd_first_run = 1;
    last_sd_status = -1;
    if (handle_style_ready)
        lv_style_reset(&handle_style);
    if (choice_style_ready)
        lv_style_reset(&choice_style);
    handle_style_ready = choice_style_ready = false;
}
