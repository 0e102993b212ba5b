#pragma once
// A USB visible-light camera as the firmware sees "/dev/video0": single-planar
// V4L2 capture of 640x480 YUYV frames (two pixels in four bytes Y0 U Y1 V,
// limited range), every frame the same colour-bar test pattern.
#include "SimCaptureDevice.h"

class SimVisibleCamera : public SimCaptureDevice {
public:
    static constexpr int FRAME_WIDTH = 640;
    static constexpr int FRAME_HEIGHT = 480;
    static constexpr int BAR_COUNT = 8;
    static const Layout LAYOUT;

    // Paced at about 30 frames per second, like the camera.
    SimVisibleCamera();
};

// Luma and the two chroma samples of one colour-bar.
struct YuvSample {
    uint8_t y, u, v;
};

// The bars from left to right: white, yellow, cyan, green, magenta, red, blue
// and black at full saturation, each width / 8 pixels wide.
extern const YuvSample sim_colour_bars[SimVisibleCamera::BAR_COUNT];

// Fills a YUYV picture of `width` x `height` (width even) with the bars; writes
// nothing past `len` bytes.
void sim_yuyv_colour_bars(uint8_t *frame, size_t len, int width, int height);
