// KF/B fits of the measurement front end: each pair fitted by the core, the
// result and every point logged.
#include "CorvelLog.h"
#include "ERROR.h"
#include "MTWrapper.h"

int MTWrapper::fit(FitFn fn, const char *name, float *kf, float *b, Auto_CorrectTempPara *para)
{
    // A fit that cannot run did not improve anything: 0, as the caller reads it.
    CMeasureTempCore *core = m_core;
    if (!core || !kf || !b || !para)
        return 0;
    const int result = (core->*fn)(*kf, *b, para);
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
