// ITA_BaseControl: shutter, NUC, gears, frame rate, image-processing switch
// and cold/hot settings. Every operation but the gear change's wait runs under
// the instance lock, so a frame never sees a half-made change.
#include "AutoFocus.h"
#include "Brant120.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "MTBase.h"
#include "Monitor.h"
#include "Parser.h"
#include "porting.h"

namespace {
// Shutter-step limits: a step time in ms (one frame is 40 ms), a delay in ms,
// frames skipped after closing.
constexpr int kMinStepMs = 360;
constexpr int kFrameMs = 40;
constexpr int kMinDelayMs = 50;
constexpr int kMaxDelayMs = 800;
constexpr int kMinBDelay = 5;
constexpr int kMaxBDelay = 15;
// Frames averaged into a background: a cycle shorter than this would end
// with the shutter closed and no background.
constexpr int kBackgroundFrames = 4;
constexpr int kMaxConsumeMs = 499;
constexpr int kMaxGearCount = 99;
constexpr int kWaitTries = 200;

// The focus operations are recognised by their enum range, which baseControl tests again, so a
// value inserted between ITA_AUTO_FOCUS and ITA_STEP_FAR would be treated as a focus command in
// both places.
bool takesNoArgument(ITABCType op)
{
    return op == ITA_SHUTTER_NOW || op == ITA_DO_NUC || op == ITA_CLOSE_SHUTTER || op == ITA_OPEN_SHUTTER ||
           (op >= ITA_AUTO_FOCUS && op <= ITA_STEP_FAR);
}
}  // namespace

// Arguments arrive as a pointer, which most operations read as an int and the status queries write
// their answer through. Gear change, image processing and autofocus branch off before the common
// lock because each has its own locking needs; the rest run in the switch with the lock held.
int ITAWrapper::baseControl(ITABCType op, void *param)
{
    if (param == nullptr && !takesNoArgument(op)) {
        return ITA_NULL_PTR_ERR;
    }
    // Must leave before the lock is taken: changeGearControl locks twice by itself and waits
    // unlocked in between.
    if (op == ITA_CHANGE_GEAR) {
        return changeGearControl(*static_cast<int *>(param));
    }
    // Created unlocked so that waitForFrame can be handed the guard. The guard lives until this
    // function returns, so it covers the call to imageProcessControl as well.
    std::unique_lock<InstanceLock> guard(m_lock, std::defer_lock);
    if (op == ITA_IMAGE_PROCESS) {
        // Switching off frees the buffers a running frame writes.
        if (!waitForFrame(guard, "ITA_IMAGE_PROCESS")) {
            return ITA_WAIT_TIMEOUT;
        }
        return imageProcessControl(*static_cast<int *>(param));
    }
    if (op >= ITA_AUTO_FOCUS && op <= ITA_STEP_FAR) {
        {
            std::lock_guard<InstanceLock> afGuard(m_lock);
            isAFActive = true;  // frames now feed the autofocus
        }
        // Outside the lock: the focus search waits for frames.
        return m_autoFocus->AFControl(op, param);
    }
    guard.lock();
    // Zero stands in for a missing argument. Only operations that ignore value get here with a
    // null param, as the check at the top has turned the others away.
    const int value = param != nullptr ? *static_cast<int *>(param) : 0;
    switch (op) {
    case ITA_SHUTTER_NOW:
        if (isBusy()) {
            log(LOG_LEVEL_WARN, "ITA_SHUTTER_NOW:Shutter is busying.");
            return ITA_INACTIVE_CALL;
        }
        return m_monitor->shutterManual(0);
    case ITA_AUTO_SHUTTER:
        return m_monitor->autoShutter(static_cast<unsigned>(value));
    case ITA_SHUTTER_TIME: {
        // Refusing values below 1 also protects the unsigned cast, where -1 would turn into a huge
        // interval.
        if (value < 1) {
            return ITA_ILLEGAL_PAPAM_ERR;
        }
        const int ret = m_monitor->setInterval(static_cast<unsigned>(value));
        log(LOG_LEVEL_INFO, "ITA_SHUTTER_TIME sec=%d ret=%d", value, ret);
        return ret;
    }
    // The value must exceed 360 and is cut to whole frames. With 400 the cycle is 10 frames: a
    // m_bDelay of 6 leaves 4 and is accepted, a m_bDelay of 7 leaves 3 and is refused.
    case ITA_SINGLE_STEP_TIME:
        // Too few frames after the skipped ones would leave the shutter closed.
        if (value <= kMinStepMs || value / kFrameMs - m_bDelay < kBackgroundFrames) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        shutterFrameNumber = value / kFrameMs;
        log(LOG_LEVEL_INFO, "ITA_SINGLE_STEP_TIME shutterFrameNumber=%d p=%d", shutterFrameNumber, value);
        return 0;
    case ITA_STEP_DELAY_TIME: {
        int ret = ITA_ARG_OUT_OF_RANGE;
        // Both limits are allowed, and one value sets the closing and the opening delay alike. A
        // refused value changes neither, so the log then shows the delay still in force.
        if (value >= kMinDelayMs && value <= kMaxDelayMs) {
            m_shutterCloseDelay = m_shutterOpenDelay = value;
            ret = 0;
        }
        log(LOG_LEVEL_INFO, "ITA_STEP_DELAY_TIME m_shutterOpenDelay=%d delayTime=%d ret=%d", m_shutterOpenDelay,
            value, ret);
        return ret;
    }
    case ITA_B_DELAY:
        if (value < kMinBDelay || value > kMaxBDelay) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        m_bDelay = value;
        // The cycle is cut to the shortest one that still holds a background: a value of 5 gives 9
        // frames, 15 gives 19. This replaces any length set by ITA_SINGLE_STEP_TIME, so a longer
        // cycle has to be requested after this call.
        shutterFrameNumber = value + kBackgroundFrames;
        log(LOG_LEVEL_INFO, "ITA_B_DELAY %d %d %d", value, m_bDelay, shutterFrameNumber);
        return 0;
    case ITA_GET_SHUTTER_STATUS:
        *static_cast<int *>(param) = isBusy() ? 1 : 0;
        return 0;
    case ITA_FIRST_NUC_FINISH:
        *static_cast<int *>(param) = isFirstNucPending ? 0 : 1;
        return 0;
    case ITA_DO_NUC:
        if (params() == nullptr) {
            return ITA_UNSUPPORT_OPERATION;
        }
        // The busy test and the start of the NUC share one hold of the lock, so no other locked
        // operation can slip in between them.
        if (isBusy()) {
            log(LOG_LEVEL_WARN, "ITA_DO_NUC:Shutter is busying.");
            return ITA_INACTIVE_CALL;
        }
        return m_monitor->nucManual(0);
    case ITA_AUTO_GEARS:
        if (value < 0 || value > 1) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        // A request must change the mode. Value 1 (automatic) passes only while isManualGear is
        // true, and value 0 only while it is false.
        if ((value == 1) != isManualGear) {
            log(LOG_LEVEL_WARN, "ITA_AUTO_GEARS ITA_INACTIVE_CALL");
            return ITA_INACTIVE_CALL;
        }
        isManualGear = value == 0;
        // No gear is selected after a mode switch. Without this, asking again for the gear used
        // before would be refused as a repeat.
        m_manualGear = -1;
        log(LOG_LEVEL_INFO, "ITA_AUTO_GEARS %d", value);
        return 0;
    case ITA_SHUTTER_POLICY:
        if (value < 0 || value > 1) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        setShutterPolicy(value == 1);
        return 0;
    case ITA_CLOSE_SHUTTER:
    case ITA_OPEN_SHUTTER:
        return manualShutter(op == ITA_CLOSE_SHUTTER);
    case ITA_SET_FRAMERATE:
        if (value < 1 || value > maxFramerate) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        userFps = value;
        log(LOG_LEVEL_INFO, "SET_FRAMERATE:%d", value);
        return 0;
    // The measured rate is capped for the caller: a count of 26 with a maxFramerate of 25 is
    // reported as 25.
    case ITA_GET_FRAMERATE:
        *static_cast<int *>(param) = m_rateCount < maxFramerate ? m_rateCount : maxFramerate;
        return 0;
    case ITA_SET_CONSUME:
        if (value < 1 || value > kMaxConsumeMs) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        m_consume = value;
        log(LOG_LEVEL_INFO, "SET_CONSUME:%d", value);
        return 0;
    case ITA_NUC_REPEAT_CORRECTION:
        if (value < 0 || value > 1) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        // A repeated value is refused, so the processor hears only of real changes.
        if (value == m_repeatCorrection) {
            log(LOG_LEVEL_WARN, "ITA_NUC_REPEAT_CORRECTION ITA_INACTIVE_CALL %d %d", value, m_repeatCorrection);
            return ITA_INACTIVE_CALL;
        }
        m_repeatCorrection = value;
        m_processor->setRepeatCorrection(value);
        log(LOG_LEVEL_INFO, "ITA_NUC_REPEAT_CORRECTION %d", value);
        return 0;
    case ITA_NUC_ANOTHER_SHUTTER:
        if (value < 0 || value > 1) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        // Turning on needs a current 0 and turning off a current 1. While m_anotherShutter holds
        // some third value, both requests are refused.
        if ((value == 1 && m_anotherShutter != 0) || (value == 0 && m_anotherShutter != 1)) {
            log(LOG_LEVEL_WARN, "ITA_NUC_ANOTHER_SHUTTER ITA_INACTIVE_CALL %d %d", value, m_anotherShutter);
            return ITA_INACTIVE_CALL;
        }
        m_anotherShutter = value;
        log(LOG_LEVEL_INFO, "ITA_NUC_ANOTHER_SHUTTER %d", value);
        return 0;
    case ITA_NUC_REPEAT_THRESHOLD:
        // The pointer goes to the processor as it came, with no range check at this level.
        m_processor->setThreshold(param);
        return 0;
    case ITA_SET_OpenMPAccelerateCore:
        return m_processor->setOpenMPAccelerateCore(value);
    case ITA_CH_DELAY:
        if (value < 1) {
            return ITA_INACTIVE_CALL;
        }
        m_coldHotDelay = value;
        return 0;
    case ITA_SET_CHSTATUS: {
        const unsigned char status = *static_cast<unsigned char *>(param);
        m_parser->setChStatus(status);
        return status <= 1 ? 0 : ITA_INACTIVE_CALL;
    }
    default:
        return 0;
    }
}

void ITAWrapper::setShutterPolicy(bool automatic)
{
    // The monitor's switch has the opposite sense, so automatic true is passed on as false.
    m_monitor->closeShutterPolicy(!automatic);
    if (!automatic) {
        // ITA_FIRST_NUC_FINISH reports 1 from now on, even if no NUC has run, so a caller polling
        // it does not wait for an automatic one.
        isFirstNucPending = false;
    }
    log(LOG_LEVEL_INFO, "ITA_SHUTTER_POLICY %d", automatic ? 1 : 0);
}

int ITAWrapper::manualShutter(bool close)
{
    if (params() == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // Only closing is refused during a shutter cycle; opening goes through at any time.
    if (close && isBusy()) {
        log(LOG_LEVEL_WARN, "ITA_CLOSE_SHUTTER:Shutter is busying.");
        return ITA_INACTIVE_CALL;
    }
    log(LOG_LEVEL_INFO, close ? "ITA_CLOSE_SHUTTER" : "ITA_OPEN_SHUTTER");
    return shutterControl(close ? ITA_STATUS_CLOSE : ITA_STATUS_OPEN);
}

// The caller must hold the lock with no frame running, because the output buffers may be freed
// here. Switching on just clears the flag and allocates nothing.
int ITAWrapper::imageProcessControl(int value)
{
    if (value < 0 || value > 1) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    int ret = 0;
    if (value == 1) {
        // The result is taken from the flag before it is cleared, so switching on twice answers
        // ITA_INACTIVE_CALL the second time.
        ret = isImageProcessOff ? 0 : ITA_INACTIVE_CALL;
        isImageProcessOff = false;
    } else if (m_mode == ITA_X16 || m_mode == ITA_MCU_X16 || isImageProcessOff) {
        ret = ITA_INACTIVE_CALL;
    } else {
        isImageProcessOff = true;
        porting_free_mem(m_imgDst);
        // Cleared at once, so no later free or null test meets a stale pointer.
        m_imgDst = nullptr;
        porting_free_mem(m_y16Data);
        m_y16Data = nullptr;
    }
    log(LOG_LEVEL_INFO, "ITA_IMAGE_PROCESS %d", value);
    return ret;
}

// Works in three stages: check for manual mode under the lock, wait unlocked for a running gear or
// range change to end, then lock again and apply. A TEC module loads its new curves straight away,
// while other modules only have the request recorded in m_manualGear.
int ITAWrapper::changeGearControl(int gear)
{
    {
        std::lock_guard<InstanceLock> guard(m_lock);
        if (!isManualGear) {
            return ITA_INACTIVE_CALL;
        }
    }
    // The flags are atomic and can be read without the lock, which stays free so that other work
    // can go on meanwhile. After 200 sleeps with a flag still set, the call gives up and changes
    // nothing.
    for (int count = 0; isChangeGear || isChangingRange; ++count) {
        if (count == kWaitTries) {
            return ITA_CHANGE_GEAR_TIMEOUT;
        }
        porting_thread_sleep(1);
        log(LOG_LEVEL_INFO, "ITA_CHANGE_GEAR is waiting. isChangeGear=%d, isChangeRange=%d, count=%d",
            isChangeGear.load(), isChangingRange.load(), count);
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    if (IMAGE_MEASURE_STRUCT *tec = tecParams()) {
        // The gear of a TEC module is its curve page.
        if (gear == tec->gear) {
            log(LOG_LEVEL_WARN, "ITA_CHANGE_GEAR ITA_INACTIVE_CALL");
            return ITA_INACTIVE_CALL;
        }
        const int ret = m_parser->parseCurveData(m_cameraID, m_registry, static_cast<ITAFieldAngle>(tec->lens),
                                                 m_range, gear);
        if (ret != 0) {
            return ret;
        }
        // Stored only after a successful parse. Otherwise a retry of the same gear after a failure
        // would be refused as already active.
        tec->gear = gear;
        return m_mt->loadData(m_parser->getPH(), m_parser->getFPArray(), m_parser->getCurves());
    }
    const int count = m_parser->getPH()->ucFocusNumber;
    // The upper bound is inclusive: with a ucFocusNumber of 3, gears 0 to 3 pass and 4 is refused.
    // A ucFocusNumber above 99 rules out every gear.
    if (gear < 0 || gear > count || count > kMaxGearCount) {
        log(LOG_LEVEL_ERROR, "ITA_CHANGE_GEAR. ITA_ARG_OUT_OF_RANGE ret=%d, gear=%d ucFocusNumber=%d",
            ITA_ARG_OUT_OF_RANGE, gear, count);
        return ITA_ARG_OUT_OF_RANGE;
    }
    if (gear == m_manualGear) {
        log(LOG_LEVEL_WARN, "ITA_CHANGE_GEAR ITA_INACTIVE_CALL");
        return ITA_INACTIVE_CALL;
    }
    m_manualGear = gear;
    log(LOG_LEVEL_INFO, "ITA_CHANGE_GEAR. gear=%d ucFocusNumber=%d", gear, count);
    return 0;
}
