/*
 * Rasterises shapes given as distance functions into a straight-alpha RGBA picture. The builders
 * return closures that hold their own copies of the geometry, and stroke_of and translated wrap
 * such closures, so shapes can be nested. VectorCanvas samples them through coverage, and paint
 * and erase blend the result into the shared pixel buffer in call order. bgra then turns the
 * buffer into bytes.
 */
#include "vector_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSamples = 4;  // per axis
constexpr float kPi = 3.14159265358979f;

float segment_distance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // t is clamped so that points beyond an end measure to that end; a zero-length segment is
    // treated as a point.
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

Distance rect_distance(float x, float y, float w, float h, float radius)
{
    radius = std::min({radius, w / 2, h / 2});
    const float cx = x + w / 2, cy = y + h / 2, bx = w / 2 - radius, by = h / 2 - radius;
    return [=](float px, float py) {
        // For a 10 x 6 rectangle at 0,0 with radius 2, bx is 3 and by is 1. The point 12,3 gives
        // qx = 4 and qy = -1, so 4 - 2 = 2, its distance from the right edge; the centre gives -1
        // - 2 = -3.
        const float qx = std::fabs(px - cx) - bx, qy = std::fabs(py - cy) - by;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Distance ellipse_distance(float cx, float cy, float rx, float ry)
{
    return [=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        const float k = std::hypot(dx, dy);
        if (k == 0)
            return -std::min(rx, ry);
        // The level value over its gradient: exact for circles, close for the
        // mild ellipses of icons.
        const float gx = dx / rx, gy = dy / ry;
        return (k - 1) * k / std::hypot(gx, gy);
    };
}

Distance polygon_distance(std::vector<float> xy)
{
    return [xy = std::move(xy)](float px, float py) {
        const size_t n = xy.size() / 2;
        float d = INFINITY;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            d = std::min(d, segment_distance(px, py, xj, yj, xi, yi));
            // An edge crossed by a ray to the right flips inside. The first test also rules out
            // horizontal edges, so yj - yi is not 0 in the division.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

Distance polyline_distance(std::vector<float> xy)
{
    return [xy = std::move(xy)](float px, float py) {
        float d = INFINITY;
        for (size_t i = 2; i + 1 < xy.size(); i += 2)
            d = std::min(d, segment_distance(px, py, xy[i - 2], xy[i - 1], xy[i], xy[i + 1]));
        return d;
    };
}

Distance arc_distance(float cx, float cy, float r, float a0, float a1)
{
    const float s = a0 * kPi / 180, e = a1 * kPi / 180;
    const float sx = cx + r * std::cos(s), sy = cy + r * std::sin(s);
    const float ex = cx + r * std::cos(e), ey = cy + r * std::sin(e);
    return [=](float px, float py) {
        float a = std::atan2(py - cy, px - cx);
        // atan2 gives -180 to 180 degrees, so full turns are added until the angle reaches the
        // start. On an arc from 350 to 370, a point at 0 becomes 360 and counts as on the arc.
        while (a < s)
            a += 2 * kPi;
        if (a <= e)
            return std::fabs(std::hypot(px - cx, py - cy) - r);
        return std::min(std::hypot(px - sx, py - sy), std::hypot(px - ex, py - ey));
    };
}

Distance stroke_of(Distance d, float width)
{
    // Taking the absolute value makes both sides of the edge count: width 4 covers distances from
    // -2 to 2.
    return [d = std::move(d), half = width / 2](float x, float y) { return std::fabs(d(x, y)) - half; };
}

Distance translated(Distance d, float dx, float dy)
{
    return [d = std::move(d), dx, dy](float x, float y) { return d(x - dx, y - dy); };
}

VectorCanvas::VectorCanvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0})
{
}

float VectorCanvas::coverage(const Distance &shape, int x, int y) const
{
    int in = 0;
    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis, and one exactly on
    // the edge counts as covered.
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
            in += shape(x + (i + 0.5f) / kSamples, y + (j + 0.5f) / kSamples) <= 0;
    return static_cast<float>(in) / (kSamples * kSamples);
}

void VectorCanvas::paint(const Distance &shape, const Paint &paint)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float c = coverage(shape, x, y);
            if (c == 0)
                continue;
            const Rgba s = paint(x + 0.5f, y + 0.5f);
            Rgba &d = px_[static_cast<size_t>(y) * width_ + x];
            // Source-over blending on straight colours, divided by the new alpha. Opaque red
            // covering half of a clear pixel gives alpha 0.5 and still full red; over opaque white
            // it gives 1, 0.5, 0.5.
            const float sa = s.a * c;
            const float oa = sa + d.a * (1 - sa);
            // A clear paint on a clear pixel would divide by zero below.
            if (oa <= 0)
                continue;
            d.r = (s.r * sa + d.r * d.a * (1 - sa)) / oa;
            d.g = (s.g * sa + d.g * d.a * (1 - sa)) / oa;
            d.b = (s.b * sa + d.b * d.a * (1 - sa)) / oa;
            d.a = oa;
        }
}

void VectorCanvas::erase(const Distance &shape, float amount)
{
    // Only alpha shrinks; the colour stays stored, and repeated erases multiply, so two at half
    // strength leave a quarter.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            px_[static_cast<size_t>(y) * width_ + x].a *= 1 - coverage(shape, x, y) * amount;
}

std::vector<uint8_t> VectorCanvas::bgra() const
{
    std::vector<uint8_t> out(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba &p = px_[i];
        const bool seen = to_byte(p.a) != 0;  // no colour behind a fully clear pixel
        out[4 * i] = seen ? to_byte(p.b) : 0;
        out[4 * i + 1] = seen ? to_byte(p.g) : 0;
        out[4 * i + 2] = seen ? to_byte(p.r) : 0;
        out[4 * i + 3] = to_byte(p.a);
    }
    return out;
}
