// The meter link as the device starts it: multimeter_init powers the simulated
// chip through GPIO 103, opens its port and starts the receive thread. The
// thread lives until the process ends, so the whole suite shares one start.
#include "sim/sim_fixture.h"

#include "SimMeter.h"
#include "board_pwm.h"
#include "dvom_7502.h"
#include "multimeter.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

struct Decoded {
    uint8_t gears, state;
    float value;
};

// Never destroyed: the receive thread still decodes while the process exits.
std::mutex &decoded_mutex = *new std::mutex;
std::vector<Decoded> &decoded = *new std::vector<Decoded>;

void record_decode(void)
{
    Dvom_Uart_RX_Dispose();
    _dvom_obj o;
    dvom_snapshot(&o);
    std::lock_guard<std::mutex> lock(decoded_mutex);
    decoded.push_back({o.gears, o.numerical_state, o.current.value});
}

std::vector<Decoded> decoded_so_far()
{
    std::lock_guard<std::mutex> lock(decoded_mutex);
    return decoded;
}

class MeterThread : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/meterlink.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = new std::string(tmpl);
        ASSERT_EQ(sim_board_init(root_->c_str()), 0);
        ASSERT_EQ(board_pwm_export(), 0);  // the gear change beeps
        chip_ = new SimMeter;
        ASSERT_TRUE(chip_->ok());
        ASSERT_EQ(chip_->place_at(*root_ + MULTIMETER_UART_PATH), 0);
        // The chip talks only while its power line is high.
        chip_->set_power_probe([] { return sim_board_gpio_int(gpio_pd7_multimeter, "value") == 1; });
        ASSERT_EQ(chip_->start(), 0);
        ASSERT_EQ(multimeter_init(), 0);
        dvom_uart_rx_data_processing_signal = record_decode;
    }
    // The chip, its port and the receive thread stay until the process ends;
    // the open port outlives its link in the root.
    static void TearDownTestSuite()
    {
        std::error_code ec;
        if (root_)
            std::filesystem::remove_all(*root_, ec);
    }

    void SetUp() override
    {
        ASSERT_NE(chip_, nullptr);
        chip_->set_function(0);
        chip_->clear_log();
        dvom_reset();
        std::lock_guard<std::mutex> lock(decoded_mutex);
        decoded.clear();
    }

    static _dvom_obj snap()
    {
        _dvom_obj o;
        dvom_snapshot(&o);
        return o;
    }
    // Waits for `cond` on the record; the time it took, or -1 ms.
    template <typename Cond>
    static std::chrono::milliseconds wait_for(Cond cond, int timeout_ms)
    {
        auto t0 = Clock::now();
        while (Clock::now() - t0 < std::chrono::milliseconds(timeout_ms)) {
            if (cond(snap()))
                return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::chrono::milliseconds(-1);
    }

    static std::string *root_;
    static SimMeter *chip_;
};

std::string *MeterThread::root_ = nullptr;
SimMeter *MeterThread::chip_ = nullptr;

TEST_F(MeterThread, InitPowersTheChipAndItsFramesAreDecoded)
{
    EXPECT_EQ(sim_board_gpio_text(gpio_pd7_multimeter, "direction"), "out");
    EXPECT_EQ(sim_board_gpio_int(gpio_pd7_multimeter, "value"), 1);
    EXPECT_GE(wait_for([](const _dvom_obj &o) { return o.response == 1; }, 1000).count(), 0);
    EXPECT_EQ(snap().numerical_state, DVOM_STATE_AUTO);
}

TEST_F(MeterThread, ReadingIsDecodedWithin300ms)
{
    chip_->set_display(0, SimMeterDisplay::number(7.89, 2, SIM_METER_DC));
    auto took = wait_for([](const _dvom_obj &o) { return o.current.value == 7.89f; }, 1000);
    EXPECT_GE(took.count(), 0);
    EXPECT_LE(took.count(), 300);
    chip_->set_display(0, SimMeterDisplay::text("AUto"));
}

TEST_F(MeterThread, GearChangeRoundTripWithoutOldFrames)
{
    chip_->set_display(0, SimMeterDisplay::text("AUto"));
    chip_->set_display(eGears_DCV, SimMeterDisplay::number(12.34, 2, SIM_METER_DC));
    ASSERT_GE(wait_for([](const _dvom_obj &o) { return o.response == 1; }, 1000).count(), 0);
    // Let Auto frames pile up in the port, as they do between two reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Dvom_gears_set(eGears_DCV);
    ASSERT_TRUE(chip_->wait_for_commands(1, 1000));
    EXPECT_EQ(chip_->commands(), std::vector<uint16_t>{0x050C});
    EXPECT_EQ(chip_->function(), eGears_DCV);
    EXPECT_GE(wait_for([](const _dvom_obj &o) { return o.current.value == 12.34f; }, 1000).count(), 0);
    _dvom_obj o = snap();
    EXPECT_STREQ(unit_str[o.current.unit_], "V");
    EXPECT_FLOAT_EQ(o.max.value, 12.34f);
    for (const Decoded &d : decoded_so_far())
        EXPECT_FALSE(d.gears == eGears_DCV && d.state == DVOM_STATE_AUTO) << "an Auto frame read as DCV";
}

TEST_F(MeterThread, GarbageBurstRecovers)
{
    chip_->set_display(0, SimMeterDisplay::number(3.21, 2, SIM_METER_DC));
    ASSERT_GE(wait_for([](const _dvom_obj &o) { return o.current.value == 3.21f; }, 1000).count(), 0);
    Bytes garbage;
    for (int i = 0; i < 200; ++i)
        garbage.push_back(static_cast<uint8_t>((i * 61 + 0xAA) & 0xFF));
    chip_->set_display(0, SimMeterDisplay::number(6.54, 2, SIM_METER_DC));
    ASSERT_TRUE(chip_->write_raw(garbage));
    // Recovery is about resynchronising, not speed: on a loaded machine the
    // sanitised receive thread needed more than 300 ms to reach the next frame.
    EXPECT_GE(wait_for([](const _dvom_obj &o) { return o.current.value == 6.54f; }, 1000).count(), 0);
}

}  // namespace
