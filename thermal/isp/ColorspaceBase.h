#pragma once
// Pseudo-colour and isotherm colouring of the zoomed 8-bit image.
#include "InfraredPara.h"

class ColorspaceBase {
public:
    virtual ~ColorspaceBase() = default;
    virtual void PseudoColorMap(stIrPara *para, stIrContent *content, short *y16Zoom, unsigned char *customData,
                                bool custom) = 0;
    virtual void InfraredPseudoColor(unsigned char *dst, unsigned char *src, int h, int w, int palette, int type,
                                     stIrContent *content, bool custom, unsigned char *customData) = 0;
    // -1001 for a null out; otherwise the picture size in bytes.
    virtual int GetColorimgBytenum(int *out, stIrPara *para, stIrContent *content) = 0;
};
