#include "camera.h"

#include "board_dev.h"
#include "camera_common.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/select.h>

int uvc_fd = -1;
pthread_t visible_camera_tid;
std::atomic<unsigned> fps{0};

namespace {

struct MappedBuffer {
    void *start;
    size_t length;
};

constexpr int kSelectTimeoutS = 2;
constexpr size_t kRgbaBytes = static_cast<size_t>(UVC_WIDTH) * UVC_HEIGHT * 4;
constexpr size_t kPreviewBytes = static_cast<size_t>(UVC_PREVIEW_WIDTH) * UVC_PREVIEW_HEIGHT * 4;

MappedBuffer *buffers = nullptr;
int buffer_count = 0;  // entries of `buffers` set up (at most UVC_BUFFER_COUNT)
bool thread_running = false;
// The capture thread leaves its loop at the next pass once this is set, so that
// the release can join it.
std::atomic<bool> stop_capture{false};

v4l2_buffer buffer_record(unsigned index)
{
    v4l2_buffer buf;
    std::memset(&buf, 0, sizeof buf);
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = index;
    return buf;
}

void release_buffers()
{
    if (buffers) {
        for (int i = 0; i < buffer_count; ++i)
            if (buffers[i].start)
                board_dev_unmap(uvc_fd, buffers[i].start, buffers[i].length);
        std::free(buffers);
        buffers = nullptr;
    }
    buffer_count = 0;
}

void close_camera()
{
    release_buffers();
    if (uvc_fd >= 0) {
        board_dev_close(uvc_fd);
        uvc_fd = -1;
    }
}

// A failed set-up step: the message, then whatever the set-up had opened or
// mapped goes back, so a failed start leaves neither a descriptor nor a mapping
// behind (and a later start finds the device free).
int fail_setup(const char *format)
{
    std::printf(format, "visible_camera_init");
    close_camera();
    return -1;
}

// The driver may adjust the format it is asked for; the conversion reads
// exactly 640x480 YUYV, so anything else is refused.
bool set_format()
{
    v4l2_format fmt;
    std::memset(&fmt, 0, sizeof fmt);
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = UVC_WIDTH;
    fmt.fmt.pix.height = UVC_HEIGHT;
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    fmt.fmt.pix.field = V4L2_FIELD_INTERLACED;
    if (board_dev_ioctl(uvc_fd, VIDIOC_S_FMT, &fmt) < 0)
        return false;
    return fmt.fmt.pix.width == UVC_WIDTH && fmt.fmt.pix.height == UVC_HEIGHT &&
           fmt.fmt.pix.pixelformat == V4L2_PIX_FMT_YUYV;
}

// Queries, maps and queues buffer `index`; null on success, else the message.
const char *prepare_buffer(unsigned index)
{
    v4l2_buffer buf = buffer_record(index);
    // A buffer shorter than a frame would have the conversion read past it.
    if (board_dev_ioctl(uvc_fd, VIDIOC_QUERYBUF, &buf) < 0 || buf.length < UVC_FRAME_BYTES)
        return "ERROR(%s) : query index buf error \n";
    void *start = board_dev_map(uvc_fd, buf.length, static_cast<off_t>(buf.m.offset));
    if (start == nullptr)
        return "ERROR(%s): mmap failed\n";
    buffers[index].start = start;
    buffers[index].length = buf.length;
    if (board_dev_ioctl(uvc_fd, VIDIOC_QBUF, &buf) < 0)
        return "ERROR(%s) : put buf to buffer queue failed\n";
    return nullptr;
}

// One frame: YUYV to RGBA, shrunk to the preview size, counted.
void convert_frame(const uint8_t *frame)
{
    auto *rgba = static_cast<uint8_t *>(std::malloc(kRgbaBytes));
    auto *preview = static_cast<uint8_t *>(std::malloc(kPreviewBytes));
    if (rgba == nullptr || preview == nullptr) {
        std::fprintf(stderr, "ERROR: Failed to allocate memory for RGBA buffers\n");
    } else {
        yuyv_to_rgba8888(frame, rgba, UVC_WIDTH, UVC_HEIGHT);
        resize_rgba8888(rgba, preview, UVC_WIDTH, UVC_HEIGHT, UVC_PREVIEW_WIDTH, UVC_PREVIEW_HEIGHT);
        fps.fetch_add(1);
    }
    std::free(rgba);
    std::free(preview);
}

// Waits for the camera; false when select failed.
bool wait_frame()
{
    for (;;) {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(uvc_fd, &fds);
        timeval tv = {kSelectTimeoutS, 0};
        if (select(uvc_fd + 1, &fds, nullptr, nullptr, &tv) >= 0)
            return true;
        // A signal delivered to this thread is no fault of the camera.
        if (errno != EINTR)
            return false;
    }
}

void capture_pass()
{
    v4l2_buffer buf = buffer_record(0);
    if (board_dev_ioctl(uvc_fd, VIDIOC_DQBUF, &buf) < 0) {
        std::printf("ERROR(%s): ioctl VIDIOC_DQBUF error \n", "read_frame");
        return;
    }
    // Only the buffers mapped here can be read; an index the driver should
    // never return is not followed into memory.
    if (buf.index < static_cast<unsigned>(buffer_count) && buffers[buf.index].start != nullptr)
        convert_frame(static_cast<const uint8_t *>(buffers[buf.index].start));
    if (board_dev_ioctl(uvc_fd, VIDIOC_QBUF, &buf) < 0)
        std::printf("ERROR(%s)ioctl VIDIOC_QBUF\n", "read_frame");
}

}  // namespace

int visible_camera_init(void)
{
    // A second start would lose the first one's buffers and thread.
    if (uvc_fd >= 0) {
        std::printf("ERROR[%s]: %s is already open !\n", "visible_camera_init", UVC_VIDEO_DEVICE);
        return -1;
    }
    uvc_fd = board_dev_open(UVC_VIDEO_DEVICE, O_RDWR | O_NONBLOCK);
    if (uvc_fd < 0) {
        std::printf("ERROR[%s]: can't open %s !\n", "visible_camera_init", UVC_VIDEO_DEVICE);
        uvc_fd = -1;
        return -1;
    }
    if (!set_format())
        return fail_setup("ERROR(%s): set device current format error \n");

    const int granted = board_dev_request_buffers(uvc_fd, V4L2_BUF_TYPE_VIDEO_CAPTURE, UVC_BUFFER_COUNT);
    if (granted < 1)
        return fail_setup("ERROR(%s): request frame buffers error \n");

    buffers = static_cast<MappedBuffer *>(std::calloc(UVC_BUFFER_COUNT, sizeof(MappedBuffer)));
    if (buffers == nullptr)
        return fail_setup("ERROR(%s): request frame buffers error \n");
    buffer_count = granted < UVC_BUFFER_COUNT ? granted : UVC_BUFFER_COUNT;
    for (int i = 0; i < buffer_count; ++i) {
        const char *error = prepare_buffer(static_cast<unsigned>(i));
        if (error)
            return fail_setup(error);
    }
    return create_uvc_get_frame_thread();
}

int create_uvc_get_frame_thread(void)
{
    if (thread_running)
        return EBUSY;
    stop_capture.store(false);
    const int rc = pthread_create(&visible_camera_tid, nullptr, uvc_get_frame_thread, nullptr);
    thread_running = rc == 0;
    return rc;
}

void *uvc_get_frame_thread(void *)
{
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (board_dev_ioctl(uvc_fd, VIDIOC_STREAMON, &type) < 0)
        std::printf("ERROR(%s): ioctl VIDIOC_STREAMON failed\n", "frame_on");
    bool select_failed = false;
    while (!stop_capture.load()) {
        if (!wait_frame()) {
            select_failed = true;
            break;
        }
        capture_pass();
    }
    if (select_failed)
        std::printf("ERROR[%s]: uvc select error!\n ", "uvc_get_frame_thread");
    if (board_dev_ioctl(uvc_fd, VIDIOC_STREAMOFF, &type) < 0)
        std::printf("ERROR(%s): ioctl VIDIOC_STREAMOFF failed\n", "frame_off");
    return nullptr;
}

void visible_camera_release(void)
{
    // The thread's loop has no end of its own while the camera delivers, so
    // it is told to stop before the join (else the join would wait forever).
    if (thread_running) {
        stop_capture.store(true);
        const int rc = pthread_join(visible_camera_tid, nullptr);
        if (rc != 0) {
            errno = rc;
            std::perror("Thread join failed");
        }
        thread_running = false;
    }
    close_camera();
}
