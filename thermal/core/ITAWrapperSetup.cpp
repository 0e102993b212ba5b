// Detector configuration and reports, each under the instance lock: a frame
// rewrites what they read or write.
#include <cstring>
#include <mutex>

#include "Brant120.h"
#include "DetectorWrapper.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "MTBase.h"
#include "Parser.h"

namespace {
constexpr int kMinClockHz = 1000000;
constexpr int kMaxSpiClockHz = 10000000;
constexpr int kMaxDetectorFps = 30;
constexpr int kMaxGears = 100;
constexpr char kLibraryVersion[] = "2.1.0.20250428";
}  // namespace

int ITAWrapper::configureDetector(int clock)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    std::lock_guard<InstanceLock> bus(m_detectorLock);
    if (clock < kMinClockHz) {
        log(LOG_LEVEL_ERROR, "configureDetector clock=%d ret=%d", clock, ITA_ARG_OUT_OF_RANGE);
        return ITA_ARG_OUT_OF_RANGE;
    }
    if (m_mode != ITA_X16) {
        return ITA_INACTIVE_CALL;
    }
    log(LOG_LEVEL_INFO, "configureDetector clock=%d %d %d %d", clock, m_detectorOption0, m_detectorOption1,
        m_detectorFps);
    if (m_productType == 0) {
        if (m_detectorI2C == nullptr) {
            return ITA_HAL_UNREGISTER;
        }
        const int ret = m_detectorI2C->DetectorInit(clock, m_detectorOption0, m_detectorOption1, m_detectorFps);
        // The range's settings are part of the bring-up: a module they did not
        // reach is not configured.
        const int gears = m_detectorI2C->ChangeGears(m_range);
        return ret != 0 ? ret : gears;
    }
    if (m_productType != 1) {
        return ITA_UNSUPPORT_OPERATION;
    }
    if (m_detectorSPI == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    if (clock > kMaxSpiClockHz) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    const DATA_HEAD *head = m_parser->getPH();
    // Without a package the detector block is all zeros: the driver's start-up
    // table and its default gear settings are programmed instead of zeros.
    const DATA_DETECTOR *block = m_parser->getGearPoints() > 0 ? m_parser->getDP() : nullptr;
    const int ret = m_detectorSPI->DetectorInit(clock, m_detectorOption0, m_detectorOption1, m_detectorFps, block);
    const int gears = m_detectorSPI->ChangeGears(m_range, head->ucGain, head->ucIntegration, head->ucRes, block, true);
    return ret != 0 ? ret : gears;
}

int ITAWrapper::detectorControl(ITADCType op, void *param)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (param == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // The argument is an int only for the known operations; any other is
    // accepted without reading it.
    switch (op) {
    case ITA_DETECTOR_OPTION0:
    case ITA_DETECTOR_OPTION1: {
        const int value = *static_cast<int *>(param);
        if (value != 0 && value != 1) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        (op == ITA_DETECTOR_OPTION0 ? m_detectorOption0 : m_detectorOption1) = static_cast<unsigned char>(value);
        return 0;
    }
    case ITA_DETECTOR_FRAMERATE: {
        const int value = *static_cast<int *>(param);
        if (value < 1 || value > kMaxDetectorFps) {
            return ITA_ARG_OUT_OF_RANGE;
        }
        m_detectorFps = static_cast<unsigned char>(value);
        maxFramerate = value;
        return 0;
    }
    }
    return 0;
}

int ITAWrapper::prepare(ITA_IMG_INFO *info)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    return prepareLocked(info);
}

int ITAWrapper::prepareLocked(ITA_IMG_INFO *info)
{
    log(LOG_LEVEL_INFO, "prepare mode=%d range=%d w=%d h=%d scale=%f cameraID=%d", m_mode, m_range, m_width,
        m_height, static_cast<double>(m_scale), m_cameraID);
    // A null record is refused rather than written through.
    if (info == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // Informational: the frame cycle sizes its buffers on the first frame.
    m_processor->getImageInfo(m_rotate, m_pixelFormat, info);
    return 0;
}

int ITAWrapper::getVersion(ITA_VERSION_INFO *info)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    // A null record is refused rather than written through.
    if (info == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    static_assert(sizeof kLibraryVersion <= sizeof info->version);
    std::memcpy(info->version, kLibraryVersion, sizeof kLibraryVersion);
    int ret = 0;
    const DATA_HEAD *head = m_parser->getPH();
    if (m_productType <= 1) {
        info->totalNumberOfGears = head->ucFocusNumber;
        if (head->ucFocusNumber == 0 || head->ucFocusNumber > kMaxGears) {
            ret = ITA_WRONG_PACKAGE_HEADER;
        }
    }
    info->totalNumberOfPalettes = m_processor->getPaletteNum();
    // The module code field need not be terminated in the package; the
    // report's copy always is, so it loses a 24th character.
    const size_t codeLen = strnlen(head->cModuleCode, sizeof info->moduleCode - 1);
    std::memcpy(info->moduleCode, head->cModuleCode, codeLen);
    info->moduleCode[codeLen] = '\0';
    const ITA_FUNCTION_CONFIG *conf = m_config.functionConfig;
    if (conf != nullptr && conf->versionNumber[0] != '\0') {
        static_assert(sizeof info->confVersion == sizeof conf->versionNumber);
        std::memcpy(info->confVersion, conf->versionNumber, sizeof info->confVersion);
    }
    info->productType = m_productType > 1 ? 1 : 0;
    // Zero until a module's flash block of the second layout has been read.
    m_parser->getCorrectionFactors(info->correctionFactors);
    return ret;
}

int ITAWrapper::getParamInfo(ITA_PARAM_INFO *info)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    // A null record is refused rather than written through.
    if (info == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    m_mt->getParamInfo(info);
    m_processor->getParamInfo(info);
    info->format = m_pixelFormat;
    info->palette = static_cast<ITAPaletteType>(m_palette);
    info->scale = m_scale;
    info->rotate = m_rotate;
    info->flip = m_flip;
    info->range = m_range;
    info->isAutoGear = !isManualGear;
    if (isManualGear) {
        info->fpaGear = m_currentGear;
    }
    info->isReverse = isReverse;
    info->isDebug = isDebug;
    info->isSubAvgB = isSubAvgB;
    info->drtType = m_processor->getDimmingType();
    info->equalLineType = m_processor->getEqualLineType();
    info->frameRate = userFps;
    info->coldHotStatus = coldHotStatus;
    return 0;
}
