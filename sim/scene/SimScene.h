#pragma once
// A scene in front of the simulated detector: a background temperature and
// discs and rectangles of their own temperatures, placed in detector pixels
// (column x, row y of the 120x90 frame); later objects cover earlier ones.
//
// As JSON:
//   {"background_c": 22,
//    "objects": [{"shape": "disc", "x": 40, "y": 42, "radius": 18, "temp_c": 36.5},
//                {"shape": "rect", "x": 88, "y": 40, "width": 18, "height": 30, "temp_c": 80}]}
#include <string>
#include <vector>

struct SimSceneObject {
    enum class Shape { Disc, Rect } shape;
    double x, y;           // disc centre, or rectangle's top-left corner
    double radius;         // disc
    double width, height;  // rectangle
    double tempC;
};

struct SimScene {
    static constexpr int WIDTH = 120;
    static constexpr int HEIGHT = 90;
    static constexpr double MIN_C = -30.0;  // what the detector's calibration covers
    static constexpr double MAX_C = 500.0;

    double backgroundC = 22.0;
    std::vector<SimSceneObject> objects;

    // A room at 22 C with a face-sized disc at 36.5 C over the centre and a
    // cup at 80 C to its right.
    static SimScene room();

    // Parses the JSON text; false with a one-line reason in *error.
    bool parse(const std::string &text, std::string *error);

    // One temperature per pixel, row-major. A pixel belongs to a shape when its
    // centre (x + 0.5, y + 0.5) lies inside.
    std::vector<float> render() const;
    float at(int x, int y) const;
};
