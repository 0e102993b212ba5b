// Services of the measurement front end beyond the point and the matrix: the
// body model, reverse conversions, range-change tests and KF/B fits. Each
// checks its request and hands it to the core.
#include <cmath>
#include <cstdint>
#include <limits>

#include "CorvelLog.h"
#include "ERROR.h"
#include "MTWrapper.h"

namespace {

// A frame of w x h values whose count fits an int.
bool frameSizeValid(int w, int h)
{
    return w >= 1 && h >= 1 && static_cast<int64_t>(w) * h <= std::numeric_limits<int>::max();
}

}  // namespace

int MTWrapper::checkRangeRequest(const short *y16, int w, int h, const int *out) const
{
    if (!m_core)
        return ITA_MT_NOT_READY;
    if (!y16 || !out)
        return ITA_NULL_PTR_ERR;
    return frameSizeValid(w, h) ? 0 : ITA_ARG_OUT_OF_RANGE;
}

int MTWrapper::calcBodyTemp(float surface, float ambient, float *body)
{
    if (!m_core)
        return ITA_MT_NOT_READY;
    if (!body)
        return ITA_NULL_PTR_ERR;
    // Not-a-number or infinite inputs have no body temperature to report.
    if (!std::isfinite(surface) || !std::isfinite(ambient))
        return ITA_ARG_OUT_OF_RANGE;
    m_core->SurfaceTempToBody(*body, surface, ambient);
    if (m_params.isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "\ttemp=\t%f\t, bodyTemp=\t%f\t envirTemp=\t%f\t", surface, *body,
                   ambient);
    return 0;
}

int MTWrapper::calcY16ByTemp(float temp, short *y16)
{
    if (!m_core)
        return ITA_MT_NOT_READY;
    if (!y16)
        return ITA_NULL_PTR_ERR;
    return m_core->CalY16ByTemp(*y16, temp);
}

int MTWrapper::calcY16MatrixByTemp(float *temps, int w, int h, short *y16, int len)
{
    if (!m_core)
        return ITA_MT_NOT_READY;
    if (!temps || !y16)
        return ITA_NULL_PTR_ERR;
    // The core fills w x h values: the output must hold them all.
    if (len <= 0 || !frameSizeValid(w, h) || static_cast<int64_t>(w) * h > len)
        return ITA_ARG_OUT_OF_RANGE;
    return m_core->CalY16MatrixByTempMatrix(temps, y16, h, w);
}

int MTWrapper::isChangeRange(short *y16, int w, int h, int range, float ratio1, float ratio2, int thrLowToHigh,
                             int thrHighToLow, int *out)
{
    if (int ret = checkRangeRequest(y16, w, h, out))
        return ret;
    const int ret = m_core->autoChangeRange(y16, w, h, range, ratio1, ratio2, thrLowToHigh, thrHighToLow);
    if (ret < 0)
        return ret;
    *out = ret;
    return 0;
}

int MTWrapper::isMultiChangeRange(short *y16, int w, int h, int range, float ratioUp, float ratioDown,
                                  int thrLowToMid, int thrMidToLow, int thrMidToHigh, int thrHighToMid, int *out)
{
    if (int ret = checkRangeRequest(y16, w, h, out))
        return ret;
    const int ret = m_core->autoMultiChangeRange(y16, w, h, range, ratioUp, ratioDown, thrLowToMid, thrMidToLow,
                                                 thrMidToHigh, thrHighToMid);
    // -1 is a decision (one range down); failures lie below it.
    if (ret < -1)
        return ret;
    *out = ret;
    return 0;
}

int MTWrapper::fit(FitFn fn, const char *name, float *kf, float *b, Auto_CorrectTempPara *para)
{
    // A fit that cannot run did not improve anything: 0, as the caller reads it.
    if (!m_core || !kf || !b || !para)
        return 0;
    const int result = (m_core->*fn)(*kf, *b, para);
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "%s result:kf=%f b=%f", name, *kf, *b);
    const int n = para->count < AUTO_CORRECT_MAX_POINTS ? para->count : AUTO_CORRECT_MAX_POINTS;
    for (int i = 0; i < n; ++i)
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "%d TBlackBody=%f Y16=%d ErrorNoCorrect=%f ErrorCorrect=%f", i,
                   para->TBlackBody[i], para->Y16[i], para->ErrorNoCorrect[i], para->ErrorCorrect[i]);
    return result;
}

int MTWrapper::AutoCorrectTempNear(float *kf, float *b, Auto_CorrectTempPara *para)
{
    return fit(&CMeasureTempCore::AutoCorrectTempNear, "AutoCorrectTempNear", kf, b, para);
}

int MTWrapper::AutoCorrectTempFar(float *kf, float *b, Auto_CorrectTempPara *para)
{
    return fit(&CMeasureTempCore::AutoCorrectTempFar, "AutoCorrectTempFar", kf, b, para);
}

int MTWrapper::AutoCorrectTempFarByUser(float *kf, float *b, Auto_CorrectTempPara *para)
{
    return fit(&CMeasureTempCore::AutoCorrectTempFar_ByUser, "AutoCorrectTempFarByUser", kf, b, para);
}

int MTWrapper::AutoCorrectTempNearByUser(float *kf, float *b, Auto_CorrectTempPara *para)
{
    return fit(&CMeasureTempCore::AutoCorrectTempNear_ByUser, "AutoCorrectTempNearByUser", kf, b, para);
}
