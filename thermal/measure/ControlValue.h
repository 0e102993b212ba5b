#pragma once
// Values of the measurement controls, read from the caller's untyped pointer.
#include <cstdint>
#include <cstring>

// A switch is a 32-bit unsigned 0 or 1; false (field untouched) for anything else.
inline bool read_switch(const void *value, uint8_t &field)
{
    uint32_t v;
    std::memcpy(&v, value, sizeof v);
    if (v > 1)
        return false;
    field = static_cast<uint8_t>(v);
    return true;
}

inline float read_float(const void *value)
{
    float v;
    std::memcpy(&v, value, sizeof v);
    return v;
}
