#pragma once
// The detector's capture device as the firmware sees "/dev/video0": a V4L2
// multi-planar capture queue with memory-mapped buffers (query capabilities,
// input 0, one 240x92 plane of 8-bit samples carrying the raw frame, request,
// query, map, queue, stream on, dequeue, stream off).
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

    // Fills one frame of FRAME_BYTES.
    using FrameSource = std::function<void(uint8_t *frame, size_t len)>;

    explicit SimCaptureDevice(FrameSource source);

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
    static constexpr off_t BUFFER_SPACING = 0x10000;  // mmap offsets of the buffers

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
    v4l2_format m_format{};
    std::vector<std::vector<uint8_t>> m_buffers;
    std::vector<bool> m_queued;
    std::deque<int> m_queue;
    bool m_streaming = false;
    bool m_stalled = false;
    uint32_t m_periodUs = DEFAULT_PERIOD_US;
    Fault m_fault = Fault::None;
    uint32_t m_sequence = 0;
};
