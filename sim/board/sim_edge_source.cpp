/*
 * Edges travel as bytes through a non-blocking pipe: push() writes a level, wait() polls for one
 * without consuming it, and read_value() takes the oldest and keeps it in pending_, which answers
 * again once the pipe is empty.
 */
#include "sim_board.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

SimEdgeSource::~SimEdgeSource() { close(); }

int SimEdgeSource::open(int)
{
    close();
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return -1;
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    pending_ = '0';
    return 0;
}

int SimEdgeSource::clear()
{
    if (read_fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    // Draining keeps the newest dropped level: after pushes of '0' and then '1', the next
    // read_value() reports '1'.
    char c;
    while (::read(read_fd_, &c, 1) == 1)
        pending_ = c;
    return 0;
}

int SimEdgeSource::wait(int timeout_ms)
{
    if (read_fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    struct pollfd p = {read_fd_, POLLIN, 0};
    int n = poll(&p, 1, timeout_ms);
    // An interrupted poll is reported like a timeout, not an error.
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    return (n > 0 && (p.revents & POLLIN)) ? 1 : 0;
}

int SimEdgeSource::read_value(char *level)
{
    if (read_fd_ < 0 || !level) {
        errno = EBADF;
        return -1;
    }
    char c;
    if (::read(read_fd_, &c, 1) == 1)
        pending_ = c;
    *level = pending_;
    return 0;
}

void SimEdgeSource::close()
{
    if (read_fd_ >= 0)
        ::close(read_fd_);
    if (write_fd_ >= 0)
        ::close(write_fd_);
    read_fd_ = write_fd_ = -1;
}

int SimEdgeSource::push(char level)
{
    if (write_fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    return ::write(write_fd_, &level, 1) == 1 ? 0 : -1;
}
