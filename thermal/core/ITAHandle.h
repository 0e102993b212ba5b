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
 * dereferenced. A call that found its instance keeps it until it returns:
 * ITA_Uninit on another thread waits for it, and later calls are refused.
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

struct LiveInstance;

// Builds an instance and enters it among the live ones; null (nothing left
// allocated) when the geometry cannot be represented or any allocation of the
// construction fails.
ITAWrapper *createInstance(ITAMode mode, ITARange range, int width, int height, int cameraID);
// Takes the instance out of the live ones (later calls are refused), waits for
// the calls in progress on it to return and destroys it; any other value
// (zero, never issued, already released) changes nothing. Made inside a call
// of the same thread on the instance (from one of its callbacks, during a
// frame or any other call), the release returns at once and the outermost such
// call destroys the instance when it returns, after the calls of other
// threads. Refused with a log line on a thread of the instance itself (the
// focus worker) and under calls nested deeper than are recorded.
// A release of an instance whose release is pending (made in a callback, or
// on another thread, and waiting for calls) returns only once the instance is
// destroyed; inside a call of the same thread on that instance, on its focus
// worker, in a callback its destruction runs or under calls nested deeper
// than recorded, it returns at once.
void releaseInstance(HANDLE_T handle);

// One call on a live instance, from its look-up to its return: the instance is
// not destroyed meanwhile. Costs a look-up without a lock and two atomic
// counts; nothing is held across the call.
class InstanceUse {
public:
    explicit InstanceUse(HANDLE_T handle);
    ~InstanceUse();
    InstanceUse(const InstanceUse &) = delete;
    InstanceUse &operator=(const InstanceUse &) = delete;

    // The live instance behind the handle, or null for any other value.
    ITAWrapper *get() const { return m_instance; }
    // Released while this call ran (from one of its callbacks, or on another
    // thread): the instance, and every buffer of it, goes once it returns.
    bool released() const;

private:
    LiveInstance *m_entry;
    ITAWrapper *m_instance;
};

// Front of every exported function taking a handle: a zero handle, or one that
// is not a live instance, is refused before anything else; a live one stays
// until the function returns.
#define ITA_INSTANCE_OR_FAIL(handle)     \
    const InstanceUse instanceUse(handle); \
    ITAWrapper *self = instanceUse.get();  \
    if (self == nullptr) {                 \
        return ITA_NULL_PTR_ERR;           \
    }

inline ITA_RESULT toResult(int code)
{
    return static_cast<ITA_RESULT>(code);
}

#endif
