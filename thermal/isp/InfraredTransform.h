#pragma once
// Quarter and half turns and mirrors of the 16-bit frame and of 8-bit images.
// Pixels are copied, never changed; a quarter turn also swaps the width and
// height of both image records of the descriptor, so every later stage of the
// frame works with the turned size.
#include "InfraredTransformBase.h"

class InfraredTransform : public InfraredTransformBase {
public:
    // Type 0 clockwise, 1 half turn, 2 counter-clockwise; other types write nothing.
    void Rotation(short *dst, short *src, int width, int height, int type, stIrContent *content) override;
    void Rotation(unsigned char *dst, unsigned char *src, int width, int height, int type,
                  stIrContent *content) override;
    // Type 0 left-right, 1 top-bottom, 2 both; other types write nothing.
    void Flip(short *dst, short *src, int width, int height, int type) override;
    void Flip(unsigned char *dst, unsigned char *src, int width, int height, int type) override;
};
