// The simulated meter chip as the firmware meets it on the slave side of its
// pseudo-terminal: frames of the scripted display, acknowledgements, function
// changes, and the command log.
#include "SimMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SimMeterFrame, EncodesTheDisplayAsTheChipSendsIt)
{
    EXPECT_EQ(sim_meter_encode(SimMeterDisplay::number(12.34, 2, SIM_METER_DC)),
              (Bytes{0x5A, 0xA5, 0x02, 0xAA, 0x9D, 0x4F, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00}));
    // The sign is bit 0x10 of byte 2: the same reading without the minus has 0x02 there.
    EXPECT_EQ(sim_meter_encode(SimMeterDisplay::number(-12.34, 2, SIM_METER_DC))[2], 0x12);
    EXPECT_EQ(sim_meter_encode(SimMeterDisplay::number(1999.9, 1)),
              (Bytes{0x5A, 0xA5, 0xC8, 0xCF, 0xCF, 0xDF, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00}));
    // Zeros fill up to the digit before the decimal point and blanks fill the rest: 0.5 with three
    // decimals is 500, shown as "0500", while 1.5 with one decimal is 15, shown with two blanks in
    // front.
    EXPECT_EQ(SimMeterDisplay::number(0.5, 3).symbols, "0500");
    EXPECT_EQ(SimMeterDisplay::number(1.5, 1).symbols, "  15");
    SimMeterDisplay ac = SimMeterDisplay::number(230.0, 1, SIM_METER_AC | SIM_METER_MILLI | SIM_METER_KILO);
    ac.frequency = 0x1F40;
    ac.alt_header = true;
    Bytes f = sim_meter_encode(ac);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 2), (Bytes{0xAA, 0x55}));
    // Only the masked bits are judged in these two bytes; their other bits are left unchecked.
    EXPECT_EQ(f[2] & 0x01, 0x01);
    EXPECT_EQ(f[6] & 0x70, 0x40);
    EXPECT_EQ(f[7], 0x01);
    // The frequency takes the last two bytes, high byte first.
    EXPECT_EQ(Bytes(f.begin() + 10, f.end()), (Bytes{0x1F, 0x40}));
    // The command follows the header high byte first, and the last byte is the sum of its two
    // bytes: 0x05 + 0x0C = 0x11.
    EXPECT_EQ(sim_meter_ack_bytes(0x050C), (Bytes{0xAA, 0x55, 0x05, 0x0C, 0, 0, 0, 0xAA, 0, 0x11}));
}

// Runs the chip on its own thread and plays the firmware on the slave side. The slave is opened
// before the chip starts, so a reader is there from the first frame, and the chip is stopped
// before the descriptor is closed.
class SimMeterChip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(chip_.ok());
        // O_NOCTTY keeps the terminal from becoming the test's controlling one, and O_NONBLOCK
        // keeps a read from hanging when no bytes are there.
        fd_ = open(chip_.slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd_, 0);
        // A short period puts several frames into each listening window: about five in 50 ms.
        chip_.set_period_ms(10);
        ASSERT_EQ(chip_.start(), 0);
    }
    void TearDown() override
    {
        chip_.stop();
        if (fd_ >= 0)
            close(fd_);
    }
    // A failed assertion leaves only this helper, not the calling test, but the test still counts
    // as failed.
    void send(const Bytes &b) { ASSERT_EQ(write(fd_, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    // Everything the chip sends during `ms`.
    Bytes listen(int ms)
    {
        Bytes got;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            struct pollfd p = {fd_, POLLIN, 0};
            // Short waits let the loop look at the deadline about every 5 ms even when the chip is
            // silent. The full time is spent even when bytes arrive early.
            if (poll(&p, 1, 5) > 0) {
                uint8_t buf[256];
                ssize_t n = read(fd_, buf, sizeof buf);
                if (n > 0)
                    got.insert(got.end(), buf, buf + n);
            }
        }
        return got;
    }
    // Looks for the bytes anywhere, since a listening window can begin or end in the middle of a
    // frame.
    static bool contains(const Bytes &hay, const Bytes &needle)
    {
        return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
    }

    SimMeter chip_;
    int fd_ = -1;
};

TEST_F(SimMeterChip, StreamsTheDisplayOfItsFunction)
{
    chip_.set_display(0, SimMeterDisplay::number(1.23, 2, SIM_METER_DC));
    const Bytes want = sim_meter_encode(SimMeterDisplay::number(1.23, 2, SIM_METER_DC));
    // A loaded machine may hold the chip's thread back for a while.
    Bytes got;
    // The bytes of all rounds are kept together, so a frame split between two windows is still
    // found. The limit is 40 rounds of 50 ms, about two seconds.
    for (int i = 0; i < 40 && !contains(got, want); ++i) {
        const Bytes more = listen(50);
        got.insert(got.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(contains(got, want));
    EXPECT_GE(chip_.frames_sent(), 1u);
    chip_.set_streaming(false);
    // The first window swallows frames already under way; the next one covers five periods and
    // must stay empty.
    listen(30);
    EXPECT_TRUE(listen(50).empty());
}

TEST_F(SimMeterChip, FunctionSelectIsAcknowledgedThenShown)
{
    chip_.set_display(1, SimMeterDisplay::number(4.56, 2, SIM_METER_DC));
    listen(30);
    send(sim_meter_command_bytes(0x050C));
    Bytes got = listen(100);
    Bytes ack = sim_meter_ack_bytes(0x050C);
    auto at = std::search(got.begin(), got.end(), ack.begin(), ack.end());
    ASSERT_NE(at, got.end());
    // After the acknowledgement only the new function's frames.
    Bytes after(at + ack.size(), got.end());
    Bytes dcv = sim_meter_encode(SimMeterDisplay::number(4.56, 2, SIM_METER_DC));
    ASSERT_GE(after.size(), dcv.size());
    // A frame is 12 bytes long. One of the old function sent after the acknowledgement would stand
    // here and fail the comparison.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 12), dcv);
    EXPECT_EQ(chip_.function(), 1);
    EXPECT_EQ(chip_.commands(), std::vector<uint16_t>{0x050C});
}

// One exchange: the function the chip starts in, the raw bytes sent, and what must follow.
// `logged` lists the commands in order, and with `acked` false the chip must stay silent.
struct CommandCase {
    const char *name;
    int from;
    Bytes sent;  // bytes the firmware writes
    int function_after;
    std::vector<uint16_t> logged;
    bool acked;
};

class SimMeterCommands : public SimMeterChip, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SimMeterCommands, AnswerAndLog)
{
    const CommandCase &c = GetParam();
    // With streaming off, whatever arrives after the command is an acknowledgement, so the bytes
    // can be compared whole.
    chip_.set_streaming(false);
    chip_.set_function(c.from);
    listen(30);  // frames sent before streaming stopped
    send(c.sent);
    ASSERT_TRUE(chip_.wait_for_commands(c.logged.size(), 500));
    Bytes got = listen(50);
    EXPECT_EQ(chip_.function(), c.function_after);
    EXPECT_EQ(chip_.commands(), c.logged);
    // The raw record keeps noise and rejected frames too, while the command log holds only what
    // was accepted as a command.
    EXPECT_EQ(chip_.received(), c.sent);
    if (c.acked && !c.logged.empty())
        EXPECT_EQ(got, sim_meter_ack_bytes(c.logged.back()));
    else
        EXPECT_TRUE(got.empty());
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Being logged and being obeyed are separate: 0x02A0 leads from function 2 to 15, but from 1 it is
// logged without an answer or a change. The noise case holds a 0xAA that begins no header, so the
// chip must find the real one after it. The bad frame ends in 0x12 where 0x05 + 0x0C gives 0x11,
// so only the 0x050D behind it counts.
INSTANTIATE_TEST_SUITE_P(
    Commands, SimMeterCommands,
    ::testing::Values(
        CommandCase{"resistance", 0, sim_meter_command_bytes(0x050B), 2, {0x050B}, true},
        CommandCase{"calibration_from_resistance", 2, sim_meter_command_bytes(0x02A0), 15, {0x02A0}, true},
        CommandCase{"calibration_only_from_resistance", 1, sim_meter_command_bytes(0x02A0), 1, {0x02A0}, false},
        // 0x0509 selects non-contact voltage, except while calibrating.
        CommandCase{"temperature_trim_while_calibrating", 15, sim_meter_command_bytes(0x0509), 15, {0x0509}, true},
        CommandCase{"non_contact_voltage", 1, sim_meter_command_bytes(0x0509), 11, {0x0509}, true},
        CommandCase{"noise_before_the_header", 0, cat({{0x00, 0xAA, 0x13}, sim_meter_command_bytes(0x0514)}), 0,
                    {0x0514}, true},
        CommandCase{"bad_checksum_skipped", 0,
                    cat({{0xAA, 0x55, 0x05, 0x0C, 0, 0, 0, 0, 0, 0x12}, sim_meter_command_bytes(0x050D)}), 12,
                    {0x050D}, true},
        CommandCase{"unknown_command_logged_not_answered", 3, sim_meter_command_bytes(0x0777), 3, {0x0777},
                    false}),
    [](const ::testing::TestParamInfo<CommandCase> &i) { return std::string(i.param.name); });

TEST_F(SimMeterChip, SilentWithoutPower)
{
    // Atomic because the chip's thread may ask the probe while the test changes the value.
    std::atomic<bool> on{false};
    chip_.set_power_probe([&on] { return on.load(); });
    // Frames sent before the probe was read as off; a loaded machine may hold
    // the chip's thread back well past one period, so drain generously.
    listen(200);
    send(sim_meter_command_bytes(0x050C));
    EXPECT_TRUE(listen(60).empty());
    // A command sent while the power is off is not even logged.
    EXPECT_TRUE(chip_.commands().empty());
    on = true;
    Bytes got;
    for (int i = 0; i < 20 && got.empty(); ++i)
        got = listen(50);
    EXPECT_FALSE(got.empty());
    // The probe refers to the local `on`, and the chip runs until TearDown, so it must be taken
    // away before this function returns.
    chip_.set_power_probe(nullptr);
}

}  // namespace
