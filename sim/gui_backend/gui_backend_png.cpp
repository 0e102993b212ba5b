// PNG dumps of frames and snapshots (the library's B, G, R, A pixels).
#include "gui_backend.h"
#include "sim_png.h"

int gui_backend_save_png(const char *path)
{
    lv_disp_t *d = gui_backend_disp();
    // There is no display before gui_backend_init or after gui_backend_deinit.
    if (!d) return -1;
    const uint32_t w = (uint32_t)lv_disp_get_hor_res(d);
    return sim_png_write_bgra(path, reinterpret_cast<const uint8_t *>(gui_backend_frame()), w,
                              (uint32_t)lv_disp_get_ver_res(d), (size_t)w * sizeof(lv_color_t), false);
}

int gui_backend_save_png_dsc(const lv_img_dsc_t *dsc, const char *path)
{
    // Insists on four bytes per pixel, so a 10 by 10 image needs 400 bytes and one with 2-byte
    // pixels is refused instead of being read past its end.
    if (!dsc || !dsc->data || dsc->data_size < dsc->header.w * dsc->header.h * 4u) return -1;
    return sim_png_write_bgra(path, dsc->data, dsc->header.w, dsc->header.h, (size_t)dsc->header.w * 4,
                              dsc->header.cf == LV_IMG_CF_TRUE_COLOR_ALPHA);
}
