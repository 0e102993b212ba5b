#ifndef THERMAL_CORE_ITAHANDLE_H
#define THERMAL_CORE_ITAHANDLE_H
/*
 * Conversions between an instance and its HANDLE_T. The handle is the
 * instance's address taken as an unsigned pointer-sized integer and widened to
 * 64 bits: on the 32-bit target an address at or above 0x80000000 must not be
 * sign-extended, or the handle would not convert back to the same address.
 */
#include <cstdint>
#include <type_traits>

#include "ITADTD.h"

class ITAWrapper;

template <typename Address>
constexpr HANDLE_T widenAddress(Address address)
{
    static_assert(std::is_unsigned_v<Address>, "addresses widen without sign extension");
    static_assert(sizeof(Address) <= sizeof(HANDLE_T), "a handle holds any address");
    return static_cast<HANDLE_T>(address);
}

inline HANDLE_T handleOf(ITAWrapper *instance)
{
    return widenAddress(reinterpret_cast<std::uintptr_t>(instance));
}

inline ITAWrapper *instanceOf(HANDLE_T handle)
{
    return reinterpret_cast<ITAWrapper *>(static_cast<std::uintptr_t>(handle));
}

// Front of every exported function taking a handle: a zero handle is refused
// before anything else.
#define ITA_INSTANCE_OR_FAIL(handle)       \
    ITAWrapper *self = instanceOf(handle); \
    if (self == nullptr) {                 \
        return ITA_NULL_PTR_ERR;           \
    }

inline ITA_RESULT toResult(int code)
{
    return static_cast<ITA_RESULT>(code);
}

#endif
