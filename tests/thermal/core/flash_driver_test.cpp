// The flash driver against the simulated NOR flash: command framing, reads in
// chunks, erase and page-program sequences, time-outs, chip-select failures
// and the read-back of a written package.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include "Flash120.h"
#include "PortingTestHooks.h"
#include "SimSpiFlash.h"
#include "porting.h"
#include "support/captured_log.h"
#include "support/case_name.h"

namespace {

// Gives each test a fresh simulated flash of 1 MiB with a driver on it. The driver keeps working
// through the fixture's registry, so a test can change callbacks after the driver has been built.
class FlashDriver : public ::testing::Test, protected CapturedLog {
protected:
    void SetUp() override
    {
        std::memset(&registry, 0, sizeof registry);
        flash.attach(registry);
        driver.setLogger(&logger);
    }

    // The command codes in the order the flash received them, without addresses or data.
    std::vector<uint8_t> codes() const
    {
        std::vector<uint8_t> out;
        for (const auto &c : flash.commands()) {
            out.push_back(c.code);
        }
        return out;
    }

    static std::vector<uint8_t> pattern(int length, int seed)
    {
        std::vector<uint8_t> b(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i) {
            // The product alone repeats every 256 bytes, as 256 * 7 is a multiple of 256, and
            // every page would look the same. The page number mixed in tells them apart: with seed
            // 3, byte 0 is 3 and byte 256 is 3 ^ 1 = 2, so a page written to the wrong place shows
            // up.
            b[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 7 + seed) ^ (i >> 8));
        }
        return b;
    }

    // Declared first, so it is in place before the flash and the driver are built and goes after
    // them. The waits and time-outs of the driver run on this clock, which lets tests with seconds
    // of busy time finish at once.
    porting_test::ScopedVirtualClock clock;
    SimSpiFlash flash{1 << 20};
    ITA_REGISTRY registry{};
    Flash120 driver{&registry, 3};
};

// Each operation's commands, every one in its own chip-select period.
struct FramingCase {
    const char *name;
    std::function<int(Flash120 &)> call;
    std::vector<uint8_t> codes;
    int result;
};

// The expected result is whatever the call of the case returns. For the status registers and the
// id this is the value read, so 0x0200 and 0x175E are data there and not error codes.
class FlashFraming : public FlashDriver, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(FlashFraming, CommandsInOrder)
{
    EXPECT_EQ(GetParam().call(driver), GetParam().result);
    EXPECT_EQ(codes(), GetParam().codes);
    EXPECT_EQ(flash.protocolErrors(), 0);
    EXPECT_FALSE(flash.selected());
}

// Sector 4096 would start at 4096 * 4096 = 0x1000000, one past what three address bytes can hold,
// so that case expects an error and not a single command.
INSTANTIATE_TEST_SUITE_P(
    Operations, FlashFraming,
    ::testing::Values(
        FramingCase{"init", [](Flash120 &d) { return d.P25QInit(); }, {0x66, 0x99, 0x05}, 0},
        FramingCase{"status", [](Flash120 &d) { return d.P25QGetStatus(); }, {0x05}, 0},
        FramingCase{"write enable", [](Flash120 &d) { return d.P25QWriteEnable(); }, {0x06, 0x05}, 0},
        FramingCase{"erase", [](Flash120 &d) { return d.P25QEraseSector(3); },
                    // Busy for 40 ms after the erase: polled 1 ms apart from 2 ms on.
                    [] {
                        std::vector<uint8_t> c = {0x06, 0x05, 0x20};
                        // Polls at 2, 3, ... 40 ms make 39 status reads. A change to the erase
                        // time of the simulated chip or to the polling interval changes this
                        // number.
                        c.insert(c.end(), 39, 0x05);
                        return c;
                    }(),
                    0},
        FramingCase{"erase past the addresses", [](Flash120 &d) { return d.P25QEraseSector(4096); }, {},
                    ITA_ARG_OUT_OF_RANGE},
        FramingCase{"read 600 bytes", [](Flash120 &d) {
                        // 600 bytes are read as 256 + 256 + 88, hence three read commands.
                        std::vector<unsigned char> b(600);
                        return d.P25QReadSector(2, b.data(), 600);
                    },
                    {0x03, 0x03, 0x03}, 0},
        FramingCase{"status registers", [](Flash120 &d) {
                        unsigned short v = 0;
                        const int r = d.P25QReadSR(&v);
                        // An error code wins over the value, so a failed read cannot pass for
                        // register contents.
                        return r != 0 ? r : v;
                    },
                    {0x05, 0x35}, 0x0200},
        FramingCase{"id", [](Flash120 &d) {
                        unsigned short id = 0;
                        const int r = d.P25QReadID(&id);
                        return r != 0 ? r : id;
                    },
                    {0x90}, 0x175E}),
    CaseName());

TEST_F(FlashDriver, ReadsInChunksAfterTheAddressBytes)
{
    const std::vector<uint8_t> data = pattern(600, 3);
    flash.load(2 * 4096, data);
    std::vector<unsigned char> got(600);
    ASSERT_EQ(driver.P25QReadSector(2, got.data(), 600), 0);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), data);
    ASSERT_EQ(flash.commands().size(), 3u);
    const uint32_t addresses[] = {0x2000, 0x2100, 0x2200};
    // Each length counts the command byte and three address bytes before the data: 4 + 256 = 260
    // for the full chunks and 4 + 88 = 92 for the last.
    const int lengths[] = {260, 260, 92};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(flash.commands()[i].address, addresses[i]);
        EXPECT_EQ(flash.commands()[i].length, lengths[i]);
    }
}

TEST_F(FlashDriver, ProgramErasesThenWritesPages)
{
    // 4,396 bytes reach into a second sector and end 44 bytes into the 18th page, so one write
    // covers a sector change and a short page.
    const std::vector<uint8_t> data = pattern(4096 + 300, 9);
    flash.load(5 * 4096, std::vector<uint8_t>(8192, 0x00));  // programmed bits only an erase restores
    std::vector<unsigned char> src(data.begin(), data.end());
    ASSERT_EQ(driver.P25QWriteCurve(5, src.data(), static_cast<int>(src.size())), 0);
    EXPECT_EQ(flash.bytes(5 * 4096, static_cast<int>(data.size())), data);
    EXPECT_EQ(flash.count(0x20), 2);
    EXPECT_EQ(flash.count(0x02), 17 + 1) << "17 full pages and the 44-byte rest";
    EXPECT_EQ(flash.count(0x06), 2 + 18) << "one write enable per erase and per page";
    // The pages after the first in address order, the last one short, then
    // the first page (the package's header) once the rest has been read back.
    std::vector<uint32_t> pages;
    size_t lastRead = 0;
    size_t headerAt = 0;
    // Index 0 can stand for "not found yet" because a write enable comes before any page program.
    // Reads count only until the header page is programmed, so lastRead stays at the last one
    // before it.
    for (size_t i = 0; i < flash.commands().size(); ++i) {
        const auto &c = flash.commands()[i];
        if (c.code == 0x02) {
            pages.push_back(c.address);
            headerAt = c.address == 0x5000u ? i : headerAt;
        } else if (c.code == 0x03 && headerAt == 0) {
            lastRead = i;
        }
    }
    ASSERT_EQ(pages.size(), 18u);
    EXPECT_EQ(pages.front(), 0x5100u);
    // The seventeenth program command goes to page 17 and not 16, as page 0 is left to the end.
    EXPECT_EQ(pages[16], 0x5000u + 17 * 256);
    EXPECT_EQ(pages.back(), 0x5000u);
    EXPECT_LT(lastRead, headerAt) << "the rest is read back before the header is programmed";
    EXPECT_EQ(flash.commands().back().code, 0x03) << "the header is read back";
    EXPECT_EQ(flash.protocolErrors(), 0);
}

TEST_F(FlashDriver, WriteThatDoesNotTakeIsReportedAndLeavesNoHeader)
{
    flash.setProgramMask(0xFE);  // bit 0 never programs
    std::vector<unsigned char> src(300, 0x00);
    // Zeros read back as 0x01 under this mask. The page at 256 is written first and fails its
    // check, so the write stops before it reaches the header page at 0.
    EXPECT_EQ(driver.P25QWriteCurve(1, src.data(), 300), ITA_WRITE_PACKAGE_ERROR);
    EXPECT_TRUE(logged("P25QWriteCurve verify failed at 256."));
    EXPECT_EQ(flash.bytes(4096, 256), std::vector<uint8_t>(256, 0xFF)) << "the header is never programmed";
}

// A package rewrite cut short at any point (an SPI failure, a power loss):
// the header page of the package stays erased, so no load takes what is left
// for a package.
class FlashCutShort : public FlashDriver, public ::testing::WithParamInterface<int> {};

TEST_P(FlashCutShort, LeavesTheHeaderErased)
{
    const std::vector<uint8_t> data = pattern(3 * 4096 + 100, 5);
    std::vector<unsigned char> src(data.begin(), data.end());
    // The old contents are all zero bits, so a header page of 0xFF can only come from an erase
    // during the write cut short.
    const std::vector<uint8_t> before(data.size(), 0x00);
    flash.load(4 * 4096, before);
    // The callback calls of a whole write (each command is a select, a
    // transfer and a release).
    ASSERT_EQ(driver.P25QWriteCurve(4, src.data(), static_cast<int>(src.size())), 0);
    // The first, complete write serves as the measure. It has to run before the command list is
    // cleared, and the flash is then set back to the old contents for the second write.
    const int calls = 3 * static_cast<int>(flash.commands().size());
    flash.load(4 * 4096, before);
    flash.clearCommands();
    // The call at GetParam() per cent of them fails, and every later one.
    flash.failAt(calls * GetParam() / 100, ITA_SPI_ERROR, true);
    EXPECT_NE(driver.P25QWriteCurve(4, src.data(), static_cast<int>(src.size())), 0);
    EXPECT_EQ(flash.bytes(4 * 4096, 256), std::vector<uint8_t>(256, 0xFF));
}

// The lowest value must still fall after the erase of the first sector, as the test expects 0xFF
// over old zeros; the highest must fall before the header page is programmed.
INSTANTIATE_TEST_SUITE_P(Percent, FlashCutShort, ::testing::Values(5, 30, 60, 90, 97));

// Time-outs: the erase from its start, each page from its own start.
struct TimeoutCase {
    const char *name;
    int eraseMs;
    int pageMs;
    int bytes;
    int result;
    const char *line;
};

// An empty line in a case means that no time-out may be logged. A page of 1.5 s is too long both
// as a full page (512 bytes are two of them) and as a short last one (100 bytes), and each has its
// own message. The 1,172 short pages take 1,172 * 3 = 3,516 ms together, which passes only because
// every page starts its own limit.
class FlashTimeout : public FlashDriver, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(FlashTimeout, WithinOrPast)
{
    const TimeoutCase &c = GetParam();
    flash.setEraseMs(c.eraseMs);
    flash.setPageMs(c.pageMs);
    std::vector<unsigned char> src(static_cast<size_t>(c.bytes), 0x5A);
    EXPECT_EQ(driver.P25QProgramSector(1, src.data(), c.bytes), c.result);
    if (c.line[0] != '\0') {
        EXPECT_TRUE(logged(c.line));
    } else {
        EXPECT_FALSE(logged("timeout"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Times, FlashTimeout,
    ::testing::Values(TimeoutCase{"erase of 2.9 s", 2900, 1, 256, 0, ""},
                      TimeoutCase{"erase of 3.5 s", 3500, 1, 256, ITA_ERROR, "P25QEraseSector timeout error."},
                      TimeoutCase{"page of 1.5 s", 40, 1500, 512, ITA_WAIT_TIMEOUT, "P25QProgramSector timeout error."},
                      TimeoutCase{"last page of 1.5 s", 40, 1500, 100, ITA_WAIT_TIMEOUT,
                                  "P25QProgramSector timeout2 error."},
                      // 1,172 pages of 3 ms each: far more than one page's limit in all.
                      TimeoutCase{"300 KB of short pages", 40, 3, 300000, 0, ""}),
    CaseName());

TEST_F(FlashDriver, EraseTimesOutAfterThreeSeconds)
{
    flash.setEraseMs(1000000);
    const uint32_t start = porting_get_ms();
    EXPECT_EQ(driver.P25QEraseSector(1), ITA_ERROR);
    const uint32_t took = porting_get_ms() - start;
    EXPECT_GT(took, 3000u);
    // The driver notices the limit at a poll, so it may overrun by a little but not by much.
    EXPECT_LT(took, 3010u);
}

TEST_F(FlashDriver, BusyChipIsNotInitialised)
{
    flash.setStuckBusy(true);
    EXPECT_EQ(driver.P25QInit(), ITA_ERROR);
    EXPECT_TRUE(logged("P25QInit P25Q128FV_FSR_BUSY.2"));
}

// Chip-select and transfer failures: each is returned and nothing follows it;
// a transfer that fails still releases the select.
struct SelectCase {
    const char *name;
    int failAt;  // callback call: 0 select, 1 transfer, 2 release
    const char *line;
    std::vector<uint8_t> codes;
    bool stillSelected;
};

class FlashSelect : public FlashDriver, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(FlashSelect, FailureIsReturned)
{
    // The count starts at 0 and covers select, transfer and release of the first command. A failed
    // select or transfer leaves no command in the record; after a failed release 0x66 has been
    // received and the chip remains selected.
    flash.failAt(GetParam().failAt, -77);
    EXPECT_EQ(driver.P25QInit(), -77);
    EXPECT_TRUE(logged(GetParam().line));
    EXPECT_EQ(flash.selected(), GetParam().stillSelected);
    EXPECT_EQ(codes(), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Calls, FlashSelect,
                         ::testing::Values(SelectCase{"select", 0, "P25QInit P25QCSEnable failed.-77", {}, false},
                                           SelectCase{"transfer", 1, "P25QInit SPIWrite failed.-77", {}, false},
                                           SelectCase{"release", 2, "P25QInit P25QCSDisable failed.-77", {0x66}, true}),
                         CaseName());

TEST_F(FlashDriver, MissingCallbacksGiveUnregistered)
{
    std::vector<unsigned char> b(16);
    // The plus turns each lambda into a plain function pointer. Without it the three have
    // different types and the list has no common element type.
    for (auto clear : {+[](ITA_REGISTRY &r) { r.InternalFlashPrepare = nullptr; },
                       +[](ITA_REGISTRY &r) { r.InternalFlashDone = nullptr; },
                       +[](ITA_REGISTRY &r) { r.SPITransmit = nullptr; }}) {
        // Attaching again puts back the callback removed in the previous round, so just one is
        // missing at a time.
        flash.attach(registry);
        clear(registry);
        EXPECT_EQ(driver.P25QInit(), ITA_HAL_UNREGISTER);
        EXPECT_EQ(driver.P25QGetStatus(), ITA_HAL_UNREGISTER);
        // Reading a sector reports a missing callback as an SPI error, unlike the other operations
        // here.
        EXPECT_EQ(driver.P25QReadSector(0, b.data(), 16), ITA_SPI_ERROR);
        EXPECT_EQ(driver.P25QEraseSector(1), ITA_HAL_UNREGISTER);
    }
    EXPECT_TRUE(flash.commands().empty());
    // A driver without a registry must answer like one with a missing callback, and not follow the
    // null pointer.
    Flash120 none(nullptr, 0);
    EXPECT_EQ(none.P25QInit(), ITA_HAL_UNREGISTER);
    EXPECT_EQ(none.P25QCSEnable(), ITA_HAL_UNREGISTER);
}

}  // namespace
