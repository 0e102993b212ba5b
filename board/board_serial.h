#pragma once
// Serial ports ("/dev/ttyS1", the meter chip's line). The firmware reaches the
// port only through the SerialIo in force: on the device the Linux one, which
// makes the real calls; a test may install one that records what is asked and
// forwards to Linux, because a pseudo-terminal keeps some settings (parity,
// character size) to itself. Paths are device paths, resolved with board_path(),
// so a pseudo-terminal slave placed under $DEVICE_ROOT stands in for the port.
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

class SerialIo {
public:
    virtual ~SerialIo() = default;
    // Read-write, never the controlling terminal; a descriptor, or -1 with errno.
    virtual int open(const char *abs_path) = 0;
    virtual int close(int fd) = 0;
    virtual int get_attr(int fd, struct termios *t) = 0;
    // Discards received input not yet read; 0 or -1.
    virtual int flush_input(int fd) = 0;
    // Applies `t` at once; 0 or -1.
    virtual int set_attr_now(int fd, const struct termios *t) = 0;
    virtual ssize_t read(int fd, void *buf, size_t len) = 0;
    virtual ssize_t write(int fd, const void *buf, size_t len) = 0;
};

class LinuxSerialIo : public SerialIo {
public:
    int open(const char *abs_path) override;
    int close(int fd) override;
    int get_attr(int fd, struct termios *t) override;
    int flush_input(int fd) override;
    int set_attr_now(int fd, const struct termios *t) override;
    ssize_t read(int fd, void *buf, size_t len) override;
    ssize_t write(int fd, const void *buf, size_t len) override;
};

// The implementation in force (Linux unless one was installed; not owned, null
// restores Linux).
SerialIo *board_serial(void);
void board_set_serial(SerialIo *io);
