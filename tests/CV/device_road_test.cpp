// The whole thermal road on the simulated board: the glue's bring-up with the
// real library, frames from the simulated detector through the capture device,
// the library's cycle, the centre point, the matrix, the ring and the picture.
#include "SimHardware.h"
#include "SimScene.h"
#include "glue_road.h"
#include "ir_cv_120_90.h"
#include "ir_cv_frame.h"
#include "sim/sim_fixture.h"
#include "support/case_name.h"
#include "system_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The cup of the default room: detector columns 88..105, rows 38..67.
constexpr int kCupX0 = 88, kCupX1 = 106, kCupY0 = 38, kCupY1 = 68;

class DeviceRoad : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        static bool ring_made = Manager_Init() == 0;
        ASSERT_TRUE(ring_made);
        g_manager.read_idx = g_manager.write_idx = g_manager.count = 0;
        g_manager.held_idx = -1;
        hw = std::make_unique<SimHardware>();
        hw->withDetector([](SimDetector &d) {
            d.frames().setUniformScene(30.0);
            d.frames().setFixedPattern(40.0, 7);
            d.frames().setNoise(1.5, 11);
            d.sensors().setTemps({25.0, 25.0, 25.0});
        });
        ASSERT_TRUE(glue_road_install(*hw));
        shutter_open = 0;
        picture.assign(IR_IMG_BYTES, 0);
        ir_img_data = picture.data();
        config_init();
        config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
        if (!glue_road_bring_up(&thread))
            GTEST_SKIP() << "the library does not measure yet";
        // The automatic switch's counters outlive a test: a readout with a
        // fixed range clears them, and the ring starts empty again.
        ASSERT_TRUE(run_good_frames(1)) << log;
        readout();
        g_manager.read_idx = g_manager.write_idx = g_manager.count = 0;
        auto_temp_range = 0;
    }
    void TearDown() override
    {
        glue_road_tear_down();
        ir_img_data = nullptr;
        hw.reset();
        SimBoardTest::TearDown();
    }
    // Runs passes until `good` frames were accepted; false when `limit` passes
    // did not get there.
    bool run_good_frames(int good, int limit = 400)
    {
        testing::internal::CaptureStdout();
        IrFrameStats s;
        ir_frame_stats_take(&s);
        long got = 0;
        for (int i = 0; i < limit && got < good; ++i) {
            ir_frame_pass(&thread);
            ir_frame_stats_take(&s);
            got += static_cast<long>(s.good_frames);
        }
        log += testing::internal::GetCapturedStdout();
        return got >= good;
    }
    // The library picks the gear of a new range at its next once-a-second
    // tick; unpaced, forty frames pass well within that second and would be
    // read with no gear chosen yet. A range test runs at the detector's rate.
    void pace_like_the_detector()
    {
        hw->capture().setPeriodUs(SimCaptureDevice::DEFAULT_PERIOD_US);
    }
    void set_scene(const SimScene &scene)
    {
        hw->withDetector([&](SimDetector &d) { d.frames().setScene(scene.render()); });
    }
    static s_temp_info readout() { return GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0}); }
    // Mean brightness (R + G + B) of the screen picture over a detector-pixel
    // rectangle, taken where the 2.7-times picture shows it after the crop.
    double brightness(int x0, int x1, int y0, int y1) const
    {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(y0 * 2.7) + 2; y < static_cast<int>(y1 * 2.7) - 3; ++y)
            for (int x = static_cast<int>(x0 * 2.7) + 1; x < static_cast<int>(x1 * 2.7) - 4; ++x) {
                const unsigned char *p = &picture[(static_cast<size_t>(y) * IR_SCREEN_W + x) * 4];
                sum += p[0] + p[1] + p[2];
                ++n;
            }
        return n ? sum / n : 0;
    }
    void expect_room_with_cup()
    {
        const s_temp_info t = readout();
        EXPECT_NEAR(t.max_temp, 80.0f, 1.0f);
        EXPECT_NEAR(t.center_temp, 36.5f, 0.5f);
        EXPECT_NEAR(t.min_temp, 22.0f, 1.0f);
        // The hottest pixel is on the cup, and the picture is brightest there.
        EXPECT_GE(t.max_temp_point.x, kCupX0 * 320 / 120);
        EXPECT_LT(t.max_temp_point.x, kCupX1 * 320 / 120);
        EXPECT_GE(t.max_temp_point.y, kCupY0 * 240 / 90);
        EXPECT_LT(t.max_temp_point.y, kCupY1 * 240 / 90);
        EXPECT_GT(brightness(kCupX0, kCupX1, kCupY0, kCupY1), brightness(5, 30, 5, 30) + 100);
    }

    std::unique_ptr<SimHardware> hw;
    std::vector<unsigned char> picture;
    IrFrameThread thread;
    std::string log;
};

TEST_F(DeviceRoad, UniformSceneReadsItsTemperatureAtTheCentre)
{
    ASSERT_TRUE(run_good_frames(30)) << log;
    const s_temp_info t = readout();
    ASSERT_NE(t.center_temp_value[0], '\0');
    EXPECT_NEAR(t.center_temp, 30.0f, 0.5f);
    EXPECT_NEAR(t.max_temp, 30.0f, 1.0f);
    EXPECT_NEAR(t.min_temp, 30.0f, 1.0f);
    EXPECT_EQ(data_ready_flag, 1);
}

TEST_F(DeviceRoad, CupReadsItsTemperatureWhereItIs)
{
    set_scene(SimScene::room());
    ASSERT_TRUE(run_good_frames(30)) << log;
    expect_room_with_cup();
}

// The uptime clock asks for a NUC a minute after the last one; the library
// takes it once five seconds have passed since the first NUC.
TEST_F(DeviceRoad, HoldsAcrossAShutterCycle)
{
    set_scene(SimScene::room());
    ASSERT_TRUE(run_good_frames(20)) << log;
    const int nucs = hw->withDetector([](SimDetector &d) { return d.frames().nucCount(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5100));
    ASSERT_TRUE(SimHardware::setUptime(100.0 + 61.0));
    bool closing_seen = false;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 200 && !(closing_seen && shutter_closing_flag == 0); ++i) {
        ir_frame_pass(&thread);
        closing_seen = closing_seen || shutter_closing_flag == 1;
    }
    log += testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("do NUC"), std::string::npos);
    EXPECT_TRUE(closing_seen);
    EXPECT_GT(hw->withDetector([](SimDetector &d) { return d.frames().nucCount(); }), nucs);
    ASSERT_TRUE(run_good_frames(20)) << log;
    expect_room_with_cup();
}

TEST_F(DeviceRoad, HoldsAcrossARangeSwitch)
{
    set_scene(SimScene::room());
    ASSERT_TRUE(run_good_frames(20)) << log;
    pace_like_the_detector();
    testing::internal::CaptureStdout();
    set_temp_range(TEMP_RANGE_100_400);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(run_good_frames(40)) << log;
    const bool high = hw->withDetector([](SimDetector &d) {
        return d.frames().activeDesign(d.registers()).range == mkpackage::RANGE_INDUSTRY_HIGH;
    });
    EXPECT_TRUE(high);
    expect_room_with_cup();
}

TEST_F(DeviceRoad, AutomaticRangeGoesHighForAHotScene)
{
    config_get()->temperature.temp_range = TEMP_RANGE_ATUO;
    SimScene scene;
    std::string error;
    ASSERT_TRUE(scene.parse(R"({"background_c": 25, "objects": [
        {"shape": "rect", "x": 40, "y": 30, "width": 20, "height": 20, "temp_c": 250}]})",
                            &error));
    set_scene(scene);
    pace_like_the_detector();
    ASSERT_TRUE(run_good_frames(20)) << log;
    for (int i = 0; i < 3; ++i)
        readout();
    EXPECT_EQ(auto_temp_range, ITA_INDUSTRY_HIGH);
    ASSERT_TRUE(run_good_frames(40)) << log;
    EXPECT_NEAR(readout().max_temp, 250.0f, 2.5f);
}

// The whole frame is measured at the distance the centre is converted at: on
// a uniform scene the maximum and minimum stand where the centre does, at
// every distance the settings give.
TEST_F(DeviceRoad, UniformSceneReadsOneTemperatureAtEveryDistance)
{
    hw->withDetector([](SimDetector &d) {
        d.frames().setUniformScene(120.0);
        d.frames().setNoise(0.0);
    });
    float centre_near = 0;
    for (float metres : {0.5f, 1.0f, 3.0f}) {
        SCOPED_TRACE(metres);
        testing::internal::CaptureStdout();
        set_distance(metres);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(run_good_frames(10)) << log;
        const s_temp_info t = readout();
        ASSERT_NE(t.center_temp_value[0], '\0');
        EXPECT_NEAR(t.max_temp, t.center_temp, 0.2f);
        EXPECT_NEAR(t.min_temp, t.center_temp, 0.2f);
        if (metres == 0.5f)
            centre_near = t.center_temp;
        else
            EXPECT_GT(t.center_temp, centre_near + 0.5f) << "the distance moves the reading";
    }
}

// A disc hotter than the low range reaches: under the automatic setting every
// readout shows it out of range until the switch to the high range, and then
// its temperature; never the low range's saturated value as a reading.
TEST_F(DeviceRoad, AutomaticRangeNeverShowsTheLowRangesSaturatedValue)
{
    config_get()->temperature.temp_range = TEMP_RANGE_ATUO;
    SimScene scene;
    std::string error;
    ASSERT_TRUE(scene.parse(R"({"background_c": 25, "objects": [
        {"shape": "disc", "x": 60, "y": 45, "radius": 12, "temp_c": 300}]})",
                            &error))
        << error;
    set_scene(scene);
    pace_like_the_detector();
    int over = 0;
    for (int refresh = 0; refresh < 8; ++refresh) {
        ASSERT_TRUE(run_good_frames(10)) << log;
        testing::internal::CaptureStdout();
        const s_temp_info t = readout();
        testing::internal::GetCapturedStdout();
        SCOPED_TRACE(testing::Message() << "refresh " << refresh << ": " << t.max_temp_value << " "
                                        << t.center_temp_value);
        for (const char *text : {t.max_temp_value, t.center_temp_value}) {
            if (std::strcmp(text, "OVER") == 0)
                ++over;
            else
                EXPECT_NEAR(std::strtof(text, nullptr), 300.0f, 10.0f);
        }
    }
    EXPECT_GT(over, 0) << "the low range's readouts";
    EXPECT_EQ(auto_temp_range, ITA_INDUSTRY_HIGH);
    ASSERT_TRUE(run_good_frames(40)) << log;
    EXPECT_NEAR(std::strtof(readout().max_temp_value, nullptr), 300.0f, 2.5f);
}

struct RangeSwitchCase {
    const char *name;
    bool page_change;  // the view left and come back right after the switch
};

class RangeSwitch : public DeviceRoad, public ::testing::WithParamInterface<RangeSwitchCase> {};

// After the automatic switch to the high range, every matrix that reaches the
// ring and every centre beside it reads the scene: none was taken under the
// range left and converted with the new range's curves.
TEST_P(RangeSwitch, NoMatrixOfTheRangeLeftReachesTheRing)
{
    config_get()->temperature.temp_range = TEMP_RANGE_ATUO;
    SimScene scene;
    std::string error;
    ASSERT_TRUE(scene.parse(R"({"background_c": 22, "objects": [
        {"shape": "disc", "x": 52, "y": 42, "radius": 18, "temp_c": 36.5},
        {"shape": "rect", "x": 88, "y": 38, "width": 18, "height": 30, "temp_c": 250}]})",
                            &error))
        << error;
    set_scene(scene);
    pace_like_the_detector();
    ASSERT_TRUE(run_good_frames(20)) << log;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        readout();
    ASSERT_EQ(auto_temp_range, ITA_INDUSTRY_HIGH);
    if (GetParam().page_change) {
        set_shutter_open(1);
        for (int i = 0; i < 3; ++i)
            ir_frame_pass(&thread);
        shut_open();
    }
    log += testing::internal::GetCapturedStdout();

    std::vector<float> m(RING_MATRIX_FLOATS);
    int checked = 0;
    for (int pass = 0; pass < 60; ++pass) {
        const int write_idx = g_manager.write_idx;
        testing::internal::CaptureStdout();
        ir_frame_pass(&thread);
        log += testing::internal::GetCapturedStdout();
        if (g_manager.write_idx == write_idx)
            continue;  // no matrix handed over by this frame
        ASSERT_TRUE(Ring_Peek_Newest(m.data(), nullptr, nullptr));
        const auto [lo, hi] = std::minmax_element(m.begin(), m.end());
        // The gear of the new range is chosen within its first second: until
        // then the readings may be a few degrees off, never far.
        EXPECT_NEAR(*hi, 250.0f, 8.0f) << "pass " << pass;
        EXPECT_NEAR(*lo, 22.0f, 4.0f) << "pass " << pass;
        EXPECT_NEAR(ir_center_temp, 36.5f, 4.0f) << "pass " << pass;
        ++checked;
    }
    EXPECT_GT(checked, 30);
    ASSERT_TRUE(run_good_frames(40)) << log;
    EXPECT_NEAR(readout().max_temp, 250.0f, 2.5f);
}

INSTANTIATE_TEST_SUITE_P(Table, RangeSwitch,
                         ::testing::Values(RangeSwitchCase{"at_once", false},
                                           RangeSwitchCase{"after_a_page_change", true}),
                         CaseName());

}  // namespace
