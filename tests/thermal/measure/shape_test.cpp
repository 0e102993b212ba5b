// Shapes to pixel lists: the exact lists, in their scan order, of small shapes
// on a 120 x 90 frame, and the clipping at the frame's edges.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

#include "ERROR.h"
#include "PolygonAnalysiser.h"
#include "support/captured_log.h"
#include "support/case_name.h"

bool operator==(const ITA_POINT &a, const ITA_POINT &b)
{
    return a.x == b.x && a.y == b.y;
}

void PrintTo(const ITA_POINT &p, std::ostream *os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

constexpr int kW = 120, kH = 90;

ShapePoints row(int y, int x0, int x1)
{
    ShapePoints r;
    for (int x = x0; x <= x1; ++x)
        r.push_back({x, y});
    return r;
}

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
    for (int x = x0; x <= x1; ++x) {
        r.push_back({x, ya});
        r.push_back({x, yb});
    }
    return r;
}

const ShapePoints kCircle5 = join({rowPair(3, 1, 0, 4), row(2, 0, 4), {{2, 4}, {2, 0}}});

struct ShapeCase {
    const char *name;
    int type;
    ShapePoints vertices;
    int ret;
    ShapePoints pixels;
};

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
    {"odd rectangle lists its centre twice", 4, {{0, 0}, {2, 2}}, 0,
     {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 1}, {1, 1}, {2, 1}}},
    {"one-pixel rectangle", 4, {{4, 4}, {4, 4}}, 0, {{4, 4}, {4, 4}}},
    {"one-pixel-wide rectangle", 4, {{4, 4}, {4, 5}}, 0, {{4, 4}, {4, 5}}},
    {"rectangle over the bottom-right corner", 4, {{117, 88}, {120, 90}}, 0,
     {{117, 88}, {119, 88}, {118, 88}, {117, 89}, {118, 89}, {119, 89}}},
    {"rectangle over the top-left corner", 4, {{-2, -1}, {1, 1}}, 0, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
    {"rectangle past the range", 4, {{0, 0}, {121, 5}}, ITA_INVALID_COORD, {}},
    {"rectangle beyond a frame above", 4, {{0, -91}, {5, 5}}, ITA_INVALID_COORD, {}},
    {"rectangle of int extremes", 4, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}, ITA_INVALID_COORD, {}},
    {"circle", 8, {{0, 0}, {4, 4}}, 0, kCircle5},
    {"circle of odd diameter", 8, {{0, 0}, {3, 3}}, 0,
     join({{{0, 2}, {0, 0}, {0, 2}, {0, 0}}, rowPair(2, 0, 1, 3), {{0, 1}, {0, 1}}, row(1, 1, 3), {{1, 3}, {1, 0}}})},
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
    ShapePoints pixels = {{99, 99}};   // emptied first
    EXPECT_EQ(ITA_PolygonAnalysis(c.vertices, static_cast<ITAShapeType>(c.type), kH, kW, pixels, nullptr), c.ret);
    EXPECT_EQ(pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Frame120x90, ShapeTable, ::testing::ValuesIn(kShapes), CaseName());

TEST(PointInPolygon, BoundaryCountsAsInside)
{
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
    calcuMaxMin({}, minX, maxX, minY, maxY);
    EXPECT_EQ(minX, 65535);
    EXPECT_EQ(maxY, -1);
}

TEST(ShapeLog, RefusalsAndEmptyPolygonsAreTold)
{
    CapturedLog log;
    ShapePoints pixels;
    ITA_PolygonAnalysis({{0, 0}, {130, 4}}, static_cast<ITAShapeType>(2), kH, kW, pixels, &log.logger);
    EXPECT_TRUE(log.logged("point out for range(120, 90). p1=(0, 0), p2=(130, 4)"));
    ITA_PolygonAnalysis({{0, 0}}, static_cast<ITAShapeType>(4), kH, kW, pixels, &log.logger);
    EXPECT_TRUE(log.logged("RETANGE edge point size[1] != 2"));
    ITA_PolygonAnalysis({{0, 0}, {4, 3}}, static_cast<ITAShapeType>(8), kH, kW, pixels, &log.logger);
    EXPECT_TRUE(log.logged("point invalid. (w,h)=(120, 90) p1=(0, 0), p2=(4, 3)"));
    ITA_PolygonAnalysis({{10, 90}, {20, 90}, {15, 95}}, static_cast<ITAShapeType>(10), kH, kW, pixels, &log.logger);
    EXPECT_TRUE(log.logged("not found point. w,h=(120, 90), min=(10, 90), max=(20, 95)"));
}

TEST(ShapeLimits, PolygonsStayWithinTheirScan)
{
    // A square wave along a 40 x 4 frame: every top edge and every crossing pair
    // of row 0 meet, which lists the same spans over and over.
    ShapePoints wave = {{0, 0}};
    for (int k = 0; k < 20; ++k) {
        wave.push_back({2 * k + 1, 0});
        wave.push_back({2 * k + 1, 3});
        wave.push_back({2 * k + 2, 3});
        wave.push_back({2 * k + 2, 0});
    }
    ShapePoints pixels;
    EXPECT_EQ(ITA_PolygonAnalysis(wave, static_cast<ITAShapeType>(10), 4, 40, pixels, nullptr), ITA_ARG_OUT_OF_RANGE);
    EXPECT_TRUE(pixels.empty());

    ShapePoints many;
    for (int i = 0; i < 4 * (kW + kH) + 5; ++i)
        many.push_back({i % kW, i % 2 ? 0 : 5});
    EXPECT_EQ(ITA_PolygonAnalysis(many, static_cast<ITAShapeType>(10), kH, kW, pixels, nullptr), ITA_ARG_OUT_OF_RANGE);
}

}  // namespace
