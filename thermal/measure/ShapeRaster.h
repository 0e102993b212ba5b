#pragma once
// The routines behind ITA_PolygonAnalysis, one per shape kind. Each takes the
// shape's vertices and the frame's height and width, appends the pixels the
// shape covers in the order of its scan, and returns 0 or ITA_INVALID_COORD
// (the polygon ITA_ARG_OUT_OF_RANGE).
//
// Pixels outside the frame are dropped as they are produced: an index
// x + width * y of such a pixel would name a pixel of the next row (x at or
// past the right edge) or lie before the frame. A shape may reach past the left
// and top edges by at most the frame's own size, so that no shape makes a scan
// run over more than four frames' worth of positions.
#include <cstdint>
#include <vector>

#include "ITADTD.h"

class CorvelLog;

using ShapePoints = std::vector<ITA_POINT>;

// Keeps the pixels of a scan that lie in the frame, in the order produced.
class FramePixels {
public:
    FramePixels(ShapePoints &out, int width, int height) : m_out(out), m_width(width), m_height(height) {}
    void put(int64_t x, int64_t y)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_out.push_back(ITA_POINT{static_cast<int>(x), static_cast<int>(y)});
    }
    size_t size() const { return m_out.size(); }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    ShapePoints &m_out;
    int m_width;
    int m_height;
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
