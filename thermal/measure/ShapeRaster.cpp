// Point, line, rectangle, circle and ellipse scans of the shape analyser.
#include <cmath>

#include "CorvelLog.h"
#include "ERROR.h"
#include "ShapeRaster.h"

namespace {

// Vertex count and range check shared by the shapes of one or two vertices.
int checkVertices(const ShapePoints &v, size_t expected, const char *name, int height, int width,
                  CorvelLog *logger)
{
    if (v.size() != expected) {
        CORVEL_LOG(logger, LOG_LEVEL_WARN, "%s edge point size[%zu] != %zu", name, v.size(), expected);
        return ITA_INVALID_COORD;
    }
    for (const ITA_POINT &p : v) {
        if (shapeVertexInRange(p, width, height))
            continue;
        if (expected == 2)
            CORVEL_LOG(logger, LOG_LEVEL_WARN, "point out for range(%d, %d). p1=(%d, %d), p2=(%d, %d)", width,
                       height, v[0].x, v[0].y, v[1].x, v[1].y);
        return ITA_INVALID_COORD;
    }
    return 0;
}

void logInvalid(CorvelLog *logger, const ShapePoints &v, int height, int width)
{
    CORVEL_LOG(logger, LOG_LEVEL_WARN, "point invalid. (w,h)=(%d, %d) p1=(%d, %d), p2=(%d, %d)", width, height,
               v[0].x, v[0].y, v[1].x, v[1].y);
}

// Half of a side's extent, rounded down: a side of one pixel has no half and
// must not reach past the rectangle (truncation would give it one).
int64_t floorHalf(int64_t v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Rows above and below the middle row: trunc(r) when r has a fraction, else r - 1.
int outerRows(float r)
{
    const int whole = static_cast<int>(r);
    return static_cast<float>(whole) == r ? whole - 1 : whole;
}

int trunc32(float v)
{
    return static_cast<int>(v);
}

// The middle row of a circle or an ellipse (reaching past its half-width a,
// as the circle's rows do), then its bottom and top points.
void middleAndEnds(FramePixels &out, float cx, float cy, float a, float b)
{
    for (int j = static_cast<int>(std::floor(-a)); j <= static_cast<int>(std::ceil(a)); ++j)
        out.put(trunc32(static_cast<float>(j) + cx), trunc32(cy));
    out.put(trunc32(cx), trunc32(cy + b));
    out.put(trunc32(cx), trunc32(cy - b));
}

}  // namespace

int ITA_PolygonAnalysis_POINT(const ShapePoints &v, int height, int width, ShapePoints &pixels, CorvelLog *logger)
{
    if (int ret = checkVertices(v, 1, "POINT", height, width, logger))
        return ret;
    FramePixels out(pixels, width, height);
    out.put(v[0].x, v[0].y);
    return 0;
}

int ITA_PolygonAnalysis_LINE(const ShapePoints &v, int height, int width, ShapePoints &pixels, CorvelLog *logger)
{
    if (int ret = checkVertices(v, 2, "LINE", height, width, logger))
        return ret;
    FramePixels out(pixels, width, height);
    if (v[0].x == v[1].x) {
        const int y0 = v[0].y < v[1].y ? v[0].y : v[1].y;
        const int y1 = v[0].y < v[1].y ? v[1].y : v[0].y;
        for (int y = y0; y <= y1; ++y)
            out.put(v[0].x, y);
        return 0;
    }
    // One pixel per column: a steep line leaves gaps between its rows.
    const ITA_POINT &a = v[0].x < v[1].x ? v[0] : v[1];
    const ITA_POINT &b = v[0].x < v[1].x ? v[1] : v[0];
    const float k = static_cast<float>(a.y - b.y) / static_cast<float>(a.x - b.x);
    const float base = static_cast<float>(b.y) - static_cast<float>(b.x) * k;
    for (int x = a.x; x <= b.x; ++x)
        out.put(x, trunc32(base + static_cast<float>(x) * k));
    return 0;
}

int ITA_PolygonAnalysis_RECTANGLE(const ShapePoints &v, int height, int width, ShapePoints &pixels,
                                  CorvelLog *logger)
{
    if (int ret = checkVertices(v, 2, "RETANGE", height, width, logger))
        return ret;
    FramePixels out(pixels, width, height);
    const int64_t minx = v[0].x < v[1].x ? v[0].x : v[1].x, maxx = v[0].x < v[1].x ? v[1].x : v[0].x;
    const int64_t miny = v[0].y < v[1].y ? v[0].y : v[1].y, maxy = v[0].y < v[1].y ? v[1].y : v[0].y;
    const int64_t w = maxx - minx + 1, h = maxy - miny + 1;
    const int64_t leftEnd = minx + floorHalf(maxx - minx - 1);
    const int64_t topEnd = miny + floorHalf(maxy - miny - 1);
    const int64_t dx = (w & 1) + w / 2, dy = (h & 1) + h / 2;
    // By quadrants, then the odd middle column and row.
    for (int64_t i = minx; i <= leftEnd; ++i) {
        for (int64_t j = miny; j <= topEnd; ++j) {
            out.put(i, j);
            out.put(i + dx, j);
            out.put(i, j + dy);
            out.put(i + dx, j + dy);
        }
    }
    if (w & 1) {
        for (int64_t j = miny; j <= maxy; ++j)
            out.put(leftEnd + 1, j);
    }
    if (h & 1) {
        for (int64_t i = minx; i <= maxx; ++i)
            out.put(i, topEnd + 1);
    }
    return 0;
}

int ITA_PolygonAnalysis_CIRCLE(const ShapePoints &v, int height, int width, ShapePoints &pixels, CorvelLog *logger)
{
    if (int ret = checkVertices(v, 2, "CIRCLE", height, width, logger))
        return ret;
    const int d = v[1].x - v[0].x;
    if (d <= 0 || d != v[1].y - v[0].y) {
        logInvalid(logger, v, height, width);
        return ITA_INVALID_COORD;
    }
    FramePixels out(pixels, width, height);
    const float r = static_cast<float>(d) / 2.0f;
    const float cx = static_cast<float>(v[0].x) + r;
    const float cy = static_cast<float>(v[0].y) + r;
    // Rows pair up around the middle; each reaches past the exact circle.
    for (int g = outerRows(r); g >= 1; --g) {
        const float gf = static_cast<float>(g);
        const float s = std::sqrt(r * r - gf * gf);
        for (int j = static_cast<int>(std::floor(-s)); j <= static_cast<int>(std::ceil(s)); ++j) {
            const int x = trunc32(static_cast<float>(j) + cx);
            out.put(x, trunc32(cy + gf));
            out.put(x, trunc32(cy - gf));
        }
    }
    middleAndEnds(out, cx, cy, r, r);
    return 0;
}

int ITA_PolygonAnalysis_ELLIPSE(const ShapePoints &v, int height, int width, ShapePoints &pixels,
                                CorvelLog *logger)
{
    if (int ret = checkVertices(v, 2, "ELIPSE", height, width, logger))
        return ret;
    const int dx = v[1].x - v[0].x, dy = v[1].y - v[0].y;
    if (dx < 2 || dy < 2) {
        logInvalid(logger, v, height, width);
        return ITA_INVALID_COORD;
    }
    if (dx == dy)
        return ITA_PolygonAnalysis_CIRCLE(v, height, width, pixels, logger);
    FramePixels out(pixels, width, height);
    const float b = static_cast<float>(dy) / 2.0f;
    const float a = static_cast<float>(dx) / 2.0f;
    const float cx = static_cast<float>(v[0].x) + a;
    const float cy = static_cast<float>(v[0].y) + b;
    // Rows stay within the exact ellipse (ceil and floor swapped against the circle).
    for (int h = outerRows(b); h >= 1; --h) {
        const float hf = static_cast<float>(h);
        const float s = std::sqrt(a * a * (1.0f - hf * hf / (b * b)));
        for (int j = static_cast<int>(std::ceil(-s)); j <= static_cast<int>(std::floor(s)); ++j) {
            const int x = trunc32(static_cast<float>(j) + cx);
            out.put(x, trunc32(cy + hf));
            out.put(x, trunc32(cy - hf));
        }
    }
    middleAndEnds(out, cx, cy, a, b);
    return 0;
}
