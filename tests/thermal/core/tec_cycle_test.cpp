// Modules that report through parameter lines: a simulated TEC module run end
// to end through ITA_UpdateParamLine and ITA_ISP (curve pages, range changes,
// shutter state, settings), and the hand-shakes of the other modules' lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"
#include "ImageMeasureStruct.h"
#include "MTBase.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "paramline_fixture.h"
#include "porting.h"

namespace {

constexpr int kW = SimTecModule::WIDTH;
constexpr int kH = SimTecModule::HEIGHT;
constexpr int kCentre = kH / 2 * kW + kW / 2;

class TecCycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&registry, 0, sizeof registry);
        bench.attachTec(registry, tec);
        bench.attachLog(registry);
        tag3AtStart = g_memArray[3];
        handle = ITA_Init(ITA_Y16, ITA_INDUSTRY_LOW, kW, kH, 1);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    }

    void TearDown() override
    {
        ITA_Uninit(handle);
        EXPECT_EQ(g_memArray[3], tag3AtStart) << "instance buffers freed";
    }

    // One frame as the application hands it over: the line, then the pixels.
    int frame()
    {
        captured = tec.captureFrame();
        const int line = ITA_UpdateParamLine(handle, captured.data(), SimTecModule::LINE_BYTES);
        if (line != 0) {
            return line;
        }
        return ITA_ISP(handle, captured.data() + SimTecModule::LINE_BYTES, kW * kH * 2, &res);
    }

    short pixel(int index) const
    {
        short v;
        std::memcpy(&v, captured.data() + SimTecModule::LINE_BYTES + 2 * index, sizeof v);
        return v;
    }

    float pointTemp(int index)
    {
        float t = -1000.0f;
        EXPECT_EQ(ITA_MeasureTempPoint(handle, pixel(index), &t), ITA_OK);
        return t;
    }

    ITAWrapper *instance() const { return instanceOf(handle); }
    IMAGE_MEASURE_STRUCT *record() const { return instance()->measurement()->getTECParams(); }

    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    SimTecModule tec;
    ITA_REGISTRY registry;
    HANDLE_T handle = 0;
    int32_t tag3AtStart = 0;
    std::vector<uint8_t> captured;
    ITA_ISP_RES res{};
};

TEST_F(TecCycle, RegistrationMakesTheTecMeasurementAndLoadsItsPage)
{
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(instance()->measurement()->getMtParams(), nullptr);
    EXPECT_TRUE(bench.logged("ReadConfig OK. product=2"));
    ASSERT_EQ(tec.pageReads().size(), 1u);
    EXPECT_EQ(tec.pageReads()[0], (SimTecModule::PageRead{0, ITA_INDUSTRY_LOW, 0, false, 32768}));
}

TEST_F(TecCycle, FramesRunEndToEndAndMeasureTheScene)
{
    std::vector<float> scene(SimTecModule::PIXELS, 22.0f);
    for (int r = 30; r < 60; ++r)
        for (int c = 40; c < 80; ++c)
            scene[static_cast<size_t>(r * kW + c)] = 36.5f;
    tec.setScene(scene);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(frame(), ITA_OK) << i;
    }
    ASSERT_NE(res.imgDst, nullptr);
    ASSERT_NE(res.y16Data, nullptr);
    EXPECT_NEAR(pointTemp(kCentre), 36.5f, 0.15);
    EXPECT_NEAR(pointTemp(5 * kW + 5), 22.0f, 0.15);
    // The whole frame as the application measures it.
    std::vector<float> matrix(SimTecModule::PIXELS);
    for (ITAMatrixType type : {ITA_NORMAL_MATRIX, ITA_FAST_MATRIX}) {
        std::vector<short> y16(SimTecModule::PIXELS);
        for (int i = 0; i < SimTecModule::PIXELS; ++i)
            y16[static_cast<size_t>(i)] = pixel(i);
        ASSERT_EQ(ITA_MeasureTempMatrix(handle, y16.data(), kW, kH, 0, 0, kW, kH, 2.0f, type, matrix.data(),
                                        SimTecModule::PIXELS), ITA_OK);
        EXPECT_NEAR(matrix[kCentre], 36.5f, 0.2);
        EXPECT_NEAR(matrix[0], 22.0f, 0.2);
    }
    // The picture is the scene's: the hot rectangle is brighter than the background.
    const ITA_IMG_INFO &info = res.info;
    ASSERT_GT(info.imgW, 0);
    const unsigned char *img = res.imgDst;
    const int bpp = info.imgDataLen / (info.imgW * info.imgH);
    auto luma = [&](int x, int y) {
        const unsigned char *p = img + (static_cast<size_t>(y) * info.imgW + x) * bpp;
        return p[0] + p[1] + p[2];
    };
    EXPECT_GT(luma(info.imgW / 2, info.imgH / 2), luma(2, 2));
}

TEST_F(TecCycle, FrameRateOfTheClocksFirstSecondCountsItsFrames)
{
    // The clock starts afresh, so the first frame comes in its first millisecond.
    porting_test::useVirtualClock();
    ASSERT_EQ(porting_get_ms(), 0u);
    for (; porting_get_ms() <= 1000; porting_test::advanceVirtualClock(40'000)) {
        ASSERT_EQ(frame(), ITA_OK);
    }
    int counted = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_GET_FRAMERATE, &counted), ITA_OK);
    EXPECT_EQ(counted, 25) << "the frames of the first second, 40 ms apart";
}

TEST_F(TecCycle, ALineWithAnotherRangeLoadsItsPageOnTheNextFrame)
{
    ASSERT_EQ(frame(), ITA_OK);
    float reflect = 31.0f;
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_REFLECT_TEMP, &reflect), ITA_OK);
    tec.clearPageReads();
    tec.setRange(2);
    tec.setLens(3);
    tec.setGear(1);
    tec.setUniformScene(300.0);
    ASSERT_EQ(frame(), ITA_OK);
    ASSERT_EQ(tec.pageReads().size(), 1u);
    EXPECT_EQ(tec.pageReads()[0], (SimTecModule::PageRead{3, 2, 1, false, 32768}));
    EXPECT_FALSE(instance()->isRangeChangePending());
    EXPECT_EQ(instance()->range(), 2);
    EXPECT_NEAR(pointTemp(kCentre), 300.0f, 0.3);
    // The new gear's calibration ambient for the reflected and window temperatures.
    EXPECT_FLOAT_EQ(record()->reflectTemp, 23.0f);
    EXPECT_FLOAT_EQ(record()->windowTemp, 23.0f);
    // The same line again changes nothing, a user's value set since included.
    ASSERT_EQ(ITA_MeasureControl(handle, ITA_REFLECT_TEMP, &reflect), ITA_OK);
    ASSERT_EQ(frame(), ITA_OK);
    EXPECT_EQ(tec.pageReads().size(), 1u);
    EXPECT_FLOAT_EQ(record()->reflectTemp, 31.0f);
}

TEST_F(TecCycle, ARangeWhosePageCannotBeReadStaysOut)
{
    ASSERT_EQ(frame(), ITA_OK);
    const float before = pointTemp(kCentre);
    tec.failPageReads(ITA_READ_PACKAGE_ERROR);
    auto rangeInForce = [&](const char *when) {
        EXPECT_EQ(instance()->range(), ITA_INDUSTRY_LOW) << when;
        EXPECT_FALSE(instance()->isRangeChangePending()) << when;
        ITA_PARAM_INFO info{};
        ASSERT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
        EXPECT_EQ(info.range, ITA_INDUSTRY_LOW) << when;
    };
    // Asked for by the caller: refused at once.
    EXPECT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_READ_PACKAGE_ERROR);
    ITA_TEC_INFO info{};
    ASSERT_EQ(ITA_GetTECInfo(handle, &info), ITA_OK);
    info.mtType = ITA_INDUSTRY_HIGH;
    EXPECT_EQ(ITA_SetTECInfo(handle, info), ITA_READ_PACKAGE_ERROR);
    EXPECT_EQ(record()->range, ITA_INDUSTRY_LOW) << "a refused record changes nothing";
    rangeInForce("refused requests");
    // Reported by the module's line: the frame says so once.
    tec.setRange(2);
    EXPECT_EQ(frame(), ITA_READ_PACKAGE_ERROR);
    rangeInForce("failed change");
    const size_t reads = tec.pageReads().size();
    EXPECT_EQ(frame(), ITA_OK);
    EXPECT_EQ(tec.pageReads().size(), reads) << "not read again while the line repeats it";
    // A range word no package has is refused with the line.
    tec.setRange(9);
    EXPECT_EQ(frame(), ITA_ARG_OUT_OF_RANGE);
    EXPECT_TRUE(bench.logged("paramLine range=9 ret=-2"));
    EXPECT_EQ(record()->range, 2) << "the module's last good report";
    rangeInForce("refused word");
    tec.failPageReads(0);
    tec.setRange(1);
    ASSERT_EQ(frame(), ITA_OK);
    EXPECT_FLOAT_EQ(pointTemp(kCentre), before);
}

TEST_F(TecCycle, AFailedChangeIsToldInAShutterFrameToo)
{
    // The range is not read again while the lines repeat it: the frame of the
    // failure is the only one that can tell it, shutter cycle or not.
    ASSERT_EQ(frame(), ITA_OK);
    tec.failPageReads(ITA_READ_PACKAGE_ERROR);
    tec.setShutterBusy(true);
    tec.setRange(2);
    EXPECT_EQ(frame(), ITA_READ_PACKAGE_ERROR);
    EXPECT_EQ(frame(), ITA_SHUTTER_CLOSING) << "the cycle's next frames as before";
    EXPECT_EQ(instance()->range(), ITA_INDUSTRY_LOW);
}

TEST_F(TecCycle, ModuleShutterAndRefusedLines)
{
    ASSERT_EQ(frame(), ITA_OK);
    tec.setShutterBusy(true);
    EXPECT_EQ(frame(), ITA_SHUTTER_CLOSING);
    int status = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_GET_SHUTTER_STATUS, &status), ITA_OK);
    EXPECT_EQ(status, 1);
    tec.setShutterBusy(false);
    EXPECT_EQ(frame(), ITA_OK);

    // A line of no layout changes nothing and says so.
    const IMAGE_MEASURE_STRUCT before = *record();
    std::vector<uint8_t> junk(480, 0x5A);
    EXPECT_EQ(ITA_UpdateParamLine(handle, junk.data(), 480), ITA_INVALIDE_PARAMLINE);
    // A framed line whose records run past its end is no line either.
    std::vector<uint8_t> cut = tec.paramLine();
    cut[2] = 0xF0;   // payload of 240 words in a line of 240
    EXPECT_EQ(ITA_UpdateParamLine(handle, cut.data(), 480), ITA_INVALIDE_PARAMLINE);
    EXPECT_EQ(std::memcmp(&before, record(), sizeof before), 0);
}

TEST_F(TecCycle, SettingsRoundTripAndBurnIn)
{
    tec.setBurnIn(1, 0, 300, 0x42);
    ASSERT_EQ(frame(), ITA_OK);
    ITA_TEC_INFO info{};
    ASSERT_EQ(ITA_GetTECInfo(handle, &info), ITA_OK);
    EXPECT_EQ(info.burnBs, 1);
    EXPECT_EQ(info.burnBf, 0);
    EXPECT_EQ(info.burnBdt, 300);
    EXPECT_EQ(info.burnBt, 0x42u);
    EXPECT_EQ(info.correctionSwitches, 0x1FF);   // every correction on by default
    EXPECT_EQ(info.mtType, ITA_INDUSTRY_LOW);

    info.emiss = 0.95f;
    info.reflectTemp = 30.0f;
    info.humidity = 80;
    info.correctionSwitches = 0x0F;
    ASSERT_EQ(ITA_SetTECInfo(handle, info), ITA_OK);
    EXPECT_FLOAT_EQ(record()->emiss, 0.95f);
    EXPECT_FLOAT_EQ(record()->reflectTemp, 30.0f);
    EXPECT_EQ(record()->humidity, 80);
    EXPECT_EQ(record()->emissCorr, 1);
    EXPECT_EQ(record()->distanceCorr, 0);
    EXPECT_FALSE(instance()->isRangeChangePending());   // same range and lens: same page
    ITA_TEC_INFO back{};
    ASSERT_EQ(ITA_GetTECInfo(handle, &back), ITA_OK);
    EXPECT_EQ(back.correctionSwitches, 0x0F);
    EXPECT_FLOAT_EQ(back.emiss, 0.95f);

    info.emiss = 0.005f;
    EXPECT_EQ(ITA_SetTECInfo(handle, info), ITA_ARG_OUT_OF_RANGE);
    // The module's lines keep the user's reflected temperature.
    ASSERT_EQ(frame(), ITA_OK);
    EXPECT_FLOAT_EQ(record()->reflectTemp, 30.0f);
}

TEST_F(TecCycle, ChangeGearIsThePage)
{
    int manual = 0;
    ASSERT_EQ(ITA_BaseControl(handle, ITA_AUTO_GEARS, &manual), ITA_OK);
    tec.clearPageReads();
    int page = 0;
    EXPECT_EQ(ITA_BaseControl(handle, ITA_CHANGE_GEAR, &page), ITA_INACTIVE_CALL);
    page = 2;
    EXPECT_EQ(ITA_BaseControl(handle, ITA_CHANGE_GEAR, &page), ITA_OK);
    ASSERT_EQ(tec.pageReads().size(), 1u);
    EXPECT_EQ(tec.pageReads()[0].page, 2);
    EXPECT_EQ(record()->gear, 2);
}

TEST_F(TecCycle, CollectionPausesWhileTheModulesShutterIsBusy)
{
    size_t seen = 0;
    int sampled = 0;
    auto samples = [&] {
        for (const auto &lines = bench.logLines(); seen < lines.size(); ++seen) {
            sampled += lines[seen].find(" y16=") != std::string::npos;
        }
        return sampled;
    };
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
            porting_test::advanceVirtualClock(40000);
        }
    };
    int calls = 0;
    auto done = [](int, void *user) { ++*static_cast<int *>(user); };
    ASSERT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 30.0f}, done, &calls), ITA_OK);
    for (int i = 0; i < 1000 && samples() < 2; ++i) {
        run(1);
    }
    ASSERT_EQ(samples(), 2);
    // Three seconds of the module's own shutter cycle: no sample of it.
    tec.setShutterBusy(true);
    run(75);
    EXPECT_EQ(samples(), 2);
    tec.setShutterBusy(false);
    for (int i = 0; i < 1000 && calls == 0; ++i) {
        run(1);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(samples(), 15);
}

TEST_F(TecCycle, MeasurementServicesWorkOnTheRecord)
{
    ASSERT_EQ(frame(), ITA_OK);
    // The settings record of the other modules has nothing to stand on here.
    ITA_MEASURE_INFO info{};
    EXPECT_EQ(ITA_GetMeasureInfo(handle, &info), ITA_UNSUPPORT_OPERATION);
    EXPECT_EQ(ITA_SetMeasureInfo(handle, info), ITA_UNSUPPORT_OPERATION);

    // Reference points read with the module's own gain; a gain 10 % off is
    // fitted back through the interface.
    float temps[3] = {25.0f, 40.0f, 60.0f};
    short y16[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ITA_CalcY16ByTemp(handle, temps[i], &y16[i]), ITA_OK);
    }
    const int gain = record()->gain1;
    record()->gain1 = gain * 11 / 10;
    ASSERT_EQ(ITA_AutoCorrectTemp(handle, temps, y16, 3), ITA_OK);
    EXPECT_NEAR(record()->gain1, gain, 1);
    for (int i = 0; i < 3; ++i) {
        float t = 0.0f;
        ASSERT_EQ(ITA_MeasureTempPoint(handle, y16[i], &t), ITA_OK);
        EXPECT_NEAR(t, temps[i], 0.3f);
    }
}

TEST(TecRegistration, WithoutAPageTheMeasurementIsNotReady)
{
    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    SimTecModule tec;
    tec.failPageReads(ITA_READ_PACKAGE_ERROR);
    ITA_REGISTRY registry{};
    bench.attachTec(registry, tec, true);
    const HANDLE_T h = ITA_Init(ITA_Y16, ITA_INDUSTRY_LOW, kW, kH, 1);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ITA_Register(h, &registry), ITA_READ_PACKAGE_ERROR);
    ASSERT_FALSE(tec.pageReads().empty());
    EXPECT_TRUE(tec.pageReads()[0].ex);
    float t = 0.0f;
    EXPECT_EQ(ITA_MeasureTempPoint(h, 100, &t), ITA_MT_NOT_READY);
    ITA_Uninit(h);
}

TEST(TecInfo, ModulesWithoutTheRecordRefuse)
{
    const HANDLE_T h = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, kW, kH, 1);
    ASSERT_NE(h, 0u);
    ITA_TEC_INFO info{};
    info.emiss = 1.0f;
    info.distance = 1.0f;
    info.windowTransmit = 1.0f;
    EXPECT_EQ(ITA_SetTECInfo(h, info), ITA_UNSUPPORT_OPERATION);
    EXPECT_EQ(ITA_GetTECInfo(h, &info), ITA_UNSUPPORT_OPERATION);
    ITA_Uninit(h);
}

// ---- Lines of the other modules ----

// A product-0 module in the mode whose FPGA builds the background: the first
// frame starts a NUC, whose shutter cycle waits for the module's new base.
class FpgaHandshake : public ::testing::Test {
protected:
    void SetUp() override
    {
        bench.attachLog(registry);
        handle = ITA_Init(ITA_FPGA_Y16, ITA_INDUSTRY_LOW, kFW, kFH, 1);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_HAL_UNREGISTER);   // no package: the line alone is tested
    }
    void TearDown() override { ITA_Uninit(handle); }

    int isp() { return ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), kFW * kFH * 2, &res); }
    int line(bool baseUpdating)
    {
        paramline::Line l(120);
        l.set(9, baseUpdating ? 0x8000 : 0);
        return ITA_UpdateParamLine(handle, l.data(), l.bytes());
    }

    static constexpr int kFW = 160, kFH = 120;
    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry{};
    HANDLE_T handle = 0;
    std::vector<short> pixels = std::vector<short>(kFW * kFH, 100);
    ITA_ISP_RES res{};
};

TEST_F(FpgaHandshake, BaseFlagSetThenClearFinishesTheCycle)
{
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);   // the first NUC starts
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);   // the hand-shake begins
    ASSERT_EQ(line(true), 0);
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);
    ASSERT_EQ(line(false), 0);
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);   // this frame opens the shutter and finishes
    EXPECT_EQ(isp(), ITA_OK);
    EXPECT_FALSE(bench.logged("Background collect Timeout"));
}

TEST_F(FpgaHandshake, WithoutTheFlagTheCycleEndsAfter1500ms)
{
    isp();
    isp();
    ASSERT_EQ(line(false), 0);
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);
    porting_test::advanceVirtualClock(1'501'000);
    ASSERT_EQ(line(false), 0);
    EXPECT_TRUE(bench.logged("MODE_FPGA_Y16 Background collect Timeout:isFPGAB=0"));
    isp();
    EXPECT_EQ(isp(), ITA_OK);
}

TEST(McuLine, ARangeInTheLineIsARangeChange)
{
    porting_test::ScopedVirtualClock clock;
    const HANDLE_T h = ITA_Init(ITA_MCU_X16, ITA_INDUSTRY_LOW, kW, kH, 1);
    ASSERT_NE(h, 0u);
    ITAWrapper *w = instanceOf(h);
    paramline::Line l(120);
    l.set({{9, 10000}, {10, 10000}, {11, 16000}, {48, 1}});
    ASSERT_EQ(ITA_UpdateParamLine(h, l.data(), l.bytes()), 0);
    EXPECT_FALSE(w->isRangeChangePending());
    l.set(48, 2);
    ASSERT_EQ(ITA_UpdateParamLine(h, l.data(), l.bytes()), 0);
    EXPECT_TRUE(w->isRangeChangePending());
    EXPECT_EQ(w->range(), ITA_INDUSTRY_HIGH);
    ITA_Uninit(h);
}

TEST(McuLine, ARangeWithoutItsPackageOrNoneAtAllStaysOut)
{
    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry{};
    bench.attach(registry);
    bench.attachLog(registry);
    const std::vector<uint8_t> high = bench.packageBytes(ITA_INDUSTRY_HIGH);
    bench.removePackage(ITA_INDUSTRY_HIGH);
    const HANDLE_T h = ITA_Init(ITA_MCU_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(ITA_Register(h, &registry), ITA_OK);
    ITAWrapper *w = instanceOf(h);
    const Mt_Params *p = w->measurement()->getMtParams();
    std::vector<short> pixels(120 * 90, 100);
    ITA_ISP_RES res{};
    paramline::Line l(120);
    l.set({{9, 10000}, {10, 10000}, {11, 16000}, {48, ITA_INDUSTRY_HIGH}});
    ASSERT_EQ(ITA_UpdateParamLine(h, l.data(), l.bytes()), 0);
    EXPECT_EQ(ITA_ISP(h, reinterpret_cast<unsigned char *>(pixels.data()), 120 * 90 * 2, &res), ITA_NO_PACKAGE);
    EXPECT_TRUE(bench.logged("changeRange range=2 ret=-2001"));
    EXPECT_EQ(w->range(), ITA_INDUSTRY_LOW);
    EXPECT_EQ(p->mtType, ITA_INDUSTRY_LOW);
    // The module goes on reporting it: not read again at every frame.
    ASSERT_EQ(ITA_UpdateParamLine(h, l.data(), l.bytes()), 0);
    EXPECT_FALSE(w->isRangeChangePending());
    EXPECT_EQ(p->mtType, ITA_INDUSTRY_LOW);
    // A range word no package has: the line's other values are taken.
    for (int word : {-1, 9}) {
        l.set({{11, 15000}, {48, word}});
        EXPECT_EQ(ITA_UpdateParamLine(h, l.data(), l.bytes()), ITA_ARG_OUT_OF_RANGE) << word;
        EXPECT_EQ(p->mtType, ITA_INDUSTRY_LOW) << word;
        EXPECT_FALSE(w->isRangeChangePending()) << word;
        EXPECT_NEAR(p->realTimeFpaTemp, 371.29f - 0.0201f * 15000, 0.5f) << "smoothed, from the line";
        l.set(11, 16000);
    }
    // Back on the range in force, then the high range again once its package
    // is there: the change is made.
    bench.setPackageBytes(ITA_INDUSTRY_HIGH, high);
    l.set(48, ITA_INDUSTRY_LOW);
    ASSERT_EQ(ITA_UpdateParamLine(h, l.data(), l.bytes()), 0);
    l.set(48, ITA_INDUSTRY_HIGH);
    ASSERT_EQ(ITA_UpdateParamLine(h, l.data(), l.bytes()), 0);
    EXPECT_TRUE(w->isRangeChangePending());
    EXPECT_EQ(w->range(), ITA_INDUSTRY_HIGH);
    ITA_Uninit(h);
}

TEST(McuLine, ALineShortOfItsRangesValuesIsRefused)
{
    porting_test::ScopedVirtualClock clock;
    // Product type 0: the high range's calibration values sit at words 238..241.
    const HANDLE_T h = ITA_Init(ITA_MCU_X16, ITA_INDUSTRY_HIGH, 160, 120, 1);
    ASSERT_NE(h, 0u);
    paramline::Line l(242);
    l.set({{9, 10000}, {238, 21}, {239, 10300}, {240, 22}, {241, 10400}});
    EXPECT_EQ(ITA_UpdateParamLine(h, l.data(), 2 * 241), ITA_INVALIDE_PARAMLINE);
    EXPECT_EQ(ITA_UpdateParamLine(h, l.data(), l.bytes()), 0);
    ITA_Uninit(h);
}

// Modules whose own controller runs the NUC (ITA_MCU_X16): the library asks
// for it through DoNUC and follows the module's report in the lines.
class McuNuc : public ::testing::Test {
protected:
    void open(ITAProductType product, int w, int h)
    {
        s_nucCalls = 0;
        s_shutter.clear();
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w * h), 100);
        if (product == 1) {
            bench.attach(registry);   // the 120x90 module with its packages
        }
        bench.attachLog(registry);
        registry.DoNUC = [](int, void *) {
            ++s_nucCalls;
            return ITA_OK;
        };
        registry.ShutterControl = [](int, ITA_SHUTTER_STATUS status, void *) {
            s_shutter.push_back(status);
            return ITA_OK;
        };
        handle = ITA_Init(ITA_MCU_X16, ITA_INDUSTRY_LOW, w, h, 1);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(instanceOf(handle)->productType(), product);
        // Product 0 has no package here: the lines alone are tested.
        ITA_Register(handle, &registry);
    }
    void TearDown() override { ITA_Uninit(handle); }

    int isp()
    {
        const int ret = ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), width * height * 2, &res);
        porting_test::advanceVirtualClock(40'000);
        return ret;
    }
    // A product-0 line of the low range: the collection flag in word 12, the
    // busy flag in word 13 (low bytes).
    int line0(int collecting, int busy)
    {
        paramline::Line l(242);
        l.set({{9, 10000}, {10, 10000}, {11, 16000}, {12, collecting}, {13, busy}});
        return ITA_UpdateParamLine(handle, l.data(), l.bytes());
    }
    int line1()
    {
        paramline::Line l(120);
        l.set({{9, 10000}, {10, 10000}, {11, 16000}, {48, ITA_INDUSTRY_LOW}});
        return ITA_UpdateParamLine(handle, l.data(), l.bytes());
    }

    static inline int s_nucCalls = 0;
    static inline std::vector<int> s_shutter;
    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry{};
    HANDLE_T handle = 0;
    int width = 0, height = 0;
    std::vector<short> pixels;
    ITA_ISP_RES res{};
};

TEST_F(McuNuc, ModuleReportsItsBackgroundThroughTheLines)
{
    open(0, 160, 120);
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);
    EXPECT_EQ(s_nucCalls, 1);
    EXPECT_TRUE(bench.logged("DoNUC nucStatus=1"));

    // Until the module closes its shutter for the background nothing moves.
    ASSERT_EQ(line0(0, 0), 0);
    EXPECT_FALSE(bench.logged("CollectBackground begin"));
    ASSERT_EQ(line0(1, 1), 0);
    EXPECT_TRUE(bench.logged("CollectBackground begin. nucStatus=2"));
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);

    // Background done, shutter still busy: the first NUC is over, the cycle is not.
    ASSERT_EQ(line0(0, 1), 0);
    EXPECT_TRUE(bench.logged("CollectBackground end. nucStatus=3"));
    EXPECT_EQ(isp(), ITA_SHUTTER_CLOSING);
    ASSERT_EQ(line0(0, 0), 0);
    EXPECT_EQ(isp(), ITA_OK);
    // Between NUCs the line's shutter state is not taken: the module's next
    // NUC is asked for by the library, not read from a stray flag.
    ASSERT_EQ(line0(1, 1), 0);
    EXPECT_EQ(isp(), ITA_OK);
    EXPECT_EQ(s_nucCalls, 1);
}

TEST_F(McuNuc, SpiModuleTakesANewBackgroundTwoSecondsAfterItsNuc)
{
    open(1, 120, 90);
    // The first frame comes in the millisecond clock's first millisecond: a
    // NUC asked then is followed up like any other.
    ASSERT_EQ(porting_get_ms(), 0u);
    EXPECT_EQ(isp(), ITA_FIRST_NUC_NOT_FINISH);
    EXPECT_EQ(s_nucCalls, 1);
    EXPECT_EQ(s_shutter, std::vector<int>{ITA_STATUS_CLOSE});
    // The module is busy with its NUC for two seconds from that frame.
    while (porting_get_ms() < 1960) {
        ASSERT_EQ(line1(), 0);
        ASSERT_NE(isp(), ITA_OK);
    }
    EXPECT_EQ(s_shutter.size(), 1u);
    porting_test::advanceVirtualClock(100'000);
    ASSERT_EQ(line1(), 0);
    // The shutter closes again for the background of the new correction.
    ASSERT_GE(s_shutter.size(), 2u);
    EXPECT_EQ(s_shutter[1], ITA_STATUS_CLOSE);
    int frames = 0;
    while (isp() != ITA_OK && frames < 40) {
        ++frames;
    }
    EXPECT_LT(frames, 40) << "the shutter cycle ends";
    EXPECT_EQ(s_shutter.back(), ITA_STATUS_OPEN);
    EXPECT_EQ(s_nucCalls, 1);
}

// The factory operations on a TEC module: its scene is its record and its
// curve page, and black-body collections run in its frame cycle.
TEST_F(TecCycle, SceneIsTheRecordAndTheCurvePage)
{
    frame();
    ITA_SCENE_PARAM s{};
    ASSERT_EQ(ITA_GetScene(handle, &s), ITA_OK);
    EXPECT_EQ(s.paramData, record());
    EXPECT_EQ(s.paramDataLen, 152);
    EXPECT_EQ(s.reservedData, nullptr);
    ASSERT_GT(s.curveDataLen, 0);
    const auto *p = static_cast<const unsigned char *>(s.paramData);
    const auto *c = static_cast<const unsigned char *>(s.curveData);
    std::vector<unsigned char> params(p, p + s.paramDataLen), curves(c, c + s.curveDataLen);
    const float before = pointTemp(kCentre);

    record()->emiss = 0.5f;
    ASSERT_NE(pointTemp(kCentre), before);
    ITA_SCENE_PARAM restore{params.data(), static_cast<int>(params.size()), curves.data(),
                            static_cast<int>(curves.size()), nullptr, 0};
    restore.paramDataLen = 151;
    EXPECT_EQ(ITA_SetScene(handle, restore), ITA_ARG_OUT_OF_RANGE) << "shorter than the record";
    restore.paramDataLen = 152;
    ASSERT_EQ(ITA_SetScene(handle, restore), ITA_OK);
    EXPECT_EQ(std::memcmp(record(), params.data(), params.size()), 0);
    EXPECT_EQ(pointTemp(kCentre), before);
}

TEST_F(TecCycle, BlackBodyCollectionRunsInTheCycle)
{
    int calls = 0;
    auto done = [](int, void *user) { ++*static_cast<int *>(user); };
    ASSERT_EQ(ITA_StartCollect(handle, ITA_COLLECT_PARAM{1, 5.0f, 30.0f}, done, &calls), ITA_OK);
    for (int i = 0; i < 1000 && calls == 0; ++i) {
        frame();
        porting_test::advanceVirtualClock(40000);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(bench.logged("collectCount=0 collectTimes=15 avg="));
}

}  // namespace
