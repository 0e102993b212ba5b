#pragma once
// The graphics backend on a black screen, with a temporary device root that
// holds one folder for the files a test writes (pictures, fonts).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "device_root.h"
#include "gui_backend.h"

class GuiOnDeviceRoot : public ::testing::Test {
protected:
    GuiOnDeviceRoot(std::string tag, std::string folder) : tag_(std::move(tag)), folder_(std::move(folder)) {}

    void SetUp() override
    {
        root = enter_device_root(tag_);
        std::filesystem::create_directories(root / folder_);
        gui_backend_init();
        scr = lv_obj_create(nullptr);
        lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
        lv_disp_load_scr(scr);
    }
    void TearDown() override
    {
        gui_backend_deinit();
        leave_device_root(root);
    }

    std::filesystem::path root;
    lv_obj_t *scr = nullptr;

private:
    std::string tag_, folder_;
};
