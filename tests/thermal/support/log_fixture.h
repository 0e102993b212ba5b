/*
 * Isolates log tests from the real time and from each other's files. SetUp pins the clock and
 * empties a directory named after the process and the test, path() builds names inside it, and
 * TearDown undoes both. A derived fixture that overrides these methods must call the base SetUp
 * before using path(), and the base TearDown after its own cleanup.
 */
#pragma once
// A temporary log directory and a wall clock standing at 2025-05-01 12:03:04.056
// local time, so that every line stamp is known.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PortingTestHooks.h"
#include "local_time.h"
#include "support/text_file.h"

class LogFixture : public ::testing::Test {
public:
    static constexpr const char *kStamp = "2025-05-01 12:03:04.056";

protected:
    void SetUp() override
    {
        s_wallUs = localUs(2025, 5, 1, 12, 3, 4, 56);
        // The lambda captures nothing, so the time it returns has to be a static member.
        porting_test::installWallClock([] { return s_wallUs; });
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterized tests contain slashes, which would otherwise turn into nested
        // directories.
        for (char &c : name) {
            if (c == '/')
                c = '_';
        }
        dir = std::filesystem::temp_directory_path() / ("log_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        porting_test::restoreRealClock();
        std::filesystem::remove_all(dir);
    }

    std::string path(const std::string &name) const { return (dir / name).string(); }

    static std::vector<std::string> lines(const std::string &text)
    {
        std::vector<std::string> out;
        std::stringstream ss(text);
        std::string line;
        while (std::getline(ss, line))
            out.push_back(line);
        return out;
    }

    static inline int64_t s_wallUs = 0;
    std::filesystem::path dir;
};
