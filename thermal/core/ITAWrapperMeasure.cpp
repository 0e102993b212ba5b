// The measurement front of the instance: ITA_MeasureControl, the point and
// matrix measurements and their waits for a gear or range change.
//
// Conversions run under the instance lock: a frame rewrites the curves, the
// sensor temperatures and the shutter latches in place, and a conversion must
// see them before or after, never half-way.
#include <cstring>

#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "MTBase.h"
#include "porting.h"

namespace {
// The matrix measurement's answer while a range or gear change runs (no name in the result list).
constexpr int kChanging = -31;
}  // namespace

int ITAWrapper::measureControl(ITAMCType op, void *param)
{
    if (op == ITA_CENTRAL_TEMPER) {
        return centralTemperature(param);
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    switch (op) {
    case ITA_SUB_AVGB: {
        if (param == nullptr) {
            return ITA_NULL_PTR_ERR;
        }
        const auto value = *static_cast<unsigned *>(param);
        if (value > 1) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        isSubAvgB = value == 1;
        return 0;
    }
    case ITA_GET_AVGB:
        if (param == nullptr) {
            return ITA_NULL_PTR_ERR;
        }
        *static_cast<short *>(param) = avgB;
        return 0;
    default:
        return m_mt->parametersControl(op, param);
    }
}

int ITAWrapper::centralTemperature(void *param)
{
    if (param == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    short y16 = 0;
    {
        std::lock_guard<InstanceLock> guard(m_lock);
        if (!isCentralArmed) {
            isCentralArmed = true;
            return ITA_CENTRAL_NOT_READY;
        }
        const int ret = m_mt->parametersControl(ITA_CENTRAL_TEMPER, param);
        if (ret != 0) {
            return ret;
        }
        std::memcpy(&y16, param, sizeof y16);
    }
    float temp = 0;
    const int ret = measureTempPoint(y16, &temp);
    std::memcpy(param, &temp, sizeof temp);
    return ret;
}

int ITAWrapper::measureTempPoint(short y16, float *temp)
{
    checkMeasureTempPreCondition();
    std::lock_guard<InstanceLock> guard(m_lock);
    return pointTemp(y16, temp);
}

int ITAWrapper::pointTemp(short y16, float *temp)
{
    const short value = isSubAvgB ? static_cast<short>(y16 - avgB) : y16;
    return m_mt->calcTempByY16(value, temp);
}

int ITAWrapper::measureTempMatrix(short *y16Image, int y16W, int y16H, int x, int y, int w, int h, float distance,
                                  ITAMatrixType method, float *matrix)
{
    if (isChangingRange || isChangeGear) {
        log(LOG_LEVEL_INFO, "measureTempPoint is changeRange or changeGear.");
        return kChanging;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    short *image = y16Image;
    if (isSubAvgB) {
        // The copy reads the whole image: refuse what the measurement would.
        if (y16Image == nullptr) {
            return ITA_NULL_PTR_ERR;
        }
        if (y16W <= 0 || y16H <= 0) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        image = backgroundFreeCopy(y16Image, y16W, y16H, "measureTempMatrix %d %d %d", "measureTempMatrix2 %d %d %d");
        if (image == nullptr) {
            return ITA_ALLOCATE_MEM_ERR;
        }
    }
    return m_mt->calcTempMatrix(image, y16W, y16H, distance, x, y, w, h, method, matrix);
}
