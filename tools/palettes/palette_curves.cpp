/*
 * Turns short lists of key colours into 256-entry colour tables and converts colours for output.
 * build_curve splits a curve into three channels, runs interpolate_channel on each and rounds the
 * results to bytes. palette_build_rgb has to run first: it fills the keyed palettes, then derives
 * two more from finished ones, and palette_build_bgra takes that table as its input. The YUV
 * conversion and the name lookup need no table.
 */
#include "palette_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Key {
    int x;  // grey value 0..255
    uint8_t r, g, b;
};

// A curve's position in kCurves is its palette number, which the index constants further down rely
// on. Empty keys mark a palette derived from another one.
struct Curve {
    const char *name;
    std::vector<Key> keys;  // x strictly increasing, first 0, last 255
};

// White heat (0) and black hot (8) are exact ramps and are built directly; the
// keys of lava (1) and iron red (2) are the device's reference colours.
const Curve kCurves[kPaletteCount] = {
    {"white heat", {{0, 0, 0, 0}, {255, 255, 255, 255}}},
    {"lava", {{0, 0, 0, 0}, {64, 172, 0, 0}, {128, 255, 88, 0}, {192, 255, 255, 4}, {255, 255, 255, 255}}},
    {"iron red",
     {{0, 0, 0, 32}, {64, 89, 0, 119}, {128, 201, 2, 159}, {192, 255, 135, 0}, {255, 255, 255, 255}}},
    {"hot iron",
     {{0, 0, 0, 0}, {40, 24, 0, 88}, {88, 120, 0, 150}, {136, 210, 30, 90}, {180, 250, 110, 0},
      {224, 255, 200, 30}, {255, 255, 255, 255}}},
    {"medical treat",
     {{0, 0, 0, 0}, {127, 70, 70, 90}, {128, 0, 0, 200}, {160, 0, 160, 255}, {192, 0, 220, 60},
      {216, 255, 240, 0}, {240, 255, 60, 0}, {255, 255, 255, 255}}},
    {"arctic",
     {{0, 0, 0, 40}, {64, 0, 40, 140}, {128, 40, 140, 220}, {168, 190, 225, 240}, {200, 255, 210, 80},
      {232, 255, 150, 0}, {255, 255, 255, 200}}},
    {"rainbow",
     {{0, 0, 0, 0}, {32, 0, 0, 160}, {72, 0, 120, 255}, {110, 0, 200, 120}, {145, 80, 230, 0},
      {185, 255, 230, 0}, {220, 255, 80, 0}, {240, 255, 0, 0}, {255, 255, 255, 255}}},
    {"rainbow ex",
     {{0, 40, 0, 60}, {28, 110, 0, 200}, {56, 0, 40, 255}, {84, 0, 170, 255}, {112, 0, 220, 140},
      {140, 40, 230, 0}, {168, 230, 240, 0}, {196, 255, 140, 0}, {220, 255, 0, 0}, {240, 255, 0, 200},
      {255, 255, 255, 255}}},
    {"black hot", {{0, 255, 255, 255}, {255, 0, 0, 0}}},
    {"body screen",
     {{0, 0, 0, 0}, {191, 180, 180, 180}, {192, 0, 120, 60}, {216, 240, 220, 0}, {236, 255, 90, 0},
      {255, 255, 0, 0}}},
    {"red tint",
     {{0, 0, 0, 0}, {174, 174, 174, 174}, {175, 120, 0, 0}, {225, 255, 0, 0}, {255, 255, 230, 0}}},
    {"blue hot", {{0, 0, 0, 0}, {96, 0, 0, 160}, {176, 40, 120, 255}, {255, 255, 255, 255}}},
    {"green hot", {{0, 0, 0, 0}, {96, 0, 110, 0}, {176, 60, 220, 60}, {255, 230, 255, 230}}},
    {"medical treat 1",
     {{0, 0, 0, 128}, {48, 0, 0, 255}, {96, 0, 200, 255}, {144, 80, 255, 120}, {192, 255, 220, 0},
      {232, 255, 40, 0}, {255, 150, 0, 0}}},
    {"medical treat 2",
     {{0, 0, 0, 0}, {191, 191, 191, 191}, {192, 0, 0, 255}, {208, 0, 200, 255}, {224, 0, 230, 0},
      {240, 255, 230, 0}, {255, 255, 0, 0}}},
    {"medical treat 3",
     {{0, 0, 0, 0}, {159, 60, 60, 80}, {160, 80, 0, 120}, {208, 220, 0, 200}, {255, 255, 255, 255}}},
    {"rainbow 3",
     {{0, 0, 0, 128}, {42, 0, 0, 255}, {85, 0, 255, 255}, {128, 0, 255, 0}, {170, 255, 255, 0},
      {213, 255, 128, 0}, {255, 255, 0, 0}}},
    {"red tint 2", {{0, 0, 0, 0}, {96, 110, 0, 0}, {176, 230, 20, 10}, {255, 255, 255, 255}}},
    {"red tint 3",
     {{0, 0, 0, 0}, {127, 127, 127, 127}, {128, 140, 0, 0}, {200, 255, 40, 0}, {255, 255, 255, 0}}},
    {"ice fire",
     {{0, 200, 255, 255}, {40, 0, 200, 255}, {88, 0, 40, 180}, {128, 0, 0, 0}, {168, 180, 0, 0},
      {216, 255, 140, 0}, {255, 255, 255, 200}}},
    {"reverse ice fire", {}},  // ice fire read backwards, built below
    {"steps", {}},             // hot iron in 16 flat bands, built below
    {"sepia",
     {{0, 0, 0, 0}, {96, 100, 70, 40}, {180, 200, 160, 110}, {255, 255, 240, 210}}},
    {"winter", {{0, 0, 0, 96}, {96, 0, 64, 255}, {176, 0, 200, 200}, {255, 180, 255, 230}}},
    {"high light",
     {{0, 0, 0, 0}, {223, 223, 223, 223}, {224, 255, 255, 0}, {240, 255, 150, 0}, {255, 255, 0, 0}}},
    {"amber", {{0, 0, 0, 0}, {96, 128, 64, 0}, {192, 255, 176, 0}, {255, 255, 240, 200}}},
};

// The second iron-red ramp, every sixteenth grey value given.
const Curve kIronRedSecond = {
    "iron red (second ramp)",
    {{0, 0, 0, 32}, {16, 17, 0, 65}, {32, 34, 0, 97}, {48, 71, 0, 114}, {64, 109, 0, 131}, {80, 146, 0, 148},
     {96, 183, 3, 159}, {112, 220, 45, 77}, {128, 255, 88, 0}, {144, 255, 130, 0}, {160, 255, 173, 0},
     {176, 255, 215, 0}, {192, 255, 255, 4}, {208, 255, 255, 68}, {224, 255, 255, 131}, {240, 255, 255, 195},
     {255, 255, 255, 255}}};
constexpr int kIronRed = 2;

// Monotone cubic Hermite interpolation (Fritsch-Carlson) of one channel.
void interpolate_channel(const std::vector<double> &xs, const std::vector<double> &ys, double out[256]) {
    // Needs at least two keys, since the end slopes below are taken from the first and last
    // segment.
    const size_t n = xs.size();
    std::vector<double> d(n - 1), m(n);
    for (size_t k = 0; k + 1 < n; ++k) d[k] = (ys[k + 1] - ys[k]) / (xs[k + 1] - xs[k]);
    // The end slopes copy their only neighbour. With just two keys both are equal and the cubic
    // collapses to a straight line, which gives white heat the value x at grey x.
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    // A key where the channel turns or goes flat gets slope 0, so the curve does not swing past
    // it. In red tint the red channel rises by 1 per grey up to 174, then drops by 54, and the
    // slope there becomes 0 instead of -26.5.
    for (size_t k = 1; k + 1 < n; ++k) m[k] = (d[k - 1] * d[k] <= 0) ? 0.0 : (d[k - 1] + d[k]) / 2;
    for (size_t k = 0; k + 1 < n; ++k) {
        // A flat segment needs zero slopes at both ends to stay flat, and skipping it also avoids
        // dividing by d[k] below.
        if (d[k] == 0) {
            m[k] = m[k + 1] = 0;
            continue;
        }
        const double a = m[k] / d[k], b = m[k + 1] / d[k];
        const double s = a * a + b * b;
        // Slopes with a * a + b * b up to 9 keep the segment monotone; longer pairs are scaled
        // back onto that circle. With a = 3 and b = 4, s is 25 and t is 0.6, so they become 1.8
        // and 2.4.
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            m[k] = t * a * d[k];
            m[k + 1] = t * b * d[k];
        }
    }
    // x only grows, so k just moves forward. An inner key's x belongs to the segment that ends
    // there, where t is 1 and the formula yields ys[k + 1]; the bound on k keeps the last segment
    // in use up to 255.
    size_t k = 0;
    for (int x = 0; x < 256; ++x) {
        while (k + 2 < n && x > xs[k + 1]) ++k;
        const double h = xs[k + 1] - xs[k];
        const double t = (x - xs[k]) / h;
        const double t2 = t * t, t3 = t2 * t;
        out[x] = (2 * t3 - 3 * t2 + 1) * ys[k] + (t3 - 2 * t2 + t) * h * m[k] + (-2 * t3 + 3 * t2) * ys[k + 1] +
                 (t3 - t2) * h * m[k + 1];
    }
}

void build_curve(const Curve &c, uint8_t out[256][4]) {
    std::vector<double> xs;
    std::vector<double> ch[3];
    for (const Key &k : c.keys) {
        xs.push_back(k.x);
        ch[0].push_back(k.r);
        ch[1].push_back(k.g);
        ch[2].push_back(k.b);
    }
    for (int i = 0; i < 3; ++i) {
        double v[256];
        interpolate_channel(xs, ch[i], v);
        for (int x = 0; x < 256; ++x) out[x][i] = (uint8_t)std::clamp((int)std::lround(v[x]), 0, 255);
    }
    for (int x = 0; x < 256; ++x) out[x][3] = 0;
}

}  // namespace

void palette_build_rgb(uint8_t out[kPaletteCount][256][4]) {
    // Palettes without keys are skipped because build_curve cannot handle an empty list; they are
    // filled below from ice fire and hot iron, which must be complete by then.
    for (int p = 0; p < kPaletteCount; ++p)
        if (!kCurves[p].keys.empty()) build_curve(kCurves[p], out[p]);
    constexpr int kIceFire = 19, kReverse = 20, kHotIron = 3, kSteps = 21;
    for (int y = 0; y < 256; ++y)
        for (int i = 0; i < 4; ++i) out[kReverse][y][i] = out[kIceFire][255 - y][i];
    // Sixteen bands of sixteen grey values, each the hot-iron colour of its band's
    // middle; the last band ends on the hot-iron white so the hottest stays white.
    for (int y = 0; y < 256; ++y) {
        const int band = y / 16;
        // Grey 50 is in band 3 and takes the hot-iron colour at 56; greys 240 to 255 take the one
        // at 255 instead of 248.
        const int src = band == 15 ? 255 : band * 16 + 8;
        for (int i = 0; i < 4; ++i) out[kSteps][y][i] = out[kHotIron][src][i];
    }
}

// rgb must already be filled, and out must be a separate table: writing blue into byte 0 in place
// would destroy the red that byte 2 still needs.
void palette_build_bgra(const uint8_t rgb[kPaletteCount][256][4], uint8_t out[kPaletteCount][256][4]) {
    uint8_t second[256][4];
    build_curve(kIronRedSecond, second);
    for (int p = 0; p < kPaletteCount; ++p) {
        const uint8_t(*from)[4] = p == kIronRed ? second : rgb[p];
        for (int y = 0; y < 256; ++y) {
            out[p][y][0] = from[y][2];
            out[p][y][1] = from[y][1];
            out[p][y][2] = from[y][0];
            out[p][y][3] = 0;
        }
    }
}

void palette_rgb_to_yuv(const uint8_t rgb[4], uint8_t yuv[4]) {
    // BT.601 luma in thousandths, so grey comes out exact.
    const int l1000 = 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2];
    // Limited range: Y spans 220 steps from 16; rounding up gives 16/127/236 for
    // grey 0/128/255.
    const int y = 16 + (220 * l1000 + 255000 - 1) / 255000;
    // For grey, both differences below are 0 and U and V stay at 128. Pure red has l = 76.245 and
    // gives Y 82, U 90 and V 240.
    const double l = l1000 / 1000.0;
    const double u = 128 + (rgb[2] - l) / 1.772 * 224.0 / 255.0;
    const double v = 128 + (rgb[0] - l) / 1.402 * 224.0 / 255.0;
    yuv[0] = (uint8_t)std::clamp(y, 16, 236);
    yuv[1] = (uint8_t)std::clamp((int)std::lround(u), 16, 240);
    yuv[2] = (uint8_t)std::clamp((int)std::lround(v), 16, 240);
    yuv[3] = 0;
}

// Out-of-range numbers give an empty string, not null, so the result can be printed directly.
const char *palette_name(int palette) {
    return (palette >= 0 && palette < kPaletteCount) ? kCurves[palette].name : "";
}
