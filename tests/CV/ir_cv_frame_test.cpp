// Passes of the frame thread on the simulated capture device with the
// library's interface scripted: what reaches the library, the ring and the
// screen buffer for each kind of frame.
#include "hardware_fixture.h"
#include "ir_cv_frame.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

class FramePass : public HardwareTest {
protected:
    void SetUp() override
    {
        HardwareTest::SetUp();
        set_uptime(100.0);
        matrix.assign(IR_MATRIX_FLOATS, 0.0f);
        tempMatrix = matrix.data();
        srcSize = IR_SRC_SIZE;
        hw->capture().setPeriodUs(0);
        std::memset(&pResult, 0, sizeof pResult);
        printed([] { ASSERT_EQ(ir_video_init(), 0); });
        ir_frame_begin(&thread);
        IrFrameStats discard;
        ir_frame_stats_take(&discard);
    }
    void TearDown() override
    {
        tempMatrix = nullptr;
        HardwareTest::TearDown();
    }
    void set_uptime(double s)
    {
        std::filesystem::create_directories(at("/proc"));
        write_text(at("/proc/uptime"), std::to_string(s) + " 1234.00\n");
    }
    std::string pass() { return printed([this] { ir_frame_pass(&thread); }); }
    static bool ring_empty()
    {
        return GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}).max_temp_value[0] == '\0';
    }
    int nuc_requests() const { return ita_script.count("ITA_BaseControl", ITA_DO_NUC); }

    std::vector<float> matrix;
    IrFrameThread thread;
};

TEST_F(FramePass, GoodFrameGoesToTheRingAndTheScreen)
{
    ita_script.matrixTemp = 30.0f;
    pass();
    ASSERT_EQ(ita_script.count("ITA_ISP"), 1);
    const ItaScriptCall &isp = ita_script.calls[static_cast<size_t>(
        std::find_if(ita_script.calls.begin(), ita_script.calls.end(), [](auto &c) { return c.fn == "ITA_ISP"; }) -
        ita_script.calls.begin())];
    EXPECT_EQ(isp.op, IR_SRC_SIZE);
    EXPECT_EQ(ita_script.count("ITA_MeasureTempPoint"), 1);
    EXPECT_EQ(ita_script.count("ITA_MeasureTempMatrix", ITA_NORMAL_MATRIX), 1);
    EXPECT_EQ(ita_script.count("ITA_MeasureControl", ITA_GET_FPA_TEMP), 1);
    EXPECT_STREQ(GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}).max_temp_value, "30.0℃");
    EXPECT_EQ(data_ready_flag, 1);
    EXPECT_EQ(screen[0], ita_script_picture()[1304]);
    EXPECT_EQ(screen[IR_IMG_BYTES - 1], ita_script_picture()[240 * 1296 + 321 * 4 + 3]);
    EXPECT_EQ(hw->capture().queuedCount(), 5);
    IrFrameStats stats;
    ir_frame_stats_take(&stats);
    EXPECT_EQ(stats.frames, 1u);
    EXPECT_EQ(stats.good_frames, 1u);
    EXPECT_EQ(stats.matrices, 1u);
}

TEST_F(FramePass, PixelsStartAfterTheTwoHeaderLines)
{
    hw->withDetector([](SimDetector &d) { d.frames().setFixedPattern(500.0, 3); });
    pass();
    int16_t expected[SimFrameModel::PIXELS];
    hw->withDetector([&](SimDetector &d) { d.renderFrame(expected); });
    const auto &calls = ita_script.calls;
    auto it = std::find_if(calls.begin(), calls.end(), [](auto &c) { return c.fn == "ITA_ISP"; });
    ASSERT_NE(it, calls.end());
    EXPECT_EQ(static_cast<int16_t>(it->ivalue), expected[0]);
    EXPECT_NE(expected[0], 0);
}

TEST_F(FramePass, NothingReachesTheRingBeforeTheFirstGoodMatrix)
{
    ita_script.matrixResult = ITA_MT_NOT_READY;
    pass();
    EXPECT_TRUE(ring_empty());
    EXPECT_EQ(data_ready_flag, 1);
    ita_script.matrixResult = ITA_OK;
    ita_script.matrixTemp = 40.0f;
    pass();
    EXPECT_STREQ(GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}).max_temp_value, "40.0℃");
    // A later failure still hands over the matrix buffer as it stands.
    ita_script.matrixResult = ITA_MT_NOT_READY;
    commit_matrix(uniform(10.0f));
    pass();
    EXPECT_STREQ(GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}).max_temp_value, "40.0℃");
}

struct RefusedCase {
    const char *name;
    ITA_RESULT rc;
    const char *line;
    int closing_flag;
};

class RefusedFrame : public FramePass, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFrame, NoPictureNoMeasurement)
{
    ita_script.ispResults = {GetParam().rc};
    const std::string out = pass();
    if (GetParam().line[0]) {
        EXPECT_TRUE(has(out, GetParam().line));
    }
    EXPECT_EQ(shutter_closing_flag, GetParam().closing_flag);
    EXPECT_EQ(ita_script.count("ITA_MeasureTempPoint"), 0);
    EXPECT_EQ(ita_script.count("ITA_MeasureTempMatrix"), 0);
    EXPECT_EQ(data_ready_flag, 0);
    EXPECT_TRUE(ring_empty());
    EXPECT_EQ(hw->capture().queuedCount(), 5);
    pass();
    EXPECT_EQ(shutter_closing_flag, 0);
    EXPECT_EQ(data_ready_flag, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedFrame,
                         ::testing::Values(RefusedCase{"first_nuc_pending", ITA_FIRST_NUC_NOT_FINISH, "nuc ing\n", 0},
                                           RefusedCase{"shutter_closing", ITA_SHUTTER_CLOSING, "", 1},
                                           RefusedCase{"skipped_frame", ITA_SKIP_FRAME, "", 0}),
                         CaseName());

struct CentreCase {
    const char *name;
    ITA_RESULT rc;
    float temp;
    int nucs;
};

class CentreNuc : public FramePass, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentreNuc, OnlyAConvertedColdCentreAsksForANucAtOnce)
{
    ita_script.pointResult = GetParam().rc;
    ita_script.pointTemp = GetParam().temp;
    const std::string out = pass();
    EXPECT_EQ(nuc_requests(), GetParam().nucs);
    EXPECT_FALSE(has(out, "do NUC"));
    EXPECT_DOUBLE_EQ(last_uptime, 100.0);
}

INSTANTIATE_TEST_SUITE_P(Table, CentreNuc,
                         ::testing::Values(CentreCase{"minus_25", ITA_OK, -25.0f, 1},
                                           CentreCase{"minus_20_is_not_cold", ITA_OK, -20.0f, 0},
                                           // A refused conversion says nothing of the correction.
                                           CentreCase{"conversion_failed", ITA_INVALID_Y16_ERROR, 25.0f, 0},
                                           CentreCase{"conversion_failed_cold", ITA_INVALID_Y16_ERROR, -25.0f, 0},
                                           CentreCase{"room", ITA_OK, 22.0f, 0},
                                           CentreCase{"not_a_number", ITA_OK, std::nanf(""), 0}),
                         CaseName());

// A scene that stays cold (ice, a freezer, the sky) gets one NUC for its cold
// spell, not one per frame: each NUC cycles the shutter and freezes the picture.
TEST_F(FramePass, ColdSpellAsksForOneNuc)
{
    struct Stretch {
        const char *what;
        ITA_RESULT rc;
        float centre;
        ITA_RESULT nuc;  // the library's answer to a NUC request
        int frames;
        int requests_after;  // counted from the start
    };
    const Stretch stretches[] = {
        {"cold while the library refuses a NUC: asked again", ITA_OK, -30.0f, ITA_INACTIVE_CALL, 3, 3},
        {"a long look at a cold object", ITA_OK, -30.0f, ITA_OK, 300, 4},
        {"refused conversions say nothing", ITA_INVALID_Y16_ERROR, 22.0f, ITA_OK, 5, 4},
        {"still cold", ITA_OK, -25.0f, ITA_OK, 50, 4},
        {"just at the limit is warm", ITA_OK, -20.0f, ITA_OK, 1, 4},
        {"cold again", ITA_OK, -30.0f, ITA_OK, 100, 5},
        {"room", ITA_OK, 22.0f, ITA_OK, 10, 5},
        {"cold once more", ITA_OK, -21.0f, ITA_OK, 10, 6},
    };
    for (const Stretch &s : stretches) {
        SCOPED_TRACE(s.what);
        ita_script.pointResult = s.rc;
        ita_script.pointTemp = s.centre;
        ita_script.otherResult = s.nuc;
        for (int i = 0; i < s.frames; ++i)
            pass();
        EXPECT_EQ(nuc_requests(), s.requests_after);
    }
}

// The matrix is measured at the distance the centre point is converted at:
// the one the library took from the settings.
TEST_F(FramePass, MatrixIsMeasuredAtTheDistanceTheLibraryTook)
{
    struct {
        const char *what;
        ITA_RESULT accepted;
        float metres;
        float measured;
    } const cases[] = {
        {"taken", ITA_OK, 3.0f, 3.0f},
        {"already in force", ITA_INACTIVE_CALL, 1.25f, 1.25f},
        {"refused by the library", ITA_ARG_OUT_OF_RANGE, 20000.0f, 1.25f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ita_script.otherResult = c.accepted;
        printed([&] { set_distance(c.metres); });
        ita_script.otherResult = ITA_OK;
        ita_script.calls.clear();
        pass();
        const auto &calls = ita_script.calls;
        auto it = std::find_if(calls.begin(), calls.end(), [](auto &k) { return k.fn == "ITA_MeasureTempMatrix"; });
        ASSERT_NE(it, calls.end());
        EXPECT_FLOAT_EQ(it->fvalue, c.measured);
    }
}

// Each matrix handed over carries the range the library measures in and the
// centre point of its frame, and a frame that hands the last matrix over again
// keeps that matrix's range and centre: the readout shows what that range
// cannot measure as out of range, and the simulator's report pairs the
// matrix's extremes with its own centre.
TEST_F(FramePass, MatrixCarriesTheRangeAndTheCentreOfItsFrame)
{
    config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
    ita_script.matrixTemp = 202.0f;
    struct {
        const char *what;
        int reported;
        float centre;  // a hot centre: every fifth frame is measured
        bool measured;
        const char *text;
        float carried;
    } const cases[] = {
        {"measured in the low range", ITA_INDUSTRY_LOW, 202.0f, true, "OVER", 202.0f},
        {"skipped: the low range's matrix again", ITA_INDUSTRY_HIGH, 305.0f, false, "OVER", 202.0f},
    };
    std::vector<float> seen(RING_MATRIX_FLOATS);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ita_script.paramRange = c.reported;
        ita_script.pointTemp = c.centre;
        ita_script.calls.clear();
        pass();
        EXPECT_EQ(ita_script.count("ITA_MeasureTempMatrix") == 1, c.measured);
        float centre = 0.0f;
        ASSERT_TRUE(Ring_Peek_Newest(seen.data(), &centre, nullptr));
        EXPECT_FLOAT_EQ(centre, c.carried);
        EXPECT_STREQ(GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}).max_temp_value, c.text);
    }
    // The frames up to the next measured one repeat the low range's matrix;
    // the measured one is the high range's.
    while (thread.frame_counter % IR_FAST_INTERVAL != 0)
        pass();
    pass();
    float centre = 0.0f;
    ASSERT_TRUE(Ring_Peek_Newest(seen.data(), &centre, nullptr));
    EXPECT_FLOAT_EQ(centre, 305.0f);
    EXPECT_STREQ(GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}).max_temp_value, "202.0℃");
}

// A frame the rate would skip hands over the last matrix measured; after the
// thread was stopped (the thermal view left for another page) that matrix is
// of another time, and the view coming back places its marks by the matrix
// that comes with its first picture: the first good frame after a stop
// measures its own, and the rate goes on as before.
TEST_F(FramePass, FirstFrameAfterAStopMeasuresItsOwnMatrix)
{
    // Whether a pass of the thread saw it stopped or not (a stop shorter than
    // a pass), the first frame after shut_open is the first of the scene now.
    for (const bool pass_while_stopped : {true, false}) {
        SCOPED_TRACE(pass_while_stopped ? "a pass while stopped" : "no pass while stopped");
        std::vector<unsigned char> display(IR_IMG_BYTES);
        bool resumed = true;
        ita_script.pointTemp = 202.0f;  // a hot centre: every fifth frame is measured
        ita_script.matrixTemp = 202.0f;
        while (thread.frame_counter % IR_FAST_INTERVAL != 1)
            pass();
        // The picture waiting when the thread is stopped is one of before.
        ASSERT_EQ(wait_ir_img_data(display.data(), display.size(), 100, true, &resumed), 0);
        EXPECT_FALSE(resumed);
        set_shutter_open(1);
        if (pass_while_stopped)
            pass();
        shut_open();
        ita_script.matrixTemp = 40.0f;  // the scene in front of the lens now
        ita_script.calls.clear();
        pass();
        EXPECT_EQ(ita_script.count("ITA_MeasureTempMatrix"), 1);
        EXPECT_STREQ(GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}).max_temp_value, "40.0℃");
        // Its picture says so, also when a later one replaced it before it
        // was taken; the next one taken does not.
        ita_script.calls.clear();
        pass();
        EXPECT_EQ(ita_script.count("ITA_MeasureTempMatrix"), 0);
        ASSERT_EQ(wait_ir_img_data(display.data(), display.size(), 100, true, &resumed), 0);
        EXPECT_TRUE(resumed);
        pass();
        ASSERT_EQ(wait_ir_img_data(display.data(), display.size(), 100, true, &resumed), 0);
        EXPECT_FALSE(resumed);
    }
}

TEST_F(FramePass, UptimeClockAsksForNucs)
{
    set_uptime(160.0);
    EXPECT_FALSE(has(pass(), "do NUC"));
    set_uptime(160.5);
    EXPECT_TRUE(has(pass(), "do NUC"));
    EXPECT_EQ(nuc_requests(), 1);
    EXPECT_DOUBLE_EQ(last_uptime, 160.5);
    EXPECT_FALSE(has(pass(), "do NUC"));
}

TEST_F(FramePass, PausedThreadTouchesNothing)
{
    set_shutter_open(1);
    EXPECT_EQ(is_shutter_open(), 1);
    set_uptime(1000.0);
    pass();
    EXPECT_TRUE(ita_script.calls.empty());
    EXPECT_EQ(hw->capture().framesDelivered(), 0);
    EXPECT_EQ(shut_open(), ITA_OK);
    EXPECT_EQ(is_shutter_open(), 0);
    EXPECT_EQ(nuc_requests(), 1);
    EXPECT_EQ(ita_script.calls.back().ivalue, ITA_ENABLE);
}

TEST_F(FramePass, RefusedNucIsPassedBack)
{
    set_shutter_open(1);
    ita_script.otherResult = ITA_INACTIVE_CALL;
    EXPECT_EQ(shut_open(), ITA_INACTIVE_CALL);
    EXPECT_EQ(is_shutter_open(), 0);
}

TEST_F(FramePass, FailedDequeueIsNeitherProcessedNorQueued)
{
    hw->capture().injectFault(SimCaptureDevice::Fault::DequeueFails);
    EXPECT_TRUE(has(pass(), "****DQBUF FAIL*****"));
    EXPECT_EQ(ita_script.count("ITA_ISP"), 0);
    EXPECT_EQ(hw->capture().queuedCount(), 5);
    pass();
    EXPECT_EQ(ita_script.count("ITA_ISP"), 1);
}

struct DamageCase {
    const char *name;
    SimCaptureDevice::Fault fault;
};

class DamagedFrame : public FramePass, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFrame, IsQueuedAgainUnprocessed)
{
    hw->capture().injectFault(GetParam().fault);
    pass();
    EXPECT_EQ(ita_script.count("ITA_ISP"), 0);
    EXPECT_EQ(hw->capture().queuedCount(), 5);
    EXPECT_EQ(data_ready_flag, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFrame,
                         ::testing::Values(DamageCase{"error_flag", SimCaptureDevice::Fault::ErrorFlag},
                                           DamageCase{"short_buffer", SimCaptureDevice::Fault::ShortBuffer}),
                         CaseName());

TEST_F(FramePass, StalledDetectorTimesOutAfterTwoSeconds)
{
    hw->capture().setStalled(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(has(pass(), " select timeout,end capture thread!"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    EXPECT_EQ(ita_script.count("ITA_ISP"), 0);
    hw->capture().setStalled(false);
    pass();
    EXPECT_EQ(ita_script.count("ITA_ISP"), 1);
}

TEST_F(FramePass, BadPixelModeCopiesTheSmallPictureAsItIs)
{
    ita_script.pictureW = 240;
    ita_script.pictureH = 180;
    EXPECT_EQ(SetImageScale(2.0f), ITA_OK);
    EXPECT_EQ(is_calibadpoint, 1);
    pass();
    EXPECT_TRUE(std::equal(screen.begin(), screen.begin() + IR_CALI_IMG_BYTES, ita_script_picture().begin()));
    EXPECT_EQ(screen[IR_CALI_IMG_BYTES], 0xEE);
    EXPECT_EQ(screen[IR_IMG_BYTES - 1], 0xEE);
}

TEST_F(FramePass, PictureOfAnotherSizeIsNotCopied)
{
    ita_script.pictureW = 120;
    ita_script.pictureH = 90;
    pass();
    EXPECT_EQ(data_ready_flag, 0);
    EXPECT_EQ(screen[0], 0xEE);
    EXPECT_FALSE(ring_empty());
}

struct ScaleCase {
    const char *name;
    float scale;
    ITA_RESULT library;
    int rc;
    int flag;
};

class ImageScale : public FramePass, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ImageScale, FlagOnlyWhenTheLibraryTakesTheScale)
{
    ita_script.scaleResult = GetParam().library;
    EXPECT_EQ(SetImageScale(GetParam().scale), GetParam().rc);
    EXPECT_EQ(is_calibadpoint, GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageScale,
                         ::testing::Values(ScaleCase{"accepted", 2.0f, ITA_OK, ITA_OK, 1},
                                           ScaleCase{"already_in_force", 2.0f, ITA_INACTIVE_CALL, ITA_INACTIVE_CALL, 1},
                                           ScaleCase{"refused_during_frame", 2.0f, ITA_WAIT_TIMEOUT, ITA_WAIT_TIMEOUT, 0},
                                           ScaleCase{"zero", 0.0f, ITA_OK, ITA_ARG_OUT_OF_RANGE, 0}),
                         CaseName());

TEST_F(FramePass, ConsumerWaitIsTimedAndSwapsRedAndBlue)
{
    std::vector<unsigned char> display(IR_IMG_BYTES, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(wait_ir_img_data(display.data(), display.size(), 100, true), -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    pass();
    EXPECT_EQ(wait_ir_img_data(display.data(), display.size(), 100, true), 0);
    EXPECT_EQ(data_ready_flag, 0);
    EXPECT_EQ(display[0], screen[2]);
    EXPECT_EQ(display[1], screen[1]);
    EXPECT_EQ(display[2], screen[0]);
    EXPECT_EQ(display[3], screen[3]);
}

// Every whole pixel of the requested length has red and blue exchanged, from
// the vector blocks to a tail of single pixels; a trailing part of a pixel and
// everything after the length stay as they were.
TEST_F(GlueTest, FetchExchangesRedAndBlueOfEveryPixel)
{
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = static_cast<unsigned char>(i * 7 + i / 251);
    for (size_t len : {size_t{IR_IMG_BYTES}, size_t{4}, size_t{3}, size_t{17}, size_t{16 * 5 + 12}, size_t{64 * 3 + 20}}) {
        SCOPED_TRACE(len);
        std::vector<unsigned char> display(len + 8, 0x5A);
        data_ready_flag = 1;
        ASSERT_EQ(wait_ir_img_data(display.data(), len, 100, true), 0);
        const size_t whole = len / 4 * 4;
        for (size_t i = 0; i < whole; i += 4) {
            ASSERT_EQ(display[i], screen[i + 2]) << "pixel " << i / 4;
            ASSERT_EQ(display[i + 1], screen[i + 1]) << "pixel " << i / 4;
            ASSERT_EQ(display[i + 2], screen[i]) << "pixel " << i / 4;
            ASSERT_EQ(display[i + 3], screen[i + 3]) << "pixel " << i / 4;
        }
        for (size_t i = whole; i < display.size(); ++i)
            ASSERT_EQ(display[i], 0x5A) << "byte " << i;
    }
}

TEST_F(GlueTest, UnreadableUptimeEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(get_system_uptime(), ::testing::ExitedWithCode(1), "Error opening /proc/uptime");
    std::filesystem::create_directories(at("/proc"));
    write_text(at("/proc/uptime"), "x");
    EXPECT_EXIT(get_system_uptime(), ::testing::ExitedWithCode(1), "Error reading uptime");
}

struct BadPointCase {
    const char *name;
    int x, y, type, range_setting;
    int calls;
    int arg;
    const char *line;
};

class BadPoints : public GlueTest, public ::testing::WithParamInterface<BadPointCase> {};

TEST_P(BadPoints, RequestsReachTheLibrary)
{
    const BadPointCase &c = GetParam();
    config_get()->temperature.temp_range = static_cast<TemperatureRange>(c.range_setting);
    testing::internal::CaptureStdout();
    EXPECT_EQ(cali_CorrectBadPoints(c.x, c.y, c.type), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ita_script.count("ITA_CorrectBadPoints"), c.calls);
    if (c.calls) {
        EXPECT_EQ(ita_script.calls.back().ivalue, c.arg);
    }
    EXPECT_NE(out.find(c.line), std::string::npos);
    EXPECT_NE(out.find("success result : 0"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadPoints,
    ::testing::Values(BadPointCase{"try_point", 10, 20, 0, 0, 1, 10020, "x :10,y : 20\n"},
                      BadPointCase{"correct_outside_still_asked", 121, 0, 1, 0, 1, 121000, "err x :121,y : 0\n"},
                      BadPointCase{"save_low", 0, 0, 2, 0, 1, ITA_INDUSTRY_LOW, "calibadpoint low\n"},
                      BadPointCase{"save_high", 0, 0, 2, 1, 1, ITA_INDUSTRY_HIGH, "calibadpoint high\n"},
                      BadPointCase{"save_automatic_low", 0, 0, 2, 2, 1, ITA_INDUSTRY_LOW, "x :0,y : 0\n"},
                      BadPointCase{"unknown_type", 0, 0, 5, 0, 0, 0, "x :0,y : 0\n"}),
    CaseName());

TEST_F(GlueTest, RefusedBadPointIsReported)
{
    ita_script.otherResult = ITA_BADPOINT_OVERMUCH;
    testing::internal::CaptureStdout();
    EXPECT_EQ(cali_CorrectBadPoints(3, 4, 1), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("result : -1005"), std::string::npos);
}

}  // namespace
