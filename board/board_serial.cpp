/*
 * Forwards serial operations to the matching system calls and keeps the SerialIo in force in an
 * atomic pointer. LinuxSerialIo holds no descriptor itself: open() returns it and the caller
 * passes it back to the other calls.
 */
#include "board_serial.h"

#include "board_path.h"

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Never destroyed: the meter's receive thread reads through it until the
// process is gone.
SerialIo *const linux_serial = new LinuxSerialIo;
std::atomic<SerialIo *> current{linux_serial};

}  // namespace

int LinuxSerialIo::open(const char *abs_path)
{
    // Without O_NONBLOCK, reads wait as the termios settings dictate.
    return ::open(board_path(abs_path).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

int LinuxSerialIo::close(int fd) { return ::close(fd); }

int LinuxSerialIo::get_attr(int fd, struct termios *t) { return tcgetattr(fd, t); }

int LinuxSerialIo::flush_input(int fd) { return tcflush(fd, TCIFLUSH); }

int LinuxSerialIo::set_attr_now(int fd, const struct termios *t) { return tcsetattr(fd, TCSANOW, t); }

ssize_t LinuxSerialIo::read(int fd, void *buf, size_t len) { return ::read(fd, buf, len); }

ssize_t LinuxSerialIo::write(int fd, const void *buf, size_t len) { return ::write(fd, buf, len); }

SerialIo *board_serial(void) { return current.load(); }

// Swapping does not delete the previous object, and a caller that already fetched it goes on using
// it.
void board_set_serial(SerialIo *io) { current.store(io ? io : linux_serial); }
