// Motor-lens autofocus against the simulated DC lens, its EEPROM and a scene
// whose sharpness peaks at a known lens position, all on the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AutoFocus.h"
#include "CorvelLog.h"
#include "PortingTestHooks.h"
#include "SimMotorFocus.h"
#include "support/captured_log.h"

namespace {

constexpr double kTravel = 300.0;
constexpr double kBacklash = 20.0;  // two steps of slack in the gear train

// Waits (without sleeping) until cond holds or a generous real-time bound passes.
template <typename Cond>
bool eventually(Cond cond)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

class AutoFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logger.registerOutputFunc(SharedLines::keep, 1, &lines);
    }

    // A bench with the lens starting mid-travel and the scene in focus at `focus`.
    void makeBench(double focus, double backlash = kBacklash, SimFocusScene::Config scene = {})
    {
        SimDcLens::Config lens;
        lens.travelMs = kTravel;
        lens.backlashMs = backlash;
        scene.focus = focus;
        bench = std::make_unique<SimMotorFocus>(lens, scene, porting_test::virtualClockUs);
        std::memset(&registry, 0, sizeof registry);
        bench->attach(registry);
        af = std::make_unique<AutoFocus>();
        af->setLogger(&logger);
        ASSERT_EQ(af->setRegister(&registry, 7), 0);
        bench->onFrame([this](const short *frame, int w, int h) {
            gate();
            af->refreshFrame(frame, w, h);
        });
    }

    // Frames on the worker's thread wait here while the gate is closed: holds
    // the worker mid-search.
    void gate()
    {
        if (std::this_thread::get_id() == testThread) {
            return;
        }
        std::unique_lock<std::mutex> guard(gateLock);
        gateCv.wait(guard, [this] { return !gateClosed; });
    }
    void setGate(bool closed)
    {
        {
            std::lock_guard<std::mutex> guard(gateLock);
            gateClosed = closed;
        }
        gateCv.notify_all();
    }

    // The search's steps as logged: "phase status time_cnt", one a step.
    std::vector<std::string> steps()
    {
        std::vector<std::string> out;
        for (const std::string &line : lines.snapshot()) {
            const size_t at = line.find("Auto Focus ");
            const size_t status = line.find(", status is ");
            const size_t time = line.find(", time_cnt is ");
            if (at == std::string::npos || status == std::string::npos || time == std::string::npos) {
                continue;
            }
            const size_t begin = at + 11;
            std::string count = line.substr(time + 14);
            count.erase(count.find_last_not_of("\r\n") + 1);
            out.push_back(line.substr(begin, status - begin) + " " + line.substr(status + 12, time - status - 12) +
                          " " + count);
        }
        return out;
    }

    bool logged(const std::string &text) const { return lines.logged(text); }

    void TearDown() override
    {
        setGate(false);
        af.reset();
    }

    porting_test::ScopedVirtualClock clock;
    SharedLines lines;
    CorvelLog logger;
    std::unique_ptr<SimMotorFocus> bench;
    ITA_REGISTRY registry{};
    std::unique_ptr<AutoFocus> af;
    std::mutex gateLock;
    std::condition_variable gateCv;
    bool gateClosed = false;
    std::thread::id testThread = std::this_thread::get_id();
};

TEST_F(AutoFocusTest, MovesCountDriveTimeWithinTheTravel)
{
    makeBench(150.0, 0.0);
    struct Case {
        bool near;
        int ms;
        int expected;
    };
    const Case cases[] = {{true, 280, 280}, {true, 50, 300}, {false, 270, 30}, {false, 50, 0}, {true, 20, 20}};
    for (const Case &c : cases) {
        if (c.near) {
            af->AF_GetStepNear(c.ms);
        } else {
            af->AF_GetStepFar(c.ms);
        }
        EXPECT_EQ(af->timeCount(), c.expected) << (c.near ? "near " : "far ") << c.ms;
    }
}

TEST_F(AutoFocusTest, InitialisationParksTheLensAtTheNearStop)
{
    makeBench(150.0, 0.0);
    af->AF_Init();
    EXPECT_EQ(af->timeCount(), 300);
    EXPECT_DOUBLE_EQ(bench->lens().positionMs(), kTravel);
    EXPECT_TRUE(logged("Auto Focus initial , time_cnt is 300"));
}

TEST_F(AutoFocusTest, SharpnessSumsTheWindowOrTheMiddleOfASmallerFrame)
{
    makeBench(150.0);
    struct Case {
        int width, height;
        int dx, dy;  // pixel value = dx * column + dy * row
        int32_t raw;
    };
    const Case cases[] = {
        {192, 191, 1, 0, 96 * 128 / 2},   // smallest frame holding the window
        {256, 192, 0, 2, 96 * 128},       // row steps of 2
        {150, 191, 1, 0, 96 * 75 / 2},    // too narrow: the middle half, columns 37..111
        {192, 120, 1, 1, 60 * 128},       // too low: the middle half, rows 30..89
        {120, 90, 3, 3, 45 * 60 * 3},     // the device's frame: rows 22..66, columns 30..89
        {1, 1, 3, 3, 0},                  // no pixel with a neighbour
    };
    EXPECT_EQ(af->laplacianY16(), 0) << "no frame yet";
    for (const Case &c : cases) {
        std::vector<short> frame(static_cast<size_t>(c.width) * c.height);
        for (int r = 0; r < c.height; ++r) {
            for (int x = 0; x < c.width; ++x) {
                frame[static_cast<size_t>(r) * c.width + x] = static_cast<short>(c.dx * x + c.dy * r);
            }
        }
        ASSERT_EQ(af->refreshFrame(frame.data(), c.width, c.height), 0);
        EXPECT_EQ(af->laplacianY16(), c.raw) << c.width << "x" << c.height;
    }
}

TEST_F(AutoFocusTest, VerySharpFramesSaturateInsteadOfWrapping)
{
    makeBench(150.0);
    std::vector<short> frame(256 * 192);
    for (int r = 0; r < 192; ++r) {
        for (int x = 0; x < 256; ++x) {
            frame[r * 256 + x] = ((r + x) % 2 == 0) ? 32767 : -32767;
        }
    }
    ASSERT_EQ(af->refreshFrame(frame.data(), 256, 192), 0);
    EXPECT_EQ(af->AF_GetTotalValue(), UINT32_MAX);
}

TEST_F(AutoFocusTest, ValueHistoryAndMaximumFollowTheMeasurements)
{
    makeBench(150.0);
    // Raw sums 6144, 0, 3072 from ramps of slope 1, 0 and a half-window.
    const std::vector<short> ramp = [] {
        std::vector<short> f(192 * 191);
        for (int r = 0; r < 191; ++r)
            for (int x = 0; x < 192; ++x)
                f[r * 192 + x] = static_cast<short>(x);
        return f;
    }();
    const std::vector<short> flat(192 * 191, 5);
    ASSERT_EQ(af->refreshFrame(ramp.data(), 192, 191), 0);
    EXPECT_EQ(af->AF_GetTotalValue(), 6144u * 1000 / 7);
    ASSERT_EQ(af->refreshFrame(flat.data(), 192, 191), 0);
    EXPECT_EQ(af->AF_GetTotalValue(), 0u);
    // The maximum takes the previous value before the history shifts.
    EXPECT_EQ(af->sharpValueMax(), 6144u * 1000 / 7);
    EXPECT_EQ(af->diffMinSharpValueMax(), ((6144u * 1000 / 7) & 0xFFFF) / 20);
}

struct SearchCase {
    int mode;
    double focus;
    int width = 256;
    int height = 192;
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << "mode " << c.mode << ", focus at " << c.focus << " ms, " << c.width << "x" << c.height;
}

class AutoFocusSearchTest : public AutoFocusTest, public ::testing::WithParamInterface<SearchCase> {};

SimFocusScene::Config sceneOf(const SearchCase &c)
{
    SimFocusScene::Config scene;
    scene.width = c.width;
    scene.height = c.height;
    return scene;
}

TEST_P(AutoFocusSearchTest, EndsNearTheScenesFocus)
{
    const SearchCase c = GetParam();
    makeBench(c.focus, kBacklash, sceneOf(c));
    af->AF_Init();
    const int status = af->AF_Auto_Simple(c.mode);
    EXPECT_EQ(status, AutoFocus::kFocused);
    // Within two 10 ms steps: the default stop steps fit this lens only roughly.
    EXPECT_NEAR(bench->lens().positionMs(), c.focus, 20.0) << "mode " << c.mode;
    EXPECT_TRUE(af->isBusy()) << "the simple search leaves its busy flag";
}

TEST_P(AutoFocusSearchTest, FullVariantEndsThereTooAndClearsBusy)
{
    const SearchCase c = GetParam();
    makeBench(c.focus, kBacklash, sceneOf(c));
    af->AF_Init();
    EXPECT_EQ(af->AF_Auto(c.mode), AutoFocus::kFocused);
    EXPECT_NEAR(bench->lens().positionMs(), c.focus, 20.0) << "mode " << c.mode;
    EXPECT_FALSE(af->isBusy());
    EXPECT_FALSE(af->edgeFlag()) << "tries left";
}

// Mode 0 searches from the near stop towards far, mode 1 from the far stop
// towards near; the peaks lie mid-travel, near either stop and at a stop; on
// the larger frames the window is measured, on the device's 120 x 90 its middle.
INSTANTIATE_TEST_SUITE_P(Starts, AutoFocusSearchTest,
                         ::testing::Values(SearchCase{0, 150.0}, SearchCase{0, 60.0}, SearchCase{0, 230.0},
                                           SearchCase{0, 0.0}, SearchCase{1, 150.0}, SearchCase{1, 60.0},
                                           SearchCase{1, 230.0}, SearchCase{1, 300.0}, SearchCase{0, 150.0, 120, 90},
                                           SearchCase{1, 60.0, 120, 90}, SearchCase{1, 230.0, 120, 90}));

TEST_F(AutoFocusTest, SearchWithoutSharpnessFails)
{
    struct Case {
        const char *what;
        int mode;
        bool frames;   // the bench hands its frames over
        int contrast;  // of the scene's checkerboard
    };
    const Case cases[] = {
        {"no frame", 0, false, 400},
        {"featureless scene", 1, true, 0},
        {"featureless scene, from the near stop", 0, true, 0},
    };
    for (const Case &c : cases) {
        for (bool full : {false, true}) {
            SimFocusScene::Config scene;
            scene.contrast = c.contrast;
            makeBench(150.0, kBacklash, scene);
            if (!c.frames) {
                bench->onFrame(nullptr);
            }
            lines.clear();
            af->AF_Init();
            EXPECT_EQ(full ? af->AF_Auto(c.mode) : af->AF_Auto_Simple(c.mode), ITA_AUTOFOCUS_ERROR) << c.what;
            EXPECT_TRUE(logged("AutoFocus search without sharpness ret=-3011")) << c.what;
            EXPECT_TRUE(logged("Auto Focus finish, status is -3011")) << c.what;
            EXPECT_EQ(af->isBusy(), !full) << c.what;
        }
    }
}

// One search traced step by step on the scene's known profile (in focus at
// 30 ms of 300, no slack), from the far stop towards near: four warm-up steps
// pass the peak, the first judged step finds the values falling, three steps
// go back towards far, and the search towards far warms up again, reaches the
// far stop, steps off it and ends.
TEST_F(AutoFocusTest, TraceOfASearchThatTurnsRound)
{
    makeBench(30.0, 0.0);
    af->AF_Init();
    lines.clear();
    EXPECT_EQ(af->AF_Auto_Simple(1), AutoFocus::kFocused);
    // Phase, status, time_cnt of every step.
    const std::vector<std::string> expected = {
        "will begin 255 10", "will begin 255 20", "will begin 255 30", "will begin 255 40",
        "get near 255 50",   // 376 > 320 > ...: falling
        "near2far 254 40",   "near2far 254 30",   "near2far 254 20",
        "will begin 250 10", "will begin 250 0",  "will begin 250 0",  "will begin 250 0",
        "get far 250 0",     // at the far stop
        "FAR_EDGE 246 10",
    };
    EXPECT_EQ(steps(), expected);
    EXPECT_DOUBLE_EQ(bench->lens().positionMs(), 10.0);
}

TEST_F(AutoFocusTest, CalibrationLearnsTheStopStepsAndStoresThem)
{
    makeBench(140.0);
    af->AF_Init();
    // Mode 3 comes from the far stop going near: the steps back towards far.
    EXPECT_EQ(af->AF_Auto_Simple(3), AutoFocus::kFocused);
    ASSERT_TRUE(af->parametersSaved());
    // Two steps of slack and one of travel bring the lens back onto the peak.
    EXPECT_EQ(af->farStopSteps(), 3);
    EXPECT_EQ(af->nearStopSteps(), 4) << "the other direction keeps its value";
    EXPECT_TRUE(logged("Auto Focus ParaStopGet, Current Loop is 3, Current Status is 252"));

    // The learned steps bring a normal search going near exactly onto the peak.
    EXPECT_EQ(af->AF_Auto_Simple(1), AutoFocus::kFocused);
    EXPECT_NEAR(bench->lens().positionMs(), 140.0, 5.0);

    // Mode 2 learns the steps back towards near.
    EXPECT_EQ(af->AF_Auto_Simple(2), AutoFocus::kFocused);
    EXPECT_EQ(af->nearStopSteps(), 3);
}

TEST_F(AutoFocusTest, ParameterBlockLayoutAndRoundTrip)
{
    makeBench(140.0);
    af->AF_Init();
    ASSERT_EQ(af->AF_Auto_Simple(3), AutoFocus::kFocused);
    SimEeprom &eeprom = bench->eeprom();
    // The tolerance is whatever the search held when the steps were learned.
    const uint16_t diffMin = static_cast<uint16_t>(eeprom.at(0x804) | eeprom.at(0x805) << 8);
    EXPECT_NE(diffMin, 0xFFFF) << "written";
    const unsigned char expected[18] = {0x2C, 0x01, 43, 10, static_cast<unsigned char>(diffMin & 0xFF),
                                        static_cast<unsigned char>(diffMin >> 8), 3, 4, 0, 0, 0, 0, 0, 0, 0, 0,
                                        16, 0};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(eeprom.at(static_cast<unsigned short>(0x800 + i)), expected[i]) << "byte 0x" << std::hex << 0x800 + i;
    }
    // A fresh autofocus on the same lens reads the block back.
    AutoFocus fresh;
    ASSERT_EQ(fresh.setRegister(&registry, 7), 0);
    fresh.ReadData_AFPARA();
    EXPECT_EQ(fresh.totalTravel(), 300);
    EXPECT_EQ(fresh.stepPeriod(), 43);
    EXPECT_EQ(fresh.stepTime(), 10);
    EXPECT_EQ(fresh.settleTime(), 33);
    EXPECT_EQ(fresh.diffMinSharpValueMax(), diffMin);
    EXPECT_EQ(fresh.farStopSteps(), 3);
    EXPECT_EQ(fresh.nearStopSteps(), 4);
}

TEST_F(AutoFocusTest, ParameterBlockReadFallsBackToDefaults)
{
    makeBench(140.0);
    struct Case {
        const char *what;
        int length;           // written at 0x810; -1 leaves the chip blank
        int failingAddress;   // a byte whose read fails, or -1
        uint8_t farSteps;     // expected
        uint16_t travel;      // expected
    };
    const Case cases[] = {
        {"blank chip", -1, -1, 3, 300},
        {"length 20", 20, -1, 3, 300},
        {"length 0", 0, -1, 3, 300},
        {"failed length read", 16, 0x810, 3, 300},
        {"failed block read", 16, 0x803, 3, 300},
        {"whole block", 16, -1, 9, 200},
        {"first two bytes only", 2, -1, 0, 200},
    };
    for (const Case &c : cases) {
        SimDcLens::Config lens;
        SimMotorFocus chip(lens, SimFocusScene::Config{}, porting_test::virtualClockUs);
        ITA_REGISTRY reg{};
        chip.attach(reg);
        const unsigned char block[16] = {200, 0, 50, 10, 0x10, 0x27, 9, 9};
        for (int i = 0; i < 16; ++i) {
            chip.eeprom().set(static_cast<unsigned short>(0x800 + i), block[i]);
        }
        if (c.length >= 0) {
            chip.eeprom().set(0x810, static_cast<unsigned char>(c.length));
            chip.eeprom().set(0x811, 0);
        }
        if (c.failingAddress >= 0) {
            chip.eeprom().failReadsAt(static_cast<unsigned short>(c.failingAddress));
        }
        AutoFocus reader;
        ASSERT_EQ(reader.setRegister(&reg, 1), 0);
        reader.ReadData_AFPARA();
        EXPECT_EQ(reader.farStopSteps(), c.farSteps) << c.what;
        EXPECT_EQ(reader.totalTravel(), c.travel) << c.what;
    }
}

TEST_F(AutoFocusTest, SetUpRefusesAMissingCallback)
{
    makeBench(140.0);
    AutoFocus other;
    EXPECT_EQ(other.setRegister(nullptr, 1), ITA_NULL_PTR_ERR);
    for (int missing = 0; missing < 3; ++missing) {
        ITA_REGISTRY reg = registry;
        if (missing == 0)
            reg.PWMDrive = nullptr;
        if (missing == 1)
            reg.EEPROMRead = nullptr;
        if (missing == 2)
            reg.EEPROMWrite = nullptr;
        EXPECT_EQ(other.setRegister(&reg, 1), ITA_NULL_PTR_ERR) << missing;
    }
    // Without callbacks a focus request is refused and nothing is driven.
    int modeArg = 1;
    EXPECT_EQ(other.AFControl(ITA_AUTO_FOCUS, &modeArg), ITA_HAL_UNREGISTER);
    other.AF_GetStepNear(50);
    EXPECT_EQ(bench->lens().drives(), 0);
}

TEST_F(AutoFocusTest, WorkerRunsOneRequestAtATime)
{
    makeBench(120.0);
    // The worker is held at its first frame: the request stays pending.
    setGate(true);
    int modeArg = 1;
    ASSERT_EQ(af->AFControl(ITA_AUTO_FOCUS, &modeArg), 0);  // initialises on this thread
    ASSERT_TRUE(eventually([this] { return af->isBusy(); }));
    int badMode = 5;
    EXPECT_EQ(af->AFControl(ITA_AUTO_FOCUS, &badMode), ITA_INACTIVE_CALL);
    EXPECT_EQ(af->AFControl(ITA_AF_NEAR, nullptr), ITA_INACTIVE_CALL);
    EXPECT_TRUE(logged("AutoFocus is busying.21 22"));
    EXPECT_EQ(af->searchMode(), 1);
    setGate(false);
    ASSERT_TRUE(eventually([this] { return !af->isRequestPending(); }));
    EXPECT_NEAR(bench->lens().positionMs(), 120.0, 20.0);

    // The other focus operations are taken and dropped; a mode out of range keeps the mode.
    EXPECT_EQ(af->AFControl(ITA_STEP_FAR, nullptr), 0);
    ASSERT_TRUE(eventually([this] { return !af->isRequestPending(); }));
    int negative = -1;
    EXPECT_EQ(af->AFControl(ITA_AUTO_FOCUS, &negative), 0);
    EXPECT_EQ(af->searchMode(), 1);
    ASSERT_TRUE(eventually([this] { return !af->isRequestPending(); }));
}

std::atomic<int> g_interceptedCamera{0};

TEST_F(AutoFocusTest, InterceptorHearsTheWorkerEnd)
{
    makeBench(120.0);
    EXPECT_EQ(af->addInterceptor(nullptr), ITA_NULL_PTR_ERR);
    ASSERT_EQ(af->addInterceptor([](int camera) { g_interceptedCamera = camera; }), 0);
    ASSERT_EQ(af->AFControl(ITA_AF_FAR, nullptr), 0);
    ASSERT_TRUE(eventually([this] { return !af->isRequestPending(); }));
    EXPECT_EQ(g_interceptedCamera.load(), 0);
    af.reset();
    EXPECT_EQ(g_interceptedCamera.load(), 7);
}

TEST_F(AutoFocusTest, FramesOfANewSizeGetACopyOfTheirOwn)
{
    makeBench(120.0);
    const std::vector<short> small(120 * 90, 1);
    std::vector<short> large(256 * 192, 0);
    for (int r = 0; r < 192; ++r)
        for (int x = 0; x < 256; ++x)
            large[r * 256 + x] = static_cast<short>(x);
    ASSERT_EQ(af->refreshFrame(small.data(), 120, 90), 0);
    ASSERT_EQ(af->refreshFrame(large.data(), 256, 192), 0);
    EXPECT_EQ(af->laplacianY16(), 96 * 128 / 2);
    EXPECT_EQ(af->refreshFrame(nullptr, 120, 90), ITA_NULL_PTR_ERR);
}

}  // namespace
