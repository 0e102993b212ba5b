// The exported measurement, image-utility, factory and TEC functions (see
// ITA.cpp).
#include <cstdint>
#include <limits>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"

namespace {
// Highest range index the range-change tests accept.
constexpr int kMaxChangeRange = 5;
// Limits of the TEC settings record.
constexpr unsigned kMaxHumidityPercent = 100;
// Inclusive lower end for emiss: 0.01 passes and 0 does not. The upper end, 1.0, is inclusive as
// well.
constexpr float kMinEmiss = 0.01f;
constexpr float kMaxDistanceM = 10000.0f;

// Keeps empty images and ranges above 5 from reaching isChangeRange and isMultiChangeRange. For
// example, 120 x 90 with range 5 passes, while 120 x 0 fails whatever the range.
bool changeRangeArgsValid(int w, int h, int range)
{
    return range <= kMaxChangeRange && w >= 1 && h >= 1;
}

// Written so that NaN fails every test.
bool tecInfoValid(const ITA_TEC_INFO &info)
{
    // The ends of the intervals differ: distance excludes 0 but includes 10000, while
    // windowTransmit accepts both 0 and 1. Keep each float test in the form that must be true to
    // pass. Turned into a rejection such as emiss < kMinEmiss, it would let NaN through, because
    // ordered comparisons with NaN are false.
    return info.mtType >= 0 && info.lensType >= 0 && info.humidity <= kMaxHumidityPercent &&
           info.emiss >= kMinEmiss && info.emiss <= 1.0f && info.distance > 0.0f &&
           info.distance <= kMaxDistanceM && info.windowTransmit >= 0.0f && info.windowTransmit <= 1.0f;
}
}

/* ---- Measurement ---- */

ITA_RESULT ITA_MeasureTempPoint(HANDLE_T instance, short y16, float *temp)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->measureTempPoint(y16, temp));
}

// The rectangle must fit into tempMatrix: 10 x 10 needs a matrixLen of at least 100, and 99 gives
// ITA_ILLEGAL_PAPAM_ERR. Since w and h are at least 1, a zero or negative matrixLen is refused
// too. Only the output size is tested here; the position x, y and the image size go on to
// measureTempMatrix.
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

// len is forwarded beside w and h without being compared here, so a size error can only come back
// as the result of calcY16MatrixByTemp.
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
    // isChange carries the outcome of the test, while the returned ITA_RESULT tells whether the
    // test could run. Callers should look at the result first and read *isChange only on success.
    if (y16 == nullptr || isChange == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (!changeRangeArgsValid(w, h, range)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    return toResult(self->isChangeRange(y16, w, h, range, areaTh1, areaTh2, low2high, high2low, isChange));
}

// Passes the same checks in the same order as ITA_IsChangeRange: handle, pointers, then sizes and
// range. The four switching values are not tested at this level.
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
    // Tests only the pointer to the struct. ITA_SetScene goes further and tests the two data
    // pointers inside it.
    if (scene == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->getScene(scene));
}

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

/* ---- Image utilities ---- */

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

// The output measures w x zoom by h x zoom: a 160 x 120 image with zoom 4 becomes 640 x 480. dst
// comes without a length, so the caller must provide room for that many elements of dataType.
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
    // Two ints multiplied in 64 bits cannot overflow, so exact products are compared: 70000 x
    // 40000 gives 2800000000, above 2147483647, and is refused. The lower bound does the same for
    // factors of opposite sign. Passing means that the casts below lose nothing, not that the size
    // is sensible.
    if (dstW > kIntMax || dstW < kIntMin || dstH > kIntMax || dstH < kIntMin) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    return toResult(self->processBiCubic(dst, src, w, h, static_cast<int>(dstW), static_cast<int>(dstH),
                                       dataType));
}

ITA_RESULT ITA_ConvertY8(HANDLE_T instance, const unsigned char *srcY8, int srcW, int srcH,
                         unsigned char *dst, int dstW, int dstH, int dstLen, ITAY8DataMode mode)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Only the two buffers are checked here; the sizes, dstLen and mode go on to convertY8 as
    // given.
    if (srcY8 == nullptr || dst == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->convertY8(srcY8, srcW, srcH, dst, dstW, dstH, dstLen, mode));
}

/* ---- Factory collection, calibration and review ---- */

ITA_RESULT ITA_StartCollect(HANDLE_T instance, ITA_COLLECT_PARAM param, ITACollectFinish callback,
                            void *userParam)
{
    // Starting a collection does not wait for it: later frames take the samples, and the callback
    // runs on the frame thread. Whatever userParam points to must therefore outlive this call.
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->startCollect(param, callback, userParam));
}

ITA_RESULT ITA_StartCollectEx(HANDLE_T instance, ITA_COLLECT_PARAM_EX param, ITACollectFinish callback,
                              void *userParam)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->startCollectEx(param, callback, userParam));
}

ITA_RESULT ITA_StartCalibrate(HANDLE_T instance, float *kf, float *b, ITACalibrateResult *res)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->startCalibrate(kf, b, res));
}

ITA_RESULT ITA_StartCalibrateEx(HANDLE_T instance, int *res)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->startCalibrateEx(res));
}

ITA_RESULT ITA_CalibrateByUser(HANDLE_T instance, ITARange range, ITACalibrateType type, float value)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->calibrateByUser(range, type, value));
}

// No element count is passed, so both arrays must be as long as calibrateWithTemp expects; the
// null test cannot reveal a short one.
ITA_RESULT ITA_CalibrateWithTemp(HANDLE_T instance, float *referenceTemps, float *measuredTemps)
{
    ITA_INSTANCE_OR_FAIL(instance);
    if (referenceTemps == nullptr || measuredTemps == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->calibrateWithTemp(referenceTemps, measuredTemps));
}

ITA_RESULT ITA_StartReview(HANDLE_T instance, float referenceTemp, ITAReviewFinish callback,
                           void *userParam)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // userParam is mandatory here, so a caller without any context still has to pass a non-null
    // pointer. The review ends on a later frame, which is why the pointer must remain valid after
    // this call returns.
    if (callback == nullptr || userParam == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->startReview(referenceTemp, callback, userParam));
}

ITA_RESULT ITA_CollectK(HANDLE_T instance, int gear, float blackTemp, ITACollectKFinish callback,
                        void *userParam)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Only the callback is required; a null userParam is accepted, unlike in ITA_SaveK and
    // ITA_StartReview.
    if (callback == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->collectK(gear, blackTemp, callback, userParam));
}

ITA_RESULT ITA_SaveK(HANDLE_T instance, int gear, ITACollectKFinish callback, void *userParam)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // A null userParam is refused before saveK runs, even though the callback itself may be valid.
    if (callback == nullptr || userParam == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->saveK(gear, callback, userParam));
}

ITA_RESULT ITA_GetSRInitParam(HANDLE_T instance, char *input, char *output)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->GetSRInitParam(input, output));
}

/* ---- TEC modules and interceptor ---- */

ITA_RESULT ITA_SetTECInfo(HANDLE_T instance, ITA_TEC_INFO info)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // The record is taken or refused as a whole: a single field out of range keeps setTECInfo from
    // being called, so the settings in force stay as they were.
    if (!tecInfoValid(info)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    return toResult(self->setTECInfo(info));
}

ITA_RESULT ITA_GetTECInfo(HANDLE_T instance, ITA_TEC_INFO *info)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->getTECInfo(info));
}

ITA_RESULT ITA_AddInterceptor(HANDLE_T instance, ITAInterceptor interceptor)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->addInterceptor(interceptor));
}
