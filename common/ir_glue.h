#pragma once
// What the settings setters take from the library glue. All live with the
// glue's other globals; the setters only read `instance`, reset
// `auto_temp_range` when the automatic measuring range is chosen and record the
// distance the library took.
#include <atomic>

#include "ITADTD.h"

// The library instance; 0 until ITA_Init succeeded.
extern HANDLE_T instance;
// Range last picked by the automatic range switch: 0 none yet, 1 low, 2 high.
extern int auto_temp_range;
// The distance in metres the library converts at, as the distance setter last
// gave it and the library accepted it. The frame thread measures the whole
// frame at it, so the matrix and the centre point agree.
extern std::atomic<float> measure_distance_m;
