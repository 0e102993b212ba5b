#include "board_command.h"

#include <gtest/gtest.h>

namespace {

class Recorder : public CommandRunner {
public:
    int run(const char *command) override
    {
        ran.push_back(command);
        return result;
    }
    std::vector<std::string> ran;
    int result = 0;
};

TEST(CommandRunner, LogsEveryCommandAndHandsItToTheRunner)
{
    Recorder rec;
    rec.result = 256;
    board_set_command_runner(&rec);
    board_command_log_clear();
    EXPECT_EQ(board_system("hwclock -w"), 256);
    EXPECT_EQ(board_system("poweroff"), 256);
    EXPECT_EQ(board_system(nullptr), -1);
    board_set_command_runner(nullptr);
    EXPECT_EQ(rec.ran, (std::vector<std::string>{"hwclock -w", "poweroff"}));
    EXPECT_EQ(board_command_log(), rec.ran);
}

TEST(CommandRunner, LogKeepsTheLatestEntries)
{
    Recorder rec;
    board_set_command_runner(&rec);
    board_command_log_clear();
    for (int i = 0; i < 300; ++i)
        board_system(("cmd " + std::to_string(i)).c_str());
    board_set_command_runner(nullptr);
    auto log = board_command_log();
    ASSERT_EQ(log.size(), 256u);
    EXPECT_EQ(log.front(), "cmd 44");
    EXPECT_EQ(log.back(), "cmd 299");
}

}  // namespace
