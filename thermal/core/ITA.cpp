// The exported C interface. Each function tests its handle, applies the few
// argument checks it owns and hands the call to one ITAWrapper method, whose
// result it returns unchanged. These functions never log.
#include <new>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"

namespace {
// Shortest parameter line a module sends: 120 words.
constexpr int kMinParamLineBytes = 240;
}

HANDLE_T ITA_Init(ITAMode mode, ITARange range, int width, int height, int cameraID)
{
    // Only the size is tested here; mode, range and camera ID go to the constructor as they come.
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // A failed allocation gives a null pointer instead of a bad_alloc, which callers in C could
    // not catch.
    ITAWrapper *instance = new (std::nothrow) ITAWrapper(mode, range, width, height, cameraID);
    return handleOf(instance);
}

void ITA_Uninit(HANDLE_T instance)
{
    // Ends the life of the handle: no call on it may still be running, and none may follow.
    // Deleting a null pointer does nothing.
    delete instanceOf(instance);
}

/* ---- Instance and set-up ---- */

ITA_RESULT ITA_Register(HANDLE_T instance, ITA_REGISTRY *registry)
{
    // The macro declares `self`, so it has to come before any use of it. It also puts the handle
    // test ahead of the argument checks.
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->setRegister(registry));
}

ITA_RESULT ITA_ConfigureDetector(HANDLE_T instance, int clock)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->configureDetector(clock));
}

ITA_RESULT ITA_DetectorControl(HANDLE_T instance, ITADCType type, void *param)
{
    // What param points to depends on type, and nothing here ties the two together; the pointer is
    // passed on untested, a null included.
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->detectorControl(type, param));
}

ITA_RESULT ITA_Prepare(HANDLE_T instance, ITA_IMG_INFO *info)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->prepare(info));
}

ITA_RESULT ITA_Version(HANDLE_T instance, ITA_VERSION_INFO *version)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->getVersion(version));
}

ITA_RESULT ITA_GetParamInfo(HANDLE_T instance, ITA_PARAM_INFO *info)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->getParamInfo(info));
}

ITA_RESULT ITA_SetMeasureRange(HANDLE_T instance, ITARange range)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->setMeasureRange(range));
}

ITA_RESULT ITA_Debugger(HANDLE_T instance, ITADebugType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->debugger(type, param));
}

/* ---- Frame processing ---- */

ITA_RESULT ITA_ISP(HANDLE_T instance, unsigned char *srcData, int srcSize, ITA_ISP_RES *res)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // The null pointer and zero length stand for no Y8 buffer; otherwise this is the same doISP
    // call that ITA_ISP_Y8 makes.
    return toResult(self->doISP(srcData, srcSize, res, nullptr, 0));
}

ITA_RESULT ITA_ISP_Y8(HANDLE_T instance, unsigned char *srcData, int srcSize, ITA_ISP_RES *res,
                      unsigned char *y8Data, int y8Len)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Refused here because a null passed on would look like the plain request of ITA_ISP. The
    // source data, its size and the result structure are handed over unchecked in both functions.
    if (y8Data == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (y8Len <= 0) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    return toResult(self->doISP(srcData, srcSize, res, y8Data, y8Len));
}

ITA_RESULT ITA_UpdateParamLine(HANDLE_T instance, unsigned char *paramLine, int len)
{
    ITA_INSTANCE_OR_FAIL(instance);
    if (paramLine == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // The length is in bytes, not words: 239 is refused, 240 passes. There is no upper bound at
    // this level.
    if (len < kMinParamLineBytes) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    return toResult(self->updateParamLine(paramLine, len));
}

/* ---- Controls ---- */

ITA_RESULT ITA_BaseControl(HANDLE_T instance, ITABCType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // As with the other controls taking a void pointer, a null param reaches the wrapper, which
    // has to deal with it for each type.
    return toResult(self->baseControl(type, param));
}

ITA_RESULT ITA_MeasureControl(HANDLE_T instance, ITAMCType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->measureControl(type, param));
}

ITA_RESULT ITA_ImageControl(HANDLE_T instance, ITAICType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->imageControl(type, param));
}

ITA_RESULT ITA_CorrectBadPoints(HANDLE_T instance, ITACorrectType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->correctBadPoints(type, param));
}

ITA_RESULT ITA_CustomPalette(HANDLE_T instance, ITAPaletteOPType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->customPalette(type, param));
}

ITA_RESULT ITA_DimmingType(HANDLE_T instance, ITADRTType type, ITA_DRT_PARAM *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // The parameter has a fixed type here, yet it is still a pointer and goes on without a null
    // test.
    return toResult(self->setDimmingType(type, param));
}

// The parameter structure comes by value, so there is no pointer to test and the caller's own copy
// is not changed.
ITA_RESULT ITA_EqualLine(HANDLE_T instance, ITAEqualLineType type, ITA_EQUAL_LINE_PARAM param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->setEqualLine(type, param));
}

ITA_RESULT ITA_PotCoverRestrain(HANDLE_T instance, ITAPotCoverType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // The one control here that refuses a null itself, whatever the type. A caller with both a bad
    // handle and a null gets the handle's error, as that test runs first.
    if (param == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->potCoverRestrain(type, param));
}
