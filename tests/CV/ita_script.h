#pragma once
// A scripted stand-in for the library's exported interface, for tests of the
// glue: every call is recorded, results and outputs come from the script.
#include "ITADTD.h"

#include <deque>
#include <string>
#include <vector>

struct ItaScriptCall {
    std::string fn;
    int op = 0;        // operation, type or range
    float fvalue = 0;  // float argument (scale, emissivity, distance, ...)
    int ivalue = 0;    // int argument (palette, format, pixel value)
};

struct ItaScript {
    HANDLE_T handle = 0x5A5A;  // what ITA_Init returns
    ITA_RESULT otherResult = ITA_OK;  // every call without its own script
    std::deque<ITA_RESULT> ispResults;  // ITA_ISP, then ITA_OK when empty
    ITA_RESULT pointResult = ITA_OK;
    float pointTemp = 25.0f;
    ITA_RESULT matrixResult = ITA_OK;
    float matrixTemp = 25.0f;
    ITA_RESULT scaleResult = ITA_OK;  // ITA_ImageControl(ITA_SET_SCALE)
    int paramRange = 0;               // the range ITA_GetParamInfo reports
    // Picture ITA_ISP hands back: width, height, 4 bytes a pixel, byte i = i mod 251.
    int pictureW = 324;
    int pictureH = 243;

    std::vector<ItaScriptCall> calls;
    int count(const std::string &fn) const;
    // Calls of `fn` with operation `op`.
    int count(const std::string &fn, int op) const;
    std::vector<std::string> names() const;
};

extern ItaScript ita_script;
// A fresh script, the picture buffers kept.
void ita_script_reset();
// The picture and 16-bit image ITA_ISP hands out.
const std::vector<unsigned char> &ita_script_picture();
