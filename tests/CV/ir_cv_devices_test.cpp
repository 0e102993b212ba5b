// The glue's device set-up and the callbacks that carry the library's
// transfers: sensor converter, shutter motor, SPI port, capture device.
#include "hardware_fixture.h"
#include "sim_board.h"
#include "board_dev.h"
#include "gpio.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

// Ties a sensor to its converter input and to the first configuration byte expected for it. That
// byte rises by 0x10 with the input: input 0 gives 0xC3, input 1 gives 0xD3 and input 2 gives
// 0xE3.
struct SensorCase {
    const char *name;
    ITA_TEMP_TYPE type;
    int input;
    uint8_t config_high;
};

class SensorReading : public HardwareTest, public ::testing::WithParamInterface<SensorCase> {};

TEST_P(SensorReading, OneSingleShotConversionPerReading)
{
    const SensorCase &c = GetParam();
    // Three different temperatures, so that a reading from the wrong input can be told apart by
    // its code.
    hw->withDetector([](SimDetector &d) { d.sensors().setTemps({31.0, 27.0, 33.0}); });
    ir_i2c_init();
    // Cleared after the set-up, so the transfers counted below belong to the reading alone.
    hw->adc().clearTransfers();
    // The outputs start at values the callback should not produce: a change of kind shows that it
    // was written, and an untouched -99.0 shows that no temperature was filled in, since the
    // result is a raw code.
    ITA_SENSOR_VALUE kind = ITA_TEMP_VALUE;
    int value = -99;
    float temp = -99.0f;
    const ITA_RESULT rc = ir_i2c_getsensortemp(1, c.type, &kind, &value, &temp, nullptr);
    const int expected = hw->inputCode(c.input);
    // Zero is what an unknown sensor answers, so a positive code is needed for the comparisons
    // below to mean anything.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(rc, expected);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(kind, ITA_AD_VALUE);
    EXPECT_FLOAT_EQ(temp, -99.0f);
    const auto t = hw->adc().transfers();
    // A reading is a write of register number and two configuration bytes, a write of register
    // number 0, and a two-byte read. The count is asserted first because the entries are then
    // indexed.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].write);
    EXPECT_EQ(t[0].bytes, (Bytes{0x01, c.config_high, 0xE3}));
    EXPECT_TRUE(t[1].write);
    EXPECT_EQ(t[1].bytes, Bytes{0x00});
    EXPECT_FALSE(t[2].write);
    EXPECT_EQ(t[2].bytes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, SensorReading,
                         ::testing::Values(SensorCase{"shutter_input_2", ITA_SHUTTER_TEMP, 2, 0xE3},
                                           SensorCase{"fpa_input_1", ITA_FPA_TEMP, 1, 0xD3},
                                           SensorCase{"lens_input_0", ITA_LENS_TEMP, 0, 0xC3}),
                         CaseName());

TEST_F(HardwareTest, UnknownSensorAnswersZeroWithoutAReading)
{
    ir_i2c_init();
    hw->adc().clearTransfers();
    ITA_SENSOR_VALUE kind = ITA_TEMP_VALUE;
    int value = -99;
    // 7 is none of the three sensors. The kind is still set, but the value keeps its -99 and no
    // transfer goes out; the null temperature pointer is accepted.
    EXPECT_EQ(ir_i2c_getsensortemp(1, static_cast<ITA_TEMP_TYPE>(7), &kind, &value, nullptr, nullptr), 0);
    EXPECT_EQ(value, -99);
    EXPECT_EQ(kind, ITA_AD_VALUE);
    EXPECT_TRUE(hw->adc().transfers().empty());
}

TEST_F(HardwareTest, SilentConverterReadsMinusOne)
{
    ir_i2c_init();
    // The converter goes silent only after ir_i2c_init, which ends the process if it can't open or
    // address the device. The failure therefore falls on the conversion, and -1 comes back both as
    // the result and in the value.
    hw->adc().setPresent(false);
    int value = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ir_i2c_getsensortemp(1, ITA_FPA_TEMP, nullptr, &value, nullptr, nullptr), -1);
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "ADC config failed"));
    EXPECT_EQ(value, -1);
    // Input 3 belongs to none of the three sensors, so this checks the failure in the raw read
    // itself.
    EXPECT_EQ(read_adc_raw(3), -1);
}

// Built on GlueTest because no simulated converter may be installed here. ir_i2c_init exits the
// process, so each expectation runs it in a child.
TEST_F(GlueTest, MissingOrUnaddressableConverterEndsTheProcess)
{
    // In this style the child starts the test binary anew instead of going on from a fork, which
    // matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ir_i2c_init(), ::testing::ExitedWithCode(1), "Failed to open I2C device");
    std::filesystem::create_directories(at("/dev"));
    // A plain file can be opened but refuses the I2C address request, which leads to the second of
    // the two exits.
    write_text(at("/dev/i2c-3"), "");
    EXPECT_EXIT(ir_i2c_init(), ::testing::ExitedWithCode(1), "Failed to set I2C address");
}

TEST_F(HardwareTest, ShutterLinesComeUpIdleWithTheDriverAwake)
{
    sim_board_clear_writes();
    EXPECT_TRUE(has(printed([] { init_shutterControl_gpio(); }), "init_shutterControl_gpio success"));
    const std::vector<std::string> expected = {
        "/sys/class/gpio/export=100", "/sys/class/gpio/export=101", "/sys/class/gpio/export=102",
        "/sys/class/gpio/gpio100/direction=out", "/sys/class/gpio/gpio101/direction=out",
        "/sys/class/gpio/gpio102/direction=out", "/sys/class/gpio/gpio100/value=1",
        "/sys/class/gpio/gpio101/value=0", "/sys/class/gpio/gpio102/value=0"};
    EXPECT_EQ(sim_board_writes(), expected);
}

TEST_F(HardwareTest, ShutterExportFailureStopsTheSetUp)
{
    ASSERT_EQ(gpio_export(101), 0);
    sim_board_clear_writes();
    testing::internal::CaptureStderr();
    EXPECT_EQ(init_shutterControl_gpio(), 1);
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "Export GPIO out failed"));
    EXPECT_EQ(sim_board_writes(), std::vector<std::string>{"/sys/class/gpio/export=100"});
}

// The levels are strings because they are compared with the text written to the GPIO value files.
// min_ms is the shortest accepted pulse.
struct PulseCase {
    const char *name;
    ITA_SHUTTER_STATUS status;
    const char *in1;
    const char *in2;
    int min_ms;
    bool closed_after;
};

class ShutterPulse : public HardwareTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(ShutterPulse, DrivesTheMotorLongEnoughThenRests)
{
    const PulseCase &c = GetParam();
    printed([] { init_shutterControl_gpio(); });
    // Starts the shutter in the opposite state. Closing an already closed shutter would leave
    // nothing to move, and the check of `moved` below needs a real change.
    hw->withDetector([&](SimDetector &d) { d.sensors().shutterControl(c.closed_after ? ITA_STATUS_OPEN : ITA_STATUS_CLOSE); });
    sim_board_clear_writes();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(shutterControl(1, c.status, nullptr), ITA_OK);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Only a lower bound is checked, because the scheduler may stretch a sleep. The cast drops the
    // fraction, so 12.9 ms counts as 12 and still passes.
    EXPECT_GE(ms.count(), c.min_ms);
    const std::vector<std::string> expected = {
        "/sys/class/gpio/gpio100/value=1", std::string("/sys/class/gpio/gpio101/value=") + c.in1,
        std::string("/sys/class/gpio/gpio102/value=") + c.in2, "/sys/class/gpio/gpio100/value=1",
        "/sys/class/gpio/gpio101/value=0", "/sys/class/gpio/gpio102/value=0"};
    EXPECT_EQ(sim_board_writes(), expected);
    const auto pulses = hw->motor().pulses();
    ASSERT_EQ(pulses.size(), 1u);
    // The motor model measures in microseconds, so 12 ms becomes 12000.
    EXPECT_GE(pulses[0].durationUs, c.min_ms * 1000);
    EXPECT_TRUE(pulses[0].moved);
    EXPECT_EQ(hw->withDetector([](SimDetector &d) { return d.sensors().shutterClosed(); }), c.closed_after);
}

INSTANTIATE_TEST_SUITE_P(Table, ShutterPulse,
                         ::testing::Values(PulseCase{"close_12ms", ITA_STATUS_CLOSE, "1", "0", 12, true},
                                           PulseCase{"open_40ms", ITA_STATUS_OPEN, "0", "1", 40, false}),
                         CaseName());

TEST_F(HardwareTest, CompensateMovesNothing)
{
    printed([] { init_shutterControl_gpio(); });
    sim_board_clear_writes();
    EXPECT_EQ(shutterControl(1, ITA_STATUS_COMPENSATE, nullptr), ITA_OK);
    EXPECT_TRUE(sim_board_writes().empty());
}

TEST_F(HardwareTest, SpiSetUpKeepsModeAndWordSizeAndSetsTheClock)
{
    const std::string out = printed([] { EXPECT_EQ(ir_spi_init(), 0); });
    EXPECT_TRUE(has(out, "spi mode: 0x0\n"));
    EXPECT_TRUE(has(out, "bits per word: 8\n"));
    EXPECT_TRUE(has(out, "max speed: 500000 Hz (500 KHz)\n"));
    EXPECT_EQ(hw->spi().maxSpeedHz(), 500000u);

    // The write frame sends 0x22 for 0x10. The read frame names 0x10 again, and the value comes
    // back in the fourth byte, so the two callbacks are checked against each other.
    unsigned char write_frame[3] = {0xAF, 0x10, 0x22};
    EXPECT_EQ(ir_spi_write(1, write_frame, 3, nullptr), ITA_OK);
    unsigned char read_frame[4] = {0xBC, 0x10, 0x00, 0x00};
    unsigned char rx[4] = {0};
    EXPECT_EQ(ir_spi_transfer(1, read_frame, rx, 4, nullptr), ITA_OK);
    EXPECT_EQ(rx[3], 0x22);
    // The transfer must carry the clock and word size found at set-up, not just leave them
    // configured on the port.
    EXPECT_EQ(hw->spi().lastTransferSpeedHz(), 500000u);
    EXPECT_EQ(hw->spi().lastTransferBits(), 8);

    // The failure is armed before each of the two calls, so that both callbacks are seen to hand
    // the detector's SPI error on to the library.
    hw->withDetector([](SimDetector &d) { d.registers().failAt(0, ITA_SPI_ERROR); });
    EXPECT_EQ(ir_spi_write(1, write_frame, 3, nullptr), ITA_SPI_ERROR);
    hw->withDetector([](SimDetector &d) { d.registers().failAt(0, ITA_SPI_ERROR); });
    EXPECT_TRUE(has(printed([&] { EXPECT_EQ(ir_spi_transfer(1, read_frame, rx, 4, nullptr), ITA_SPI_ERROR); }),
                    "ir_spi_transfer"));
}

TEST_F(HardwareTest, SpiSetUpFailureClosesThePort)
{
    // One failing request is enough to hit the first step, reading the mode. The port was already
    // open by then, so the -1 checked below shows that it was given up.
    hw->spi().failSetupRequests(1);
    EXPECT_TRUE(has(printed([] { EXPECT_EQ(ir_spi_init(), -1); }), "SPI_IOC_RD_MODE error......\n "));
    EXPECT_EQ(ir_spi_fb, -1);
    // With the simulated devices gone, the open itself fails, which has its own message.
    hw->uninstall();
    EXPECT_TRUE(has(printed([] { EXPECT_EQ(ir_spi_init(), -1); }), "open file err"));
}

TEST_F(HardwareTest, CaptureSetUpQueuesFiveMappedBuffers)
{
    const std::string out = printed([] { EXPECT_EQ(ir_video_init(), 0); });
    EXPECT_TRUE(has(out, " Querey device capabilities succeed"));
    EXPECT_TRUE(has(out, " fmt.fmt.pix.width = 240\n"));
    EXPECT_TRUE(has(out, " fmt.fmt.pix.height = 92\n"));
    EXPECT_TRUE(has(out, " nplanes = 1\n"));
    EXPECT_EQ(n_buffers, 5);
    EXPECT_EQ(hw->capture().queuedCount(), 5);
    for (int i = 0; i < n_buffers; ++i) {
        EXPECT_NE(buffers[i].start[0], nullptr);
        // One plane holds the whole frame: 240 × 92 = 22080 bytes.
        EXPECT_EQ(buffers[i].length[0], 240u * 92u);
    }
}

// A capture device that maps nothing, or reports a format without planes.
class BrokenCapture : public SimCaptureDevice {
public:
    enum class Break { Map, NoPlanes };
    // The sink given to the base does nothing, since set-up is refused before a frame's contents
    // could matter.
    explicit BrokenCapture(Break what) : SimCaptureDevice([](uint8_t *, size_t) {}), what_(what) {}
    int ioctl(int fd, unsigned long request, void *arg) override
    {
        // The base answers first, so requests other than the format query behave as on the working
        // device. The plane count is changed only in a successful answer.
        const int rc = SimCaptureDevice::ioctl(fd, request, arg);
        if (rc == 0 && request == VIDIOC_G_FMT && what_ == Break::NoPlanes)
            static_cast<v4l2_format *>(arg)->fmt.pix_mp.num_planes = 0;
        return rc;
    }
    void *map(int fd, size_t len, off_t offset) override
    {
        // The requests still succeed in this mode, so the fault first shows when a buffer is
        // mapped.
        return what_ == Break::Map ? nullptr : SimCaptureDevice::map(fd, len, offset);
    }

private:
    Break what_;
};

// Without a mapped plane the frame thread would hand the library a null frame.
TEST_F(GlueTest, CaptureSetUpRefusesBuffersItCannotUse)
{
    for (auto what : {BrokenCapture::Break::Map, BrokenCapture::Break::NoPlanes}) {
        BrokenCapture dev(what);
        board_dev_install(IR_VIDEO_DEVICE, &dev);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ir_video_init(), -1);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // A refused set-up must leave neither an open descriptor nor a buffer list behind, as the
        // next round of the loop starts from these globals.
        EXPECT_EQ(ir_video_fd, -1);
        EXPECT_EQ(buffers, nullptr);
        // The device lives on this loop's stack, so it is taken out of the board's table before it
        // is destroyed; otherwise the table would keep a dangling pointer.
        board_dev_install(IR_VIDEO_DEVICE, nullptr);
    }
}

TEST_F(GlueTest, CaptureSetUpWithoutADevice)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(ir_video_init(), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR(ir_video_init): open /dev/video0 failed"),
              std::string::npos);
    std::filesystem::create_directories(at("/dev"));
    // An ordinary file opens but answers no video request. A failed capability query is only
    // reported and set-up goes on; the failure to select input 0 then comes with the result -1,
    // which is why both messages are expected.
    write_text(at("/dev/video0"), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ir_video_init(), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Query device capabilities fail!!!"), std::string::npos);
    EXPECT_NE(out.find(" VIDIOC_S_INPUT failed! s_input: 0"), std::string::npos);
    EXPECT_EQ(ir_video_fd, -1);
}

}  // namespace
