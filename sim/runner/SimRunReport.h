#pragma once
// The simulator's report: one JSON object per call on the report stream, one
// human line per call on standard error, and a summary at the end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ir_cv_frame.h"

struct SimRunSample {
    double t_s;
    double fps;     // frames the library accepted, per second
    bool measured;  // a matrix has been read
    float centre_c, max_c, min_c;
    const char *range;
    double shown_fps;      // pictures of the thermal view the display showed, per second
    double loop_idle_pct;  // share of the time the firmware's main loop did not run
    double isp_us, point_us, matrix_us, handover_us;
};

// The JSON line of a sample (without the line break).
std::string sim_run_json(const SimRunSample &s);

class SimRunReport {
public:
    explicit SimRunReport(FILE *out);
    // A redraw of the display that left on the screen the thermal view's
    // picture `picture` (ui_picture_number(), 0 for none). Each picture counts
    // once, at the first redraw that shows it; true then. The boot screen,
    // other pages and redraws of a picture already counted count nothing.
    bool flushed(uint64_t picture);
    // Pictures counted so far.
    uint64_t shown() const { return m_shown; }
    // Takes the frame thread's counters, the newest matrix (without taking it
    // from the user interface) and the display loop's totals so far: the
    // seconds the main loop was busy out of the seconds it has run. Prints
    // both lines.
    void line(double t_s, double loop_busy_s, double loop_wall_s);
    void summary() const;
    // Good frames counted so far, including those not yet reported.
    long goodFrames();

private:
    void take();

    FILE *m_out;
    double m_lastT = 0.0;
    uint64_t m_picture = 0;  // the number of the last picture counted
    uint64_t m_shown = 0;
    uint64_t m_lastShown = 0;
    double m_lastBusy = 0.0;
    double m_lastWall = 0.0;
    IrFrameStats m_pending{};
    IrFrameStats m_total{};
    std::vector<float> m_matrix;
    bool m_measured = false;
    float m_centre = 0.0f, m_max = 0.0f, m_min = 0.0f;  // of one frame
    int m_range = 0;                                    // that frame's, 0 when not known
};
