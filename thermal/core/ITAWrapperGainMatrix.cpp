// Gain matrix K from two bases: the collector takes raw frames while no
// shutter cycle runs, and saving turns a finished low and high base of one
// gear into K, installs it and writes it into the package of the range.
#include <cstring>
#include <mutex>
#include <new>

#include "CollectK.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "MTBase.h"
#include "Mt_Params.h"
#include "Parser.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {
constexpr int kInstanceTag = 3;
}  // namespace

int ITAWrapper::collectK(int gear, float blackTemp, ITACollectKFinish callback, void *user)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    // Refused before anything starts: a base registered here would collect
    // frames the image processing does not run for.
    if (isImageProcessOff) {
        log(LOG_LEVEL_ERROR, "collectK:Image processing cannot be turned off. ret=%d", ITA_INACTIVE_CALL);
        return ITA_INACTIVE_CALL;
    }
    if (m_collectK == nullptr) {
        m_collectK = new (std::nothrow) CollectK(m_width, m_height, m_cameraID);
        if (m_collectK == nullptr || !m_collectK->isReady()) {
            delete m_collectK;
            m_collectK = nullptr;
            return ITA_ALLOCATE_MEM_ERR;
        }
        m_collectK->setLogger(m_logger);
    }
    if (int ret = m_collectK->registryBaseInfo(gear, blackTemp, callback, user)) {
        return ret;
    }
    setShutterPolicy(false);
    return 0;
}

void ITAWrapper::collectKStep(short *frame)
{
    if (m_collectK == nullptr || !m_collectK->isCollectK()) {
        return;
    }
    const CollectK::BaseInfo *done = m_collectK->collectKData(frame);
    if (done != nullptr && done->callback != nullptr) {
        m_notices.cameraID = m_cameraID;
        m_notices.kDone = done->callback;
        m_notices.kGear = done->gear;
        m_notices.kBase = done->base;
        m_notices.kBytes = m_frameSize * static_cast<int>(sizeof(short));
        m_notices.kUser = done->user;
    }
}

int ITAWrapper::saveK(int gear, ITACollectKFinish callback, void *user)
{
    std::unique_lock<InstanceLock> guard(m_lock);
    if (gear < 0 || gear >= m_parser->getPH()->ucFocusNumber || m_mode != ITA_X16) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    if (m_collectK == nullptr || m_collectK->isSaveK(gear) != 0) {
        return ITA_ERROR;
    }
    // Without the write nothing of K could be kept: refused before K is made
    // or installed, so the bases stay for a save once it is registered.
    if (m_registry == nullptr || m_registry->WritePackageData == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    const int bytes = m_frameSize * static_cast<int>(sizeof(short));
    if (m_gainMat == nullptr) {
        m_gainMat = static_cast<unsigned short *>(porting_calloc_mem(m_frameSize, sizeof(short), kInstanceTag));
        if (m_gainMat == nullptr) {
            return ITA_ALLOCATE_MEM_ERR;
        }
    }
    std::memset(m_gainMat, 0, static_cast<size_t>(bytes));
    m_processor->getGainMat(m_collectK->getHighBase(), m_collectK->getLowBase(), m_gainMat, m_width, m_height);
    if (callback != nullptr) {
        // Outside the lock, so that the callback may call the library.
        guard.unlock();
        callback(m_cameraID, gear, m_gainMat, bytes, user);
        guard.lock();
    }
    if (m_mode == ITA_X16 || m_mode == ITA_MCU_X16) {
        m_processor->setCurrentK(m_gainMat, bytes);
    }
    const Mt_Params *p = params();
    const short fpa = p != nullptr ? mt_sat_short(static_cast<double>(p->realTimeFpaTemp) * 100.0) : 0;
    const int ret = m_parser->saveK(m_cameraID, m_gainMat, m_registry, gear, fpa);
    m_collectK->initCollectInit();
    log(LOG_LEVEL_INFO, "saveK finish!");
    return ret;
}
