// Exported functions of the TEC modules and the autofocus interceptor.
#include "CalibrationPackage.h"
#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"

namespace {
// Limits of the TEC settings record.
constexpr unsigned kMaxHumidityPercent = 100;
constexpr float kMinEmiss = 0.01f;
constexpr float kMaxDistanceM = 10000.0f;

// Written so that NaN fails every test.
bool tecInfoValid(const ITA_TEC_INFO &info)
{
    return package_range_known(info.mtType) && info.lensType >= 0 && info.humidity <= kMaxHumidityPercent &&
           info.emiss >= kMinEmiss && info.emiss <= 1.0f && info.distance > 0.0f &&
           info.distance <= kMaxDistanceM && info.windowTransmit >= 0.0f && info.windowTransmit <= 1.0f;
}
}

ITA_RESULT ITA_SetTECInfo(HANDLE_T instance, ITA_TEC_INFO info)
{
    ITA_INSTANCE_OR_FAIL(instance);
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
