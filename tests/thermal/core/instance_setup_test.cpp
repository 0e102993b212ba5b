// Construction, registration and destruction of a library instance.
#include <gtest/gtest.h>

#include <cstring>

#include "MTBase.h"
#include "PackageWriter.h"
#include "Parser.h"
#include "instance_fixture.h"

namespace {

struct ConstructionCase {
    const char *name;
    ITAMode mode;
    int width, height;
    ITAProductType productType;
    bool reverse;
    bool background;
    int frames, skipped, closeDelay, openDelay;
};

class InstanceConstruction : public ::testing::TestWithParam<ConstructionCase> {};

TEST_P(InstanceConstruction, Defaults)
{
    const ConstructionCase &c = GetParam();
    // Only the change of the counter is checked, so memory counted before this test does not
    // matter.
    const int32_t tag3 = g_memArray[3];
    HANDLE_T h = ITA_Init(c.mode, ITA_INDUSTRY_LOW, c.width, c.height, 1);
    ASSERT_NE(h, 0u);
    ITAWrapper *w = instanceOf(h);
    EXPECT_EQ(w->productType(), c.productType);
    EXPECT_EQ(w->background() != nullptr, c.background);
    if (c.background) {
        // Two bytes a pixel: 120 * 90 * 2 = 21600 for the small frame, 160 * 120 * 2 = 38400 for
        // the large one.
        EXPECT_EQ(g_memArray[3] - tag3, c.width * c.height * 2);
    }
    EXPECT_EQ(w->getShutterFrameNumber(), c.frames);
    EXPECT_EQ(w->backgroundDelayFrames(), c.skipped);
    EXPECT_EQ(w->shutterCloseDelay(), c.closeDelay);
    EXPECT_EQ(w->shutterOpenDelay(), c.openDelay);
    EXPECT_EQ(w->getMaxFramerate(), 25);
    EXPECT_EQ(w->detectorFps(), 25);
    EXPECT_EQ(w->detectorOption(0), 0);
    EXPECT_EQ(w->detectorOption(1), 1);
    // No ITA_Register has run, so the values checked here come from construction alone.
    EXPECT_EQ(w->registry(), nullptr);

    ITA_PARAM_INFO info{};
    EXPECT_EQ(ITA_GetParamInfo(h, &info), ITA_OK);
    EXPECT_EQ(info.isReverse, c.reverse);
    EXPECT_TRUE(info.isAutoGear);
    EXPECT_FLOAT_EQ(info.scale, 1.0f);
    EXPECT_EQ(info.format, ITA_RGB888);
    EXPECT_EQ(info.palette, ITA_WHITE_HEAT);
    EXPECT_EQ(info.range, ITA_INDUSTRY_LOW);
    EXPECT_EQ(info.drtType, ITA_DRT_LINEAR);
    EXPECT_EQ(info.contrast, 255);
    EXPECT_EQ(info.brightness, 70);
    EXPECT_EQ(info.frameRate, 0);
    EXPECT_EQ(info.coldHotStatus, 1);
    ITA_Uninit(h);
    // The counter is back where it started, with or without a background: the release gives back
    // what the construction counted.
    EXPECT_EQ(g_memArray[3], tag3);
}

// The mode decides whether there is a background and, for ITA_MCU_X16, the longer delays and 13
// frames; the frame size decides the product type and the reverse flag, as the two ITA_X16 rows
// show.
INSTANTIATE_TEST_SUITE_P(
    Modes, InstanceConstruction,
    ::testing::Values(ConstructionCase{"DeviceX16", ITA_X16, 120, 90, 1, false, true, 9, 5, 100, 70},
                      ConstructionCase{"ModuleNuc", ITA_MCU_X16, 120, 90, 1, false, true, 13, 5, 400, 400},
                      ConstructionCase{"CorrectedFrames", ITA_Y16, 120, 90, 1, false, false, 9, 5, 100, 70},
                      ConstructionCase{"FpgaFrames", ITA_FPGA_Y16, 120, 90, 1, false, false, 9, 5, 100, 70},
                      ConstructionCase{"I2cModule", ITA_X16, 160, 120, 0, true, true, 9, 5, 100, 70}),
    [](const auto &info) { return std::string(info.param.name); });

using InstanceRegistration = InstanceFixture;

TEST_F(InstanceRegistration, LoadsThePackageThroughTheCallbacks)
{
    float temp = 0.0f;
    // The same call before and after registration: loading the package is what makes the
    // measurement ready.
    EXPECT_EQ(instance()->measurement()->calcTempByY16(100, &temp), ITA_MT_NOT_READY);
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(instance()->parser()->getGearPoints(), 3);
    // Compares the 10 characters of the name only, since the field in the header need not end in a
    // terminator.
    EXPECT_EQ(std::strncmp(instance()->parser()->getPH()->cModuleCode, "SIM120-LOW", 10), 0);
    EXPECT_EQ(instance()->measurement()->calcTempByY16(100, &temp), ITA_OK);
    EXPECT_NE(instance()->detectorSPI(), nullptr);
    // Registration sends nothing to the module yet.
    EXPECT_TRUE(regs().log().empty());
}

TEST_F(InstanceRegistration, RepeatedRegistrationKeepsTheDriver)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    // Equal pointers show that a second registration keeps the driver object, so a pointer taken
    // earlier remains valid.
    Brant120 *driver = instance()->detectorSPI();
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(instance()->detectorSPI(), driver);
}

TEST_F(InstanceRegistration, PackageWithoutGearPointsIsRefused)
{
    auto design = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW);
    bench.setPackageBytes(ITA_INDUSTRY_LOW, mkpackage::write_corrupt(design, mkpackage::Corruption::GearPointsZero));
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_WRONG_PACKAGE_HEADER);
    EXPECT_TRUE(logged("parsePackageData ret=-6"));
    // The instance stays usable: the driver exists and the version reports.
    EXPECT_NE(instance()->detectorSPI(), nullptr);
    ITA_VERSION_INFO v{};
    EXPECT_EQ(ITA_Version(handle, &v), ITA_WRONG_PACKAGE_HEADER);
    EXPECT_STREQ(v.version, "2.1.0.20250428");
    EXPECT_EQ(v.totalNumberOfPalettes, 26);
    EXPECT_EQ(v.totalNumberOfGears, 0);
}

TEST_F(InstanceRegistration, MissingPackageCallbacksGiveHalUnregister)
{
    registry.ReadPackageData = nullptr;
    registry.WritePackageData = nullptr;
    // The missing callbacks are reported, but the table is still stored and the driver still made:
    // registration does not stop at the package step.
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_HAL_UNREGISTER);
    EXPECT_NE(instance()->registry(), nullptr);
    EXPECT_NE(instance()->detectorSPI(), nullptr);
}

TEST_F(InstanceRegistration, MissingPackageFileIsReported)
{
    // Here the callbacks exist and only the file is gone, which gives ITA_NO_PACKAGE and not
    // ITA_HAL_UNREGISTER.
    bench.removePackage(ITA_INDUSTRY_LOW);
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_NO_PACKAGE);
}

struct SpiCase {
    const char *name;
    bool write, transmit;
};

class InstanceSpiCallbacks : public InstanceFixture, public ::testing::WithParamInterface<SpiCase> {};

TEST_P(InstanceSpiCallbacks, DriverNeedsBothCallbacks)
{
    if (!GetParam().write) {
        registry.SPIWrite = nullptr;
    }
    if (!GetParam().transmit) {
        registry.SPITransmit = nullptr;
    }
    // Registration succeeds without the driver; the lack shows when the detector is to be
    // configured.
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(instance()->detectorSPI(), nullptr);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_HAL_UNREGISTER);
}

INSTANTIATE_TEST_SUITE_P(Missing, InstanceSpiCallbacks,
                         ::testing::Values(SpiCase{"NoWrite", false, true}, SpiCase{"NoTransmit", true, false},
                                           SpiCase{"Neither", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InstanceRegistration, OnlyRawFrameModeCreatesTheDriver)
{
    ITA_Uninit(handle);
    // Stored back in handle, because instance() and the calls below go through it.
    handle = ITA_Init(ITA_Y16, ITA_INDUSTRY_LOW, 120, 90, 1);
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(instance()->detectorSPI(), nullptr);
    // ITA_INACTIVE_CALL says that this mode has no detector to set up; with ITA_HAL_UNREGISTER, as
    // in DriverNeedsBothCallbacks, the mode has one but its callbacks are missing.
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_INACTIVE_CALL);
}

ITA_RESULT failingConfig(int, unsigned char *, int, int *length, void *)
{
    *length = 0;
    return ITA_ERROR;
}

ITA_RESULT someConfig(int, unsigned char *buffer, int bufferLen, int *length, void *)
{
    EXPECT_EQ(bufferLen, 0x20000);
    std::memcpy(buffer, "FUNCTION", 8);
    *length = 8;
    return ITA_OK;
}

TEST_F(InstanceRegistration, ConfigurationTextIsAskedFor)
{
    registry.ReadConfig = failingConfig;
    // A configuration that can't be read is logged but does not make registration fail.
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_TRUE(logged("ReadConfig failed. product=1 -1 0 1"));

    // Not enciphered: no configuration.
    registry.ReadConfig = someConfig;
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_TRUE(logged("no plain text after decryption"));
    // The product type chosen at construction for 120 x 90 stays, as no configuration was applied.
    EXPECT_EQ(instance()->productType(), 1);
}

TEST_F(InstanceRegistration, NullTableIsRefusedAndLogged)
{
    // Needed first: the log callback comes with the table, so the refusal of a null table can be
    // seen only through one registered before.
    EXPECT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(ITA_Register(handle, nullptr), ITA_NULL_PTR_ERR);
    EXPECT_TRUE(logged("setRegister 0"));
}

TEST_F(InstanceRegistration, DestructionLogsItsSteps)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    ITA_Uninit(handle);
    // Gives the fixture a live handle again. The check of the last line below relies on this
    // construction adding nothing to the bench's log.
    handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 120, 90, 1);
    EXPECT_TRUE(logged("ITAWrapper destroy."));
    EXPECT_TRUE(logged("End a process."));
    EXPECT_TRUE(logged("delete processor."));
    // The last line goes out before the logger itself is deleted.
    EXPECT_NE(bench.logLines().back().find("delete success."), std::string::npos);
}

}  // namespace

namespace {

struct SensorFormCase {
    const char *name;
    SimSensors::Form form;
    bool positiveResult;  // the device's glue returns the raw reading itself
};

class InstanceSensorForms : public InstanceFixture, public ::testing::WithParamInterface<SensorFormCase> {};

// The bench's converter codes and the library's conversions agree, in both
// forms of the sensor callback.
TEST_P(InstanceSensorForms, SensorTemperaturesReachTheMeasurement)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    bench.sensors().setForm(GetParam().form);
    // Three different temperatures, for shutter, lens and FPA in that order, so two readings
    // swapped would fail the checks below.
    bench.sensors().setTemps({31.0, 27.5, 36.0});
    Mt_Params *params = instance()->measurement()->getMtParams();
    const int ret = instance()->parser()->getSensorTemp(1, &registry, params);
    // A positive result is a success in the raw-code form, so a caller may not take every nonzero
    // value for an error.
    if (GetParam().positiveResult) {
        EXPECT_GT(ret, 0);
    } else {
        EXPECT_EQ(ret, 0);
    }
    EXPECT_NEAR(params->realTimeShutterTemp, 31.0f, 0.05f);
    EXPECT_NEAR(params->realTimeLensTemp, 27.5f, 0.05f);
    EXPECT_NEAR(params->realTimeFpaTemp, 36.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Forms, InstanceSensorForms,
                         ::testing::Values(SensorFormCase{"DeviceRawCode", SimSensors::Form::RawCode, true},
                                           SensorFormCase{"Contract", SimSensors::Form::Contract, false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Same behaviour as failingConfig above; unnamed namespaces in one file are one namespace, so it
// needs a name of its own.
ITA_RESULT noConfig(int, unsigned char *, int, int *length, void *)
{
    *length = 0;
    return ITA_ERROR;
}

TEST_F(InstanceFixture, RegistrationStepsRunInOrder)
{
    // The failing read leaves a log line, which marks the first step.
    registry.ReadConfig = noConfig;
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    const char *steps[] = {"ReadConfig failed.", "parsePackageData range=1", "MTWrapper::loadConfig",
                           "ImageProcessor::loadConfig", "isColdOrHot failed."};
    // at carries over from step to step, so each search starts at the line where the previous step
    // was found. Other lines may lie between, but a step logged only before its predecessor is not
    // found, and at then reaches the end of the log.
    size_t at = 0;
    for (const char *step : steps) {
        const auto &lines = bench.logLines();
        while (at < lines.size() && lines[at].find(step) == std::string::npos) {
            ++at;
        }
        ASSERT_LT(at, lines.size()) << step << " missing or out of order";
    }
}

}  // namespace
