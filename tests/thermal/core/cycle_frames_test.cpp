// The frame cycle on the simulated module: the first NUC, the caller's result
// record, refused frames and the periodic shutter schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AutoFocus.h"
#include "Monitor.h"
#include "cycle_fixture.h"
#include "detector_sequence.h"

namespace {

using CycleFrames = CycleFixture;

TEST_F(CycleFrames, FirstNucRunsInFrameOneAndFrameElevenIsTheFirstGoodOne)
{
    struct Step {
        int result;
        int closes;  // shutter closings seen by the end of the frame
        int opens;
    };
    // The requesting frame, five skipped frames and four background frames.
    const Step expected[] = {{-14, 1, 0}, {-14, 1, 0}, {-14, 1, 0}, {-14, 1, 0}, {-14, 1, 0}, {-14, 1, 0},
                             {-14, 1, 0}, {-14, 1, 0}, {-14, 1, 0}, {-14, 1, 1}, {0, 1, 1},  {0, 1, 1}};
    const size_t eventsBefore = bench.events().size();
    for (size_t i = 0; i < std::size(expected); ++i) {
        const uint32_t before = porting_get_ms();
        EXPECT_EQ(frame(), expected[i].result) << "frame " << i + 1;
        if (i == 0) {
            // 960 ms of module NUC and 200 ms of settling, plus the frame gap.
            EXPECT_GE(porting_get_ms() - before, 1160u + 40u);
            EXPECT_EQ(sentFrames(regs()), kModuleNuc);
            EXPECT_EQ(bench.frames().nucCount(), 2) << "bring-up and first NUC";
        }
        int closes = 0;
        int opens = 0;
        for (const auto &e : bench.sensors().shutterLog()) {
            (e.status == ITA_STATUS_CLOSE ? closes : opens) += 1;
        }
        EXPECT_EQ(closes, expected[i].closes) << "frame " << i + 1;
        EXPECT_EQ(opens, expected[i].opens) << "frame " << i + 1;
    }
    const std::vector<ITA_EVENT_TYPE> order = {ITA_SHUTTER_BEGIN, ITA_NUC_BEGIN, ITA_NUC_END, ITA_SHUTTER_END};
    std::vector<ITA_EVENT_TYPE> seen;
    for (size_t i = eventsBefore; i < bench.events().size(); ++i) {
        seen.push_back(bench.events()[i].event);
    }
    EXPECT_EQ(seen, order);
    EXPECT_TRUE(logged("first nuc begin"));
}

TEST_F(CycleFrames, BackgroundIsTheMeanOfTheFourFramesBehindTheClosedShutter)
{
    bench.frames().setFixedPattern(30.0, 3);
    bench.sensors().setTemps({31.0, 29.0, 30.0});
    passFirstNuc();
    // The module was trimmed against the plate, so the closed-shutter frames are flat.
    const short *background = instance()->background();
    for (int i = 0; i < SimFrameModel::PIXELS; i += 997) {
        EXPECT_NEAR(background[i], 0, 1) << i;
    }
    ASSERT_NE(res.y16Data, nullptr);
}

TEST_F(CycleFrames, WrongSizeIsRefusedBeforeAnythingHappens)
{
    bench.renderFrame(pixels.data());
    const auto logSize = bench.logLines().size();
    EXPECT_EQ(ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), kFrameBytes - 1, &res),
              ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), kFrameBytes + 2, &res),
              ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_TRUE(regs().log().empty());
    EXPECT_TRUE(bench.sensors().shutterLog().empty());
    EXPECT_EQ(bench.logLines().size(), logSize);
    EXPECT_EQ(res.imgDst, nullptr);
    EXPECT_FALSE(instance()->isFrameRunning());
    EXPECT_EQ(ITA_ISP(handle, nullptr, kFrameBytes, &res), ITA_NULL_PTR_ERR);
}

TEST_F(CycleFrames, ResultRecordIsWrittenEveryFrame)
{
    passFirstNuc();
    const ITA_ISP_RES first = res;
    ASSERT_NE(first.imgDst, nullptr);
    EXPECT_EQ(first.info.imgW, 120);
    EXPECT_EQ(first.info.imgDataLen, 120 * 90 * 3);
    // A caller that passes a fresh record each frame still gets a picture.
    ITA_ISP_RES fresh{};
    EXPECT_EQ(frame(&fresh), ITA_OK);
    EXPECT_EQ(fresh.imgDst, first.imgDst);
    EXPECT_EQ(fresh.y16Data, first.y16Data);
    EXPECT_EQ(fresh.info.imgDataLen, first.info.imgDataLen);
    // Without a record the frame still runs, and says so.
    EXPECT_EQ(frame(nullptr), ITA_NULL_PTR_ERR);
}

TEST_F(CycleFrames, EightBitOutputNeedsRoomForTheWholeFrame)
{
    passFirstNuc();
    std::vector<unsigned char> y8(120 * 90, 0xAA);
    bench.renderFrame(pixels.data());
    auto *src = reinterpret_cast<unsigned char *>(pixels.data());
    EXPECT_EQ(ITA_ISP_Y8(handle, src, kFrameBytes, &res, y8.data(), 120 * 90 - 1), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(ITA_ISP_Y8(handle, src, kFrameBytes, &res, y8.data(), 120 * 90), ITA_OK);
    EXPECT_NE(std::count(y8.begin(), y8.end(), 0xAA), 120 * 90);
}

// The bench's sensors, with the time of every FPA reading the library asks for.
std::vector<uint32_t> g_fpaReadings;
ITA_RESULT timedSensor(int, ITA_TEMP_TYPE type, ITA_SENSOR_VALUE *kind, int *value, float *temp, void *user)
{
    if (type == ITA_FPA_TEMP) {
        g_fpaReadings.push_back(porting_get_ms());
    }
    return static_cast<ITA_RESULT>(static_cast<SimDetector *>(user)->sensors().getSensorTemp(type, kind, value, temp));
}

TEST_F(CycleFrames, OnceASecondBlockRunsOnceInTheClocksFirstSecond)
{
    g_fpaReadings.clear();
    registry.GetSensorTemp = timedSensor;
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    // The caller runs the shutter itself: no NUC stretches the first frame.
    int manual = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_POLICY, &manual), ITA_OK);
    // The clock starts afresh, so the first frame comes in its first millisecond.
    porting_test::useVirtualClock();
    ASSERT_EQ(porting_get_ms(), 0u);
    while (porting_get_ms() <= 1000) {
        ASSERT_EQ(frame(), ITA_OK);
    }
    EXPECT_EQ(g_fpaReadings, (std::vector<uint32_t>{0, 1000}));
    int counted = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_GET_FRAMERATE, &counted), ITA_OK);
    EXPECT_EQ(counted, 25) << "the frames of the first second, 40 ms apart";

    // A clock that went back (here: started afresh) runs the block at once,
    // and counts its seconds from there.
    g_fpaReadings.clear();
    porting_test::useVirtualClock();
    while (porting_get_ms() <= 1000) {
        ASSERT_EQ(frame(), ITA_OK);
    }
    EXPECT_EQ(g_fpaReadings, (std::vector<uint32_t>{0, 1000}));
}

// No other case of this suite limits the frame rate, so no frame was admitted
// by the limit before this one.
TEST_F(CycleFrames, FrameRateLimitAdmitsTheFirstFrameAtTheClocksFirstReading)
{
    int manual = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_POLICY, &manual), ITA_OK);
    int fps = 10;
    int consume = 15;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SET_FRAMERATE, &fps), ITA_OK);
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SET_CONSUME, &consume), ITA_OK);
    porting_test::useVirtualClock();
    ASSERT_EQ(porting_get_ms(), 0u);
    // 100 ms per frame less 15 ms of processing: the first frame passes, and
    // then one 85 ms or more after the last admitted one.
    const int expected[] = {0, -23, -23, 0, -23, -23, 0};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(frame(), expected[i]) << "frame at " << i * 40 << " ms";
    }
}

struct PeriodCase {
    const char *name;
    int64_t afterFirstNucS;  // where the clock is moved to
    uint32_t periodMs;
};

class CyclePeriodic : public CycleFixture, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(CyclePeriodic, ShutterClosesOncePerPeriod)
{
    const PeriodCase &c = GetParam();
    passFirstNuc();
    const uint32_t firstNuc = instance()->monitor()->getLastNucTime();
    porting_test::advanceVirtualClock(c.afterFirstNucS * 1'000'000);
    bench.sensors().clearShutterLog();
    // Frames 200 ms apart for a little more than two periods.
    const uint32_t end = porting_get_ms() + 2 * c.periodMs + 1500;
    while (porting_get_ms() < end) {
        frame();
        porting_test::advanceVirtualClock(160000);
    }
    std::vector<uint32_t> closings;
    for (const auto &e : bench.sensors().shutterLog()) {
        if (e.status == ITA_STATUS_CLOSE) {
            closings.push_back(e.timeMs);
        }
    }
    // Unless the clock jumped, the first NUC counts as the last shutter.
    ASSERT_EQ(closings.size(), c.afterFirstNucS == 0 ? 2u : 3u);
    for (size_t i = 1; i < closings.size(); ++i) {
        EXPECT_GE(closings[i] - closings[i - 1], c.periodMs);
        EXPECT_LT(closings[i] - closings[i - 1], c.periodMs + 1000);
    }
    EXPECT_EQ(instance()->monitor()->getShutterPeriod() * 1000, c.periodMs);
    EXPECT_GT(closings.front(), firstNuc);
}

INSTANTIATE_TEST_SUITE_P(Schedule, CyclePeriodic,
                         ::testing::Values(PeriodCase{"FirstHour", 0, 30000}, PeriodCase{"SecondHour", 3600, 60000},
                                           PeriodCase{"AfterTwoHours", 7200, 90000}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CycleFrames, NoPeriodicShutterWithin29SecondsOfTheFirstNucButOneBy31)
{
    passFirstNuc();
    const uint32_t firstNuc = instance()->monitor()->getLastNucTime();
    // Frames 200 ms apart.
    while (porting_get_ms() - firstNuc < 29000) {
        frame();
        porting_test::advanceVirtualClock(160000);
    }
    EXPECT_EQ(closings(), 1) << "only the first NUC's";
    while (porting_get_ms() - firstNuc < 31000) {
        frame();
        porting_test::advanceVirtualClock(160000);
    }
    EXPECT_EQ(closings(), 2);
    EXPECT_TRUE(logged("auto shutter begin period=30"));
}

TEST_F(CycleFrames, UninitWaitsForTheRunningFrame)
{
    startHeldFrame();
    std::atomic<bool> released{false};
    std::thread closer([&] {
        ITA_Uninit(handle);
        released = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(released) << "the frame is still inside its NUC";
    releaseHeldFrame();
    closer.join();
    EXPECT_TRUE(released);
    handle = 0;
}

// Focus callbacks of a lens that is not there: the moves do nothing and the
// parameter block cannot be read, so the defaults hold.
ITA_RESULT driveNothing(int, int, int, void *) { return ITA_OK; }
ITA_RESULT writeNothing(int, unsigned short, unsigned char, void *) { return ITA_OK; }
ITA_RESULT readNothing(int, unsigned short, unsigned char *, void *) { return ITA_ERROR; }

std::thread::id g_frameThread;

// The focus worker polls for requests in sleeps of its own; on the virtual clock
// they would race time ahead of the frames, so only the frames' thread moves it.
int sleepOnFrameThread(int64_t us)
{
    if (std::this_thread::get_id() == g_frameThread) {
        porting_test::advanceVirtualClock(us);
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    return 0;
}

class CycleFocusFeed : public CycleFixture {
protected:
    void SetUp() override
    {
        g_frameThread = std::this_thread::get_id();
        porting_test::installClock(porting_test::virtualClockUs, sleepOnFrameThread);
        CycleFixture::SetUp();
        registry.PWMDrive = driveNothing;
        registry.EEPROMWrite = writeNothing;
        registry.EEPROMRead = readNothing;
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    }

    // The focus's copy equals the 16-bit image of the frame just made.
    void expectCopyOfThisFrame(const AutoFocus &af)
    {
        ASSERT_NE(af.frameCopy(), nullptr);
        ASSERT_EQ(af.frameWidth(), res.info.w);
        ASSERT_EQ(af.frameHeight(), res.info.h);
        const short *copy = af.frameCopy();
        EXPECT_TRUE(std::equal(copy, copy + res.info.w * res.info.h, res.y16Data));
    }
};

TEST_F(CycleFocusFeed, FramesReachTheFocusOnceItWasAskedFor)
{
    const AutoFocus &af = *instance()->autoFocus();
    passFirstNuc();
    ASSERT_EQ(frame(), ITA_OK);
    EXPECT_EQ(af.frameCopy(), nullptr) << "an idle focus copies no frames";

    ASSERT_EQ(ITA_BaseControl(handle, ITA_AF_NEAR, nullptr), ITA_OK);
    // Each good frame replaces the copy: the scene changes between them.
    for (double scene : {25.0, 40.0, 60.0}) {
        bench.frames().setUniformScene(scene);
        ASSERT_EQ(frame(), ITA_OK) << scene;
        expectCopyOfThisFrame(af);
    }

    // Frames of a shutter cycle are taken through the closed shutter, the last
    // one (in which the shutter opens again) too: the copy keeps the last
    // open-shutter frame.
    porting_test::advanceVirtualClock(20'000'000);  // past the shortest shutter interval
    ASSERT_EQ(ITA_BaseControl(handle, ITA_SHUTTER_NOW, nullptr), ITA_OK);
    ASSERT_EQ(frame(), ITA_OK) << "the request acts at the end of the next frame";
    expectCopyOfThisFrame(af);
    const std::vector<short> open(af.frameCopy(), af.frameCopy() + af.frameWidth() * af.frameHeight());
    bench.frames().setUniformScene(80.0);
    int closed = 0;
    int ret = ITA_SHUTTER_CLOSING;
    for (; ret == ITA_SHUTTER_CLOSING && closed < 50; ++closed) {
        ret = frame();
        if (ret == ITA_SHUTTER_CLOSING) {
            EXPECT_TRUE(std::equal(open.begin(), open.end(), af.frameCopy())) << "closed frame " << closed;
        }
    }
    EXPECT_GT(closed, 1);
    ASSERT_EQ(ret, ITA_OK);
    expectCopyOfThisFrame(af);
    EXPECT_FALSE(std::equal(open.begin(), open.end(), af.frameCopy())) << "the 80-degree scene";
}

}  // namespace
