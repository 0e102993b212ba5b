#pragma once
// A fresh simulated board in a temporary root for each test.
#include "sim_board.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class SimBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/simboard.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        ASSERT_EQ(sim_board_init(root_.c_str()), 0);
    }
    void TearDown() override
    {
        sim_board_shutdown();
        unsetenv("DEVICE_ROOT");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A device path inside the root.
    std::string at(const std::string &abs) const { return root_ + abs; }

    std::string root_;
};
