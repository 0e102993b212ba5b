/*
 * Emulates a V4L2 streaming capture device with memory-mapped buffers, timed by a real timer
 * descriptor. An application requests buffers, maps and queues them, starts the stream, and then
 * takes a frame out each time the timer has expired. The frame source fills a buffer only at the
 * moment it is dequeued. The single-planar and multi-planar forms share this path and differ only
 * in how records and formats are laid out. The public calls take m_lock, and the helpers behind
 * ioctl() rely on it being held.
 */
#include "SimCaptureDevice.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr size_t kSpacingUnit = 0x10000;

void copyText(uint8_t *dst, size_t size, const char *text)
{
    // strncpy fills the rest with zeros but adds no terminator when the text is too long, so the
    // last byte is set by hand.
    std::strncpy(reinterpret_cast<char *>(dst), text, size - 1);
    dst[size - 1] = 0;
}

}  // namespace

const SimCaptureDevice::Layout SimCaptureDevice::DETECTOR = {
    V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE, WIDTH, HEIGHT, WIDTH, V4L2_PIX_FMT_SGRBG8, "simulated 120x90 detector"};

// The spacing is worked out from m_frameBytes, so the class must declare m_frameBytes before
// m_bufferSpacing; members are initialised in declaration order. Rounding up to whole 64 KiB units
// gives 65536 for a frame of 10800 bytes and 131072 for one of 70000.
SimCaptureDevice::SimCaptureDevice(FrameSource source, const Layout &layout)
    : m_source(std::move(source)),
      m_layout(layout),
      m_frameBytes(static_cast<size_t>(layout.bytesPerLine) * layout.height),
      // Page-aligned offsets far enough apart that no two buffers overlap.
      m_bufferSpacing(static_cast<off_t>((m_frameBytes + kSpacingUnit - 1) / kSpacingUnit * kSpacingUnit))
{
    m_format.type = layout.bufType;
    if (planar()) {
        v4l2_pix_format_mplane &p = m_format.fmt.pix_mp;
        p.width = layout.width;
        p.height = layout.height;
        p.pixelformat = layout.pixelFormat;
        p.field = V4L2_FIELD_NONE;
        p.num_planes = 1;
        p.plane_fmt[0].sizeimage = static_cast<uint32_t>(m_frameBytes);
        p.plane_fmt[0].bytesperline = layout.bytesPerLine;
    } else {
        v4l2_pix_format &p = m_format.fmt.pix;
        p.width = layout.width;
        p.height = layout.height;
        p.pixelformat = layout.pixelFormat;
        p.field = V4L2_FIELD_NONE;
        p.sizeimage = static_cast<uint32_t>(m_frameBytes);
        p.bytesperline = layout.bytesPerLine;
    }
}

void SimCaptureDevice::setPeriodUs(uint32_t periodUs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_periodUs = periodUs;
    // Re-arming makes a new pace apply at once to a running stream, counted from now.
    armLocked(m_fd);
}

void SimCaptureDevice::setStalled(bool stalled)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A stall only stops the timer: the stream stays on and buffers stay queued, while further
    // dequeues report EAGAIN.
    m_stalled = stalled;
    armLocked(m_fd);
}

void SimCaptureDevice::injectFault(Fault fault)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // One slot, so a second fault set before the next frame replaces the first.
    m_fault = fault;
}

bool SimCaptureDevice::streaming() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_streaming;
}

int SimCaptureDevice::framesDelivered() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Frames filled so far. Stopping, restarting or closing the stream does not reset the count.
    return static_cast<int>(m_sequence);
}

int SimCaptureDevice::queuedCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_queue.size());
}

// The timer gives the next frame's due time: periodic when paced, one-shot
// "now" when unpaced (re-armed after each dequeue), disarmed when stopped.
void SimCaptureDevice::armLocked(int fd)
{
    if (fd < 0)
        return;
    itimerspec t{};
    if (m_streaming && !m_stalled) {
        if (m_periodUs == 0) {
            // An it_value of zero would disarm the timer, so 1 ns stands for "now".
            t.it_value.tv_nsec = 1;
        } else {
            // Split because tv_nsec must stay below one second: 1500000 us becomes 1 s and
            // 500000000 ns. The first frame falls due a full period after arming.
            t.it_value.tv_sec = m_periodUs / 1000000;
            t.it_value.tv_nsec = static_cast<long>(m_periodUs % 1000000) * 1000;
            t.it_interval = t.it_value;
        }
    }
    timerfd_settime(fd, 0, &t, nullptr);
}

// A timer descriptor turns readable on expiry, so an application can poll it like a video device.
// It is non-blocking so that the read in dequeueBuffer() returns at once when no frame is due.
int SimCaptureDevice::makeDescriptor() { return timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC); }

// As the kernel does, closing the descriptor releases the buffers, so the next
// opener may set a format and request its own; the memory stays valid for a
// mapping the application has not yet undone.
void SimCaptureDevice::onClose()
{
    m_streaming = false;
    m_queue.clear();
    // Moving a vector hands over its storage without relocating it, so pointers given out by map()
    // keep pointing at the same bytes.
    for (std::vector<uint8_t> &buffer : m_buffers)
        m_released.push_back(std::move(buffer));
    m_buffers.clear();
    m_queued.clear();
}

int SimCaptureDevice::ioctl(int fd, unsigned long request, void *arg)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (fd != m_fd)
        return fail(EBADF);
    if (arg == nullptr)
        return fail(EFAULT);
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto *cap = static_cast<v4l2_capability *>(arg);
        std::memset(cap, 0, sizeof *cap);
        copyText(cap->driver, sizeof cap->driver, "sim-capture");
        copyText(cap->card, sizeof cap->card, m_layout.card);
        copyText(cap->bus_info, sizeof cap->bus_info, planar() ? "platform:sim-detector" : "platform:sim-camera");
        cap->version = 0x00050f00;
        const uint32_t caps =
            (planar() ? V4L2_CAP_VIDEO_CAPTURE_MPLANE : V4L2_CAP_VIDEO_CAPTURE) | V4L2_CAP_STREAMING;
        cap->capabilities = caps | V4L2_CAP_DEVICE_CAPS;
        cap->device_caps = caps;
        return 0;
    }
    case VIDIOC_S_INPUT:
        // There is a single input, number 0.
        return *static_cast<int *>(arg) == 0 ? 0 : fail(EINVAL);
    case VIDIOC_S_FMT:
        return setFormat(static_cast<v4l2_format *>(arg));
    case VIDIOC_G_FMT: {
        auto *f = static_cast<v4l2_format *>(arg);
        if (f->type != m_layout.bufType)
            return fail(EINVAL);
        *f = m_format;
        return 0;
    }
    case VIDIOC_REQBUFS:
        return requestBuffers(static_cast<v4l2_requestbuffers *>(arg));
    case VIDIOC_QUERYBUF:
        return queryBuffer(static_cast<v4l2_buffer *>(arg));
    case VIDIOC_QBUF:
        return queueBuffer(static_cast<v4l2_buffer *>(arg));
    case VIDIOC_DQBUF:
        return dequeueBuffer(fd, static_cast<v4l2_buffer *>(arg));
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF:
        if (*static_cast<int *>(arg) != static_cast<int>(m_layout.bufType))
            return fail(EINVAL);
        return request == VIDIOC_STREAMON ? streamOn(fd) : streamOff(fd);
    default:
        return fail(ENOTTY);
    }
}

// The device has one geometry: like a driver, it adjusts what it is asked.
int SimCaptureDevice::setFormat(v4l2_format *f)
{
    if (f->type != m_layout.bufType)
        return fail(EINVAL);
    // The format is fixed while buffers exist. Requesting 0 buffers with the stream off releases
    // them and makes a change possible again.
    if (m_streaming || !m_buffers.empty())
        return fail(EBUSY);
    // Saved first, because the next statement overwrites the caller's record with the device's own
    // format.
    const uint32_t pixelformat = planar() ? f->fmt.pix_mp.pixelformat : f->fmt.pix.pixelformat;
    *f = m_format;
    // The requested pixel format is taken as it is, and 0 keeps the current one. Width, height and
    // sizes stay those of the layout.
    if (pixelformat != 0) {
        if (planar())
            f->fmt.pix_mp.pixelformat = pixelformat;
        else
            f->fmt.pix.pixelformat = pixelformat;
    }
    m_format = *f;
    return 0;
}

int SimCaptureDevice::requestBuffers(v4l2_requestbuffers *r)
{
    if (r->type != m_layout.bufType || r->memory != V4L2_MEMORY_MMAP)
        return fail(EINVAL);
    if (m_streaming)
        return fail(EBUSY);
    // The count is capped, not refused, and the number granted is written back for the caller. A
    // new request replaces the old set and empties the queue.
    const uint32_t n = r->count > MAX_BUFFERS ? MAX_BUFFERS : r->count;
    m_buffers.assign(n, std::vector<uint8_t>(m_frameBytes, 0));
    m_queued.assign(n, false);
    m_queue.clear();
    r->count = n;
    return 0;
}

// A multi-planar record carries its one plane in the caller's plane array, a
// single-planar one in the record itself.
bool SimCaptureDevice::recordFits(const v4l2_buffer *b) const
{
    // For a multi-planar record, length is the number of plane entries the caller supplies, not a
    // byte count.
    return b->type == m_layout.bufType && (!planar() || (b->length >= 1 && b->m.planes != nullptr));
}

void SimCaptureDevice::describeBuffer(v4l2_buffer *b, uint32_t index, uint32_t bytesUsed) const
{
    // The offset is the token that map() divides back into an index: with a spacing of 65536,
    // buffer 2 gets 131072.
    const auto offset = static_cast<uint32_t>(index * m_bufferSpacing);
    const auto length = static_cast<uint32_t>(m_frameBytes);
    if (planar()) {
        b->length = 1;
        v4l2_plane &p = b->m.planes[0];
        p.length = length;
        p.bytesused = bytesUsed;
        p.m.mem_offset = offset;
    } else {
        b->length = length;
        b->bytesused = bytesUsed;
        b->m.offset = offset;
    }
}

int SimCaptureDevice::queryBuffer(v4l2_buffer *b)
{
    if (!recordFits(b) || b->index >= m_buffers.size())
        return fail(EINVAL);
    b->memory = V4L2_MEMORY_MMAP;
    b->flags = m_queued[b->index] ? V4L2_BUF_FLAG_QUEUED : 0;
    describeBuffer(b, b->index, 0);
    return 0;
}

int SimCaptureDevice::queueBuffer(v4l2_buffer *b)
{
    // A buffer already queued is refused, otherwise its index would stand in the queue twice. The
    // plane array is not touched here, so recordFits() is not needed.
    if (b->type != m_layout.bufType || b->memory != V4L2_MEMORY_MMAP || b->index >= m_buffers.size() ||
        m_queued[b->index])
        return fail(EINVAL);
    m_queued[b->index] = true;
    m_queue.push_back(static_cast<int>(b->index));
    b->flags = V4L2_BUF_FLAG_QUEUED;
    return 0;
}

int SimCaptureDevice::dequeueBuffer(int fd, v4l2_buffer *b)
{
    if (!recordFits(b) || b->memory != V4L2_MEMORY_MMAP || !m_streaming)
        return fail(EINVAL);
    uint64_t due = 0;
    // The queue is tested first, so that with no buffer queued the expiry is left unread and the
    // frame can still be taken later. The read returns the number of expiries and clears it; the
    // number is not used, so several missed periods yield one frame.
    if (m_queue.empty() || ::read(fd, &due, sizeof due) != static_cast<ssize_t>(sizeof due))
        return fail(EAGAIN);
    // The one-shot expiry has just been used up. Re-arming ahead of the fault check keeps frames
    // coming after a failed dequeue.
    if (m_periodUs == 0)
        armLocked(fd);
    const Fault fault = m_fault;
    // Cleared before it acts, so a fault hits one dequeue only. DequeueFails uses up the expiry
    // but leaves the buffer queued and the sequence unchanged.
    m_fault = Fault::None;
    if (fault == Fault::DequeueFails)
        return fail(EIO);
    const int index = m_queue.front();
    m_queue.pop_front();
    m_queued[index] = false;
    std::vector<uint8_t> &frame = m_buffers[index];
    // Writes straight into the memory the application has mapped. The source runs under m_lock, so
    // it must not call this device's locking methods.
    m_source(frame.data(), frame.size());
    ++m_sequence;
    b->index = static_cast<uint32_t>(index);
    b->flags = V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    if (fault == Fault::ErrorFlag)
        b->flags |= V4L2_BUF_FLAG_ERROR;
    b->field = V4L2_FIELD_NONE;
    // Incremented beforehand, so the first frame carries one more than the count before it.
    b->sequence = m_sequence;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    b->timestamp.tv_sec = now.tv_sec;
    b->timestamp.tv_usec = now.tv_nsec / 1000;
    const auto full = static_cast<uint32_t>(m_frameBytes);
    // A short frame reports half the bytes used, 5400 of 10800, while the buffer length and its
    // contents stay full.
    describeBuffer(b, static_cast<uint32_t>(index), fault == Fault::ShortBuffer ? full / 2 : full);
    return 0;
}

int SimCaptureDevice::streamOn(int fd)
{
    if (m_buffers.empty())
        return fail(EINVAL);
    // Starting a running stream again changes nothing, so the timer keeps its phase.
    if (!m_streaming) {
        m_streaming = true;
        armLocked(fd);
    }
    return 0;
}

// As the kernel does: every buffer goes back to the application.
int SimCaptureDevice::streamOff(int fd)
{
    // Must be cleared before armLocked(), which then disarms the timer instead of setting it.
    m_streaming = false;
    m_queue.clear();
    m_queued.assign(m_queued.size(), false);
    armLocked(fd);
    uint64_t drop;
    // Drops an expiry left over from before the stop, which would make the descriptor look ready.
    // The non-blocking read ends the loop when nothing is left.
    while (::read(fd, &drop, sizeof drop) > 0) {
    }
    return 0;
}

void *SimCaptureDevice::map(int fd, size_t len, off_t offset)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Only offsets at the start of a buffer's slot are accepted, as describeBuffer() hands them
    // out.
    if (fd != m_fd || offset % m_bufferSpacing != 0) {
        errno = EINVAL;
        return nullptr;
    }
    const size_t index = static_cast<size_t>(offset / m_bufferSpacing);
    // A shorter mapping is fine, but len may not go past the frame's exact byte count, which is
    // not rounded up to a page.
    if (index >= m_buffers.size() || len > m_buffers[index].size()) {
        errno = EINVAL;
        return nullptr;
    }
    return m_buffers[index].data();
}

// map() returned a pointer into storage the device owns, so there is nothing to undo.
int SimCaptureDevice::unmap(void *, size_t) { return 0; }
