#pragma once
// Framebuffer display driver: rendered areas are copied into "/dev/fb0" and the
// display is panned after each copy.
#include <stdint.h>

#include "lvgl.h"

void fbdev_init(void);
void fbdev_exit(void);
void fbdev_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *color_p);
void fbdev_clear_screen(void);
void fbdev_get_sizes(uint32_t *width, uint32_t *height, uint32_t *dpi);
void fbdev_set_offset(uint32_t xoffset, uint32_t yoffset);
