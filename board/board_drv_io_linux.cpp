// Linux device access: plain system calls and the framebuffer ioctls.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "board_drv_io.h"

namespace {

// Fills lv_drv_io_linux with thin wrappers over open, read, fcntl, ioctl and mmap, and holds the
// pointer to the table in force. Callers fetch that table through lv_drv_io() at each use, so
// lv_drv_io_set() redirects later calls. ARM builds start with the Linux table, others with
// lv_drv_io_host.
int sys_open(const char *path, int flags) { return open(path, flags); }
int sys_close(int fd) { return close(fd); }
ssize_t sys_read(int fd, void *buf, size_t len) { return read(fd, buf, len); }
int sys_set_flags(int fd, int flags) { return fcntl(fd, F_SETFL, flags); }
int fb_blank(int fd, int blank) { return ioctl(fd, FBIOBLANK, blank); }
int fb_get_fix(int fd, struct fb_fix_screeninfo *fix) { return ioctl(fd, FBIOGET_FSCREENINFO, fix); }
int fb_get_var(int fd, struct fb_var_screeninfo *var) { return ioctl(fd, FBIOGET_VSCREENINFO, var); }
int fb_pan(int fd, struct fb_var_screeninfo *var) { return ioctl(fd, FBIOPAN_DISPLAY, var); }

void *fb_map(int fd, size_t len)
{
    void *p = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // mmap signals failure with MAP_FAILED, which is not null; callers get null instead.
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

// The initializers are positional, so their order must match the fields of lv_drv_io_t.
const lv_drv_io_t lv_drv_io_linux = {sys_open, sys_close, sys_read, sys_set_flags, fb_blank,
                                     fb_get_fix, fb_get_var, fb_pan, fb_map};

namespace {
#if defined(__arm__) || defined(__aarch64__)
const lv_drv_io_t *active = &lv_drv_io_linux;
#else
const lv_drv_io_t *active = &lv_drv_io_host;
#endif
} // namespace

const lv_drv_io_t *lv_drv_io(void) { return active; }

void lv_drv_io_set(const lv_drv_io_t *io) { active = io ? io : &lv_drv_io_linux; }
