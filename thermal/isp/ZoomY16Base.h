#pragma once
// Scaling of 16-bit images by any factor up to 20, outside the per-frame chain.
class ZoomY16Base {
public:
    virtual ~ZoomY16Base() = default;
    // Bicubic enlargement; 0, -1002 for sizes without an interior to compute,
    // -26 when its work buffer cannot be had (dst untouched on failure).
    virtual int bicubic_y16(short *dst, short *src, int srcW, int srcH, int dstW, int dstH) = 0;
    // Area-average reduction.
    virtual void imgSmaller(short *src, int srcW, int srcH, short *dst, int dstW, int dstH) = 0;
    // Fixed-point (Q7) bilinear scaling either way.
    virtual void ZoomY16_Neon(short *dst, short *src, int srcW, int srcH, int dstW, int dstH) = 0;
};
