#pragma once
// The size of a zoomed picture, as the zoom stage makes it and as every buffer
// that holds a zoomed picture (colour buffers, isotherm map, zoom table) is
// sized: one rule for all of them, so that no buffer is ever a pixel short of
// the picture written into it.
#include <cstdint>

// One side: the float product truncated. (The double product is one smaller at
// many scales, 2.3 among them: 275 instead of 276 columns for 120.) -1 when it
// does not fit an int.
inline int zoomed_side(int size, double zoom)
{
    const float v = static_cast<float>(size) * static_cast<float>(zoom);
    return (v >= 0.0f && v < 2147483520.0f) ? static_cast<int>(v) : -1;
}

// Elements of a buffer holding `perPixel` elements per pixel of the zoomed
// picture: int(perPixel * w * h * z * z) in float, as the buffers have always
// been sized, raised to perPixel * int(w * z) * int(h * z) where that product
// falls short of the picture (3.1, 5.7 and 6.1 among the scales for 120 x 90).
// -1 when it does not fit an int.
inline int zoomed_capacity(int w, int h, float zoom, int perPixel)
{
    const int cols = zoomed_side(w, zoom);
    const int rows = zoomed_side(h, zoom);
    const float scaled = static_cast<float>(perPixel) * static_cast<float>(w) * static_cast<float>(h) * zoom * zoom;
    if (cols < 0 || rows < 0 || !(scaled >= 0.0f && scaled < 2147483520.0f))
        return -1;
    const int64_t picture = static_cast<int64_t>(perPixel) * cols * rows;
    const int64_t bytes = static_cast<int64_t>(scaled);
    const int64_t capacity = picture > bytes ? picture : bytes;
    return capacity <= INT32_MAX ? static_cast<int>(capacity) : -1;
}
