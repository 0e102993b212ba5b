// The levelled text logger: which levels pass a setting, where the lines go,
// and the log file.
#include "support/case_name.h"
#include "support/device_root.h"
#include "sys_log.h"
#include "support/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

enum class Out { Nothing, Stdout, Stderr };

struct LevelCase {
    const char *name;
    LogLevel set;
    LogLevel message;
    Out out;
    const char *label;
};

// A message passes when its level is at most the set one: an INFO setting
// keeps DEBUG out, ALL lets everything through, NONE only NONE lines. INFO and
// DEBUG go to standard output, WARNING and ERROR to standard error.
const LevelCase kLevels[] = {
    {"info_at_info", LOG_LEVEL_INFO, LOG_LEVEL_INFO, Out::Stdout, "INFO"},
    {"debug_at_info", LOG_LEVEL_INFO, LOG_LEVEL_DEBUG, Out::Nothing, ""},
    {"error_at_info", LOG_LEVEL_INFO, LOG_LEVEL_ERROR, Out::Nothing, ""},
    {"none_at_info", LOG_LEVEL_INFO, LOG_LEVEL_NONE, Out::Stdout, "NONE"},
    {"info_at_debug", LOG_LEVEL_DEBUG, LOG_LEVEL_INFO, Out::Stdout, "INFO"},
    {"debug_at_debug", LOG_LEVEL_DEBUG, LOG_LEVEL_DEBUG, Out::Stdout, "DEBUG"},
    {"warning_at_debug", LOG_LEVEL_DEBUG, LOG_LEVEL_WARNING, Out::Nothing, ""},
    {"warning_at_warning", LOG_LEVEL_WARNING, LOG_LEVEL_WARNING, Out::Stderr, "WARNING"},
    {"debug_at_warning", LOG_LEVEL_WARNING, LOG_LEVEL_DEBUG, Out::Stdout, "DEBUG"},
    {"error_at_warning", LOG_LEVEL_WARNING, LOG_LEVEL_ERROR, Out::Nothing, ""},
    {"warning_at_error", LOG_LEVEL_ERROR, LOG_LEVEL_WARNING, Out::Stderr, "WARNING"},
    {"error_at_error", LOG_LEVEL_ERROR, LOG_LEVEL_ERROR, Out::Stderr, "ERROR"},
    {"error_at_none", LOG_LEVEL_NONE, LOG_LEVEL_ERROR, Out::Nothing, ""},
    {"none_at_none", LOG_LEVEL_NONE, LOG_LEVEL_NONE, Out::Stdout, "NONE"},
    {"info_at_all", LOG_LEVEL_ALL, LOG_LEVEL_INFO, Out::Stdout, "INFO"},
    {"error_at_all", LOG_LEVEL_ALL, LOG_LEVEL_ERROR, Out::Stderr, "ERROR"},
    {"none_at_all", LOG_LEVEL_ALL, LOG_LEVEL_NONE, Out::Stdout, "NONE"},
    // Levels without a name are not messages.
    {"all_as_message", LOG_LEVEL_ALL, LOG_LEVEL_ALL, Out::Nothing, ""},
    {"unknown_level", LOG_LEVEL_INFO, static_cast<LogLevel>(7), Out::Nothing, ""},
};

class LogLevels : public ::testing::TestWithParam<LevelCase> {
protected:
    void TearDown() override { log_cleanup(); }
};

TEST_P(LogLevels, PassUpToTheSetting)
{
    const LevelCase &c = GetParam();
    EXPECT_EQ(log_init(nullptr, c.set), nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    log_message(c.message, "meter link up");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string &written = c.out == Out::Stderr ? err : out;
    const std::string &other = c.out == Out::Stderr ? out : err;
    EXPECT_EQ(other, "");
    if (c.out == Out::Nothing) {
        EXPECT_EQ(written, "");
        return;
    }
    const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[)" + std::string(c.label) +
                          R"(\] meter link up\n)");
    EXPECT_TRUE(std::regex_match(written, line)) << written;
}

INSTANTIATE_TEST_SUITE_P(Logger, LogLevels, ::testing::ValuesIn(kLevels), CaseName());

class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.made());
        std::filesystem::create_directories(root_.at("/mnt"));
    }
    void TearDown() override { log_cleanup(); }
    // Runs `f` with both console streams captured and dropped.
    template <typename F>
    static void quietly(F f)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        f();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }

    DeviceRoot root_;
};

// The lines that pass go to the file as well, after what it held; the ones
// beyond the level do not.
TEST_F(LogFile, PassingLinesAreAppended)
{
    write_text(root_.at("/mnt/app.log"), "earlier line\n");
    FILE *f = nullptr;
    quietly([&] {
        f = log_init("/mnt/app.log", LOG_LEVEL_WARNING);
        log_message(LOG_LEVEL_DEBUG, "first");
        log_message(LOG_LEVEL_ERROR, "dropped");
        log_message(LOG_LEVEL_WARNING, "second");
    });
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(log_file, f);
    // Written through at once, before the file is closed.
    const std::string text = read_text(root_.at("/mnt/app.log"));
    const std::regex lines(R"(earlier line\n)"
                           R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[DEBUG\] first\n)"
                           R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[WARNING\] second\n)");
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
    log_cleanup();
    EXPECT_EQ(log_file, nullptr);
}

// A second set-up closes the first file; later lines go to the new one only.
TEST_F(LogFile, SecondSetUpMovesToTheNewFile)
{
    quietly([] {
        ASSERT_NE(log_init("/mnt/one.log", LOG_LEVEL_ALL), nullptr);
        log_message(LOG_LEVEL_INFO, "to one");
        ASSERT_NE(log_init("/mnt/two.log", LOG_LEVEL_ALL), nullptr);
        log_message(LOG_LEVEL_INFO, "to two");
    });
    const std::string one = read_text(root_.at("/mnt/one.log"));
    const std::string two = read_text(root_.at("/mnt/two.log"));
    EXPECT_NE(one.find("to one"), std::string::npos);
    EXPECT_EQ(one.find("to two"), std::string::npos);
    EXPECT_NE(two.find("to two"), std::string::npos);
}

// A file that cannot be opened is said so; the console lines still come.
TEST_F(LogFile, UnopenableFileKeepsTheConsole)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(log_init("/mnt/missing/app.log", LOG_LEVEL_INFO), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("log_init: can't open /mnt/missing/app.log"),
              std::string::npos);
    EXPECT_EQ(log_file, nullptr);
    testing::internal::CaptureStdout();
    log_message(LOG_LEVEL_INFO, "still here");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[INFO] still here\n"), std::string::npos);
}

}  // namespace
