#pragma once
// The bad-point calibration page, on the factory screen in place of the menu:
// the library's live picture at scale 2 (240x180, each detector pixel 2x2
// screen pixels) with a cross-hair marker moved by touch or four arrows, three
// buttons that hand the detector pixel under the marker to the library (try
// it, add it to the list, save the list into the package of the chosen range)
// and a drop-down of the range. It stays until the device is switched off.
//
// Mapping: the picture is aligned to the screen's top-right corner, so a touch
// at screen (sx, sy) chooses picture pixel (sx - 80, sy), limited to 0..239 and
// 0..179, and the library is handed detector pixel (x / 2, y / 2).
#include "lvgl.h"

#define CALI_PIC_W 240
#define CALI_PIC_H 180

typedef struct {
    lv_obj_t *main_page;          // on the factory screen
    lv_obj_t *calibadpoint_page;  // the live picture
    lv_obj_t *label_num;          // not used
    lv_obj_t *label_x;
    lv_obj_t *label_y;
    lv_obj_t *btn[4];      // arrows: right, left, up, down
    lv_obj_t *btn_fun[3];  // try, add, finish
    lv_obj_t *point;       // the marker
    lv_obj_t *dropdown;    // range
    int x;                 // chosen picture pixel, 0..239
    int y;                 // 0..179
} calibadpointfaceControls;

extern calibadpointfaceControls alibadpoinpage;
extern lv_img_dsc_t *img_dsc_cali;
extern lv_timer_t *ui_badponitTimer;

// Builds the page on the factory screen (the menu goes) and starts its frame
// timer.
void Show_calibadpoint(void);
void upadate_x_y_label(int x, int y);

void calibadpoint_page_event_cb(lv_event_t *e);
void btn_event_cb(lv_event_t *e);
void cali_btn_event_cb(lv_event_t *e);
void dropdown_event_handler(lv_event_t *e);

// The page's widget pointers, dropped when the factory screen is emptied.
void calibadpoint_forget_widgets(void);
