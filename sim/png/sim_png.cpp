/*
 * Converts 32-bit pixels between memory and PNG files through libpng. The writer takes blue-first
 * rows and swaps them to red-first one row at a time; the reader decodes a whole image at once and
 * hands back red-first rows. Both share one error scheme: libpng reports a failure by jumping back
 * to the setjmp line, whose branch frees its structures and returns -1.
 */
#include "sim_png.h"

#include <png.h>

#include <cstdio>

namespace {

// Closes the reader's file on every return. libpng's jump lands inside sim_png_read itself, so the
// destructor still runs after a decoding error.
struct File {
    FILE *f;
    ~File()
    {
        if (f) fclose(f);
    }
};

}  // namespace

int sim_png_write_bgra(const char *path, const uint8_t *pixels, uint32_t w, uint32_t h, size_t stride,
                       bool keep_alpha)
{
    if (!path || !pixels || w == 0 || h == 0 || stride < (size_t)w * 4) return -1;
    FILE *f = fopen(path, "wb");
    if (!f) return -1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row((size_t)w * 4);  // before the jump point, see sim_png_read
    // Entered when a struct could not be made and also, with setjmp returning non-zero, when a
    // later libpng call fails.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        remove(path);
        return -1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < h; y++) {
        const uint8_t *src = pixels + (size_t)y * stride;
        for (uint32_t x = 0; x < w; x++) {
            row[x * 4 + 0] = src[x * 4 + 2];
            row[x * 4 + 1] = src[x * 4 + 1];
            row[x * 4 + 2] = src[x * 4 + 0];
            row[x * 4 + 3] = keep_alpha ? src[x * 4 + 3] : 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A full disk shows only when the buffered rest is written out.
    if (fclose(f) != 0) {
        remove(path);
        return -1;
    }
    return 0;
}

int sim_png_read(const char *path, SimPngImage *out)
{
    if (!path || !out) return -1;
    File file{fopen(path, "rb")};
    if (!file.f) return -1;
    png_byte sig[8];
    if (fread(sig, 1, sizeof sig, file.f) != sizeof sig || png_sig_cmp(sig, 0, sizeof sig) != 0) return -1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Declared before the jump point: a decoding error jumps back over it.
    std::vector<png_bytep> rows;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    png_init_io(png, file.f);
    // The signature check has already consumed these 8 bytes; without this call libpng would look
    // for them again and reject the file.
    png_set_sig_bytes(png, sizeof sig);
    png_read_info(png, info);
    // Every colour type and depth as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Must follow the transformations above: it makes the row layout 4 bytes a pixel, which the
    // buffer size and row pointers rely on.
    png_read_update_info(png, info);
    out->w = png_get_image_width(png, info);
    out->h = png_get_image_height(png, info);
    out->rgba.assign((size_t)out->w * out->h * 4, 0);
    rows.resize(out->h);
    for (uint32_t y = 0; y < out->h; y++) rows[y] = &out->rgba[(size_t)y * out->w * 4];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}
