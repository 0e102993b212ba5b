#pragma once
// A V4L2 capture device as the firmware sees "/dev/video0": a capture queue with
// memory-mapped buffers (query capabilities, input 0, format, request, query,
// map, queue, stream on, dequeue, stream off). By default it is the detector's:
// multi-planar, one 240x92 plane of 8-bit samples carrying the raw frame; a
// Layout makes it another device, such as a single-planar YUYV camera.
//
// The descriptor is a timer descriptor: it becomes readable when the next frame
// is due (every `periodUs`, or at once when unpaced), so select() and its
// time-out really run. A dequeue takes the oldest queued buffer and has the
// frame source fill it at that moment. Faults of a real capture path can be
// injected: a stalled detector (no frame becomes due), a dequeue that fails, a
// buffer flagged as damaged, a short buffer.
#include "SimCharDevice.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <linux/videodev2.h>
#include <mutex>
#include <vector>

class SimCaptureDevice : public SimCharDevice {
public:
    static constexpr int WIDTH = 240;  // bytes per line
    static constexpr int HEIGHT = 92;  // two header lines and 90 pixel rows
    static constexpr int FRAME_BYTES = WIDTH * HEIGHT;
    static constexpr int MAX_BUFFERS = 8;
    static constexpr uint32_t DEFAULT_PERIOD_US = 40000;  // 25 frames per second

    // What the device captures: the buffer type (multi-planar with one plane,
    // or single-planar), the geometry and the pixel format it keeps.
    struct Layout {
        uint32_t bufType;
        uint32_t width;
        uint32_t height;
        uint32_t bytesPerLine;
        uint32_t pixelFormat;
        const char *card;
    };
    static const Layout DETECTOR;

    // Fills one frame of frameBytes().
    using FrameSource = std::function<void(uint8_t *frame, size_t len)>;

    explicit SimCaptureDevice(FrameSource source, const Layout &layout = DETECTOR);

    size_t frameBytes() const { return m_frameBytes; }

    // 0: a frame is due whenever one is asked for.
    void setPeriodUs(uint32_t periodUs);
    void setStalled(bool stalled);
    enum class Fault { None, DequeueFails, ErrorFlag, ShortBuffer };
    // The next dequeue (of a due frame) shows `fault`.
    void injectFault(Fault fault);

    bool streaming() const;
    int framesDelivered() const;
    // Buffers the driver holds (queued, not yet dequeued).
    int queuedCount() const;

    int ioctl(int fd, unsigned long request, void *arg) override;
    void *map(int fd, size_t len, off_t offset) override;
    int unmap(void *addr, size_t len) override;

private:
    bool planar() const { return m_layout.bufType == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE; }
    bool recordFits(const v4l2_buffer *b) const;
    // Length and mmap offset of buffer `index` into the record the caller gave.
    void describeBuffer(v4l2_buffer *b, uint32_t index, uint32_t bytesUsed) const;

    int setFormat(v4l2_format *f);
    int requestBuffers(v4l2_requestbuffers *r);
    int queryBuffer(v4l2_buffer *b);
    int queueBuffer(v4l2_buffer *b);
    int dequeueBuffer(int fd, v4l2_buffer *b);
    int streamOn(int fd);
    int streamOff(int fd);
    void armLocked(int fd);
    int makeDescriptor() override;
    void onClose() override;

    FrameSource m_source;
    Layout m_layout;
    size_t m_frameBytes;
    off_t m_bufferSpacing;  // mmap offsets of the buffers
    v4l2_format m_format{};
    std::vector<std::vector<uint8_t>> m_buffers;
    std::vector<std::vector<uint8_t>> m_released;  // buffers of earlier opens
    std::vector<bool> m_queued;
    std::deque<int> m_queue;
    bool m_streaming = false;
    bool m_stalled = false;
    uint32_t m_periodUs = DEFAULT_PERIOD_US;
    Fault m_fault = Fault::None;
    uint32_t m_sequence = 0;
};
