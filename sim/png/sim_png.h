#pragma once
// PNG files of 32-bit pixels in the order the framebuffer and the graphics
// library keep them in memory: blue, green, red, alpha.
#include <cstddef>
#include <cstdint>
#include <vector>

// Writes w×h pixels, rows `stride` bytes apart, as an 8-bit RGBA PNG; the alpha
// byte is kept, or every pixel is made opaque. 0, or -1 when the file cannot be
// written (a partial file is removed).
int sim_png_write_bgra(const char *path, const uint8_t *pixels, uint32_t w, uint32_t h, size_t stride,
                       bool keep_alpha);

// Reads a PNG of any colour type and depth as 8-bit RGBA rows. 0, or -1 when
// the file is missing or not a PNG.
struct SimPngImage {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;  // w*h*4
    const uint8_t *at(uint32_t x, uint32_t y) const { return &rgba[((size_t)y * w + x) * 4]; }
};
int sim_png_read(const char *path, SimPngImage *out);
