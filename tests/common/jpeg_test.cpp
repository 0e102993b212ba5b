/*
 * Tests the path of a photo from screen pixels to a JPEG file with a data trailer, and back
 * through read_jpeg_date(). The temperatures come from the shared `readout`, which the
 * GetTemperature() at the end of the file hands to the code under test; the fixture sets it anew
 * before each test. host() turns a device path into the real one under the test's root. The
 * failure tests use a file-size limit to stop a save at a chosen byte, and check that no damaged
 * picture is left under a picture's name.
 */
#include "jpeg.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>


#include "photo_album.h"
#include "photo_fixture.h"
#include "ringfifo.h"
#include "support/jpeg_decode.h"
#include "support/text_file.h"
#include "system_config.h"

namespace {

// Change this before save_jpeg() to choose the temperatures in the trailer.
s_temp_info readout;

// A 320x240 snapshot in the screen's byte order (blue, green, red, alpha):
// quadrants red, green / blue, white.
std::vector<uint8_t> quadrants()
{
    std::vector<uint8_t> px(320 * 240 * 4);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t *p = &px[(static_cast<size_t>(y) * 320 + x) * 4];
            const bool right = x >= 160, low = y >= 120;
            // At (240, 180) both `low` and `right` hold, so all three channels are 255 and the
            // pixel is white; at (80, 180) only `low` holds, which leaves blue.
            const uint8_t r = (!low && !right) || (low && right) ? 255 : 0;
            const uint8_t g = (!low && right) || (low && right) ? 255 : 0;
            const uint8_t b = low ? 255 : 0;
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = 0x80;  // alpha is dropped
        }
    return px;
}

// Random pixels compress badly, so the file grows well past the 4096-byte limit used below. The
// fixed seed gives the same picture on every run.
std::vector<uint8_t> noise()
{
    std::vector<uint8_t> px(320 * 240 * 4);
    std::mt19937 rng(7);
    for (uint8_t &b : px)
        b = static_cast<uint8_t>(rng());
    return px;
}

// Starts each test from the default settings and a known reading. The three temperatures are exact
// in binary, so rounding plays no part in the trailer checks.
class Capture : public PhotoRoot {
protected:
    void SetUp() override
    {
        PhotoRoot::SetUp();
        set_default_config(config_get());
        std::memset(&readout, 0, sizeof readout);
        readout.center_temp = 36.5f;
        readout.max_temp = 80.25f;
        readout.min_temp = -12.75f;
    }
};

TEST_F(Capture, SnapshotBecomesAJpegWithItsTrailer)
{
    char name[256];
    ASSERT_EQ(generate_unique_filename(name, sizeof name), 0);
    // The digits are year, month, day, hour, minute and second in pairs: 26 03 07 09 05 03. The
    // trailer must show the same time.
    ASSERT_STREQ(name, "/mnt/SDCARD//260307090503.jpg");
    const std::vector<uint8_t> px = quadrants();
    ASSERT_EQ(save_jpeg(name, px.data(), 320, 240, 90), 0);

    const std::string bytes = read_text(host(name));
    const Decoded d = decode(bytes);
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, 240);
    ASSERT_EQ(d.components, 3);
    // By the usual libjpeg rule, quality 90 gives a scale of 200 - 2 * 90 = 20 percent, and (16 *
    // 20 + 50) / 100 is cut to 3. This proves that the quality argument reaches the encoder.
    EXPECT_EQ(d.luma_q0, 3);  // quality 90 scales the base table's 16 to 3
    struct {
        int x, y;
        uint8_t r, g, b;
    } const spots[] = {{80, 60, 255, 0, 0}, {240, 60, 0, 255, 0}, {80, 180, 0, 0, 255}, {240, 180, 255, 255, 255}};
    // The spots are the centres of the quadrants, away from the edges where compression mixes
    // colours; 6 allows for the remaining loss. Swapped red and blue channels would fail at the
    // first spot.
    for (const auto &s : spots) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        EXPECT_NEAR(d.at(s.x, s.y, 0), s.r, 6);
        EXPECT_NEAR(d.at(s.x, s.y, 1), s.g, 6);
        EXPECT_NEAR(d.at(s.x, s.y, 2), s.b, 6);
    }

    // The trailer: right after the end-of-image marker, little-endian.
    ASSERT_GT(bytes.size(), 42u);
    // 42 bytes are the two of the end marker plus a 40-byte trailer. The trailer opens with the
    // year as a four-byte integer, 0x07EA, and has the centre temperature at offset 28, where
    // 36.5f is 0x42120000. These checks pin the layout itself, which reading back with
    // read_jpeg_date() alone would not.
    const auto *tail = reinterpret_cast<const uint8_t *>(bytes.data()) + bytes.size() - 42;
    EXPECT_EQ(tail[0], 0xFF);
    EXPECT_EQ(tail[1], 0xD9);
    const uint8_t year[4] = {0xEA, 0x07, 0x00, 0x00};  // 2026
    EXPECT_EQ(std::memcmp(tail + 2, year, 4), 0);
    const uint8_t centre[4] = {0x00, 0x00, 0x12, 0x42};  // 36.5f
    EXPECT_EQ(std::memcmp(tail + 2 + 28, centre, 4), 0);

    const JPG_IMAGE_DATA t = read_jpeg_date(name);
    EXPECT_EQ(t.save_time.year, 2026);
    EXPECT_EQ(t.save_time.month, 3);
    EXPECT_EQ(t.save_time.day, 7);
    EXPECT_EQ(t.save_time.hour, 9);
    EXPECT_EQ(t.save_time.minute, 5);
    EXPECT_EQ(t.emissivity, 95);
    EXPECT_EQ(t.distance, 100);
    EXPECT_FLOAT_EQ(t.center_temp, 36.5f);
    EXPECT_FLOAT_EQ(t.max_temp, 80.25f);
    EXPECT_FLOAT_EQ(t.min_temp, -12.75f);

    // A second capture in the same second gets the next name.
    ASSERT_EQ(generate_unique_filename(name, sizeof name), 0);
    EXPECT_STREQ(name, "/mnt/SDCARD//260307090503_1.jpg");
    ASSERT_EQ(save_jpeg(name, px.data(), 320, 240, 90), 0);
    EXPECT_TRUE(std::filesystem::exists(host(name)));
}

TEST_F(Capture, NoReadingGivesZeroTemperatures)
{
    std::memset(&readout, 0, sizeof readout);
    const std::vector<uint8_t> px = quadrants();
    ASSERT_EQ(save_jpeg("/mnt/SDCARD//a.jpg", px.data(), 320, 240, 90), 0);
    const JPG_IMAGE_DATA t = read_jpeg_date("/mnt/SDCARD//a.jpg");
    // Shows that a trailer was written at all, since a file without one reads as all zeros.
    EXPECT_EQ(t.emissivity, 95);
    EXPECT_EQ(t.center_temp, 0.0f);
    EXPECT_EQ(t.max_temp, 0.0f);
    EXPECT_EQ(t.min_temp, 0.0f);
}

TEST_F(Capture, RemovedCardLeavesNoFile)
{
    std::filesystem::remove_all(host("/mnt/SDCARD"));
    const std::vector<uint8_t> px = quadrants();
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_jpeg("/mnt/SDCARD//260307090503.jpg", px.data(), 320, 240, 90), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("无法打开文件 /mnt/SDCARD//260307090503.jpg"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(host("/mnt/SDCARD/260307090503.jpg")));
}

// A file-size limit stands in for a full card: writes past it fail (EFBIG).
struct SizeLimit {
    explicit SizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ would kill the test; with the signal ignored, the write
        // fails with an error instead.
        old_handler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit l = old;
        // Lowers only the soft limit, because an unprivileged process could not raise a lowered
        // hard limit again.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~SizeLimit()
    {
        // The limit goes back up before the handler is restored, so no write can meet the low
        // limit with the signal active.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, old_handler);
    }
    struct rlimit old;
    sighandler_t old_handler;
};

TEST_F(Capture, FullCardFailsTheCaptureAndRemovesThePartialFile)
{
    const std::vector<uint8_t> px = noise();
    // The size of the encoded picture without its trailer.
    ASSERT_EQ(save_jpeg("/mnt/SDCARD//probe.jpg", px.data(), 320, 240, 90), 0);
    // The same pixels and quality give the same size again, so a limit of this plus 10 lets the
    // whole picture through and stops the write 10 bytes into the trailer.
    const auto jpeg_size = std::filesystem::file_size(host("/mnt/SDCARD/probe.jpg")) - JPG_TRAILER_SIZE;
    struct {
        const char *what;
        rlim_t limit;
        const char *message;
    } const cases[] = {
        {"while encoding", 4096, "JPEG encoding failed"},
        {"while appending the trailer", static_cast<rlim_t>(jpeg_size + 10), "fwrite failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        int rc;
        {
            // Lives only for the save, so the limit is lifted before the checks and the next
            // round.
            SizeLimit full(c.limit);
            rc = save_jpeg("/mnt/SDCARD//260307090503.jpg", px.data(), 320, 240, 90);
        }
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos);
        EXPECT_EQ(rc, -1);
        EXPECT_FALSE(std::filesystem::exists(host("/mnt/SDCARD/260307090503.jpg")));
    }
}

// The process killed while the picture is written (here by the file-size
// limit's signal, at a point of the encoding fixed by the limit): no damaged
// picture stands under a picture's name, the gallery's list does not show the
// partial file, and the next start removes it.
TEST_F(Capture, KilledCaptureLeavesNoPictureAndItsPartIsRemovedAtStart)
{
    const std::vector<uint8_t> px = noise();
    ASSERT_EQ(save_jpeg("/mnt/SDCARD//probe.jpg", px.data(), 320, 240, 90), 0);
    // Includes the trailer, unlike the size in the test above, so a limit of this minus 10 cuts
    // the trailer short.
    const auto whole = std::filesystem::file_size(host("/mnt/SDCARD/probe.jpg"));
    // The checks below expect an empty picture list and, in the end, an empty directory.
    std::filesystem::remove(host("/mnt/SDCARD/probe.jpg"));
    struct {
        const char *what;
        rlim_t limit;
    } const cases[] = {
        {"while encoding", 4096},
        {"while appending the trailer", static_cast<rlim_t>(whole - 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the stdio buffers so that the child does not inherit pending output and write it
        // a second time.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A child inherits ignored signals, and here the signal has to kill it.
            signal(SIGXFSZ, SIG_DFL);
            struct rlimit l;
            getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = c.limit;
            setrlimit(RLIMIT_FSIZE, &l);
            save_jpeg("/mnt/SDCARD//260307090503.jpg", px.data(), 320, 240, 90);
            // Reached only if the save was not cut short. It ends the child without running the
            // rest of the test program, and the WIFSIGNALED check then fails in the parent.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the capture was not cut short";
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        EXPECT_FALSE(std::filesystem::exists(host("/mnt/SDCARD/260307090503.jpg")));
        int count = -1;
        char **names = read_and_sort_images(PHOTO_DIR, &count);
        EXPECT_EQ(count, 0);
        std::free(names);
        testing::internal::CaptureStderr();
        // Exactly one partial file per killed save. Its removal also gives the next round an empty
        // directory.
        EXPECT_EQ(photo_remove_partials(PHOTO_DIR), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(std::filesystem::is_empty(host("/mnt/SDCARD")));
    }
}

// The trailer carries the readout it is given (the one the picture's overlays
// show), not the newest at the time of writing.
TEST_F(Capture, TrailerTakesTheReadoutThePictureShows)
{
    // These values differ from the ones in `readout`, so a trailer filled from the wrong source
    // would be noticed.
    s_temp_info shown{};
    shown.center_temp = 21.4f;
    shown.max_temp = 30.5f;
    shown.min_temp = 20.25f;
    const std::vector<uint8_t> px = quadrants();
    ASSERT_EQ(save_jpeg_reading("/mnt/SDCARD//a.jpg", px.data(), 320, 240, 90, &shown), 0);
    const JPG_IMAGE_DATA t = read_jpeg_date("/mnt/SDCARD//a.jpg");
    EXPECT_FLOAT_EQ(t.center_temp, 21.4f);
    EXPECT_FLOAT_EQ(t.max_temp, 30.5f);
    EXPECT_FLOAT_EQ(t.min_temp, 20.25f);
    EXPECT_EQ(t.emissivity, 95);
    // The partial file is named after the picture, with a leading dot and ".part" added, and must
    // be gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(host("/mnt/SDCARD/.a.jpg.part")));
}

TEST_F(Capture, InvalidPictureIsRefused)
{
    const std::vector<uint8_t> px = quadrants();
    // JPEG stores each dimension in 16 bits, so a width of 70000 cannot be written. The buffer has
    // 307200 bytes and that row needs 280000, so the width is all that is wrong there.
    struct {
        const char *name;
        const uint8_t *data;
        int w, h;
    } const cases[] = {
        {nullptr, px.data(), 320, 240},
        {"/mnt/SDCARD//a.jpg", nullptr, 320, 240},
        {"/mnt/SDCARD//a.jpg", px.data(), 0, 240},
        {"/mnt/SDCARD//a.jpg", px.data(), 320, -1},
        {"/mnt/SDCARD//a.jpg", px.data(), 70000, 1},
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(save_jpeg(c.name, c.data, c.w, c.h, 90), -1);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(std::filesystem::exists(host("/mnt/SDCARD/a.jpg")));
}

TEST_F(Capture, TrailerOfAFileWithoutOneReadsAsZero)
{
    const std::vector<uint8_t> px = quadrants();
    ASSERT_EQ(save_jpeg("/mnt/SDCARD//a.jpg", px.data(), 320, 240, 90), 0);
    const std::string whole = read_text(host("/mnt/SDCARD/a.jpg"));
    write_text(host("/mnt/SDCARD/plain.jpg"), whole.substr(0, whole.size() - JPG_TRAILER_SIZE));
    // The last 41 bytes are the trailer and one byte of the end marker, one short of the 42 that a
    // marker and trailer need.
    write_text(host("/mnt/SDCARD/short.jpg"), whole.substr(whole.size() - 41));
    for (const char *name : {"/mnt/SDCARD//plain.jpg", "/mnt/SDCARD//short.jpg", "/mnt/SDCARD//missing.jpg"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        const JPG_IMAGE_DATA t = read_jpeg_date(name);
        testing::internal::GetCapturedStderr();
        const JPG_IMAGE_DATA zero = {};
        EXPECT_EQ(std::memcmp(&t, &zero, sizeof t), 0);
    }
}

TEST(PixelOrder, BlueGreenRedAlphaBecomesRedGreenBlue)
{
    // Two pixels with distinct bytes: 1, 2, 3, 4 must become 3, 2, 1, and the 4 and the 40 are
    // dropped.
    const uint8_t src[8] = {1, 2, 3, 4, 10, 20, 30, 40};
    uint8_t dst[6] = {};
    bgra8888_to_rgb888(src, dst, 2, 1);
    const uint8_t want[6] = {3, 2, 1, 30, 20, 10};
    EXPECT_EQ(std::memcmp(dst, want, 6), 0);
}

} // namespace

// Defined outside the unnamed namespace because the code under test links to it. It ignores the
// arguments and returns the reading that the test has set.
s_temp_info GetTemperature(bool, bool, Point, Point, Point) { return readout; }
