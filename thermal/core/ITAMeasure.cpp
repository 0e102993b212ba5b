// Exported measurement functions: temperatures of points and matrices, reverse
// conversions, range tests, measurement parameters and scenes.
#include <cstdint>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"

namespace {
// Highest range index the range-change tests accept.
constexpr int kMaxChangeRange = 5;

// Shared gate of the two range-change tests, which answer ITA_ARG_OUT_OF_RANGE when it is false.
// The upper bound is inclusive: range 5 passes and 6 fails. The smallest image accepted is 1 x 1.
bool changeRangeArgsValid(int w, int h, int range)
{
    return range <= kMaxChangeRange && w >= 1 && h >= 1;
}
}

ITA_RESULT ITA_MeasureControl(HANDLE_T instance, ITAMCType type, void *param)
{
    // The handle check stands first in each function because it also provides self; a bad handle
    // is therefore reported ahead of an argument error.
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->measureControl(type, param));
}

ITA_RESULT ITA_MeasureTempPoint(HANDLE_T instance, short y16, float *temp)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->measureTempPoint(y16, temp));
}

// matrixLen counts floats, not bytes, and must cover one value per pixel of the rectangle. With w
// = h = 65536 the product is 4294967296, which 32-bit arithmetic would reduce to 0 and accept. The
// sign tests are needed too: -2 x -3 would give a plausible 6.
ITA_RESULT ITA_MeasureTempMatrix(HANDLE_T instance, short *y16Image, int imgW, int imgH, int x, int y,
                                 int w, int h, float distance, ITA_MATRIX_TYPE type, float *tempMatrix,
                                 int matrixLen)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // 64-bit product: a large rectangle must not wrap past the length test.
    if (w < 1 || h < 1 || static_cast<int64_t>(w) * h > matrixLen) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    return toResult(self->measureTempMatrix(y16Image, imgW, imgH, x, y, w, h, distance, type, tempMatrix));
}

ITA_RESULT ITA_CalcY16ByTemp(HANDLE_T instance, float temp, short *y16)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->calcY16ByTemp(temp, y16));
}

// Unlike ITA_MeasureTempMatrix, this makes no size test of its own: w, h and len go on unchanged
// to calcY16MatrixByTemp, whose result decides the answer.
ITA_RESULT ITA_CalcY16MatrixByTemp(HANDLE_T instance, float *tempMatrix, int w, int h, short *y16Matrix,
                                   int len)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->calcY16MatrixByTemp(tempMatrix, w, h, y16Matrix, len));
}

ITA_RESULT ITA_MeasureBody(HANDLE_T instance, float surfaceTemp, float envirTemp, float *bodyTemp)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->measureBody(surfaceTemp, envirTemp, bodyTemp));
}

ITA_RESULT ITA_IsChangeRange(HANDLE_T instance, short *y16, int w, int h, int range, float areaTh1,
                             float areaTh2, int low2high, int high2low, int *isChange)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Pointers come before sizes, so a null y16 combined with range 6 yields ITA_NULL_PTR_ERR.
    if (y16 == nullptr || isChange == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (!changeRangeArgsValid(w, h, range)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    return toResult(self->isChangeRange(y16, w, h, range, areaTh1, areaTh2, low2high, high2low, isChange));
}

// Applies the same gate as ITA_IsChangeRange but forwards four switching values instead of two. No
// buffer length is passed, so w and h must match what y16 really holds.
ITA_RESULT ITA_IsMultiChangeRange(HANDLE_T instance, short *y16, int w, int h, int range, float areaTh1,
                                  float areaTh2, int low2mid, int mid2low, int mid2high, int high2mid,
                                  int *isChange)
{
    ITA_INSTANCE_OR_FAIL(instance);
    if (y16 == nullptr || isChange == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (!changeRangeArgsValid(w, h, range)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    return toResult(self->isMultiChangeRange(y16, w, h, range, areaTh1, areaTh2, low2mid, mid2low, mid2high,
                                           high2mid, isChange));
}

ITA_RESULT ITA_SetMeasureInfo(HANDLE_T instance, ITA_MEASURE_INFO info)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->setMeasureInfo(info));
}

ITA_RESULT ITA_GetMeasureInfo(HANDLE_T instance, ITA_MEASURE_INFO *info)
{
    ITA_INSTANCE_OR_FAIL(instance);
    if (info == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->getMeasureInfo(info));
}

ITA_RESULT ITA_GetScene(HANDLE_T instance, ITA_SCENE_PARAM *scene)
{
    ITA_INSTANCE_OR_FAIL(instance);
    if (scene == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->getScene(scene));
}

// The struct arrives by value, which copies its pointers but not the arrays behind them, so these
// must stay alive during the call. A scene with only one of the two arrays is refused before
// setScene runs.
ITA_RESULT ITA_SetScene(HANDLE_T instance, ITA_SCENE_PARAM scene)
{
    ITA_INSTANCE_OR_FAIL(instance);
    if (scene.paramData == nullptr || scene.curveData == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->setScene(scene));
}

ITA_RESULT ITA_AutoCorrectTemp(HANDLE_T instance, float *temps, short *y16s, int count)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->AutoCorrectTemp(temps, y16s, count));
}
