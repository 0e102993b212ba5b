#pragma once
// Region measurement on shapes drawn on the frame: each shape becomes the list
// of frame pixels it covers, kept as one analysis object until cleared. The
// measurement front end computes the statistics of every object.
#include <cstddef>
#include <vector>

#include "ITADTD.h"
#include "ShapeRaster.h"

class CorvelLog;

// The shape's pixels into `pixels` (emptied first): 0, ITA_POLYGON_NOT_SUPPORTED
// for type 0, ITA_POLYGON_AREA_EMPTY when no pixel of the frame is covered, or
// the routine's refusal.
int ITA_PolygonAnalysis(const ShapePoints &vertices, ITAShapeType type, int height, int width, ShapePoints &pixels,
                        CorvelLog *logger);

class PolygonAnalysiser {
public:
    PolygonAnalysiser(int width, int height) : m_width(width), m_height(height) {}

    void setLogger(CorvelLog *logger) { m_logger = logger; }

    // Refuses a shape whose vertex array cannot be read as given (null with a
    // count, a negative or absurd count) before anything is copied; else 0.
    int checkShape(const ITA_Shape *shape) const;
    // The shape's vertices, in order.
    ShapePoints convert(const ITA_Shape *shape) const;
    int analysiser(ITAShapeType type, const ShapePoints &vertices, ShapePoints &pixels) const;

    // Appends a copy of every list as one object each.
    int add(const std::vector<ShapePoints> &lists);
    size_t size() const { return m_objects.size(); }
    const ShapePoints &at(size_t n) const { return m_objects[n]; }
    int clear();

private:
    CorvelLog *m_logger = nullptr;
    int m_width;
    int m_height;
    std::vector<ShapePoints> m_objects;
};
