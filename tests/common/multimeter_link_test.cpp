// The meter link on a pseudo-terminal standing in for "/dev/ttyS1": port
// settings, the receive pass, commands on the wire, the debug dump, shut-down.
#include "sim/sim_fixture.h"

#include "SimMeter.h"
#include "board_pwm.h"
#include "board_serial.h"
#include "dvom_7502.h"
#include "gpio.h"
#include "multimeter.h"
#include "support/case_name.h"
#include "support/text_file.h"

#include <gmock/gmock.h>

#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;
using ::testing::HasSubstr;

// Forwards to Linux and keeps what set_opt asked for: a pseudo-terminal keeps
// parity and character size to itself (it always reports 8 bits, no parity).
class RecordingSerial : public LinuxSerialIo {
public:
    int flush_input(int fd) override
    {
        ++flushes;
        return LinuxSerialIo::flush_input(fd);
    }
    int set_attr_now(int fd, const struct termios *t) override
    {
        // The copy is taken before the call because reading the settings back from a
        // pseudo-terminal would not show the requested parity and size.
        asked = *t;
        ++sets;
        return LinuxSerialIo::set_attr_now(fd, t);
    }
    struct termios asked = {};
    int flushes = 0, sets = 0;
};

// Forwards to Linux, but a read waits (up to a second) until `gather` bytes have
// arrived: a pseudo-terminal hands a write over in pieces, and a pass must see
// the whole burst the chip sent, as a UART's receive buffer holds it.
class GatheringSerial : public LinuxSerialIo {
public:
    // Collects pieces until `want` bytes are in. If the time runs out it returns what has arrived,
    // possibly 0, so a test that asks for too many bytes fails on its expectations instead of
    // hanging.
    ssize_t read(int fd, void *buf, size_t len) override
    {
        size_t want = gather < len ? gather : len, got = 0;
        auto *p = static_cast<uint8_t *>(buf);
        // Each round adds 5 whether or not poll had to wait, so there are at most 200 rounds of up
        // to 5 ms each.
        for (int waited = 0; got < want && waited < 1000; waited += 5) {
            struct pollfd pf = {fd, POLLIN, 0};
            if (poll(&pf, 1, 5) != 1)
                continue;
            ssize_t n = LinuxSerialIo::read(fd, p + got, want - got);
            // An error or end of file after some bytes still hands those bytes over; the error
            // itself is returned only when nothing was collected.
            if (n <= 0)
                return got ? static_cast<ssize_t>(got) : n;
            got += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(got);
    }
    // Set this before each pass to the number of bytes just written. At 0 the read returns 0 at
    // once and leaves the port untouched.
    size_t gather = 0;
};

class MeterLink : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        ASSERT_TRUE(chip_.ok());
        // The decoder's record and the frame counter are static state that outlives a test, so
        // both are cleared before each one.
        dvom_reset();
        decoded() = 0;
    }
    void TearDown() override
    {
        // Swapping in -1 takes the descriptor over in one step. A test that has already shut the
        // link down leaves -1 here, and nothing is closed twice.
        int fd = uart_fd.exchange(-1);
        if (fd >= 0)
            close(fd);
        // The installed object can be gathering_, a member of this fixture, so the global pointer
        // has to be dropped before the fixture is destroyed.
        board_set_serial(nullptr);
        dvom_reset();
        dvom_uart_rx_data_processing_signal = nullptr;
        dvom_uart_tx_queue_enqueue = nullptr;
        dvom_uart_tx_data_write = nullptr;
        SimBoardTest::TearDown();
    }
    // Places the chip at "/dev/ttyS1", opens the port as the link does and
    // counts the frames it decodes.
    void open_port()
    {
        // The chip has to be in place first, since uart_init opens this path. The counting hook is
        // assigned after multimeter_install_hooks so that it is the one left in force; it still
        // calls Dvom_Uart_RX_Dispose, without which the frame would be counted but not decoded.
        ASSERT_EQ(chip_.place_at(at(MULTIMETER_UART_PATH)), 0);
        ASSERT_EQ(uart_init(), 0);
        multimeter_install_hooks();
        dvom_uart_rx_data_processing_signal = [] {
            ++decoded();
            Dvom_Uart_RX_Dispose();
        };
    }
    // A static reached through a function lets the hook, a lambda without captures, count without
    // a fixture object.
    static int &decoded()
    {
        static int n;
        return n;
    }
    static _dvom_obj snap()
    {
        _dvom_obj o;
        dvom_snapshot(&o);
        return o;
    }

    SimMeter chip_;
    GatheringSerial gathering_;
};

// The first four values after the name go into set_opt; the rest are the termios settings expected
// from them.
struct OptCase {
    const char *name;
    int speed, bits;
    char parity;
    int stop;
    speed_t rate;
    tcflag_t size;
    tcflag_t parity_flags;  // PARENB, PARODD as asked
    bool two_stop;
};

class MeterSetOpt : public MeterLink, public ::testing::WithParamInterface<OptCase> {
protected:
    // Whether this terminal keeps `rate` at all, set directly: qemu-user's
    // termios translation knows only some rates (not 2000000 or 3000000) and
    // hands the others on as 0.
    static bool terminal_keeps_rate(int fd, speed_t rate)
    {
        struct termios t;
        if (tcgetattr(fd, &t) != 0 || cfsetispeed(&t, rate) != 0 || cfsetospeed(&t, rate) != 0 ||
            tcsetattr(fd, TCSANOW, &t) != 0)
            return false;
        // tcsetattr reports success when any of the requested changes could be made, so the rate
        // counts as kept only if it reads back the same in both directions.
        return tcgetattr(fd, &t) == 0 && cfgetospeed(&t) == rate && cfgetispeed(&t) == rate;
    }
};

TEST_P(MeterSetOpt, AppliesTheSettings)
{
    const OptCase &c = GetParam();
    RecordingSerial rec;
    board_set_serial(&rec);
    int fd = open(chip_.slave_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // Probed before set_opt and through direct termios calls, so the recorder's counts stay at
    // zero and set_opt has the last word on the port's settings.
    const bool keeps_rate = terminal_keeps_rate(fd, c.rate);
    ASSERT_EQ(set_opt(fd, c.speed, c.bits, c.parity, c.stop), 0);
    EXPECT_EQ(rec.flushes, 1);
    EXPECT_EQ(rec.sets, 1);
    const struct termios &a = rec.asked;
    // The mask limits the comparison to the bits set_opt is responsible for. CLOCAL and CREAD are
    // expected in each case: ignore modem lines, enable the receiver.
    EXPECT_EQ(a.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CLOCAL | CREAD),
              c.size | c.parity_flags | (c.two_stop ? CSTOPB : 0) | CLOCAL | CREAD);
    // Parity checking and stripping to seven bits are asked for only together with a parity bit,
    // even when the case has eight data bits.
    EXPECT_EQ(a.c_iflag, (c.parity_flags & PARENB) ? (INPCK | ISTRIP) : 0u);
    EXPECT_EQ(cfgetospeed(&a), c.rate);
    EXPECT_EQ(cfgetispeed(&a), c.rate);

    // What the port holds now.
    struct termios t;
    // Stop bits, modes and timing are compared on the port itself; parity and character size are
    // left out because the pseudo-terminal does not report them as asked.
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop);
    EXPECT_EQ(t.c_iflag, a.c_iflag);
    EXPECT_EQ(t.c_oflag, 0u);
    EXPECT_EQ(t.c_lflag, 0u);
    // A blocking read waits for the first byte without limit; after it, VTIME counts tenths of a
    // second, so 100 allows a gap of 10 s between bytes.
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 100);
    close(fd);
    // The skip stands after the other checks, so only the two rate comparisons below are lost.
    // They use the copy in t, which stays valid after the close.
    if (!keeps_rate)
        GTEST_SKIP() << "this terminal does not keep the rate of " << c.name << " even when it is set directly "
                     << "(qemu-user passes only the rates it knows on to the host); the rate set_opt asked "
                     << "for is checked above";
    EXPECT_EQ(cfgetospeed(&t), c.rate);
    EXPECT_EQ(cfgetispeed(&t), c.rate);
}

// Unlisted values fall back instead of failing: 57600 gives B9600, 6 data bits give CS5, the
// letter 'x' gives no parity and 3 stop bits give one.
INSTANTIATE_TEST_SUITE_P(
    Ports, MeterSetOpt,
    ::testing::Values(OptCase{"meter_9600_8n1", 9600, 8, 'N', 1, B9600, CS8, 0, false},
                      OptCase{"unlisted_57600_gives_9600", 57600, 8, 'N', 1, B9600, CS8, 0, false},
                      OptCase{"even_two_stop_bits", 9600, 8, 'E', 2, B9600, CS8, PARENB, true},
                      OptCase{"odd_seven_bits", 115200, 7, 'O', 1, B115200, CS7, PARENB | PARODD, false},
                      OptCase{"unknown_letter_size_and_stop", 3000000, 6, 'x', 3, B3000000, CS5, 0, false},
                      OptCase{"two_megabaud", 2000000, 8, 'N', 2, B2000000, CS8, 0, true}),
    CaseName());

TEST_F(MeterLink, SetOptDiscardsWhatArrivedBefore)
{
    // O_NONBLOCK makes the final read return -1 on an empty port; without it the test would block
    // there when set_opt works.
    int fd = open(chip_.slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(chip_.write_raw({1, 2, 3, 4}));
    // Waits until the bytes have reached this end. Otherwise they could arrive after the flush and
    // be read although set_opt did discard the input.
    struct pollfd p = {fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    ASSERT_EQ(set_opt(fd, 9600, 8, 'N', 1), 0);
    uint8_t b;
    EXPECT_EQ(read(fd, &b, 1), -1);
    close(fd);
}

TEST_F(MeterLink, SetOptRefusesWhatIsNoTerminal)
{
    std::string file = at("/mnt/not_a_tty");
    std::filesystem::create_directories(at("/mnt"));
    write_text(file, "x");
    int fd = open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // Termios calls fail on a regular file, and set_opt has to pass that failure on.
    EXPECT_EQ(set_opt(fd, 9600, 8, 'N', 1), -1);
    close(fd);
}

TEST_F(MeterLink, WithoutAPortNothingIsReadAndCommandsFail)
{
    ::testing::internal::CaptureStdout();
    // No chip was placed at the port's path, so the open fails and uart_fd stays -1. The receive
    // pass and the write that follow must cope with that value.
    EXPECT_EQ(uart_init(), -1);
    multimeter_install_hooks();
    uart_rx_pass();
    uint8_t cmd[10] = {0xAA, 0x55, 0x05, 0x0C, 0, 0, 0, 0, 0, 0x11};
    dvom_uart_tx_data_write_test(cmd);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(uart_fd.load(), -1);
    EXPECT_THAT(out, HasSubstr("open uart /dev/ttyS1 err \n"));
    EXPECT_THAT(out, HasSubstr("write error\n"));
    EXPECT_EQ(snap().response, 0);
}

TEST_F(MeterLink, GearCommandGoesOutOnTheWire)
{
    ASSERT_EQ(chip_.start(), 0);
    // With streaming off, the frame written below is the only one the pass can find, which makes
    // the count of 1 exact.
    chip_.set_streaming(false);
    ASSERT_EQ(board_pwm_export(), 0);  // the gear change beeps
    open_port();
    ASSERT_TRUE(chip_.write_display(SimMeterDisplay::text("AUto")));
    uart_rx_pass();
    ASSERT_EQ(decoded(), 1);

    ::testing::internal::CaptureStdout();
    Dvom_gears_set(eGears_DCV);
    std::string out = ::testing::internal::GetCapturedStdout();
    // The log is compared only after the chip has taken the command in; comparing right after the
    // write could find it still empty.
    ASSERT_TRUE(chip_.wait_for_commands(1, 1000));
    EXPECT_EQ(chip_.received(), (Bytes{0xAA, 0x55, 0x05, 0x0C, 0, 0, 0, 0, 0, 0x11}));
    EXPECT_EQ(chip_.function(), eGears_DCV);
    // data_test holds the third and fourth bytes of the command, 0x05 and 0x0C, as one number. The
    // printed dump breaks the line after eight bytes.
    EXPECT_EQ(data_test, 0x050C);
    EXPECT_EQ(out, "gears set 1\ndata_test = 0x050C\n123send data:AA 55 05 0C 00 00 00 00 \n00 11 \ntx on\n");
}

TEST_F(MeterLink, BurstDecodesWholeFramesAndKeepsTheRest)
{
    board_set_serial(&gathering_);
    open_port();
    Bytes burst;
    for (double v : {1.0, 2.0, 3.0}) {
        Bytes f = sim_meter_encode(SimMeterDisplay::number(v, 2, SIM_METER_DC));
        burst.insert(burst.end(), f.begin(), f.end());
    }
    // A frame is 12 bytes, so 30 bytes hold two whole frames and half of the third. The first pass
    // must decode 2 and keep the 6 left over; the second pass completes them with the remaining 6.
    Bytes first(burst.begin(), burst.begin() + 30), rest(burst.begin() + 30, burst.end());
    ASSERT_TRUE(chip_.write_raw(first));
    gathering_.gather = first.size();
    uart_rx_pass();
    EXPECT_EQ(decoded(), 2);
    EXPECT_FLOAT_EQ(snap().current.value, 2.0f);
    ASSERT_TRUE(chip_.write_raw(rest));
    gathering_.gather = rest.size();
    uart_rx_pass();
    EXPECT_EQ(decoded(), 3);
    EXPECT_FLOAT_EQ(snap().current.value, 3.0f);
}

TEST_F(MeterLink, GarbageBurstThenFramesRecovers)
{
    board_set_serial(&gathering_);
    open_port();
    Bytes garbage;
    // The multiplier is odd, so the 120 values are all different: 0x5A, 0xBB, 0x1C and so on.
    for (int i = 0; i < 120; ++i)
        garbage.push_back(static_cast<uint8_t>((i * 97 + 0x5A) & 0xFF));
    garbage.insert(garbage.end(), {0x5A, 0xA5, 0x01});  // a header that leads nowhere
    ASSERT_TRUE(chip_.write_raw(garbage));
    gathering_.gather = garbage.size();
    uart_rx_pass();
    // Three equal frames are sent because leftover garbage may swallow the start of the burst. The
    // test therefore checks the final value and not how many frames were decoded.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(chip_.write_display(SimMeterDisplay::number(4.56, 2, SIM_METER_DC)));
    gathering_.gather = 3 * 12;
    uart_rx_pass();
    _dvom_obj o = snap();
    EXPECT_FLOAT_EQ(o.current.value, 4.56f);
    EXPECT_EQ(o.numerical_state, DVOM_STATE_NUMBER);
}

TEST_F(MeterLink, UninitPowersTheChipOffOnce)
{
    open_port();
    ASSERT_EQ(gpio_export(gpio_pd7_multimeter), 0);
    ASSERT_EQ(gpio_set_direction(gpio_pd7_multimeter, "out"), 0);
    ASSERT_EQ(gpio_write(gpio_pd7_multimeter, 1), 0);
    // Forgets the writes of the set-up above, so the first recorded write is the one
    // multimeter_Uninit makes: the power line going to 0.
    sim_board_clear_writes();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(multimeter_Uninit(), 0);
    EXPECT_EQ(uart_fd.load(), -1);
    // The second call finds the port closed and the GPIO unexported. It returns 1 and prints the
    // two failure lines instead of closing anything again.
    EXPECT_EQ(multimeter_Uninit(), 1);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "multimeter_Uninit success\nFailed to close UART\nUnexport GPIO out failed\n");
    EXPECT_EQ(sim_board_writes().front(), "/sys/class/gpio/gpio103/value=0");
}

TEST(MeterDump, EveryFieldAndUnknownIndices)
{
    // o.REL points at this local, so it has to live until the dump is printed.
    _dvom_numerical_content_obj ref = {1.5f, 3, 0, 1};
    _dvom_obj o = {};
    o.message = DVOM_MSG_GEARS | DVOM_MSG_VALUE | DVOM_MSG_MAXMIN;
    o.response = 1;
    o.gears = 15;
    // Values outside the name tables must print the "unknown" texts rather than index past them:
    // gear 16, state 11 and unit 22. Unit 16 is still known and prints ℃.
    o.gears_ = 16;
    o.numerical_state = 11;
    o.current = {12.34f, 2, 1, 22};
    o.temperature_range = 1;
    o.AC_V_frequency = 50;
    o.HOLD = 1;
    o.REL = &ref;
    // The decimals field sets the printed precision, so 1.5 with 3 decimals gives 1.500. NAN
    // prints as nan, and the blank unit leaves just spaces.
    o.max = {NAN, 0, 0, DVOM_UNIT_BLANK};
    o.min = {-0.5f, 1, 0, 16};
    ::testing::internal::CaptureStdout();
    print_dvom_obj(&o);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "_dvom_obj {\n"
              "  message: 档位显示更新, 数值显示更新, 最大最小值显示更新\n"
              "  response: 已响应\n"
              "  gears: 15\n"
              "  gears_: 16\n"
              "  gears_: 未知档位\n"
              "  numerical_state: 未知状态\n"
              "  current: { value=12.34, decimals=2, unit=未知单位 }\n"
              "  temperature_range: ℉\n"
              "  AC_V_frequency: 50 Hz\n"
              "  HOLD: ON\n"
              "  REL: { value=1.500, decimals=3, unit=V }\n"
              "  max: { value=nan, decimals=0, unit=  }\n"
              "  min: { value=-0.5, decimals=1, unit=℃ }\n"
              "  history: 尺寸=0x0, 曲线地址=[u8:(nil), u16:(nil)], 数值地址=(nil)\n"
              "  record: 数量=0, 地址=(nil)\n"
              "}\n");
    ::testing::internal::CaptureStdout();
    // A null pointer prints the bare word without a line break.
    print_numerical_content(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "NULL");
}

}  // namespace
