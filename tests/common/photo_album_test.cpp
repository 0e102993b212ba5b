/*
 * Exercises the picture functions against real files in a temporary device root: naming a new
 * picture, listing, partial files and deletion. PhotoRoot supplies the folder and a fixed clock,
 * so names derived from the time are predictable. Tests create files through host(), which maps a
 * device path into that root, while the functions under test are given the device path. The mount
 * check runs no shell command; a stub runner supplies its exit status.
 */
#include "photo_album.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board_command.h"
#include "photo_fixture.h"
#include "support/text_file.h"

namespace {

using PhotoNames = PhotoRoot;

TEST_F(PhotoNames, NamedAfterTheLocalTimeThenCounted)
{
    char name[256];
    ASSERT_EQ(generate_unique_filename(name, sizeof name), 0);
    EXPECT_STREQ(name, "/mnt/SDCARD//260307090503.jpg");
    // The test creates the file itself, which is what makes the name taken for the next call.
    write_text(host(name), "x");
    ASSERT_EQ(generate_unique_filename(name, sizeof name), 0);
    EXPECT_STREQ(name, "/mnt/SDCARD//260307090503_1.jpg");
    write_text(host(name), "x");
    ASSERT_EQ(generate_unique_filename(name, sizeof name), 0);
    EXPECT_STREQ(name, "/mnt/SDCARD//260307090503_2.jpg");

    // A new second gives a free name, so the counter does not carry over and no suffix appears.
    // The year keeps two digits: 2031 becomes 31.
    set_time(2031, 12, 31, 23, 59, 59);
    ASSERT_EQ(generate_unique_filename(name, sizeof name), 0);
    EXPECT_STREQ(name, "/mnt/SDCARD//311231235959.jpg");
}

TEST_F(PhotoNames, NameTooLongForTheBufferIsAnError)
{
    const std::string plain = "/mnt/SDCARD//260307090503.jpg";
    // The plain name has 29 characters and needs 30 bytes with its terminator; with "_1" it needs
    // 32, so 31 bytes fail and 32 succeed.
    struct {
        size_t size;
        bool plain_taken;
        int result;
    } const cases[] = {
        {plain.size() + 1, false, 0},   // fits with its terminator
        {plain.size(), false, -1},      // one byte short
        {plain.size() + 2, true, -1},   // "_1" does not fit
        {plain.size() + 3, true, 0},
        {1, false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        // Each case starts without the file, so one case's taken name cannot force a suffix in the
        // next.
        std::filesystem::remove(host(plain));
        if (c.plain_taken)
            write_text(host(plain), "x");
        // The '#' filling shows that a failed call really wrote the terminator, leaving an empty
        // string and not part of a name.
        std::vector<char> buf(c.size, '#');
        testing::internal::CaptureStderr();
        EXPECT_EQ(generate_unique_filename(buf.data(), buf.size()), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.result != 0) {
            EXPECT_NE(err.find("Filename too long"), std::string::npos);
            EXPECT_EQ(buf[0], '\0');
        }
    }
}

using PhotoList = PhotoRoot;

TEST_F(PhotoList, ListsPictureFilesNewestFirst)
{
    const std::string dir = host(PHOTO_DIR);
    // Two of these names are refused for their suffix although they look like pictures: the match
    // is case-sensitive and wants .jpg, not .jpeg. A bare ".jpg" has no name before the suffix,
    // and "c.jpg.txt" does not end in it.
    for (const char *f : {"251231235959.jpg", "260101120000.jpg", "a.jpg", "x.JPG", "b.jpeg", ".jpg", "c.jpg.txt"})
        write_text(dir + f, "x");
    std::filesystem::create_directory(dir + "folder.jpg");
    ASSERT_EQ(symlink((dir + "a.jpg").c_str(), (dir + "link.jpg").c_str()), 0);      // followed: a file
    ASSERT_EQ(symlink((dir + "missing").c_str(), (dir + "dead.jpg").c_str()), 0);    // leads nowhere

    // Starting at -1 shows that the function sets the count itself.
    int count = -1;
    char **names = read_and_sort_images(PHOTO_DIR, &count);
    ASSERT_NE(names, nullptr);
    std::vector<std::string> got(names, names + count);
    // The caller owns both the strings and the array, so each name is freed before the array; got
    // already holds copies.
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
    // The order is descending by name, not by file time: letters sort above digits, so link.jpg
    // and a.jpg come before the dated names, and 260101 before 251231.
    EXPECT_EQ(got, (std::vector<std::string>{"link.jpg", "a.jpg", "260101120000.jpg", "251231235959.jpg"}));
}

// The folder part is kept as it is, double slash included. A path without a file name, an empty
// one or a null pointer gives an empty string.
TEST(PhotoPartial, HiddenBesideThePictureUnderItsOwnSuffix)
{
    struct {
        const char *picture;
        const char *partial;
    } const cases[] = {
        {"/mnt/SDCARD//260307090503.jpg", "/mnt/SDCARD//.260307090503.jpg.part"},
        {"/mnt/SDCARD/a_1.jpg", "/mnt/SDCARD/.a_1.jpg.part"},
        {"a.jpg", ".a.jpg.part"},
        {"/mnt/SDCARD/", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(photo_partial_name(c.picture), c.partial);
    }
    EXPECT_EQ(photo_partial_name(nullptr), "");
}

// Only what a cut-short capture leaves is removed: hidden, a picture's name,
// the partial suffix, a regular file.
TEST_F(PhotoList, PartialPicturesAreNeverListedAndGoAtStart)
{
    const std::string dir = host(PHOTO_DIR);
    // The first two names meet all the conditions for removal. "b.jpg.part" lacks the leading dot,
    // ".c.part" lacks .jpg, and ".hidden.jpg" lacks the partial suffix.
    for (const char *f : {".260101120000.jpg.part", ".a.jpg.part", "260101120000.jpg", "b.jpg.part", ".c.part",
                          ".hidden.jpg"})
        write_text(dir + f, "x");
    // The name fits, but it is a directory and must survive.
    std::filesystem::create_directory(dir + ".d.jpg.part");
    int count = -1;
    char **names = read_and_sort_images(PHOTO_DIR, &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "260101120000.jpg");
    // A leading dot does not keep a picture off the list. It sorts last because '.' is below the
    // digits.
    EXPECT_STREQ(names[1], ".hidden.jpg");
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);

    testing::internal::CaptureStderr();
    EXPECT_EQ(photo_remove_partials(PHOTO_DIR), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(".a.jpg.part"), std::string::npos);
    for (const char *gone : {".260101120000.jpg.part", ".a.jpg.part"})
        EXPECT_FALSE(std::filesystem::exists(dir + gone)) << gone;
    for (const char *kept : {"260101120000.jpg", "b.jpg.part", ".c.part", ".hidden.jpg", ".d.jpg.part"})
        EXPECT_TRUE(std::filesystem::exists(dir + kept)) << kept;
    // A missing folder counts as nothing to remove, not as an error.
    EXPECT_EQ(photo_remove_partials("/mnt/missing"), 0);
}

TEST_F(PhotoList, ManyPicturesGrowTheList)
{
    // All names have twelve digits, so descending name order is also descending numeric order and
    // picture 39 comes first.
    for (int i = 0; i < 40; ++i)
        write_text(host(PHOTO_DIR) + std::to_string(100000000000 + i) + ".jpg", "x");
    int count = 0;
    char **names = read_and_sort_images(PHOTO_DIR, &count);
    ASSERT_EQ(count, 40);
    EXPECT_STREQ(names[0], "100000000039.jpg");
    EXPECT_STREQ(names[39], "100000000000.jpg");
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

TEST_F(PhotoList, EmptyOrMissingFolderGivesNoList)
{
    int count = -1;
    EXPECT_EQ(read_and_sort_images(PHOTO_DIR, &count), nullptr);
    EXPECT_EQ(count, 0);
    testing::internal::CaptureStderr();
    // Reset so that the zero checked below comes from this call and not from the previous one.
    // Unlike an empty folder, a missing one must also be reported on stderr.
    count = -1;
    EXPECT_EQ(read_and_sort_images("/mnt/none/", &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("opendir"), std::string::npos);
}

using PhotoDelete = PhotoRoot;

TEST_F(PhotoDelete, RemovesOnlyExistingPictureFiles)
{
    write_text(host("/mnt/SDCARD/260101120000.jpg"), "x");
    std::filesystem::create_directory(host("/mnt/SDCARD/folder.jpg"));
    // The order matters: the first case deletes the picture, so the same path must be refused in
    // the second. The directory exists but must fail at the deletion itself, and it is still there
    // at the end.
    struct {
        const char *path;
        int result;
        const char *line;
    } const cases[] = {
        {"/mnt/SDCARD//260101120000.jpg", 0, "文件删除成功: /mnt/SDCARD//260101120000.jpg"},
        {"/mnt/SDCARD//260101120000.jpg", -1, "文件不存在或路径无效: "},  // gone now
        {nullptr, -1, "文件不存在或路径无效: (null)"},
        {"/mnt/SDCARD//folder.jpg", -1, "删除文件失败: /mnt/SDCARD//folder.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path ? c.path : "null");
        testing::internal::CaptureStdout();
        EXPECT_EQ(delete_image_file(c.path), c.result);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.line), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(host("/mnt/SDCARD/260101120000.jpg")));
    EXPECT_TRUE(std::filesystem::is_directory(host("/mnt/SDCARD/folder.jpg")));
}

// Records each command and answers with a preset status, so no shell runs. A command sent through
// run_argv instead would fail with -1.
class StatusRunner : public CommandRunner {
public:
    int run(const char *command) override
    {
        ran.push_back(command);
        return status;
    }
    int run_argv(const char *const[]) override { return -1; }
    int status = 0;
    std::vector<std::string> ran;
};

TEST(SdCard, MountedWhenTheMountCheckSucceeds)
{
    // system() puts the exit code in the high byte: 256 is exit code 1, grep finding no match, and
    // 127 << 8 is a command that could not be run. -1 means system() itself failed. Only 0 counts
    // as mounted.
    struct {
        int status;  // as system() reports it
        int mounted;
    } const cases[] = {{0, 1}, {256, 0}, {-1, 0}, {127 << 8, 0}};
    StatusRunner runner;
    board_set_command_runner(&runner);
    for (const auto &c : cases) {
        runner.status = c.status;
        EXPECT_EQ(is_sdcard_mounted(), c.mounted) << c.status;
    }
    // The runner is a local object, so it is unregistered before the ASSERT below, which could
    // leave the test early.
    board_set_command_runner(nullptr);
    ASSERT_FALSE(runner.ran.empty());
    EXPECT_EQ(runner.ran[0], "mount | grep -q '/mnt/SDCARD'");
}

} // namespace
