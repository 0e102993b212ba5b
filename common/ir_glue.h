#pragma once
// What the settings setters take from the library glue. Both live with the
// glue's other globals; the setters only read `instance` and reset
// `auto_temp_range` when the automatic measuring range is chosen.
#include "ITADTD.h"

// The library instance; 0 until ITA_Init succeeded.
extern HANDLE_T instance;
// Range last picked by the automatic range switch: 0 none yet, 1 low, 2 high.
extern int auto_temp_range;
