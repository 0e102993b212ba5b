// I2C detector bring-up: register traces, frame timing by clock and frame
// rate, the settings block, waits, and the bus failures that end it.
#include <gtest/gtest.h>

#include "i2c_driver_fixture.h"
#include "porting.h"
#include "support/case_name.h"

namespace {

using I2CBringUp = I2CDriverFixture;

// The whole trace at 12 MHz, 25 frames per second, options (0, 1), with a valid
// block of sensor type 2 whose ADC middle value is 0 (so 12000 = 0x2EE0).
TEST_F(I2CBringUp, TraceAt12MHz25Fps)
{
    ASSERT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_OK);
    const std::string expected =
        // NUC enable, ADC middle value.
        "7C=A8 49=40 40=10 7C=A9 1C=04 0B=E0 0C=2E 7C=A8 "
        // Timing table: m = 625, W = 0, user value 1 + 4.
        "02=00 03=01 04=C8 05=00 06=80 07=00 08=A9 09=01 0A=00 0B=00 0C=90 0D=01 0E=00 10=05 16=00 "
        "2F=00 30=24 31=02 33=00 01=01 "
        // Seeded.
        "01=80 "
        // Fixed settings.
        "7C=A8 1F=00 35=15 7C=AB 20=A5 7C=A8 7C=AB 0B=88 10=61 15=48 1D=05 7C=A8 7C=AB 0E=3E 10=E1 "
        "7C=A8 2C=05 24=20 25=20 7C=AB 1F=60 17=07 18=FF 19=FF 1A=FF 1B=FF 12=F0 1C=02 0C=88 14=80 "
        "0F=DA 0A=88 07=20 13=00 7C=A9 3E=80 3F=80 40=74 7C=A8 7C=A9 57=5A 7C=A8 3E=00 41=6F 42=25 "
        "43=0F 44=1C 45=B3 46=22 47=CB 48=1E 49=41";
    EXPECT_EQ(writes_seen(module), writes_of(expected));
    EXPECT_EQ(module.log().front().kind, SimI2CDetector::Kind::Open);
    EXPECT_EQ(module.log().front().reg, 0x8A);
    EXPECT_EQ(module.log().back().kind, SimI2CDetector::Kind::Close);
    EXPECT_EQ(module.page(), SimI2CDetector::PAGE_MAIN);
    EXPECT_FALSE(module.isOpen());
    EXPECT_EQ(g_sensorType, 2);
    EXPECT_TRUE(logged("DetectorInit return ok.sensorType=2"));
}

// Frame timing registers 0x06..0x0D, the user value 0x10 and 0x30 by clock,
// frame rate and options.
struct TimingCase {
    const char *name;
    int clock;
    int fps;
    unsigned char option1;
    unsigned char option2;
    std::string regs;  // 06 07 08 09 0A 0B 0C 0D 10 30
};

class I2CTiming : public I2CDriverFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(I2CTiming, FrameRegisters)
{
    const TimingCase &c = GetParam();
    ASSERT_EQ(driver->DetectorInit(c.clock, c.option1, c.option2, static_cast<unsigned char>(c.fps)), ITA_OK);
    std::string seen;
    for (uint8_t reg : {0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x10, 0x30}) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X ", module.reg(SimI2CDetector::PAGE_MAIN, reg));
        seen += text;
    }
    EXPECT_EQ(seen, c.regs + " ");
    EXPECT_EQ(driver->clockHz(), c.clock);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, I2CTiming,
    ::testing::Values(
        // m = 625, W = 0.
        TimingCase{"12MHz 25fps", 12000000, 25, 0, 1, "80 00 A9 01 00 00 90 01 05 24"},
        // m = floor(6e6 / 37500) = 160, W = 100000 - 100000 = 0, 160 - 256 = 0xFFA0.
        TimingCase{"6MHz 30fps", 6000000, 30, 0, 0, "A0 FF A9 01 00 00 E0 01 01 3D"},
        // m = floor(6e6 / 19200) = 312, W = 120000 - 119808 = 192.
        TimingCase{"6MHz 25fps", 6000000, 25, 1, 1, "80 00 70 00 C0 00 90 01 07 3D"},
        // m = floor(12e6 / 7680) = 1562, W = 600000 - 599808 = 192, 1362 = 0x552.
        TimingCase{"12MHz 10fps", 12000000, 10, 1, 0, "80 00 52 05 C0 00 A0 00 03 24"},
        // m = floor(8e6 / 768) = 10416, W = 4000000 - 3999744 = 256, 10216 = 0x27E8.
        TimingCase{"8MHz 1fps", 8000000, 1, 0, 0, "80 00 E8 27 00 01 10 00 01 3D"}),
    CaseName());

TEST_F(I2CBringUp, EachTimingWriteIsReadBackBetweenWaits)
{
    ASSERT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_OK);
    const auto &log = module.log();
    size_t at = 0;
    while (at < log.size() && !(log[at].kind == SimI2CDetector::Kind::Write && log[at].reg == 0x02)) {
        ++at;
    }
    ASSERT_LT(at + 40, log.size());
    for (int i = 0; i < 20; ++i) {
        const auto &w = log[at + 2 * i];
        const auto &r = log[at + 2 * i + 1];
        EXPECT_EQ(w.kind, SimI2CDetector::Kind::Write) << i;
        EXPECT_EQ(r.kind, SimI2CDetector::Kind::Read) << i;
        EXPECT_EQ(r.reg, w.reg) << i;
        EXPECT_EQ(r.timeMs - w.timeMs, 1u) << i;
        if (i > 0) {
            EXPECT_EQ(w.timeMs - log[at + 2 * i - 1].timeMs, 1u) << i;
        }
    }
}

TEST_F(I2CBringUp, WaitsForTheSeedBit)
{
    module.setSeedReads(7);
    ASSERT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_OK);
    int seedReads = 0;
    uint32_t readAt = 0;
    uint32_t armedAt = 0;
    for (const auto &t : module.log()) {
        if (t.kind == SimI2CDetector::Kind::Write && t.reg == 0x01 && t.value == 0x01) {
            armedAt = t.timeMs;
        }
        if (t.kind == SimI2CDetector::Kind::Read && t.reg == 0x01 && t.timeMs > armedAt + 1) {
            seedReads += 1;
            readAt = readAt == 0 ? t.timeMs : readAt;
        }
        if (t.kind == SimI2CDetector::Kind::Write && t.reg == 0x01 && t.value == 0x80) {
            break;
        }
    }
    // The read-back of the write saw the bit once; six more set, then clear.
    EXPECT_EQ(seedReads, 7);
    EXPECT_EQ(readAt - armedAt, 1u + 1u + 5u) << "1 ms, read-back, 1 ms, then 5 ms before polling";
}

TEST_F(I2CBringUp, SeedThatNeverEndsIsATimeout)
{
    module.setSeedReads(-1);
    EXPECT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_WAIT_TIMEOUT);
    EXPECT_FALSE(module.isOpen());
    EXPECT_TRUE(logged("DetectorInit seed not ready."));
    int polls = 0;
    for (const auto &t : module.log()) {
        polls += t.kind == SimI2CDetector::Kind::Read && t.reg == 0x01;
    }
    EXPECT_EQ(polls, 1 + DetectorWrapper::kReadyReads);
    // Nothing after the failed wait but the close.
    EXPECT_EQ(module.log().back().kind, SimI2CDetector::Kind::Close);
    EXPECT_NE(writes_seen(module).back(), (I2CWrite{0x49, 0x41}));
}

// The settings block decides the sensor type, the ADC middle value and the
// register 0x0F of the fixed settings; a block that cannot be used keeps the
// sensor type and the middle value 12000.
struct BlockCase {
    const char *name;
    SimSensorConfig block;
    bool failRead;
    int sensorTypeBefore;
    int sensorType;
    uint16_t adcMiddle;
    uint8_t reg0F;
    const char *line;
};

SimSensorConfig block_with(void (*change)(SimSensorConfig &))
{
    SimSensorConfig c;
    change(c);
    return c;
}

class I2CBlock : public I2CDriverFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(I2CBlock, SensorTypeAndMiddleValue)
{
    const BlockCase &c = GetParam();
    setBlock(ITA_INDUSTRY_LOW, c.block);
    g_sensorType = c.sensorTypeBefore;
    if (c.failRead) {
        registry.ReadPackageData = nullptr;
    }
    ASSERT_EQ(driver->DetectorInit(6000000, 0, 1, 25), ITA_OK);
    EXPECT_EQ(g_sensorType, c.sensorType);
    EXPECT_EQ(module.reg(SimI2CDetector::PAGE_ADC, 0x0B), c.adcMiddle & 0xFF);
    EXPECT_EQ(module.reg(SimI2CDetector::PAGE_ADC, 0x0C), c.adcMiddle >> 8);
    EXPECT_EQ(module.reg(SimI2CDetector::PAGE_ANALOG, 0x0F), c.reg0F);
    EXPECT_TRUE(logged(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, I2CBlock,
    ::testing::Values(
        BlockCase{"type 2 own middle", block_with([](SimSensorConfig &c) { c.adcMiddle = 13000; }), false, 1, 2,
                  13000, 0xDA, "DetectorWrapper SensorVerion=0x3143 sensorType=2"},
        BlockCase{"type 1", block_with([](SimSensorConfig &c) { c.version = 0x3142; }), false, 2, 1, 12000, 0x42,
                  "DetectorInit ADC_CALIB_NMIDDLE=12000"},
        BlockCase{"invalid keeps type 1", block_with([](SimSensorConfig &c) { c.gain = 8; }), false, 1, 1, 12000,
                  0x42, "DetectorWrapper SensorParam check failed!"},
        BlockCase{"unreadable keeps type 2", SimSensorConfig{}, true, 2, 2, 12000, 0xDA,
                  "DetectorWrapper ReadPackageData failed!"}),
    CaseName());

TEST_F(I2CBringUp, ReadsTheBlockOfItsRange)
{
    setBlock(ITA_INDUSTRY_HIGH, block_with([](SimSensorConfig &c) { c.adcMiddle = 9000; }));
    makeDriver(ITA_INDUSTRY_HIGH);
    ASSERT_EQ(driver->DetectorInit(6000000, 0, 1, 25), ITA_OK);
    EXPECT_EQ(module.reg(SimI2CDetector::PAGE_ADC, 0x0B), 9000 & 0xFF);
}

// A failed bus call ends the bring-up at once: the bus is closed and the
// failure returned, whatever call it was.
class I2CBusFailure : public I2CDriverFixture, public ::testing::WithParamInterface<int> {};

TEST_P(I2CBusFailure, EndsTheBringUp)
{
    const int nth = GetParam();
    module.failAt(nth, ITA_I2C_ERROR);
    EXPECT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_I2C_ERROR);
    const auto &log = module.log();
    // The failed call, then only the close.
    ASSERT_GE(log.size(), static_cast<size_t>(nth + 1));
    EXPECT_EQ(log[nth].result, ITA_I2C_ERROR);
    if (nth > 0) {
        ASSERT_EQ(log.size(), static_cast<size_t>(nth + 2));
        EXPECT_EQ(log.back().kind, SimI2CDetector::Kind::Close);
    }
    EXPECT_FALSE(module.isOpen());
    EXPECT_FALSE(logged("DetectorInit return ok."));
}

// The open, the first write, a read-modify-write's read, a timing read-back,
// a seed poll, and two fixed settings.
INSTANTIATE_TEST_SUITE_P(Calls, I2CBusFailure, ::testing::Values(0, 1, 3, 13, 50, 60, 100));

TEST_F(I2CBringUp, FailedCloseIsReported)
{
    ASSERT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_OK);
    const size_t calls = module.log().size();
    module.clearLog();
    module.failAt(static_cast<int>(calls) - 1, ITA_I2C_ERROR);
    EXPECT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_I2C_ERROR);
}

TEST_F(I2CBringUp, RefusedBeforeTheBus)
{
    EXPECT_EQ(driver->DetectorInit(12000000, 0, 1, 0), ITA_ARG_OUT_OF_RANGE);
    EXPECT_TRUE(module.log().empty());
    registry.I2CRead = nullptr;
    EXPECT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_HAL_UNREGISTER);
    EXPECT_TRUE(module.log().empty());
    DetectorWrapper none(nullptr, 0, ITA_INDUSTRY_LOW);
    EXPECT_EQ(none.DetectorInit(12000000, 0, 1, 25), ITA_HAL_UNREGISTER);
    EXPECT_EQ(none.ChangeGears(ITA_INDUSTRY_LOW), ITA_HAL_UNREGISTER);
    EXPECT_EQ(none.DoNUC(), ITA_HAL_UNREGISTER);
}

TEST_F(I2CBringUp, DebugReadsTheTimingBack)
{
    driver->setDebug(true);
    ASSERT_EQ(driver->DetectorInit(12000000, 0, 1, 25), ITA_OK);
    EXPECT_TRUE(logged("I2CWrite i=19 addr=0x1 val=0x1 read=0x1"));
    EXPECT_TRUE(logged("I2CRead i=13 addr=0x10 read=0x5"));
    EXPECT_TRUE(logged("I2CRead 0x01 rd_data=0 seed_ready_cnt="));
}

}  // namespace
