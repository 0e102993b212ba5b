// Measurement services of the instance beyond the point and the matrix: the
// reverse conversions, the body model, the range-change tests, the reference
// fit and the analysis objects. Each applies the instance's background rule and
// hands the call to the measurement object under the instance lock (a frame
// rewrites curves and sensor temperatures in place).
#include <cstdint>
#include <mutex>

#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "MTBase.h"
#include "Mt_Params.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {
constexpr int kInstanceTag = 3;
constexpr int kWaitTries = 200;
}  // namespace

short *ITAWrapper::backgroundFreeCopy(const short *image, int w, int h, const char *firstLine, const char *growLine)
{
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h * 2 > INT32_MAX) {
        return nullptr;
    }
    const int bytes = w * h * 2;
    if (m_measureCopy == nullptr || m_measureCopyBytes < bytes) {
        log(LOG_LEVEL_INFO, m_measureCopy == nullptr ? firstLine : growLine, w, h, m_measureCopyBytes);
        porting_free_mem(m_measureCopy);
        m_measureCopy = static_cast<short *>(porting_calloc_mem(bytes, 1, kInstanceTag));
        m_measureCopyBytes = m_measureCopy != nullptr ? bytes : 0;
        if (m_measureCopy == nullptr) {
            return nullptr;
        }
    }
    for (int i = 0; i < w * h; ++i) {
        // Saturated: a wrapped cold value would read as the hottest one.
        m_measureCopy[i] = mt_sat_short(static_cast<int32_t>(image[i]) - avgB);
    }
    return m_measureCopy;
}

int ITAWrapper::checkMeasureTempPreCondition()
{
    for (int count = 0; (isChangingRange || isChangeGear) && count < kWaitTries; ++count) {
        porting_thread_sleep(1);
        log(LOG_LEVEL_INFO,
            "measureTempPoint is waiting for temperature range switching to complete. isChangeGear=%d, "
            "isChangeRange=%d, count=%d",
            isChangeGear.load(), isChangingRange.load(), count);
    }
    return 0;
}

int ITAWrapper::calcY16ByTemp(float temp, short *y16)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return y16OfTemp(temp, y16);
}

int ITAWrapper::y16OfTemp(float temp, short *y16)
{
    const int ret = m_mt->calcY16ByTemp(temp, y16);
    // A temperature beyond the span still gets the span's end: a raw value
    // like any other.
    if ((ret == 0 || ret == ITA_ARG_OUT_OF_RANGE) && isSubAvgB) {
        *y16 = mt_sat_short(static_cast<int32_t>(*y16) + avgB);
    }
    return ret;
}

int ITAWrapper::calcY16MatrixByTemp(float *temps, int w, int h, short *y16, int len)
{
    if (w < 1 || h < 1 || static_cast<int64_t>(w) * h > len) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    const int ret = m_mt->calcY16MatrixByTemp(temps, w, h, y16, len);
    // Past the checks above, ITA_ARG_OUT_OF_RANGE is a complete matrix with
    // the span's ends for the temperatures beyond it.
    if ((ret == 0 || ret == ITA_ARG_OUT_OF_RANGE) && isSubAvgB) {
        // Only the w x h results: the caller's values past them are not ours.
        for (int i = 0; i < w * h; ++i) {
            y16[i] = mt_sat_short(static_cast<int32_t>(y16[i]) + avgB);
        }
    }
    return ret;
}

int ITAWrapper::measureBody(float surfaceTemp, float envirTemp, float *bodyTemp)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_mt->calcBodyTemp(surfaceTemp, envirTemp, bodyTemp);
}

int ITAWrapper::rangeTestImage(short *&y16, int w, int h, int *isChange)
{
    if (y16 == nullptr || isChange == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (w < 1 || h < 1 || static_cast<int64_t>(w) * h * 2 > INT32_MAX) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    if (isBusy()) {
        *isChange = 0;
        return ITA_SHUTTER_CLOSING;
    }
    if (isSubAvgB) {
        y16 = backgroundFreeCopy(y16, w, h, "isChangeRange %d %d %d", "isChangeRange2 %d %d %d");
        if (y16 == nullptr) {
            return ITA_OUT_OF_MEMORY;
        }
    }
    return 0;
}

int ITAWrapper::isChangeRange(short *y16, int w, int h, int range, float areaTh1, float areaTh2, int low2high,
                              int high2low, int *isChange)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (int ret = rangeTestImage(y16, w, h, isChange)) {
        return ret;
    }
    return m_mt->isChangeRange(y16, w, h, range, areaTh1, areaTh2, low2high, high2low, isChange);
}

int ITAWrapper::isMultiChangeRange(short *y16, int w, int h, int range, float areaTh1, float areaTh2, int low2mid,
                                   int mid2low, int mid2high, int high2mid, int *isChange)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (int ret = rangeTestImage(y16, w, h, isChange)) {
        return ret;
    }
    return m_mt->isMultiChangeRange(y16, w, h, range, areaTh1, areaTh2, low2mid, mid2low, mid2high, high2mid,
                                    isChange);
}

int ITAWrapper::AutoCorrectTemp(float *temps, short *y16s, int count)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_mt->AutoCorrectTemp(temps, y16s, count);
}

int ITAWrapper::AnalysisAdd(ITA_Shape *shapes, int count)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_mt->AnalysisAdd(shapes, count);
}

int ITAWrapper::AnalysisClear()
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_mt->AnalysisClear();
}

int ITAWrapper::AnalysisY16(short *y16, ITA_AnalysisY16Array *out)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_mt->AnalysisY16(y16, m_width, m_height, out);
}

int ITAWrapper::AnalysisTemp(short *y16, ITA_TempArray *out)
{
    checkMeasureTempPreCondition();
    std::lock_guard<InstanceLock> guard(m_lock);
    return m_mt->AnalysisTemp(y16, m_width, m_height, out, isSubAvgB ? avgB : 0);
}
