/*
 * Hands out one real descriptor per device and takes it back, running the hooks of derived devices
 * in between under the same lock.
 */
#include "SimCharDevice.h"

#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>

SimCharDevice::~SimCharDevice()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SimCharDevice::fail(int err)
{
    errno = err;
    return -1;
}

int SimCharDevice::makeDescriptor() { return eventfd(0, EFD_CLOEXEC); }

int SimCharDevice::open(int)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fd >= 0)
        return fail(EBUSY);
    m_fd = makeDescriptor();
    if (m_fd >= 0)
        onOpen();
    return m_fd;
}

int SimCharDevice::close(int fd)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The second test covers a device that is not open: m_fd is then -1, so a close of -1 would
    // match it.
    if (fd != m_fd || fd < 0)
        return fail(EBADF);
    onClose();
    m_fd = -1;
    return ::close(fd);
}

ssize_t SimCharDevice::read(int, void *, size_t) { return fail(EINVAL); }

ssize_t SimCharDevice::write(int, const void *, size_t) { return fail(EINVAL); }

void *SimCharDevice::map(int, size_t, off_t)
{
    errno = ENODEV;
    return nullptr;
}

int SimCharDevice::unmap(void *, size_t) { return fail(EINVAL); }
