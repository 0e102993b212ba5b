// The per-frame cycle of the 120x90 and I2C modules: sensors and gears once a
// second, background collection, frame-rate limit, image processing into the
// library's buffers, a pending range change and the shutter/NUC decision.
//
// The frame runs under the instance lock, so the controls of another thread
// never see a half-switched gear, range or buffer; only the long waits of the
// shutter steps and of the module's NUC release it (ITAWrapperShutter.cpp).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "AutoFocus.h"
#include "Brant120.h"
#include "DetectorWrapper.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "MTBase.h"
#include "Monitor.h"
#include "Parser.h"
#include "porting.h"

namespace {
constexpr int kInstanceTag = 3;
constexpr uint32_t kSensorPeriodMs = 1000;
// Raw frames are 14-bit: an inverted module delivers 0x3FFF - value.
constexpr short kRawMax = 0x3FFF;
// Detector resolution of the hottest gear.
constexpr unsigned char kHotGearRes = 10;

// Shared by every instance: frames counted in the current second, the time of
// the last frame the rate limit admitted and the closed loop's resolution
// (-1 until its first use). Atomics, so that instances on different threads
// only share values, never tear them.
std::atomic<int> g_frameCount{0};
// The time of the last admitted frame, -1 before the first. Not 0 for none:
// the millisecond clock starts at 0, and a frame limited from the first one on
// was measured against a frame "admitted" at that time, so the first frame was
// dropped.
std::atomic<int64_t> g_lastAdmitted{-1};
std::atomic<int> g_closedLoopRes{-1};
}  // namespace

Mt_Params *ITAWrapper::params() const
{
    return m_mt->getMtParams();
}

bool ITAWrapper::isBusy() const
{
    if (const IMAGE_MEASURE_STRUCT *tec = tecParams()) {
        return tec->status[0] == 1;   // the TEC module runs its own shutter
    }
    const Mt_Params *p = params();
    return p != nullptr && p->isShutterBusy != 0;
}

int ITAWrapper::doISP(unsigned char *src, int srcSize, ITA_ISP_RES *res, unsigned char *y8, int y8Len)
{
    if (srcSize != m_frameSize * 2) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // A missing frame would be read and inverted in place.
    if (src == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    Notices notices;
    int result;
    {
        std::lock_guard<InstanceLock> guard(m_lock);
        result = m_productType > 1 ? doISPTEC(reinterpret_cast<short *>(src), srcSize, res, y8, y8Len)
                                   : processFrame(src, srcSize, res, y8, y8Len);
        notices = std::exchange(m_notices, Notices{});
    }
    deliver(notices);
    return result;
}

void ITAWrapper::deliver(const Notices &n)
{
    if (n.collectDone != nullptr) {
        n.collectDone(n.cameraID, n.collectUser);
    }
    if (n.kDone != nullptr) {
        n.kDone(n.cameraID, n.kGear, n.kBase, n.kBytes, n.kUser);
    }
    if (n.reviewDone != nullptr) {
        n.reviewDone(n.cameraID, n.reviewPass, n.reviewAverage, n.reviewDeviation, n.reviewUser);
    }
}

int ITAWrapper::processFrame(unsigned char *src, int srcSize, ITA_ISP_RES *res, unsigned char *y8, int y8Len)
{
    isInISP = true;
    auto *frame = reinterpret_cast<short *>(src);
    m_frameTime = porting_get_ms();
    const uint32_t now = m_frameTime;
    m_centerX16 = frame[m_frameSize / 2 - m_width / 2];
    Mt_Params *p = params();
    p->centerX16 = m_centerX16;

    // A frame that arrives during a shutter cycle shows the shutter, also the
    // last one of the cycle, whose background step opens the shutter and ends
    // the cycle: none of them is a scene for the factory steps below.
    const bool shutterFrame = isBusy();
    int result = 0;
    if (isFirstNucPending) {
        result = ITA_FIRST_NUC_NOT_FINISH;
    } else if (p->isShutterBusy == 1) {
        result = ITA_SHUTTER_CLOSING;
    } else if (res == nullptr) {
        result = ITA_NULL_PTR_ERR;
    }

    if (m_monitor->isSaveColdHot(now)) {
        m_parser->saveColdOrHot(m_cameraID, m_registry, p);
    }
    onceASecond(now);

    if (isReverse && (m_mode == ITA_X16 || m_mode == ITA_MCU_X16)) {
        for (int i = 0; i < m_frameSize; ++i) {
            frame[i] = static_cast<short>(kRawMax - frame[i]);
        }
    }
    if (m_tryPoint.x >= 0) {
        m_parser->correctBadPoint(m_tryPoint);
        m_processor->setCurrentK(m_parser->getCurrentK(), m_frameSize * 2);
        m_tryPoint = {-1, -1};
    }
    if (m_collectBackground) {
        collectBackground(frame, srcSize);
    }
    if (!shutterFrame && !isBusy()) {
        collectKStep(frame);
    }
    if (!admitFrame(now)) {
        isInISP = false;
        return ITA_SKIP_FRAME;
    }
    countFrame();

    if (res != nullptr && !isImageProcessOff) {
        const int ret = produceOutput(frame, srcSize, res, y8, y8Len);
        if (ret != 0 && (result == 0 || ret == ITA_OUT_OF_MEMORY)) {
            result = ret;
        }
    }
    lisp = m_ispTime;
    m_ispTime = static_cast<int>(porting_get_ms() - m_frameTime);
    if (res != nullptr) {
        const bool busy = shutterFrame || isBusy();
        if (!busy) {
            reviewStep(res, now);
        }
        collectionSteps(res, busy, now);
    }

    // The output of this frame was made before the new range was in force:
    // its 16-bit image was taken with the detector settings and correction of
    // the range left, and the new range's curves would convert it (a 36.5 C
    // face read 62 C, a 250 C object 506 C). The range's NUC closes the shutter
    // from this frame on, so the frame is one of the cycle: no frame to measure.
    // A change that failed says why instead.
    if (isChangingRange) {
        result = withChangeResult(result == 0 ? ITA_SHUTTER_CLOSING : result, changeRange());
    }
    // The frame consumers take scene frames only. The last frame of a shutter
    // cycle ends it (the shutter opens within it), yet it was taken through the
    // closed shutter: judged by the busy flag alone it would hand the plate to
    // the central temperature and the focus search as if it were the scene.
    const bool sceneFrame = result == 0 && !isBusy();
    if (res != nullptr && sceneFrame && isCentralArmed) {
        m_mt->refreshFrame(res->y16Data, res->info.w, res->info.h);
    }
    if (res != nullptr && sceneFrame && isAFActive) {
        m_autoFocus->refreshFrame(res->y16Data, res->info.w, res->info.h);
    }
    // The forced NUC of a range change made during a shutter cycle would be
    // refused as busy and lost; it is asked for once the cycle has ended.
    if (isRangeNucPending && !isBusy()) {
        isRangeNucPending = false;
        m_monitor->nucManual(1);
    }
    // The monitor decides only between shutter cycles. A decision taken while
    // a cycle runs would be refused as busy and lost, with the monitor's times
    // and drift reference already moved on: a NUC falling due within a shutter
    // cycle (the FPA jumped, the drift's shutter cycle came first) would not run
    // until the FPA drifted another degree. Taken once the cycle is over, it
    // runs in the frame that ends the cycle.
    if (!isBusy()) {
        actOnDecision(m_monitor->timeLoopOnce(now));
    }

    isInISP = false;
    if (result != 0) {
        log(LOG_LEVEL_INFO, "ISP %d", result);
    }
    return result;
}

bool ITAWrapper::secondDue(uint32_t now)
{
    if (m_lastSensorTime && now < *m_lastSensorTime) {
        m_lastSensorTime.reset();  // the clock went back: run at once and count afresh
    }
    return !m_lastSensorTime || now - *m_lastSensorTime >= kSensorPeriodMs;
}

void ITAWrapper::countFrame()
{
    ++g_frameCount;
}

void ITAWrapper::onceASecond(uint32_t now)
{
    if (!secondDue(now)) {
        return;
    }
    readSensors();
    m_lastSensorTime = now;
    if (!isBusy()) {
        chooseGear();
    }
    ratePeriod(now);
}

void ITAWrapper::ratePeriod(uint32_t now)
{
    m_rateCount = g_frameCount.exchange(0);
    if (isDebug && userFps != 0 && userFps != maxFramerate) {
        log(LOG_LEVEL_DEBUG, "isp=%d lisp=%d rateCount=%d userFps=%d", m_ispTime, lisp, m_rateCount, userFps);
    }
    m_monitor->updatePeriod(now);
}

void ITAWrapper::readSensors()
{
    if (m_registry == nullptr || m_registry->GetSensorTemp == nullptr) {
        return;
    }
    Mt_Params *p = params();
    if (m_parser->getSensorTemp(m_cameraID, m_registry, p) != 0) {
        return;
    }
    if (m_productType == 1) {
        p->realTimeFpaTemp = m_mt->smoothFocusTemp(p->realTimeFpaTemp);
    }
    // Hundredths as an int: a reading beyond the int's range (a sensor may
    // report any finite value) is held to it rather than converted undefined.
    m_monitor->updateSensorTemp(static_cast<int>(std::clamp(p->realTimeFpaTemp * 100.0f, -2.0e9f, 2.0e9f)));
    if (m_processor->getPotCoverSwitch()) {
        m_monitor->updatePotCoverAlgoPara(p, &m_potCoverPara);
        m_processor->putGuoGaiPara(&m_potCoverPara);
    }
}

void ITAWrapper::chooseGear()
{
    const float fpa = params()->realTimeFpaTemp;
    if (isManualGear) {
        if (m_manualGear >= 0 && m_manualGear != m_currentGear) {
            isChangeGear = true;
            switchGear(m_manualGear);
            m_currentGear = m_manualGear;
            isChangeGear = false;
            log(LOG_LEVEL_INFO, "manual change gear=%d FpaTemp=%f.", m_currentGear, static_cast<double>(fpa));
        }
        return;
    }
    int gear = -1;
    if (m_mt->calcFPAGear(&gear) != 0 || gear == m_currentGear || isChangingRange) {
        return;
    }
    isChangeGear = true;
    switchGear(gear);
    if (m_productType == 1 && m_detectorSPI != nullptr) {
        const DATA_HEAD *head = m_parser->getPH();
        const int count = head->ucFocusNumber;
        // The module's NUC after the new settings runs with the instance lock
        // released (as in the shutter steps); isChangeGear stays raised, so
        // the measurements and ITA_CHANGE_GEAR keep their waiting rules.
        if (gear == count) {
            regearDetector(kHotGearRes);
            detectorNucOutsideLock();
        } else if (m_currentGear == count) {
            regearDetector(head->ucRes);
            detectorNucOutsideLock();
        }
    }
    m_currentGear = gear;
    log(LOG_LEVEL_INFO, "auto change gear=%d FpaTemp=%f.", gear, static_cast<double>(fpa));
    isChangeGear = false;
}

void ITAWrapper::switchGear(int gear)
{
    const auto lens = static_cast<ITAFieldAngle>(params()->fieldType);
    const int ret = m_parser->changeGear(m_cameraID, m_registry, gear, lens);
    // The manual switch hands the gain matrix over only when the switch worked;
    // the automatic one whatever the parser answered.
    if ((ret == 0 || !isManualGear) && (m_mode == ITA_X16 || m_mode == ITA_MCU_X16)) {
        m_processor->setCurrentK(m_parser->getCurrentK(), m_frameSize * 2);
    }
}

void ITAWrapper::regearDetector(unsigned char res)
{
    const DATA_HEAD *head = m_parser->getPH();
    std::lock_guard<InstanceLock> bus(m_detectorLock);
    m_detectorSPI->ChangeGears(m_range, head->ucGain, head->ucIntegration, res, m_parser->getDP(), false);
}

bool ITAWrapper::admitFrame(uint32_t now)
{
    if (userFps == 0 || userFps == maxFramerate) {
        return true;
    }
    const int cons = m_consume != 0 ? m_consume : (m_ispTime + lisp) / 2;
    const int inte = 1000 / userFps;
    const int64_t last = g_lastAdmitted;
    const uint32_t since = now - static_cast<uint32_t>(last < 0 ? 0 : last);
    if (cons < inte && last >= 0 && since < static_cast<uint32_t>(inte - cons)) {
        return false;
    }
    if (isDebug) {
        log(LOG_LEVEL_DEBUG, "Interval between two frames is %d isp=%d lisp=%d %d count=%d inte=%d cons=%d",
            static_cast<int>(since), m_ispTime, lisp, m_consume, g_frameCount.load(), inte, cons);
    }
    g_lastAdmitted = now;
    return true;
}

int ITAWrapper::produceOutput(short *frame, int bytes, ITA_ISP_RES *res, unsigned char *y8, int y8Len)
{
    if (isImageRealloc) {
        porting_free_mem(m_imgDst);
        m_imgDst = nullptr;
        isImageRealloc = false;
    }
    if (m_imgDst == nullptr) {
        prepareLocked(&m_imgInfo);
        m_imgDst = static_cast<unsigned char *>(porting_calloc_mem(m_imgInfo.imgDataLen, 1, kInstanceTag));
        if (m_imgDst == nullptr) {
            log(LOG_LEVEL_ERROR, "doISP ret=%d", ITA_OUT_OF_MEMORY);
        }
        if (m_y16Data == nullptr) {
            m_y16Data = static_cast<short *>(porting_calloc_mem(m_imgInfo.y16Len, sizeof(short), kInstanceTag));
        }
    }
    if (isGeometryChanged) {
        prepareLocked(&m_imgInfo);
        m_y16Width = m_imgInfo.w;
        m_y16Height = m_imgInfo.h;
        isGeometryChanged = false;
    }
    // Written every frame: a caller that passes a fresh (zeroed) record still
    // gets the buffers instead of a frame without picture.
    res->imgDst = m_imgDst;
    res->y16Data = m_y16Data;
    res->info = m_imgInfo;
    if (m_imgDst == nullptr) {
        return ITA_OUT_OF_MEMORY;
    }
    // A refused 8-bit buffer leaves the frame unprocessed: say so.
    return y8 != nullptr ? m_processor->copyY8(frame, bytes, res, y8, y8Len) : m_processor->process(frame, bytes, res);
}

void ITAWrapper::actOnDecision(int decision)
{
    switch (decision) {
    case Monitor::SHUTTER_NOW:
        shutterNow();
        return;
    case Monitor::MONITOR_NUC_NOW:
        nucNow();
        return;
    case Monitor::LOOP_START:
    case Monitor::LOOP_REPEAT:
    case Monitor::NUC_RECOVERY:
        break;
    default:
        return;
    }
    if (m_productType != 1) {
        return;
    }
    const unsigned char headerRes = m_parser->getPH()->ucRes;
    int expected = -1;
    g_closedLoopRes.compare_exchange_strong(expected, headerRes);
    if (decision == Monitor::LOOP_START) {
        g_closedLoopRes = m_monitor->calcRes(static_cast<unsigned char>(g_closedLoopRes.load()));
    } else if (decision == Monitor::NUC_RECOVERY) {
        g_closedLoopRes = headerRes;
    }
    const int res = g_closedLoopRes;
    if (res != 0 && m_detectorSPI != nullptr) {
        regearDetector(static_cast<unsigned char>(res));
        nucNow();
    }
}
