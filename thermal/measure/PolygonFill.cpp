// Polygon scan fill of the shape analyser: row by row between the crossings of
// the edges with the row, horizontal edges kept whole, doubtful spans settled
// by a point-in-polygon test; that test, the earlier routines that tested every
// pixel, and the raw-value statistics of a pixel list.
#include <algorithm>
#include <cmath>

#include "CorvelLog.h"
#include "ERROR.h"
#include "ShapeRaster.h"

namespace {

struct ITA_POINTF {
    float x;
    float y;
};

struct ITA_POINT_2P {
    ITA_POINT p0;
    ITA_POINT p1;
};

struct Span {
    int64_t from;
    int64_t to;
};

// Horizontal edges whole, and one crossing per row for every other edge (both
// ends included), the crossings sorted by row.
void searchLinePoint(const ShapePoints &v, std::vector<ITA_POINT_2P> &horizontal, std::vector<ITA_POINTF> &crossings)
{
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        const ITA_POINT &a = v[i];
        const ITA_POINT &b = v[(i + 1) % n];
        if (a.y == b.y) {
            horizontal.push_back({a, b});
            continue;
        }
        const ITA_POINT &lo = a.y < b.y ? a : b;
        const ITA_POINT &hi = a.y < b.y ? b : a;
        for (int64_t r = lo.y; r <= hi.y; ++r) {
            float x;
            if (a.x == b.x) {
                x = static_cast<float>(a.x);
            } else {
                const int64_t num = (static_cast<int64_t>(hi.x) - lo.x) * (r - lo.y);
                x = static_cast<float>(lo.x) +
                    static_cast<float>(num) / static_cast<float>(static_cast<int64_t>(hi.y) - lo.y);
            }
            crossings.push_back({x, static_cast<float>(r)});
        }
    }
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const ITA_POINTF &p, const ITA_POINTF &q) { return p.y < q.y; });
}

// The distinct crossing x values of row y, resuming where the previous row
// stopped; a vertex shared by two edges counts once.
std::vector<float> countLinePionts(const std::vector<ITA_POINTF> &crossings, int64_t y, size_t &position)
{
    std::vector<float> xs;
    const float row = static_cast<float>(y);
    while (position < crossings.size() && crossings[position].y < row)
        ++position;
    for (; position < crossings.size() && crossings[position].y == row; ++position) {
        const float x = crossings[position].x;
        if (std::find(xs.begin(), xs.end(), x) == xs.end())
            xs.push_back(x);
    }
    return xs;
}

}  // namespace

void calcuMaxMin(const ShapePoints &v, int &minX, int &maxX, int &minY, int &maxY)
{
    minX = minY = 65535;
    maxX = maxY = -1;
    for (const ITA_POINT &p : v) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
}

int PointInPolygon(const ShapePoints &v, int x, int y)
{
    const size_t n = v.size();
    if (n == 0)
        return 0;
    auto at = [&](const ITA_POINT &p) { return p.x == x && p.y == y; };
    if (at(v[0]) || at(v[n - 1]))
        return 1;
    bool inside = false;
    const ITA_POINT *prev = &v[n - 1];
    for (size_t i = 0; i < n; ++i) {
        const ITA_POINT &cur = v[i];
        if ((cur.y < y) != (prev->y < y)) {
            const int64_t cross = cur.x + (static_cast<int64_t>(prev->x) - cur.x) * (static_cast<int64_t>(y) - cur.y) /
                                              (static_cast<int64_t>(prev->y) - cur.y);
            if (x == cross)
                return 1;
            if (x < cross)
                inside = !inside;
        }
        if (i + 1 < n && at(v[i + 1]))
            return 1;
        prev = &cur;
    }
    return inside ? 1 : 0;
}

int ITA_PointInPolygon_Impl(const ShapePoints &v, ITA_POINT p)
{
    return PointInPolygon(v, p.x, p.y);
}

int ITA_PolygonAnalysis_POLYGON(const ShapePoints &v, int height, int width, ShapePoints &pixels, CorvelLog *logger)
{
    int minX, maxX, minY, maxY;
    calcuMaxMin(v, minX, maxX, minY, maxY);
    // Outside the frame, or spanning more than the analyser scans (64-bit
    // extents: vertices may lie anywhere in the int range).
    const bool outside = minX > width || maxX < 0 || minY > height || maxY < 0;
    const bool absurd = static_cast<int64_t>(v.size()) > shapeMaxVertices(width, height) ||
                        static_cast<int64_t>(maxX) - minX > 2 * static_cast<int64_t>(width) ||
                        static_cast<int64_t>(maxY) - minY > 2 * static_cast<int64_t>(height);
    if (outside || absurd) {
        CORVEL_LOG(logger, LOG_LEVEL_WARN, "point out for range(%d, %d). p1=(%d, %d), p2=(%d, %d)", width, height,
                   minX, minY, maxX, maxY);
        return ITA_ARG_OUT_OF_RANGE;
    }
    std::vector<ITA_POINT_2P> horizontal;
    std::vector<ITA_POINTF> crossings;
    searchLinePoint(v, horizontal, crossings);

    // Every pixel is listed once (FramePixels), so the list never outgrows the
    // frame; a span taken again for another edge is not walked again either.
    FramePixels out(pixels, width, height);
    std::vector<Span> spans;
    std::vector<ITA_POINT_2P> rowSegments;
    std::vector<bool> segmentTaken;
    size_t position = 0;
    for (int64_t y = minY; y <= maxY; ++y) {
        rowSegments.clear();
        for (const ITA_POINT_2P &s : horizontal) {
            if (s.p0.y != y)
                continue;
            const int64_t key = static_cast<int64_t>(s.p0.x) + s.p1.x;
            const bool taken = std::any_of(rowSegments.begin(), rowSegments.end(), [&](const ITA_POINT_2P &t) {
                return static_cast<int64_t>(t.p0.x) + t.p1.x == key;
            });
            if (!taken)
                rowSegments.push_back(s);
        }
        std::vector<float> xs = countLinePionts(crossings, y, position);

        spans.clear();
        auto segmentSpan = [](const ITA_POINT_2P &s) {
            return Span{std::min(s.p0.x, s.p1.x), std::max(s.p0.x, s.p1.x)};
        };
        if (xs.size() < 2) {
            for (const ITA_POINT_2P &s : rowSegments)
                spans.push_back(segmentSpan(s));
            if (xs.size() == 1)
                spans.push_back({static_cast<int64_t>(xs[0]), static_cast<int64_t>(xs[0])});
        } else {
            std::sort(xs.begin(), xs.end());
            segmentTaken.assign(rowSegments.size(), false);
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                const float xa = xs[i], xb = xs[i + 1];
                const int m = static_cast<int>((xa + xb) * 0.5f);
                const Span pair{static_cast<int64_t>(xa), static_cast<int64_t>(std::floor(xb))};
                // The pair's test depends on the pair alone: asked once.
                int inside = -1;
                auto pairInside = [&] {
                    if (inside < 0)
                        inside = PointInPolygon(v, m, static_cast<int>(y));
                    return inside == 1;
                };
                bool pairTaken = false;
                if (rowSegments.empty()) {
                    if (pairInside())
                        spans.push_back(pair);
                    continue;
                }
                for (size_t k = 0; k < rowSegments.size(); ++k) {
                    const Span seg = segmentSpan(rowSegments[k]);
                    if (seg.from <= m && m <= seg.to) {
                        if (!segmentTaken[k])
                            spans.push_back(seg);
                        segmentTaken[k] = true;
                    } else if (!pairTaken && pairInside()) {
                        spans.push_back(pair);
                        pairTaken = true;
                    }
                }
            }
        }
        for (const Span &s : spans) {
            // Only the part inside the frame is walked.
            const int64_t from = std::max<int64_t>(s.from, 0);
            const int64_t to = std::min<int64_t>(s.to, width - 1);
            for (int64_t x = from; x <= to; ++x)
                out.put(x, y);
        }
    }
    if (out.size() == 0)
        CORVEL_LOG(logger, LOG_LEVEL_INFO, "not found point. w,h=(%d, %d), min=(%d, %d), max=(%d, %d)", width, height,
                   minX, minY, maxX, maxY);
    return 0;
}

namespace {

// Every pixel of columns x0..x1 and rows y0..y1 (clipped to the frame) inside
// the polygon, row by row.
void testEveryPixel(const ShapePoints &v, int64_t x0, int64_t x1, int64_t y0, int64_t y1, int height, int width,
                    ShapePoints &pixels)
{
    FramePixels out(pixels, width, height);
    for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min<int64_t>(y1, height - 1); ++y) {
        for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, width - 1); ++x) {
            if (PointInPolygon(v, static_cast<int>(x), static_cast<int>(y)))
                out.put(x, y);
        }
    }
}

}  // namespace

int ITA_PolygonAnalysis_old(const ShapePoints &v, int height, int width, ShapePoints &pixels)
{
    testEveryPixel(v, 0, width - 1, 0, height - 1, height, width, pixels);
    return 0;
}

int ITA_PolygonAnalysis_MinRect_old(const ShapePoints &v, int height, int width, ShapePoints &pixels)
{
    int minX, maxX, minY, maxY;
    calcuMaxMin(v, minX, maxX, minY, maxY);
    if (minX > width || maxX < 0 || minY > height || maxY < 0)
        return ITA_ARG_OUT_OF_RANGE;
    testEveryPixel(v, minX, maxX, minY, maxY, height, width, pixels);
    return 0;
}

int ITA_TempertrueAnalysis(const short *y16, int height, int width, const ShapePoints &pixels, Y16info &info)
{
    if (!y16)
        return ITA_NULL_PTR_ERR;
    info = Y16info{INT16_MIN, INT16_MAX, 0, -1, -1};
    // Only pixels of the frame, each once: a list may come from anywhere, and
    // a pixel listed twice would weigh twice in the mean.
    PixelMask met(width, height);
    int64_t sum = 0, count = 0;
    for (const ITA_POINT &p : pixels) {
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height || !met.first(p.x, p.y))
            continue;
        const short value = y16[static_cast<int64_t>(p.y) * width + p.x];
        if (count == 0 || value > info.max) {
            info.max = value;
            info.x = p.x;
            info.y = p.y;
        }
        if (value < info.min)
            info.min = value;
        sum += value;
        ++count;
    }
    // An empty list has no mean: 0 rather than a division by zero.
    info.mean = count > 0 ? static_cast<int>(sum / count) : 0;
    return 0;
}
