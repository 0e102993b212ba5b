// ITA_Debugger: debug switch, log file and mode, snapshots, memory and timing
// reports.
#include <mutex>

#include "Brant120.h"
#include "DetectorWrapper.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "MTBase.h"
#include "porting.h"

// Routes a debug request by its operation code and reads param accordingly: as an int, as a path
// string, or as an int to fill. The null check comes before the instance lock; everything after
// it, calls into the image processor included, runs under that lock. Values are checked before
// they are stored, so a refused one leaves the old setting in place. An unknown operation with a
// non-null param returns 0 and changes nothing.
int ITAWrapper::debugger(ITADebugType op, void *param)
{
    // These three pass param on unread to the image processor, so a null is not refused here.
    const bool needsArgument = op != ITA_SNAPSHOT && op != ITA_START_RECORD && op != ITA_STOP_RECORD;
    if (param == nullptr && needsArgument) {
        log(LOG_LEVEL_ERROR, "debugger ret=%d", ITA_NULL_PTR_ERR);
        return ITA_NULL_PTR_ERR;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    switch (op) {
    case ITA_SET_DEBUGGING: {
        const int value = *static_cast<int *>(param);
        if (value < 0 || value > 1) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        log(LOG_LEVEL_INFO, "debugger op=%d %d", op, value);
        isDebug = value == 1;
        if (Mt_Params *p = params()) {
            p->isDebug = static_cast<uint8_t>(value);
        } else if (IMAGE_MEASURE_STRUCT *tec = tecParams()) {
            tec->isDebug = static_cast<uint8_t>(value);
        }
        // Taken inside the instance lock: a thread that took the two in the opposite order could
        // deadlock with this one.
        std::lock_guard<InstanceLock> bus(m_detectorLock);
        if (m_detectorSPI != nullptr) {
            m_detectorSPI->setDebug(isDebug);
        }
        if (m_detectorI2C != nullptr) {
            m_detectorI2C->setDebug(isDebug);
        }
        return 0;
    }
    case ITA_DEBUGGING_PATH: {
        const auto *path = static_cast<const char *>(param);
        // Checked before the logger gets it, so on failure the logger keeps its former path.
        const int ret = m_debugger.checkPath(path);
        if (ret != 0) {
            log(LOG_LEVEL_ERROR, "ITA_DEBUGGING_PATH ret=%d", ret);
            return ret;
        }
        m_logger->setPath(path);
        m_debugger.control(op, path);
        log(LOG_LEVEL_INFO, "debugger op=%d %s", op, path);
        return 0;
    }
    case ITA_DEBUGGING_MODE: {
        const int value = *static_cast<int *>(param);
        if (value < DBG_MODE_FILE || value > DBG_MODE_CALLBACK_FILE) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        log(LOG_LEVEL_INFO, "debugger op=%d %d", op, value);
        m_logger->setMode(static_cast<DBG_MODE_T>(value));
        return 0;
    }
    case ITA_SNAPSHOT:
    case ITA_START_RECORD:
    case ITA_STOP_RECORD:
        return m_processor->control(op, param);
    case ITA_MEMORY_USAGE: {
        // Read once before the loop: each per-tag line repeats this same total, which is also what
        // the caller receives.
        const int32_t sum = portingMemoryInUse();
        if (isDebug) {
            for (int tag = 0; tag < PORTING_TAG_COUNT; ++tag) {
                log(LOG_LEVEL_DEBUG, "ITA_MEMORY_USAGE %d %d sum=%d", tag, g_memArray[tag], sum);
            }
        }
        *static_cast<int *>(param) = sum;
        return 0;
    }
    case ITA_ISP_CONSUME:
        *static_cast<int *>(param) = m_ispTime;
        return 0;
    case ITA_SET_ALGORCOSTTIME: {
        const int value = *static_cast<int *>(param);
        if (value < 0 || value > 1) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        return m_processor->setAlgorCostSwitch(value == 1);
    }
    default:
        return 0;
    }
}
