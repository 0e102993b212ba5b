#include "board_input.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <cstddef>

#include "board_drv_io.h"
#include "board_path.h"

int board_input_open(const char *abs_path)
{
    if (!abs_path) {
        errno = EINVAL;
        return -1;
    }
    const std::string path = board_path(abs_path);
    return lv_drv_io()->open(path.c_str(), O_RDONLY);
}

int board_input_close(int fd) { return lv_drv_io()->close(fd); }

int board_input_read_event(int fd, struct input_event *ev)
{
    if (!ev) {
        errno = EINVAL;
        return -1;
    }
    auto *bytes = reinterpret_cast<unsigned char *>(ev);
    size_t got = 0;
    while (got < sizeof *ev) {
        ssize_t n = lv_drv_io()->read(fd, bytes + got, sizeof *ev - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            // End of file in the middle of a record is an error: the bytes
            // already read belong to a record that never completes.
            if (got != 0)
                errno = EIO;
            return got == 0 ? 0 : -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN) {
            // A descriptor left non-blocking: wait for data instead of spinning.
            struct pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, -1) < 0 && errno != EINTR)
                return -1;
            continue;
        }
        return -1;
    }
    return 1;
}
