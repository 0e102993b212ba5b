#pragma once
// The thermal view (page HOME_PAGE): the live picture full screen with the
// clock, the centre temperature, the global extremes with their marks, a spot
// mark, a region box with its own extremes, the alarms, the top bar and the
// meter bar. Its toolbars and gestures live beside it (the toolbar code) and
// use the same record.
#include "lvgl.h"
#include "ringfifo.h"

typedef struct {
    lv_obj_t *multimeter_btn;
    lv_obj_t *left_F;   // minimum text
    lv_obj_t *right_F;  // maximum text
    lv_obj_t *battery;
    lv_obj_t *swatches;
} TopToorbarControls;

typedef struct {
    lv_obj_t *left_btn;  // the two toolbar buttons
    lv_obj_t *right_btn;
    lv_obj_t *voltage_label;
    lv_obj_t *label_voltage_unit;
} BottomToolbarControls;

typedef struct {
    lv_obj_t *main_page;  // the page's screen: created at the first visit, kept
    lv_obj_t *main_bg;    // the live picture
    lv_obj_t *label_time;
    lv_obj_t *left_tool_bar;  // palette toolbar, null while closed
    lv_obj_t *top_tool_bar;
    lv_obj_t *right_tool_bar;   // tool toolbar, null while closed
    lv_obj_t *bottom_tool_bar;  // meter bar
    lv_obj_t *label_temp;       // centre temperature
    lv_obj_t *color_type;       // palette-name label
    lv_obj_t *label_max_temp;
    lv_obj_t *img_max_temp;
    lv_obj_t *label_min_temp;
    lv_obj_t *img_min_temp;
    lv_obj_t *label_save_widget;  // the notice, null while none is up
    lv_obj_t *select_box;         // region box
    lv_obj_t *corner_circles_btn[4];  // handles: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    lv_obj_t *language_choice_win;    // first-start language dialog, null when none
    lv_obj_t *label_mark;             // spot mark
    lv_obj_t *label_mark_temp;
    lv_obj_t *high_temp_mark;  // the region's extremes
    lv_obj_t *low_temp_mark;
    lv_obj_t *high_temp_mark_label;
    lv_obj_t *low_temp_mark_label;
    lv_obj_t *high_temp_info_win;  // alarm windows
    lv_obj_t *low_temp_info_win;
    lv_obj_t *label_cali_widget;  // not used
} HomeInterfaceControls;

extern HomeInterfaceControls home;
extern TopToorbarControls top_toolbar;
extern BottomToolbarControls bottom_toolbar;

// Timer handles of the page; null while the page is not shown.
extern lv_timer_t *ui_HomePageTimer;
extern lv_timer_t *sdcard_timer;
extern lv_timer_t *save_pic_timer;

// Builds the page on home.main_page (created at the first visit).
void Show_home_main_win(void);
// Tear-down after the screen was cleaned and the frame timer deleted.
void Home_page_deinit(void);
// The capture notice: "Image Saved", or "No SD card" when no card is there.
void Show_save_pic(void);
// The capture notice for a capture whose outcome is known: "Image Saved" only
// when the picture was written, else the card notice "No SD card".
void show_capture_result(int saved);
// Shows palette swatch index - 1 (1..7) in the top bar.
void set_swatches(int index);
// Puts the four handles on the box corners.
void update_pos(void);
// One refresh of the overlays (the page's 1 s timer runs it).
void home_page_timer_cb(lv_timer_t *timer);
// The same refresh on demand; the readout the overlays now show.
s_temp_info home_page_refresh(void);
// Present, empty, no caller.
void Show_high_low_temp_info_win(void);

// Alarm window placement: where a shown window's top edge sits below the
// screen top (the high window moves below the low one when both are up).
#define ALARM_WIN_Y 53
#define ALARM_WIN_Y_BELOW 97
// Where the label of a global extreme goes relative to its mark, by the
// point's place on the screen.
typedef enum {
    MARK_LABEL_ABOVE = 0,
    MARK_LABEL_BELOW,  // top 30 rows
    MARK_LABEL_RIGHT,  // within 30 columns of the left edge
    MARK_LABEL_LEFT,   // beyond column 290
} MarkLabelSide;
MarkLabelSide mark_label_side(Point p);

// Handlers of the toolbars and gestures (home_toolbar.h) that the page's
// widgets are built with.
void main_page_click_event_cb(lv_event_t *e);
void drag_box_event_cb(lv_event_t *e);
void drag_circles_event_cb(lv_event_t *e);
void corner_circles_event_cb(lv_event_t *e);
void drag_mark_event_cb(lv_event_t *e);
void top_btn_click_event_cb(lv_event_t *e);
void btn_click_event_cb(lv_event_t *e);
// Deletes the toolbar timer and forgets the toolbars (page tear-down).
void home_toolbars_deinit(void);
