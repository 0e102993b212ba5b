/*
 * Turns and mirrors images by copying pixels into a second buffer, with the same code for 16-bit
 * and 8-bit data. The public overloads only pick the pixel type for two templates. Source and
 * destination must not overlap, or pixels would be overwritten before they are read.
 */
#include "InfraredTransform.h"

#include <algorithm>

namespace {

template <typename T>
void rotate(T *dst, const T *src, int w, int h, int type, stIrContent *content)
{
    if (type < 0 || type > 2) {
        return;
    }
    if (w > 0 && h > 0) {
        const int n = w * h;
        if (type == 1) {
            std::reverse_copy(src, src + n, dst);
        } else {
            // The result has h columns and w rows. Clockwise: row r is source
            // column r read bottom-up; counter-clockwise: source column w-1-r
            // read top-down.
            for (int r = 0; r < w; ++r) {
                T *out = dst + r * h;
                if (type == 0) {
                    // Starts at the bottom of source column r and climbs. With w = 3, h = 2 and
                    // rows 0 1 2 and 3 4 5, output row 0 is 3 0 and row 2 is 5 2.
                    const T *in = src + (h - 1) * w + r;
                    for (int c = 0; c < h; ++c) {
                        out[c] = in[-c * w];
                    }
                } else {
                    // For the same image, output row 0 is 2 5.
                    const T *in = src + (w - 1 - r);
                    for (int c = 0; c < h; ++c) {
                        out[c] = in[c * w];
                    }
                }
            }
        }
    }
    // Sizes are set from the arguments, not swapped in place, so both pointers may name one
    // record. The product w * h, and so the pixel count, stays the same.
    if (type != 1 && content != nullptr) {
        for (stIrImage *img : {content->pst_src_img, content->pst_dst_img}) {
            if (img != nullptr) {
                img->width = h;
                img->height = w;
            }
        }
    }
}

template <typename T>
void flip(T *dst, const T *src, int w, int h, int type)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    if (type == 0) {
        for (int y = 0; y < h; ++y) {
            std::reverse_copy(src + y * w, src + (y + 1) * w, dst + y * w);
        }
    } else if (type == 1) {
        for (int y = 0; y < h; ++y) {
            std::copy(src + (h - 1 - y) * w, src + (h - y) * w, dst + y * w);
        }
    } else if (type == 2) {
        // Reversing the whole image mirrors both axes at once, giving the same pixels as a half
        // turn.
        std::reverse_copy(src, src + w * h, dst);
    }
}

}  // namespace

void InfraredTransform::Rotation(short *dst, short *src, int width, int height, int type, stIrContent *content)
{
    rotate(dst, src, width, height, type, content);
}

void InfraredTransform::Rotation(unsigned char *dst, unsigned char *src, int width, int height, int type,
                                 stIrContent *content)
{
    rotate(dst, src, width, height, type, content);
}

void InfraredTransform::Flip(short *dst, short *src, int width, int height, int type)
{
    flip(dst, src, width, height, type);
}

void InfraredTransform::Flip(unsigned char *dst, unsigned char *src, int width, int height, int type)
{
    flip(dst, src, width, height, type);
}
