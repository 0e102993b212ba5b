#pragma once
// A recording stand-in for the library calls of the settings setters and for
// the glue's instance handle. Link ita_fake.cpp instead of the library.
#include "ITADTD.h"

#include <string>
#include <vector>

struct ItaCall {
    std::string fn;  // "ITA_ImageControl", "ITA_MeasureControl", "ITA_SetMeasureRange"
    HANDLE_T handle;
    int op;        // operation, or the range for ITA_SetMeasureRange
    int ivalue;    // the int argument (palette)
    float fvalue;  // the float argument (measurement controls)
};

extern std::vector<ItaCall> ita_calls;
// What every faked call returns.
extern ITA_RESULT ita_fake_result;
void ita_fake_reset(HANDLE_T handle);
