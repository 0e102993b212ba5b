#pragma once
// Curves of the 26 built-in palettes and their conversion to limited-range YUV.
// Each palette is a list of key colours at grey values; the entries between two
// key colours follow a monotone cubic through the keys (no overshoot, so a
// channel never leaves the range its keys span), rounded to the nearest byte.
// Key colours are hit exactly.
#include <cstdint>

constexpr int kPaletteCount = 26;

// out[p][y] = {R, G, B, 0} of palette p at grey value y.
void palette_build_rgb(uint8_t out[kPaletteCount][256][4]);

// out[p][y] = {B, G, R, 0}: the RGB table with its byte order reversed, except
// iron red (2), which is a second iron-red ramp: the same ends, but the reds
// and yellows reached at lower grey values. The NEON colour stage reads it for
// BGR888 and RGB565.
void palette_build_bgra(const uint8_t rgb[kPaletteCount][256][4], uint8_t out[kPaletteCount][256][4]);

// {Y, U, V, 0} in the limited (TV) range for one RGB colour: Y 16..236,
// chroma 16..240 around 128. Grey 0, 128 and 255 give Y 16, 127 and 236.
void palette_rgb_to_yuv(const uint8_t rgb[4], uint8_t yuv[4]);

// Names of the palettes, in table order, for the generated file's comments.
const char *palette_name(int palette);
