#pragma once
// The thermal view's toolbars and gestures: a tap on the picture brings two
// buttons into the bottom corners; they open the palette toolbar (seven
// palettes) and the tool toolbar (clear marks, centre the box, show the box,
// show the spot mark); five seconds without a toolbar action remove them all.
// The spot mark and the region box follow the pointer, the box's corner
// handles resize it.
#include <stdint.h>

#include "lvgl.h"

typedef struct {
    lv_obj_t *btn_arctic;
    lv_obj_t *btn_hot_iron;
    lv_obj_t *btn_iron_oxide_red;
    lv_obj_t *btn_rainbow;
    lv_obj_t *btn_lava;
    lv_obj_t *btn_black_hot;
    lv_obj_t *btn_incandescence;
} LeftToolbarControls;

typedef struct {
    lv_obj_t *btn_erase;  // clear marks
    lv_obj_t *btn_yes;    // the clear-marks dialog's Confirm and Cancel
    lv_obj_t *btn_no;
    lv_obj_t *btn_2;  // centre the box
    lv_obj_t *btn_3;  // show the box
    lv_obj_t *btn_4;  // show the spot mark
} RightToolbarControls;

extern LeftToolbarControls left_toolbar;
extern RightToolbarControls right_toolbar;
// The 5 s hide timer, null while not running.
extern lv_timer_t *toolbar_timer;
// 1 while the two bottom buttons are shown.
extern uint8_t bottom_show_flag;

#define TOOLBAR_HIDE_MS 5000
// Closest two neighbouring handles (and so the box's sides) come.
#define BOX_MIN_SIDE 40
#define PALETTE_COUNT 7

// The palette buttons in toolbar order, index 1..7 as `left_pressed_btn_index`.
typedef struct {
    lv_obj_t **btn;
    int color_mode;  // a ColorMode
    int name;        // a TEXT_ID
    const lv_img_dsc_t *icon;
} PaletteButton;
extern const PaletteButton palette_buttons[PALETTE_COUNT];

void bottom_btn_click_event_cb(lv_event_t *e);
void left_tool_bar_scroll_event_cb(lv_event_t *e);
void clear_mark_btn_click_event_cb(lv_event_t *e);
void mark_btn_event_cb(lv_event_t *e);
void clear_toolbar_timer_cb(lv_timer_t *timer);
// Prepares a style for reuse: initialised when it holds fewer than 2
// properties, else reset.
void ui_init_style(lv_style_t *style);

void Show_bottom_btn(lv_obj_t *parent);
void Show_left_tool_bar(lv_obj_t *parent);
void Show_right_tool_bar(lv_obj_t *parent);
void Show_clean_mark_win(lv_obj_t *parent);

// 1 while the spot mark is locked (it then ignores the pointer until the next
// tap); kept across visits of the view.
uint8_t spot_mark_locked(void);
// The spot mark's background opacity for its lock state.
lv_opa_t spot_mark_opa(void);
