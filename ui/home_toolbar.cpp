// The thermal view's toolbars and gestures: the bottom buttons, the palette
// and tool toolbars with their 5 s hide timer, the clear-marks dialog, the
// spot mark's drag and lock, the region box's drag and its corner-handle
// resize.
#include "home_toolbar.h"

#include <cstdio>

#include "home_page.h"
#include "interface_flags.h"
#include "language.h"
#include "system_config.h"
#include "ui.h"
#include "ui_img.h"
#include "ui_pages.h"

// The toolbar code finds a pressed button by comparing the event target with these slots. A slot
// is null while its button does not exist, so a closed toolbar cannot match a real target.
LeftToolbarControls left_toolbar;
RightToolbarControls right_toolbar;
// One timer serves both toolbars and the bottom buttons; it is null when none runs. Its creation,
// restart and deletion test this pointer first, so it must be nulled whenever the timer is
// deleted.
lv_timer_t *toolbar_timer = nullptr;
// 1 while the bottom buttons are up. A click on the page reads it to decide between building them
// and removing everything.
uint8_t bottom_show_flag = 0;

// A row's position plus one is the palette index kept in left_pressed_btn_index and passed to
// set_swatches, so reordering rows changes which palette a stored index means. The first field is
// the address of a slot, not a button, because the buttons are created anew at each opening of the
// toolbar.
const PaletteButton palette_buttons[PALETTE_COUNT] = {
    {&left_toolbar.btn_arctic, COLOR_ARCTIC, TEXT_ID_ARCTIC, &left_btn1_bg},
    {&left_toolbar.btn_hot_iron, COLOR_IRON_HOT, TEXT_ID_HOT_IRON, &left_btn2_bg},
    {&left_toolbar.btn_iron_oxide_red, COLOR_IRON_RED, TEXT_ID_IRON_RED, &left_btn3_bg},
    {&left_toolbar.btn_rainbow, COLOR_RAINBOW, TEXT_ID_RAINBOW, &left_btn4_bg},
    {&left_toolbar.btn_lava, COLOR_LAVA, TEXT_ID_LAVA, &left_btn5_bg},
    {&left_toolbar.btn_black_hot, COLOR_BLACK_HOT, TEXT_ID_BLACK_HOT, &left_btn6_bg},
    {&left_toolbar.btn_incandescence, COLOR_WHITE_HOT, TEXT_ID_WHITE_HOT, &left_btn7_bg},
};

namespace {

constexpr lv_coord_t kScreenW = 320;
constexpr lv_coord_t kScreenH = 240;
constexpr lv_coord_t kToolbarBtn = 36;
constexpr lv_coord_t kBottomBtn = 42;
constexpr lv_opa_t kDim = 127;
// Background opacity of the spot mark while it can be dragged, about 30 % of 255. Once locked the
// background is fully transparent, which is how the user tells the two states apart.
constexpr lv_opa_t kSpotUnlockedOpa = 76;
constexpr uint32_t kSelected = 0x0096FF;
constexpr uint32_t kHandleIdle = 0xFFFF00;
constexpr uint32_t kHandleActive = 0xFF0000;

// LVGL objects keep a pointer to a style and do not copy it, so both styles must outlive the
// buttons that use them and cannot be locals of the functions that build the toolbars.
lv_style_t left_btn_style;
lv_style_t select_box_btn_style;
// The spot mark's lock (1 = locked); kept across visits of the view.
uint8_t click_flag = 0;

struct ToolButton {
    lv_obj_t **btn;
    const lv_img_dsc_t *icon;
};
// As in the palette table, the position plus one is the stored index: btn_erase is 1 and btn_4 is
// 4. The order is also the order from top to bottom in the toolbar.
const ToolButton tool_buttons[4] = {
    {&right_toolbar.btn_erase, &right_btn1_bg},
    {&right_toolbar.btn_2, &right_btn2_bg},
    {&right_toolbar.btn_3, &right_btn3_bg},
    {&right_toolbar.btn_4, &right_btn4_bg},
};

// Called on button presses and when a palette scroll begins, so the hide delay counts from the
// last use and not from the opening.
void restart_toolbar_timer(void)
{
    // No toolbar is up when none runs (a click on the meter button alone):
    // there is nothing to restart.
    if (toolbar_timer)
        lv_timer_reset(toolbar_timer);
}

// A translucent black bar or button: no border, no shadow.
void dim_box(lv_obj_t *obj, lv_coord_t w, lv_coord_t h, lv_coord_t radius)
{
    lv_obj_set_size(obj, w, h);
    lv_obj_set_style_radius(obj, radius, 0);
    lv_obj_set_style_bg_color(obj, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(obj, kDim, 0);
    lv_obj_set_style_border_width(obj, 0, 0);
    lv_obj_set_style_shadow_width(obj, 0, 0);
}

lv_obj_t *centred_img(lv_obj_t *parent, const lv_img_dsc_t *src)
{
    lv_obj_t *img = lv_img_create(parent);
    lv_img_set_src(img, src);
    lv_obj_center(img);
    return img;
}

// A toolbar: 42x160, translucent black, without scrollbar.
lv_obj_t *toolbar(lv_obj_t *parent, lv_coord_t x)
{
    lv_obj_t *bar = lv_obj_create(parent);
    dim_box(bar, 42, 160, 4);
    // With y 33 and a height of 160 the bar ends at 193, 3 px above the bottom buttons, which
    // start at 196.
    lv_obj_set_pos(bar, x, 33);
    lv_obj_set_scrollbar_mode(bar, LV_SCROLLBAR_MODE_OFF);
    return bar;
}

// A 36x36 toolbar button with its icon, the first at the top, each next one
// 2 px below the one before.
lv_obj_t *toolbar_button(lv_obj_t *bar, lv_obj_t *above, lv_style_t *style, const lv_img_dsc_t *icon)
{
    lv_obj_t *btn = lv_btn_create(bar);
    lv_obj_add_style(btn, style, 0);
    lv_obj_set_size(btn, kToolbarBtn, kToolbarBtn);
    // The alignment reads where the previous button lies, so buttons must be created from top to
    // bottom. The first one is placed against the bar's content area, and the negative offset
    // lifts it above that area's top edge.
    if (above)
        lv_obj_align_to(btn, above, LV_ALIGN_OUT_BOTTOM_MID, 0, 2);
    else
        lv_obj_align(btn, LV_ALIGN_TOP_MID, 0, -8);
    centred_img(btn, icon);
    // Palette and tool buttons share this one handler, which sorts them out by the tables. Actions
    // that belong to a single tool are attached separately in Show_right_tool_bar.
    lv_obj_add_event_cb(btn, btn_click_event_cb, LV_EVENT_CLICKED, nullptr);
    return btn;
}

void highlight(lv_obj_t *btn, bool on)
{
    lv_obj_set_style_bg_color(btn, lv_color_hex(on ? kSelected : 0x000000), 0);
    lv_obj_set_style_bg_opa(btn, on ? LV_OPA_COVER : LV_OPA_TRANSP, 0);
}

// Moves the highlight of a toolbar from its last pressed button to `btn`.
void select_button(lv_obj_t **last, lv_obj_t *btn)
{
    // Pressing the same button twice must leave it lit, hence the comparison before the old one is
    // cleared. *last must be null or a live button; closing the toolbar nulls it for that reason.
    highlight(btn, true);
    if (*last && *last != btn)
        highlight(*last, false);
    *last = btn;
}

lv_obj_t *palette_button(int index)
{
    // Index 0 means that no palette was picked yet and gives null, as does an index past the
    // table. The result is also null while the toolbar is closed, because the slot is empty then.
    return index >= 1 && index <= PALETTE_COUNT ? *palette_buttons[index - 1].btn : nullptr;
}

// The palette's name right of its button, or nothing for an index out of range.
void place_color_type(int index)
{
    lv_obj_t *btn = palette_button(index);
    if (!btn || !home.color_type)
        return;
    lv_label_set_text(home.color_type, get_label_text(static_cast<TEXT_ID>(palette_buttons[index - 1].name)));
    // The button may have just been created or scrolled, and LVGL calculates coordinates lazily.
    // Without this the label could be aligned to an old place. The alignment is done once and does
    // not follow the button, so later scrolling needs another call.
    lv_obj_update_layout(btn);
    lv_obj_align_to(home.color_type, btn, LV_ALIGN_OUT_RIGHT_MID, 6, 0);
}

void empty_color_type(void)
{
    if (home.color_type)
        lv_label_set_text(home.color_type, "");
}

// Each toolbar goes with its buttons: no pointer to one of them may outlive it.
void close_left_tool_bar(void)
{
    if (home.left_tool_bar) {
        // Deleting the bar deletes its buttons as children, so the slots and the last-pressed
        // pointer below would dangle if they were not cleared. left_pressed_btn_index is left
        // alone: it lets the next opening highlight the same palette again.
        lv_obj_del(home.left_tool_bar);
        home.left_tool_bar = nullptr;
    }
    left_toolbar = LeftToolbarControls{};
    interface_flags.left_show_flag = 0;
    interface_flags.left_last_pressed_btn = nullptr;
}

void close_right_tool_bar(void)
{
    if (home.right_tool_bar) {
        lv_obj_del(home.right_tool_bar);
        home.right_tool_bar = nullptr;
    }
    // The hide timer can close the toolbar while the clear-marks dialog is still open. Its handler
    // recognises yes and no by these two pointers; if they were lost, a press would be ignored and
    // the dialog would stay. The values follow the field order of RightToolbarControls, so a
    // change there must be repeated here.
    const RightToolbarControls kept = {nullptr, right_toolbar.btn_yes, right_toolbar.btn_no, nullptr, nullptr, nullptr};
    right_toolbar = kept;  // the dialog is not part of the toolbar
    interface_flags.right_show_flag = 0;
    interface_flags.right_last_pressed_btn = nullptr;
}

void remove_toolbars(void)
{
    // The addresses of the slots are taken so that the loop can null the record itself after
    // deleting a button, and a second call then finds nothing to delete.
    lv_obj_t **const buttons[] = {&bottom_toolbar.left_btn, &bottom_toolbar.right_btn};
    for (lv_obj_t **b : buttons) {
        if (*b) {
            lv_obj_del(*b);
            *b = nullptr;
        }
    }
    close_left_tool_bar();
    close_right_tool_bar();
    empty_color_type();
    // This also runs from inside the timer's own callback, where LVGL allows a timer to delete
    // itself.
    if (toolbar_timer) {
        lv_timer_del(toolbar_timer);
        toolbar_timer = nullptr;
    }
    bottom_show_flag = 0;
}

void colour_handle(lv_obj_t *handle, uint32_t rgb)
{
    const lv_color_t c = lv_color_hex(rgb);
    lv_obj_set_style_bg_color(handle, c, 0);
    lv_obj_set_style_border_color(handle, c, 0);
}

void hide_handles(void)
{
    for (lv_obj_t *h : home.corner_circles_btn) {
        if (!h)
            continue;
        colour_handle(h, kHandleIdle);
        ui_show(h, false);
    }
}

void put_mark_label_above(void)
{
    // The mark may have been moved just before, and its new coordinates must be in force before
    // the label is centred on its top edge. The label does not follow by itself, so moving the
    // mark needs this call afterwards.
    lv_obj_update_layout(home.label_mark);
    lv_obj_align_to(home.label_mark_temp, home.label_mark, LV_ALIGN_OUT_TOP_MID, 0, 0);
}

lv_coord_t clamp(lv_coord_t v, lv_coord_t lo, lv_coord_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Where a widget moved by `v` goes, kept whole on the screen.
lv_point_t dragged_to(lv_obj_t *obj, lv_point_t v)
{
    // The limit depends on the widget's size: one 40 px wide at x 270, moved by 20, would go to
    // 290 but is held at 320 - 40 = 280. The layout must be current, since position and size are
    // read from it.
    return {clamp(lv_obj_get_x(obj) + v.x, 0, kScreenW - lv_obj_get_width(obj)),
            clamp(lv_obj_get_y(obj) + v.y, 0, kScreenH - lv_obj_get_height(obj))};
}

// A gesture handler acts only for the pointer on its own widget.
bool pointer_on(lv_event_t *e, lv_obj_t *obj, lv_point_t *vect)
{
    // There is an active input device only while LVGL is handling input. The target test drops
    // events that came from another object. The vector is the movement since the previous reading,
    // not since the press, so callers add it to the current position.
    lv_indev_t *indev = lv_indev_get_act();
    if (!indev || !obj || lv_event_get_target(e) != obj)
        return false;
    lv_indev_get_vect(indev, vect);
    return true;
}

// Places a widget by its top-left corner on the page, whatever alignment it
// was given before: a widget centred once would otherwise take the new place as
// an offset from the centre and jump away from the pointer.
void place(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    lv_obj_set_align(obj, LV_ALIGN_TOP_LEFT);
    lv_obj_set_pos(obj, x, y);
}

// Moves and sizes of the region box in this code go through here, so that widget, stored rectangle
// and handles agree. The layout is updated before update_pos, so the handles are put on the
// corners of the new rectangle and not of the old one.
void set_box(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    place(home.select_box, x, y);
    lv_obj_set_size(home.select_box, w, h);
    interface_flags.select_box_pos_x = x;
    interface_flags.select_box_pos_y = y;
    interface_flags.select_box_width = w;
    interface_flags.select_box_height = h;
    lv_obj_update_layout(home.select_box);
    update_pos();
}

// A side of at least BOX_MIN_SIDE between lo and hi, taken from the end
// that moved.
void keep_min_side(lv_coord_t *lo, lv_coord_t *hi, bool lo_moved)
{
    if (*hi - *lo >= BOX_MIN_SIDE)
        return;
    if (lo_moved)
        *lo = *hi - BOX_MIN_SIDE;
    else
        *hi = *lo + BOX_MIN_SIDE;
}

}  // namespace

void ui_init_style(lv_style_t *style)
{
    // A zeroed static style has no properties and needs initialising. A style filled by an earlier
    // opening owns memory for its properties, which a new init would lose; the reset frees it.
    // Reset takes the properties away from objects still using the style, so the toolbar must be
    // closed at that moment.
    if (style->prop_cnt < 2)
        lv_style_init(style);
    else
        lv_style_reset(style);
}

uint8_t spot_mark_locked(void) { return click_flag; }

lv_opa_t spot_mark_opa(void) { return click_flag ? lv_opa_t{LV_OPA_TRANSP} : kSpotUnlockedOpa; }

void main_page_click_event_cb(lv_event_t *)
{
    if (!bottom_show_flag) {
        // The buttons and the timer start together, so buttons that nobody touches go away by
        // themselves after TOOLBAR_HIDE_MS.
        Show_bottom_btn(home.main_page);
        if (!toolbar_timer)
            toolbar_timer = lv_timer_create(clear_toolbar_timer_cb, TOOLBAR_HIDE_MS, nullptr);
        bottom_show_flag = 1;
    } else {
        remove_toolbars();
    }
    // Done in both branches: a click on the picture beside the box also ends the editing of its
    // corners.
    hide_handles();
}

// An LVGL timer repeats by default, but the first run deletes it through remove_toolbars, so it
// works as a one-shot.
void clear_toolbar_timer_cb(lv_timer_t *) { remove_toolbars(); }

void Show_bottom_btn(lv_obj_t *parent)
{
    // The buttons are 42 px wide and high: the right one ends at 276 + 42 = 318 and both end at
    // 196 + 42 = 238, which leaves 2 px to the screen edges, as on the left.
    struct {
        lv_obj_t **btn;
        lv_coord_t x;
        const lv_img_dsc_t *icon;
    } const buttons[] = {{&bottom_toolbar.left_btn, 2, &bottom_left_bg}, {&bottom_toolbar.right_btn, 276, &bottom_right_bg}};
    for (const auto &b : buttons) {
        lv_obj_t *btn = lv_btn_create(parent);
        dim_box(btn, kBottomBtn, kBottomBtn, 4);
        lv_obj_set_pos(btn, b.x, 196);
        centred_img(btn, b.icon);
        lv_obj_add_event_cb(btn, bottom_btn_click_event_cb, LV_EVENT_PRESSED, nullptr);
        *b.btn = btn;
    }
    // A second image on the right button, drawn over its first one because later children lie on
    // top.
    centred_img(bottom_toolbar.right_btn, &new_icon);
}

void bottom_btn_click_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    // Comes before the branches so that opening or closing one toolbar gives the other a full
    // delay too.
    restart_toolbar_timer();
    if (target == bottom_toolbar.left_btn) {
        if (interface_flags.left_show_flag) {
            close_left_tool_bar();
            empty_color_type();
        } else {
            Show_left_tool_bar(home.main_page);
            interface_flags.left_show_flag = 1;
        }
    } else if (target == bottom_toolbar.right_btn) {
        if (interface_flags.right_show_flag) {
            close_right_tool_bar();
        } else {
            Show_right_tool_bar(home.main_page);
            interface_flags.right_show_flag = 1;
        }
    }
}

void Show_left_tool_bar(lv_obj_t *parent)
{
    ui_init_style(&left_btn_style);
    lv_style_set_bg_color(&left_btn_style, lv_color_black());
    lv_style_set_bg_opa(&left_btn_style, LV_OPA_TRANSP);
    lv_style_set_border_width(&left_btn_style, 0);
    lv_style_set_radius(&left_btn_style, 4);
    lv_style_set_shadow_width(&left_btn_style, 0);

    lv_obj_t *bar = toolbar(parent, 2);
    home.left_tool_bar = bar;
    // Seven buttons of 36 px with 2 px gaps take 7 * 36 + 6 * 2 = 264 px, more than the bar's 160,
    // so this toolbar has to scroll.
    lv_obj_set_scroll_dir(bar, LV_DIR_VER);
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_SCROLL_ELASTIC);
    lv_obj_t *above = nullptr;
    for (const PaletteButton &p : palette_buttons) {
        *p.btn = toolbar_button(bar, above, &left_btn_style, p.icon);
        above = *p.btn;
    }

    // Restores the choice of an earlier opening on the new buttons. The fifth button starts 4 * 38
    // = 152 px below the first, so scrolling by 100 brings it to 52; the sixth, at 190, comes to
    // 50 with 140.
    const int index = interface_flags.left_pressed_btn_index;
    if (lv_obj_t *btn = palette_button(index)) {
        highlight(btn, true);
        interface_flags.left_last_pressed_btn = btn;
        place_color_type(index);
        // The last three buttons lie below the toolbar's height.
        if (index == 5)
            lv_obj_scroll_to_y(bar, 100, LV_ANIM_ON);
        else if (index >= 6)
            lv_obj_scroll_to_y(bar, 140, LV_ANIM_ON);
    }
    // Attached after the opening scroll was started. When that scroll ends, the handler places the
    // palette name again beside the button's final position.
    lv_obj_add_event_cb(bar, left_tool_bar_scroll_event_cb, LV_EVENT_SCROLL_BEGIN, nullptr);
    lv_obj_add_event_cb(bar, left_tool_bar_scroll_event_cb, LV_EVENT_SCROLL_END, nullptr);
    lv_obj_add_event_cb(bar, left_tool_bar_scroll_event_cb, LV_EVENT_RELEASED, nullptr);
}

void left_tool_bar_scroll_event_cb(lv_event_t *e)
{
    switch (lv_event_get_code(e)) {
    case LV_EVENT_SCROLL_BEGIN:
        restart_toolbar_timer();
        // The name label is not a child of the bar and would stay in place while its button moves
        // away. It is emptied during the scroll and placed again at the end.
        empty_color_type();
        break;
    case LV_EVENT_SCROLL_END: place_color_type(interface_flags.left_pressed_btn_index); break;
    default: break;
    }
}

void Show_right_tool_bar(lv_obj_t *parent)
{
    ui_init_style(&select_box_btn_style);
    lv_style_set_radius(&select_box_btn_style, 4);
    lv_style_set_bg_color(&select_box_btn_style, lv_color_black());
    lv_style_set_bg_opa(&select_box_btn_style, LV_OPA_TRANSP);
    lv_style_set_border_width(&select_box_btn_style, 0);
    lv_style_set_shadow_width(&select_box_btn_style, 0);

    lv_obj_t *bar = toolbar(parent, 275);
    home.right_tool_bar = bar;
    // Four buttons take 4 * 36 + 3 * 2 = 150 px and fit into the 160 px bar, so scrolling is
    // switched off.
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_t *above = nullptr;
    for (const ToolButton &t : tool_buttons) {
        *t.btn = toolbar_button(bar, above, &select_box_btn_style, t.icon);
        above = *t.btn;
    }
    const int index = interface_flags.right_pressed_btn_index;
    if (index >= 1 && index <= 4)
        interface_flags.right_last_pressed_btn = *tool_buttons[index - 1].btn;
    // These three buttons have two handlers: btn_click_event_cb moves the highlight on the click,
    // and the one added here does the tool's work on the release. btn_2 has no second handler; its
    // work is done in btn_click_event_cb.
    lv_obj_add_event_cb(right_toolbar.btn_erase, clear_mark_btn_click_event_cb, LV_EVENT_RELEASED, nullptr);
    lv_obj_add_event_cb(right_toolbar.btn_3, mark_btn_event_cb, LV_EVENT_RELEASED, nullptr);
    lv_obj_add_event_cb(right_toolbar.btn_4, mark_btn_event_cb, LV_EVENT_RELEASED, nullptr);
}

void btn_click_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    restart_toolbar_timer();
    for (int i = 0; i < PALETTE_COUNT; ++i) {
        if (target != *palette_buttons[i].btn)
            continue;
        select_button(&interface_flags.left_last_pressed_btn, target);
        // Stored from 1 so that 0 can mean none: the rainbow row, i = 3, is stored as 4. The same
        // number selects the name label and the swatch, which keeps the three in step.
        interface_flags.left_pressed_btn_index = static_cast<uint8_t>(i + 1);
        set_pseudo_color(static_cast<ColorMode>(palette_buttons[i].color_mode));
        place_color_type(i + 1);
        set_swatches(i + 1);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (target != *tool_buttons[i].btn)
            continue;
        select_button(&interface_flags.right_last_pressed_btn, target);
        interface_flags.right_pressed_btn_index = static_cast<uint8_t>(i + 1);
        // Recentres the box at its present size and does not show it; that is left to btn_3. A box
        // of 80x60 goes to (320 - 80) / 2 = 120 and (240 - 60) / 2 = 90. The layout update makes
        // the width and height read here current.
        if (target == right_toolbar.btn_2 && home.select_box) {
            lv_obj_update_layout(home.select_box);
            set_box((kScreenW - lv_obj_get_width(home.select_box)) / 2, (kScreenH - lv_obj_get_height(home.select_box)) / 2,
                    lv_obj_get_width(home.select_box), lv_obj_get_height(home.select_box));
        }
        return;
    }
    // The top bar's meter button: only the restart above.
}

void mark_btn_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (target == right_toolbar.btn_3) {
        lv_obj_t *const region[] = {home.select_box, home.high_temp_mark, home.low_temp_mark,
                                    home.high_temp_mark_label, home.low_temp_mark_label};
        for (lv_obj_t *o : region)
            ui_show(o, true);
    } else if (target == right_toolbar.btn_4 && home.label_mark) {
        interface_flags.show_drag_mark_flag = 1;
        // The mark appears where it was last left, since hiding does not move it; only its label
        // is aligned again.
        ui_show(home.label_mark, true);
        ui_show(home.label_mark_temp, true);
        put_mark_label_above();
    }
}

void top_btn_click_event_cb(lv_event_t *e)
{
    // The button's image was handed over as user data at registration, so the icon can change
    // along with the meter bar without a search for it.
    lv_obj_t *img = static_cast<lv_obj_t *>(lv_event_get_user_data(e));
    interface_flags.multimeter_flag = !interface_flags.multimeter_flag;
    ui_show(home.bottom_tool_bar, interface_flags.multimeter_flag);
    if (img)
        lv_img_set_src(img, interface_flags.multimeter_flag ? &MM_icon_blue : &MM_icon);
}

void Show_clean_mark_win(lv_obj_t *parent)
{
    // The dialog's buttons come back to this code through the two slots passed here, and their
    // events go to the same handler as the erase button.
    ui_confirm_dialog(parent, TEXT_ID_CLEAR_MARKS, clear_mark_btn_click_event_cb, &right_toolbar.btn_no,
                      &right_toolbar.btn_yes);
}

void clear_mark_btn_click_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    if (target == right_toolbar.btn_erase) {
        Show_clean_mark_win(home.main_page);
        return;
    }
    // The remaining targets are the dialog's buttons. No skips the block below and only closes the
    // dialog; yes first puts box and mark back to their starting places and hides them.
    if (target != right_toolbar.btn_yes && target != right_toolbar.btn_no)
        return;
    if (target == right_toolbar.btn_yes && home.select_box) {
        ui_show(home.select_box, false);
        set_box((kScreenW - 80) / 2, (kScreenH - 60) / 2, 80, 60);
        hide_handles();
        ui_show(home.label_mark, false);
        ui_show(home.label_mark_temp, false);
        lv_obj_update_layout(home.label_mark);
        place(home.label_mark, (kScreenW - lv_obj_get_width(home.label_mark)) / 2,
              (kScreenH - lv_obj_get_height(home.label_mark)) / 2);
        put_mark_label_above();
        interface_flags.show_drag_mark_flag = 0;
        lv_obj_t *const region[] = {home.high_temp_mark, home.low_temp_mark, home.high_temp_mark_label,
                                    home.low_temp_mark_label};
        for (lv_obj_t *o : region)
            ui_show(o, false);
    }
    // The slots are cleared before the dialog is deleted, so they do not point to deleted buttons.
    // The object to delete arrives as the event's user data.
    right_toolbar.btn_yes = right_toolbar.btn_no = nullptr;
    lv_obj_del(static_cast<lv_obj_t *>(lv_event_get_user_data(e)));
}

// Starting unlocked, a drag moves the mark and its release locks it; the next drag then moves
// nothing, but its release unlocks the mark again.
void drag_mark_event_cb(lv_event_t *e)
{
    lv_point_t v;
    if (!pointer_on(e, home.label_mark, &v))
        return;
    lv_obj_t *mark = home.label_mark;
    const lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_RELEASED) {
        // Every release flips the lock, the one that ends a drag too.
        click_flag = !click_flag;
        lv_obj_set_style_bg_opa(mark, spot_mark_opa(), 0);
    } else if (code == LV_EVENT_PRESSING && !click_flag) {
        const lv_point_t p = dragged_to(mark, v);
        place(mark, p.x, p.y);
        put_mark_label_above();
        // The position is stored at each step of the drag, so the record matches the screen even
        // before the finger is lifted.
        interface_flags.drag_mark_pos_x = p.x;
        interface_flags.drag_mark_pos_y = p.y;
    }
}

void drag_box_event_cb(lv_event_t *e)
{
    lv_point_t v;
    if (!pointer_on(e, home.select_box, &v))
        return;
    lv_obj_t *box = home.select_box;
    const lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_PRESSING) {
        const lv_point_t p = dragged_to(box, v);
        // Only the position changes; the present width and height are passed on so that the stored
        // rectangle stays complete.
        set_box(p.x, p.y, lv_obj_get_width(box), lv_obj_get_height(box));
    } else if (code == LV_EVENT_PRESSED) {
        for (lv_obj_t *h : home.corner_circles_btn) {
            if (!h)
                continue;
            colour_handle(h, kHandleIdle);
            // Passing the hidden state as the wish to show flips it: a press on the box brings the
            // handles up, the next one hides them. A press that begins a drag counts as well.
            ui_show(h, lv_obj_has_flag(h, LV_OBJ_FLAG_HIDDEN));
        }
    }
}

// At most one handle is active: the loop clears the flag and colour of the others in the same pass
// that sets the target's.
void corner_circles_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    for (int i = 0; i < 4; ++i) {
        lv_obj_t *h = home.corner_circles_btn[i];
        const bool active = h == target;
        interface_flags.drag_able_flag[i] = active;
        if (h)
            colour_handle(h, active ? kHandleActive : kHandleIdle);
    }
}

void drag_circles_event_cb(lv_event_t *e)
{
    lv_obj_t *target = lv_event_get_target(e);
    int i = 0;
    while (i < 4 && home.corner_circles_btn[i] != target)
        ++i;
    lv_point_t v;
    if (i == 4 || !home.select_box || !pointer_on(e, target, &v))
        return;
    lv_obj_t **const hs = home.corner_circles_btn;
    for (lv_obj_t *h : home.corner_circles_btn)
        lv_obj_update_layout(h);
    // Handle positions are top-left corners while box corners are handle centres, so half the size
    // is needed to convert. A handle 20 px wide may have x from 0 to 310, which puts its centre
    // between 10 and 320.
    const lv_coord_t half_w = lv_obj_get_width(target) / 2, half_h = lv_obj_get_height(target) / 2;
    const bool left = i == 0 || i == 2, top = i == 0 || i == 1;
    // The handle follows the pointer with its centre on the screen, and stays
    // BOX_MIN_SIDE away from the neighbours it shares a side with.
    lv_coord_t x = clamp(lv_obj_get_x(target) + v.x, 0, kScreenW - half_w);
    lv_coord_t y = clamp(lv_obj_get_y(target) + v.y, 0, kScreenH - half_h);
    // Handles are numbered by row and column, so flipping bit 0 changes the column and flipping
    // bit 1 the row. For i = 2, bottom-left, the row mate is 3 and the column mate is 0.
    lv_obj_t *const row_mate = hs[i ^ 1];  // the neighbour in the same row
    lv_obj_t *const column_mate = hs[i ^ 2];  // ... in the same column
    if (left)
        x = LV_MIN(x, lv_obj_get_x(row_mate) - BOX_MIN_SIDE);
    else
        x = LV_MAX(x, lv_obj_get_x(row_mate) + BOX_MIN_SIDE);
    if (top)
        y = LV_MIN(y, lv_obj_get_y(column_mate) - BOX_MIN_SIDE);
    else
        y = LV_MAX(y, lv_obj_get_y(column_mate) + BOX_MIN_SIDE);
    // The box spans the handle centres, and the handles are then put back on
    // its corners: box and handles cannot drift apart, and a side never gets
    // shorter than BOX_MIN_SIDE (taken from the side that moved).
    lv_coord_t x0 = (left ? x : lv_obj_get_x(row_mate)) + half_w;
    // The opposite edge comes from the neighbour, which did not move, so dragging a corner leaves
    // the diagonal one in place.
    lv_coord_t x1 = (left ? lv_obj_get_x(row_mate) : x) + half_w;
    lv_coord_t y0 = (top ? y : lv_obj_get_y(column_mate)) + half_h;
    lv_coord_t y1 = (top ? lv_obj_get_y(column_mate) : y) + half_h;
    keep_min_side(&x0, &x1, left);
    keep_min_side(&y0, &y1, top);
    set_box(x0, y0, x1 - x0, y1 - y0);
}

void home_toolbars_deinit(void)
{
    // An LVGL timer belongs to no object and survives the deletion of the screen. If it fired
    // later, remove_toolbars would work on buttons that no longer exist.
    if (toolbar_timer) {
        lv_timer_del(toolbar_timer);
        toolbar_timer = nullptr;
    }
    bottom_show_flag = 0;
    // The toolbars went with the page's screen.
    left_toolbar = LeftToolbarControls{};
    right_toolbar = RightToolbarControls{};
    interface_flags.left_last_pressed_btn = nullptr;
    interface_flags.right_last_pressed_btn = nullptr;
}

// Only forgets: it deletes neither widgets nor the timer, so those must be gone before the call.
// Unlike home_toolbars_deinit it also unlocks the spot mark and frees the memory of the styles,
// which no object may still be using.
void home_toolbar_forget(void)
{
    left_toolbar = LeftToolbarControls{};
    right_toolbar = RightToolbarControls{};
    toolbar_timer = nullptr;
    bottom_show_flag = 0;
    click_flag = 0;
    lv_style_t *const styles[] = {&left_btn_style, &select_box_btn_style};
    // A style whose toolbar was not opened has no properties and was not initialised, so it is
    // skipped.
    for (lv_style_t *s : styles) {
        if (s->prop_cnt > 0)
            lv_style_reset(s);
    }
}
