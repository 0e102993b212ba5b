// Instances of the other modules the configuration text can name: the I2C
// module (product type 0) with its driver, and modules that keep their
// packages in their own flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "DetectorWrapper.h"
#include "PackageModel.h"
#include "PackageWriter.h"
#include "Parser.h"
#include "SimI2CDetector.h"
#include "SimSpiFlash.h"
#include "config_fixture.h"
#include "instance_fixture.h"

namespace {

// Registers thermal instances with a configuration text enciphered into g_config, then checks what
// that text makes the library do with an I2C detector or a package flash. Registration fetches the
// text through readConfig, so g_config has to be set before ITA_Register. The I2C fixture
// registers in SetUp; the flash fixture leaves that to each test, which can still swap the text or
// a callback first. From there the tests drive the public calls and look at return codes, log
// lines and the simulated devices' registers and transactions.
std::string g_config;

ITA_RESULT readConfig(int, unsigned char *buffer, int, int *length, void *)
{
    std::memcpy(buffer, g_config.data(), g_config.size());
    *length = static_cast<int>(g_config.size());
    return ITA_OK;
}

// A 120x90 module the text makes one of product type 0, on the I2C bus.
class InstanceI2CModule : public InstanceFixture {
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        // Written once per program: the model is the slow part of a test.
        static const std::vector<uint8_t> low = product0Package(mkpackage::RANGE_INDUSTRY_LOW);
        static const std::vector<uint8_t> high = product0Package(mkpackage::RANGE_INDUSTRY_HIGH);
        bench.setPackageBytes(ITA_INDUSTRY_LOW, low);
        bench.setPackageBytes(ITA_INDUSTRY_HIGH, high);
        // The two sensor blocks differ on purpose, so that the registers show whose settings were
        // loaded: ADC middle 11000 marks the low range, gain 6 the high one.
        SimSensorConfig lowBlock;
        lowBlock.adcMiddle = 11000;
        put_sensor_config(bench.packageBytes(ITA_INDUSTRY_LOW), lowBlock);
        SimSensorConfig highBlock;
        highBlock.gain = 6;
        put_sensor_config(bench.packageBytes(ITA_INDUSTRY_HIGH), highBlock);
        bench.attach(registry, true);
        bench.attachI2C(registry, module);
        g_config = encipher_config("productType=0;\n");
        registry.ReadConfig = readConfig;
        // Registered here, after the text and the I2C callbacks are in place, because the driver
        // is chosen during registration. A test that needs other callbacks has to release this
        // instance and make a new one.
        ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    }

    uint8_t reg(uint8_t page, uint8_t address) const { return module.reg(page, address); }
    static std::vector<uint8_t> product0Package(int range)
    {
        mkpackage::PackageDesign d = mkpackage::default_design(range);
        d.productType = 0;
        return mkpackage::write_package(d);
    }

    SimI2CDetector module;
};

TEST_F(InstanceI2CModule, RegistrationMakesTheI2CDriver)
{
    EXPECT_NE(instance()->detectorI2C(), nullptr);
    EXPECT_EQ(instance()->detectorSPI(), nullptr);
    EXPECT_TRUE(module.log().empty()) << "the bus is first used by the detector configuration";
}

TEST_F(InstanceI2CModule, ConfigurationBringsItUpAndGearsIt)
{
    int fps = 30;
    ASSERT_EQ(ITA_DetectorControl(handle, ITA_DETECTOR_FRAMERATE, &fps), ITA_OK);
    ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    // 6 MHz at 30 frames per second, options 0 and 1: user value 5.
    EXPECT_EQ(reg(SimI2CDetector::PAGE_MAIN, 0x06), 0xA0);
    EXPECT_EQ(reg(SimI2CDetector::PAGE_MAIN, 0x0C), 0xE0);
    EXPECT_EQ(reg(SimI2CDetector::PAGE_MAIN, 0x10), 0x05);
    EXPECT_EQ(reg(SimI2CDetector::PAGE_MAIN, 0x30), 0x3D);
    // 11000 is 0x2AF8, so the masked value expected in this register is 0xF8.
    EXPECT_EQ(reg(SimI2CDetector::PAGE_ADC, 0x0B), 11000 & 0xFF) << "the low range's block";
    EXPECT_EQ(reg(SimI2CDetector::PAGE_MAIN, 0x28), 3) << "gain of the low range";
    EXPECT_TRUE(logged("Detector ChangeGears range=1"));
    EXPECT_FALSE(module.isOpen());
}

TEST_F(InstanceI2CModule, ConfigurationFailureIsReturned)
{
    // Index 0 is the first bus call, so the bring-up itself fails and its error has to come back
    // unchanged.
    module.failAt(0, ITA_I2C_ERROR);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_I2C_ERROR);
}

TEST_F(InstanceI2CModule, GearChangeFailureIsReturned)
{
    // The bring-up's own bus calls, then the gear change's, which opens the bus again.
    ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    // The first configuration serves as a rehearsal that shows where the gear change begins. The
    // search skips entry 0, the bring-up's own open, and stops at the next one. If the bring-up
    // logs ten transactions, 0 to 9, the second open is number 10 and failAt(10) hits exactly that
    // call in the next run.
    const auto &log = module.log();
    const auto reopen = std::find_if(log.begin() + 1, log.end(), [](const SimI2CDetector::Transaction &t) {
        return t.kind == SimI2CDetector::Kind::Open;
    });
    ASSERT_NE(reopen, log.end());
    // Taken before clearLog, which would leave the iterators into the log dangling.
    const int initCalls = static_cast<int>(reopen - log.begin());
    module.clearLog();
    module.failAt(initCalls, ITA_I2C_ERROR);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_I2C_ERROR);
    EXPECT_TRUE(logged("ChangeGears ret=-3005"));
}

TEST_F(InstanceI2CModule, FramesRunItsNucAndRangeChanges)
{
    ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    // Drops the transactions of the configuration, so that the NUC bits looked for below can only
    // come from frames.
    module.clearLog();
    std::vector<int16_t> pixels(120 * 90);
    ITA_ISP_RES res{};
    // One frame of 120 x 90 pixels at two bytes each, 21600 bytes, followed by 40 ms on the
    // virtual clock. The result of ITA_ISP is dropped, so a test that needs it has to make the
    // call itself.
    auto frame = [&] {
        bench.renderFrame(pixels.data());
        ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), 120 * 90 * 2, &res);
        porting_test::advanceVirtualClock(40000);
    };
    frame();  // the first frame asks for the first NUC
    std::vector<ITA_EVENT_TYPE> events;
    for (const auto &e : bench.events()) {
        events.push_back(e.event);
    }
    ASSERT_GE(events.size(), 2u);
    EXPECT_NE(std::find(events.begin(), events.end(), ITA_NUC_BEGIN), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), ITA_NUC_END), events.end());
    bool nucBits = false;
    for (const auto &t : module.log()) {
        // Both low bits must be set in the same write to 0x40: 0x43 counts, 0x41 followed by 0x42
        // does not.
        nucBits = nucBits || (t.kind == SimI2CDetector::Kind::Write && t.reg == 0x40 && (t.value & 0x03) == 0x03);
    }
    EXPECT_TRUE(nucBits);

    for (int i = 0; i < 12; ++i) {
        frame();
    }
    // The call only requests the change; the next frame carries it out, so the log and the gain
    // register are checked after frame().
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    frame();
    EXPECT_TRUE(logged("Detector ChangeGears range=2"));
    EXPECT_EQ(reg(SimI2CDetector::PAGE_MAIN, 0x28), 6) << "gain of the high range";

    // The module that does not take the other range's settings: the frame says so.
    for (int i = 0; i < 12; ++i) {
        frame();
    }
    ASSERT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_LOW), ITA_OK);
    module.failAt(0, ITA_I2C_ERROR);
    bench.renderFrame(pixels.data());
    // Called directly and not through frame(), since the returned error is what is being checked.
    EXPECT_EQ(ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), 120 * 90 * 2, &res), ITA_I2C_ERROR);
    EXPECT_TRUE(logged("ChangeGears ret=-3005"));
}

TEST_F(InstanceI2CModule, DebugSwitchReachesTheDriver)
{
    int on = 1;
    // Switched on before the configuration, whose bus writes and gear change produce the lines
    // expected below.
    ASSERT_EQ(ITA_Debugger(handle, ITA_SET_DEBUGGING, &on), ITA_OK);
    ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    EXPECT_TRUE(logged("I2CWrite i=0 addr=0x2 val=0x0"));
    EXPECT_TRUE(logged("ChangeGears Detect_Tmp="));
}

TEST_F(InstanceI2CModule, DriverIsNotMadeWithoutTheFourCallbacks)
{
    ITA_Uninit(handle);
    handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    // One missing callback is enough. Registration still succeeds, and the lack shows only when
    // the detector is configured.
    registry.I2CRead = nullptr;
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(instance()->detectorI2C(), nullptr);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_HAL_UNREGISTER);
}

// The 120x90 module with its packages in a flash on the same SPI bus.
class InstanceFlashModule : public InstanceFixture {
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        // Both packages are taken out of the bench before they are removed from it below; they are
        // then loaded into the flash.
        low = bench.packageBytes(ITA_INDUSTRY_LOW);
        high = bench.packageBytes(ITA_INDUSTRY_HIGH);
        // Only the flash holds them.
        bench.removePackage(ITA_INDUSTRY_LOW);
        bench.removePackage(ITA_INDUSTRY_HIGH);
        // 548 bytes reach exactly to the end of the nine floats at offset 512 (512 + 9 * 4).
        // Whatever is not filled in below stays zero.
        std::vector<uint8_t> info(548, 0);
        info[255] = 2;
        info[257] = info[258] = 1;
        const auto lowSize = static_cast<int32_t>(low.size());
        const auto highSize = static_cast<int32_t>(high.size());
        // The low package starts at sector 1 and its size is rounded up to whole sectors, so the
        // two never overlap. A size of 10000 gives (10000 + 4095) / 4096 = 3 sectors, which puts
        // the high package at sector 4, offset 16384. A size of exactly 4096 takes one sector, not
        // two.
        const uint16_t highSector = static_cast<uint16_t>(1 + (low.size() + 4095) / 4096);
        std::memcpy(info.data() + 272, &lowSize, 4);
        std::memcpy(info.data() + 276, &highSize, 4);
        info[284] = 1;
        // Only one byte is stored, so the high package has to start at sector 255 or below for the
        // index to agree with the load address.
        info[286] = static_cast<uint8_t>(highSector);
        const float factors[9] = {0.5f, 1, 2, 3, 4, 5, 6, 7, 8};
        std::memcpy(info.data() + 512, factors, sizeof factors);
        flash.load(0, info);
        flash.load(4096, low);
        flash.load(highSector * 4096u, high);
        bench.attachFlash(registry, flash);
        g_config = encipher_config("internalFlash=1;\n");
        registry.ReadConfig = readConfig;
    }

    SimSpiFlash flash;
    std::vector<uint8_t> low;
    std::vector<uint8_t> high;
};

TEST_F(InstanceFlashModule, PackagesComeFromTheFlash)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_TRUE(logged("internalFlash=1"));
    EXPECT_TRUE(logged("parseFlashPackage range=1"));
    EXPECT_EQ(instance()->parser()->getGearPoints(), 3);
    ITA_VERSION_INFO version{};
    EXPECT_EQ(ITA_Version(handle, &version), ITA_OK);
    EXPECT_FLOAT_EQ(version.correctionFactors[0], 0.5f);
    EXPECT_FLOAT_EQ(version.correctionFactors[8], 8.0f);

    // The detector registers share the bus: the flash answers only while selected.
    ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    EXPECT_FALSE(regs().log().empty());
    // Detector traffic has now passed over the shared bus as well; none of it may have reached the
    // flash as a malformed command or left it selected.
    EXPECT_EQ(flash.protocolErrors(), 0);
    EXPECT_FALSE(flash.selected());
}

TEST_F(InstanceFlashModule, ARangeTheFlashDoesNotHoldIsRefused)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    // No human-body package in this flash.
    EXPECT_EQ(ITA_SetMeasureRange(handle, ITA_HUMAN_BODY), ITA_READ_PACKAGE_ERROR);
    // The refusal comes from the call itself and leaves nothing for a later frame to carry out, so
    // the instance stays on the low range.
    EXPECT_FALSE(instance()->isRangeChangePending());
    ITA_PARAM_INFO info{};
    ASSERT_EQ(ITA_GetParamInfo(handle, &info), ITA_OK);
    EXPECT_EQ(info.range, ITA_INDUSTRY_LOW);
    EXPECT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK) << "the package it holds";
}

// The SPI write of the flash's n-th page program fails (0: none).
struct CutProgram {
    static ITA_RESULT write(int cameraID, unsigned char *data, int length, void *user)
    {
        // The order of the conditions matters: the counter rises only for a page program (command
        // 0x02) sent while the flash is selected, not for detector writes or other flash commands.
        // Counting starts at 1, so a failAt of 0 never matches. The failing write is not passed on
        // to the flash, and later ones go through again.
        if (flash->selected() && length > 0 && data[0] == 0x02 && ++programs == failAt) {
            return ITA_SPI_ERROR;
        }
        return spiWrite(cameraID, data, length, user);
    }
    // Static because the registry takes a plain function. The values outlive a test, so each user
    // has to set all four.
    static inline SimSpiFlash *flash = nullptr;
    static inline ITA_RESULT (*spiWrite)(int, unsigned char *, int, void *) = nullptr;
    static inline int programs = 0;
    static inline int failAt = 0;
};

TEST_F(InstanceFlashModule, APackageWriteCutShortIsNotLoadedAgain)
{
    CutProgram::flash = &flash;
    // Saved before the registry entry is replaced; afterwards it would be CutProgram::write
    // itself, calling itself without end.
    CutProgram::spiWrite = registry.SPIWrite;
    CutProgram::programs = 0;
    CutProgram::failAt = 50;
    registry.SPIWrite = CutProgram::write;
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    ITA_POINT point{3, 4};
    ASSERT_EQ(ITA_CorrectBadPoints(handle, ITA_CORRECT_POINT, &point), ITA_OK);
    int range = ITA_INDUSTRY_LOW;
    EXPECT_EQ(ITA_CorrectBadPoints(handle, ITA_SAVE_POINTS, &range), ITA_SPI_ERROR);
    // Exactly 50 also shows that the library stopped at the failure: a retry or a further page
    // would have raised the count.
    ASSERT_EQ(CutProgram::programs, 50) << "the package was erased and partly programmed";

    // The next start: the low package is refused, the high one still serves.
    ITA_Uninit(handle);
    handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    ASSERT_NE(handle, 0u);
    // The error does not make the handle useless: the range change and the frame below still work
    // on it.
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_CHECKSUM_ERROR);
    EXPECT_TRUE(logged("readFlashPackage: Incomplete package. range=1 ret=-9"));
    EXPECT_EQ(ITA_SetMeasureRange(handle, ITA_INDUSTRY_HIGH), ITA_OK);
    std::vector<int16_t> pixels(120 * 90);
    ITA_ISP_RES res{};
    bench.renderFrame(pixels.data());
    // This frame carries out the change to the high range; the parser's header is checked only
    // after it.
    ITA_ISP(handle, reinterpret_cast<unsigned char *>(pixels.data()), 120 * 90 * 2, &res);
    EXPECT_EQ(instance()->parser()->getPH()->cModuleCode, std::string("SIM120-HIGH"));
    float temp = 0.0f;
    EXPECT_EQ(ITA_MeasureTempPoint(handle, 1000, &temp), ITA_OK);
}

TEST_F(InstanceFlashModule, SwitchBelowOneLeavesTheCallbacks)
{
    // Replaces the text from SetUp, which works because registration has not read it yet. The
    // bench's packages are already removed, so with the flash ignored there is nothing left to
    // load.
    g_config = encipher_config("internalFlash=0;\n");
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_NO_PACKAGE);
    EXPECT_TRUE(logged("setBuiltInFlash ignore.0"));
    EXPECT_TRUE(flash.commands().empty());
}

}  // namespace
