#pragma once
// NEON twin of the pseudo-colour stage. The RGB colour types (BGR888, RGBA,
// RGB888, RGB565) are coloured eight pixels at a time; the YUV types, custom
// palettes through the same paths, the isotherm colouring and the byte counts
// are the plain stage's. Both stages read the same palette data, so their
// pictures are identical in every colour type.
#include "Colorspace.h"

class Colorspace_Neon : public Colorspace {
public:
    void InfraredPseudoColor(unsigned char *dst, unsigned char *src, int h, int w, int palette, int type,
                             stIrContent *content, bool custom, unsigned char *customData) override;
};
