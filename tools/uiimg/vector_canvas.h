#pragma once
// A small anti-aliased rasteriser for the interface's icons. Every shape is a
// signed distance (negative inside, in pixels); a pixel's coverage is the share
// of its 4 x 4 sample points that a shape covers, so edges come out smooth at
// icon sizes. Colours are straight (not premultiplied) RGBA.
#include <cstdint>
#include <functional>
#include <vector>

struct Rgba {
    float r, g, b, a;  // 0..1
};

// Signed distance of a point (x right, y down, pixel (i, j) spans
// [i, i + 1] x [j, j + 1]) to a shape. Open shapes (lines, paths, arcs) give an
// unsigned distance and can only be stroked.
using Distance = std::function<float(float x, float y)>;
// The colour to paint at a point.
using Paint = std::function<Rgba(float x, float y)>;

Distance rect_distance(float x, float y, float w, float h, float radius);
Distance ellipse_distance(float cx, float cy, float rx, float ry);
Distance polygon_distance(std::vector<float> xy);                   // closed, even-odd
Distance polyline_distance(std::vector<float> xy);                  // open
Distance arc_distance(float cx, float cy, float r, float a0, float a1);  // degrees, clockwise from +x

// The outline of width `width` centred on a shape's edge (or on an open shape).
Distance stroke_of(Distance d, float width);
Distance translated(Distance d, float dx, float dy);

class VectorCanvas {
public:
    VectorCanvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Paints over what is there, weighted by coverage.
    void paint(const Distance &shape, const Paint &paint);
    // Takes coverage x `amount` of the alpha away (holes through earlier shapes).
    void erase(const Distance &shape, float amount);
    Rgba at(int x, int y) const { return px_[static_cast<size_t>(y) * width_ + x]; }
    // Four bytes a pixel in the order blue, green, red, alpha.
    std::vector<uint8_t> bgra() const;

private:
    float coverage(const Distance &shape, int x, int y) const;
    int width_, height_;
    std::vector<Rgba> px_;
};
