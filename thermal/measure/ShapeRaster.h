#pragma once
// The routines behind ITA_PolygonAnalysis, one per shape kind. Each takes the
// shape's vertices and the frame's height and width, appends the pixels the
// shape covers in the order of its scan, and returns 0 or ITA_INVALID_COORD
// (the polygon ITA_ARG_OUT_OF_RANGE).
//
// Pixels outside the frame are dropped as they are produced: an index
// x + width * y of such a pixel would name a pixel of the next row (x at or
// past the right edge) or lie before the frame. A pixel the scan meets again
// (the odd middle of a rectangle, the column an odd circle's rows start twice,
// spans of a polygon taken for several edges) is listed once, so that every
// statistic over a list counts each pixel once. A shape may reach past the
// left and top edges by at most the frame's own size, so that no shape makes a
// scan run over more than four frames' worth of positions.
#include <cstdint>
#include <vector>

#include "ITADTD.h"

class CorvelLog;

using ShapePoints = std::vector<ITA_POINT>;

// One flag per frame pixel: the pixels met so far.
class PixelMask {
public:
    PixelMask(int width, int height)
        : m_width(width), m_seen(width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0)
    {
    }
    // True the first time a pixel of the frame is met.
    bool first(int x, int y)
    {
        std::vector<bool>::reference seen = m_seen[static_cast<size_t>(y) * m_width + x];
        if (seen)
            return false;
        seen = true;
        return true;
    }

private:
    int m_width;
    std::vector<bool> m_seen;
};

// Keeps the pixels of a scan that lie in the frame, each once, in the order
// first produced.
class FramePixels {
public:
    FramePixels(ShapePoints &out, int width, int height)
        : m_out(out), m_width(width), m_height(height), m_met(width, height)
    {
    }
    void put(int64_t x, int64_t y)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height &&
            m_met.first(static_cast<int>(x), static_cast<int>(y)))
            m_out.push_back(ITA_POINT{static_cast<int>(x), static_cast<int>(y)});
    }
    size_t size() const { return m_out.size(); }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    ShapePoints &m_out;
    int m_width;
    int m_height;
    PixelMask m_met;
};

// Most vertices a shape may have: as many as there are positions around the
// area a shape may span. More can only be a corrupted or hostile request.
inline int64_t shapeMaxVertices(int width, int height)
{
    return 4 * (static_cast<int64_t>(width) + height) + 4;
}

// Columns -width..width and rows -height..height.
inline bool shapeVertexInRange(const ITA_POINT &p, int width, int height)
{
    return p.x <= width && p.y <= height && p.x >= -width && p.y >= -height;
}

int ITA_PolygonAnalysis_POINT(const ShapePoints &v, int height, int width, ShapePoints &pixels, CorvelLog *logger);
int ITA_PolygonAnalysis_LINE(const ShapePoints &v, int height, int width, ShapePoints &pixels, CorvelLog *logger);
int ITA_PolygonAnalysis_RECTANGLE(const ShapePoints &v, int height, int width, ShapePoints &pixels,
                                  CorvelLog *logger);
int ITA_PolygonAnalysis_CIRCLE(const ShapePoints &v, int height, int width, ShapePoints &pixels, CorvelLog *logger);
int ITA_PolygonAnalysis_ELLIPSE(const ShapePoints &v, int height, int width, ShapePoints &pixels,
                                CorvelLog *logger);
int ITA_PolygonAnalysis_POLYGON(const ShapePoints &v, int height, int width, ShapePoints &pixels,
                                CorvelLog *logger);

// 1 when (x, y) lies inside the closed ring of vertices or on its boundary.
int PointInPolygon(const ShapePoints &v, int x, int y);
int ITA_PointInPolygon_Impl(const ShapePoints &v, ITA_POINT p);
// Extremes of the vertices; an empty list gives 65535 / -1.
void calcuMaxMin(const ShapePoints &v, int &minX, int &maxX, int &minY, int &maxY);

// Earlier polygon routines, kept beside the scan fill: every frame pixel for
// which PointInPolygon holds, row by row, appended to pixels; 0. The _MinRect
// form looks only inside the vertices' bounding box and refuses a polygon
// wholly outside the frame with ITA_ARG_OUT_OF_RANGE.
int ITA_PolygonAnalysis_old(const ShapePoints &v, int height, int width, ShapePoints &pixels);
int ITA_PolygonAnalysis_MinRect_old(const ShapePoints &v, int height, int width, ShapePoints &pixels);

// Raw-value statistics of listed pixels on a width x height frame.
struct Y16info {
    short max;   // -32768 when no pixel counts
    short min;   // 32767 when no pixel counts
    int mean;    // truncated toward zero; 0 when no pixel counts
    int x;       // the hottest pixel (the first met with the maximum); -1 when none
    int y;
};
// Each listed pixel of the frame once (pixels outside it are skipped): 0, or
// ITA_NULL_PTR_ERR for a null frame.
int ITA_TempertrueAnalysis(const short *y16, int height, int width, const ShapePoints &pixels, Y16info &info);
