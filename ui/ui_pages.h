#pragma once
// Inside the interface core: the tables of ui_pages.cpp and the helpers the
// core's files share. Pages use ui.h.
#include "language.h"
#include "lvgl.h"
#include "ui.h"

// Tear-down of each page id, run after its screen was cleaned; null for none.
extern void (*const page_deinit[PAGE_COUNT])(void);

typedef enum {
    CLOCK_DATE_TIME,  // "%d/%02d/%02d %02d:%02d"
    CLOCK_DATE,       // "%d/%02d/%02d"
} ClockFormat;

typedef struct {
    lv_obj_t **label;  // the page's clock label pointer, null while the page is closed
    ClockFormat format;
} ClockLabel;

extern const ClockLabel clock_labels[];
extern const unsigned clock_label_count;

// The page switch: true when the page was built and shown, false when the call
// changed nothing (id above 4, the current page, a page not in this build).
bool ui_switch_page(unsigned page);
// The frame timer of the thermal view: created after its screen is loaded.
void ui_frame_timer_start(void);
// Puts a fetched w x h picture (B, G, R, A bytes) on an image widget through
// `dsc` and has the display redraw in this pass of the timers.
void ui_show_picture(lv_obj_t *img, lv_img_dsc_t *dsc, const uint8_t *pixels, lv_coord_t w, lv_coord_t h);
// The thermal view's tear-down: frame timer first, then the page's own.
void ui_home_teardown(void);
// True when the thermal view shows a picture of the frame thread. Before the
// view's first frame a picture waiting in the hand-off is put up first (the
// frame timer's bounded wait); false when none came.
bool ui_picture_shown(void);
// The number of the frame thread's picture the thermal view holds: each
// picture the view takes from the hand-off gets the next one (from 1), so a
// redraw of the same picture keeps its number, and a picture replaced before
// the display drew it leaves a gap. 0 while another screen is loaded or the
// view has no picture yet.
uint64_t ui_picture_number(void);

// The key reader, every 10 ms from the end of the boot screen.
void key_read(lv_timer_t *timer);
// The 500 ms low-battery check.
void judge_low_power(lv_timer_t *timer);
// Timer handles of the core, null when not running.
extern lv_timer_t *poweroff_timer;
extern lv_timer_t *countdown_timer;
extern lv_timer_t *calibrating_popup_timer;
extern uint8_t boot_complete;

// A full-screen dimming mask (black, opacity 51) on `parent` with a centred
// 250x132 dialog window on it, the look every dialog shares; returns the mask,
// the window in `*win`.
lv_obj_t *ui_dialog_mask(lv_obj_t *parent, lv_coord_t border_width, lv_obj_t **win);
// A dialog's Cancel or Confirm button: 100x24 at (x, y) in the window,
// #3B3B3B without border or shadow, the text in white 14 px centred; `cb` runs
// on LV_EVENT_RELEASED with `user_data`.
lv_obj_t *ui_dialog_button(lv_obj_t *win, lv_coord_t x, lv_coord_t y, TEXT_ID text, lv_event_cb_t cb, void *user_data);
// A yes/no question: the dialog look on `parent` with the question in white
// 14 px 10 px above the middle, Cancel at (0, 72) and Confirm at (115, 72) in
// the window; `cb` runs on the release of either with the mask as user data.
// Returns the mask (deleting it removes the dialog).
lv_obj_t *ui_confirm_dialog(lv_obj_t *parent, TEXT_ID question, lv_event_cb_t cb, lv_obj_t **btn_no,
                            lv_obj_t **btn_yes);
// A white label in a font, with centred text.
lv_obj_t *ui_white_label(lv_obj_t *parent, const lv_font_t *font, const char *text);
// A page's return button: 32x24 #4F4F4F without shadow, the return arrow
// centred, `cb` on LV_EVENT_RELEASED; the caller places it.
lv_obj_t *ui_return_button(lv_obj_t *parent, lv_coord_t radius, lv_event_cb_t cb);
// Shows or hides an object; a null object is left alone.
void ui_show(lv_obj_t *obj, bool on);
// An object that exists and is not hidden itself.
bool ui_shown(const lv_obj_t *obj);
// After a press that put a new screen (or took a dialog away) under the
// finger: the pointer takes nothing more until the finger is lifted, so the
// rest of that tap does not land on what is now beneath it.
void ui_wait_release(lv_event_t *e);
// Clears `*slot` when the object is deleted: a timer holding the object in its
// user data then never touches it after the object is gone.
void ui_clear_on_delete(lv_obj_t *obj, void **slot);

// For a fresh start of the graphics library (each test case starts one): every
// handle and widget pointer into the old one is dropped and every start value
// restored, one function per file of the interface.
void ui_forget_state(void);
void ui_core_forget(void);
void ui_keys_forget(void);
void ui_power_forget(void);
void home_page_forget(void);
void gallery_page_forget(void);
void home_toolbar_forget(void);
void factory_page_forget(void);
void calibadpoint_forget(void);
void multimeter_page_forget(void);
void test_screen_forget(void);
