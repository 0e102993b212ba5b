#pragma once
// A scene of fine detail seen through a lens: a checkerboard whose contrast
// falls off with the distance of the lens from its focus position as
// 1 / (1 + (offset / depth)^2), so that any edge-based sharpness measure peaks
// exactly at the focus position and falls on both sides.
#include <vector>

class SimFocusScene {
public:
    struct Config {
        int width = 256;
        int height = 192;
        double focus = 120.0;   // lens position of best focus
        double depth = 40.0;    // offset at which the contrast has halved
        int level = 8000;       // mean raw level
        int contrast = 400;     // half the black-to-white step when in focus
        int block = 4;          // checkerboard block size in pixels
    };

    explicit SimFocusScene(Config config) : m_config(config) {}

    // The frame seen with the lens at `position` (width x height values).
    std::vector<short> render(double position) const;
    // The contrast factor 0..1 at `position`.
    double sharpness(double position) const;
    const Config &config() const { return m_config; }

private:
    Config m_config;
};
