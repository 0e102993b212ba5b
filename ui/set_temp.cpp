// The Temp tab: measuring range, temperature unit, the hottest- and
// coldest-point marks and the two alarms with their thresholds.
#include "set_page.h"

TempsetControls temp_set;

void Show_temp_set_message(void) {}

bool temp_set_slider_changed(lv_obj_t *) { return false; }

void set_temp_forget(void) { temp_set = TempsetControls{}; }
