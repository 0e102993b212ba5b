#pragma once
// Helpers of the pipeline core's accessors, shared by its accessor files. Every
// accessor is written out by name there, so a search for put_<field>( finds it.
#include "ERROR.h"
#include "InfraredCore.h"
#include "InfraredCoreAlloc.h"

// Hands a value out through a caller's pointer.
template <typename G, typename T>
int copyOut(G *out, const T &value)
{
    if (out == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    *out = value;
    return ITA_OK;
}

// Stores a parameter that has no side effect.
template <typename F, typename T>
int storeValue(F &field, T value)
{
    field = value;
    return ITA_OK;
}

// Switch of a stage that needs neither buffers nor tables: -7 when unchanged,
// -1004 when switched on while the stage is not part of the build.
template <typename Stage>
int putStageSwitch(bool &field, bool value, const Stage *stage)
{
    if (value == field) {
        return ITA_INACTIVE_CALL;
    }
    if (value && stage == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    field = value;
    return ITA_OK;
}

// Allocates a buffer of the core where it is still absent.
template <typename T>
bool allocWhereAbsent(T *&buffer, int count)
{
    if (buffer == nullptr) {
        buffer = irAlloc<T>(count);
    }
    return buffer != nullptr;
}

// The one window the space filters and the detail enhancement's Gaussian
// filter run with: a position table built for any other window would not sum
// to 1.0 over the nine values they read (5 x 5 turned a flat 1000 into 109).
constexpr int kFilterWindow = 3;
