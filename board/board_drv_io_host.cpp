// Host device access: a regular file stands in for the framebuffer. Its fixed and
// variable screen information come from the configured geometry, pans are only
// counted, and the file grows to the framebuffer's size when mapped.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "board_drv_io.h"

namespace {

lv_drv_fb_geometry_t geometry = {320, 240, 32, 0, 0};
std::atomic<uint32_t> pans{0};

int host_open(const char *path, int flags) { return open(path, flags); }
int host_close(int fd) { return close(fd); }
ssize_t host_read(int fd, void *buf, size_t len) { return read(fd, buf, len); }
int host_set_flags(int fd, int flags) { return fcntl(fd, F_SETFL, flags); }

bool is_regular(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Bytes in one row, rounded up to a whole byte: 320 pixels of 32 bits give 1280, and 122 pixels of
// 1 bit give (122 + 7) / 8 = 16.
uint32_t line_length() { return (geometry.xres * geometry.bits_per_pixel + 7) / 8; }

int host_blank(int fd, int blank)
{
    if (!is_regular(fd)) return lv_drv_io_linux.fb_blank(fd, blank);
    return 0;
}

int host_get_fix(int fd, struct fb_fix_screeninfo *fix)
{
    if (!is_regular(fd)) return lv_drv_io_linux.fb_get_fix(fd, fix);
    memset(fix, 0, sizeof *fix);
    // Copies at most one byte less than the field holds; the memset above has already put the
    // closing zero there.
    strncpy(fix->id, "host-fb", sizeof fix->id - 1);
    fix->line_length = line_length();
    // The default geometry gives 1280 x 240 = 307200 bytes.
    fix->smem_len = line_length() * geometry.yres;
    fix->type = FB_TYPE_PACKED_PIXELS;
    fix->visual = geometry.bits_per_pixel == 1 ? FB_VISUAL_MONO10 : FB_VISUAL_TRUECOLOR;
    return 0;
}

int host_get_var(int fd, struct fb_var_screeninfo *var)
{
    if (!is_regular(fd)) return lv_drv_io_linux.fb_get_var(fd, var);
    memset(var, 0, sizeof *var);
    var->xres = var->xres_virtual = geometry.xres;
    var->yres = var->yres_virtual = geometry.yres;
    var->bits_per_pixel = geometry.bits_per_pixel;
    var->width = geometry.width_mm;
    var->height = geometry.height_mm;
    return 0;
}

int host_pan(int fd, struct fb_var_screeninfo *var)
{
    if (!is_regular(fd)) return lv_drv_io_linux.fb_pan(fd, var);
    pans++;
    return 0;
}

void *host_map(int fd, size_t len)
{
    struct stat st;
    // Touching a mapped page that lies wholly beyond the end of a file raises SIGBUS, so a short
    // file is lengthened first. A file already long enough keeps its size and content, and a real
    // device is mapped without this step.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (size_t)st.st_size < len && ftruncate(fd, (off_t)len) != 0)
        return nullptr;
    return lv_drv_io_linux.map(fd, len);
}

} // namespace

// The initialisers go by position and must follow the field order of lv_drv_io_t.
const lv_drv_io_t lv_drv_io_host = {host_open,  host_close,   host_read,    host_set_flags, host_blank,
                                    host_get_fix, host_get_var, host_pan, host_map};

void lv_drv_io_host_set_geometry(const lv_drv_fb_geometry_t *g)
{
    // A null pointer or a zero in one of these three fields leaves the previous geometry in force.
    // The physical size is not tested, since 0 there means unknown.
    if (g && g->xres > 0 && g->yres > 0 && g->bits_per_pixel > 0) geometry = *g;
}

uint32_t lv_drv_io_host_pan_count(void) { return pans; }
