#pragma once
// Byte layouts of the twelve colour types of the picture (w x h pixels).
// RGB types 0..3 take (R, G, B); YUV types 4..11 take (Y, U, V) in the limited
// range. Packed 4:2:2 chroma comes from each pixel's own colour (U of the even
// pixel index, V of the odd one); planar 4:2:2 takes both from the even pixel;
// 4:2:0 takes both from the top-left pixel of each 2 x 2 block. An odd width
// or height gets a partial last block column/row, sized and filled like the
// others, so the chroma of every pixel lies inside the picture buffer; likewise
// the planar 4:2:2 types give an odd pixel count a last chroma pair of its own.

struct ColorTriple {
    unsigned char c0, c1, c2;  // R, G, B or Y, U, V
};

enum {
    COLOR_BGR888 = 0,
    COLOR_RGBA8888 = 1,
    COLOR_RGB888 = 2,
    COLOR_RGB565 = 3,
    COLOR_YUV422_YUYV = 4,
    COLOR_YUV422_UYVY = 5,
    COLOR_YUV422_PLANE = 6,
    COLOR_YVU422_PLANE = 7,
    COLOR_YUV420_YUYV = 8,
    COLOR_YUV420_UYVY = 9,
    COLOR_YUV420_PLANE = 10,
    COLOR_YVU420_PLANE = 11,
    COLOR_TYPE_COUNT = 12
};

// Bytes of a w x h picture of the colour type; -1 for a type outside 0..11.
inline long long color_image_bytes(int type, int w, int h) {
    const long long n = (long long)w * h;
    const long long blocks = (long long)((w + 1) / 2) * ((h + 1) / 2);
    switch (type) {
    case COLOR_BGR888:
    case COLOR_RGB888:
        return 3 * n;
    case COLOR_RGBA8888:
        return 4 * n;
    case COLOR_RGB565:
    case COLOR_YUV422_YUYV:
    case COLOR_YUV422_UYVY:
        return 2 * n;
    case COLOR_YUV422_PLANE:
    case COLOR_YVU422_PLANE:
        return n + 2 * ((n + 1) / 2);  // an odd pixel count keeps its last chroma pair
    case COLOR_YUV420_YUYV:
    case COLOR_YUV420_UYVY:
    case COLOR_YUV420_PLANE:
    case COLOR_YVU420_PLANE:
        return n + 2 * blocks;
    default:
        return -1;
    }
}

inline bool color_type_is_yuv(int type) { return type >= COLOR_YUV422_YUYV && type < COLOR_TYPE_COUNT; }

// Writes the picture; pix(i) gives the colour of pixel i = y * w + x.
template <class Pixel>
void write_color_layout(unsigned char *dst, int w, int h, int type, Pixel pix) {
    const int n = w * h;
    if (w <= 0 || h <= 0) return;
    switch (type) {
    case COLOR_BGR888:
        for (int i = 0; i < n; ++i) {
            const ColorTriple c = pix(i);
            dst[3 * i] = c.c2, dst[3 * i + 1] = c.c1, dst[3 * i + 2] = c.c0;
        }
        break;
    case COLOR_RGBA8888:
        for (int i = 0; i < n; ++i) {
            const ColorTriple c = pix(i);
            dst[4 * i] = c.c0, dst[4 * i + 1] = c.c1, dst[4 * i + 2] = c.c2, dst[4 * i + 3] = 255;
        }
        break;
    case COLOR_RGB888:
        for (int i = 0; i < n; ++i) {
            const ColorTriple c = pix(i);
            dst[3 * i] = c.c0, dst[3 * i + 1] = c.c1, dst[3 * i + 2] = c.c2;
        }
        break;
    case COLOR_RGB565:
        for (int i = 0; i < n; ++i) {
            const ColorTriple c = pix(i);
            const unsigned int word = ((c.c0 >> 3) << 11) | ((c.c1 >> 2) << 5) | (c.c2 >> 3);
            dst[2 * i] = (unsigned char)(word & 0xFF), dst[2 * i + 1] = (unsigned char)(word >> 8);
        }
        break;
    case COLOR_YUV422_YUYV:  // Y0 U0 Y1 V1
        for (int i = 0; i < n; ++i) {
            const ColorTriple c = pix(i);
            dst[2 * i] = c.c0, dst[2 * i + 1] = (i & 1) ? c.c2 : c.c1;
        }
        break;
    case COLOR_YUV422_UYVY:  // U0 Y0 V1 Y1
        for (int i = 0; i < n; ++i) {
            const ColorTriple c = pix(i);
            dst[2 * i] = (i & 1) ? c.c2 : c.c1, dst[2 * i + 1] = c.c0;
        }
        break;
    case COLOR_YUV422_PLANE:
    case COLOR_YVU422_PLANE: {
        const int half = (n + 1) / 2;
        unsigned char *u = dst + n + (type == COLOR_YVU422_PLANE ? half : 0);
        unsigned char *v = dst + n + (type == COLOR_YVU422_PLANE ? 0 : half);
        for (int i = 0; i < n; ++i) {
            const ColorTriple c = pix(i);
            dst[i] = c.c0;
            if (!(i & 1)) u[i / 2] = c.c1, v[i / 2] = c.c2;
        }
        break;
    }
    case COLOR_YUV420_YUYV:
    case COLOR_YUV420_UYVY:
    case COLOR_YUV420_PLANE:
    case COLOR_YVU420_PLANE: {
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        unsigned char *chroma = dst + n;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const ColorTriple c = pix(y * w + x);
                dst[y * w + x] = c.c0;
                if ((x | y) & 1) continue;
                const int b = (y / 2) * cw + x / 2;
                if (type == COLOR_YUV420_YUYV)
                    chroma[2 * b] = c.c1, chroma[2 * b + 1] = c.c2;
                else if (type == COLOR_YUV420_UYVY)
                    chroma[2 * b] = c.c2, chroma[2 * b + 1] = c.c1;
                else if (type == COLOR_YUV420_PLANE)
                    chroma[b] = c.c1, chroma[cw * ch + b] = c.c2;
                else
                    chroma[b] = c.c2, chroma[cw * ch + b] = c.c1;
            }
        }
        break;
    }
    default:
        break;
    }
}
