/*
 * Checks how a root directory from an environment variable is put in front of absolute paths, once
 * as a returned string and once written into a caller's buffer. Both read the variable at the
 * call, so the tests set it first and remove it afterwards.
 */
#include "board_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct PathCase {
    const char *root;  // nullptr: variable unset
    const char *in;
    const char *want;
};

class BoardPath : public ::testing::TestWithParam<PathCase> {
protected:
    void TearDown() override { unsetenv(BOARD_ROOT_ENV); }
};

TEST_P(BoardPath, ResolvesUnderRoot)
{
    const PathCase &c = GetParam();
    if (c.root)
        setenv(BOARD_ROOT_ENV, c.root, 1);
    else
        unsetenv(BOARD_ROOT_ENV);
    EXPECT_EQ(board_path(c.in), c.want);
}

// An unset or empty root changes nothing, trailing slashes of the root are dropped, and a relative
// path stays as it is.
INSTANTIATE_TEST_SUITE_P(Cases, BoardPath, ::testing::Values(
    PathCase{nullptr, "/mnt/system_config.json", "/mnt/system_config.json"},
    PathCase{"", "/dev/fb0", "/dev/fb0"},
    PathCase{"/tmp/r", "/dev/fb0", "/tmp/r/dev/fb0"},
    PathCase{"/tmp/r///", "/proc/uptime", "/tmp/r/proc/uptime"},
    PathCase{"/tmp/r", "relative/file", "relative/file"}));

TEST(BoardPathTo, RefusesWhatDoesNotFit)
{
    setenv(BOARD_ROOT_ENV, "/tmp/root", 1);
    // Starts non-empty, so the empty string below proves it was cleared. The result needs 15
    // characters and a terminator.
    char small[8] = "x";
    EXPECT_EQ(board_path_to("/mnt/a", small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    char big[64];
    EXPECT_EQ(board_path_to("/mnt/a", big, sizeof big), 0);
    EXPECT_STREQ(big, "/tmp/root/mnt/a");
    EXPECT_EQ(board_path_to(nullptr, big, sizeof big), -1);
    unsetenv(BOARD_ROOT_ENV);
}

}  // namespace
