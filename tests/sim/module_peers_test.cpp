// The simulated NOR flash and I2C register file behave as the chips do, so
// that a driver fault shows against them instead of passing.
#include <gtest/gtest.h>

#include <vector>

#include "PortingTestHooks.h"
#include "SimI2CDetector.h"
#include "SimSpiFlash.h"
#include "support/case_name.h"

namespace {

// One command in its own selection; the reply.
std::vector<uint8_t> send(SimSpiFlash &flash, std::vector<uint8_t> tx)
{
    // SPI shifts a byte in for each byte sent out, so the reply is as long as the command.
    // Whatever the chip answers starts only after the command and address bytes, which is why
    // callers index past them.
    std::vector<uint8_t> rx(tx.size());
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and so cannot be
    // used in a function that returns one.
    EXPECT_EQ(flash.select(), 0);
    EXPECT_EQ(flash.spiTransfer(tx.data(), rx.data(), static_cast<int>(tx.size())), 0);
    EXPECT_EQ(flash.deselect(), 0);
    return rx;
}

// The commands run in order, each in a selection of its own. The size of the expected bytes also
// sets how many are read back from the address.
struct FlashCase {
    const char *name;
    std::vector<std::vector<uint8_t>> commands;
    uint32_t address;
    std::vector<uint8_t> expected;  // memory there afterwards
    int protocolErrors;
};

class SimFlashChip : public ::testing::TestWithParam<FlashCase> {};

TEST_P(SimFlashChip, MemoryAfterCommands)
{
    porting_test::ScopedVirtualClock clock;
    SimSpiFlash flash(1 << 16);
    // Only these three bytes are loaded. Other memory starts as 0xFF, which the last row relies on
    // at 0x201.
    flash.load(0x100, {0x0F, 0xF0, 0xAA});
    for (const auto &c : GetParam().commands) {
        send(flash, c);
        porting_test::advanceVirtualClock(100000);  // past any busy time
    }
    EXPECT_EQ(flash.bytes(GetParam().address, static_cast<int>(GetParam().expected.size())), GetParam().expected);
    // A program without write enable is ignored but not counted as a protocol error, so its row
    // expects 0 here.
    EXPECT_EQ(flash.protocolErrors(), GetParam().protocolErrors);
}

// Programming ANDs the new byte into the old one: 0x0F with 0x3C leaves 0x0C, and 0xF0 with 0x3C
// leaves 0x30. The erase is given 0x123 yet also sets 0x100 to 0x102, because it works on the
// sector around the address. A two-byte program at 0x2FF puts its second byte at 0x200, the start
// of the same 256-byte page, and not at 0x300.
INSTANTIATE_TEST_SUITE_P(
    Commands, SimFlashChip,
    ::testing::Values(
        FlashCase{"program needs write enable", {{0x02, 0, 1, 0, 0x00}}, 0x100, {0x0F}, 0},
        FlashCase{"program only clears bits", {{0x06}, {0x02, 0, 1, 0, 0x3C, 0x3C}}, 0x100, {0x0C, 0x30}, 0},
        FlashCase{"latch clears after a program", {{0x06}, {0x02, 0, 1, 0, 0x0E}, {0x02, 0, 1, 0, 0x00}}, 0x100,
                  {0x0E}, 0},
        FlashCase{"erase sets the sector", {{0x06}, {0x20, 0, 1, 0x23}}, 0x100, {0xFF, 0xFF, 0xFF}, 0},
        FlashCase{"program wraps within its page", {{0x06}, {0x02, 0, 2, 0xFF, 0x00, 0x00}}, 0x2FF, {0x00}, 0},
        FlashCase{"program wraps to the page start", {{0x06}, {0x02, 0, 2, 0xFF, 0x00, 0x00}}, 0x200, {0x00, 0xFF},
                  0}),
    CaseName());

TEST(SimFlash, BusyChipIgnoresWritesUntilDone)
{
    porting_test::ScopedVirtualClock clock;
    SimSpiFlash flash(1 << 16);
    flash.setEraseMs(50);
    send(flash, {0x06});
    send(flash, {0x20, 0, 0, 0});
    // The status arrives in the second byte, while the filler byte is sent. Bit 0x01 is set while
    // the erase runs.
    EXPECT_EQ(send(flash, {0x05, 0})[1] & 0x01, 1);
    send(flash, {0x06});
    EXPECT_EQ(send(flash, {0x05, 0})[1] & 0x02, 0) << "write enable ignored while busy";
    // The virtual clock counts in microseconds, so 50000 is exactly the 50 ms set above.
    porting_test::advanceVirtualClock(50000);
    // A status of 0 shows that the erase is over, and also that the write enable sent while busy
    // was dropped and not kept for later.
    EXPECT_EQ(send(flash, {0x05, 0})[1], 0);
}

TEST(SimFlash, OneCommandPerSelection)
{
    SimSpiFlash flash(1 << 16);
    uint8_t cmd = 0x06;
    flash.spiWrite(&cmd, 1);  // not selected
    flash.select();
    flash.spiWrite(&cmd, 1);
    flash.spiWrite(&cmd, 1);  // a second command in the same selection
    flash.deselect();
    // The write outside a selection and the second command inside one are the two errors. Neither
    // is counted as an executed command, so the count below is 1.
    EXPECT_EQ(flash.protocolErrors(), 2);
    EXPECT_EQ(flash.count(0x06), 1);
}

TEST(SimFlash, ReadAndIdRepliesFollowTheCommandBytes)
{
    SimSpiFlash flash(1 << 16);
    flash.load(0x1234, {1, 2, 3});
    // The address goes high byte first, 0x00 0x12 0x34 for 0x1234. The three zeros only keep the
    // transfer going while the data comes back, from index 4 on.
    const auto data = send(flash, {0x03, 0x00, 0x12, 0x34, 0, 0, 0});
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 4, data.end()), (std::vector<uint8_t>{1, 2, 3}));
    flash.setId(0x11, 0x22);
    const auto id = send(flash, {0x90, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(id[4], 0x11);
    EXPECT_EQ(id[5], 0x22);
}

TEST(SimI2C, PagesAndBusState)
{
    SimI2CDetector module;
    uint8_t v = 0;
    EXPECT_EQ(module.write(0x10, 1), ITA_I2C_ERROR) << "closed bus";
    EXPECT_EQ(module.open(0x50), ITA_I2C_ERROR) << "no such device";
    ASSERT_EQ(module.open(SimI2CDetector::DEVICE_ADDRESS), 0);
    EXPECT_EQ(module.open(SimI2CDetector::DEVICE_ADDRESS), ITA_I2C_ERROR) << "already open";
    module.write(0x10, 0x11);
    // Registers are kept per page. The first write to 0x10 went to the main page, the one after
    // this line goes to the analog page, and both values must survive.
    module.write(SimI2CDetector::PAGE_REGISTER, SimI2CDetector::PAGE_ANALOG);
    module.write(0x10, 0x22);
    module.read(SimI2CDetector::PAGE_REGISTER, &v);
    EXPECT_EQ(v, SimI2CDetector::PAGE_ANALOG);
    EXPECT_EQ(module.reg(SimI2CDetector::PAGE_MAIN, 0x10), 0x11);
    EXPECT_EQ(module.reg(SimI2CDetector::PAGE_ANALOG, 0x10), 0x22);
    // The log also counts opens and refused calls: entry 0 is the write on the closed bus, 1 to 3
    // are the opens, 4 and 5 the next two writes.
    EXPECT_EQ(module.log()[6].page, SimI2CDetector::PAGE_ANALOG) << "the write after the page change";
    EXPECT_EQ(module.close(), 0);
    EXPECT_EQ(module.close(), ITA_I2C_ERROR);
}

TEST(SimI2C, SeedBitClearsAfterItsReads)
{
    SimI2CDetector module;
    // After the write below, the bit must read as set twice and then stay clear, as the fourth
    // read confirms.
    module.setSeedReads(2);
    ASSERT_EQ(module.open(SimI2CDetector::DEVICE_ADDRESS), 0);
    module.write(SimI2CDetector::SEED_REGISTER, 0x01);
    std::vector<int> bits;
    for (int i = 0; i < 4; ++i) {
        uint8_t v = 0;
        module.read(SimI2CDetector::SEED_REGISTER, &v);
        bits.push_back(v & 1);
    }
    EXPECT_EQ(bits, (std::vector<int>{1, 1, 0, 0}));
}

}  // namespace
