#include "dvom_extremes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kRelLimit = 10000.0;
constexpr int kRelMaxSteps = 4;

uint8_t at_most(uint8_t decimals, uint8_t cap) { return decimals < cap ? decimals : cap; }

// One curve point: 0 at the minimum, `height` at the maximum.
unsigned curve_point(double scaled, double lo, double hi, unsigned height)
{
    // A flat history has no scale to divide by: every point lies on the bottom line.
    if (!(hi > lo))
        return 0;
    double p = (scaled - lo) / ((hi - lo) / height);
    if (!(p > 0.0))
        return 0;
    // Rounding may put the maximum a hair above the height; a point never leaves the curve.
    return p >= height ? height : static_cast<unsigned>(p);
}

// Maximum, minimum and curve from the readings in the history ring.
void rescan_history(_dvom_obj *o)
{
    unsigned w = o->history_width;
    int imax = -1, imin = -1;
    for (unsigned i = 0; i < w; ++i) {
        const _dvom_numerical_content_obj *e = &o->history[i];
        if (dvom_is_empty(e))
            continue;
        // ">=" and "<=": the newest of equal readings wins.
        if (imax < 0 || dvom_scaled(e) >= dvom_scaled(&o->history[imax]))
            imax = static_cast<int>(i);
        if (imin < 0 || dvom_scaled(e) <= dvom_scaled(&o->history[imin]))
            imin = static_cast<int>(i);
    }
    if (imax < 0)
        return;
    o->max = o->history[imax];
    o->min = o->history[imin];
    o->message |= DVOM_MSG_MAXMIN;

    double hi = dvom_scaled(&o->max), lo = dvom_scaled(&o->min);
    for (unsigned i = 0; i < w; ++i) {
        if (dvom_is_empty(&o->history[i]))
            continue;
        unsigned p = curve_point(dvom_scaled(&o->history[i]), lo, hi, o->history_height);
        if (o->history_curve_u16)
            o->history_curve_u16[i] = static_cast<uint16_t>(p);
        else if (o->history_curve_u8)
            o->history_curve_u8[i] = static_cast<uint8_t>(p);
    }
    o->message |= DVOM_MSG_CURVE;
}

}  // namespace

double dvom_scaled(const _dvom_numerical_content_obj *r) { return r->value * std::pow(1000.0, r->unit); }

bool dvom_is_empty(const _dvom_numerical_content_obj *r) { return std::isnan(r->value); }

_dvom_numerical_content_obj dvom_empty_reading(void)
{
    _dvom_numerical_content_obj r = {};
    r.value = NAN;
    r.unit_ = DVOM_UNIT_BLANK;
    return r;
}

void dvom_apply_rel(_dvom_obj *o)
{
    // An empty reference has nothing to subtract: the reading would become NaN.
    if (!o->REL || dvom_is_empty(o->REL))
        return;
    double d = dvom_scaled(&o->current) - dvom_scaled(o->REL);
    uint8_t unit = 0;
    for (int i = 0; i < kRelMaxSteps && std::fabs(d) >= kRelLimit; ++i) {
        d /= 1000.0;
        ++unit;
    }
    o->current.unit = unit;
    o->current.value = static_cast<float>(d);
    // The magnitude decides, so a negative difference fits the display as a
    // positive one does.
    double m = std::fabs(d);
    uint8_t &dp = o->current.decimal_point;
    if (m >= 1000.0)
        dp = at_most(dp, 1);
    else if (m >= 100.0)
        dp = at_most(dp, 2);
    else if (m >= 10.0)
        dp = at_most(dp, 3);
}

bool dvom_update_extremes(_dvom_obj *o)
{
    if (o->gears == eGears_Auto || o->gears == eGears_LIVE || o->gears == eGears_NCV ||
        o->numerical_state != DVOM_STATE_NUMBER)
        return false;
    if (o->history && o->history_width > 0) {
        unsigned w = o->history_width;
        std::memmove(o->history, o->history + 1, (w - 1) * sizeof *o->history);
        o->history[w - 1] = o->current;
        rescan_history(o);
        return true;
    }
    double now = dvom_scaled(&o->current);
    if (dvom_is_empty(&o->max) || dvom_scaled(&o->max) < now)
        o->max = o->current;
    if (dvom_is_empty(&o->min) || dvom_scaled(&o->min) > now)
        o->min = o->current;
    o->message |= DVOM_MSG_MAXMIN;
    return false;
}

void dvom_history_unshift(_dvom_obj *o, const _dvom_numerical_content_obj *oldest)
{
    if (!o->history || o->history_width == 0)
        return;
    unsigned w = o->history_width;
    std::memmove(o->history + 1, o->history, (w - 1) * sizeof *o->history);
    o->history[0] = *oldest;
    rescan_history(o);
}

void dvom_history_clear(_dvom_obj *o)
{
    if (!o->history)
        return;
    for (unsigned i = 0; i < o->history_width; ++i)
        o->history[i].value = NAN;
}

void dvom_record_store(_dvom_obj *o)
{
    unsigned n = o->record_quantity;
    if (!o->record || n == 0)
        return;
    for (unsigned i = 0; i < n; ++i) {
        if (dvom_is_empty(&o->record[i])) {
            o->record[i] = o->current;
            return;
        }
    }
    std::memmove(o->record, o->record + 1, (n - 1) * sizeof *o->record);
    o->record[n - 1] = o->current;
    if (o->gears != eGears_LIVE)
        o->message |= DVOM_MSG_RECORD;
}
