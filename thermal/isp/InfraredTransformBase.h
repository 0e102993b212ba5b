#pragma once
// Rotation and flip of the 16-bit and 8-bit images.
#include "InfraredPara.h"

class InfraredTransformBase {
public:
    virtual ~InfraredTransformBase() = default;
    // Types 0 and 2 (quarter turns) swap width and height of both records of content.
    virtual void Rotation(short *dst, short *src, int width, int height, int type, stIrContent *content) = 0;
    virtual void Rotation(unsigned char *dst, unsigned char *src, int width, int height, int type,
                          stIrContent *content) = 0;
    virtual void Flip(short *dst, short *src, int width, int height, int type) = 0;
    virtual void Flip(unsigned char *dst, unsigned char *src, int width, int height, int type) = 0;
};
