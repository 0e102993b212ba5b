// Exported calibration functions: bad points, factory collection and
// calibration, accuracy review and gain matrices.
#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"

// Passes calibration calls from a handle to the ITAWrapper instance behind it. The handle test
// comes first and declares self, which the rest of the function relies on; it also keeps the
// instance from being destroyed until the function returns, even if another thread releases it
// meanwhile. Where a function tests its own pointers, it does so before the instance sees them;
// elsewhere a null goes through to the instance method. The int that method returns is cast to
// ITA_RESULT with its value kept.
ITA_RESULT ITA_CorrectBadPoints(HANDLE_T instance, ITACorrectType type, void *param)
{
    ITA_INSTANCE_OR_FAIL(instance);
    return toResult(self->correctBadPoints(type, param));
}

ITA_RESULT ITA_StartCollect(HANDLE_T instance, ITA_COLLECT_PARAM param, ITACollectFinish callback,
                            void *userParam)
{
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

ITA_RESULT ITA_CalibrateWithTemp(HANDLE_T instance, float *referenceTemps, float *measuredTemps)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Both arrays are needed, so one null is enough to refuse the call. The code is the same as
    // for a dead handle, so a caller cannot tell the two cases apart by the result.
    if (referenceTemps == nullptr || measuredTemps == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->calibrateWithTemp(referenceTemps, measuredTemps));
}

ITA_RESULT ITA_StartReview(HANDLE_T instance, float referenceTemp, ITAReviewFinish callback,
                           void *userParam)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // userParam is mandatory here, not just the callback: a caller with no context to hand over
    // still has to pass some non-null pointer.
    if (callback == nullptr || userParam == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->startReview(referenceTemp, callback, userParam));
}

ITA_RESULT ITA_CollectK(HANDLE_T instance, int gear, float blackTemp, ITACollectKFinish callback,
                        void *userParam)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Only the callback is tested; a null userParam is accepted and passed on as it is.
    if (callback == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    return toResult(self->collectK(gear, blackTemp, callback, userParam));
}

ITA_RESULT ITA_SaveK(HANDLE_T instance, int gear, ITACollectKFinish callback, void *userParam)
{
    ITA_INSTANCE_OR_FAIL(instance);
    // Stricter than ITA_CollectK with the same callback type: a null userParam that was accepted
    // there is refused here.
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
