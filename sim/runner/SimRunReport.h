#pragma once
// The simulator's report: one JSON object per call on the report stream, one
// human line per call on standard error, and a summary at the end.
#include <cstdint>
#include <cstdio>
#include <string>

#include "ir_cv_120_90.h"
#include "ir_cv_frame.h"

struct SimRunSample {
    double t_s;
    double fps;
    bool measured;  // a matrix has been read
    float centre_c, max_c, min_c;
    const char *range;
    double isp_us, point_us, matrix_us, handover_us;
};

// The JSON line of a sample (without the line break).
std::string sim_run_json(const SimRunSample &s);

class SimRunReport {
public:
    explicit SimRunReport(FILE *out) : m_out(out) {}
    // Takes the frame thread's counters and the newest readout; prints both lines.
    void line(double t_s);
    void summary() const;
    // Good frames counted so far, including those not yet reported.
    long goodFrames();

private:
    void take();

    FILE *m_out;
    double m_lastT = 0.0;
    int m_lines = 0;
    IrFrameStats m_pending{};
    IrFrameStats m_total{};
};
