/*
 * Routes each device call either to an installed CharDevice or to the kernel. board_dev_open()
 * chooses by path and records a peer's descriptor in open_fds; the later calls look the descriptor
 * up there, and one that is not found goes to the plain system call. Both tables are shared
 * between threads under table_lock, which is released before a peer or the kernel is called, so a
 * slow device does not hold up the others.
 */
#include "board_dev.h"

#include "board_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Never destroyed: the frame thread may still use its descriptors while the
// process runs its exit handlers.
std::mutex &table_lock = *new std::mutex;
std::map<std::string, CharDevice *> &installed = *new std::map<std::string, CharDevice *>;
std::map<int, CharDevice *> &open_fds = *new std::map<int, CharDevice *>;

// Only the lookup is locked, and the pointer is used after the lock is gone, so a peer must stay
// alive as long as calls on its descriptors can run.
CharDevice *peer_of(int fd)
{
    std::lock_guard<std::mutex> guard(table_lock);
    auto it = open_fds.find(fd);
    return it == open_fds.end() ? nullptr : it->second;
}

}  // namespace

void board_dev_install(const char *abs_path, CharDevice *device)
{
    if (!abs_path)
        return;
    std::lock_guard<std::mutex> guard(table_lock);
    if (device)
        installed[abs_path] = device;
    else
        installed.erase(abs_path);
}

int board_dev_open(const char *abs_path, int flags)
{
    if (!abs_path) {
        errno = EINVAL;
        return -1;
    }
    CharDevice *device = nullptr;
    {
        std::lock_guard<std::mutex> guard(table_lock);
        auto it = installed.find(abs_path);
        if (it != installed.end())
            device = it->second;
    }
    // A kernel descriptor is not recorded, and its absence from open_fds is what marks it as one.
    // O_CLOEXEC keeps it from being inherited by programs the process starts.
    if (!device)
        return ::open(board_path(abs_path).c_str(), flags | O_CLOEXEC);
    int fd = device->open(flags);
    if (fd >= 0) {
        std::lock_guard<std::mutex> guard(table_lock);
        open_fds[fd] = device;
    }
    return fd;
}

int board_dev_close(int fd)
{
    CharDevice *device = nullptr;
    {
        std::lock_guard<std::mutex> guard(table_lock);
        auto it = open_fds.find(fd);
        if (it != open_fds.end()) {
            device = it->second;
            // The entry goes before the descriptor is closed. Once closed, the number may be
            // handed out again to another thread, and erasing afterwards could remove the new
            // owner's entry.
            open_fds.erase(it);
        }
    }
    return device ? device->close(fd) : ::close(fd);
}

int board_dev_ioctl(int fd, unsigned long request, void *arg)
{
    CharDevice *device = peer_of(fd);
    if (device)
        return device->ioctl(fd, request, arg);
    int rc;
    // A signal can interrupt the system call, which is then repeated; a peer's result is returned
    // as it is.
    do {
        rc = ::ioctl(fd, request, arg);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

ssize_t board_dev_read(int fd, void *buf, size_t len)
{
    CharDevice *device = peer_of(fd);
    return device ? device->read(fd, buf, len) : ::read(fd, buf, len);
}

ssize_t board_dev_write(int fd, const void *buf, size_t len)
{
    CharDevice *device = peer_of(fd);
    return device ? device->write(fd, buf, len) : ::write(fd, buf, len);
}

void *board_dev_map(int fd, size_t len, off_t offset)
{
    CharDevice *device = peer_of(fd);
    if (device)
        return device->map(fd, len, offset);
    // mmap() reports failure as MAP_FAILED, which is not null, so it is converted for callers that
    // test for null.
    void *p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    return p == MAP_FAILED ? nullptr : p;
}

int board_dev_unmap(int fd, void *addr, size_t len)
{
    CharDevice *device = peer_of(fd);
    return device ? device->unmap(addr, len) : ::munmap(addr, len);
}

int board_dev_request_buffers(int fd, unsigned buf_type, unsigned count)
{
    v4l2_requestbuffers req;
    // Clears the reserved fields too, which V4L2 wants zero. The driver writes the granted number
    // back into count, and it may differ from the one asked.
    std::memset(&req, 0, sizeof req);
    req.count = count;
    req.type = buf_type;
    req.memory = V4L2_MEMORY_MMAP;
    if (board_dev_ioctl(fd, VIDIOC_REQBUFS, &req) < 0)
        return -1;
    return static_cast<int>(req.count);
}
