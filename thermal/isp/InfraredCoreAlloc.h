#pragma once
// Zero-filled pipeline buffers from the porting layer, counted under tag 0.
#include "porting.h"

constexpr int kIspMemTag = 0;

template <typename T>
T *irAlloc(int count)
{
    if (count <= 0) {
        return nullptr;
    }
    return static_cast<T *>(porting_calloc_mem(count, static_cast<int>(sizeof(T)), kIspMemTag));
}

// Element count from a float size (zoomed buffers); -1 (no buffer) when the size
// does not fit an int, so a huge zoom fails cleanly instead of overflowing.
inline int irCount(float v)
{
    return (v >= 0.0f && v < 2147483520.0f) ? static_cast<int>(v) : -1;
}

inline void irFree(void *block)
{
    if (block != nullptr) {
        porting_free_mem(block);
    }
}
