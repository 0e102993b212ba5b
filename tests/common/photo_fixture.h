#pragma once
// A device root with an SD-card folder and a clock fixed at a given local time
// (time zone UTC), for the picture tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "support/fixed_clock.h"
#include "gui/device_root.h"
#include "thermal/support/local_time.h"

class PhotoRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        root_ = enter_device_root("photo");
        std::filesystem::create_directories(root_ / "mnt/SDCARD");
        set_time(2026, 3, 7, 9, 5, 3);
        board_set_clock(&clock_);
    }
    void TearDown() override
    {
        board_set_clock(nullptr);
        leave_device_root(root_);
    }
    void set_time(int year, int month, int day, int hour, int minute, int second)
    {
        clock_.now = {static_cast<time_t>(localUs(year, month, day, hour, minute, second, 0) / 1000000), 0};
    }
    // The host path of a device path.
    std::string host(const std::string &device_path) const { return root_.string() + device_path; }

    std::filesystem::path root_;
    FixedClock clock_;
};
