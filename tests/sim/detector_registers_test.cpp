// The simulated module's SPI register file: frame formats, the transaction log
// and injected bus failures.
#include <gtest/gtest.h>

#include <vector>

#include "ITADTD.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "SimRegisterFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The frame's own size is passed as the length, so the tests can send frames that are too short or
// too long. A well-formed write is three bytes: 0xAF, register, value.
int write(SimRegisterFile &f, Bytes frame) { return f.spiWrite(frame.data(), static_cast<int>(frame.size())); }

int transfer(SimRegisterFile &f, Bytes frame, Bytes *rx)
{
    // Filled with 0xEE beforehand, so a byte the simulation fails to write cannot pass for a zero
    // answer.
    rx->assign(frame.size(), 0xEE);
    return f.spiTransfer(frame.data(), rx->data(), static_cast<int>(frame.size()));
}

// A read is four bytes, 0xBC, the register and two fillers. The value is clocked back in the last
// position, after three zeros.
TEST(DetectorRegisters, WriteThenReadAnswersInFourthByte)
{
    SimRegisterFile f;
    EXPECT_EQ(write(f, {0xAF, 0x22, 0x60}), 0);
    Bytes rx;
    EXPECT_EQ(transfer(f, {0xBC, 0x22, 0x00, 0x00}, &rx), 0);
    EXPECT_EQ(rx, (Bytes{0, 0, 0, 0x60}));
    EXPECT_EQ(f.reg(0x22), 0x60);
    EXPECT_EQ(f.malformedCount(), 0);
}

struct Malformed {
    const char *name;
    bool isWrite;
    Bytes frame;
};

class DetectorMalformed : public ::testing::TestWithParam<Malformed> {};

// A malformed frame still returns 0, because the transfer itself went through. Only the counter
// and the log show that it was ignored; the register keeps its value and a transfer receives
// zeros.
TEST_P(DetectorMalformed, IsIgnoredAndCounted)
{
    SimRegisterFile f;
    f.poke(0x10, 0x2F);
    const Malformed &m = GetParam();
    Bytes rx;
    EXPECT_EQ(m.isWrite ? write(f, m.frame) : transfer(f, m.frame, &rx), 0);
    EXPECT_EQ(f.reg(0x10), 0x2F);
    if (!m.isWrite) {
        EXPECT_EQ(rx, Bytes(m.frame.size(), 0));
    }
    EXPECT_EQ(f.malformedCount(), 1);
    ASSERT_EQ(f.log().size(), 1u);
    EXPECT_EQ(f.log()[0].tx, m.frame);
}

INSTANTIATE_TEST_SUITE_P(Frames, DetectorMalformed,
                         ::testing::Values(Malformed{"WriteWithReadCommand", true, {0xBC, 0x10, 0x55}},
                                           Malformed{"ShortWrite", true, {0xAF, 0x10}},
                                           Malformed{"LongWrite", true, {0xAF, 0x10, 0x55, 0x00}},
                                           Malformed{"ReadWithWriteCommand", false, {0xAF, 0x10, 0x00, 0x00}},
                                           Malformed{"ThreeByteRead", false, {0xBC, 0x10, 0x00}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DetectorRegisters, LogKeepsTimeKindBytesAndResult)
{
    porting_test::ScopedVirtualClock clock;
    SimRegisterFile f;
    f.poke(0x16, 0xC9);
    write(f, {0xAF, 0x10, 0x2F});
    // The clock advances in microseconds while the log keeps milliseconds, hence the difference of
    // 480 below.
    porting_test::advanceVirtualClock(480'000);
    Bytes rx;
    transfer(f, {0xBC, 0x16, 0x00, 0x00}, &rx);
    ASSERT_EQ(f.log().size(), 2u);
    EXPECT_EQ(f.log()[0].kind, SimRegisterFile::Kind::Write);
    EXPECT_EQ(f.log()[0].tx, SimRegisterFile::writeFrame(0x10, 0x2F));
    EXPECT_TRUE(f.log()[0].rx.empty());
    EXPECT_EQ(f.log()[1].kind, SimRegisterFile::Kind::Transfer);
    EXPECT_EQ(f.log()[1].tx, SimRegisterFile::readFrame(0x16));
    EXPECT_EQ(f.log()[1].rx, (Bytes{0, 0, 0, 0xC9}));
    EXPECT_EQ(f.log()[1].timeMs - f.log()[0].timeMs, 480u);
    f.clearLog();
    EXPECT_TRUE(f.log().empty());
}

TEST(DetectorRegisters, InjectedFailureHitsOnlyTheNthTransaction)
{
    SimRegisterFile f;
    // The index counts from zero, so 2 lets two transactions pass and fails the third, which is
    // also entry 2 of the log. Failed transactions are logged with their result.
    f.failAt(2, ITA_SPI_ERROR);
    EXPECT_EQ(write(f, {0xAF, 0x20, 1}), 0);
    EXPECT_EQ(write(f, {0xAF, 0x21, 2}), 0);
    EXPECT_EQ(write(f, {0xAF, 0x22, 3}), ITA_SPI_ERROR);
    EXPECT_EQ(write(f, {0xAF, 0x23, 4}), 0);
    // The failed transfer reached no register.
    EXPECT_EQ(f.reg(0x22), 0);
    EXPECT_EQ(f.reg(0x23), 4);
    EXPECT_EQ(f.log()[2].result, ITA_SPI_ERROR);
}

TEST(DetectorRegisters, PersistentFailureBreaksEveryLaterTransfer)
{
    SimRegisterFile f;
    f.poke(0x10, 0x2F);
    // The third argument makes the failure last from transaction 1 onwards, for reads and writes
    // alike, until clearFailures(). The zeros written meanwhile must not reach the register, so it
    // still holds 0x2F.
    f.failAt(1, ITA_SPI_ERROR, true);
    Bytes rx;
    EXPECT_EQ(transfer(f, {0xBC, 0x10, 0, 0}, &rx), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(transfer(f, {0xBC, 0x10, 0, 0}, &rx), ITA_SPI_ERROR);
        EXPECT_EQ(write(f, {0xAF, 0x10, 0}), ITA_SPI_ERROR);
    }
    EXPECT_EQ(f.reg(0x10), 0x2F);
    f.clearFailures();
    EXPECT_EQ(write(f, {0xAF, 0x10, 0}), 0);
}

TEST(DetectorRegisters, NucRunsWhenRunBitStopsWithBothEnables)
{
    SimDetector bench;
    SimRegisterFile &f = bench.registers();
    // Enables off: stopping does not trim.
    write(f, {0xAF, 0x18, 0x1C});
    // In register 0x18 bit 0 clear means running and set means stopped, so going from 0x1C to 0x1D
    // is the stop that can trigger a NUC.
    write(f, {0xAF, 0x18, 0x1D});
    EXPECT_EQ(bench.frames().nucCount(), 0);
    // The driver's sequence: run, enable both, stop.
    write(f, {0xAF, 0x18, 0x1C});
    write(f, {0xAF, 0x1B, 0xB0});
    write(f, {0xAF, 0x1C, 0x8C});
    // Setting the enables while running does nothing by itself; the trim waits for the stop.
    EXPECT_EQ(bench.frames().nucCount(), 0);
    write(f, {0xAF, 0x18, 0x1D});
    EXPECT_EQ(bench.frames().nucCount(), 1);
    // Writing "stop" again without a run in between is no new NUC.
    write(f, {0xAF, 0x18, 0x1D});
    EXPECT_EQ(bench.frames().nucCount(), 1);
}

TEST(DetectorRegisters, FrameControlSetsTheFrameRate)
{
    SimDetector bench;
    // Until the frame control registers are written there is no frame rate, and the answer is
    // zero.
    EXPECT_EQ(bench.frameRate(), 0.0);
    write(bench.registers(), {0xAF, 0x22, 0x60});
    write(bench.registers(), {0xAF, 0x23, 0x09});
    EXPECT_DOUBLE_EQ(bench.frameRate(), 25.0);
    bench.setClockHz(8000000);
    // The rate is proportional to the clock: 25 * 8/6 = 33.33, with 6 MHz in force before the
    // change.
    EXPECT_NEAR(bench.frameRate(), 33.33, 0.01);
}

}  // namespace
