#pragma once
// Computed values stored as pixels. A narrowing cast wraps an overshoot (a
// bright edge stored as a dark pixel) and is undefined for a float out of
// range: these saturate instead, truncating toward zero like the cast, and a
// float that is not a number becomes 0.
#include <cstdint>

inline unsigned char sat_u8(int64_t v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline short sat_s16(int64_t v)
{
    return static_cast<short>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

inline short sat_s16(float v)
{
    if (v >= 32767.0f) {
        return 32767;
    }
    if (v <= -32768.0f) {
        return -32768;
    }
    return v == v ? static_cast<short>(v) : 0;
}

inline int sat_int(float v)
{
    if (v >= 2147483520.0f) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0f) {
        return INT32_MIN;
    }
    return v == v ? static_cast<int>(v) : 0;
}

// Pixel types of the stages that work on both depths.
template <typename T>
inline T sat_pixel(int64_t v);
template <>
inline unsigned char sat_pixel<unsigned char>(int64_t v)
{
    return sat_u8(v);
}
template <>
inline short sat_pixel<short>(int64_t v)
{
    return sat_s16(v);
}
