#pragma once
// Bicubic up-scaling by a whole factor, outside the per-frame chain.
class SrBicubicBase {
public:
    virtual ~SrBicubicBase() = default;
    // dst receives the dstW x dstH result of the srcW x srcH image src.
    virtual void bicubic(unsigned char *dst, unsigned char *src, int srcW, int srcH, int dstW, int dstH) = 0;
    virtual void bicubic(short *dst, short *src, int srcW, int srcH, int dstW, int dstH) = 0;
};
