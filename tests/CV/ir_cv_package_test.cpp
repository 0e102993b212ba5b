// The package files in /mnt: which files the scan takes, and the library's read
// and write callbacks on them.
#include "glue_fixture.h"
#include "board_command.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Gives every test two 12-byte packages and a completed scan, so an offset and a size can be
// checked by hand against the end of the file. The tests call the read and write callbacks
// directly and look at the result code, the printed text, the bytes on disk and the logged board
// commands.
class Packages : public GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        write_text(at("/mnt/M120_Low.raw"), "LOWLOWLOWLOW");
        write_text(at("/mnt/M120_High.raw"), "HIGHHIGHHIGH");
        testing::internal::CaptureStdout();
        ASSERT_EQ(get_PackageData(), 0);
        scan_output = testing::internal::GetCapturedStdout();
        // Starts the log empty, so a test can compare it whole with the commands its own write
        // ran.
        board_command_log_clear();
    }
    // A negative size gives an empty buffer but still goes to the callback unchanged. The buffer
    // is handed to out on failure too, so out says something about the file only when the result
    // is ITA_OK.
    static ITA_RESULT read(int range, int offset, int size, std::string *out)
    {
        std::string buf(static_cast<size_t>(size > 0 ? size : 0), '\0');
        ITA_RESULT rc = readPackageData(1, reinterpret_cast<unsigned char *>(buf.data()), offset, size,
                                        static_cast<ITA_RANGE>(range), nullptr);
        *out = buf;
        return rc;
    }
    static ITA_RESULT write(int range, int offset, const std::string &bytes)
    {
        // The callback is given a pointer to mutable bytes, so it works on a copy of the caller's
        // string.
        std::string buf = bytes;
        return writePackageData(1, reinterpret_cast<unsigned char *>(buf.data()), offset,
                                static_cast<int>(buf.size()), static_cast<ITA_RANGE>(range), nullptr);
    }
    std::string scan_output;
};

TEST_F(Packages, ScanFindsOneFileOfEachRange)
{
    EXPECT_STREQ(CV_low_date_path, "/mnt/M120_Low.raw");
    EXPECT_STREQ(CV_high_date_path, "/mnt/M120_High.raw");
    EXPECT_NE(scan_output.find("Low Date File: /mnt/M120_Low.raw\n"), std::string::npos);
    EXPECT_NE(scan_output.find("High Date File: /mnt/M120_High.raw\n"), std::string::npos);
}

// Each entry misses in one way: a directory with a fitting name, a link to a regular file, a
// lower-case suffix, and a name without the underscore. Finding nothing still counts as a
// successful scan; it is the later read that answers ITA_NO_PACKAGE.
TEST_F(Packages, ScanIgnoresLinksDirectoriesAndOtherNames)
{
    std::filesystem::remove(at("/mnt/M120_Low.raw"));
    std::filesystem::remove(at("/mnt/M120_High.raw"));
    std::filesystem::create_directory(at("/mnt/dir_Low.raw"));
    std::filesystem::create_symlink(at("/mnt/elsewhere"), at("/mnt/link_High.raw"));
    write_text(at("/mnt/elsewhere"), "x");
    write_text(at("/mnt/M120_low.raw"), "x");
    write_text(at("/mnt/Low.raw"), "x");
    // The scan in SetUp has already filled both paths. They are emptied so that what they hold
    // afterwards comes from this scan.
    CV_low_date_path[0] = CV_high_date_path[0] = '\0';
    testing::internal::CaptureStdout();
    EXPECT_EQ(get_PackageData(), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(CV_low_date_path, "");
    EXPECT_STREQ(CV_high_date_path, "");
    std::string out;
    EXPECT_EQ(read(1, 0, 1, &out), ITA_NO_PACKAGE);
}

TEST_F(Packages, NameOfJustTheSuffixCounts)
{
    // Leaves the bare suffix as the only low-range candidate, so the result does not depend on
    // directory order.
    std::filesystem::remove(at("/mnt/M120_Low.raw"));
    write_text(at("/mnt/_Low.raw"), "L");
    CV_low_date_path[0] = '\0';
    testing::internal::CaptureStdout();
    get_PackageData();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(CV_low_date_path, "/mnt/_Low.raw");
}

TEST_F(Packages, MissingFolderIsReported)
{
    std::filesystem::remove_all(at("/mnt"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_PackageData(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("opendir"), std::string::npos);
}

// One range number and the outcome of reading 4 bytes at offset 3; bytes is compared only when rc
// is ITA_OK.
struct RangeCase {
    const char *name;
    int range;
    ITA_RESULT rc;
    const char *bytes;
};

class PackageRanges : public Packages, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PackageRanges, RangeChoosesTheFile)
{
    std::string out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(read(GetParam().range, 3, 4, &out), GetParam().rc);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (GetParam().rc == ITA_OK) {
        EXPECT_EQ(out, GetParam().bytes);
    } else {
        EXPECT_NE(printed.find("ReadPackageData: file was not found!"), std::string::npos);
    }
}

// Ranges 0 and 1 share the low file and 2 takes the high one. From offset 3, LOWLOWLOWLOW gives
// LOWL and HIGHHIGHHIGH gives HHIG. Numbers on either side of these have no file.
INSTANTIATE_TEST_SUITE_P(Table, PackageRanges,
                         ::testing::Values(RangeCase{"human_body_low_file", 0, ITA_OK, "LOWL"},
                                           RangeCase{"industry_low", 1, ITA_OK, "LOWL"},
                                           RangeCase{"industry_high", 2, ITA_OK, "HHIG"},
                                           RangeCase{"custom_1", 3, ITA_NO_PACKAGE, ""},
                                           RangeCase{"custom_4", 6, ITA_NO_PACKAGE, ""},
                                           RangeCase{"negative", -1, ITA_NO_PACKAGE, ""}),
                         CaseName());

// The message gives the file length, then the end asked for: 10 + 3 = 13 against 12. A read ending
// exactly at the end, 9 + 3 = 12, is allowed.
TEST_F(Packages, ReadPastTheEndIsASizeError)
{
    std::string out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(read(1, 10, 3, &out), ITA_DATA_SIZE_ERROR);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ReadPackageData: file length error! 12 13"),
              std::string::npos);
    EXPECT_EQ(read(1, 9, 3, &out), ITA_OK);
    EXPECT_EQ(out, "LOW");
}

// Both spans end at byte 1, inside the file, so comparing the end with the length would not catch
// them; the negative offset itself has to be refused.
TEST_F(Packages, NegativeSpansAreRefused)
{
    std::string out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(read(1, -2, 3, &out), ITA_DATA_SIZE_ERROR);
    EXPECT_EQ(write(2, -1, "ZZ"), ITA_DATA_SIZE_ERROR);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_text(at("/mnt/M120_High.raw")), "HIGHHIGHHIGH");
}

// Bytes 4 to 6 are replaced and the length stays 12, so the file is neither truncated nor
// extended. A successful write runs exactly one sync.
TEST_F(Packages, WriteUpdatesInPlaceAndSyncs)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(write(2, 4, "xyz"), ITA_OK);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("writePackageData camera id=1, offset=4, size=3, range=2\n"),
              std::string::npos);
    EXPECT_EQ(read_text(at("/mnt/M120_High.raw")), "HIGHxyzHHIGH");
    EXPECT_EQ(read_text(at("/mnt/M120_Low.raw")), "LOWLOWLOWLOW");
    EXPECT_EQ(board_command_log(), std::vector<std::string>{"sync"});
}

// Range 0 writes to the low file as well. The length is checked before anything is written, so not
// even the two bytes that would fit are stored, and no sync runs.
TEST_F(Packages, WritePastTheEndLeavesTheFileAsItWas)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(write(0, 10, "abc"), ITA_DATA_SIZE_ERROR);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WritePackageData: file length error! 12 13"),
              std::string::npos);
    EXPECT_EQ(read_text(at("/mnt/M120_Low.raw")), "LOWLOWLOWLOW");
    EXPECT_TRUE(board_command_log().empty());
}

TEST_F(Packages, WriteNeverCreatesAMissingFile)
{
    // The file goes away after the scan, so its path is still remembered and the write gets as far
    // as trying that name.
    std::filesystem::remove(at("/mnt/M120_High.raw"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(write(2, 0, "abc"), ITA_NO_PACKAGE);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WritePackageData: file was not found!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(at("/mnt/M120_High.raw")));
}

}  // namespace
