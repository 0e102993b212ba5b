/*
 * Exercises the sysfs and GPIO file functions on ordinary files in a temporary directory that
 * takes the place of the file system root. The fixture creates that directory and names it in the
 * BOARD_ROOT_ENV variable; a test then places files with put or write_text, calls the board
 * functions with plain device paths such as /sys/x/attr, and checks the return code, the value and
 * the text left in the file. The variable and the write hook belong to the whole process, so both
 * are cleared after every test.
 */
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
        // A hook outlives the test that set it, so without this the refusing hook below would go
        // on failing writes in later tests.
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
    // The new text has neither the newline nor the tail of the longer "normal", which shows that
    // the old content was truncated.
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
    // The root is new for each case, so skipping put leaves the file truly absent.
    if (c.content)
        put("/sys/x/f", c.content);
    // Sixteen bytes hold 15 characters and the terminator, which is why the long line is expected
    // to end at "lin".
    char buf[16];
    EXPECT_EQ(board_file_read_line("/sys/x/f", buf, sizeof buf), c.rc);
    // On failure buf may still be uninitialised, so it is compared only after a successful read.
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

// What a sysfs file or a GPIO value may hold, and what is read from it: the
// whole first line must be the number, so text after digits, a NUL byte, a
// value past int or a line longer than the read is no reading at all.
TEST_F(SysfsFiles, ReadIntTakesOnlyAWholeNumber)
{
    struct {
        // A std::string can carry a NUL inside the content: "1\0002\n" with length 4 is '1', NUL,
        // '2' and newline, where a C string would end after the '1' and look valid.
        std::string content;
        int rc;
        int value;  // 7: left as it was
    } const cases[] = {
        {"42\n", BOARD_OK, 42},
        {"42", BOARD_OK, 42},
        {"-3\n", BOARD_OK, -3},
        {"+5\r\n", BOARD_OK, 5},
        {" 12 \n", BOARD_OK, 12},
        {"1\nnot read\n", BOARD_OK, 1},
        {"2147483647\n", BOARD_OK, 2147483647},
        {"-2147483648\n", BOARD_OK, -2147483647 - 1},
        {"abc\n", BOARD_ERR_IO, 7},
        {"4x\n", BOARD_ERR_IO, 7},
        {"12abc\n", BOARD_ERR_IO, 7},
        {std::string("1\0002\n", 4), BOARD_ERR_IO, 7},
        {"1 2\n", BOARD_ERR_IO, 7},
        {"-\n", BOARD_ERR_IO, 7},
        {"\n42\n", BOARD_ERR_IO, 7},
        {"2147483648\n", BOARD_ERR_IO, 7},
        {"-2147483649\n", BOARD_ERR_IO, 7},
        {"99999999999999999999999\n", BOARD_ERR_IO, 7},
        {std::string(70, '0') + "42\n", BOARD_ERR_IO, 7},
        {std::string(61, ' ') + "9", BOARD_OK, 9},
        {"", BOARD_ERR_IO, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.content << '"');
        write_text(root_ + "/sys/x/n", c.content);
        // Starts from a value that no accepted case yields, so a refused read that still stores
        // something is noticed.
        int v = 7;
        EXPECT_EQ(board_file_read_int("/sys/x/n", &v), c.rc);
        EXPECT_EQ(v, c.value);
    }
}

TEST_F(SysfsFiles, HookSeesDevicePathAndCanRefuseLeavingTheOldValue)
{
    put("/sys/x/attr", "5\n");
    // Static, because a lambda passed as a plain function pointer cannot capture a local variable.
    static std::string seen;
    board_set_write_hook(
        [](const char *path, const char *text, void *) {
            seen = std::string(path) + "=" + text;
            // The hook's nonzero result stops the write and comes back to the caller in errno,
            // next to BOARD_ERR_IO.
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
    // Exporting only writes the line number to a file here, so the gpio7 directory has to be made
    // by hand.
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
    // A value file that holds no number is a failed read, not level 0.
    put("/sys/class/gpio/gpio7/value", "x\n");
    EXPECT_EQ(board_gpio_read(7, &v), BOARD_ERR_IO);
    EXPECT_EQ(v, 1);
    put("/sys/class/gpio/gpio7/value", "1\n");
    // Level 5 is stored as "1"; the missing newline proves that the file was rewritten.
    EXPECT_EQ(board_gpio_write(7, 5), BOARD_OK);
    EXPECT_EQ(get("/sys/class/gpio/gpio7/value"), "1");
    EXPECT_EQ(board_gpio_set_edge(8, "rising"), BOARD_ERR_OPEN);  // line not exported
    // "/sys/class/gpio/gpio113/value" alone has 29 characters, so it cannot fit in 20 bytes and
    // the call must report -1.
    char small[20];
    EXPECT_EQ(board_gpio_path(113, "value", small, sizeof small), -1);
}

}  // namespace
