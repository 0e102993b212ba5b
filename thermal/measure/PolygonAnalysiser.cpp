/*
 * Turns a drawn shape into the list of frame pixels it covers and keeps such lists as analysis
 * objects. A shape passes through checkShape, then convert, then analysiser, which hands it to the
 * raster routine for its type; add stores the results. Only add and clear change the stored
 * objects, and the order of the steps is up to the caller.
 */
#include "PolygonAnalysiser.h"

#include "ERROR.h"

int ITA_PolygonAnalysis(const ShapePoints &vertices, ITAShapeType type, int height, int width, ShapePoints &pixels,
                        CorvelLog *logger)
{
    pixels.clear();
    int ret;
    // Switched as an int, so a type value outside the named ones is rasterised as a polygon.
    switch (static_cast<int>(type)) {
    case ITA_SHAPE_TYPE_NONE: return ITA_POLYGON_NOT_SUPPORTED;
    case ITA_SHAPE_TYPE_POINT: ret = ITA_PolygonAnalysis_POINT(vertices, height, width, pixels, logger); break;
    case ITA_SHAPE_TYPE_LINE: ret = ITA_PolygonAnalysis_LINE(vertices, height, width, pixels, logger); break;
    case ITA_SHAPE_TYPE_RECTANGLE: ret = ITA_PolygonAnalysis_RECTANGLE(vertices, height, width, pixels, logger); break;
    case ITA_SHAPE_TYPE_CIRCLE: ret = ITA_PolygonAnalysis_CIRCLE(vertices, height, width, pixels, logger); break;
    case ITA_SHAPE_TYPE_ELLIPSE: ret = ITA_PolygonAnalysis_ELLIPSE(vertices, height, width, pixels, logger); break;
    default: ret = ITA_PolygonAnalysis_POLYGON(vertices, height, width, pixels, logger); break;
    }
    if (ret != 0)
        return ret;
    return pixels.empty() ? ITA_POLYGON_AREA_EMPTY : 0;
}

int PolygonAnalysiser::checkShape(const ITA_Shape *shape) const
{
    if (!shape)
        return ITA_NULL_PTR_ERR;
    if (shape->type == ITA_SHAPE_TYPE_NONE)
        return ITA_POLYGON_NOT_SUPPORTED;
    if (shape->count > 0 && !shape->vertices)
        return ITA_NULL_PTR_ERR;
    if (shape->count < 0 || shape->count > shapeMaxVertices(m_width, m_height)) {
        const int type = shape->type;
        const bool outline = type == ITA_SHAPE_TYPE_POINT || type == ITA_SHAPE_TYPE_LINE ||
                             type == ITA_SHAPE_TYPE_RECTANGLE || type == ITA_SHAPE_TYPE_CIRCLE ||
                             type == ITA_SHAPE_TYPE_ELLIPSE;
        return outline ? ITA_INVALID_COORD : ITA_ARG_OUT_OF_RANGE;
    }
    return 0;
}

// Does not limit the count, so checkShape has to come first; a shape without vertices gives an
// empty list.
ShapePoints PolygonAnalysiser::convert(const ITA_Shape *shape) const
{
    if (!shape || !shape->vertices || shape->count <= 0)
        return {};
    return ShapePoints(shape->vertices, shape->vertices + shape->count);
}

int PolygonAnalysiser::analysiser(ITAShapeType type, const ShapePoints &vertices, ShapePoints &pixels) const
{
    return ITA_PolygonAnalysis(vertices, type, m_height, m_width, pixels, m_logger);
}

int PolygonAnalysiser::add(const std::vector<ShapePoints> &lists)
{
    m_objects.insert(m_objects.end(), lists.begin(), lists.end());
    return 0;
}

// Ends the life of every list, so references obtained from at() must not be used afterwards.
int PolygonAnalysiser::clear()
{
    m_objects.clear();
    m_objects.shrink_to_fit();
    return 0;
}
