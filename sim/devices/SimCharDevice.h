#pragma once
// Common ground of the simulated character devices: one open descriptor at a
// time (a real descriptor, so select() and close() work on it), and the calls a
// device does not support failing as the kernel's would.
#include "board_dev.h"

#include <mutex>

class SimCharDevice : public CharDevice {
public:
    ~SimCharDevice() override;

    int open(int flags) override;
    int close(int fd) override;
    ssize_t read(int fd, void *buf, size_t len) override;
    ssize_t write(int fd, const void *buf, size_t len) override;
    void *map(int fd, size_t len, off_t offset) override;
    int unmap(void *addr, size_t len) override;

protected:
    // The descriptor handed out: an event descriptor unless a device needs a
    // descriptor that becomes readable.
    virtual int makeDescriptor();
    // Called under the lock after a successful open and before the close.
    virtual void onOpen() {}
    virtual void onClose() {}
    // -1 with errno set.
    static int fail(int err);

    mutable std::mutex m_lock;
    int m_fd = -1;
};
