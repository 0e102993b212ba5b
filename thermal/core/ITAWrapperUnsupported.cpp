// Operations of the instance that this build does not provide yet. Each
// reports ITA_UNSUPPORT_OPERATION and leaves every argument untouched; an
// operation moves out of this file when its behaviour is built.
#include "ITAWrapper.h"

int ITAWrapper::startCollect(ITA_COLLECT_PARAM, ITACollectFinish, void *) { return ITA_UNSUPPORT_OPERATION; }
int ITAWrapper::startCollectEx(ITA_COLLECT_PARAM_EX, ITACollectFinish, void *) { return ITA_UNSUPPORT_OPERATION; }
int ITAWrapper::startCalibrate(float *, float *, ITACalibrateResult *) { return ITA_UNSUPPORT_OPERATION; }
int ITAWrapper::startCalibrateEx(int *) { return ITA_UNSUPPORT_OPERATION; }
int ITAWrapper::calibrateByUser(ITARange, ITACalibrateType, float) { return ITA_UNSUPPORT_OPERATION; }
int ITAWrapper::calibrateWithTemp(float *, float *) { return ITA_UNSUPPORT_OPERATION; }
int ITAWrapper::startReview(float, ITAReviewFinish, void *) { return ITA_UNSUPPORT_OPERATION; }
int ITAWrapper::collectK(int, float, ITACollectKFinish, void *) { return ITA_UNSUPPORT_OPERATION; }
int ITAWrapper::saveK(int, ITACollectKFinish, void *) { return ITA_UNSUPPORT_OPERATION; }

