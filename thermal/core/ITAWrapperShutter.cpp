// Shutter cycles and NUCs, run on the frame thread: close the shutter (after
// the module's own NUC for nucNow), skip the frames the shutter needs to
// settle, average four frames into the background, open the shutter again.
#include <cstring>
#include <mutex>

#include "Brant120.h"
#include "DetectorWrapper.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "MTBase.h"
#include "Monitor.h"
#include "porting.h"

namespace {
// Frames averaged into a background; the shutter opens after the last one.
constexpr int kBackgroundFrames = 4;
// The module settles this long after its NUC before frames are taken.
constexpr int kAfterNucMs = 200;
}  // namespace

void ITAWrapper::notify(ITA_EVENT_TYPE event)
{
    if (m_registry != nullptr && m_registry->NotifyEvent != nullptr) {
        m_registry->NotifyEvent(m_cameraID, event, nullptr, m_registry->userParam);
    }
}

// The cycles here ignore the result, so with no callback registered they still count frames and
// finish.
int ITAWrapper::shutterControl(ITA_SHUTTER_STATUS status)
{
    if (m_registry == nullptr || m_registry->ShutterControl == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    return m_registry->ShutterControl(m_cameraID, status, m_registry->userParam);
}

// Called with m_lock held and returns with it held. Other calls can change the instance during the
// wait, so state read before it may be stale afterwards.
void ITAWrapper::sleepOutsideLock(int ms)
{
    m_lock.unlock();
    porting_thread_sleep(ms);
    m_lock.lock();
}

// Elsewhere m_detectorLock is taken while m_lock is held. Here m_lock is released first and the
// inner block drops the bus before m_lock is taken again; waiting for m_lock with the bus held
// could deadlock against those callers.
void ITAWrapper::detectorNucOutsideLock()
{
    m_lock.unlock();
    {
        std::lock_guard<InstanceLock> bus(m_detectorLock);
        if (m_productType == 1 && m_detectorSPI != nullptr) {
            m_detectorSPI->DoNUC();
        }
        if (m_productType == 0 && m_detectorI2C != nullptr) {
            m_detectorI2C->DoNUC();
        }
    }
    m_lock.lock();
}

// Moves no shutter: it resets the counters and arms collection, so callers close the shutter and
// wait first. params() must not be null.
void ITAWrapper::closeShutterForBackground()
{
    m_collectBackground = true;
    backgroundCount = 0;
    skipCount = 0;
    params()->isCollectingB = 1;
}

int ITAWrapper::shutterNow()
{
    // A TEC module runs its shutter and background itself and reports them in
    // its parameter line: there is no shutter cycle here to start.
    if (params() == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    if (isBusy()) {
        log(LOG_LEVEL_WARN, "shutterNow:Shutter is busying.");
        return ITA_ERROR;
    }
    notify(ITA_SHUTTER_BEGIN);
    // Set before the wait gives up the lock, so a call that gets in meanwhile can see that a cycle
    // has begun.
    params()->isShutterBusy = 1;
    // m_anotherShutter goes 1 (armed), 2 (extra shutter requested after a NUC), 3 (that shutter
    // running) and back to 1 in finishBackground.
    if (m_anotherShutter == 2) {
        m_anotherShutter = 3;
    }
    log(LOG_LEVEL_INFO, "Close Shutter.");
    shutterControl(ITA_STATUS_CLOSE);
    sleepOutsideLock(m_shutterCloseDelay);
    closeShutterForBackground();
    m_mt->refreshShutterStatus(m_centerX16, m_mode);
    return 0;
}

int ITAWrapper::nucNow()
{
    if (params() == nullptr) {
        return ITA_UNSUPPORT_OPERATION;   // as shutterNow
    }
    if (isBusy()) {
        log(LOG_LEVEL_WARN, "nucNow:Shutter is busying.");
        return ITA_ERROR;
    }
    Mt_Params *p = params();
    if (m_mode == ITA_X16 || m_mode == ITA_FPGA_Y16) {
        notify(ITA_SHUTTER_BEGIN);
        // nucStatus is 1 while the module does its NUC and 2 once the background frames may
        // follow; finishBackground treats only 2 as the end of a NUC.
        nucStatus = 1;
        p->isShutterBusy = 1;
        log(LOG_LEVEL_INFO, "NUC Close Shutter.");
        shutterControl(ITA_STATUS_CLOSE);
        detectorNucOutsideLock();
        sleepOutsideLock(kAfterNucMs);
        closeShutterForBackground();
        nucStatus = 2;
        m_mt->refreshShutterStatus(m_centerX16, m_mode);
    } else if (m_mode == ITA_MCU_X16 && m_productType == 1) {
        // This branch arms no collection and leaves nucStatus alone; it records the pending NUC
        // and its start time.
        p->isShutterBusy = 1;
        m_mcuNucTime = m_frameTime;
        isMcuNucPending = true;
        shutterControl(ITA_STATUS_CLOSE);
        sleepOutsideLock(m_shutterCloseDelay);
        if (m_registry != nullptr && m_registry->DoNUC != nullptr) {
            m_registry->DoNUC(m_cameraID, m_registry->userParam);
        }
    } else if (m_mode == ITA_MCU_X16) {
        if (m_registry != nullptr && m_registry->DoNUC != nullptr) {
            m_registry->DoNUC(m_cameraID, m_registry->userParam);
        }
        nucStatus = 1;
        log(LOG_LEVEL_INFO, "DoNUC nucStatus=%d m_mode=%d", nucStatus, m_mode);
    }
    return 0;
}

// Takes one frame per call and returns 0 both while the cycle is running and when it ends.
int ITAWrapper::collectBackground(short *frame, int bytes)
{
    if (bytes < 1) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (m_mode == ITA_FPGA_Y16) {
        // The module builds its own background; the parameter line reports it.
        if (m_fpgaState == 0) {
            m_fpgaState = 1;
            m_fpgaTime = porting_get_ms();   // the parameter line's time-out counts from here
            if (isDebug) {
                log(LOG_LEVEL_DEBUG, "UartCmdSend CMD_UPDATE_BASE success!");
            }
        }
        if (m_fpgaState == 2) {
            openShutter();
            finishBackground();
        }
        return 0;
    }
    if (m_mode == ITA_Y16) {
        // Corrected frames: only counted.
        const int k = ++backgroundCount;
        if (k == kBackgroundFrames) {
            openShutter();
        }
        if (k >= shutterFrameNumber - m_bDelay) {
            finishBackground();
        }
        return 0;
    }
    ++skipCount;
    // With m_bDelay 3, calls 1 to 3 return here and the fourth frame is the first sample. Outside
    // ITA_X16, a cycle with nucStatus set skips nothing.
    if (skipCount <= m_bDelay && (m_mode == ITA_X16 || nucStatus == 0)) {
        if (isDebug) {
            log(LOG_LEVEL_DEBUG, "collectBackground:Skip frame count = %d", skipCount);
        }
        return 0;
    }
    int k = backgroundCount;
    if (k == 0) {
        std::memcpy(m_background, frame, sizeof(short) * static_cast<size_t>(m_frameSize));
        k = 1;
    } else if (k < kBackgroundFrames) {
        for (int i = 0; i < m_frameSize; ++i) {
            // A running halving, so later frames weigh more: 1/8, 1/8, 1/4, 1/2. Pixels 100, 104,
            // 108, 112 give 102, 105, then 108 (217 / 2 truncated), where a plain mean is 106. The
            // sum is an int because two shorts can exceed a short.
            m_background[i] = static_cast<short>((static_cast<int>(m_background[i]) + frame[i]) / 2);
        }
        // k still counts the frames before this one, so 3 means the fourth has just been blended
        // in. avgB is read after updateB so that it belongs to the new background.
        if (k == kBackgroundFrames - 1) {
            const int invalid = m_processor->updateB(m_background, m_frameSize * 2, nucStatus);
            avgB = m_processor->getAvgB();
            m_monitor->updateAVGB(avgB);
            if (invalid != 0) {
                ++m_repeatFailCount;
            } else if (m_repeatFailCount > 0) {
                log(LOG_LEVEL_INFO, "ITA_NUC_REPEAT_CORRECTION successful. %d", m_repeatFailCount);
                m_repeatFailCount = 0;
            }
            if (isDebug) {
                log(LOG_LEVEL_DEBUG, "updateB count = %d, avgB=%d", k, avgB);
            }
        }
        ++k;
    } else {
        // Frames after the fourth are only counted, while the opened shutter settles.
        ++k;
    }
    backgroundCount = k;
    // Here the count goes on, but neither the opening nor the finish is done by this method.
    if (m_mode == ITA_MCU_X16 && nucStatus == 2) {
        return 0;
    }
    if (k == kBackgroundFrames) {
        openShutter();
    }
    // Skipped frames count towards the total: with shutterFrameNumber 10 and m_bDelay 3, the
    // shutter opens at k = 4 and the cycle ends at k = 7, the tenth frame.
    if (k >= shutterFrameNumber - m_bDelay) {
        finishBackground();
    }
    return 0;
}

// Ends only the collecting flag; isShutterBusy stays set until finishBackground, through the wait
// without the lock.
void ITAWrapper::openShutter()
{
    if (isDebug) {
        log(LOG_LEVEL_DEBUG, "Shutter Open:shutterFrameNumber=%d %d CloseDelay=%d OpenDelay=%d", shutterFrameNumber,
            m_bDelay, m_shutterCloseDelay, m_shutterOpenDelay);
    }
    params()->isCollectingB = 0;
    shutterControl(ITA_STATUS_OPEN);
    sleepOutsideLock(m_shutterOpenDelay);
}

void ITAWrapper::finishBackground()
{
    if (isDebug) {
        log(LOG_LEVEL_DEBUG, "collectBackground:backgroundCount = %d", backgroundCount);
    }
    params()->isShutterBusy = 0;
    m_mt->refreshShutterStatus(m_centerX16, m_mode);
    m_collectBackground = false;
    backgroundCount = 0;
    skipCount = 0;
    m_fpgaState = 0;
    m_fpgaFlag = false;
    m_fpgaTime = 0;
    if (nucStatus == 2) {
        nucStatus = 0;
        isFirstNucPending = false;
        // Invalid backgrounds in a row count 1, 2, 3: the first two request another NUC, the third
        // gives up and clears the count. While repeating is enabled, the extra shutter below is
        // not requested.
        if (m_repeatCorrection != 0) {
            if (m_repeatFailCount > 2) {
                log(LOG_LEVEL_INFO, "ITA_NUC_REPEAT_CORRECTION failed. %d %d", m_repeatFailCount, m_repeatCorrection);
                m_repeatFailCount = 0;
            } else if (m_repeatFailCount > 0) {
                log(LOG_LEVEL_INFO, "Make another nuc after NUC is completed. %d %d", m_repeatFailCount,
                    m_repeatCorrection);
                m_monitor->nucManual(1);
            }
        } else if (m_anotherShutter == 1) {
            log(LOG_LEVEL_INFO, "Make another shutter after NUC is completed. %d", m_anotherShutter);
            m_anotherShutter = 2;
            m_monitor->shutterManual(1);
        }
    }
    // Reached after the NUC branch, which sets 2 at most, so a request made just above is not
    // taken for a completed one.
    if (m_anotherShutter == 3) {
        m_anotherShutter = 1;
        if (isDebug) {
            log(LOG_LEVEL_DEBUG, "Make another shutter done. %d", m_anotherShutter);
        }
    }
    notify(ITA_SHUTTER_END);
    m_frameTime = porting_get_ms();
}
