// The thermal view's toolbar and gesture handlers while the toolbar code is not
// part of the build: a tap on the picture, the box, a handle, the spot mark or
// the meter button does nothing. The toolbar code replaces this file.
#include "home_page.h"

void main_page_click_event_cb(lv_event_t *) {}
void drag_box_event_cb(lv_event_t *) {}
void drag_circles_event_cb(lv_event_t *) {}
void corner_circles_event_cb(lv_event_t *) {}
void drag_mark_event_cb(lv_event_t *) {}
void top_btn_click_event_cb(lv_event_t *) {}
void btn_click_event_cb(lv_event_t *) {}
void home_toolbars_deinit(void) {}
