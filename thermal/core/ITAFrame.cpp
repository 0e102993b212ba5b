// Exported functions of the frame cycle: one frame in, and the controls of the
// cycle itself (shutter, NUC, gears, frame rate).
#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"

namespace {
// Shortest parameter line a module sends: 120 words.
constexpr int kMinParamLineBytes = 240;

// A frame in which one of the instance's callbacks released it: the picture
// and the 16-bit image are the instance's and go with it when the call
// returns, so the caller gets neither, and the refusal its handle now gets.
ITA_RESULT frameResult(const InstanceUse &use, int ret, ITA_ISP_RES *res)
{
    if (!use.released()) {
        return toResult(ret);
    }
    if (res != nullptr) {
        res->imgDst = nullptr;
        res->y16Data = nullptr;
    }
    return ITA_NULL_PTR_ERR;
}
}  // namespace

ITA_RESULT ITA_ISP(HANDLE_T instance, unsigned char *srcData, int srcSize, ITA_ISP_RES *res)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return frameResult(instanceUse, self->doISP(srcData, srcSize, res, nullptr, 0), res);
}

ITA_RESULT ITA_ISP_Y8(HANDLE_T instance, unsigned char *srcData, int srcSize, ITA_ISP_RES *res,
                      unsigned char *y8Data, int y8Len)
{
    ITA_INSTANCE_OR_FAIL(instance);
    if (y8Data == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (y8Len <= 0) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    return frameResult(instanceUse, self->doISP(srcData, srcSize, res, y8Data, y8Len), res);
}

ITA_RESULT ITA_UpdateParamLine(HANDLE_T instance, unsigned char *paramLine, int len)
{
    ITA_INSTANCE_OR_FAIL(instance);
    if (paramLine == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (len < kMinParamLineBytes) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    return toResult(self->updateParamLine(paramLine, len));
}

ITA_RESULT ITA_BaseControl(HANDLE_T instance, ITABCType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->baseControl(type, param));
}
