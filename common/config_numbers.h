#pragma once
// Whole numbers of the settings, shared by the loader and the setters.
#include <climits>
#include <cmath>

// The integer part, saturated at the int range: a plain cast of a value beyond
// it is undefined (1e999 in the file parses as infinity). Not-a-number gives 0.
static inline int integer_part(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

static inline int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
