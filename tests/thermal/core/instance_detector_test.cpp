// Detector configuration of an instance: the exact register traffic of the
// device's bring-up and the detector options.
#include <gtest/gtest.h>

#include "DetectorWrapper.h"
#include "detector_sequence.h"
#include "instance_fixture.h"

namespace {

using InstanceDetector = InstanceFixture;

// The lower clock limit is checked before the driver: even with nothing registered the answer is
// the range error, not ITA_HAL_UNREGISTER.
TEST_F(InstanceDetector, ClockBelowOneMegahertzIsRefusedFirst)
{
    EXPECT_EQ(ITA_ConfigureDetector(handle, 999999), ITA_ARG_OUT_OF_RANGE);
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 999999), ITA_ARG_OUT_OF_RANGE);
    EXPECT_TRUE(logged("configureDetector clock=999999 ret=-2"));
    // A refused clock must not cause any SPI traffic, before or after registration.
    EXPECT_TRUE(regs().log().empty());
}

// 6 MHz is within the limits, so the missing driver decides the result.
TEST_F(InstanceDetector, NoDriverBeforeRegistration)
{
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_HAL_UNREGISTER);
    EXPECT_TRUE(regs().log().empty());
}

// 10 MHz is the upper limit and this is one hertz over it. A registered driver rules out
// ITA_HAL_UNREGISTER as the cause.
TEST_F(InstanceDetector, ClockAboveTenMegahertzIsRefused)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 10000001), ITA_ARG_OUT_OF_RANGE);
    EXPECT_TRUE(regs().log().empty());
}

// Fixes the complete bring-up in order: start-up table, gear of the package, then one NUC. Reads
// are part of the comparison, so an extra read-back breaks it as much as a changed value.
TEST_F(InstanceDetector, SixMegahertzBringUpSendsTheFullSequenceAndWaitsForTheNuc)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    const uint32_t t0 = porting_get_ms();
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    // At least 960 ms pass for the caller, twice the 480 ms between the first and last transfer
    // checked at the end. The rest is waiting that leaves no trace on the bus.
    EXPECT_GE(porting_get_ms() - t0, 960u);
    // The numbers after the clock are option 0, option 1 and the frame rate, here at their
    // defaults.
    EXPECT_TRUE(logged("configureDetector clock=6000000 0 1 25"));

    // Start-up table with 25 fps at 6 MHz (2400 = 0x0960), read back.
    std::vector<SpiTx> expected = initSequence(kStartupValues, 0x60, 0x09);
    // Gear of the low package: detector block bytes 6/7, integration 44 us
    // (264 counts), gain 2, resolution 9.
    append(expected, {W(0x16, 0xC9), W(0x17, 0x80), W(0x20, 0x08), W(0x21, 0x01), R(0x10), W(0x10, 0x2F), R(0x16),
                      W(0x16, 0xC9)});
    // The module's NUC: run, both enables, then stop.
    append(expected, {R(0x18), W(0x18, 0x1C), R(0x1B), W(0x1B, 0xB0), R(0x1C), W(0x1C, 0x8C), R(0x18), W(0x18, 0x1D)});
    // 44 us at 6 MHz are 264 counts = 0x0108, so 0x20 gets 0x08 and 0x21 gets 0x01. Gain 2 sits in
    // bits 4 to 6 of register 0x10, which makes 0x2F.
    EXPECT_EQ(sentFrames(regs()), expected);
    EXPECT_EQ(bench.frames().nucCount(), 1);
    EXPECT_EQ(regs().log().back().timeMs - regs().log().front().timeMs, 480u);
}

// Without a package the detector block is all zeros: the start-up table and
// the default gear settings are what reaches the module, never zeros.
TEST_F(InstanceDetector, WithoutAPackageTheStartUpTableIsProgrammed)
{
    bench.removePackage(ITA_INDUSTRY_LOW);
    // Registration reports the missing package but still creates the driver, which is why the
    // bring-up below can succeed.
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_NO_PACKAGE);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    EXPECT_TRUE(logged("Detector ChangeGears default 2 44 9"));
    std::vector<SpiTx> expected = initSequence(kStartupValues, 0x60, 0x09);
    // Same as with a package except that the two block bytes for 0x16 and 0x17 are not written.
    // Zeros there would overwrite the values of the start-up table.
    append(expected, {W(0x20, 0x08), W(0x21, 0x01), R(0x10), W(0x10, 0x2F), R(0x16), W(0x16, 0xC9)});
    append(expected, {R(0x18), W(0x18, 0x1C), R(0x1B), W(0x1B, 0xB0), R(0x1C), W(0x1C, 0x8C), R(0x18), W(0x18, 0x1D)});
    EXPECT_EQ(sentFrames(regs()), expected);
    EXPECT_EQ(regs().reg(0x16), 0xC9);
    EXPECT_EQ(regs().reg(0x17), 0x80);
}

// The bring-up NUC has to cancel the fixed pattern completely: a uniform 30 degree scene must then
// read exactly 0 in each pixel.
TEST_F(InstanceDetector, BringUpNucFlattensTheModuleAgainstTheShutter)
{
    // Pattern, temperatures and scene are set before the bring-up, because its NUC captures the
    // state of that moment.
    bench.frames().setFixedPattern(40.0, 5);
    bench.sensors().setTemps({30.0, 28.0, 30.0});
    bench.frames().setUniformScene(30.0);
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    ASSERT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    std::vector<int16_t> frame(SimFrameModel::PIXELS);
    bench.renderFrame(frame.data());
    for (int i = 0; i < SimFrameModel::PIXELS; ++i) {
        ASSERT_EQ(frame[i], 0) << "pixel " << i;
    }
}

TEST_F(InstanceDetector, HighRangePackageGearReachesTheModule)
{
    ITA_Uninit(handle);
    // The range is fixed at ITA_Init, so the fixture's handle is released and replaced by one for
    // the high range.
    handle = ITA_Init(ITA_X16, ITA_INDUSTRY_HIGH, 120, 90, 1);
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    // Gain 1, integration 30 us = 180 counts.
    EXPECT_EQ((regs().reg(0x10) >> 4) & 7, 1);
    // 180 counts fit in one byte, so 0x21 must be written as 0 rather than keep a start-up value.
    EXPECT_EQ(regs().reg(0x20), 180);
    EXPECT_EQ(regs().reg(0x21), 0);
}

TEST_F(InstanceDetector, SpiFailureDuringStartUpIsReturned)
{
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    // Armed after registration, so that the failure falls into the start-up transfers. The SPI
    // code must come back as it is.
    regs().failAt(3, ITA_SPI_ERROR);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_SPI_ERROR);
}

// The rate is stored in the instance before any driver exists and reaches the module at the later
// bring-up. At 6 MHz the register value is 60000 / fps: 2400 for 25 fps, 2000 = 0x07D0 for 30, low
// byte in 0x22.
TEST_F(InstanceDetector, FrameRate30GivesFrameControl2000)
{
    int fps = 30;
    EXPECT_EQ(ITA_DetectorControl(handle, ITA_DETECTOR_FRAMERATE, &fps), ITA_OK);
    EXPECT_EQ(instance()->getMaxFramerate(), 30);
    EXPECT_EQ(instance()->detectorFps(), 30);
    ASSERT_EQ(ITA_Register(handle, &registry), ITA_OK);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    EXPECT_EQ(regs().reg(0x22), 0xD0);
    EXPECT_EQ(regs().reg(0x23), 0x07);
    EXPECT_TRUE(logged("configureDetector clock=6000000 0 1 30"));
}

struct ControlCase {
    const char *name;
    ITADCType op;
    int value;
    ITA_RESULT result;
};

class InstanceDetectorControl : public InstanceFixture, public ::testing::WithParamInterface<ControlCase> {};

// A refused value must leave each setting at its default. An accepted option must read back as
// given.
TEST_P(InstanceDetectorControl, RangesOfTheOptions)
{
    const ControlCase &c = GetParam();
    int value = c.value;
    EXPECT_EQ(ITA_DetectorControl(handle, c.op, &value), c.result);
    if (c.result != ITA_OK) {
        EXPECT_EQ(instance()->detectorOption(0), 0);
        EXPECT_EQ(instance()->detectorOption(1), 1);
        EXPECT_EQ(instance()->detectorFps(), 25);
        EXPECT_EQ(instance()->getMaxFramerate(), 25);
    } else if (c.op == ITA_DETECTOR_OPTION0 || c.op == ITA_DETECTOR_OPTION1) {
        // The operation doubles as the index, so ITA_DETECTOR_OPTION0 and ITA_DETECTOR_OPTION1
        // have to stay 0 and 1.
        EXPECT_EQ(instance()->detectorOption(c.op), c.value);
    }
}

// The rate accepts 1 to 30 and the options 0 or 1. An operation outside the enum returns ITA_OK
// even with 99 as its value, since there is no range to apply.
INSTANTIATE_TEST_SUITE_P(
    Options, InstanceDetectorControl,
    ::testing::Values(ControlCase{"Rate31", ITA_DETECTOR_FRAMERATE, 31, ITA_ARG_OUT_OF_RANGE},
                      ControlCase{"Rate0", ITA_DETECTOR_FRAMERATE, 0, ITA_ARG_OUT_OF_RANGE},
                      ControlCase{"Rate1", ITA_DETECTOR_FRAMERATE, 1, ITA_OK},
                      ControlCase{"Option0Is2", ITA_DETECTOR_OPTION0, 2, ITA_ARG_OUT_OF_RANGE},
                      ControlCase{"Option1Negative", ITA_DETECTOR_OPTION1, -1, ITA_ARG_OUT_OF_RANGE},
                      ControlCase{"Option0On", ITA_DETECTOR_OPTION0, 1, ITA_OK},
                      ControlCase{"Option1Off", ITA_DETECTOR_OPTION1, 0, ITA_OK},
                      ControlCase{"UnknownOp", static_cast<ITADCType>(3), 99, ITA_OK}),
    [](const auto &info) { return std::string(info.param.name); });

ITA_RESULT i2cOpen(int, unsigned char, void *) { return ITA_OK; }
ITA_RESULT i2cClose(int, void *) { return ITA_OK; }
ITA_RESULT i2cRead(int, unsigned char, unsigned char *, void *) { return ITA_OK; }
ITA_RESULT i2cWrite(int, unsigned char, unsigned char, void *) { return ITA_OK; }

// A module that is not 120 wide is one of product type 0, driven over I2C.
TEST_F(InstanceDetector, WideModuleIsDrivenOverI2C)
{
    ITA_Uninit(handle);
    handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, 160, 120, 1);
    ITA_Register(handle, &registry);
    // The first registration has no I2C callbacks, so the I2C path is refused even though the SPI
    // ones are present.
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_HAL_UNREGISTER);
    registry.I2COpen = i2cOpen;
    registry.I2CClose = i2cClose;
    registry.I2CRead = i2cRead;
    registry.I2CWrite = i2cWrite;
    // Registered again so that the instance takes up the callbacks filled in above.
    ITA_Register(handle, &registry);
    EXPECT_EQ(ITA_ConfigureDetector(handle, 6000000), ITA_OK);
    EXPECT_NE(instance()->detectorI2C(), nullptr);
    EXPECT_TRUE(regs().log().empty()) << "nothing on the SPI registers";
}

// Passes without a registration, because the argument is checked before anything that would need a
// driver.
TEST_F(InstanceDetector, NullArgumentIsRefused)
{
    EXPECT_EQ(ITA_DetectorControl(handle, ITA_DETECTOR_FRAMERATE, nullptr), ITA_NULL_PTR_ERR);
}

}  // namespace
