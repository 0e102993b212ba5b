// Decisions of the frame thread that depend only on numbers: when a NUC is due
// and when the temperature matrix is measured.
#include "ir_cv_frame.h"

namespace {
constexpr double kEarlyUptimeS = 1800.0;
constexpr double kEarlyNucPeriodS = 60.0;
constexpr double kNucPeriodS = 120.0;
}  // namespace

bool ir_nuc_due(double new_uptime, double last_uptime)
{
    const double period = new_uptime < kEarlyUptimeS ? kEarlyNucPeriodS : kNucPeriodS;
    return new_uptime - last_uptime > period;
}

bool ir_matrix_rate_step(IrMatrixRate *rate, float center_c, uint64_t last_cost_us, int frame_counter)
{
    if (center_c >= IR_FAST_CENTER_C || last_cost_us >= IR_FAST_COST_US) {
        rate->method = ITA_FAST_MATRIX;
        rate->streak = 0;
        rate->interval = IR_FAST_INTERVAL;
        return frame_counter % IR_FAST_INTERVAL == 0;
    }
    if (last_cost_us > 0 && last_cost_us < IR_CHEAP_COST_US) {
        rate->streak++;
        if (rate->streak >= IR_CHEAP_STREAK) {
            rate->method = ITA_NORMAL_MATRIX;
            rate->interval = 1;
            rate->streak = 0;
            return true;
        }
    } else {
        rate->streak = 0;
    }
    return rate->interval == 1 || frame_counter % rate->interval == 0;
}
