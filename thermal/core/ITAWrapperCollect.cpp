// Factory collection of black bodies and the calibrations made from them, and
// the accuracy review.
//
// A collection waits a while after a shutter cycle, samples the centre of the
// 16-bit output at fixed intervals and reduces the samples to one robust
// average; up to five collections make a series. A calibration fits the
// measurement's KF/B (near or far), a single gain factor or a Y16 offset from
// the series, stores the result through WriteCalibrateParam and ends the
// series. The frame cycle advances collections and reviews; their callbacks run
// once the frame has released the instance lock.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "AutoCorrectTempPara.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "MTBase.h"
#include "Monitor.h"
#include "Mt_Params.h"
#include "SaturatingCast.h"
#include "StartReview.h"
#include "porting.h"

namespace {
constexpr unsigned kMsPerSecond = 1000;
// Samples further than this from the middle one are left out of the average.
constexpr int kSampleSpread = 19;
// Collection type 0 fits near below this parameter (m); type 1 far above its own.
constexpr float kNearParamLimit = 1.0f;
constexpr float kFarParamLimit = 20.0f;
// Errors a fit may leave: human body absolute, other ranges relative to T but
// never below an absolute floor. Near 0 C a relative tolerance vanishes (a
// 0 C black body admitted no error at all); a reading resolves 0.1 C and a
// black-body average one count, which is 0.2 C at the high range's 5 counts/K,
// so a good fit can leave a few tenths. The floor is the body range's own
// 0.4 C with one reading step on top; 6 % of T reaches it at 8.3 C.
constexpr float kBodyError = 0.4f;
constexpr float kColdRelError = 0.06f;  // T <= 20 C
constexpr float kWarmRelError = 0.02f;  // T above
constexpr float kColdLimit = 20.0f;
constexpr float kErrorFloor = 0.5f;
constexpr float kUnitKF = 10000.0f;
// Extended collection types.
constexpr int kGainFactor = 0;
constexpr int kOffset = 1;

bool isGain(ITACalibrateType type)
{
    return type == ITA_NEAR_KF_AUTO || type == ITA_FAR_KF_AUTO || type == ITA_NEAR_KF_MANUAL ||
           type == ITA_FAR_KF_MANUAL || type == ITA_KF || type == ITA_A0 || type == ITA_A1;
}
}  // namespace

int ITAWrapper::blackBodyAverage(short *samples, int count, int *mid, int *used, int *sum)
{
    *mid = *used = *sum = 0;
    if (samples == nullptr || count <= 0) {
        return 0;
    }
    std::sort(samples, samples + count);
    *mid = samples[count / 2];
    for (int i = 0; i < count; ++i) {
        if (std::abs(samples[i] - *mid) <= kSampleSpread) {
            *sum += samples[i];
            ++*used;
        }
    }
    return *used > 0 ? *sum / *used : 0;
}

int ITAWrapper::firstFitError(ITARange range, const float *temps, const float *errors, int count)
{
    for (int i = 0; i < count; ++i) {
        const float relative = std::fabs(temps[i]) * (temps[i] <= kColdLimit ? kColdRelError : kWarmRelError);
        const float limit = range == ITA_HUMAN_BODY ? kBodyError : std::max(relative, kErrorFloor);
        if (!(std::fabs(errors[i]) <= limit)) {
            return i;
        }
    }
    return -1;
}

int ITAWrapper::startCollect(ITA_COLLECT_PARAM param, ITACollectFinish callback, void *user)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    // A temperature or parameter that is not a number would reach the fit.
    if (callback == nullptr || (param.collectType == 0 && !(param.collectParam > 0.0f)) ||
        !std::isfinite(param.collectParam) || !std::isfinite(param.blackTemp)) {
        log(LOG_LEVEL_ERROR, "startCollect ret=%d", ITA_ILLEGAL_PAPAM_ERR);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // The series holds MAX_COLLECTIONS collections: a further one is refused
    // rather than written past its tables.
    if (m_autoCollect == 1 || m_autoCollect == 2 || collectCount >= MAX_COLLECTIONS) {
        log(LOG_LEVEL_ERROR, "startCollect ret=%d", ITA_INACTIVE_CALL);
        return ITA_INACTIVE_CALL;
    }
    if (isImageProcessOff) {
        log(LOG_LEVEL_ERROR, "startCollect:Image processing cannot be turned off. ret=%d", ITA_INACTIVE_CALL);
        return ITA_INACTIVE_CALL;
    }
    collectType = param.collectType;
    collectParam = param.collectParam;
    beginCollection(param.blackTemp, callback, user);
    return 0;
}

int ITAWrapper::startCollectEx(ITA_COLLECT_PARAM_EX param, ITACollectFinish callback, void *user)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (!std::isfinite(param.blackTemp)) {
        log(LOG_LEVEL_ERROR, "startCollect ret=%d", ITA_ILLEGAL_PAPAM_ERR);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (m_autoCollect == 1 || m_autoCollect == 2) {
        log(LOG_LEVEL_ERROR, "startCollect ret=%d", ITA_INACTIVE_CALL);
        return ITA_INACTIVE_CALL;
    }
    if ((param.collectType == kGainFactor && collectCount >= 2) || (param.collectType == kOffset && collectCount >= 1) ||
        collectCount >= MAX_COLLECTIONS) {
        return ITA_INACTIVE_CALL;
    }
    if (isImageProcessOff) {
        log(LOG_LEVEL_ERROR, "startCollect:Image processing cannot be turned off. ret=%d", ITA_INACTIVE_CALL);
        return ITA_INACTIVE_CALL;
    }
    m_collectTypeEx = param.collectType;
    beginCollection(param.blackTemp, callback, user);
    return 0;
}

void ITAWrapper::beginCollection(float blackTemp, ITACollectFinish callback, void *user)
{
    log(LOG_LEVEL_INFO, "startCollect %d %f %f %d %d %d", collectType, static_cast<double>(collectParam),
        static_cast<double>(blackTemp), shutterCollectInterval, collectInterval, collectNumberOfTimes);
    setShutterPolicy(false);
    m_autoCollect = 1;
    m_blackTemps[collectCount] = blackTemp;
    m_collectCallbacks[collectCount] = callback;
    m_collectUsers[collectCount] = user;
    collectTimes = 0;
}

void ITAWrapper::collectionSteps(const ITA_ISP_RES *res, bool busy, uint32_t now)
{
    if (m_autoCollect == 1) {
        if (m_y16CollectState == 2 && busy) {
            m_y16CollectState = 3;
        } else if (m_y16CollectState == 3 && !busy) {
            m_y16CollectState = 4;
        }
    }
    if (busy || (m_autoCollect != 1 && m_autoCollect != 2)) {
        return;
    }
    if (m_autoCollect == 1) {
        if (m_mode == ITA_Y16 && m_registry != nullptr && m_registry->ShutterControl != nullptr) {
            if (m_y16CollectState == 1) {
                shutterControl(ITA_STATUS_COMPENSATE);
                m_y16CollectState = 2;
            } else if (m_y16CollectState == 4) {
                m_y16CollectState = 1;
                m_autoCollect = 2;
                m_samplingStart = now;
                log(LOG_LEVEL_INFO, "ITA_Y16 AutoCollect =%d", m_autoCollect);
            }
        } else if (static_cast<int64_t>(now) - m_monitor->getLastShutterTime() >=
                   static_cast<int64_t>(shutterCollectInterval) * kMsPerSecond) {
            m_monitor->shutterManual(0);
            m_autoCollect = 2;
            m_samplingStart = now;
            log(LOG_LEVEL_INFO, "AutoCollect=%d", m_autoCollect);
        }
        return;
    }
    // Sampling: one sample per interval after the shutter cycle. The module's
    // own compensation (corrected frames), or a shutter request refused as too
    // soon after the last one, leaves no shutter time of this collection: the
    // samples are then spaced from the start of sampling, not taken at once.
    const uint32_t lastShutter = std::max(m_monitor->getLastShutterTime(), m_samplingStart);
    const int64_t due = static_cast<int64_t>(collectInterval) * kMsPerSecond * (collectTimes + 1);
    const int w = res->info.w;
    const int h = res->info.h;
    if (static_cast<int64_t>(now) - lastShutter < due || res->y16Data == nullptr || w < 3 || h < 3) {
        return;
    }
    int sum = 0;
    for (int row = h / 2 - 2; row <= h / 2; ++row) {
        for (int col = w / 2 - 2; col <= w / 2; ++col) {
            sum += res->y16Data[row * w + col];
        }
    }
    const int mean = sum / 9;
    const short sample = mt_sat_short(isSubAvgB ? mean - avgB : mean);
    m_blackY16Array[collectTimes] = sample;
    log(LOG_LEVEL_INFO, "AutoCollect=%d collectCount=%d collectTimes=%d y16=%d", m_autoCollect, collectCount,
        collectTimes, sample);
    ++collectTimes;
    if (collectTimes >= collectNumberOfTimes || collectTimes >= MAX_COLLECT_SAMPLES) {
        finishCollection();
    }
}

void ITAWrapper::finishCollection()
{
    int mid = 0, used = 0, sum = 0;
    const int avg = blackBodyAverage(m_blackY16Array, collectTimes, &mid, &used, &sum);
    for (int i = 0; i < collectTimes; ++i) {
        log(LOG_LEVEL_INFO, "collectCount=%d collectTimes=%d m_blackY16Array[%d]=%d,midValue=%d", collectCount,
            collectTimes, i, m_blackY16Array[i], mid);
    }
    log(LOG_LEVEL_INFO, "collectCount=%d collectTimes=%d avg=%d sum=%d,midValue=%d,actualCount=%d", collectCount,
        collectTimes, avg, sum, mid, used);
    m_blackY16Avg[collectCount] = static_cast<short>(avg);
    if (m_collectCallbacks[collectCount] != nullptr) {
        m_notices.cameraID = m_cameraID;
        m_notices.collectDone = m_collectCallbacks[collectCount];
        m_notices.collectUser = m_collectUsers[collectCount];
    }
    ++collectCount;
    m_autoCollect = 3;
    collectTimes = 0;
}

void ITAWrapper::endCollections()
{
    if (m_mode == ITA_X16 || m_mode == ITA_MCU_X16) {
        setShutterPolicy(true);
    }
    m_autoCollect = 0;
    collectTimes = 0;
    collectCount = 0;
}

int ITAWrapper::writeCalibrateParam(ITACalibrateType type, float value)
{
    return m_registry->WriteCalibrateParam(m_cameraID, m_range, type, value, m_registry->userParam);
}

int ITAWrapper::startCalibrate(float *kf, float *b, ITACalibrateResult *result)
{
    if (kf == nullptr || b == nullptr || result == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    log(LOG_LEVEL_INFO, "startCalibrate AutoCollect=%d collectCount=%d collectType=%d collectParam=%f",
        m_autoCollect, collectCount, collectType, static_cast<double>(collectParam));
    Auto_CorrectTempPara para{};
    para.count = collectCount;
    for (int i = 0; i < collectCount; ++i) {
        para.TBlackBody[i] = m_blackTemps[i];
        para.Y16[i] = m_blackY16Avg[i];
        log(LOG_LEVEL_INFO, "%d TBlack=%f y16=%d", i, static_cast<double>(m_blackTemps[i]), m_blackY16Avg[i]);
    }
    Mt_Params *p = params();
    const float kept[4] = {p != nullptr ? p->nearKFAuto : kUnitKF, p != nullptr ? p->nearBAuto : 0.0f,
                           p != nullptr ? p->farKFAuto : kUnitKF, p != nullptr ? p->farBAuto : 0.0f};
    int fitted = 0;
    bool near = false;
    bool fitRan = true;
    if (collectType == 0) {
        near = collectParam < kNearParamLimit;
    } else if (collectType == 1) {
        near = !(collectParam > kFarParamLimit);
    } else {
        fitRan = false;
    }
    if (fitRan) {
        fitted = near ? m_mt->AutoCorrectTempNear(kf, b, &para) : m_mt->AutoCorrectTempFar(kf, b, &para);
    }
    static_assert(sizeof para == sizeof *result);
    std::memcpy(result, &para, sizeof para);

    const int outside = fitted != 0 ? firstFitError(m_range, para.TBlackBody, para.ErrorCorrect, collectCount) : -1;
    if (outside >= 0) {
        const float error = para.ErrorCorrect[outside];
        if (m_range == ITA_HUMAN_BODY) {
            log(LOG_LEVEL_ERROR, "AutoCorrect %d %d %f", m_range, outside, static_cast<double>(error));
        } else {
            log(LOG_LEVEL_ERROR, "AutoCorrect %d %d %f %f", m_range, outside, static_cast<double>(error),
                static_cast<double>(para.TBlackBody[outside]));
        }
    }
    const bool good = fitted != 0 && outside < 0 && std::isfinite(*kf) && std::isfinite(*b);

    int ret;
    if (good) {
        log(LOG_LEVEL_INFO, "startCalibrate success. kf=%f b=%f", static_cast<double>(*kf), static_cast<double>(*b));
        if (m_registry == nullptr || m_registry->WriteCalibrateParam == nullptr) {
            ret = ITA_HAL_UNREGISTER;
        } else {
            log(LOG_LEVEL_INFO, "startCalibrate save kf=%f b=%f", static_cast<double>(*kf), static_cast<double>(*b));
            const ITACalibrateType kfType = near ? ITA_NEAR_KF_AUTO : ITA_FAR_KF_AUTO;
            const ITACalibrateType bType = near ? ITA_NEAR_B_AUTO : ITA_FAR_B_AUTO;
            // A store that fails is reported, and the measurement keeps the
            // values the store still holds.
            ret = writeCalibrateParam(kfType, *kf);
            if (ret == 0) {
                ret = writeCalibrateParam(bType, *b);
            }
            if (ret == 0) {
                m_mt->setKFB(kfType, *kf);
                m_mt->setKFB(bType, *b);
            }
        }
    } else {
        if (p != nullptr) {
            log(LOG_LEVEL_INFO, "recovery1 nkf=%f nb=%f fkf=%f fb=%f", static_cast<double>(p->nearKFAuto),
                static_cast<double>(p->nearBAuto), static_cast<double>(p->farKFAuto), static_cast<double>(p->farBAuto));
            p->nearKFAuto = kept[0];
            p->nearBAuto = kept[1];
            p->farKFAuto = kept[2];
            p->farBAuto = kept[3];
            log(LOG_LEVEL_INFO, "recovery2 nkf=%f nb=%f fkf=%f fb=%f", static_cast<double>(p->nearKFAuto),
                static_cast<double>(p->nearBAuto), static_cast<double>(p->farKFAuto), static_cast<double>(p->farBAuto));
        }
        log(LOG_LEVEL_WARN, "startCalibrate failed. kf=%f b=%f", static_cast<double>(*kf), static_cast<double>(*b));
        ret = ITA_ERROR;
    }
    endCollections();
    return ret;
}

int ITAWrapper::startCalibrateEx(int *result)
{
    if (result == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    if ((m_collectTypeEx == kGainFactor && collectCount != 2) || (m_collectTypeEx == kOffset && collectCount != 1)) {
        return ITA_INACTIVE_CALL;
    }
    log(LOG_LEVEL_INFO, "startCalibrate AutoCollect=%d collectCount=%d collectType=%d collectParam=%f",
        m_autoCollect, collectCount, collectType, static_cast<double>(collectParam));
    for (int i = 0; i < collectCount; ++i) {
        log(LOG_LEVEL_INFO, "%d TBlack=%f y16=%d", i, static_cast<double>(m_blackTemps[i]), m_blackY16Avg[i]);
    }
    if (m_collectTypeEx != kGainFactor && m_collectTypeEx != kOffset) {
        endCollections();
        return ITA_ERROR;
    }
    const bool gain = m_collectTypeEx == kGainFactor;
    // Ordered by black-body temperature: hot and cold.
    const int hot = gain && m_blackTemps[1] > m_blackTemps[0] ? 1 : 0;
    const int cold = gain ? 1 - hot : 0;
    // Equal averages would divide by zero; nothing is reset then.
    if (gain && m_blackY16Avg[hot] == m_blackY16Avg[cold]) {
        log(LOG_LEVEL_ERROR, "startCalibrate ret=%d", ITA_DIV_ZERO_ERROR);
        endCollections();
        return ITA_DIV_ZERO_ERROR;
    }

    // The reference values are read with neutral coefficients; what was in
    // force comes back whenever the result is not stored, so that a refused
    // or unstorable calibration loses nothing.
    Mt_Params *p = params();
    Mt_Params kept{};
    if (p != nullptr) {
        kept = *p;
        p->nearKFAuto = p->farKFAuto = p->nearKFManual = p->farKFManual = kUnitKF;
        p->nearBAuto = p->farBAuto = p->nearBManual = p->farBManual = 0.0f;
        if (gain) {
            p->fKf = kUnitKF;
        }
        p->sDeltaY16 = 0;
    }
    // Nothing else changes the parameters while the lock is held.
    auto restore = [&] {
        if (p != nullptr) {
            *p = kept;
        }
    };

    short yHot = 0, yCold = 0;
    int ret = y16OfTemp(m_blackTemps[hot], &yHot);
    if (ret == 0 && gain) {
        ret = y16OfTemp(m_blackTemps[cold], &yCold);
    }
    float value = 0.0f;
    ITACalibrateType type = gain ? ITA_KF : ITA_DELTA_Y16Z;
    if (ret == 0) {
        if (gain) {
            const int kfValue = static_cast<int>(static_cast<float>(yHot - yCold) /
                                                 static_cast<float>(m_blackY16Avg[hot] - m_blackY16Avg[cold]) * kUnitKF);
            // A gain of zero would be divided by when temperatures are turned
            // back into raw values; a negative one (the hotter black body read
            // lower) would have readings fall as the raw value rises.
            ret = kfValue <= 0 ? ITA_DIV_ZERO_ERROR : 0;
            value = static_cast<float>(kfValue);
        } else {
            value = static_cast<float>(yHot - m_blackY16Avg[0]);
        }
        *result = static_cast<int>(value);
    }
    if (ret == 0) {
        if (m_registry == nullptr || m_registry->WriteCalibrateParam == nullptr) {
            ret = ITA_HAL_UNREGISTER;
        } else {
            log(LOG_LEVEL_INFO, gain ? "startCalibrate save kf=%f" : "startCalibrate save y16z=%f",
                static_cast<double>(value));
            ret = writeCalibrateParam(type, value);
            if (ret == 0) {
                m_mt->setKFB(type, value);
            }
            const struct {
                ITACalibrateType type;
                float value;
            } defaults[] = {{ITA_FAR_KF_AUTO, kUnitKF},    {ITA_FAR_B_AUTO, 0.0f},   {ITA_NEAR_KF_AUTO, kUnitKF},
                            {ITA_NEAR_B_AUTO, 0.0f},       {ITA_FAR_KF_MANUAL, kUnitKF}, {ITA_FAR_B_MANUAL, 0.0f},
                            {ITA_NEAR_KF_MANUAL, kUnitKF}, {ITA_NEAR_B_MANUAL, 0.0f}};
            for (const auto &d : defaults) {
                if (ret == 0) {
                    ret = writeCalibrateParam(d.type, d.value);
                }
            }
        }
    }
    if (ret != 0) {
        restore();
        log(LOG_LEVEL_ERROR, "startCalibrate ret=%d", ret);
    }
    endCollections();
    return ret;
}

int ITAWrapper::calibrateByUser(ITARange range, ITACalibrateType type, float value)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (m_registry == nullptr || m_registry->WriteCalibrateParam == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    // Nothing that is not a number is stored, and no gain of zero: the
    // conversion back from temperatures divides by it. Nor a negative one:
    // readings would fall as the raw value rises, where the conversion back
    // and the range tests take them to rise.
    if (range < ITA_HUMAN_BODY || range > ITA_CUSTOM_RANGE4 || type < ITA_NEAR_KF_AUTO || type > ITA_B1 ||
        !std::isfinite(value)) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    if (isGain(type) && value <= 0.0f) {
        return ITA_DIV_ZERO_ERROR;
    }
    const int ret = m_registry->WriteCalibrateParam(m_cameraID, range, type, value, m_registry->userParam);
    log(LOG_LEVEL_INFO, "WCP:%d %d %f %d", range, type, static_cast<double>(value), m_range);
    if (ret == 0 && range == m_range) {
        m_mt->setKFB(type, value);
    }
    return ret;
}

int ITAWrapper::calibrateWithTemp(float *reference, float *measured)
{
    if (reference == nullptr || measured == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    if (m_registry == nullptr || m_registry->WriteCalibrateParam == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    const float r0 = reference[0], r1 = reference[1], r2 = reference[2];
    const float m0 = measured[0], m1 = measured[1], m2 = measured[2];
    for (float v : {r0, r1, r2, m0, m1, m2}) {
        if (!std::isfinite(v)) {
            return ITA_ARG_OUT_OF_RANGE;
        }
    }
    // Equal measured points divide by zero here; equal reference points give
    // a slope of zero, which the conversion back from temperatures divides by.
    if (m1 == m0 || m2 == m1 || r1 == r0 || r2 == r1) {
        log(LOG_LEVEL_ERROR, "calibrateWithTemp ret=%d", ITA_DIV_ZERO_ERROR);
        return ITA_DIV_ZERO_ERROR;
    }
    const float slope0 = (r1 - r0) / (m1 - m0);
    const float offset0 = r0 - m0 * slope0;
    const float slope1 = (r2 - r1) / (m2 - m1);
    const float offset1 = r1 - m1 * slope1;
    // Beyond the float range, or a slope lost to rounding.
    if (!std::isfinite(slope0) || !std::isfinite(offset0) || !std::isfinite(slope1) || !std::isfinite(offset1) ||
        slope0 == 0.0f || slope1 == 0.0f) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    // References that fall as the measured values rise give a negative slope:
    // readings would then fall as the raw value rises, where the conversion
    // back takes them to rise. Refused as a user's negative gain is.
    if (slope0 < 0.0f || slope1 < 0.0f) {
        log(LOG_LEVEL_ERROR, "calibrateWithTemp ret=%d", ITA_DIV_ZERO_ERROR);
        return ITA_DIV_ZERO_ERROR;
    }
    log(LOG_LEVEL_INFO, "startCalibrate save blackTemperThr=%f a0=%f b0=%f a1=%f b1=%f", static_cast<double>(m1),
        static_cast<double>(slope0), static_cast<double>(offset0), static_cast<double>(slope1),
        static_cast<double>(offset1));
    const struct {
        ITACalibrateType type;
        float value;
        float Mt_Params::*field;
    } values[] = {{ITA_TEMPTHR, m1, &Mt_Params::tempThr},
                  {ITA_A0, slope0, &Mt_Params::tempA0},
                  {ITA_B0, offset0, &Mt_Params::tempB0},
                  {ITA_A1, slope1, &Mt_Params::tempA1},
                  {ITA_B1, offset1, &Mt_Params::tempB1}};
    for (const auto &v : values) {
        // A store that fails is reported; the measurement takes the values
        // only once all are stored.
        if (int ret = writeCalibrateParam(v.type, v.value)) {
            log(LOG_LEVEL_ERROR, "calibrateWithTemp ret=%d", ret);
            return ret;
        }
    }
    if (Mt_Params *p = params()) {
        for (const auto &v : values) {
            p->*v.field = v.value;
        }
    }
    return 0;
}

int ITAWrapper::startReview(float refTemp, ITAReviewFinish callback, void *user)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (m_review == nullptr) {
        m_review = new (std::nothrow) StartReview(m_cameraID);
        if (m_review == nullptr) {
            return ITA_ALLOCATE_MEM_ERR;
        }
        m_review->setLogger(m_logger);
    }
    m_review->init(m_range, m_productType, refTemp, callback, user);
    return 0;
}

void ITAWrapper::reviewStep(const ITA_ISP_RES *res, uint32_t now)
{
    if (m_review == nullptr || !m_review->active() || res->y16Data == nullptr) {
        return;
    }
    const int w = res->info.w;
    const int h = res->info.h;
    const int64_t centre = static_cast<int64_t>(w) * h / 2 + w / 2;
    if (w <= 0 || h <= 0 || centre >= static_cast<int64_t>(w) * h) {
        return;
    }
    // Measured here, within the frame: the point measurement's wait for a
    // range change would wait for this very frame.
    float temp = 0.0f;
    if (pointTemp(res->y16Data[centre], &temp) != 0) {
        return;
    }
    StartReview::Verdict verdict{};
    if (m_review->review(temp, now, &verdict) && m_review->callback() != nullptr) {
        m_notices.cameraID = m_cameraID;
        m_notices.reviewDone = m_review->callback();
        m_notices.reviewPass = verdict.pass;
        m_notices.reviewAverage = verdict.average;
        m_notices.reviewDeviation = verdict.deviation;
        m_notices.reviewUser = m_review->user();
    }
}
