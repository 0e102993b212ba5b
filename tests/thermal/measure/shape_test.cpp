// Shapes to pixel lists: the exact lists, in their scan order, of small shapes
// on a 120 x 90 frame, each pixel once, and the clipping at the frame's edges;
// the earlier polygon routines and the statistics of a pixel list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <vector>

#include "ERROR.h"
#include "PolygonAnalysiser.h"
#include "support/captured_log.h"
#include "support/case_name.h"

// At global scope, beside ITA_POINT, so that argument-dependent lookup finds it from inside
// std::vector's own comparison, std::adjacent_find and the gtest macros; in the unnamed namespace
// below, those templates would not see it.
bool operator==(const ITA_POINT &a, const ITA_POINT &b)
{
    return a.x == b.x && a.y == b.y;
}

// gtest picks this overload by argument-dependent lookup, so a mismatch between pixel lists prints
// as coordinates instead of raw bytes.
void PrintTo(const ITA_POINT &p, std::ostream *os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// Width and height. Pixels run over columns 0..119 and rows 0..89, yet a vertex may lie at 120 or
// 90: the cases accept 120 and refuse 121.
constexpr int kW = 120, kH = 90;

// Both ends are inclusive, so row(5, 2, 7) gives six pixels; x0 > x1 gives an empty list.
ShapePoints row(int y, int x0, int x1)
{
    ShapePoints r;
    for (int x = x0; x <= x1; ++x)
        r.push_back({x, y});
    return r;
}

// Appends the parts in the order given, without sorting or dropping repeats: the expected lists
// depend on their order, and a pixel written twice would stay twice.
ShapePoints join(std::initializer_list<ShapePoints> parts)
{
    ShapePoints all;
    for (const ShapePoints &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Columns x0..x1, each listed in rows ya then yb.
ShapePoints rowPair(int ya, int yb, int x0, int x1)
{
    ShapePoints r;
    // Both rows of a column are pushed before the next column: rowPair(3, 1, 0, 4) begins (0, 3),
    // (0, 1), (1, 3), (1, 1).
    for (int x = x0; x <= x1; ++x) {
        r.push_back({x, ya});
        r.push_back({x, yb});
    }
    return r;
}

// The circle in the box 0..4: rows 3 and 1 in pairs, then the middle row, then the bottom and top
// points, 10 + 5 + 2 = 17 pixels. It must stay above kShapes, which copies it during static
// initialisation in order of definition.
const ShapePoints kCircle5 = join({rowPair(3, 1, 0, 4), row(2, 0, 4), {{2, 4}, {2, 0}}});

struct ShapeCase {
    const char *name;
    // A plain int, cast to the enum at the call, which lets the table pass values such as 0 and
    // -7.
    int type;
    ShapePoints vertices;
    int ret;
    // The exact sequence expected, not a set; empty wherever ret is an error.
    ShapePoints pixels;
};

// Lines take one pixel per column with the row truncated: from (0, 0) to (4, 2), column 3 has y =
// 1.5 and gives (3, 1). Hence the gaps in a steep line. Rectangles list a pixel of the top-left
// quarter, then its counterparts half a width right, half a height down, and both: for 4 x 2
// pixels (0, 0), (2, 0), (0, 1), (2, 1), then the same from (1, 0). A point within the accepted
// range but off the frame gives ITA_POLYGON_AREA_EMPTY, one past the range ITA_INVALID_COORD.
const ShapeCase kShapes[] = {
    {"point", 1, {{5, 7}}, 0, {{5, 7}}},
    {"point on the far corner lies outside", 1, {{120, 90}}, ITA_POLYGON_AREA_EMPTY, {}},
    {"point past the range", 1, {{121, 0}}, ITA_INVALID_COORD, {}},
    {"point left of the frame", 1, {{-5, 3}}, ITA_POLYGON_AREA_EMPTY, {}},
    {"point a frame beyond the left edge", 1, {{-121, 3}}, ITA_INVALID_COORD, {}},
    {"point with two vertices", 1, {{1, 1}, {2, 2}}, ITA_INVALID_COORD, {}},
    {"line", 2, {{0, 0}, {4, 2}}, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"line reversed", 2, {{4, 2}, {0, 0}}, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"horizontal line", 2, {{2, 5}, {7, 5}}, 0, row(5, 2, 7)},
    {"vertical line", 2, {{3, 4}, {3, 1}}, 0, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
    {"steep line leaves gaps", 2, {{0, 0}, {2, 6}}, 0, {{0, 0}, {1, 3}, {2, 6}}},
    {"line from outside the left edge", 2, {{-2, 0}, {2, 4}}, 0, {{0, 2}, {1, 3}, {2, 4}}},
    {"line with three vertices", 2, {{0, 0}, {1, 1}, {2, 2}}, ITA_INVALID_COORD, {}},
    {"rectangle", 4, {{0, 0}, {3, 1}}, 0, {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 0}, {3, 0}, {1, 1}, {3, 1}}},
    {"rectangle from the other corner", 4, {{3, 1}, {0, 0}}, 0,
     {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 0}, {3, 0}, {1, 1}, {3, 1}}},
    // The middle column and the middle row of an odd rectangle share its centre.
    {"odd rectangle lists its centre once", 4, {{0, 0}, {2, 2}}, 0,
     {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 1}, {2, 1}}},
    {"one-pixel rectangle", 4, {{4, 4}, {4, 4}}, 0, {{4, 4}}},
    {"one-pixel-wide rectangle", 4, {{4, 4}, {4, 5}}, 0, {{4, 4}, {4, 5}}},
    {"rectangle over the bottom-right corner", 4, {{117, 88}, {120, 90}}, 0,
     {{117, 88}, {119, 88}, {118, 88}, {117, 89}, {118, 89}, {119, 89}}},
    {"rectangle over the top-left corner", 4, {{-2, -1}, {1, 1}}, 0, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
    {"rectangle past the range", 4, {{0, 0}, {121, 5}}, ITA_INVALID_COORD, {}},
    {"rectangle beyond a frame above", 4, {{0, -91}, {5, 5}}, ITA_INVALID_COORD, {}},
    {"rectangle of int extremes", 4, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}, ITA_INVALID_COORD, {}},
    {"circle", 8, {{0, 0}, {4, 4}}, 0, kCircle5},
    // Its rows start at column 0 twice (-0.5 and 0.5 both truncate to 0), and its
    // top point is a pixel of its first row: 13 pixels, each once.
    {"circle of odd diameter", 8, {{0, 0}, {3, 3}}, 0,
     join({{{0, 2}, {0, 0}}, rowPair(2, 0, 1, 3), {{0, 1}}, row(1, 1, 3), {{1, 3}}})},
    {"circle over the left edge", 8, {{-2, 0}, {2, 4}}, 0,
     join({rowPair(3, 1, 0, 2), row(2, 0, 2), {{0, 4}, {0, 0}}})},
    {"circle not square", 8, {{0, 0}, {4, 3}}, ITA_INVALID_COORD, {}},
    {"circle of no size", 8, {{2, 2}, {2, 2}}, ITA_INVALID_COORD, {}},
    {"ellipse", 9, {{0, 0}, {6, 4}}, 0, join({rowPair(3, 1, 1, 5), row(2, 0, 6), {{3, 4}, {3, 0}}})},
    {"square ellipse is the circle", 9, {{0, 0}, {4, 4}}, 0, kCircle5},
    {"ellipse one pixel high", 9, {{0, 0}, {6, 1}}, ITA_INVALID_COORD, {}},
    {"triangle", 3, {{0, 0}, {4, 4}, {0, 4}}, 0,
     join({{{0, 0}}, row(1, 0, 1), row(2, 0, 2), row(3, 0, 3), row(4, 0, 4)})},
    {"square polygon", 10, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0,
     join({row(0, 0, 4), row(1, 0, 4), row(2, 0, 4), row(3, 0, 4), row(4, 0, 4)})},
    {"negative type is a polygon", -7, {{0, 0}, {4, 4}, {0, 4}}, 0,
     join({{{0, 0}}, row(1, 0, 1), row(2, 0, 2), row(3, 0, 3), row(4, 0, 4)})},
    {"polygon left of the frame", 10, {{-9, 0}, {-1, 0}, {-5, 5}}, ITA_ARG_OUT_OF_RANGE, {}},
    {"polygon below the frame covers nothing", 10, {{10, 90}, {20, 90}, {15, 95}}, ITA_POLYGON_AREA_EMPTY, {}},
    {"polygon spanning beyond two frames", 10, {{-300, 0}, {10, 0}, {10, 10}}, ITA_ARG_OUT_OF_RANGE, {}},
    {"polygon of int extremes", 10, {{INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MAX}}, ITA_ARG_OUT_OF_RANGE, {}},
    {"polygon without vertices", 10, {}, ITA_ARG_OUT_OF_RANGE, {}},
    {"type 0 is refused", 0, {{0, 0}, {4, 4}}, ITA_POLYGON_NOT_SUPPORTED, {}},
};

class ShapeTable : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTable, PixelsInScanOrder)
{
    const ShapeCase &c = GetParam();
    // Row 99 is below the 90-row frame, so this entry can never be a genuine result; if it
    // survived, even the refused shapes would fail the comparison.
    ShapePoints pixels = {{99, 99}};   // emptied first
    // The frame is passed height first, then width. The null last argument runs the routine
    // without a logger.
    EXPECT_EQ(ITA_PolygonAnalysis(c.vertices, static_cast<ITAShapeType>(c.type), kH, kW, pixels, nullptr), c.ret);
    EXPECT_EQ(pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Frame120x90, ShapeTable, ::testing::ValuesIn(kShapes), CaseName());

TEST(PointInPolygon, BoundaryCountsAsInside)
{
    // Inside or on the edge means 0 <= x <= y <= 4, which is why (1, 3) is in and (3, 1) is out.
    const ShapePoints triangle = {{0, 0}, {4, 4}, {0, 4}};
    const struct {
        int x, y, inside;
    } cases[] = {
        {0, 0, 1}, {4, 4, 1}, {0, 4, 1},   // vertices
        {2, 2, 1},                          // on the slanted edge, integer crossing
        {2, 4, 1},                          // on the horizontal edge: the other edges decide
        {1, 3, 1}, {3, 1, 0}, {10, 10, 0}, {-1, 2, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PointInPolygon(triangle, c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(ITA_PointInPolygon_Impl(triangle, ITA_POINT{1, 2}), 1);
    EXPECT_EQ(PointInPolygon({}, 0, 0), 0);
    int minX, maxX, minY, maxY;
    // With no vertices the bounds keep their starting values, a minimum above the maximum, which
    // marks an empty box.
    calcuMaxMin({}, minX, maxX, minY, maxY);
    EXPECT_EQ(minX, 65535);
    EXPECT_EQ(maxY, -1);
}

TEST(ShapeLog, RefusalsAndEmptyPolygonsAreTold)
{
    CapturedLog log;
    ShapePoints pixels;
    // x = 130 exceeds the width of 120. The return codes are left to the table above; here the
    // message text matters, with the frame given as width, height.
    ITA_PolygonAnalysis({{0, 0}, {130, 4}}, static_cast<ITAShapeType>(2), kH, kW, pixels, &log.logger);
    EXPECT_TRUE(log.logged("point out for range(120, 90). p1=(0, 0), p2=(130, 4)"));
    ITA_PolygonAnalysis({{0, 0}}, static_cast<ITAShapeType>(4), kH, kW, pixels, &log.logger);
    // The spelling is part of the logged text and has to match it exactly.
    EXPECT_TRUE(log.logged("RETANGE edge point size[1] != 2"));
    ITA_PolygonAnalysis({{0, 0}, {4, 3}}, static_cast<ITAShapeType>(8), kH, kW, pixels, &log.logger);
    EXPECT_TRUE(log.logged("point invalid. (w,h)=(120, 90) p1=(0, 0), p2=(4, 3)"));
    // Row 90 is just below the last row, 89, so no pixel is covered. The message reports the box
    // of the vertices unclipped, down to y = 95.
    ITA_PolygonAnalysis({{10, 90}, {20, 90}, {15, 95}}, static_cast<ITAShapeType>(10), kH, kW, pixels, &log.logger);
    EXPECT_TRUE(log.logged("not found point. w,h=(120, 90), min=(10, 90), max=(20, 95)"));
}

// A comb inside the 120 x 90 frame, 476 vertices: 60 fingers up from a spine
// (rows 40..50) to row 0 and 59 fingers down to row 89. Every pair of crossings
// on the fingers' ends meets every end segment of its row, which lists the same
// spans again and again.
ShapePoints comb()
{
    ShapePoints v;
    // Each finger goes up at column 2k, across row 0 and down at 2k + 1; the last one fills
    // columns 118 and 119.
    for (int k = 0; k < 60; ++k) {
        v.push_back({2 * k, 40});
        v.push_back({2 * k, 0});
        v.push_back({2 * k + 1, 0});
        v.push_back({2 * k + 1, 40});
    }
    // Runs right to left so that the outline returns to its start without crossing itself. The
    // lower fingers cover columns 2k + 1 and 2k + 2, offset by one from the upper ones. 60 x 4 +
    // 59 x 4 = 476 vertices.
    for (int k = 58; k >= 0; --k) {
        v.push_back({2 * k + 2, 50});
        v.push_back({2 * k + 2, 89});
        v.push_back({2 * k + 1, 89});
        v.push_back({2 * k + 1, 50});
    }
    return v;
}

// A square wave along a 40 x 4 frame: every top edge and every crossing pair
// of row 0 meet.
ShapePoints wave()
{
    ShapePoints v = {{0, 0}};
    // The last step reaches x = 40, one past the last column but still an accepted coordinate. The
    // closing edge then runs back along the whole of row 0.
    for (int k = 0; k < 20; ++k) {
        v.push_back({2 * k + 1, 0});
        v.push_back({2 * k + 1, 3});
        v.push_back({2 * k + 2, 3});
        v.push_back({2 * k + 2, 0});
    }
    return v;
}

// Row by row, left to right: the order in which ITA_PolygonAnalysis_old lists its pixels, so its
// result can be compared without sorting.
bool lessPoint(const ITA_POINT &a, const ITA_POINT &b)
{
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

TEST(ShapeLimits, RepeatedSpansCountOnce)
{
    const struct {
        const char *name;
        ShapePoints vertices;
        int w, h;
    } cases[] = {{"comb of 476 vertices", comb(), kW, kH}, {"square wave", wave(), 40, 4}};
    for (const auto &c : cases) {
        ShapePoints pixels;
        ASSERT_EQ(ITA_PolygonAnalysis(c.vertices, static_cast<ITAShapeType>(10), c.h, c.w, pixels, nullptr), 0)
            << c.name;
        // Each pixel once, and the pixels are those inside or on the polygon.
        ShapePoints inside;
        ASSERT_EQ(ITA_PolygonAnalysis_old(c.vertices, c.h, c.w, inside), 0);
        // Sorting puts repeats side by side, as adjacent_find needs; the scan order itself is not
        // under test here.
        std::sort(pixels.begin(), pixels.end(), lessPoint);
        EXPECT_TRUE(std::adjacent_find(pixels.begin(), pixels.end()) == pixels.end()) << c.name;
        EXPECT_EQ(pixels, inside) << c.name;
    }
    EXPECT_EQ(comb().size(), 476u);

    ShapePoints many, pixels;
    // 4 x (120 + 90) + 5 = 845 vertices, all inside the frame, so the refusal comes from their
    // number and not from a coordinate.
    for (int i = 0; i < 4 * (kW + kH) + 5; ++i)
        many.push_back({i % kW, i % 2 ? 0 : 5});
    EXPECT_EQ(ITA_PolygonAnalysis(many, static_cast<ITAShapeType>(10), kH, kW, pixels, nullptr), ITA_ARG_OUT_OF_RANGE);
}

TEST(EarlierPolygonRoutines, TestEveryPixelOfTheFrameOrTheBox)
{
    const ShapePoints triangle = {{0, 0}, {4, 4}, {0, 4}};
    const ShapePoints triangleRows = join({{{0, 0}}, row(1, 0, 1), row(2, 0, 2), row(3, 0, 3), row(4, 0, 4)});
    const struct {
        const char *name;
        ShapePoints vertices;
        // The two routines differ when nothing can be covered: the whole-frame one returns 0 with
        // an empty list, the bounding-box one refuses.
        int ret, minRectRet;
        ShapePoints pixels;
    } cases[] = {
        {"triangle", triangle, 0, 0, triangleRows},
        {"over the top-left corner", {{-3, -3}, {2, -3}, {2, 2}, {-3, 2}}, 0, 0,
         join({row(0, 0, 2), row(1, 0, 2), row(2, 0, 2)})},
        {"left of the frame", {{-9, 0}, {-1, 0}, {-5, 5}}, 0, ITA_ARG_OUT_OF_RANGE, {}},
        {"no vertices", {}, 0, ITA_ARG_OUT_OF_RANGE, {}},
    };
    for (const auto &c : cases) {
        ShapePoints all, box;
        EXPECT_EQ(ITA_PolygonAnalysis_old(c.vertices, kH, kW, all), c.ret) << c.name;
        EXPECT_EQ(all, c.pixels) << c.name;
        EXPECT_EQ(ITA_PolygonAnalysis_MinRect_old(c.vertices, kH, kW, box), c.minRectRet) << c.name;
        EXPECT_EQ(box, c.minRectRet == 0 ? c.pixels : ShapePoints{}) << c.name;
    }
}

TEST(TempertrueAnalysis, EachPixelOfTheFrameOnce)
{
    // Raw value x + 10 y on a 4 x 3 frame, pixel (2, 1) hot.
    std::vector<short> frame(12);
    for (int i = 0; i < 12; ++i)
        frame[i] = static_cast<short>(i % 4 + 10 * (i / 4));
    // Index 6 is row 1 x 4 + column 2, where the pattern had 12.
    frame[6] = 500;
    const struct {
        const char *name;
        ShapePoints pixels;
        // In the order max, min, mean, then x and y of the hottest pixel. The mean is truncated
        // and counts a repeated pixel once: (0 + 500 + 21) / 3 gives 173, where counting all five
        // entries would give 304. Of the pixels partly outside the frame, 23 and 11 remain, mean
        // 17.
        Y16info expect;
    } cases[] = {
        {"row 0", row(0, 0, 3), {3, 0, 1, 3, 0}},
        {"the hot pixel listed thrice", {{0, 0}, {2, 1}, {2, 1}, {1, 2}, {2, 1}}, {500, 0, 173, 2, 1}},
        {"pixels outside the frame skipped", {{-1, 0}, {4, 0}, {0, 3}, {3, 2}, {1, 1}}, {23, 11, 17, 3, 2}},
        {"one pixel", {{1, 2}}, {21, 21, 21, 1, 2}},
        {"empty list has mean 0", {}, {INT16_MIN, INT16_MAX, 0, -1, -1}},
    };
    for (const auto &c : cases) {
        // Starts from ones so that a field left unwritten shows up, above all for the empty list.
        Y16info info{1, 1, 1, 1, 1};
        ASSERT_EQ(ITA_TempertrueAnalysis(frame.data(), 3, 4, c.pixels, info), 0) << c.name;
        EXPECT_EQ(info.max, c.expect.max) << c.name;
        EXPECT_EQ(info.min, c.expect.min) << c.name;
        EXPECT_EQ(info.mean, c.expect.mean) << c.name;
        EXPECT_EQ(info.x, c.expect.x) << c.name;
        EXPECT_EQ(info.y, c.expect.y) << c.name;
    }
    // The sum -9 over 2 pixels is -4.5; rounding down would give -5.
    std::vector<short> cold = {-7, -2};
    Y16info info{};
    ASSERT_EQ(ITA_TempertrueAnalysis(cold.data(), 1, 2, row(0, 0, 1), info), 0);
    EXPECT_EQ(info.mean, -4) << "truncated toward zero";
    EXPECT_EQ(ITA_TempertrueAnalysis(nullptr, 1, 2, row(0, 0, 1), info), ITA_NULL_PTR_ERR);
}

}  // namespace
