#pragma once
// The graphics backend with a loaded black screen that does not scroll, so
// that drags reach only what a test builds on it.
#include <gtest/gtest.h>

#include "gui_backend.h"

class GuiScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui_backend_init();
        scr = lv_obj_create(nullptr);
        lv_obj_clear_flag(scr, LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
        lv_disp_load_scr(scr);
    }
    void TearDown() override { gui_backend_deinit(); }

    lv_obj_t *scr = nullptr;
};
