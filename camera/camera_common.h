#pragma once
// Picture conversions of the visible-light camera: YUYV to RGBA, a bilinear
// shrink of RGBA pictures, and the blend of a visible and a thermal picture.
// RGBA pictures are 4 bytes a pixel (R, G, B, A), rows without padding.
#include <cstdint>

#define FUSE_WIDTH 320
#define FUSE_HEIGHT 240
#define FUSE_BYTES (FUSE_WIDTH * FUSE_HEIGHT * 4)  // 307,200

// Converts a YUYV picture (limited-range BT.601, 2 bytes a pixel) of `width` x
// `height` into `dst` (4 bytes a pixel, alpha 255). Each row holds width / 2
// groups Y0 U Y1 V; the last pixel of an odd width is left as it is, and a
// width below 2 converts nothing.
void yuyv_to_rgba8888(const uint8_t *src, uint8_t *dst, int width, int height);

// Shrinks `src` into `dst` bilinearly. Only shrinking: every size at least 1 and
// the destination no larger than the source in either direction, else the
// destination is left alone and -1 returned; 0 when done.
int resize_rgba8888(const uint8_t *src, uint8_t *dst, int src_width, int src_height, int dst_width,
                    int dst_height);

// Blends two 320x240 RGBA pictures: colour = visible x (1 - degree) +
// infrared x degree, with degree limited to 0..1, alpha 255. A new buffer of
// FUSE_BYTES that the caller releases with free(); null when an input is null
// or memory is short.
uint8_t *fuseImages(const uint8_t *visible, const uint8_t *infrared, float degree);
