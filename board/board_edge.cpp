/*
 * Watches one GPIO line through a descriptor that open() keeps in fd_. A caller clears the pending
 * edge, waits in poll() and then reads the level, which rewinds first. Without an open descriptor
 * these calls fail with EBADF. An atomic pointer selects the source that board_edge_source() hands
 * out.
 */
#include "board_edge.h"

#include "board_gpio.h"
#include "board_path.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Never destroyed: the buzzer-line monitor thread may still be polling while
// the process runs its exit handlers.
EdgeSource *const linux_source = new LinuxEdgeSource;
std::atomic<EdgeSource *> current{linux_source};

}  // namespace

int LinuxEdgeSource::open(int gpio)
{
    // Reopening drops the earlier descriptor, which would otherwise leak when fd_ is overwritten.
    close();
    char path[64];
    if (board_gpio_path(gpio, "value", path, sizeof path) != 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    fd_ = ::open(board_path(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0 ? 0 : -1;
}

int LinuxEdgeSource::clear()
{
    char c;
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    if (::read(fd_, &c, 1) < 0)
        return -1;
    return lseek(fd_, 0, SEEK_SET) < 0 ? -1 : 0;
}

int LinuxEdgeSource::wait(int timeout_ms)
{
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    struct pollfd p = {fd_, POLLPRI | POLLERR, 0};
    int n = poll(&p, 1, timeout_ms);
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    // POLLERR without POLLPRI also gives 0, not an error.
    return (n > 0 && (p.revents & POLLPRI)) ? 1 : 0;
}

int LinuxEdgeSource::read_value(char *level)
{
    if (fd_ < 0 || !level) {
        errno = EBADF;
        return -1;
    }
    if (lseek(fd_, 0, SEEK_SET) < 0)
        return -1;
    return ::read(fd_, level, 1) == 1 ? 0 : -1;
}

void LinuxEdgeSource::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

EdgeSource *board_edge_source(void) { return current.load(); }

void board_set_edge_source(EdgeSource *source) { current.store(source ? source : linux_source); }
