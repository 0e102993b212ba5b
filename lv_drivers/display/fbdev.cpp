// Framebuffer display driver. Areas are clipped to the visible screen; the source
// keeps the area's own row step, every pixel is converted to the framebuffer's
// depth, and every write is checked against the row and the mapping.
#include "fbdev.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "board_path.h"
#include "board_drv_io.h"

static int fbfd = -1;
static struct fb_var_screeninfo vinfo;
static struct fb_fix_screeninfo finfo;
static char *fbp = NULL;
static long screensize = 0;
// The power-off sequence clears and closes the framebuffer from the idle
// watcher's thread while the main loop may still flush.
static pthread_mutex_t fb_lock = PTHREAD_MUTEX_INITIALIZER;

// Pans to the current offsets; not after the device was closed, when the
// descriptor number may already belong to another file.
static void pan_locked(void)
{
    if (fbfd == -1) return;
    vinfo.activate = FB_ACTIVATE_NOW;
    lv_drv_io()->fb_pan(fbfd, &vinfo);
}

void fbdev_init(void)
{
    const lv_drv_io_t *io = lv_drv_io();
    fbp = NULL; // a failed start leaves nothing mapped for the flushes
    screensize = 0;
    std::string path = board_path("/dev/fb0");
    fbfd = io->open(path.c_str(), O_RDWR);
    if (fbfd == -1) {
        perror("Error: cannot open framebuffer device");
        return;
    }
    if (io->fb_blank(fbfd, FB_BLANK_UNBLANK) != 0) {
        perror("ioctl(FBIOBLANK)");
        return;
    }
    if (io->fb_get_fix(fbfd, &finfo) == -1) {
        perror("Error reading fixed information");
        return;
    }
    if (io->fb_get_var(fbfd, &vinfo) == -1) {
        perror("Error reading variable information");
        return;
    }
    screensize = finfo.smem_len;
    fbp = (char *)io->map(fbfd, (size_t)screensize);
    if (fbp == NULL) {
        perror("Error: failed to map framebuffer device to memory");
        screensize = 0;
        return;
    }
}

void fbdev_exit(void)
{
    pthread_mutex_lock(&fb_lock);
    if (fbfd != -1) lv_drv_io()->close(fbfd);
    fbfd = -1;
    pthread_mutex_unlock(&fb_lock);
}

// Byte offset of pixel (x, y) of the visible screen and how many pixels of `want`
// fit from there in both the row and the mapping (0 when none).
static long row_room(int32_t x, int32_t y, long bytes_pp, long want, long *offset)
{
    long row_start = (long)(y + (int32_t)vinfo.yoffset) * (long)finfo.line_length;
    long col = (long)(x + (int32_t)vinfo.xoffset) * bytes_pp;
    *offset = row_start + col;
    if (*offset < 0 || col >= (long)finfo.line_length || *offset >= screensize) return 0;
    long in_row = ((long)finfo.line_length - col) / bytes_pp;
    long in_map = (screensize - *offset) / bytes_pp;
    long n = want < in_row ? want : in_row;
    return n < in_map ? n : in_map;
}

static void write_row(const lv_color_t *src, int32_t x, int32_t y, long w)
{
    long off;
    switch (vinfo.bits_per_pixel) {
    case 32: {
        long n = row_room(x, y, 4, w, &off);
        memcpy(fbp + off, src, (size_t)n * 4);
        break;
    }
    case 24: { // B, G, R: the alpha byte of each colour is dropped
        long n = row_room(x, y, 3, w, &off);
        uint8_t *d = (uint8_t *)fbp + off;
        for (long i = 0; i < n; i++, d += 3) {
            d[0] = src[i].ch.blue;
            d[1] = src[i].ch.green;
            d[2] = src[i].ch.red;
        }
        break;
    }
    case 16: { // RGB565
        long n = row_room(x, y, 2, w, &off);
        uint8_t *d = (uint8_t *)fbp + off;
        for (long i = 0; i < n; i++) {
            uint16_t v = (uint16_t)(((src[i].ch.red >> 3) << 11) | ((src[i].ch.green >> 2) << 5) | (src[i].ch.blue >> 3));
            memcpy(d + i * 2, &v, 2);
        }
        break;
    }
    case 8: { // RGB332
        long n = row_room(x, y, 1, w, &off);
        uint8_t *d = (uint8_t *)fbp + off;
        for (long i = 0; i < n; i++)
            d[i] = (uint8_t)((src[i].ch.red & 0xE0) | ((src[i].ch.green & 0xE0) >> 3) | (src[i].ch.blue >> 6));
        break;
    }
    case 1: // one bit a pixel, set where the colour's lowest byte is not 0
        for (long i = 0; i < w; i++) {
            long bit_index = (long)(y + (int32_t)vinfo.yoffset) * (long)vinfo.xres + x + i + (long)vinfo.xoffset;
            long byte = bit_index / 8;
            if (bit_index < 0 || byte >= screensize) continue;
            uint8_t mask = (uint8_t)(1u << (bit_index % 8));
            if (src[i].full & 0xFF)
                fbp[byte] = (char)(fbp[byte] | mask);
            else
                fbp[byte] = (char)(fbp[byte] & ~mask);
        }
        break;
    default:
        break; // unsupported depth: nothing is written
    }
}

void fbdev_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *color_p)
{
    int32_t xres = (int32_t)vinfo.xres, yres = (int32_t)vinfo.yres;
    if (fbp == NULL || area->x2 < 0 || area->y2 < 0 || area->x1 > xres - 1 || area->y1 > yres - 1) {
        lv_disp_flush_ready(drv);
        return;
    }
    int32_t act_x1 = area->x1 < 0 ? 0 : area->x1;
    int32_t act_y1 = area->y1 < 0 ? 0 : area->y1;
    int32_t act_x2 = area->x2 > xres - 1 ? xres - 1 : area->x2;
    int32_t act_y2 = area->y2 > yres - 1 ? yres - 1 : area->y2;
    long w = act_x2 - act_x1 + 1;
    long src_step = (long)area->x2 - area->x1 + 1; // the rendered area's own width
    const lv_color_t *src = color_p + (long)(act_y1 - area->y1) * src_step + (act_x1 - area->x1);
    pthread_mutex_lock(&fb_lock);
    for (int32_t y = act_y1; y <= act_y2; y++, src += src_step) write_row(src, act_x1, y, w);
    pan_locked();
    pthread_mutex_unlock(&fb_lock);
    lv_disp_flush_ready(drv);
}

void fbdev_clear_screen(void)
{
    if (fbp == NULL) {
        LV_LOG_WARN("Framebuffer not initialized");
        return;
    }
    pthread_mutex_lock(&fb_lock);
    memset(fbp, 0, (size_t)screensize);
    pan_locked();
    pthread_mutex_unlock(&fb_lock);
}

void fbdev_get_sizes(uint32_t *width, uint32_t *height, uint32_t *dpi)
{
    if (width) *width = vinfo.xres;
    if (height) *height = vinfo.yres;
    if (dpi && vinfo.width > 0) *dpi = (vinfo.xres * 254 + vinfo.width * 10 - 1) / (vinfo.width * 10);
}

void fbdev_set_offset(uint32_t xoffset, uint32_t yoffset)
{
    vinfo.xoffset = xoffset;
    vinfo.yoffset = yoffset;
}
