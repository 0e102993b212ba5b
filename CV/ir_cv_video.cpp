// The detector's capture device: V4L2 multi-planar capture of 240x92 frames
// (two header lines and the 120x90 16-bit pixels carried as 8-bit samples)
// into five memory-mapped buffers.
#include "ir_cv_120_90.h"

#include "board_dev.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>

// Opens the capture device and leaves every mapped buffer queued with the driver; streaming is not
// started here. These four globals carry the state between the functions: the descriptor comes
// first, then the plane count from the negotiated format, then the mappings. Once the device is
// open, a failing step of ir_video_init ends in ir_video_close, which reads the same globals to
// undo only what was done.
int ir_video_fd = -1;
struct buffer *buffers = nullptr;
int n_buffers = 0;
int nplanes = 0;

namespace {

constexpr int kRequestedBuffers = 5;

void print_caps(const v4l2_capability &cap)
{
    std::printf(" Querey device capabilities succeed\n");
    std::printf(" cap.driver=%s\n", reinterpret_cast<const char *>(cap.driver));
    std::printf(" cap.card=%s\n", reinterpret_cast<const char *>(cap.card));
    std::printf(" cap.bus_info=%s\n", reinterpret_cast<const char *>(cap.bus_info));
    std::printf(" cap.version=0x%08x\n", cap.version);
    std::printf(" cap.capabilities=0x%08x\n", cap.capabilities);
}

// Returns -1 so that a step of ir_video_init can report, clean up and leave in one statement.
int fail_closed(const char *message)
{
    std::printf("%s\n", message);
    ir_video_close();
    return -1;
}

// The record of buffer `index` with its plane array cleared.
v4l2_buffer buffer_record(int index, v4l2_plane *planes)
{
    // The record keeps only a pointer to this array, so the caller's array must live until its
    // ioctl has returned.
    std::memset(planes, 0, sizeof(v4l2_plane) * VIDEO_MAX_PLANES);
    v4l2_buffer buf;
    std::memset(&buf, 0, sizeof buf);
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = static_cast<uint32_t>(index);
    // For a multi-planar type, length is the number of entries in the plane array, not a size in
    // bytes.
    buf.length = static_cast<uint32_t>(nplanes);
    buf.m.planes = planes;
    return buf;
}

// Queries and maps every plane of every granted buffer.
bool map_buffers(int count)
{
    // Zeroed memory matters: a null start marks a plane that is not mapped yet.
    buffers = static_cast<struct buffer *>(std::calloc(static_cast<size_t>(count), sizeof(struct buffer)));
    if (!buffers)
        return false;
    // Set before the first mapping so that ir_video_close can clean up a partial result. If buffer
    // 2 fails, it unmaps buffers 0 and 1 and skips the null entries after them.
    n_buffers = count;
    for (int i = 0; i < count; ++i) {
        v4l2_plane planes[VIDEO_MAX_PLANES];
        v4l2_buffer buf = buffer_record(i, planes);
        if (board_dev_ioctl(ir_video_fd, VIDIOC_QUERYBUF, &buf) < 0) {
            std::printf(" VIDIOC_QUERYBUF error\n");
            return false;
        }
        // At most three planes are recorded per buffer; ir_video_close uses the same bound.
        for (int j = 0; j < nplanes && j < 3; ++j) {
            buffers[i].length[j] = planes[j].length;
            buffers[i].start[j] = board_dev_map(ir_video_fd, planes[j].length, planes[j].m.mem_offset);
            // An unmapped plane would be handed to the library as a null frame.
            if (!buffers[i].start[j]) {
                std::perror(" mmap failed");
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int ir_video_init(void)
{
    // With O_NONBLOCK, dequeuing from an empty queue returns at once instead of waiting for a
    // frame.
    ir_video_fd = board_dev_open(IR_VIDEO_DEVICE, O_RDWR | O_NONBLOCK);
    if (ir_video_fd < 0) {
        std::printf("ERROR(%s): open %s failed\n", "ir_video_init", IR_VIDEO_DEVICE);
        return -1;
    }

    v4l2_capability cap;
    std::memset(&cap, 0, sizeof cap);
    // The capabilities are only printed, so a failed query does not stop the start-up.
    if (board_dev_ioctl(ir_video_fd, VIDIOC_QUERYCAP, &cap) == 0)
        print_caps(cap);
    else
        std::printf(" Query device capabilities fail!!!\n");

    int input = 0;
    if (board_dev_ioctl(ir_video_fd, VIDIOC_S_INPUT, &input) < 0) {
        std::printf(" VIDIOC_S_INPUT failed! s_input: %d\n", input);
        ir_video_close();
        return -1;
    }

    v4l2_format fmt;
    std::memset(&fmt, 0, sizeof fmt);
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    // At one byte per sample this asks for 240 * 92 = 22080 bytes: 480 of header and 21600 of
    // pixels.
    fmt.fmt.pix_mp.width = 240;
    fmt.fmt.pix_mp.height = 92;
    fmt.fmt.pix_mp.pixelformat = V4L2_PIX_FMT_SGRBG8;
    fmt.fmt.pix_mp.field = V4L2_FIELD_NONE;
    if (board_dev_ioctl(ir_video_fd, VIDIOC_S_FMT, &fmt) < 0)
        return fail_closed(" VIDIOC_S_FMT setting the data format failed!");

    // The driver may adjust the requested format, so it is read back. If that fails, fmt still
    // holds what VIDIOC_S_FMT left there, and the plane count is taken from it.
    if (board_dev_ioctl(ir_video_fd, VIDIOC_G_FMT, &fmt) < 0)
        std::printf(" VIDIOC_G_FMT get the data format failed!\n");
    std::printf(" fmt.type = %d\n", fmt.type);
    std::printf(" fmt.fmt.pix.width = %d\n", fmt.fmt.pix_mp.width);
    std::printf(" fmt.fmt.pix.height = %d\n", fmt.fmt.pix_mp.height);
    std::printf(" fmt.fmt.pix.pixelformat = %d\n", fmt.fmt.pix_mp.pixelformat);
    std::printf(" fmt.fmt.pix.field = %d\n", fmt.fmt.pix_mp.field);
    nplanes = fmt.fmt.pix_mp.num_planes;
    std::printf(" nplanes = %d\n", nplanes);
    // Without a plane there is no frame to hand to the library.
    if (nplanes < 1)
        return fail_closed(" no capture plane");

    // The driver may grant a different number than requested, so the granted count drives the
    // mapping and queuing.
    const int granted = board_dev_request_buffers(ir_video_fd, V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE, kRequestedBuffers);
    if (granted < 0)
        return fail_closed(" VIDIOC_REQBUFS failed");

    if (!map_buffers(granted)) {
        ir_video_close();
        return -1;
    }

    // The driver can only fill buffers it has been given, so all of them are queued before any
    // capture.
    for (int i = 0; i < n_buffers; ++i) {
        v4l2_plane planes[VIDEO_MAX_PLANES];
        v4l2_buffer buf = buffer_record(i, planes);
        if (board_dev_ioctl(ir_video_fd, VIDIOC_QBUF, &buf) < 0)
            return fail_closed(" VIDIOC_QBUF error");
    }
    return 0;
}

// Can be called at any stage of the start-up and again afterwards, since null buffers and a
// descriptor of -1 are skipped.
void ir_video_close(void)
{
    // Unmapping takes the descriptor, so it comes before the device is closed.
    if (buffers) {
        for (int i = 0; i < n_buffers; ++i)
            for (int j = 0; j < nplanes && j < 3; ++j)
                if (buffers[i].start[j])
                    board_dev_unmap(ir_video_fd, buffers[i].start[j], buffers[i].length[j]);
        std::free(buffers);
        buffers = nullptr;
    }
    n_buffers = 0;
    if (ir_video_fd >= 0) {
        board_dev_close(ir_video_fd);
        ir_video_fd = -1;
    }
}
