#pragma once
// Character devices of the detector module: the V4L2 capture device
// ("/dev/video0"), spidev ("/dev/spidev2.0") and i2c-dev ("/dev/i2c-3"). The
// firmware opens them here and uses the descriptor with the calls below, which
// make the real system calls on the path under DEVICE_ROOT. A simulated peer can
// be installed for a device path: the descriptors it hands out are real file
// descriptors (so select() and close() work on them), and every call on such a
// descriptor goes to the peer instead of the kernel.
#include <cstddef>
#include <sys/types.h>

class CharDevice {
public:
    virtual ~CharDevice() = default;
    // A new descriptor, or -1 with errno.
    virtual int open(int flags) = 0;
    virtual int close(int fd) = 0;
    // The results and errno of the system calls they stand for.
    virtual int ioctl(int fd, unsigned long request, void *arg) = 0;
    virtual ssize_t read(int fd, void *buf, size_t len) = 0;
    virtual ssize_t write(int fd, const void *buf, size_t len) = 0;
    // A shared read-write mapping of `len` bytes at `offset`; null on failure.
    virtual void *map(int fd, size_t len, off_t offset) = 0;
    virtual int unmap(void *addr, size_t len) = 0;
};

int board_dev_open(const char *abs_path, int flags);
int board_dev_close(int fd);
int board_dev_ioctl(int fd, unsigned long request, void *arg);
ssize_t board_dev_read(int fd, void *buf, size_t len);
ssize_t board_dev_write(int fd, const void *buf, size_t len);
void *board_dev_map(int fd, size_t len, off_t offset);
int board_dev_unmap(int fd, void *addr, size_t len);

// V4L2 capture: asks for `count` memory-mapped buffers on queue `buf_type`.
// The number the driver granted, or -1 with errno.
int board_dev_request_buffers(int fd, unsigned buf_type, unsigned count);

// Puts `device` (not owned) in place of the device file `abs_path` for every
// later open; null gives the path back to the kernel. Descriptors already open
// keep the device they were opened on.
void board_dev_install(const char *abs_path, CharDevice *device);
