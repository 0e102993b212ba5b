// PNG dumps of frames and snapshots: the library's B, G, R, A pixels become R, G, B, A.
#include <png.h>

#include <cstdio>
#include <vector>

#include "gui_backend.h"

namespace {

int write_png(const char *path, const lv_color_t *px, uint32_t w, uint32_t h, bool keep_alpha)
{
    FILE *f = fopen(path, "wb");
    if (!f) return -1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return -1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((size_t)w * 4);
    for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
            lv_color_t c = px[(size_t)y * w + x];
            row[x * 4 + 0] = c.ch.red;
            row[x * 4 + 1] = c.ch.green;
            row[x * 4 + 2] = c.ch.blue;
            row[x * 4 + 3] = keep_alpha ? c.ch.alpha : 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0 ? 0 : -1;
}

} // namespace

int gui_backend_save_png(const char *path)
{
    lv_disp_t *d = gui_backend_disp();
    if (!d) return -1;
    return write_png(path, gui_backend_frame(), (uint32_t)lv_disp_get_hor_res(d), (uint32_t)lv_disp_get_ver_res(d), false);
}

int gui_backend_save_png_dsc(const lv_img_dsc_t *dsc, const char *path)
{
    if (!dsc || !dsc->data || dsc->data_size < dsc->header.w * dsc->header.h * 4u) return -1;
    return write_png(path, reinterpret_cast<const lv_color_t *>(dsc->data), dsc->header.w, dsc->header.h,
                     dsc->header.cf == LV_IMG_CF_TRUE_COLOR_ALPHA);
}
