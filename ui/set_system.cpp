// The System tab (language, automatic power-off, brightness, USB storage,
// distance unit, date and time) and the About tab with the factory reset.
#include "set_page.h"

SyssetControls sys_set;
AboutControls about;

void Show_sys_set_message(void) {}
void Show_about_message(void) {}

bool sys_set_slider_changed(lv_obj_t *) { return false; }

void set_system_forget(void)
{
    sys_set = SyssetControls{};
    about = AboutControls{};
}
