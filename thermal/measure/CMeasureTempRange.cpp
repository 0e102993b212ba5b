// Automatic range-change tests of the temperature core: the frame's raw values
// are sorted once and converted from the hottest down only as far as the
// decision needs.
#include <algorithm>
#include <cmath>

#include "CMeasureTempCore.h"
#include "CorvelLog.h"
#include "ERROR.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {
constexpr int kTagMeasure = 1;
constexpr int kRangeLow = 1;   // ITA_INDUSTRY_LOW
constexpr int kRangeMid = 2;   // ITA_INDUSTRY_HIGH: the middle of three ranges
}  // namespace

bool CMeasureTempCore::sortFrame(const short *y16, int n)
{
    if (!m_sortBuffer || m_sortCapacity < n) {
        if (m_sortBuffer)
            porting_free_mem(m_sortBuffer);
        m_sortCapacity = 0;
        m_sortBuffer = static_cast<short *>(porting_calloc_mem(n, sizeof(short), kTagMeasure));
        if (!m_sortBuffer)
            return false;
        m_sortCapacity = n;
    }
    std::copy(y16, y16 + n, m_sortBuffer);
    std::sort(m_sortBuffer, m_sortBuffer + n);
    return true;
}

int CMeasureTempCore::autoChangeRange(const short *y16, int w, int h, int range, float ratio1, float ratio2,
                                      int thrLowToHigh, int thrHighToLow)
{
    const int n = w * h;
    if (!sortFrame(y16, n))
        return ITA_OUT_OF_MEMORY;
    const bool debug = m_params->isDebug != 0 && m_logger;
    const bool isLow = range == kRangeLow;
    const float ratio = isLow ? ratio1 : 1.0f - ratio2;
    const int m = mt_sat_int(std::roundf(ratio * static_cast<float>(w) * static_cast<float>(h)));
    const int thr = isLow ? thrLowToHigh : thrHighToLow;
    if (debug)
        m_logger->output(LOG_LEVEL_DEBUG, "AutoChange areaNum tempTh \t%d\t%d ", m, thr);

    ConversionPlan plan;
    if (m > 0) {
        if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
            return ret;
    }
    int examined = 0;
    for (; examined < m; ++examined) {
        if (examined >= n)
            return 0;   // fewer pixels than the area asks for
        float t;
        if (int ret = evaluate(plan, m_sortBuffer[n - 1 - examined], t, plan.debug))
            return ret;
        if (t <= static_cast<float>(thr)) {
            const int result = isLow ? 0 : 1;
            if (debug)
                m_logger->output(LOG_LEVEL_DEBUG, "AutoChange Temp Range  ifShiting \t%f\t%d\t%d ", t, range,
                                 result);
            return result;
        }
    }
    const int result = isLow ? 1 : 0;
    if (debug)
        m_logger->output(LOG_LEVEL_DEBUG, "AutoChange Num Range ifShiting \t%d\t%d\t%d ", examined, range, result);
    return result;
}

int CMeasureTempCore::autoMultiChangeRange(const short *y16, int w, int h, int range, float ratioUp,
                                           float ratioDown, int thrLowToMid, int thrMidToLow, int thrMidToHigh,
                                           int thrHighToMid)
{
    const int n = w * h;
    const int up = mt_sat_int(std::roundf(static_cast<float>(w) * ratioUp * static_cast<float>(h)));
    const int stay = mt_sat_int(std::roundf((1.0f - ratioDown) * static_cast<float>(w) * static_cast<float>(h)));
    if (n <= 0)
        return 0;
    if (!sortFrame(y16, n))
        return ITA_OUT_OF_MEMORY;
    const bool debug = m_params->isDebug != 0 && m_logger;
    if (debug)
        m_logger->output(LOG_LEVEL_DEBUG, "AutoChange Y16 \t%d\t%d", m_sortBuffer[0], m_sortBuffer[n - 1]);
    auto decide = [&](int result, const char *text) {
        if (debug)
            m_logger->output(LOG_LEVEL_DEBUG, "%s", text);
        return result;
    };

    ConversionPlan plan;
    if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
        return ret;
    int mid = 0, hot = 0;
    for (int k = 1; k <= n; ++k) {
        float t;
        if (int ret = evaluate(plan, m_sortBuffer[n - k], t, plan.debug))
            return ret;
        if (range == kRangeLow) {
            if (t < static_cast<float>(thrLowToMid))
                return decide(0, " AutoChange:low remain");
            if (k >= up)
                return decide(1, " AutoChange:low to mid");
        } else if (range == kRangeMid) {
            if (t < static_cast<float>(thrMidToLow))
                return decide(-1, " AutoChange:mid to low");
            if (t < static_cast<float>(thrMidToHigh)) {
                if (++mid >= stay)
                    return decide(0, " AutoChange:mid remain");
            } else if (++hot >= up) {
                return decide(1, " AutoChange:mid to high");
            }
        } else {
            if (t < static_cast<float>(thrHighToMid))
                return decide(-1, " AutoChange:high to mid");
            if (k >= up)
                return decide(0, " AutoChange:high remain");
        }
    }
    return 0;
}
