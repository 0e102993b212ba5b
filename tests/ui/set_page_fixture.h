#pragma once
// The settings page opened from the thermal view with the settings key, and
// the gestures its tests use.
#include <filesystem>

#include "set_page.h"
#include "settings_values.h"
#include "ui_fixture.h"

class SetPage : public UiTest {
protected:
    // Boots (once per graphics start) and opens the page with the settings key.
    void open_page()
    {
        if (!home.main_page)
            boot();
        press(KEY_CODE_SETTINGS);
        ASSERT_EQ(interface_flags.current_page_flag, SET_PAGE);
    }
    // Presses a tab button.
    static void tab(lv_obj_t *btn) { gui_backend_click_obj(btn); }
    // Opens the page on the tab of this button.
    void open_tab(lv_obj_t *SetInterfaceControls::*btn)
    {
        open_page();
        tab(set.*btn);
    }
    // Taps an object of the scrollable panel once it is scrolled into view.
    static void tap(lv_obj_t *obj)
    {
        lv_obj_scroll_to_view_recursive(obj, LV_ANIM_OFF);
        gui_backend_click_obj(obj);
    }
    static void open_popup()
    {
        gui_backend_click_obj(measure.radiance_btn);
        ASSERT_NE(radiance.btn_yes, nullptr);
    }
    // A slider moved to `value` as a drag would leave it.
    static void move_slider(lv_obj_t *slider, int value)
    {
        lv_slider_set_value(slider, value, LV_ANIM_OFF);
        lv_event_send(slider, LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // The settings as the file now holds them.
    SystemConfig saved_config() const
    {
        SystemConfig c;
        set_default_config(&c);
        EXPECT_EQ(load_config(at(CONFIG_FILE).c_str(), &c), 0);
        return c;
    }
};
