// The file logger: stamp, level filter, buffer cut, settings, path and rotation.
#include "ita_logger.h"

#include <ostream>
#include <string>

#include "log_fixture.h"

namespace {

namespace fs = std::filesystem;

// Starts each test with a logger that writes into the fixture's own directory under the frozen
// clock. The derived fixtures for letters, settings and paths all reuse this setup.
class ItaLogger : public LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        logger = ita_logger_create();
        // A fatal failure here skips the test body, but gtest still runs TearDown, which then
        // hands a null logger to ita_logger_destroy. CreatesWithItsDefaults covers that call.
        ASSERT_NE(logger, nullptr);
        ita_logger_set_file(logger, path("debugX16.log").c_str());
    }
    void TearDown() override
    {
        // The logger goes first, so that it has finished with its file before the base class
        // removes the directory.
        ita_logger_destroy(logger);
        LogFixture::TearDown();
    }
    ita_logger_s *logger = nullptr;
};

TEST_F(ItaLogger, CreatesWithItsDefaults)
{
    // A second logger is needed because SetUp has already changed the path of the shared one.
    ita_logger_s *fresh = ita_logger_create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->sink->path, "ita.log");
    EXPECT_EQ(fresh->sink->maxFileSize, 16'777'216u);
    EXPECT_EQ(fresh->sink->maxFileCount, 5);
    EXPECT_EQ(fresh->sink->flush, 0);
    // Creating a logger opens no file. The later tests show the file appearing with the first line
    // that is written to it.
    EXPECT_EQ(fresh->sink->file, nullptr);
    EXPECT_EQ(fresh->level, 2);
    EXPECT_EQ(fresh->bufSize, 512);
    ita_logger_destroy(fresh);
    ita_logger_destroy(nullptr);
}

TEST_F(ItaLogger, WritesTheStampedLine)
{
    // The return value is the length of the whole line: 23 characters of stamp, 3 for " I " and 4
    // for "x=5\n" make 30. The next line has 7 characters of text, so it gives 33.
    EXPECT_EQ(ita_logger_print(logger, LOG_LEVEL_INFO, "x=%d\n", 5), 30);
    // The file is read while the logger still holds it open. Flushing after the second line also
    // pushes out the first, which was written before flushing was on.
    ita_logger_enable_flush(logger, 1);
    EXPECT_EQ(ita_logger_print(logger, LOG_LEVEL_ERROR, "second\n"), 33);
    EXPECT_EQ(read_text(path("debugX16.log")),
              std::string(kStamp) + " I x=5\n" + kStamp + " E second\n");
}

TEST_F(ItaLogger, RefusesNullLoggerAndFiltersLowLevels)
{
    EXPECT_EQ(ita_logger_print(nullptr, LOG_LEVEL_ERROR, "x\n"), -2);
    EXPECT_EQ(ita_logger_print(logger, LOG_LEVEL_DEBUG, "x\n"), -1);  // minimum 2
    ita_logger_set_level(logger, LOG_LEVEL_VERBOSE);
    EXPECT_GT(ita_logger_print(logger, LOG_LEVEL_VERBOSE, "x\n"), 0);
}

// The handler signature has no context argument, so what it receives is passed to the tests
// through these globals.
std::string g_handled;
int g_handledLevel;
void handler(int level, const char *line, int length)
{
    g_handledLevel = level;
    // The text is taken by pointer and length, so the comparison covers exactly the characters the
    // logger reported.
    g_handled.assign(line, static_cast<size_t>(length));
}

struct LetterCase {
    int level;
    const char *letter;
};

// Without this operator gtest would print a parameter as raw bytes, including the pointer value.
std::ostream &operator<<(std::ostream &os, const LetterCase &c)
{
    return os << "level " << c.level;
}

class ItaLoggerLetter : public ItaLogger, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(ItaLoggerLetter, PrefixCarriesTheLevelLetter)
{
    const LetterCase c = GetParam();
    // The minimum is far below the cases' levels, so that even level -1 passes the filter and
    // reaches the handler.
    ita_logger_set_level(logger, -100);
    ita_logger_set_handler(logger, handler);
    // Emptied first, so that a line left over from an earlier case cannot satisfy the check.
    g_handled.clear();
    ita_logger_print(logger, c.level, "m");
    // Levels without a letter keep both separators: level 6 gives the stamp, two spaces and "m".
    EXPECT_EQ(g_handled, std::string(kStamp) + " " + c.letter + " m");
    EXPECT_EQ(g_handledLevel, c.level);
    EXPECT_STREQ(ita_logger_levelstr(c.level), c.letter);
    EXPECT_FALSE(fs::exists(path("debugX16.log")));  // the handler replaces the file
}

INSTANTIATE_TEST_SUITE_P(Levels, ItaLoggerLetter,
                         ::testing::Values(LetterCase{0, "V"}, LetterCase{1, "D"}, LetterCase{2, "I"},
                                           LetterCase{3, "W"}, LetterCase{4, "E"}, LetterCase{5, "F"},
                                           LetterCase{6, ""}, LetterCase{-1, ""}));

TEST_F(ItaLogger, CutLineKeepsItsNewline)
{
    // A buffer of 40 yields at most 39 characters. After the 26-character prefix 13 remain, which
    // is 12 letters and the newline in the first call, or 13 letters in the second.
    ita_logger_set_max_bufsize(logger, 40);
    ita_logger_set_handler(logger, handler);
    std::string message(100, 'a');
    EXPECT_EQ(ita_logger_print(logger, LOG_LEVEL_WARN, "%s\n", message.c_str()), 39);
    EXPECT_EQ(g_handled, std::string(kStamp) + " W " + std::string(12, 'a') + "\n");
    // A message without a newline is cut without inventing one.
    EXPECT_EQ(ita_logger_print(logger, LOG_LEVEL_WARN, "%s", message.c_str()), 39);
    EXPECT_EQ(g_handled, std::string(kStamp) + " W " + std::string(13, 'a'));
}

// The field what selects the setter to call, and taken says whether the value must replace the old
// one or leave it alone.
struct SettingCase {
    const char *what;
    long value;
    bool taken;
};

std::ostream &operator<<(std::ostream &os, const SettingCase &c)
{
    return os << c.what << " " << c.value;
}

class ItaLoggerSetting : public ItaLogger, public ::testing::WithParamInterface<SettingCase> {};

// Each setter is checked against the sink or logger field it changes. A refused value must leave
// the earlier setting in place and is not clamped to the nearest limit: a file count of 1000
// leaves 5, not 999.
TEST_P(ItaLoggerSetting, TakesOnlyValuesInRange)
{
    const SettingCase c = GetParam();
    std::string what = c.what;
    long before;
    long after;
    if (what == "filecount") {
        before = logger->sink->maxFileCount;
        ita_logger_set_max_filecount(logger, static_cast<int>(c.value));
        after = logger->sink->maxFileCount;
    } else if (what == "filesize") {
        before = static_cast<long>(logger->sink->maxFileSize);
        ita_logger_set_max_filesize(logger, static_cast<unsigned long>(c.value));
        after = static_cast<long>(logger->sink->maxFileSize);
    } else {
        before = logger->bufSize;
        ita_logger_set_max_bufsize(logger, static_cast<int>(c.value));
        after = logger->bufSize;
    }
    EXPECT_EQ(after, c.taken ? c.value : before);
}

// The cases sit on both sides of the limits: file counts from 2 to 999 are taken, file sizes must
// exceed 1024 and buffer sizes must exceed 16.
INSTANTIATE_TEST_SUITE_P(Limits, ItaLoggerSetting,
                         ::testing::Values(SettingCase{"filecount", 1, false}, SettingCase{"filecount", 2, true},
                                           SettingCase{"filecount", 999, true},
                                           SettingCase{"filecount", 1000, false},
                                           SettingCase{"filesize", 1024, false},
                                           SettingCase{"filesize", 1025, true},
                                           SettingCase{"bufsize", 16, false}, SettingCase{"bufsize", 17, true},
                                           SettingCase{"bufsize", 4096, true}));

struct PathCase {
    const char *set;    // relative to the log directory
    const char *expect; // the sink path afterwards
};

std::ostream &operator<<(std::ostream &os, const PathCase &c)
{
    return os << c.set;
}

class ItaLoggerPath : public ItaLogger, public ::testing::WithParamInterface<PathCase> {};

// The logger already points at debugX16.log from SetUp. A trailing ".log" is optional in the
// argument, while another extension counts as part of the stem, so "debugX16.txt" becomes
// "debugX16.txt.log".
TEST_P(ItaLoggerPath, SameStemKeepsTheFileOtherStemSwitches)
{
    const PathCase c = GetParam();
    ita_logger_set_file(logger, path(c.set).c_str());
    EXPECT_EQ(std::string(logger->sink->path), path(c.expect));
}

INSTANTIATE_TEST_SUITE_P(Stems, ItaLoggerPath,
                         ::testing::Values(PathCase{"debugX16", "debugX16.log"},
                                           PathCase{"debugX16.log", "debugX16.log"},
                                           // a prefix of the current stem is another file
                                           PathCase{"debug", "debug.log"},
                                           PathCase{"debugX16.txt", "debugX16.txt.log"},
                                           PathCase{"debugX16x.log", "debugX16x.log"}));

TEST_F(ItaLogger, PathChangeClosesTheFileAndOverlongPathsAreIgnored)
{
    // Flushing is still off here, so finding this line on disk later depends on the path change
    // closing the old file.
    ita_logger_print(logger, LOG_LEVEL_INFO, "one\n");
    ita_logger_set_file(logger, path("other").c_str());
    ita_logger_print(logger, LOG_LEVEL_INFO, "two\n");
    ita_logger_enable_flush(logger, 1);
    ita_logger_print(logger, LOG_LEVEL_INFO, "three\n");
    EXPECT_EQ(lines(read_text(path("debugX16.log"))).size(), 1u);
    EXPECT_EQ(lines(read_text(path("other.log"))).size(), 2u);

    // One check after all three calls is enough, because the path is still other.log only if none
    // of them took effect.
    ita_logger_set_file(logger, std::string(256, 'a').c_str());
    ita_logger_set_file(logger, (std::string(250, 'b') + ".log").c_str());  // no room for ".log"
    ita_logger_set_file(logger, nullptr);
    EXPECT_EQ(std::string(logger->sink->path), path("other.log"));
}

// Every line is 100 bytes: the 26-character prefix and "line NNNN" padded.
void writeLines(ita_logger_s *logger, int from, int count)
{
    // The text is 10 characters for "line NNNN ", 63 of padding and a newline, 74 in all. The size
    // checks below depend on this sum, so numbers must stay within four digits.
    for (int i = from; i < from + count; ++i)
        ita_logger_print(logger, LOG_LEVEL_INFO, "line %04d %-63s\n", i, "");
}

// The limit of 1100 bytes holds exactly 11 lines. The file count covers the rotated files alone,
// so a count of 3 leaves up to four files on disk including the base file.
TEST_F(ItaLogger, RotationKeepsTheConfiguredNumberOfFiles)
{
    ita_logger_set_max_filesize(logger, 1100);
    ita_logger_set_max_filecount(logger, 3);
    ita_logger_enable_flush(logger, 1);

    writeLines(logger, 0, 11);  // exactly the limit: no rotation yet
    EXPECT_EQ(fs::file_size(path("debugX16.log")), 1100u);
    EXPECT_FALSE(fs::exists(path("debugX16.1.log")));

    // The twelfth line would make 1200 bytes, so the full file is moved to .1 before the line is
    // written to a new base file.
    writeLines(logger, 11, 1);
    EXPECT_EQ(fs::file_size(path("debugX16.1.log")), 1100u);
    EXPECT_EQ(fs::file_size(path("debugX16.log")), 100u);

    writeLines(logger, 12, 60);
    std::vector<std::string> all;
    for (const char *name : {"debugX16.3.log", "debugX16.2.log", "debugX16.1.log", "debugX16.log"}) {
        ASSERT_TRUE(fs::exists(path(name))) << name;
        EXPECT_LE(fs::file_size(path(name)), 1100u) << name;
        for (const std::string &l : lines(read_text(path(name))))
            all.push_back(l.substr(24, 11));
    }
    EXPECT_FALSE(fs::exists(path("debugX16.4.log")));
    // Oldest first and without a gap, ending at the last line written.
    ASSERT_FALSE(all.empty());
    int first = std::stoi(all.front().substr(7));
    for (size_t i = 0; i < all.size(); ++i) {
        char expect[16];
        snprintf(expect, sizeof(expect), "I line %04d", first + static_cast<int>(i));
        EXPECT_EQ(all[i], expect);
    }
    EXPECT_EQ(first + static_cast<int>(all.size()) - 1, 71);
}

TEST_F(ItaLogger, UnmovableFilesAreEmptiedSoTheBaseFileStillShrinks)
{
    // Non-empty directories in place of the rotated files: neither removing
    // the target nor renaming onto it can succeed.
    fs::create_directories(fs::path(path("debugX16.1.log")) / "held");
    fs::create_directories(fs::path(path("debugX16.2.log")) / "held");
    ita_logger_set_max_filesize(logger, 1100);
    ita_logger_set_max_filecount(logger, 2);
    ita_logger_enable_flush(logger, 1);
    writeLines(logger, 0, 11);
    writeLines(logger, 11, 1);
    std::vector<std::string> base = lines(read_text(path("debugX16.log")));
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].substr(24, 11), "I line 0011");
    EXPECT_TRUE(fs::exists(fs::path(path("debugX16.1.log")) / "held"));
    EXPECT_TRUE(fs::exists(fs::path(path("debugX16.2.log")) / "held"));
}

TEST_F(ItaLogger, LineIsDroppedWhileTheFileCannotBeOpenedAndTheNextOneRetries)
{
    ita_logger_set_file(logger, path("later/x.log").c_str());
    ita_logger_enable_flush(logger, 1);
    // The parent directory does not exist yet. The line is discarded, not queued, which is why the
    // file later holds "kept" alone.
    ita_logger_print(logger, LOG_LEVEL_INFO, "lost\n");
    fs::create_directories(path("later"));
    ita_logger_print(logger, LOG_LEVEL_INFO, "kept\n");
    EXPECT_EQ(read_text(path("later/x.log")), std::string(kStamp) + " I kept\n");
}

TEST_F(ItaLogger, LineLongerThanTheLimitGoesIntoAnEmptyFile)
{
    ita_logger_set_max_filesize(logger, 1025);
    // The default buffer of 512 would cut the line before it could exceed the file limit.
    ita_logger_set_max_bufsize(logger, 4096);
    ita_logger_enable_flush(logger, 1);
    std::string big(2000, 'b');
    ita_logger_print(logger, LOG_LEVEL_INFO, "%s\n", big.c_str());
    // The line makes 26 + 2000 + 1 = 2027 bytes against a limit of 1025. Rotating an empty file
    // would gain nothing, so it is written whole and the next line causes the rotation.
    EXPECT_FALSE(fs::exists(path("debugX16.1.log")));
    EXPECT_EQ(fs::file_size(path("debugX16.log")), 2027u);
    ita_logger_print(logger, LOG_LEVEL_INFO, "next\n");
    EXPECT_EQ(fs::file_size(path("debugX16.1.log")), 2027u);
    EXPECT_EQ(read_text(path("debugX16.log")), std::string(kStamp) + " I next\n");
}

}  // namespace
