#ifndef THERMAL_CORE_ITAHANDLE_H
#define THERMAL_CORE_ITAHANDLE_H
/*
 * Conversions between an instance and its HANDLE_T. The handle is the
 * instance's address taken as an unsigned pointer-sized integer and widened to
 * 64 bits: on the 32-bit target an address at or above 0x80000000 must not be
 * sign-extended, or the handle would not convert back to the same address.
 *
 * The front of every exported function looks the handle up among the live
 * instances before touching it: a value that ITA_Init never returned, or one
 * already passed to ITA_Uninit, is refused like a zero handle instead of being
 * dereferenced.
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

// Builds an instance and enters it among the live ones; null (nothing left
// allocated) when the geometry cannot be represented or any allocation of the
// construction fails.
ITAWrapper *createInstance(ITAMode mode, ITARange range, int width, int height, int cameraID);
// The live instance behind a handle, or null for any other value.
ITAWrapper *liveInstance(HANDLE_T handle);
// Takes the instance out of the live ones and destroys it; any other value
// (zero, never issued, already released) changes nothing.
void releaseInstance(HANDLE_T handle);

// Front of every exported function taking a handle: a zero handle, or one that
// is not a live instance, is refused before anything else.
#define ITA_INSTANCE_OR_FAIL(handle)         \
    ITAWrapper *self = liveInstance(handle); \
    if (self == nullptr) {                   \
        return ITA_NULL_PTR_ERR;             \
    }

inline ITA_RESULT toResult(int code)
{
    return static_cast<ITA_RESULT>(code);
}

#endif
