// Black-body collections: the robust average, the waits and samples of the
// frame cycle, and the limits of a series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Monitor.h"
#include "factory_fixture.h"

namespace {

// The averaging rule is tried on its own, then whole collections run in the raw mode and in the
// ITA_Y16 mode. Time is virtual and moves 40 ms with each frame, so waits of many seconds can be
// checked to within a frame or two. A start only arms a collection; frames carry it through
// waiting and sampling, and the callback counts its end. Finished collections stay in the instance
// as a series until a calibration ends it, so the order of starts and calibrations decides which
// start is refused.
TEST(BlackBodyAverage, LeavesOutSamplesFarFromTheMiddle)
{
    // The middle is the sample at half the count in sorted order, and samples less than 20 from it
    // are averaged. In the first case the middle is 1002, so 1030 is dropped and 4004 / 4 gives
    // 1001. With 10 to 40 the middle is 30; 10 is exactly 20 away and is left out, so 90 / 3 is
    // 30. The negative case is -11 / 3, which integer division turns into -3.
    const struct {
        const char *what;
        std::vector<short> samples;
        int average, mid, used;
    } cases[] = {
        {"one outlier", {1000, 1002, 1003, 1030, 999}, 1001, 1002, 4},
        {"19 away is kept, 20 is not", {500, 519, 480, 520, 481}, 500, 500, 3},
        {"even count takes the upper middle", {10, 20, 30, 40}, 30, 30, 3},
        {"negative values truncate toward zero", {-3, -4, -4}, -3, -4, 3},
        {"one sample", {7}, 7, 7, 1},
        {"no sample", {}, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // The cases are const while the function gets a writable pointer, so each call works on a
        // copy.
        std::vector<short> samples = c.samples;
        // Starting at -1 shows that the outputs are really set, even with no sample, where the
        // middle and the count must be 0.
        int mid = -1, used = -1, sum = -1;
        EXPECT_EQ(ITAWrapper::blackBodyAverage(samples.data(), static_cast<int>(samples.size()), &mid, &used, &sum),
                  c.average)
            << c.what;
        EXPECT_EQ(mid, c.mid) << c.what;
        EXPECT_EQ(used, c.used) << c.what;
    }
}

using Collections = FactoryFixture;

TEST_F(Collections, WaitsAfterTheShutterThenSamplesOnceASecond)
{
    registerFactory();
    bench.frames().setUniformScene(35.0);
    passFirstNuc();
    const uint32_t firstNuc = instance()->monitor()->getLastShutterTime();
    int calls = 0;
    ASSERT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{0, 0.5f, 35.0f}, countCall, &calls), ITA_OK);
    // The last three numbers are the settings in force: ten seconds of wait after a shutter cycle,
    // one second between samples, 15 samples.
    EXPECT_TRUE(logged("startCollect 0 0.500000 35.000000 10 1 15"));
    EXPECT_TRUE(instance()->monitor()->isPolicyClosed()) << "no automatic shutter while collecting";

    uint32_t shutterAt = 0;
    // 1000 frames are 40 virtual seconds, while wait and samples need about 25. A collection that
    // hangs therefore ends the loop and fails the next check.
    for (int n = 0; n < 1000 && calls == 0; ++n) {
        frame();
        // The log keeps its lines, so this text stays found once it has appeared. The test for
        // zero keeps the shutter time from the first frame that shows it.
        if (shutterAt == 0 && logged("AutoCollect=2")) {
            shutterAt = instance()->monitor()->getLastShutterTime();
        }
    }
    ASSERT_EQ(calls, 1);
    // The first NUC was the last shutter cycle: ten seconds after it the
    // collection asks for one, then takes 15 samples a second apart (the
    // callback's frame is over, 40 ms on).
    EXPECT_GE(shutterAt - firstNuc, 10000u);
    EXPECT_LE(shutterAt - firstNuc, 10040u);
    EXPECT_GE(porting_get_ms() - shutterAt, 15040u);
    EXPECT_LE(porting_get_ms() - shutterAt, 15080u);
    // Samples are numbered from 0, so 14 is the last of 15. A sample line numbered 15 would mean
    // one too many; that number belongs to the line with the average.
    EXPECT_TRUE(logged("AutoCollect=2 collectCount=0 collectTimes=14 y16="));
    EXPECT_FALSE(logged("collectTimes=15 y16="));
    EXPECT_TRUE(logged("collectCount=0 collectTimes=15 avg="));

    // The average is the raw value of the black body.
    float kf = 0, b = 0;
    ITACalibrateResult result{};
    // The return value is ignored: the call serves to read the collected average, which the result
    // holds whether or not one black body allows a fit.
    ITA_StartCalibrate(handle, &kf, &b, &result);
    EXPECT_EQ(result.collectNumber, 1);
    EXPECT_EQ(result.blackTemps[0], 35.0f);
    // No frame has run since the callback's, so the output still shows the same black body.
    EXPECT_NEAR(result.y16Avgs[0], res.y16Data[44 * 120 + 59], 2);
}

TEST_F(Collections, StartsThatCannotRunAreRefused)
{
    int calls = 0;
    // Type 0 needs a distance above zero. NaN has cases of its own because it passes a plain "not
    // above zero" comparison.
    const struct {
        const char *what;
        ITA_COLLECT_PARAM param;
        ITACollectFinish callback;
        ITA_RESULT expected;
    } refused[] = {
        {"no callback", {0, 0.5f, 30.0f}, nullptr, ITA_ILLEGAL_PAPAM_ERR},
        {"type 0 without a distance", {0, 0.0f, 30.0f}, countCall, ITA_ILLEGAL_PAPAM_ERR},
        {"type 0 with a negative distance", {0, -1.0f, 30.0f}, countCall, ITA_ILLEGAL_PAPAM_ERR},
        {"temperature not a number", {1, 5.0f, std::nanf("")}, countCall, ITA_ILLEGAL_PAPAM_ERR},
        {"parameter not a number", {1, std::nanf(""), 30.0f}, countCall, ITA_ILLEGAL_PAPAM_ERR},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(ITA_StartCollect(handle, c.param, c.callback, &calls), c.expected) << c.what;
    }
    EXPECT_FALSE(instance()->monitor()->isPolicyClosed()) << "a refused start changes nothing";
    EXPECT_TRUE(logged("startCollect ret=-1002"));

    // No frame runs after this start, so the collection stays unfinished and blocks both kinds of
    // start.
    ASSERT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 30.0f}, countCall, &calls), ITA_OK);
    EXPECT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 40.0f}, countCall, &calls), ITA_INACTIVE_CALL);
    EXPECT_EQ(ITA_StartCollectEx(handle, ITA_COLLECT_PARAM_EX{1, 40.0f}, countCall, &calls), ITA_INACTIVE_CALL);
    EXPECT_TRUE(logged("startCollect ret=-7"));
}

TEST_F(Collections, SeriesHoldsFiveCollections)
{
    registerQuickCollections(2);
    passFirstNuc();
    int calls = 0;
    for (int i = 0; i < 5; ++i) {
        bench.frames().setUniformScene(20.0 + 10.0 * i);
        // The declared temperature follows the scene, 20 to 60 C in steps of ten, so the order of
        // the stored averages can be checked below.
        ASSERT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 20.0f + 10.0f * i}, countCall, &calls),
                  ITA_OK);
        framesUntil([&] { return calls == i + 1; }, 20);
        ASSERT_EQ(calls, i + 1) << "collection " << i;
    }
    // A sixth has no place in the tables.
    EXPECT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 80.0f}, countCall, &calls), ITA_INACTIVE_CALL);
    EXPECT_EQ(ITA_StartCollectEx(handle, ITA_COLLECT_PARAM_EX{2, 80.0f}, countCall, &calls), ITA_INACTIVE_CALL);
    // A collection of two samples would finish within these frames, so an unchanged count shows
    // that the refused starts left nothing armed.
    for (int n = 0; n < 20; ++n) {
        frame();
    }
    EXPECT_EQ(calls, 5);

    float kf = 0, b = 0;
    ITACalibrateResult result{};
    ITA_StartCalibrate(handle, &kf, &b, &result);
    ASSERT_EQ(result.collectNumber, 5);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(result.blackTemps[i], 20.0f + 10.0f * i);
        EXPECT_GT(result.y16Avgs[i], result.y16Avgs[i - 1]) << "a hotter black body, a higher raw value";
    }
    EXPECT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 80.0f}, countCall, &calls), ITA_OK)
        << "the calibration ended the series";
}

TEST_F(Collections, ExtendedSeriesAreLimitedByTheirType)
{
    registerQuickCollections(2);
    passFirstNuc();
    int calls = 0;
    // The helper returns the start's code instead of asserting, because refusals are expected too.
    // Frames run only after an accepted start.
    auto collect = [&](int type, float temp) {
        const int before = calls;
        const int ret = ITA_StartCollectEx(handle, ITA_COLLECT_PARAM_EX{type, temp}, countCall, &calls);
        if (ret == ITA_OK) {
            framesUntil([&] { return calls > before; }, 20);
        }
        return ret;
    };
    ASSERT_EQ(collect(0, 30.0f), ITA_OK);
    int kf = 0;
    // Too few collections is the one failure here that does not end the series: the caller can add
    // the missing black body and calibrate again.
    EXPECT_EQ(ITA_StartCalibrateEx(handle, &kf), ITA_INACTIVE_CALL) << "a gain factor needs two";
    ASSERT_EQ(collect(0, 60.0f), ITA_OK) << "the first collection was kept";
    EXPECT_EQ(collect(0, 90.0f), ITA_INACTIVE_CALL);
    EXPECT_EQ(calls, 2);
    // The limit depends on the type of the new start. With two collections held, type 1 is over
    // its limit of one.
    EXPECT_EQ(collect(1, 90.0f), ITA_INACTIVE_CALL) << "an offset takes one";
}

TEST_F(Collections, ExtendedCollectionNeedsNoCallback)
{
    registerQuickCollections(2);
    passFirstNuc();
    // The plain start refuses a missing callback, while the extended one accepts it. The log is
    // then the only sign of the end.
    ASSERT_EQ(ITA_StartCollectEx(handle, ITA_COLLECT_PARAM_EX{1, 30.0f}, nullptr, nullptr), ITA_OK);
    framesUntil([&] { return logged("collectCount=0 collectTimes=2 avg="); }, 20);
    EXPECT_TRUE(logged("collectCount=0 collectTimes=2 avg="));
}

TEST_F(Collections, ConfiguredSampleCountBeyondTheTableIsIgnored)
{
    registerFactory("collectNumberOfTimes=0;\n");
    EXPECT_TRUE(logged("ReadConfig ignored collectNumberOfTimes=0"));
    // One bad value does not spoil the rest of the text: the zeros for both intervals are taken,
    // and the sample count keeps its 15, as the start's log line shows.
    registerFactory("collectNumberOfTimes=21;\ncollectInterval=0;\nshutterCollectInterval=0;\n");
    EXPECT_TRUE(logged("ReadConfig ignored collectNumberOfTimes=21"));
    passFirstNuc();
    int calls = 0;
    ASSERT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 25.0f}, countCall, &calls), ITA_OK);
    EXPECT_TRUE(logged("startCollect 1 5.000000 25.000000 0 0 15"));
}

}  // namespace

namespace {

// Corrected frames (ITA_Y16): the module compensates its own shutter when
// asked; the collection samples once the module has been busy and is done.
class Y16Collection : public ::testing::Test {
protected:
    void SetUp() override
    {
        bench.attach(registry);
        bench.attachLog(registry);
        // The recorder replaces the shutter function after the bench has filled the registry. It
        // accepts each request without doing anything, so the test itself decides when the module
        // is busy.
        registry.ShutterControl = shutter;
        // The list is static because the callback has no object to write to. It outlives each test
        // and must be emptied here.
        s_statuses.clear();
        handle = ITA_Init(ITA_Y16, ITA_INDUSTRY_LOW, 120, 90, 1);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    }
    void TearDown() override { ITA_Uninit(handle); }
    void frame()
    {
        bench.renderFrame(pixels.data());
        ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), static_cast<int>(pixels.size() * 2), &res);
        // Time moves only after the frame is processed, one frame period at a time.
        porting_test::advanceVirtualClock(40000);
    }
    Mt_Params &params() { return *instanceOf(handle)->measurement()->getMtParams(); }

    static ITA_RESULT shutter(int, ITA_SHUTTER_STATUS status, void *)
    {
        s_statuses.push_back(status);
        return ITA_OK;
    }
    static inline std::vector<int> s_statuses;
    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry{};
    HANDLE_T handle = 0;
    std::vector<int16_t> pixels = std::vector<int16_t>(120 * 90);
    ITA_ISP_RES res{};
};

TEST_F(Y16Collection, SamplesAfterTheModuleCompensated)
{
    int calls = 0;
    ASSERT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 30.0f}, countCall, &calls), ITA_OK);
    frame();
    EXPECT_EQ(s_statuses, std::vector<int>{ITA_STATUS_COMPENSATE});
    // With the busy flag still clear, more frames must neither repeat the request nor be taken as
    // the end of the compensation.
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(s_statuses.size(), 1u) << "asked once";
    EXPECT_FALSE(bench.logged("ITA_Y16 AutoCollect =2")) << "waits for the module";

    // The test plays the module: the flag must be seen set in some frame and then clear again.
    // Clear alone, as before, would not tell a finished compensation from one that has not begun.
    params().isShutterBusy = 1;
    frame();
    frame();
    params().isShutterBusy = 0;
    frame();
    EXPECT_TRUE(bench.logged("ITA_Y16 AutoCollect =2"));
    // No shutter cycle of the library: one sample a second from here.
    const uint32_t start = porting_get_ms();
    // Each frame advances the clock, so the limit of 20 virtual seconds is reached even if the
    // callback never comes.
    while (calls == 0 && porting_get_ms() - start < 20000) {
        frame();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_GE(porting_get_ms() - start, 15000u);
    EXPECT_TRUE(bench.logged("collectCount=0 collectTimes=15 avg="));
}

}  // namespace
