// Production tools: bad areas. Bad pixels are grouped into 8-connected
// components, and the components' sizes are counted into histograms for the
// whole frame and for their parts inside and outside a centre window.
#include <cstring>

#include "ToolBox.h"
#include "porting.h"

namespace {
constexpr int kTag = 4;
constexpr int kBins = 16;

bool isBad(const unsigned short *mask, int index) { return (mask[index] & 0x8000) != 0; }

// Bin i counts the sizes of i + 1 pixels, and the last bin takes everything from 16 up: size 1
// goes to bin 0, size 15 to bin 14, size 40 to bin 15. A count of zero is dropped, so a component
// with no pixel in a region leaves that region's histogram alone.
void countInto(int *bins, int count)
{
    if (count > 0) {
        ++bins[(count < kBins ? count : kBins) - 1];
    }
}
}  // namespace

// Labels grow through an explicit stack of pixel indices: a large bad area
// would otherwise need one level of recursion per pixel. A pixel is labelled
// when pushed, so the stack never holds more than the frame's pixels.
int ToolBox::fillComponent(int row, int col, unsigned int label, unsigned int *labels, const unsigned short *mask,
                           int width, int height, int *stack)
{
    const int first = row * width + col;
    // A good or already labelled start pixel fills nothing. Pixels labelled earlier are not
    // entered again, so labels also serves as the visited map.
    if (!isBad(mask, first) || labels[first] != 0) {
        return 0;
    }
    int top = 0;
    stack[top++] = first;
    labels[first] = label;
    int filled = 0;
    while (top > 0) {
        const int index = stack[--top];
        ++filled;
        const int r = index / width;
        const int c = index % width;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int nr = r + dr;
                const int nc = c + dc;
                // Without the column check, the right neighbour of a row's last pixel would be the
                // first pixel of the next row, and areas on opposite edges would join.
                if (nr < 0 || nr >= height || nc < 0 || nc >= width) {
                    continue;
                }
                const int next = nr * width + nc;
                if (isBad(mask, next) && labels[next] == 0) {
                    labels[next] = label;
                    stack[top++] = next;
                }
            }
        }
    }
    return filled;
}

int ToolBox::FindNeb8(int row, int col, unsigned int label, unsigned int *labels, const unsigned short *mask,
                      int width, int height)
{
    if (labels == nullptr || mask == nullptr) {
        logError("labels:%p, mask:%p", static_cast<void *>(labels), static_cast<const void *>(mask));
        return ITA_NULL_PTR_ERR;
    }
    // Label 0 is refused because 0 means not yet labelled: filled pixels would still look
    // unvisited and be pushed again without end.
    if (width <= 0 || height <= 0 || row < 0 || row >= height || col < 0 || col >= width || label == 0) {
        logError("row:%d, col:%d, width:%d, height:%d", row, col, width, height);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    auto *stack = static_cast<int *>(porting_calloc_mem(width * height, sizeof(int), kTag));
    if (stack == nullptr) {
        logError("FindNeb8 ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    const int filled = fillComponent(row, col, label, labels, mask, width, height, stack);
    porting_free_mem(stack);
    return filled;
}

int ToolBox::FindConnet(const unsigned short *mask, unsigned int *labels, int width, int height)
{
    if (labels == nullptr || mask == nullptr) {
        logError("labels:%p, mask:%p", static_cast<void *>(labels), static_cast<const void *>(mask));
        return ITA_NULL_PTR_ERR;
    }
    if (width <= 0 || height <= 0) {
        logError("width:%d, height:%d", width, height);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    auto *stack = static_cast<int *>(porting_calloc_mem(width * height, sizeof(int), kTag));
    if (stack == nullptr) {
        logError("FindConnet ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    unsigned int label = 0;
    // Components are numbered in the order the row scan meets their first pixel, without gaps, so
    // the last label is also the count. The labels are not cleared here: the caller must pass
    // zeros, since a pixel with a label already set is skipped.
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int index = r * width + c;
            if (isBad(mask, index) && labels[index] == 0) {
                fillComponent(r, c, ++label, labels, mask, width, height, stack);
            }
        }
    }
    porting_free_mem(stack);
    return static_cast<int>(label);
}

int ToolBox::FindBadArea(unsigned short *k, int height, int width, int areaWidth, int areaHeight, int *histogram48)
{
    if (k == nullptr || histogram48 == nullptr) {
        logError("pKMatrix:%p, histogram:%p", static_cast<void *>(k), static_cast<void *>(histogram48));
        return ITA_NULL_PTR_ERR;
    }
    if (width <= 0 || height <= 0) {
        logError("width:%d, height:%d", width, height);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    const int n = width * height;
    auto *labels = static_cast<unsigned int *>(porting_calloc_mem(n, sizeof(unsigned int), kTag));
    if (labels == nullptr) {
        logError("FindBadArea ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    const int components = FindConnet(k, labels, width, height);
    // Per component: total size, pixels inside the centre window, pixels outside.
    int *sizes = components > 0 ? static_cast<int *>(porting_calloc_mem(3 * (components + 1), sizeof(int), kTag))
                                : nullptr;
    // A negative count is an error code from FindConnet. Zero components is no error: the loops
    // below then find nothing to count and the histograms come out all zero.
    if (components < 0 || (components > 0 && sizes == nullptr)) {
        porting_free_mem(labels);
        logError("FindBadArea ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    // One block holds three arrays of components + 1 counters. Labels start at 1 and index them
    // directly, so slot 0 of each stays unused. The counters are incremented without being cleared
    // first, which relies on the allocator handing out zeros.
    int *total = sizes;
    int *inside = sizes + (components + 1);
    int *outside = sizes + 2 * (components + 1);
    // The window is half-open around the frame centre: height 120 with areaHeight 40 gives top =
    // 40 and rows 40 to 79. A window larger than the frame gets a negative top or left, which the
    // comparisons below handle without indexing by it.
    const int top = height / 2 - areaHeight / 2;
    const int left = width / 2 - areaWidth / 2;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const unsigned int label = labels[r * width + c];
            if (label == 0) {
                continue;
            }
            ++total[label];
            const bool in = r >= top && r < top + areaHeight && c >= left && c < left + areaWidth;
            ++(in ? inside : outside)[label];
        }
    }
    // Cleared only now, after every early return, so a failed call leaves the caller's histogram
    // as it was.
    std::memset(histogram48, 0, kHistogramLength * sizeof(int));
    for (int label = 1; label <= components; ++label) {
        // A component that crosses the window edge counts in all three histograms. With 20 pixels,
        // 12 inside and 8 outside, it raises entries 15, 16 + 11 = 27 and 32 + 7 = 39.
        countInto(histogram48, total[label]);
        countInto(histogram48 + kBins, inside[label]);
        countInto(histogram48 + 2 * kBins, outside[label]);
    }
    porting_free_mem(sizes);
    porting_free_mem(labels);
    return 0;
}
