// The SPI detector driver against the simulated module's register file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Brant120.h"
#include "CorvelLog.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "detector_sequence.h"
#include "porting.h"

namespace {

// Checks the driver by comparing the SPI frames it sends, in order, with expected lists, and by
// reading the simulated registers afterwards. The driver reaches the simulated module through the
// callbacks in the shared registry, and its log lines land in a vector that the tests search.
// Tests that measure one call clear the transaction log after any DetectorInit, since the log
// otherwise still holds the startup traffic. The virtual clock supplies the times for the NUC
// tests, so their waits can be checked to the millisecond.
class Brant120Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Zeroing has to come before attach, which fills in callbacks that a later memset would
        // wipe.
        std::memset(&registry, 0, sizeof registry);
        bench.attach(registry, true);
        logger.setMode(DBG_MODE_STDOUT);
        logger.registerOutputFunc(&Brant120Test::capture, 0, this);
        driver.setLogger(&logger);
        std::memcpy(block.ucRegister, kStartupValues, sizeof block.ucRegister);
        block.ucRegister[20] = 0;  // the table's own values are in force
    }

    // A static function has no object of its own, so the fixture travels through the last
    // argument, which SetUp registered as this.
    static void capture(int, const char *line, void *self)
    {
        static_cast<Brant120Test *>(self)->lines.emplace_back(line);
    }

    bool logged(const std::string &text) const
    {
        for (const auto &l : lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    SimRegisterFile &regs() { return bench.registers(); }

    porting_test::ScopedVirtualClock clock;
    SimDetector bench;
    ITA_REGISTRY registry;
    CorvelLog logger;
    std::vector<std::string> lines;
    DATA_DETECTOR block{};
    // Declared last because it takes the registry's address. The callbacks are set only afterwards
    // in SetUp, and one test clears them later still, so the driver must look them up through the
    // pointer at call time.
    Brant120 driver{&registry, 1, ITA_INDUSTRY_LOW};
};

// The expected frame control is clock in MHz * 10000 / fps, split into low and high byte: 6 *
// 10000 / 25 = 2400 = 0x0960 gives 0x60 and 0x09. A frame rate of 0 must give 0 rather than a
// division by zero.
struct InitCase {
    int clockHz;
    unsigned char fps;
    uint8_t frameLow, frameHigh;
};

class Brant120Init : public Brant120Test, public ::testing::WithParamInterface<InitCase> {};

TEST_P(Brant120Init, WritesTheTableWithFrameControlThenReadsItBack)
{
    const InitCase &c = GetParam();
    EXPECT_EQ(driver.DetectorInit(c.clockHz, 0, 1, c.fps, &block), 0);
    EXPECT_EQ(sentFrames(regs()), initSequence(kStartupValues, c.frameLow, c.frameHigh));
    EXPECT_EQ(regs().reg(0x22), c.frameLow);
    EXPECT_EQ(regs().reg(0x23), c.frameHigh);
    EXPECT_EQ(driver.clockMHz(), c.clockHz / 1000000);
}

INSTANTIATE_TEST_SUITE_P(FrameControl, Brant120Init,
                         ::testing::Values(InitCase{6000000, 25, 0x60, 0x09},   // 2400
                                           InitCase{6000000, 30, 0xD0, 0x07},   // 2000
                                           InitCase{8000000, 25, 0x80, 0x0C},   // 3200
                                           InitCase{6000000, 1, 0x60, 0xEA},    // 60000
                                           InitCase{6000000, 0, 0x00, 0x00}));  // no frame rate

// The values run from 0x40 to 0x54, so a register left at its table value, or written with its
// neighbour's, shows up. Frame control is still computed from clock and frame rate: 2400, low byte
// first.
TEST_F(Brant120Test, BlockValuesReplaceTheTableExceptFrameControl)
{
    uint8_t values[21];
    for (int i = 0; i < 21; ++i) {
        values[i] = static_cast<uint8_t>(0x40 + i);
        block.ucRegister[i] = values[i];
    }
    EXPECT_EQ(driver.DetectorInit(6000000, 0, 1, 25, &block), 0);
    EXPECT_EQ(sentFrames(regs()), initSequence(values, 0x60, 0x09));
}

TEST_F(Brant120Test, NoBlockUsesTheTable)
{
    EXPECT_EQ(driver.DetectorInit(6000000, 0, 1, 25, nullptr), 0);
    EXPECT_EQ(sentFrames(regs()), initSequence(kStartupValues, 0x60, 0x09));
}

// 999999 / 1000000 is 0 in whole megahertz, which would make later counts zero. The refusal also
// leaves the previous clock of 8 MHz in force.
TEST_F(Brant120Test, ClockBelowOneMegahertzIsRefusedWithoutTransactions)
{
    EXPECT_EQ(driver.DetectorInit(999999, 0, 1, 25, &block), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_TRUE(regs().log().empty());
    EXPECT_EQ(driver.clockMHz(), 8);
    EXPECT_TRUE(logged("DetectorInit clkHz="));
}

// Transactions are numbered from 0 and the failing one is logged too, so a failure at 5 leaves six
// entries. Nothing is rolled back. Index 24 falls in the read-back, as the ReadReg message shows.
TEST_F(Brant120Test, InitStopsAtTheFirstFailingWriteOrRead)
{
    regs().failAt(5, ITA_SPI_ERROR);
    EXPECT_EQ(driver.DetectorInit(6000000, 0, 1, 25, &block), ITA_SPI_ERROR);
    EXPECT_EQ(regs().log().size(), 6u);
    EXPECT_EQ(regs().reg(0x14), 0x00);
    EXPECT_EQ(regs().reg(0x10), 0x2F) << "registers written before stay written";
    EXPECT_TRUE(logged("Brant120 WriteReg ret=-3010"));

    regs().clearLog();
    regs().failAt(24, ITA_SPI_ERROR);
    EXPECT_EQ(driver.DetectorInit(6000000, 0, 1, 25, &block), ITA_SPI_ERROR);
    EXPECT_EQ(regs().log().size(), 25u);
    EXPECT_TRUE(logged("Brant120 ReadReg ret=-3010"));
}

// Gain occupies three bits and resolution four, so 8 and 16 are the first values that do not fit.
TEST_F(Brant120Test, OutOfRangeGainAndResolutionSendNothing)
{
    EXPECT_EQ(driver.configGain(8), ITA_ARG_OUT_OF_RANGE);
    EXPECT_EQ(driver.configRes(16), ITA_ARG_OUT_OF_RANGE);
    EXPECT_TRUE(regs().log().empty());
}

struct IntCase {
    int clockHz;  // 0: before DetectorInit (8 MHz)
    unsigned short integration;
    uint8_t low, high;
};

class Brant120Integration : public Brant120Test, public ::testing::WithParamInterface<IntCase> {};

// The count is MHz * integration, low byte first: 6 * 44 = 264 = 0x0108. It is cut to 16 bits
// without an error, so 120000 becomes 120000 - 65536 = 54464 = 0xD4C0.
TEST_P(Brant120Integration, CountIsClockTimesTimeIn16Bits)
{
    const IntCase &c = GetParam();
    if (c.clockHz != 0) {
        driver.DetectorInit(c.clockHz, 0, 1, 25, &block);
        regs().clearLog();
    }
    EXPECT_EQ(driver.configInt(c.integration), 0);
    EXPECT_EQ(sentFrames(regs()), (std::vector<SpiTx>{W(0x20, c.low), W(0x21, c.high)}));
}

INSTANTIATE_TEST_SUITE_P(Counts, Brant120Integration,
                         ::testing::Values(IntCase{6000000, 44, 0x08, 0x01},     // 264
                                           IntCase{0, 44, 0x60, 0x01},           // 352 at 8 MHz
                                           IntCase{6000000, 20000, 0xC0, 0xD4},  // 120000 wraps to 54464
                                           IntCase{6000000, 0, 0x00, 0x00}));

// Gain goes into bits 4 to 6: 0xFF with gain 5 becomes 0x8F | 0x50 = 0xDF. Resolution goes into
// the low four bits: 0xA5 with 10 becomes 0xAA.
TEST_F(Brant120Test, GainAndResolutionKeepTheOtherBits)
{
    regs().poke(0x10, 0xFF);
    regs().poke(0x16, 0xA5);
    EXPECT_EQ(driver.configGain(5), 0);
    EXPECT_EQ(driver.configRes(10), 0);
    EXPECT_EQ(sentFrames(regs()), (std::vector<SpiTx>{R(0x10), W(0x10, 0xDF), R(0x16), W(0x16, 0xAA)}));
}

// Starting clears bit 0 of 0x18, then sets bit 7 of 0x1B and of 0x1C. Stopping only sets bit 0 of
// 0x18 again. The poked values have other bits set, so a plain overwrite would be noticed.
TEST_F(Brant120Test, NucBitsAreToggledReadModifyWrite)
{
    regs().poke(0x18, 0x1D);
    regs().poke(0x1B, 0x30);
    regs().poke(0x1C, 0x0C);
    EXPECT_EQ(driver.startNUC(), 0);
    EXPECT_EQ(driver.stopNUC(), 0);
    EXPECT_EQ(sentFrames(regs()), (std::vector<SpiTx>{R(0x18), W(0x18, 0x1C), R(0x1B), W(0x1B, 0xB0), R(0x1C),
                                                      W(0x1C, 0x8C), R(0x18), W(0x18, 0x1D)}));
    EXPECT_EQ(bench.frames().nucCount(), 1);
}

class Brant120NucFailure : public Brant120Test, public ::testing::WithParamInterface<int> {};

TEST_P(Brant120NucFailure, StartStopsAtTheFailingTransaction)
{
    const int n = GetParam();
    regs().failAt(n, ITA_SPI_ERROR);
    EXPECT_EQ(driver.startNUC(), ITA_SPI_ERROR);
    EXPECT_EQ(regs().log().size(), static_cast<size_t>(n + 1));
    EXPECT_TRUE(logged("startNUC ret=-3010 " + std::to_string(n + 1)));
}

// The start is three read-write pairs, hence indices 0 to 5. The log message numbers its steps
// from 1.
INSTANTIATE_TEST_SUITE_P(Steps, Brant120NucFailure, ::testing::Range(0, 6));

TEST_F(Brant120Test, MissingCallbacksGiveHalUnregisterAndZeroValue)
{
    registry.SPITransmit = nullptr;
    registry.SPIWrite = nullptr;
    unsigned char value = 0x55;
    EXPECT_EQ(driver.sensorReadReg(0x10, &value), ITA_HAL_UNREGISTER);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(driver.sensorWriteReg(0x10, 1), ITA_HAL_UNREGISTER);
    EXPECT_EQ(driver.configGain(1), ITA_HAL_UNREGISTER);
    EXPECT_EQ(driver.DetectorInit(6000000, 0, 1, 25, &block), ITA_HAL_UNREGISTER);
    // DoNUC and ChangeGears return 0 even when every register access fails, so their result says
    // nothing about the module's state.
    EXPECT_EQ(driver.DoNUC(), 0);
    EXPECT_EQ(driver.ChangeGears(ITA_INDUSTRY_LOW, 2, 44, 9, &block, false), 0);
    EXPECT_TRUE(regs().log().empty());
}

// Zeros for gain, integration and resolution select 2, 44 and 9. The block values go out first,
// then the count 6 * 44 = 264, then gain and resolution by read-modify-write.
TEST_F(Brant120Test, ChangeGearsWithoutValuesUsesTheDefaultGear)
{
    driver.DetectorInit(6000000, 0, 1, 25, &block);
    regs().clearLog();
    EXPECT_EQ(driver.ChangeGears(ITA_INDUSTRY_LOW, 0, 0, 0, &block, false), 0);
    EXPECT_EQ(sentFrames(regs()), (std::vector<SpiTx>{W(0x16, 0xC9), W(0x17, 0x80), W(0x20, 0x08), W(0x21, 0x01),
                                                      R(0x10), W(0x10, 0x2F), R(0x16), W(0x16, 0xC9)}));
    EXPECT_TRUE(logged("Detector ChangeGears default 2 44 9"));
}

// Shows the order of the writes: the block's 0x35 replaces 0xF0 first, then resolution 10 gives
// 0x3A. Applied to the old value it would be 0xFA, and with the block written last it would be
// 0x35.
TEST_F(Brant120Test, ResolutionLandsOnTheBlockValueJustWritten)
{
    block.ucRegister[6] = 0x35;
    regs().poke(0x16, 0xF0);
    EXPECT_EQ(driver.ChangeGears(ITA_INDUSTRY_LOW, 1, 30, 10, &block, false), 0);
    EXPECT_EQ(regs().reg(0x16), 0x3A);
    EXPECT_EQ((regs().reg(0x10) >> 4) & 7, 1);
}

TEST_F(Brant120Test, NucTakesTwoHalvesOf480MsBetweenEvents)
{
    const uint32_t t0 = porting_get_ms();
    EXPECT_EQ(driver.ChangeGears(ITA_INDUSTRY_LOW, 2, 44, 9, &block, true), 0);
    ASSERT_EQ(bench.events().size(), 2u);
    EXPECT_EQ(bench.events()[0].event, ITA_NUC_BEGIN);
    EXPECT_EQ(bench.events()[0].timeMs, t0);
    EXPECT_EQ(bench.events()[1].event, ITA_NUC_END);
    EXPECT_EQ(bench.events()[1].timeMs, t0 + 960);
    // The stop comes after the first half.
    const auto &log = regs().log();
    // Eight transactions for the gear change, six for the start and two for the stop, so index 14
    // is the stop's read of 0x18.
    ASSERT_EQ(log.size(), 16u);
    EXPECT_EQ(log[14].timeMs, t0 + 480);
    EXPECT_EQ(log[15].tx, SimRegisterFile::writeFrame(0x18, 0x01));
}

// The failure persists from the first transaction on, so both configInt and stopNUC log an error
// at step 1. The full 960 ms still pass.
TEST_F(Brant120Test, NucAndGearChangeCarryOnThroughFailures)
{
    regs().failAt(0, ITA_SPI_ERROR, true);
    const uint32_t t0 = porting_get_ms();
    EXPECT_EQ(driver.ChangeGears(ITA_INDUSTRY_LOW, 2, 44, 9, &block, true), 0);
    EXPECT_EQ(porting_get_ms() - t0, 960u);
    EXPECT_TRUE(logged("configInt ret=-3010 1"));
    EXPECT_TRUE(logged("stopNUC ret=-3010 1"));
}

}  // namespace
