#pragma once
// Accessor boilerplate of the pipeline core, shared by its accessor files.
// Getters copy the value (int16 fields widened to int) and return 0, or -1001
// for a null pointer. Switch setters return -7 for an unchanged value and are
// refused with -1004 while the stage is not part of the build.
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

#define IR_GET(G, name) \
    int CInfraredCore::get_##name(G *value) const { return copyOut(value, m_para.name); }
#define IR_PUT(T, name)                      \
    int CInfraredCore::put_##name(T value)   \
    {                                        \
        m_para.name = value;                 \
        return ITA_OK;                       \
    }
#define IR_PLAIN(T, G, name) IR_GET(G, name) IR_PUT(T, name)
// A switch of a stage that needs neither buffers nor tables.
#define IR_SWITCH(name, stage)                                   \
    IR_GET(bool, name)                                           \
    int CInfraredCore::put_##name(bool value)                    \
    {                                                            \
        if (value == m_para.name) {                              \
            return ITA_INACTIVE_CALL;                            \
        }                                                        \
        if (value && m_stages.stage == nullptr) {                \
            return ITA_UNSUPPORT_OPERATION;                      \
        }                                                        \
        m_para.name = value;                                     \
        return ITA_OK;                                           \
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

// Largest window the 512-entry position tables hold.
constexpr int kMaxPosWindow = 22;
