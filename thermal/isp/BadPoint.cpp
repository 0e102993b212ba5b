#include "BadPoint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ERROR.h"
#include "InfraredCoreAlloc.h"

namespace {

constexpr unsigned short kBadBit = 0x8000;

// Keeps v[0..m) ascending: a new value goes before the first value not smaller.
void insertSorted(short *v, int &m, short value)
{
    int pos = 0;
    while (pos < m && v[pos] < value) {
        ++pos;
    }
    for (int i = m; i > pos; --i) {
        v[i] = v[i - 1];
    }
    v[pos] = value;
    ++m;
}

// The values of the pixel's 8-neighbours inside the frame that `mark` does not
// flag bad (without marks every one is good), ascending in v; returns how many.
int goodNeighbours(short v[8], const short *img, const unsigned short *mark, int x, int y, int w, int h)
{
    int m = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) {
                continue;
            }
            if (mark != nullptr && (mark[ny * w + nx] & kBadBit) != 0) {
                continue;
            }
            insertSorted(v, m, img[ny * w + nx]);
        }
    }
    return m;
}

}  // namespace

BadPoint::BadPoint() : m_assist(new AssistanceCommon()) {}

BadPoint::~BadPoint() { delete m_assist; }

int BadPoint::GetBadPointList(unsigned short *list, unsigned short *k, int w, int h, int max)
{
    if (list == nullptr || k == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    int count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((k[y * w + x] & kBadBit) == 0) {
                continue;
            }
            if (count == max) {
                // The list keeps the first max pixels in row-major order.
                list[0] = list[1] = static_cast<unsigned short>(max);
                return ITA_BADPOINT_OVERMUCH;
            }
            list[2 + 2 * count] = static_cast<unsigned short>(x);
            list[3 + 2 * count] = static_cast<unsigned short>(y);
            ++count;
        }
    }
    list[0] = list[1] = static_cast<unsigned short>(count);
    return ITA_OK;
}

int BadPoint::ReplaceBadPoint(short *img, unsigned short *list, unsigned short *k, int w, int h)
{
    if (img == nullptr || list == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    const int count = list[0];
    for (int n = 0; n < count; ++n) {
        const int x = list[2 + 2 * n];
        const int y = list[3 + 2 * n];
        if (x >= w || y >= h) {
            continue;
        }
        short v[8];
        const int m = goodNeighbours(v, img, k, x, y, w, h);
        if (m > 0) {
            // Each half truncates toward zero before the sum: 101, 103 give 50 + 51.
            img[y * w + x] = (m & 1) ? v[m / 2] : static_cast<short>(v[m / 2] / 2 + v[m / 2 - 1] / 2);
            continue;
        }
        // No good neighbour: the first good pixel of the 5x5 window, row by row.
        // Without one the pixel keeps its value.
        bool found = false;
        for (int ny = y - 2; ny <= y + 2 && !found; ++ny) {
            for (int nx = x - 2; nx <= x + 2; ++nx) {
                if (ny < 0 || ny >= h || nx < 0 || nx >= w || (nx == x && ny == y)) {
                    continue;
                }
                if (k == nullptr || (k[ny * w + nx] & kBadBit) == 0) {
                    img[y * w + x] = img[ny * w + nx];
                    found = true;
                    break;
                }
            }
        }
    }
    return ITA_OK;
}

void BadPoint::RemoveFrameBadPoint(short *src, short *dst, stIrContent *content, short *pad)
{
    const int w = content->pst_src_img->width;
    const int h = content->pst_src_img->height;
    if (src == nullptr || dst == nullptr || pad == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const int stride = w + 2;
    m_assist->PadMatrix(pad, src, w, h, 3, 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            short win[9];
            int i = 0;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) {
                    win[i++] = pad[(y + dy) * stride + x + dx];
                }
            }
            std::nth_element(win, win + 4, win + 9);
            dst[y * w + x] = win[4];
        }
    }
}

void BadPoint::corvel_detect_BadPoint(short *dst, short *src, int w, int h)
{
    if (dst == nullptr || src == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const size_t n = static_cast<size_t>(w) * h;
    std::memcpy(dst, src, n * sizeof(short));
    // Work buffers of this detection are the pipeline's memory like any other
    // (tag 0), so the memory report counts them while a frame holds them.
    const int stride = w + 4;
    short *pad = irAlloc<short>(stride * (h + 4));
    unsigned short *mark = irAlloc<unsigned short>(w * h);
    if (pad == nullptr || mark == nullptr) {
        irFree(pad);
        irFree(mark);
        return;
    }
    m_assist->PadMatrix(pad, src, w, h, 5, 5);
    static constexpr int kOff[8][2] = {{-2, -2}, {0, -2}, {2, -2}, {-2, 0}, {2, 0}, {-2, 2}, {0, 2}, {2, 2}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int s[8];
            for (int i = 0; i < 8; ++i) {
                s[i] = pad[(y + 2 + kOff[i][1]) * stride + x + 2 + kOff[i][0]];
            }
            std::sort(s, s + 8);
            const int g = (s[2] + s[3] + s[4] + s[5]) / 4;
            const int t = std::max(std::abs(s[6] - s[1]), 20);
            const int f = src[y * w + x];
            if (f < g - t || f > g + t) {
                mark[y * w + x] |= kBadBit;
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((mark[y * w + x] & kBadBit) == 0) {
                continue;
            }
            short v[8];
            const int m = goodNeighbours(v, dst, mark, x, y, w, h);
            if (m > 0) {
                // Here the two middle values are summed first: 101, 103 give 102.
                dst[y * w + x] = (m & 1) ? v[m / 2] : static_cast<short>((v[m / 2] + v[m / 2 - 1]) / 2);
            }
        }
    }
    irFree(pad);
    irFree(mark);
}
