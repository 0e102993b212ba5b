// Production tools on synthetic K matrices and base frames with known bad
// pixels, lines and areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ToolBox.h"
#include "porting.h"

namespace {

// Bit 15 marks a bad pixel and the gain has the 15 bits below it, so both share one value: a
// marked unity pixel reads 0x2000 | 0x8000 = 0xA000.
constexpr unsigned short kBad = 0x8000;
// Gain 1.0 is 2^13, so the largest 15-bit gain, 0x7FFF, stands for just under 4.0.
constexpr unsigned short kUnity = 8192;

std::vector<unsigned short> flatK(int w, int h) { return std::vector<unsigned short>(static_cast<size_t>(w) * h, kUnity); }

// Each expected gain is 8192 times the centre's high-minus-low difference over the pixel's own,
// with the centre at row h / 2, column w / 2. In the 2 x 2 case that is index 3: a difference of
// 100 against 200 at pixel 1 gives 4096.
TEST(ToolBoxGain, KMatrixIsRelativeToTheCentrePixel)
{
    ToolBox tools;
    struct Case {
        const char *what;
        int w, h;
        std::vector<short> low, high;
        std::vector<unsigned short> k;
    };
    // In the 4 x 1 cases the centre is index 2. A difference of 299 gives 819200 / 299 = 2739.8,
    // expected as 2740, so the result is rounded, not cut. A difference of 1 would give 819200,
    // which is held at 0x7FFF to keep bit 15 clear, as are zero and negative differences.
    const Case cases[] = {
        {"centre twice the response of one pixel", 2, 2, {0, 0, 0, 0}, {100, 200, 100, 100}, {8192, 4096, 8192, 8192}},
        {"same difference everywhere", 3, 2, {-500, 10, 300, 7, -2, 0}, {-200, 310, 600, 307, 298, 300},
         {8192, 8192, 8192, 8192, 8192, 8192}},
        {"no response, negative response", 4, 1, {0, 0, 0, 0}, {0, -100, 100, 400}, {0x7FFF, 0x7FFF, 8192, 2048}},
        {"gain past 15 bits", 4, 1, {0, 0, 0, 0}, {0, 1, 100, 299}, {0x7FFF, 0x7FFF, 8192, 2740}},
    };
    for (const Case &c : cases) {
        std::vector<short> low = c.low;
        std::vector<short> high = c.high;
        // The prefill occurs in no expected matrix, so a pixel the call fails to write shows up as
        // a mismatch.
        std::vector<unsigned short> k(c.k.size(), 0xAAAA);
        ASSERT_EQ(tools.AutoGetKMatirx(low.data(), high.data(), c.w, c.h, k.data()), 0) << c.what;
        EXPECT_EQ(k, c.k) << c.what;
    }
}

TEST(ToolBoxGain, FrameSumsNeitherWrapNorLoseTheSign)
{
    // 640 x 512 values of 20000 pass 32 bits when summed, and negative low
    // values would turn huge in unsigned totals. The odd pixels balance out,
    // so both means stay exact.
    const int w = 640;
    const int h = 512;
    std::vector<short> low(static_cast<size_t>(w) * h, -10000);
    std::vector<short> high(low.size(), 20000);
    // The usual difference is 20000 + 10000 = 30000. Here it is 5000 + 10000 = 15000, hence 16384.
    high[0] = 5000;                   // half the response: twice the gain
    // 32767 + 12233 = 45000, and 8192 * 30000 / 45000 = 5461.3, expected as 5461. The three odd
    // high values add up to 60000 and the three low ones to -30000, just as three ordinary pixels
    // would.
    high[1] = 32767, low[1] = -12233;  // one and a half times the response
    high[2] = 22233, low[2] = -7767;   // the usual response
    std::vector<unsigned short> k(low.size());
    ToolBox tools;
    ASSERT_EQ(tools.AutoGetKMatirx(low.data(), high.data(), w, h, k.data()), 0);
    EXPECT_EQ(k[static_cast<size_t>(h / 2) * w + w / 2], kUnity);
    EXPECT_EQ(k[0], 2 * kUnity);
    EXPECT_EQ(k[1], 5461);
    EXPECT_EQ(k[2], kUnity);
    EXPECT_EQ(k[3], kUnity);
}

TEST(ToolBoxGain, RefusesWhatGivesNoGain)
{
    ToolBox tools;
    std::vector<short> low{0, 0, 0, 0};
    std::vector<short> high{100, 100, 100, 0};  // no response at the centre pixel (1, 1)
    std::vector<unsigned short> k(4, 1);
    // The centre's difference is the reference for every gain, so a zero there is an error for the
    // whole matrix, while a zero at another pixel only gives that pixel 0x7FFF.
    EXPECT_EQ(tools.AutoGetKMatirx(low.data(), high.data(), 2, 2, k.data()), ITA_DIV_ZERO_ERROR);
    EXPECT_EQ(tools.AutoGetKMatirx(nullptr, high.data(), 2, 2, k.data()), ITA_NULL_PTR_ERR);
    EXPECT_EQ(tools.AutoGetKMatirx(low.data(), high.data(), 0, 2, k.data()), ITA_ILLEGAL_PAPAM_ERR);
    EXPECT_EQ(tools.AutoGetKMatirx(low.data(), high.data(), 2, -1, k.data()), ITA_ILLEGAL_PAPAM_ERR);
}

TEST(ToolBoxMarks, BadPointsAndLinesSetOnlyTheBadBit)
{
    ToolBox tools;
    const int w = 4;
    const int h = 3;
    struct Case {
        const char *what;
        int ret;
        std::vector<int> marked;  // pixel indices
    };
    std::vector<unsigned short> k = flatK(w, h);
    // The tool call is an argument of check, so it has already changed k when the body compares
    // it. The comparison is on the full value, which also catches a lost gain or a mark on a
    // neighbour.
    auto check = [&](const Case &c, int ret) {
        EXPECT_EQ(ret, c.ret) << c.what;
        for (int i = 0; i < w * h; ++i) {
            const bool expected = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
            EXPECT_EQ(k[i], expected ? (kUnity | kBad) : kUnity) << c.what << " pixel " << i;
        }
        // Restores the matrix for the next call; without this the marks of earlier cases would add
        // up.
        k = flatK(w, h);
    };
    check({"last pixel", 0, {11}}, tools.AddBadPoint(k.data(), w - 1, h - 1, w, h));
    check({"x one past", ITA_ILLEGAL_PAPAM_ERR, {}}, tools.AddBadPoint(k.data(), w, 0, w, h));
    check({"y one past", ITA_ILLEGAL_PAPAM_ERR, {}}, tools.AddBadPoint(k.data(), 0, h, w, h));
    check({"negative x", ITA_ILLEGAL_PAPAM_ERR, {}}, tools.AddBadPoint(k.data(), -1, 0, w, h));
    check({"zero width", ITA_ILLEGAL_PAPAM_ERR, {}}, tools.AddBadPoint(k.data(), 0, 0, 0, h));
    check({"null matrix", ITA_NULL_PTR_ERR, {}}, tools.AddBadPoint(nullptr, 0, 0, w, h));
    check({"column 2", 0, {2, 6, 10}}, tools.AddBadLine(k.data(), 2, w, h, ITA_BADLINE_COLUMN));
    check({"row 1", 0, {4, 5, 6, 7}}, tools.AddBadLine(k.data(), 1, w, h, ITA_BADLINE_ROW));
    check({"column past the width", ITA_ILLEGAL_PAPAM_ERR, {}}, tools.AddBadLine(k.data(), w, w, h, ITA_BADLINE_COLUMN));
    check({"row past the height", ITA_ILLEGAL_PAPAM_ERR, {}}, tools.AddBadLine(k.data(), h, w, h, ITA_BADLINE_ROW));
    // A mode that is neither row nor column is accepted with 0 but marks nothing, unlike a line
    // number out of range, which is refused.
    check({"other mode", 0, {}}, tools.AddBadLine(k.data(), 0, w, h, static_cast<ITA_ADDBADLINE_MODE>(2)));
    check({"null line", ITA_NULL_PTR_ERR, {}}, tools.AddBadLine(nullptr, 0, w, h, ITA_BADLINE_ROW));
}

// Rows are settled before columns: in the last case column 0 has only 3 bad pixels of 6 until
// marking row 0 adds pixel 0 as the fourth. The result is still 1 with both lines marked, so found
// is not a number of lines.
TEST(ToolBoxMarks, LinesNeedMoreThanHalfTheirPixelsBad)
{
    ToolBox tools;
    struct Case {
        const char *what;
        int badInRow0;
        int badInColumn0;  // rows 1.. of column 0
        int found;
        bool rowMarked, columnMarked;
    };
    // 8 x 6: a row needs 5 bad pixels, a column 4.
    const Case cases[] = {
        {"half a row", 4, 0, 0, false, false},
        {"one more than half a row", 5, 0, 1, true, false},
        {"half a column counting the row", 0, 3, 0, false, false},
        {"a marked row helps its column", 5, 3, 1, true, true},
    };
    for (const Case &c : cases) {
        std::vector<unsigned short> k = flatK(8, 6);
        // Starts at 1 because pixel 0 belongs to both row 0 and column 0; setting it here would
        // already count for the column.
        for (int x = 1; x <= c.badInRow0; ++x)
            k[x] |= kBad;
        for (int r = 1; r <= c.badInColumn0; ++r)
            k[r * 8] |= kBad;
        // Height comes before width in both searches. This one returns 0 when it finds a line and
        // 1 when it does not, the reverse of FindBadLineInK.
        EXPECT_EQ(tools.FindBadLine(k.data(), 6, 8), c.found ? 0 : 1) << c.what;
        EXPECT_EQ(tools.FindBadLineInK(k.data(), 6, 8), c.found) << c.what;
        // The setup reaches at most column 5 and row 3, so a mark at the far end of either line
        // can only come from the search filling the whole line.
        EXPECT_EQ((k[7] & kBad) != 0, c.rowMarked) << c.what;
        EXPECT_EQ((k[5 * 8] & kBad) != 0, c.columnMarked) << c.what;
    }
}

TEST(ToolBoxAutoCorrect, ReportsASingleBadPixel)
{
    ToolBox tools;
    const int w = 20;
    const int h = 16;
    struct Case {
        int x, y;
        int insideBin, outsideBin;
    };
    // Centre window: rows 4..11, columns 5..14.
    const Case cases[] = {{3, 2, 0, 1}, {10, 8, 1, 0}, {5, 4, 1, 0}, {15, 12, 0, 1}};
    for (const Case &c : cases) {
        std::vector<unsigned short> k = flatK(w, h);
        // 12000 lies 3808 above the flat 8192, well over the 500 passed below.
        k[c.y * w + c.x] = 12000;
        std::vector<int> report(ToolBox::kReportLength, -7);
        ASSERT_EQ(tools.AutoCorrectBadPoint(k.data(), w, h, 500, report.data()), 0);
        EXPECT_EQ(report[0], 1);
        EXPECT_EQ(report[1], 0);
        EXPECT_EQ(report[2], -7) << "not written";
        EXPECT_EQ(report[3], 1) << "one area of one pixel";
        EXPECT_EQ(report[19], c.insideBin) << c.x << "," << c.y;
        EXPECT_EQ(report[35], c.outsideBin) << c.x << "," << c.y;
        // The 48 bins from index 3 on are three groups of 16: totals, inside and outside the
        // window. One pixel fills its total bin and one of the other two; the rest must be zeroed,
        // not left at -7.
        EXPECT_EQ(std::count(report.begin() + 3, report.end(), 0), 48 - 2);
        EXPECT_EQ(k[c.y * w + c.x], 12000 | kBad);
    }
    std::vector<int> report(ToolBox::kReportLength);
    EXPECT_EQ(tools.AutoCorrectBadPoint(nullptr, w, h, 500, report.data()), ITA_NULL_PTR_ERR);
    EXPECT_EQ(tools.AutoCorrectBadPoint(flatK(w, h).data(), w, 0, 500, report.data()), ITA_ILLEGAL_PAPAM_ERR);
}

TEST(ToolBoxAutoCorrect, NeighbourhoodSearchCountsMarkedPixelsAgain)
{
    ToolBox tools;
    std::vector<unsigned short> k = flatK(12, 12);
    k[5 * 12 + 5] |= kBad;        // marked before: differs by 0x8000 from its window
    k[2 * 12 + 9] = kUnity + 40;  // within the threshold
    // One means that neither the good neighbours of the outlier nor the pixel that is 40 off is
    // counted along with it.
    EXPECT_EQ(tools.FindAirSpaceBadPoint(k.data(), 12, 12, 5, 100), 1);
    EXPECT_EQ(k[2 * 12 + 9], kUnity + 40);
    EXPECT_EQ(tools.FindAirSpaceBadPoint(k.data(), 12, 12, -1, 100), ITA_ILLEGAL_PAPAM_ERR);
}

TEST(ToolBoxAreas, ComponentsAreCountedBySize)
{
    ToolBox tools;
    const int w = 30;
    const int h = 20;
    std::vector<unsigned short> k = flatK(w, h);
    auto mark = [&](int x, int y) { k[y * w + x] |= kBad; };
    mark(1, 1);                          // size 1, outside
    mark(3, 3), mark(4, 4), mark(5, 3);  // size 3, diagonally joined, outside
    for (int x = 8; x < 28; ++x)
        mark(x, 10);                     // size 20 across the centre window (columns 8..22)
    // Starting from -1 shows that the call clears the bins itself.
    std::vector<int> hist(ToolBox::kHistogramLength, -1);
    ASSERT_EQ(tools.FindBadArea(k.data(), h, w, 15, 10, hist.data()), 0);
    // In each group of 16, size s goes to bin s - 1 and sizes from 16 up share bin 15. The line of
    // 20 is one area in the totals, but its parts of 15 and 5 are counted separately inside and
    // outside.
    std::vector<int> expected(ToolBox::kHistogramLength, 0);
    expected[0] = 1;        // totals: size 1
    expected[2] = 1;        //         size 3
    expected[15] = 1;       //         16 and more
    expected[16 + 14] = 1;  // inside: 15 pixels of the line
    expected[32 + 0] = 1;   // outside: the single pixel
    expected[32 + 2] = 1;   //          the three
    expected[32 + 4] = 1;   //          5 pixels of the line
    EXPECT_EQ(hist, expected);

    std::vector<unsigned int> labels(static_cast<size_t>(w) * h, 0);
    EXPECT_EQ(tools.FindConnet(k.data(), labels.data(), w, h), 3);
    // These two pixels touch only at a corner, so equal labels prove that diagonal neighbours are
    // joined.
    EXPECT_EQ(labels[4 * w + 4], labels[3 * w + 5]);
    std::vector<unsigned int> fresh(labels.size(), 0);
    // The row comes before the column: the seed is column 8 of row 10, the left end of the line.
    // The fill returns the area's size and writes label 9 as far as column 27.
    EXPECT_EQ(tools.FindNeb8(10, 8, 9, fresh.data(), k.data(), w, h), 20);
    EXPECT_EQ(fresh[10 * w + 27], 9u);
    EXPECT_EQ(tools.FindNeb8(0, 0, 9, fresh.data(), k.data(), w, h), 0) << "a good pixel starts nothing";
}

TEST(ToolBoxAreas, AWholeFrameOfBadPixelsIsOneArea)
{
    // One component of 327,680 pixels: labelling must not need a stack frame per pixel.
    ToolBox tools;
    const int w = 640;
    const int h = 512;
    std::vector<unsigned short> k(static_cast<size_t>(w) * h, kUnity | kBad);
    std::vector<int> hist(ToolBox::kHistogramLength);
    // The porting layer's node table (tag 4 too) is made once and kept.
    porting_free_mem(porting_calloc_mem(1, 1, 0));
    const int32_t tag4 = g_memArray[4];
    ASSERT_EQ(tools.FindBadArea(k.data(), h, w, w / 2, h / 2, hist.data()), 0);
    // The frame, the centre window and the ring around it each form one connected area of more
    // than 16 pixels, so the last bin of each group holds 1.
    EXPECT_EQ(hist[15], 1);
    EXPECT_EQ(hist[31], 1);
    EXPECT_EQ(hist[47], 1);
    EXPECT_EQ(g_memArray[4], tag4) << "work memory released";
}

TEST(ToolBoxAreas, TemporalNoiseMarksTheNoisyPixel)
{
    ToolBox tools;
    const int w = 6;
    const int h = 5;
    const int frames = 8;
    // Frames lie one after another, so pixel p of frame f is at f * w * h + p.
    std::vector<short> stack(static_cast<size_t>(w) * h * frames, 1000);
    for (int f = 0; f < frames; ++f) {
        stack[f * w * h + 7] = static_cast<short>(f % 2 ? 1100 : 900);   // noisy
        stack[f * w * h + 20] = static_cast<short>(f % 2 ? 1100 : 900);  // noisy but already marked
        stack[f * w * h + 3] = static_cast<short>(1000 + f % 2);        // hardly
    }
    std::vector<unsigned short> k = flatK(w, h);
    k[20] |= kBad;
    // Only newly marked pixels count: pixel 20 swings between 900 and 1100 just like pixel 7, yet
    // the result is 1. FindAirSpaceBadPoint, by contrast, counts marked pixels again.
    EXPECT_EQ(tools.FindTimeSpaceBadPoint(k.data(), stack.data(), h, w, 0, frames, 3.0f), 1);
    EXPECT_NE(k[7] & kBad, 0);
    EXPECT_EQ(k[3] & kBad, 0);
    EXPECT_EQ(tools.FindTimeSpaceBadPoint(k.data(), stack.data(), h, w, 0, 0, 3.0f), ITA_ILLEGAL_PAPAM_ERR);
}

template <typename T>
void expectSorts(std::vector<T> values)
{
    std::vector<T> expected = values;
    std::sort(expected.begin(), expected.end());
    // The last index is inclusive, hence size - 1; a single element gives the range 0 to 0.
    ToolBox::QuickSort(values.data(), 0, static_cast<int>(values.size()) - 1);
    EXPECT_EQ(values, expected);
}

TEST(ToolBoxSort, SortsEveryElementType)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<short> shorts(1000);
    for (short &v : shorts)
        v = static_cast<short>(random() % 2000 - 1000);
    expectSorts(shorts);
    std::vector<unsigned short> reversed(100000);
    // The cast keeps the low 16 bits, so the values fall from 34464 to 0, then from 65535 to 1.
    // The sort thus meets long falling runs and many duplicates.
    for (size_t i = 0; i < reversed.size(); ++i)
        reversed[i] = static_cast<unsigned short>(reversed.size() - i);
    expectSorts(reversed);  // the wrong way round: depth must stay small
    expectSorts(std::vector<double>{3.5, -1.0, 3.5, 0.0, 2.25});
    expectSorts(std::vector<float>{1.0f});
    expectSorts(std::vector<float>{2.0f, 2.0f, 1.0f});
    std::vector<unsigned short> part{9, 8, 7, 6, 5};
    // Sorts indices 1 to 3 only; 9 and 5 would both move in a full sort, so they show that nothing
    // outside the range is touched.
    ToolBox::QuickSort(part.data(), 1, 3);
    EXPECT_EQ(part, (std::vector<unsigned short>{9, 6, 7, 8, 5}));
}

}  // namespace
