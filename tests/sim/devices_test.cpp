// The simulated detector devices as the kernel interfaces they stand for:
// capture queue, sensor converter and shutter motor.
#include "SimAdc.h"
#include "SimCaptureDevice.h"
#include "SimShutterMotor.h"
#include "board_dev.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/select.h>

namespace {

// The tests use the simulated devices through the board_dev layer with the same open, ioctl, read
// and write calls as a real driver's client, after installing each one under its device path; the
// shutter motor is driven directly by line changes. The capture fixture requests two buffers and
// queues both, so a test only has to start the stream. Capture pacing runs in real time and is
// observed with select(), whereas the converter and the motor take a clock function, so their
// tests step time by hand. Descriptors are closed before their device is uninstalled.
class Capture : public ::testing::Test {
protected:
    void SetUp() override
    {
        board_dev_install("/dev/video0", &dev);
        fd = board_dev_open("/dev/video0", O_RDWR | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        v4l2_requestbuffers req{};
        req.count = 2;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
        req.memory = V4L2_MEMORY_MMAP;
        ASSERT_EQ(board_dev_ioctl(fd, VIDIOC_REQBUFS, &req), 0);
        for (uint32_t i = 0; i < 2; ++i)
            ASSERT_EQ(queue(i), 0);
    }
    void TearDown() override
    {
        board_dev_close(fd);
        board_dev_install("/dev/video0", nullptr);
    }
    int queue(uint32_t index)
    {
        v4l2_buffer b = buffer();
        b.index = index;
        return board_dev_ioctl(fd, VIDIOC_QBUF, &b);
    }
    // A multi-planar buffer needs a caller-supplied plane array. All buffers built here share the
    // fixture's one array, so plane details must be read before the next call overwrites them.
    v4l2_buffer buffer()
    {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
        b.memory = V4L2_MEMORY_MMAP;
        b.length = 1;
        b.m.planes = planes;
        return b;
    }
    int stream(unsigned long request)
    {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
        return board_dev_ioctl(fd, request, &type);
    }
    int readable(int timeout_ms)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        // select() takes seconds and microseconds separately: 3000 ms becomes 3 s and 0 us.
        timeval tv = {timeout_ms / 1000, (timeout_ms % 1000) * 1000};
        return select(fd + 1, &set, nullptr, nullptr, &tv);
    }

    int frames = 0;
    // Fills the whole frame with its ordinal, so checking the last byte shows both which frame
    // arrived and that it was filled to the end.
    SimCaptureDevice dev{[this](uint8_t *f, size_t len) {
        ++frames;
        std::fill(f, f + len, static_cast<uint8_t>(frames));
    }};
    int fd = -1;
    v4l2_plane planes[VIDEO_MAX_PLANES]{};
};

TEST_F(Capture, FramesBecomeDueAtThePace)
{
    dev.setPeriodUs(1000000);
    ASSERT_EQ(stream(VIDIOC_STREAMON), 0);
    v4l2_buffer b = buffer();
    // With a period of one second nothing is due right after the start, and the non-blocking
    // descriptor gives EAGAIN instead of waiting.
    EXPECT_EQ(readable(0), 0);
    EXPECT_EQ(board_dev_ioctl(fd, VIDIOC_DQBUF, &b), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(readable(3000), 1);
    ASSERT_EQ(board_dev_ioctl(fd, VIDIOC_DQBUF, &b), 0);
    EXPECT_EQ(b.index, 0u);
    EXPECT_EQ(planes[0].bytesused, static_cast<uint32_t>(SimCaptureDevice::FRAME_BYTES));
    EXPECT_EQ(b.flags & V4L2_BUF_FLAG_ERROR, 0u);
    // The dequeue filled in the plane's length and offset, which is what the mapping needs to find
    // this buffer's memory.
    auto *data = static_cast<uint8_t *>(board_dev_map(fd, planes[0].length, planes[0].m.mem_offset));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[SimCaptureDevice::FRAME_BYTES - 1], 1);
    EXPECT_EQ(readable(0), 0);
}

TEST_F(Capture, UnpacedFramesAreAlwaysDueWhileBuffersAreQueued)
{
    dev.setPeriodUs(0);
    ASSERT_EQ(stream(VIDIOC_STREAMON), 0);
    v4l2_buffer b = buffer();
    for (uint32_t i = 0; i < 6; ++i) {
        ASSERT_EQ(readable(100), 1);
        ASSERT_EQ(board_dev_ioctl(fd, VIDIOC_DQBUF, &b), 0);
        // Each buffer goes back to the end of the queue, so the two alternate, while the sequence
        // number keeps counting from 1.
        EXPECT_EQ(b.index, i % 2);
        EXPECT_EQ(b.sequence, i + 1);
        ASSERT_EQ(queue(b.index), 0);
    }
    // The loop ends with both buffers queued again, so exactly two more dequeues succeed before
    // the queue runs dry.
    ASSERT_EQ(board_dev_ioctl(fd, VIDIOC_DQBUF, &b), 0);
    ASSERT_EQ(board_dev_ioctl(fd, VIDIOC_DQBUF, &b), 0);
    EXPECT_EQ(board_dev_ioctl(fd, VIDIOC_DQBUF, &b), -1);  // every buffer is with the application
    EXPECT_EQ(errno, EAGAIN);
}

// Setup has queued both buffers without starting the stream, so each call in the first part breaks
// one rule and must be refused.
TEST_F(Capture, QueueRulesOfTheInterface)
{
    EXPECT_EQ(queue(0), -1);  // already queued
    EXPECT_EQ(queue(2), -1);  // no such buffer
    v4l2_buffer b = buffer();
    EXPECT_EQ(board_dev_ioctl(fd, VIDIOC_DQBUF, &b), -1);  // not streaming
    b.index = 5;
    EXPECT_EQ(board_dev_ioctl(fd, VIDIOC_QUERYBUF, &b), -1);
    EXPECT_EQ(board_dev_map(fd, 100, 0x10001), nullptr);
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    EXPECT_EQ(board_dev_ioctl(fd, VIDIOC_S_FMT, &f), -1);  // buffers exist
    int input = 1;
    EXPECT_EQ(board_dev_ioctl(fd, VIDIOC_S_INPUT, &input), -1);
    EXPECT_EQ(board_dev_ioctl(fd, VIDIOC_ENUMINPUT, &input), -1);
    EXPECT_EQ(errno, ENOTTY);
    // Stream off gives every buffer back.
    ASSERT_EQ(stream(VIDIOC_STREAMON), 0);
    ASSERT_EQ(stream(VIDIOC_STREAMOFF), 0);
    EXPECT_EQ(dev.queuedCount(), 0);
    // The same call failed at the top of the test; it succeeds now because stopping the stream
    // returned the buffer to the application.
    EXPECT_EQ(queue(0), 0);
}

TEST_F(Capture, FormatIsAdjustedToTheDetector)
{
    board_dev_close(fd);
    // The fixture's device already has buffers, which blocks a format change, so this test needs
    // one without any.
    SimCaptureDevice fresh{[](uint8_t *, size_t) {}};
    board_dev_install("/dev/video0", &fresh);
    fd = board_dev_open("/dev/video0", O_RDWR);
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    f.fmt.pix_mp.width = 640;
    f.fmt.pix_mp.height = 480;
    f.fmt.pix_mp.pixelformat = V4L2_PIX_FMT_SGRBG8;
    // An unsuitable size is corrected in place and the call succeeds, so a client has to read back
    // what it got: 240 by 92 at one byte per pixel, 22080 bytes.
    ASSERT_EQ(board_dev_ioctl(fd, VIDIOC_S_FMT, &f), 0);
    EXPECT_EQ(f.fmt.pix_mp.width, 240u);
    EXPECT_EQ(f.fmt.pix_mp.height, 92u);
    EXPECT_EQ(f.fmt.pix_mp.num_planes, 1);
    EXPECT_EQ(f.fmt.pix_mp.plane_fmt[0].sizeimage, 240u * 92u);
    v4l2_requestbuffers req{};
    req.count = 20;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    req.memory = V4L2_MEMORY_MMAP;
    ASSERT_EQ(board_dev_ioctl(fd, VIDIOC_REQBUFS, &req), 0);
    EXPECT_EQ(req.count, static_cast<uint32_t>(SimCaptureDevice::MAX_BUFFERS));
    board_dev_close(fd);
    fd = -1;
    // The local device is about to go out of scope, so the fixture's device takes the path back
    // and is reopened, leaving teardown a valid descriptor to close.
    board_dev_install("/dev/video0", &dev);
    fd = board_dev_open("/dev/video0", O_RDWR);
}

class Converter : public ::testing::Test {
protected:
    void SetUp() override
    {
        board_dev_install("/dev/i2c-3", &adc);
        fd = board_dev_open("/dev/i2c-3", O_RDWR);
        ASSERT_GE(fd, 0);
        // The address belongs to the open descriptor and must be chosen before any read or write;
        // 0x48 is the one the converter answers.
        ASSERT_EQ(board_dev_ioctl(fd, I2C_SLAVE, reinterpret_cast<void *>(0x48)), 0);
    }
    void TearDown() override
    {
        board_dev_close(fd);
        board_dev_install("/dev/i2c-3", nullptr);
    }
    // Writing a lone zero byte points the converter at its result register; the two bytes then
    // read come high byte first, so 0xFF 0xF9 is -7.
    int16_t result()
    {
        const uint8_t pointer = 0;
        EXPECT_EQ(board_dev_write(fd, &pointer, 1), 1);
        uint8_t b[2];
        EXPECT_EQ(board_dev_read(fd, b, 2), 2);
        return static_cast<int16_t>(b[0] << 8 | b[1]);
    }
    // Writes the configuration register, number 1. The top bit of the high byte starts a
    // conversion and the bits below it select the input.
    void start(uint8_t high)
    {
        const uint8_t config[3] = {0x01, high, 0xE3};
        ASSERT_EQ(board_dev_write(fd, config, 3), 3);
    }

    int64_t now = 0;
    // Each input gives a different value, 1000, 2000, 3000 and -7, so a result tells which one was
    // converted; the negative one also checks the sign.
    SimAdc adc{[](int input) { return static_cast<int16_t>(input == 3 ? -7 : 1000 * (input + 1)); },
               [this] { return now; }};
    int fd = -1;
};

TEST_F(Converter, ResultLandsAfterTheConversionTime)
{
    start(0xD3);
    EXPECT_EQ(result(), 0);  // still converting: the previous result
    // The top bit reads 0 while a conversion runs and 1 once it is done, which is why the final
    // value is again 0xD3E3.
    EXPECT_EQ(adc.configuration() & 0x8000, 0);
    now += SimAdc::CONVERSION_US - 1;
    EXPECT_EQ(result(), 0);
    now += 1;
    EXPECT_EQ(result(), 2000);
    EXPECT_EQ(adc.configuration(), 0xD3E3);
}

TEST_F(Converter, InputSelection)
{
    // Bits 4 to 6 with values 4 to 7 select inputs 0 to 3, so 0xE3 reads input 2. The last case
    // selects none of them and gives 0, replacing the -7 before it.
    for (auto c : {std::pair<uint8_t, int>{0xC3, 1000}, {0xE3, 3000}, {0xF3, -7}, {0x83, 0}}) {
        start(c.first);
        now += SimAdc::CONVERSION_US;
        EXPECT_EQ(result(), c.second) << std::hex << int(c.first);
    }
}

TEST_F(Converter, OnlyItsOwnAddressAnswers)
{
    ASSERT_EQ(board_dev_ioctl(fd, I2C_SLAVE, reinterpret_cast<void *>(0x49)), 0);
    const uint8_t pointer = 0;
    EXPECT_EQ(board_dev_write(fd, &pointer, 1), -1);
    EXPECT_EQ(errno, ENXIO);
    ASSERT_EQ(board_dev_ioctl(fd, I2C_SLAVE, reinterpret_cast<void *>(0x48)), 0);
    // Once absent, the device fails even at its own address.
    adc.setPresent(false);
    uint8_t b[2];
    EXPECT_EQ(board_dev_read(fd, b, 2), -1);
}

TEST(ShutterMotor, MovesOnlyOnLongEnoughDrivesWithTheDriverAwake)
{
    std::vector<bool> moves;
    int64_t now = 0;
    SimShutterMotor motor([&](bool closed) { moves.push_back(closed); }, [&] { return now; });
    auto pulse = [&](int in1, int in2, int ms) {
        motor.onLine(101, in1);
        motor.onLine(102, in2);
        now += ms * 1000;
        motor.onLine(101, 0);
        motor.onLine(102, 0);
    };
    pulse(1, 0, 20);  // driver asleep
    motor.onLine(100, 1);
    pulse(1, 0, 7);   // too short to close
    pulse(1, 0, 12);
    pulse(0, 1, 24);  // too short to open
    pulse(0, 1, 40);
    EXPECT_EQ(moves, (std::vector<bool>{true, false}));
    const auto p = motor.pulses();
    // Five pulses were sent, but the one given while asleep is not recorded, so entry 0 is the 7
    // ms one. Closing moves at 12 ms, while opening fails at 24 ms and moves at 40 ms.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_FALSE(p[0].moved);
    EXPECT_EQ(p[0].durationUs, 7000);
    EXPECT_TRUE(p[1].closing);
    EXPECT_TRUE(p[1].moved);
    EXPECT_FALSE(p[2].moved);
    EXPECT_FALSE(p[3].closing);
}

}  // namespace
