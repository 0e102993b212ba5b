// Exported image functions: the picture controls, palettes, isotherms, pot
// cover, and the stand-alone image conversions.
#include <cstdint>
#include <limits>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"

// Passes picture and conversion calls from a handle to the ITAWrapper instance behind it. Even the
// conversions that work on the caller's own buffers need a live handle, because the work is done
// by a method of the instance. Image sizes and buffer lengths go through unchecked, except in the
// bicubic zoom, which derives its output size here. A null pointer is refused here in some
// functions and handed on to the instance in others.
ITA_RESULT ITA_ImageControl(HANDLE_T instance, ITAICType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->imageControl(type, param));
}

ITA_RESULT ITA_CustomPalette(HANDLE_T instance, ITAPaletteOPType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->customPalette(type, param));
}

ITA_RESULT ITA_DimmingType(HANDLE_T instance, ITADRTType type, ITA_DRT_PARAM *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->setDimmingType(type, param));
}

ITA_RESULT ITA_EqualLine(HANDLE_T instance, ITAEqualLineType type, ITA_EQUAL_LINE_PARAM param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->setEqualLine(type, param));
}

ITA_RESULT ITA_PotCoverRestrain(HANDLE_T instance, ITAPotCoverType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Null is refused whatever the type, so a type that needs no value must still be given a
    // non-null pointer.
    if (param == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->potCoverRestrain(type, param));
}

ITA_RESULT ITA_GetColorImage(HANDLE_T instance, unsigned char *y8, int w, int h, unsigned char *palette,
                             int paletteLen, unsigned char *dst, int dstLen)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->getColorImage(y8, w, h, palette, paletteLen, dst, dstLen));
}

ITA_RESULT ITA_ZoomY16(HANDLE_T instance, short *srcY16, int srcW, int srcH, short *dstY16, int dstW,
                       int dstH)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->zoomY16(srcY16, srcW, srcH, dstY16, dstW, dstH));
}

ITA_RESULT ITA_SrBicubic(HANDLE_T instance, void *dst, void *src, int w, int h, int zoom,
                         ITADataType dataType)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // The output size is computed here; a product beyond int cannot describe
    // any buffer and would wrap.
    const int64_t dstW = static_cast<int64_t>(w) * zoom;
    const int64_t dstH = static_cast<int64_t>(h) * zoom;
    constexpr int64_t kIntMax = std::numeric_limits<int>::max();
    constexpr int64_t kIntMin = std::numeric_limits<int>::min();
    // The products are exact, as two ints multiplied always fit 64 bits. For example, w = 70000
    // with zoom = 40000 gives 2800000000, above 2147483647, and is refused. Only the int range is
    // tested: a zero or negative size passes this check and reaches the instance.
    if (dstW > kIntMax || dstW < kIntMin || dstH > kIntMax || dstH < kIntMin) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // After the range check the casts keep the values: 320 x 240 with zoom 2 is passed as 640 x
    // 480. No length comes with dst, so the caller must provide room for the enlarged picture.
    return toResult(self->processBiCubic(dst, src, w, h, static_cast<int>(dstW), static_cast<int>(dstH),
                                       dataType));
}

ITA_RESULT ITA_ConvertY8(HANDLE_T instance, const unsigned char *srcY8, int srcW, int srcH,
                         unsigned char *dst, int dstW, int dstH, int dstLen, ITAY8DataMode mode)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Only the pointers are tested here; dstLen is passed on together with both sizes and the
    // mode.
    if (srcY8 == nullptr || dst == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->convertY8(srcY8, srcW, srcH, dst, dstW, dstH, dstLen, mode));
}
