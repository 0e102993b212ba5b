#pragma once
// The frame thread's pieces, apart so that tests and the simulator can run
// passes one by one and read the per-stage timings.
#include <cstdint>
#include <linux/videodev2.h>

#include "ITADTD.h"

// NUC clock: every 60 s of uptime in the first 1,800 s, every 120 s after.
bool ir_nuc_due(double new_uptime, double last_uptime);

// Matrix method and rate. Costs are in microseconds, so that a measurement
// faster than a millisecond counts as cheap.
struct IrMatrixRate {
    ITAMatrixType method = ITA_NORMAL_MATRIX;
    int interval = 1;
    int streak = 0;  // cheap measurements in a row while FAST
};
#define IR_FAST_COST_US 80000      // a measurement this slow switches to FAST
#define IR_CHEAP_COST_US 26000     // below this (and above 0) a measurement is cheap
#define IR_CHEAP_STREAK 50         // cheap measurements that bring NORMAL back
#define IR_FAST_CENTER_C 150.0f    // a centre this hot switches to FAST
#define IR_FAST_INTERVAL 5
#define IR_PERF_COST_US 20000      // slower measurements are reported
// Updates the rate for one good frame; true when this frame's matrix is measured.
bool ir_matrix_rate_step(IrMatrixRate *rate, float center_c, uint64_t last_cost_us, int frame_counter);

// State of the frame thread, kept between passes.
struct IrFrameThread {
    int frame_counter = 0;  // good frames, 0..29,999
    IrMatrixRate rate;
    uint64_t last_cost_us = 0;
    bool handed_over = false;  // a matrix has reached the ring
    int matrix_range = 0;      // the library's range tempMatrix was measured in, 0 when not known
    float matrix_centre = 0.0f;  // the centre point of the frame tempMatrix was measured on
    bool cold_nuc_asked = false;  // a cold centre has had its NUC; cleared when the centre reads warmer
    bool matrix_stale = false;    // stopped since the last matrix was measured
    unsigned resumes_seen = 0;    // times the thread was given back, as last seen
    v4l2_buffer buf{};
    v4l2_plane planes[VIDEO_MAX_PLANES]{};
};

// Starts streaming and the NUC clock.
void ir_frame_begin(IrFrameThread *t);
// One pass of the thread's loop.
void ir_frame_pass(IrFrameThread *t);

// Accumulated timings of the good frames since the last take, in microseconds.
struct IrFrameStats {
    uint64_t frames;       // dequeued frames handed to the library
    uint64_t good_frames;  // frames the library accepted
    uint64_t isp_us;       // ITA_ISP of the good frames
    uint64_t point_us;     // centre point
    uint64_t matrices;     // matrix measurements
    uint64_t matrix_us;
    uint64_t handover_us;  // matrix to the ring and picture to the screen buffer
};
// Copies the counters into *out and starts new ones.
void ir_frame_stats_take(IrFrameStats *out);

// The hand-over of one good frame's picture into ir_img_data (the 320x240
// window at row 1, column 2 of the 324x243 picture, or the 240x180 picture of
// the bad-pixel page as it is). False when the picture does not have the size
// the copy needs (nothing copied, nothing signalled). `resumed`: the first
// picture since the frame thread was restarted (wait_ir_img_data tells it on).
bool ir_handover_picture(const ITA_ISP_RES *res, bool resumed = false);
