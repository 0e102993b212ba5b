// Raw-frame snapshots: path rules, file names and record files.
#include "Debugger.h"

#include <ostream>
#include <string>

#include "ERROR.h"
#include "log_fixture.h"

namespace {

namespace fs = std::filesystem;

// Year, month, day, hour, minute, second and three digits of milliseconds, each zero-padded: 1 May
// 2025, 12:03:04.056. The expected file names hold only while the fixture's clock stands at this
// moment.
const char kStampName[] = "20250501120304056";

class DebuggerTest : public LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        // The snapshots use only the directory part of this path, so their files land in the
        // fixture's own directory and the log name is dropped.
        dbg.control(ITA_DEBUGGING_PATH, path("debugX16.log").c_str());
    }
    // Valid only for files opened before a test moves the clock; after that the test has to spell
    // out the new stamp itself.
    std::string dumped(const std::string &prefix) const { return path(prefix + kStampName + ".raw"); }

    Debugger dbg;
    // There is no terminating zero, so the length must be passed with it. The tests cut it into
    // pieces, such as "fra" and "me!", to see which write went where.
    unsigned char data[6] = {'f', 'r', 'a', 'm', 'e', '!'};
};

struct PathCase {
    std::string path;
    int result;
};

// Keeps failure messages short: a path of more than 40 characters shows as its first 8 and its
// length, so the 129-character one prints as "/aaaaaaa...(129)".
std::ostream &operator<<(std::ostream &os, const PathCase &c)
{
    return os << ::testing::PrintToString(c.path.size() > 40 ? c.path.substr(0, 8) + "...(" + std::to_string(c.path.size()) + ")" : c.path);
}

class DebuggerCheckPath : public ::testing::TestWithParam<PathCase> {};

// The order shows where a path breaks two rules: 129 characters full of stars must give the
// overflow code, so length is tested before the characters are.
TEST_P(DebuggerCheckPath, FollowsTheRulesInOrder)
{
    Debugger dbg;
    EXPECT_EQ(dbg.checkPath(GetParam().path.c_str()), GetParam().result) << GetParam().path;
}

// A path needs a directory and a file name. With its slash, 127 letters make 128 characters, the
// longest accepted; one more overflows. A star is refused in the directory part too, unlike the
// colon.
INSTANTIATE_TEST_SUITE_P(
    Paths, DebuggerCheckPath,
    ::testing::Values(PathCase{"/mnt/debugX16.log", ITA_OK}, PathCase{"/mnt/", ITA_ILLEGAL_PATH},
                      PathCase{"debugX16.log", ITA_ILLEGAL_PATH}, PathCase{"/mnt/debug:X16.log", ITA_ILLEGAL_PATH},
                      PathCase{"/mnt/debug|X16.log", ITA_ILLEGAL_PATH}, PathCase{"/mnt/a\\b.log", ITA_ILLEGAL_PATH},
                      PathCase{"/m*t/a.log", ITA_ILLEGAL_PATH}, PathCase{"/mnt/a?.log", ITA_ILLEGAL_PATH},
                      PathCase{"/mnt/\"a\".log", ITA_ILLEGAL_PATH}, PathCase{"/mnt/<a>.log", ITA_ILLEGAL_PATH},
                      PathCase{"c:/mnt/a.log", ITA_OK},  // the colon rule is for the file name
                      PathCase{"/" + std::string(127, 'a'), ITA_OK},
                      PathCase{"/" + std::string(128, 'a'), ITA_BUF_OVERFLOW},
                      PathCase{"/" + std::string(128, '*'), ITA_BUF_OVERFLOW}));

TEST(Debugger, NullPathIsRefused)
{
    Debugger dbg;
    EXPECT_EQ(dbg.checkPath(nullptr), ITA_NULL_PTR_ERR);
    // This result says nothing about the path itself; the empty directory checked next shows that
    // none was set.
    EXPECT_EQ(dbg.control(ITA_DEBUGGING_PATH, nullptr), ITA_OK);
    EXPECT_EQ(dbg.getPath(), "");
}

TEST(Debugger, DirectoryIsThePathUpToItsLastSlash)
{
    Debugger dbg;
    dbg.control(ITA_DEBUGGING_PATH, "/mnt/debugX16.log");
    EXPECT_EQ(dbg.getPath(), "/mnt/");
    // Another command must leave the stored directory alone, even when its text looks like a path.
    dbg.control(ITA_DEBUGGING_MODE, "/other/x.log");
    EXPECT_EQ(dbg.getPath(), "/mnt/");
    // A name without a slash clears the earlier directory instead of keeping it.
    dbg.control(ITA_DEBUGGING_PATH, "bare.log");
    EXPECT_EQ(dbg.getPath(), "");
}

struct SnapCase {
    SnapShotType type;
    const char *prefix;
};

std::ostream &operator<<(std::ostream &os, const SnapCase &c)
{
    return os << c.prefix;
}

// DebuggerTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class DebuggerSnap : public DebuggerTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(DebuggerSnap, WritesOneFileNamedByPrefixAndTime)
{
    EXPECT_EQ(dbg.snapShot(GetParam().type, data, 6), ITA_OK);
    // The file is read while dbg is still alive, so snapShot must have written everything out
    // before it returned.
    EXPECT_EQ(read_text(dumped(GetParam().prefix)), "frame!");
}

INSTANTIATE_TEST_SUITE_P(Types, DebuggerSnap,
                         ::testing::Values(SnapCase{SNAP_X16, "X_"}, SnapCase{SNAP_Y16, "Y_"},
                                           SnapCase{SNAP_BACKGROUND, "B_"}, SnapCase{SNAP_K, "K_"},
                                           SnapCase{SNAP_IMAGE, "IMG_"}));

TEST_F(DebuggerTest, DataIsNeededExceptForOpenAndClose)
{
    EXPECT_EQ(dbg.snapShot(SNAP_Y16, nullptr, 6), ITA_NULL_PTR_ERR);
    // A length of zero is answered with the same code as a null pointer.
    EXPECT_EQ(dbg.snapShot(SNAP_X16, data, 0), ITA_NULL_PTR_ERR);
    // The pointer is checked before the record's state: with no record open, valid data would be
    // skipped with ITA_OK, as two lines below.
    EXPECT_EQ(dbg.snapShot(SNAP_X16_APPEND, nullptr, 6), ITA_NULL_PTR_ERR);
    EXPECT_EQ(dbg.snapShot(SNAP_X16_CLOSE, nullptr, 0), ITA_OK);  // nothing open
    EXPECT_EQ(dbg.snapShot(SNAP_Y16_APPEND, data, 6), ITA_OK);    // closed: skipped
    EXPECT_EQ(dbg.snapShot(static_cast<SnapShotType>(42), data, 6), ITA_OK);
    // Neither the refused nor the skipped calls may leave even an empty file behind.
    EXPECT_TRUE(fs::is_empty(dir));
}

// The appends alternate between two open records, so each needs its own file: X collects "fra" and
// "me!", Y only "me!".
TEST_F(DebuggerTest, RecordFilesCollectAppendsUntilClosed)
{
    EXPECT_EQ(dbg.snapShot(SNAP_X16_OPEN, nullptr, 0), ITA_OK);
    EXPECT_EQ(dbg.snapShot(SNAP_Y16_OPEN, nullptr, 0), ITA_OK);
    dbg.snapShot(SNAP_X16_APPEND, data, 3);
    dbg.snapShot(SNAP_Y16_APPEND, data + 3, 3);
    dbg.snapShot(SNAP_X16_APPEND, data + 3, 3);
    EXPECT_EQ(dbg.snapShot(SNAP_X16_CLOSE, nullptr, 0), ITA_OK);
    EXPECT_EQ(dbg.snapShot(SNAP_Y16_CLOSE, nullptr, 0), ITA_OK);
    dbg.snapShot(SNAP_X16_APPEND, data, 6);  // after the close: nowhere
    EXPECT_EQ(read_text(dumped("XVideo_")), "frame!");
    EXPECT_EQ(read_text(dumped("YVideo_")), "me!");
}

TEST_F(DebuggerTest, ReopeningARecordClosesTheFirstFile)
{
    dbg.snapShot(SNAP_X16_OPEN, nullptr, 0);
    dbg.snapShot(SNAP_X16_APPEND, data, 2);
    // One millisecond in microseconds. It moves the stamp from 056 to 057; without it both records
    // would get the same file name.
    s_wallUs += 1000;
    dbg.snapShot(SNAP_X16_OPEN, nullptr, 0);
    dbg.snapShot(SNAP_X16_APPEND, data + 2, 2);
    dbg.snapShot(SNAP_X16_CLOSE, nullptr, 0);
    EXPECT_EQ(read_text(dumped("XVideo_")), "fr");
    EXPECT_EQ(read_text(path("XVideo_20250501120304057.raw")), "am");
}

TEST_F(DebuggerTest, OpenRecordIsClosedWithTheObject)
{
    {
        // The inner block ends this object's life before the file is read, so its destructor has
        // to close the record that was left open.
        Debugger local;
        local.control(ITA_DEBUGGING_PATH, path("x.log").c_str());
        local.snapShot(SNAP_Y16_OPEN, nullptr, 0);
        local.snapShot(SNAP_Y16_APPEND, data, 6);
    }
    EXPECT_EQ(read_text(dumped("YVideo_")), "frame!");
}

TEST_F(DebuggerTest, MissingDirectoryGivesCreateFailure)
{
    // The directory "gone" does not exist, and a snapshot is expected to fail rather than create
    // it.
    dbg.control(ITA_DEBUGGING_PATH, path("gone/x.log").c_str());
    EXPECT_EQ(dbg.snapShot(SNAP_K, data, 6), ITA_CREATE_FILE_FAILURE);
    EXPECT_EQ(dbg.snapShot(SNAP_X16_OPEN, nullptr, 0), ITA_CREATE_FILE_FAILURE);
    // The failed open leaves no record open, so this append is skipped like one after a close.
    EXPECT_EQ(dbg.snapShot(SNAP_X16_APPEND, data, 6), ITA_OK);
}

TEST_F(DebuggerTest, TimeStampNeeds24Bytes)
{
    // A stamp with its terminating zero takes 18 bytes and would fit here, but the limit applies
    // to the stated size, whatever the text needs.
    char small[23];
    EXPECT_EQ(dbg.timeString(small, sizeof(small)), ITA_ILLEGAL_PAPAM_ERR);
    char buf[24];
    EXPECT_EQ(dbg.timeString(buf, sizeof(buf)), ITA_OK);
    EXPECT_STREQ(buf, kStampName);
}

TEST_F(DebuggerTest, NamesSortByTimeAndNeverCollide)
{
    // Without padding 11 Jan and 1 Nov (and 1:23 and 12:3) would share names.
    const int64_t times[] = {
        localUs(2025, 1, 11, 1, 23, 4, 5),  localUs(2025, 1, 11, 12, 3, 4, 5), localUs(2025, 1, 11, 12, 3, 4, 50),
        localUs(2025, 11, 1, 1, 2, 3, 4),   localUs(2025, 11, 1, 11, 2, 3, 4), localUs(2025, 11, 10, 0, 0, 0, 0),
    };
    // Starts empty, which sorts before any stamp, so the first comparison passes.
    std::string previous;
    for (int64_t t : times) {
        s_wallUs = t;
        char buf[64];
        dbg.timeString(buf, sizeof(buf));
        EXPECT_EQ(strlen(buf), 17u);
        // The times are listed in ascending order, so strictly less as text proves both the
        // sorting and that no two names are equal. It works because every stamp has the same
        // width.
        EXPECT_LT(previous, buf);
        previous = buf;
    }
    EXPECT_EQ(previous, "20251110000000000");
}

}  // namespace
