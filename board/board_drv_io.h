#pragma once
// Device access of the display and pointer drivers, behind one table of functions:
// the Linux implementation issues the real framebuffer ioctls; the host one lets
// a regular file stand in for the framebuffer (geometry set by the simulated
// board) and forwards to Linux for real devices. Input devices and FIFOs are read
// the same way by both.
#include <linux/fb.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

typedef struct {
    uint32_t xres;
    uint32_t yres;
    uint32_t bits_per_pixel;
    uint32_t width_mm;  // physical size, 0 when unknown
    uint32_t height_mm;
} lv_drv_fb_geometry_t;

typedef struct {
    int (*open)(const char *path, int flags);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void *buf, size_t len);
    int (*set_flags)(int fd, int flags); // file status flags (F_SETFL)
    int (*fb_blank)(int fd, int blank);
    int (*fb_get_fix)(int fd, struct fb_fix_screeninfo *fix);
    int (*fb_get_var)(int fd, struct fb_var_screeninfo *var);
    int (*fb_pan)(int fd, struct fb_var_screeninfo *var);
    void *(*map)(int fd, size_t len); // shared, read-write; NULL on failure
} lv_drv_io_t;

extern const lv_drv_io_t lv_drv_io_linux;
extern const lv_drv_io_t lv_drv_io_host;

// The implementation in force: Linux on the device, the host one elsewhere.
const lv_drv_io_t *lv_drv_io(void);
void lv_drv_io_set(const lv_drv_io_t *io);

// Host framebuffer file: its geometry (default 320×240, 32 bits per pixel) and
// the number of pans asked of it.
void lv_drv_io_host_set_geometry(const lv_drv_fb_geometry_t *geometry);
uint32_t lv_drv_io_host_pan_count(void);
