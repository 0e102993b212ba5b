#pragma once
// The thermal library's share of the device's frame road, on the simulated
// 120x90 module and the virtual porting clock.
//
// The instance is brought up as the device's glue does it (raw frames, low
// range, camera 1, 6 MHz detector clock, scale 2.7, RGBA, then the settings'
// defaults: iron-red palette, emissivity 0.95, 1 m, 25 C reflected) and is fed
// frames of the room scene 40 ms apart. A good frame (ITA_ISP returned 0) is
// followed by what the frame thread asks of the library: the centre point and
// the NORMAL matrix of the whole frame at 0.5 m.
//
// Rendering a frame (the module model) and the library's work on it are apart,
// so a measurement can take the library alone.
#include <cstdint>
#include <vector>

#include "ITADTD.h"
#include "SimDetector.h"

class SimLibraryRoad {
public:
    static constexpr int WIDTH = 120;
    static constexpr int HEIGHT = 90;
    static constexpr int PIXELS = WIDTH * HEIGHT;
    static constexpr int CENTER_INDEX = 45 * WIDTH + 60;
    static constexpr int64_t FRAME_PERIOD_US = 40000;
    static constexpr float MATRIX_DISTANCE = 0.5f;

    // A module warming slowly after switch-on: shutter and lens 25 -> 26 C and
    // the FPA 27 -> 28 C (between two gear points) over two minutes, so the
    // sensor readings change every second or two as on the device.
    static std::vector<SimSensors::KeyPoint> housingWarmUp();

    // Installs the virtual clock (restored by the destructor) and brings the
    // instance up; ready() tells whether every step of that succeeded.
    SimLibraryRoad();
    ~SimLibraryRoad();
    SimLibraryRoad(const SimLibraryRoad &) = delete;
    SimLibraryRoad &operator=(const SimLibraryRoad &) = delete;

    bool ready() const { return m_ready; }
    HANDLE_T handle() const { return m_handle; }
    SimDetector &detector() { return m_detector; }

    // The module's next frame as it looks now (library untouched).
    void render();
    // The library's work on the rendered frame: the frame cycle and, after a
    // good frame, the centre point and the matrix. The clock then moves on to
    // the next frame. Returns the frame cycle's result.
    int work();
    int frame()
    {
        render();
        return work();
    }
    // Frames until one comes back good (the first NUC, a shutter cycle);
    // false when none does within `limit`.
    bool settle(int limit = 100);

    const std::vector<int16_t> &pixels() const { return m_pixels; }
    const ITA_ISP_RES &result() const { return m_res; }
    int pointResult() const { return m_pointResult; }
    int matrixResult() const { return m_matrixResult; }
    float centre() const { return m_centre; }
    const std::vector<float> &matrix() const { return m_matrix; }

private:
    SimDetector m_detector;
    ITA_REGISTRY m_registry{};
    HANDLE_T m_handle = 0;
    bool m_ready = false;
    std::vector<int16_t> m_pixels = std::vector<int16_t>(PIXELS);
    ITA_ISP_RES m_res{};
    int m_pointResult = 0;
    int m_matrixResult = 0;
    float m_centre = 0.0f;
    std::vector<float> m_matrix = std::vector<float>(PIXELS);
};
