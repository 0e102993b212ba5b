#include "board_gpio.h"
#include "board_path.h"
#include "board_sysfs.h"
#include "support/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class SysfsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/boardfs.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        setenv(BOARD_ROOT_ENV, root_.c_str(), 1);
        std::filesystem::create_directories(root_ + "/sys/x");
    }
    void TearDown() override
    {
        board_set_write_hook(nullptr, nullptr);
        unsetenv(BOARD_ROOT_ENV);
        std::filesystem::remove_all(root_);
    }
    void put(const char *abs, const char *text) { write_text(root_ + abs, text); }
    std::string get(const char *abs) { return read_text(root_ + abs); }
    std::string root_;
};

TEST_F(SysfsFiles, WriteReplacesTheWholeValueAndNeverCreates)
{
    put("/sys/x/attr", "normal\n");
    EXPECT_EQ(board_file_write("/sys/x/attr", "1"), BOARD_OK);
    EXPECT_EQ(get("/sys/x/attr"), "1");
    EXPECT_EQ(board_file_write("/sys/x/missing", "1"), BOARD_ERR_OPEN);
    EXPECT_FALSE(board_file_exists("/sys/x/missing"));
}

struct ReadCase {
    const char *content;  // nullptr: no file
    int rc;
    const char *line;
};

class ReadLine : public SysfsFiles, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLine, FirstLineWithoutBreak)
{
    const ReadCase &c = GetParam();
    if (c.content)
        put("/sys/x/f", c.content);
    char buf[16];
    EXPECT_EQ(board_file_read_line("/sys/x/f", buf, sizeof buf), c.rc);
    if (c.rc == BOARD_OK) {
        EXPECT_STREQ(buf, c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadLine, ::testing::Values(
    ReadCase{"Charging\n", BOARD_OK, "Charging"},
    ReadCase{"Full\r\nmore\n", BOARD_OK, "Full"},
    ReadCase{"no newline", BOARD_OK, "no newline"},
    ReadCase{"a very long line that does not fit", BOARD_OK, "a very long lin"},
    ReadCase{"", BOARD_ERR_IO, ""},
    ReadCase{nullptr, BOARD_ERR_OPEN, ""}));

TEST_F(SysfsFiles, ReadIntRefusesText)
{
    int v = 7;
    put("/sys/x/n", "42\n");
    EXPECT_EQ(board_file_read_int("/sys/x/n", &v), BOARD_OK);
    EXPECT_EQ(v, 42);
    put("/sys/x/n", "abc\n");
    EXPECT_EQ(board_file_read_int("/sys/x/n", &v), BOARD_ERR_IO);
    EXPECT_EQ(v, 42);
}

TEST_F(SysfsFiles, HookSeesDevicePathAndCanRefuseLeavingTheOldValue)
{
    put("/sys/x/attr", "5\n");
    static std::string seen;
    board_set_write_hook(
        [](const char *path, const char *text, void *) {
            seen = std::string(path) + "=" + text;
            return EINVAL;
        },
        nullptr);
    EXPECT_EQ(board_file_write("/sys/x/attr", "9"), BOARD_ERR_IO);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(seen, "/sys/x/attr=9");
    EXPECT_EQ(get("/sys/x/attr"), "5\n");
}

TEST_F(SysfsFiles, GpioFilesOfALine)
{
    std::filesystem::create_directories(root_ + "/sys/class/gpio/gpio7");
    put("/sys/class/gpio/export", "");
    put("/sys/class/gpio/gpio7/value", "1\n");
    put("/sys/class/gpio/gpio7/direction", "in\n");
    EXPECT_EQ(board_gpio_export(7), BOARD_OK);
    EXPECT_EQ(get("/sys/class/gpio/export"), "7");
    EXPECT_EQ(board_gpio_set_direction(7, "out"), BOARD_OK);
    EXPECT_EQ(get("/sys/class/gpio/gpio7/direction"), "out");
    int v = -1;
    EXPECT_EQ(board_gpio_read(7, &v), BOARD_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(board_gpio_write(7, 5), BOARD_OK);
    EXPECT_EQ(get("/sys/class/gpio/gpio7/value"), "1");
    EXPECT_EQ(board_gpio_set_edge(8, "rising"), BOARD_ERR_OPEN);  // line not exported
    char small[20];
    EXPECT_EQ(board_gpio_path(113, "value", small, sizeof small), -1);
}

}  // namespace
