// FPA gear, drift coefficients by range and the FPA temperature median.
#include <algorithm>
#include <cmath>

#include "CMeasureTempCore.h"
#include "CorvelLog.h"
#include "ERROR.h"

namespace {
constexpr int kHumanBody = 0;
constexpr int kIndustryLow = 1;
constexpr int kIndustryHigh = 2;
}  // namespace

int CMeasureTempCore::GetFpaGear()
{
    Mt_Params &p = *m_params;
    const int count = p.fpaGearCount;
    if (count == 0)
        return -1;
    // Entries are upper bounds; the record holds ten, so the chain ends at gear 10.
    const int n = std::min(count, MT_MAX_FPA_GEARS);
    const float f = p.realTimeFpaTemp;
    // Not a number passes no "f <= entry" test and picked the top gear: the
    // gear in force stays.
    if (!std::isfinite(f))
        return m_gear;
    int gear = n;
    for (int k = 0; k < n; ++k) {
        if (f <= p.gFpaTempArray[k]) {
            gear = k;
            break;
        }
    }
    m_gear = gear;
    p.fpaGear = gear;
    return gear;
}

int CMeasureTempCore::RefreshCorrK()
{
    const Mt_Params &p = *m_params;
    if (p.mtType == kHumanBody || p.mtType == kIndustryLow) {
        m_lensCorrK = p.lowLensCorrK;
        m_shutterCorrK = p.lowShutterCorrK;
    } else if (p.mtType == kIndustryHigh) {
        m_lensCorrK = p.highLensCorrK;
        m_shutterCorrK = p.highShutterCorrK;
    } else {
        m_lensCorrK = p.lensCorrK;
        m_shutterCorrK = p.shutterCorrK;
    }
    if (p.isDebug && m_logger)
        m_logger->output(LOG_LEVEL_DEBUG, "RefreshCorrK %d %f %f %f %f %f %f %f %f", p.mtType, m_lensCorrK,
                         m_shutterCorrK, p.lowLensCorrK, p.lowShutterCorrK, p.highLensCorrK,
                         p.highShutterCorrK, p.lensCorrK, p.shutterCorrK);
    return 0;
}

int CMeasureTempCore::ChangeRange()
{
    RefreshCorrK();
    const Mt_Params &p = *m_params;
    const int n = std::min<int>(p.fpaGearCount, MT_MAX_FPA_GEARS);
    // Neighbouring gears less than a degree apart would make the blend weights
    // between their curve blocks explode.
    for (int k = 1; k < n; ++k) {
        if (!(p.gFpaTempArray[k] - p.gFpaTempArray[k - 1] >= 1.0f))
            return ITA_FPA_TEMP_ARRAY_ERROR;
    }
    return 0;
}

float CMeasureTempCore::smoothFocusTemp(float fpaTemp)
{
    float result = fpaTemp;
    if (m_fpaCount < kFpaWindow) {
        m_fpaWindow[m_fpaCount] = fpaTemp;
    } else {
        std::copy(m_fpaWindow + 1, m_fpaWindow + kFpaWindow, m_fpaWindow);
        m_fpaWindow[kFpaWindow - 1] = fpaTemp;
        float sorted[kFpaWindow];
        std::copy(m_fpaWindow, m_fpaWindow + kFpaWindow, sorted);
        // Insertion sort: safe with a not-a-number reading, which would break
        // the ordering the library sorts rely on.
        for (int i = 1; i < kFpaWindow; ++i) {
            const float v = sorted[i];
            int j = i;
            for (; j > 0 && v < sorted[j - 1]; --j)
                sorted[j] = sorted[j - 1];
            sorted[j] = v;
        }
        result = sorted[kFpaWindow / 2];
    }
    m_fpaLast = result;
    if (m_fpaCount < 0x7fffffff)
        ++m_fpaCount;
    if (m_params->isDebug && m_logger)
        m_logger->output(LOG_LEVEL_DEBUG, "SFT %f %f", fpaTemp, result);
    return result;
}

void CMeasureTempCore::ResetFocusTempState()
{
    std::fill(m_fpaWindow, m_fpaWindow + kFpaWindow, 0.0f);
    m_fpaCount = 0;
    m_fpaLast = 0.0f;
}
