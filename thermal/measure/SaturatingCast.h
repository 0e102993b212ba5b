#pragma once
// Float-to-integer conversions of the measurement chain. A plain C++ cast of a
// value outside the target range is undefined (and on the device wraps), which
// turned a hot or corrupted reading into a cold one; these clamp instead.
// Not-a-number becomes 0. Both truncate toward zero like the cast they replace.
#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t mt_sat_int(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int16_t mt_sat_short(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return static_cast<int16_t>(v);
}

inline int16_t mt_sat_short(int32_t v)
{
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}
