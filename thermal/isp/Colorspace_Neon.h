#pragma once
// NEON twin of the pseudo-colour stage. The RGB colour types (BGR888, RGBA,
// RGB888, RGB565) are coloured eight pixels at a time; the YUV types, the
// isotherm colouring and the byte counts are the plain stage's. BGR888 and
// RGB565 of a built-in palette take their colours from the blue-first table,
// whose iron red is a second ramp: there the picture differs from the plain
// stage's (grey 128 is orange, not magenta); every other palette, custom ones
// included, gives the plain stage's picture.
#include "Colorspace.h"

class Colorspace_Neon : public Colorspace {
public:
    void InfraredPseudoColor(unsigned char *dst, unsigned char *src, int h, int w, int palette, int type,
                             stIrContent *content, bool custom, unsigned char *customData) override;
};
