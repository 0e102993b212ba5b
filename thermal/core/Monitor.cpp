/*
 * Decides, once per frame, whether the module needs a shutter cycle or a NUC. Manual calls only
 * leave a request flag behind; timeLoopOnce takes it later, then weighs the first NUC, the
 * temperature drift and the elapsed period, in that order, and returns a code that its caller
 * carries out. Temperatures and background means arrive from outside between calls, and the stored
 * times and reference temperatures of the last cycles link one decision to the next. When the
 * detector of a type 1 module runs hot, a loop state also selects between a NUC, a loop step and a
 * recovery.
 */
#include "Monitor.h"

#include <cstdlib>

#include "CorvelLog.h"
#include "porting.h"

namespace {
constexpr int kMsPerSecond = 1000;
constexpr uint32_t kMsPerMinute = 60000;
// A background mean below this after a hot NUC means the detector's resolution
// setting no longer holds the scene.
constexpr short kLoopAvgB = 3000;
// Hot: more than 3 C above the hottest calibrated FPA temperature.
constexpr int kHotMargin = 300;
// Resolution values the closed loop steps through.
constexpr unsigned char kFirstRes = 8;
// calcRes runs 8, 9, 10, 11 and then starts at 8 again.
constexpr unsigned char kLastRes = 11;
constexpr unsigned char kRestartRes = 9;
}  // namespace

Monitor::Monitor(ITAProductType type) : m_productType(type)
{
    // Drift thresholds of the two module families; other products take
    // theirs from the configuration text.
    if (type == 1) {
        // The thresholds are in the unit of fpaTemp, hundredths of a degree: 25 is 0.25 C and 100
        // is 1 C.
        shutterTempUpper = 25;
        nucTempUpper = 100;
    } else if (type == 0) {
        shutterTempUpper = 20;
        nucTempUpper = 300;
    }
}

int Monitor::timeLoopOnce(uint32_t now)
{
    if (now < m_lastShutterTime) {
        m_lastShutterTime = 0;  // the clock went back
    }
    // exchange reads and clears the request in one step, so it is served once. If a shutter
    // request waits as well, it stays set for the next call.
    if (isManualNuc.exchange(false)) {
        m_lastShutterTime = m_lastNucTime = now;
        m_hadNuc = true;
        m_nucFpaTemp = fpaTemp;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "manual nuc begin");
        return MONITOR_NUC_NOW;
    }
    if (isManualShutter.exchange(false)) {
        m_lastShutterTime = now;
        m_shutterFpaTemp = fpaTemp;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "manual shutter begin");
        return SHUTTER_NOW;
    }
    // The policy stops only the automatic decisions, because the manual requests have been served
    // above.
    if (isCloseShutterPolicy) {
        return NOTHING;
    }
    // The first NUC needs neither drift nor elapsed time. Its time is the zero point from which
    // updatePeriod counts.
    if (!m_hadNuc) {
        m_lastShutterTime = m_lastNucTime = now;
        m_hadNuc = m_hadFirstNuc = true;
        m_nucFpaTemp = fpaTemp;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "first nuc begin shutterTempUpper=%d nucTempUpper=%d", shutterTempUpper, nucTempUpper);
        m_firstNucTime = now;
        return MONITOR_NUC_NOW;
    }
    // Drift counts in both directions, but only after nucIntervalBottom seconds. With nucTempUpper
    // 100 and a NUC at 3000, both 3100 and 2900 are enough.
    if (std::abs(fpaTemp - m_nucFpaTemp) >= nucTempUpper && now - m_lastNucTime >= nucIntervalBottom * kMsPerSecond) {
        return temperatureNuc(now);
    }
    if (std::abs(fpaTemp - m_shutterFpaTemp) >= shutterTempUpper &&
        now - m_lastShutterTime >= shutterIntervalBottom * kMsPerSecond) {
        m_lastShutterTime = now;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "temp shutter begin: fpaTemp=%d dif=%d", fpaTemp, fpaTemp - m_shutterFpaTemp);
        // Stored after the log line, which still needs the old reference for its difference.
        m_shutterFpaTemp = fpaTemp;
        return SHUTTER_NOW;
    }
    if (isAutoShutter && now - m_lastShutterTime >= shutterPeriod * kMsPerSecond) {
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "auto shutter begin period=%d %d", shutterPeriod, now);
        m_lastShutterTime = now;
        // A timed shutter also renews the reference temperature, so drift is counted from the
        // latest cycle.
        m_shutterFpaTemp = fpaTemp;
        return SHUTTER_NOW;
    }
    return NOTHING;
}

int Monitor::temperatureNuc(uint32_t now)
{
    m_lastShutterTime = m_lastNucTime = now;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "temp nuc begin: fpaTemp=%d dif=%d", fpaTemp, fpaTemp - m_nucFpaTemp);
    // Type 1 only: with maxFpaTemp 4000 the hot branch begins at 4301.
    if (m_productType == 1 && fpaTemp > maxFpaTemp + kHotMargin) {
        if (avgB >= kLoopAvgB) {
            m_nucFpaTemp = fpaTemp;
            if (m_loopState != LOOP_NONE) {
                CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Monitor: realTimeFPATemp=%d, maxFpaTemp=%d LOOP_REPEAT.", fpaTemp, maxFpaTemp);
                return LOOP_REPEAT;
            }
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Monitor: realTimeFPATemp=%d, maxFpaTemp=%d MONITOR_NUC_NOW.", fpaTemp, maxFpaTemp);
            return MONITOR_NUC_NOW;
        }
        // A loop starts from rest or after a failed try. m_nucFpaTemp is not renewed on this path,
        // so lasting drift brings the next check after nucIntervalBottom seconds.
        if (m_loopState == LOOP_NONE || m_loopState == CLOSED_LOOP_FAILED) {
            m_loopState = LOOP_RUNNING;
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Monitor: realTimeFPATemp=%d, maxFpaTemp=%d, avgB=%d.", fpaTemp, maxFpaTemp, avgB);
            return LOOP_START;
        }
        return MONITOR_NUC_NOW;
    }
    m_nucFpaTemp = fpaTemp;
    // No longer hot: a loop state left over is cleared and reported once as NUC_RECOVERY; later
    // calls give plain NUCs.
    if (m_loopState > LOOP_NONE) {
        m_loopState = LOOP_NONE;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Monitor: realTimeFPATemp=%d, maxFpaTemp=%d NUC_RECOVERY.", fpaTemp, maxFpaTemp);
        return NUC_RECOVERY;
    }
    return MONITOR_NUC_NOW;
}

void Monitor::updatePeriod(uint32_t now)
{
    // setInterval fixes the period for good as far as this schedule goes. A zero bootTimeToNow1
    // means no schedule, since setShutterParam refuses that value.
    if (isPeriodFixed || bootTimeToNow1 == 0 || !m_hadFirstNuc) {
        return;
    }
    const uint32_t elapsed = now - m_firstNucTime;
    if (elapsed < kMsPerSecond) {
        return;
    }
    const unsigned s = elapsed / kMsPerSecond;
    unsigned period;
    int step;
    // With limits of 60 and 300 seconds, second 59 uses the first period, 60 the second and 300
    // the third. This test comes first, so equal limits simply leave out the middle stage.
    if (s >= bootTimeToNow2) {
        period = shutterPeriod3;
        step = 3;
    } else if (s < bootTimeToNow1) {
        period = shutterPeriod1;
        step = 1;
    } else {
        period = shutterPeriod2;
        step = 2;
    }
    if (period != shutterPeriod) {
        shutterPeriod = period;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Update shutter period%d:%d %d %d %d", step, period, now, m_firstNucTime, s);
    }
}

void Monitor::updateAVGB(short avg)
{
    avgB = avg;
    if (m_loopState != LOOP_RUNNING) {
        return;
    }
    // The first mean after LOOP_START settles the try. A failure lets temperatureNuc start another
    // loop, while a success holds until the detector has cooled.
    if (avg < kLoopAvgB) {
        m_loopState = CLOSED_LOOP_FAILED;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Monitor: updateAVGB CLOSED_LOOP_FAILED.avgB=%d", avg);
    } else {
        m_loopState = CLOSED_LOOP_SUCCESS;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Monitor: updateAVGB CLOSED_LOOP_SUCCESS.avgB=%d", avg);
    }
}

int Monitor::setFPAArray(const short *array, int count, unsigned char startRes)
{
    if (array == nullptr || count < 1) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // The last entry is taken as the hottest, so the array must be in ascending order.
    maxFpaTemp = array[count - 1];
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Monitor: maxFpaTemp=%d startRes=%d.", maxFpaTemp, startRes);
    return 0;
}

unsigned char Monitor::calcRes(unsigned char res)
{
    const bool known = res >= kFirstRes && res <= kLastRes;
    // A value outside 8 to 11 restarts at 9, not at 8.
    const unsigned char next = !known ? kRestartRes : (res == kLastRes ? kFirstRes : res + 1);
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Monitor: calcRes %d", known ? next : 0);
    return next;
}

int Monitor::shutterManual(int force)
{
    if (force != 1 && porting_get_ms() - m_lastShutterTime < shutterIntervalBottom * kMsPerSecond) {
        return ITA_INACTIVE_CALL;
    }
    // 0 means that the request was accepted; the shutter moves only when timeLoopOnce finds the
    // flag.
    isManualShutter = true;
    return 0;
}

int Monitor::nucManual(int force)
{
    // force 1 skips the waiting time, otherwise the last NUC must be nucIntervalBottom seconds
    // old.
    if (force == 1 || porting_get_ms() - m_lastNucTime >= nucIntervalBottom * kMsPerSecond) {
        isManualNuc = true;
        return 0;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "nucManual ignored. The interval is too short.");
    return ITA_INACTIVE_CALL;
}

int Monitor::setInterval(unsigned seconds)
{
    int ret = ITA_ARG_OUT_OF_RANGE;
    // A refused value changes neither the period nor the fixed flag.
    if (seconds >= shutterIntervalBottom) {
        shutterPeriod = seconds;
        isPeriodFixed = true;
        ret = 0;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "setInterval shutterPeriod=%d second=%d", shutterPeriod, seconds);
    return ret;
}

int Monitor::autoShutter(unsigned value)
{
    if (value > 1) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    isAutoShutter = value != 0;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "autoShutter flag=%d", value);
    return 0;
}

int Monitor::setShutterParam(unsigned t1, unsigned p1, unsigned t2, unsigned p2, unsigned t3, unsigned p3)
{
    // Equal limits are allowed; only a zero first limit or a falling order is refused, before any
    // field is written.
    if (t1 == 0 || t2 < t1 || t3 < t2) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "setShutterParam:%d %d %d %d %d %d", t1, p1, t2, p2, t3, p3);
        return ITA_ARG_OUT_OF_RANGE;
    }
    bootTimeToNow1 = t1;
    shutterPeriod1 = p1;
    bootTimeToNow2 = t2;
    shutterPeriod2 = p2;
    bootTimeToNow3 = t3;
    shutterPeriod3 = p3;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "setShutterParam:%d %d %d %d %d %d", t1, p1, t2, p2, t3, p3);
    return 0;
}

int Monitor::isSaveColdHot(uint32_t now)
{
    if (now < m_lastColdHotTime) {
        m_lastColdHotTime = 0;
    }
    // Answers 1 once per interval and restarts the count; with m_coldHotMinutes at 5 that is every
    // 300000 ms at the earliest.
    if (now - m_lastColdHotTime >= m_coldHotMinutes * kMsPerMinute) {
        m_lastColdHotTime = now;
        return 1;
    }
    return 0;
}

void Monitor::updatePotCoverAlgoPara(const Mt_Params *params, stDGGTPara *para)
{
    para->f0 = params->orinalShutterTemp;
    para->f1 = params->lastShutterTemp;
    para->f2 = params->currentShutterTemp;
    para->f3 = params->realTimeShutterTemp;
    // The rise since the original shutter temperature, taken from the fields just filled: 30.0 and
    // 31.5 give 1.5.
    para->f4 = para->f3 - para->f0;
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "guoGai para = %.2f,%.2f,%.2f,%.2f,%.2f", static_cast<double>(para->f0),
        static_cast<double>(para->f1), static_cast<double>(para->f2), static_cast<double>(para->f3),
        static_cast<double>(para->f4));
}
