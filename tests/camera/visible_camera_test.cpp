// The visible-light camera on the simulated USB camera: set-up, the capture
// thread converting frames, its stop, and set-up failures that must leave
// nothing open.
#include "SimVisibleCamera.h"
#include "board_dev.h"
#include "camera.h"
#include "support/case_name.h"
#include "support/device_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>

namespace {

class VisibleCamera : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.made()); }
    void TearDown() override
    {
        // Comes before the device is removed, so that the capture thread no longer uses it. Most
        // tests have already released the camera by now, so a repeated release has to be harmless.
        visible_camera_release();
        board_dev_install(UVC_VIDEO_DEVICE, nullptr);
    }

    // Waits until the capture thread has converted `count` more frames than
    // `from`; false after 10 s.
    static bool converted(unsigned from, unsigned count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Works on the difference from a starting count, so frames counted by earlier tests do not
        // matter: with from 40 and count 5 the wait ends at 45.
        while (fps.load() - from < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // An empty root: without an installed device there is no camera.
    DeviceRoot root_;
};

TEST_F(VisibleCamera, CapturesAndConvertsUntilReleased)
{
    SimVisibleCamera cam;
    cam.setPeriodUs(0);
    board_dev_install(UVC_VIDEO_DEVICE, &cam);
    // Read before the start, because the capture thread may count frames as soon as it runs.
    const unsigned before = fps.load();
    testing::internal::CaptureStdout();
    ASSERT_EQ(visible_camera_init(), 0);
    // The descriptor and the streaming state are saved while the camera runs, since the release
    // resets both; they are checked once the thread has stopped and the output has been collected.
    const int fd = uvc_fd;
    const bool took = converted(before, 5);
    const bool streamed = cam.streaming();

    visible_camera_release();
    // Nothing failed on the way, so the thread printed nothing.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(took);
    EXPECT_TRUE(streamed);
    EXPECT_EQ(uvc_fd, -1);
    EXPECT_FALSE(cam.streaming());
    // The thread has ended, so the count is final and can be compared exactly with the frames the
    // device delivered.
    const unsigned counted = fps.load() - before;
    EXPECT_GE(counted, 5u);
    // Every frame taken from the camera was converted and counted.
    EXPECT_EQ(static_cast<unsigned>(cam.framesDelivered()), counted);
    // The device is free again: a second start works.
    testing::internal::CaptureStdout();
    const int again = visible_camera_init();
    const bool took_again = converted(fps.load(), 1);
    visible_camera_release();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(took_again);
}

TEST_F(VisibleCamera, FailedDequeueIsReportedAndCaptureGoesOn)
{
    SimVisibleCamera cam;
    cam.setPeriodUs(0);
    board_dev_install(UVC_VIDEO_DEVICE, &cam);
    testing::internal::CaptureStdout();
    ASSERT_EQ(visible_camera_init(), 0);
    // One good frame first shows that capture was working before the fault is injected.
    ASSERT_TRUE(converted(fps.load(), 1));
    cam.injectFault(SimCaptureDevice::Fault::DequeueFails);
    // Three further frames show that the thread survived the failed dequeue and did not just
    // finish the frame in hand.
    EXPECT_TRUE(converted(fps.load(), 3));
    visible_camera_release();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR(read_frame): ioctl VIDIOC_DQBUF error \n"),
              std::string::npos);
}

TEST_F(VisibleCamera, SecondStartIsRefused)
{
    SimVisibleCamera cam;
    board_dev_install(UVC_VIDEO_DEVICE, &cam);
    testing::internal::CaptureStdout();
    ASSERT_EQ(visible_camera_init(), 0);
    const int fd = uvc_fd;
    EXPECT_EQ(visible_camera_init(), -1);
    // The refused start must leave the running capture's descriptor in place, or the release could
    // no longer close it.
    EXPECT_EQ(uvc_fd, fd);
    visible_camera_release();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR[visible_camera_init]: /dev/video0 is already open !\n"),
              std::string::npos);
    EXPECT_EQ(uvc_fd, -1);
}

TEST_F(VisibleCamera, NoDevice)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(visible_camera_init(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR[visible_camera_init]: can't open /dev/video0 !\n");
    EXPECT_EQ(uvc_fd, -1);
}

// A camera that fails one step of the set-up, and counts its mappings.
class BrokenCamera : public SimVisibleCamera {
public:
    // FormatRefused, Query and Queue make a request fail outright. FormatAdjusted, NoBuffers and
    // ShortBuffer let it succeed but alter the answer, so set-up must check what it got back as
    // well as the return code. Map fails the mapping itself.
    enum class Break { FormatRefused, FormatAdjusted, NoBuffers, Query, ShortBuffer, Map, Queue };
    explicit BrokenCamera(Break what) : what_(what) {}

    int ioctl(int fd, unsigned long request, void *arg) override
    {
        // The counter comes last in its condition, so it advances only for VIDIOC_QBUF in the
        // Queue case. The third request fails, when two buffers are already queued and there is
        // something to undo.
        if ((what_ == Break::FormatRefused && request == VIDIOC_S_FMT) ||
            (what_ == Break::Query && request == VIDIOC_QUERYBUF) ||
            (what_ == Break::Queue && request == VIDIOC_QBUF && ++queued_ == 3))
            return fail(EINVAL);
        const int rc = SimVisibleCamera::ioctl(fd, request, arg);
        // A V4L2 driver may change the requested size and still report success, so set-up has to
        // compare the size it was given.
        if (rc == 0 && what_ == Break::FormatAdjusted && request == VIDIOC_S_FMT) {
            static_cast<v4l2_format *>(arg)->fmt.pix.width = 320;
            static_cast<v4l2_format *>(arg)->fmt.pix.height = 240;
        }
        // A driver may also grant fewer buffers than requested, here none at all.
        if (rc == 0 && what_ == Break::NoBuffers && request == VIDIOC_REQBUFS)
            static_cast<v4l2_requestbuffers *>(arg)->count = 0;
        // Two bytes short of a frame is one YUYV pixel too few, so converting a full frame would
        // read past the buffer.
        if (rc == 0 && what_ == Break::ShortBuffer && request == VIDIOC_QUERYBUF)
            static_cast<v4l2_buffer *>(arg)->length = UVC_FRAME_BYTES - 2;
        return rc;
    }
    void *map(int fd, size_t len, off_t offset) override
    {
        // A buffer at offset 0 still maps, so the failure strikes when an earlier mapping may have
        // to be given back.
        if (what_ == Break::Map && offset > 0)
            return nullptr;
        void *at = SimVisibleCamera::map(fd, len, offset);
        // Adds 1 for a successful mapping and 0 for a failed one; unmap subtracts 1, so zero at
        // the end means that mappings and unmappings balance.
        maps_ += at != nullptr;
        return at;
    }
    int unmap(void *addr, size_t len) override
    {
        --maps_;
        return SimVisibleCamera::unmap(addr, len);
    }
    int maps() const { return maps_; }

private:
    Break what_;
    int queued_ = 0;
    int maps_ = 0;
};

// Pairs a broken step with the complete output that set-up must print for it.
struct SetUpFailure {
    const char *name;
    BrokenCamera::Break what;
    const char *message;
};

// An adjusted format is reported like a refused one, and a short buffer like a failed query, so
// those pairs share their message.
const SetUpFailure kFailures[] = {
    {"format_refused", BrokenCamera::Break::FormatRefused,
     "ERROR(visible_camera_init): set device current format error \n"},
    {"format_adjusted", BrokenCamera::Break::FormatAdjusted,
     "ERROR(visible_camera_init): set device current format error \n"},
    {"no_buffers", BrokenCamera::Break::NoBuffers, "ERROR(visible_camera_init): request frame buffers error \n"},
    {"query", BrokenCamera::Break::Query, "ERROR(visible_camera_init) : query index buf error \n"},
    {"short_buffer", BrokenCamera::Break::ShortBuffer, "ERROR(visible_camera_init) : query index buf error \n"},
    {"map", BrokenCamera::Break::Map, "ERROR(visible_camera_init): mmap failed\n"},
    {"queue", BrokenCamera::Break::Queue, "ERROR(visible_camera_init) : put buf to buffer queue failed\n"},
};

class SetUpFails : public VisibleCamera, public ::testing::WithParamInterface<SetUpFailure> {};

// Every failed step reports itself and gives back the descriptor and every
// mapping made so far, so that the camera can be opened again.
TEST_P(SetUpFails, LeavesNothingOpen)
{
    BrokenCamera cam(GetParam().what);
    board_dev_install(UVC_VIDEO_DEVICE, &cam);
    testing::internal::CaptureStdout();
    EXPECT_EQ(visible_camera_init(), -1);
    // Compares the whole output, so a second message printed during the clean-up would fail the
    // case too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().message);
    EXPECT_EQ(uvc_fd, -1);
    EXPECT_EQ(cam.maps(), 0);
    // Opens the device directly, because visible_camera_init would fail at the same broken step
    // again.
    const int fd = board_dev_open(UVC_VIDEO_DEVICE, O_RDWR);
    EXPECT_GE(fd, 0);
    board_dev_close(fd);
    // Releasing after a failed start must also be harmless.
    visible_camera_release();
}

INSTANTIATE_TEST_SUITE_P(VisibleCamera, SetUpFails, ::testing::ValuesIn(kFailures), CaseName());

}  // namespace
