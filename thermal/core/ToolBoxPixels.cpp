// Production tools: the gain matrix from two uniform scenes, and bad pixels
// and bad lines marked in a K matrix.
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "CorvelLog.h"
#include "ToolBox.h"
#include "porting.h"

namespace {
constexpr int kTag = 4;
// Bit 15 marks a bad pixel, and the gain keeps the 15 bits below it.
constexpr unsigned short kBad = 0x8000;
constexpr unsigned short kNoResponse = 0x7FFF;  // gain of a pixel that does not respond
constexpr double kUnity = 8192.0;               // Q13
constexpr int kAirSpaceRadius = 5;

// Width x height as a pixel count, or -1 when it does not fit an int.
int pixelCount(int width, int height)
{
    // Multiplied in 64 bits so the product can't overflow before the test. Signs are not checked
    // here: -2 by -3 gives 6, so callers test both sides themselves.
    const int64_t n = static_cast<int64_t>(width) * height;
    return n > INT32_MAX / 8 ? -1 : static_cast<int>(n);
}

// Shifting the unsigned value right by 15 leaves just the mark, 0 or 1, so the sum is the count of
// marked pixels.
int badInRow(const unsigned short *k, int width, int row)
{
    const unsigned short *p = k + static_cast<size_t>(row) * width;
    int bad = 0;
    for (int c = 0; c < width; ++c) {
        bad += p[c] >> 15;
    }
    return bad;
}

int badInColumn(const unsigned short *k, int width, int height, int column)
{
    int bad = 0;
    for (int r = 0; r < height; ++r) {
        bad += k[static_cast<size_t>(r) * width + column] >> 15;
    }
    return bad;
}
}  // namespace

// Without a logger the message is dropped, and callers still return their error code.
void ToolBox::logError(const char *format, ...)
{
    if (m_logger == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    m_logger->outputv(LOG_LEVEL_ERROR, format, args);
    va_end(args);
}

// A pixel's gain is the frame's mean difference over its own difference, scaled so that the centre
// pixel comes out near 8192. With a mean difference of 100 and a centre difference of 50, the
// centre gain is 16384 and the scale 0.5, so a pixel with difference 100 gets 4096.
int ToolBox::AutoGetKMatirx(short *pLowBase, short *pHighBase, int width, int height, unsigned short *pKMatrix)
{
    if (pLowBase == nullptr || pHighBase == nullptr || pKMatrix == nullptr) {
        logError("pLowBase:%p, pHighBase:%p, pKMatrix:%p", static_cast<void *>(pLowBase),
                 static_cast<void *>(pHighBase), static_cast<void *>(pKMatrix));
        return ITA_NULL_PTR_ERR;
    }
    const int n = pixelCount(width, height);
    if (width < 1 || height < 1 || n < 0) {
        logError("width:%d, height:%d", width, height);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Cleared before the centre is checked, so a failure there leaves an all-zero matrix.
    std::memset(pKMatrix, 0, static_cast<size_t>(n) * sizeof(unsigned short));
    // Signed wide sums: the bases are signed, and a frame's total passes 32 bits.
    int64_t sumHigh = 0;
    int64_t sumLow = 0;
    for (int i = 0; i < n; ++i) {
        sumHigh += pHighBase[i];
        sumLow += pLowBase[i];
    }
    const double response = (static_cast<double>(sumHigh) / n - static_cast<double>(sumLow) / n) * kUnity;
    // With even sides this is the pixel right of and below the exact middle: index 10 in a 4 x 4
    // frame.
    const int centre = (height / 2) * width + width / 2;
    const int centreDiff = pHighBase[centre] - pLowBase[centre];
    // The centre pixel sets the scale: without a response there, or with a
    // gain that is not a positive 16-bit number, no pixel can be put against it.
    const double centreGain = centreDiff != 0 ? response / centreDiff : 0.0;
    if (!(centreGain >= 1.0 && centreGain < 65536.0)) {
        logError("centre difference:%d, centre gain:%f", centreDiff, centreGain);
        return ITA_DIV_ZERO_ERROR;
    }
    // The range test above makes this cast valid and the divisor at least 1. The cast drops the
    // fraction of the centre gain.
    const double scale = kUnity / static_cast<unsigned short>(centreGain);
    for (int i = 0; i < n; ++i) {
        const int diff = pHighBase[i] - pLowBase[i];
        // Equal bases would divide by zero, so the pixel gets the no-response gain without bit 15.
        if (diff == 0) {
            pKMatrix[i] = kNoResponse;
            continue;
        }
        const double k = response / diff * scale + 0.5;
        // A gain that is negative or does not fit 15 bits would set or carry
        // into the bad-pixel bit: such a pixel is one that does not respond.
        pKMatrix[i] = k >= 0.0 && k < kNoResponse ? static_cast<unsigned short>(k) : kNoResponse;
    }
    return 0;
}

// x is the column and y the row, both from 0.
int ToolBox::AddBadPoint(unsigned short *pKMatrix, int x, int y, int width, int height)
{
    if (pKMatrix == nullptr) {
        logError("pKMatrix is null");
        return ITA_NULL_PTR_ERR;
    }
    if (width <= 0 || height <= 0) {
        logError("width:%d, height:%d", width, height);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (x < 0 || y < 0) {
        logError("x:%d, y:%d", x, y);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (x >= width || y >= height) {
        logError("x:%d, y:%d, width:%d, height:%d", x, y, width, height);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // OR keeps the gain in the lower 15 bits, and marking a pixel twice changes nothing.
    pKMatrix[static_cast<size_t>(y) * width + x] |= kBad;
    return 0;
}

// The mode decides which side bounds lineIndex: the width for a column, the height for a row.
int ToolBox::AddBadLine(unsigned short *pKMatrix, int lineIndex, int width, int height, ITA_ADDBADLINE_MODE mode)
{
    if (pKMatrix == nullptr) {
        logError("pKMatrix is null");
        return ITA_NULL_PTR_ERR;
    }
    if (height <= 0 || width < 1) {
        logError("width:%d, height:%d", width, height);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (mode == ITA_BADLINE_COLUMN) {
        if (lineIndex < 0 || lineIndex >= width) {
            logError("lineIndex:%d, width:%d", lineIndex, width);
            return ITA_ILLEGAL_PAPAM_ERR;
        }
        for (int r = 0; r < height; ++r) {
            pKMatrix[static_cast<size_t>(r) * width + lineIndex] |= kBad;
        }
    } else if (mode == ITA_BADLINE_ROW) {
        if (lineIndex < 0 || lineIndex >= height) {
            logError("lineIndex:%d, height:%d", lineIndex, height);
            return ITA_ILLEGAL_PAPAM_ERR;
        }
        unsigned short *row = pKMatrix + static_cast<size_t>(lineIndex) * width;
        for (int c = 0; c < width; ++c) {
            row[c] |= kBad;
        }
    }
    return 0;
}

// The order matters: single pixels are marked first, the line search counts those marks, and the
// area search then sees both. pBadPointInfo needs 3 + kHistogramLength entries: the marked pixel
// count, the line flag from FindBadLineInK, and the histogram from entry 3 on.
int ToolBox::AutoCorrectBadPoint(unsigned short *pKMatrix, int width, int height, unsigned short threshold,
                                 int *pBadPointInfo)
{
    if (pKMatrix == nullptr || pBadPointInfo == nullptr) {
        logError("pKMatrix:%p, pBadPointInfo:%p", static_cast<void *>(pKMatrix), static_cast<void *>(pBadPointInfo));
        return ITA_NULL_PTR_ERR;
    }
    if (width <= 0 || height <= 0 || pixelCount(width, height) < 0) {
        logError("width:%d, height:%d", width, height);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    const int marked = FindAirSpaceBadPoint(pKMatrix, height, width, kAirSpaceRadius, threshold);
    // A count can't be negative, so a value below zero is an error code.
    if (marked < 0) {
        return marked;
    }
    pBadPointInfo[0] = marked;
    pBadPointInfo[1] = FindBadLineInK(pKMatrix, height, width);
    int histogram[kHistogramLength];
    const int ret = FindBadArea(pKMatrix, height, width, static_cast<int>(width * 0.5),
                                static_cast<int>(height * 0.5), histogram);
    // On this path the marks and the first two info entries have already been written.
    if (ret != 0) {
        return ret;
    }
    std::memcpy(pBadPointInfo + 3, histogram, sizeof histogram);
    return 0;
}

// Marks a pixel whose gain differs from the median of its surrounding window by more than
// threshold, and returns how many it marked. Marking is done in place, so a marked pixel enters
// later windows with bit 15 set and ranks above the unmarked ones.
int ToolBox::FindAirSpaceBadPoint(unsigned short *k, int height, int width, int radius, unsigned short threshold)
{
    if (k == nullptr) {
        logError("pKMatrix is null");
        return ITA_NULL_PTR_ERR;
    }
    if (width <= 0 || height <= 0 || radius < 0 || radius > 255) {
        logError("width:%d, height:%d, radius:%d", width, height, radius);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Radius 5 gives 11 x 11 = 121 entries, and the upper limit of 255 keeps side * side at
    // 261121.
    const int side = 2 * radius + 1;
    auto *window = static_cast<unsigned short *>(porting_calloc_mem(side * side, sizeof(unsigned short), kTag));
    if (window == nullptr) {
        logError("FindAirSpaceBadPoint ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    int count = 0;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // The window is clipped at the frame's edges, so n varies: 36 values at the corner of
            // a large frame with radius 5. The pixel itself is in it, so n is at least 1.
            int n = 0;
            for (int wr = r - radius; wr <= r + radius; ++wr) {
                if (wr < 0 || wr >= height) {
                    continue;
                }
                for (int wc = c - radius; wc <= c + radius; ++wc) {
                    if (wc >= 0 && wc < width) {
                        window[n++] = k[static_cast<size_t>(wr) * width + wc];
                    }
                }
            }
            // Only the median of the sorted window is needed: selecting it
            // gives the same value as sorting, in a fraction of the time.
            unsigned short *median = window + (n - 1) / 2;
            // For an even n this takes the lower of the two middle values, index 17 of 36.
            std::nth_element(window, median, window + n);
            unsigned short &pixel = k[static_cast<size_t>(r) * width + c];
            // Both values are promoted to int, so the difference can be negative before abs: 5000
            // against a median of 8200 gives 3200.
            if (std::abs(pixel - *median) > threshold) {
                pixel |= kBad;
                ++count;
            }
        }
    }
    porting_free_mem(window);
    return count;
}

// Returns 1 if it marked a row or column, and 0 if not or if the input is unusable.
int ToolBox::FindBadLineInK(unsigned short *k, int height, int width)
{
    if (k == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    int marked = 0;
    for (int r = 0; r < height; ++r) {
        // Strictly more than half: a row of 640 needs 321 marked pixels.
        if (badInRow(k, width, r) > width / 2) {
            unsigned short *row = k + static_cast<size_t>(r) * width;
            for (int c = 0; c < width; ++c) {
                row[c] |= kBad;
            }
            marked = 1;
        }
    }
    // Columns come second and count the row marks just made: with 3 of 4 rows marked, every column
    // passes the limit and the whole matrix is marked.
    for (int c = 0; c < width; ++c) {
        if (badInColumn(k, width, height, c) > height / 2) {
            for (int r = 0; r < height; ++r) {
                k[static_cast<size_t>(r) * width + c] |= kBad;
            }
            marked = 1;
        }
    }
    return marked;
}

// Only reads the mask, with the same limits as FindBadLineInK but the opposite result: 1 means no
// row or column is over half bad, 0 means one is or the input is unusable.
int ToolBox::FindBadLine(const unsigned short *mask, int height, int width)
{
    if (mask == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    for (int r = 0; r < height; ++r) {
        if (badInRow(mask, width, r) > width / 2) {
            return 0;
        }
    }
    for (int c = 0; c < width; ++c) {
        if (badInColumn(mask, width, height, c) > height / 2) {
            return 0;
        }
    }
    return 1;
}

// Marks pixels whose variance over time exceeds factor times the frame's average variance. With
// variances 1, 1, 1, 9 the average is 3, so a factor of 2 marks only the last. The frames lie one
// after another, n values each.
int ToolBox::FindTimeSpaceBadPoint(unsigned short *k, const short *frames, int height, int width, int /*unused*/,
                                   int frameCount, float factor)
{
    if (k == nullptr || frames == nullptr) {
        logError("pKMatrix:%p, frames:%p", static_cast<void *>(k), static_cast<const void *>(frames));
        return ITA_NULL_PTR_ERR;
    }
    const int n = pixelCount(width, height);
    if (width <= 0 || height <= 0 || n < 0 || frameCount < 1) {
        logError("width:%d, height:%d, frameCount:%d", width, height, frameCount);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Each pixel's variance over the frames, computed again in the second pass
    // rather than kept: no work memory.
    auto variance = [&](int i) {
        double mean = 0.0;
        for (int f = 0; f < frameCount; ++f) {
            mean += frames[static_cast<size_t>(f) * n + i];
        }
        mean /= frameCount;
        double sum = 0.0;
        for (int f = 0; f < frameCount; ++f) {
            const double d = frames[static_cast<size_t>(f) * n + i] - mean;
            sum += d * d;
        }
        // Divides by the frame count itself: values 10 and 14 give a variance of 4. A single frame
        // gives 0 everywhere, so nothing is marked.
        return sum / frameCount;
    };
    double average = 0.0;
    for (int i = 0; i < n; ++i) {
        average += variance(i);
    }
    average /= n;
    int marked = 0;
    for (int i = 0; i < n; ++i) {
        // Pixels already marked count towards the average but are neither tested nor counted
        // again.
        if ((k[i] & kBad) == 0 && variance(i) > factor * average) {
            k[i] |= kBad;
            ++marked;
        }
    }
    return marked;
}
