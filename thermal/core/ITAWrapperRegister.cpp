// Registration of the callback table: configuration text, detector driver,
// calibration package and the state loaded from it.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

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
// Default shutter schedule: seconds since the first NUC and the period from then on.
constexpr unsigned kBootTime1 = 3600;
constexpr unsigned kPeriod1 = 30;
constexpr unsigned kBootTime2 = 7200;
constexpr unsigned kPeriod2 = 60;
constexpr unsigned kBootTime3 = 7200;
constexpr unsigned kPeriod3 = 90;
}  // namespace

int ITAWrapper::setRegister(ITA_REGISTRY *registry)
{
    // %#x of the low 32 bits: the address as the 32-bit target prints it.
    const auto address = static_cast<unsigned>(reinterpret_cast<uintptr_t>(registry));
    if (registry == nullptr) {
        log(LOG_LEVEL_ERROR, "setRegister %#x", address);
        return ITA_NULL_PTR_ERR;
    }
    log(LOG_LEVEL_INFO, "setRegister %#x", address);
    std::lock_guard<InstanceLock> guard(m_lock);
    // The detector drivers read the copied table and may be made here.
    std::lock_guard<InstanceLock> bus(m_detectorLock);
    if (registry->OutputLog != nullptr) {
        m_logger->registerOutputFunc(registry->OutputLog, m_cameraID, registry->userParam);
    }
    // The caller's table need not outlive the call. Copied by sizeof: the table
    // is 26 callbacks and a pointer, 108 bytes only where pointers are 4 bytes.
    if (m_registry == nullptr) {
        m_registry = static_cast<ITA_REGISTRY *>(porting_calloc_mem(1, sizeof(ITA_REGISTRY), kInstanceTag));
        if (m_registry == nullptr) {
            return ITA_ALLOCATE_MEM_ERR;
        }
    }
    std::memcpy(m_registry, registry, sizeof(ITA_REGISTRY));

    bool configMemory = true;
    bool periodsSet = false;
    if (m_registry->ReadConfig != nullptr) {
        configMemory = readConfigText(&periodsSet);
    }
    if (!periodsSet) {
        m_monitor->setShutterParam(kBootTime1, kPeriod1, kBootTime2, kPeriod2, kBootTime3, kPeriod3);
    }
    if (!createDetectorDriver()) {
        log(LOG_LEVEL_ERROR, "setRegister ret=%d", ITA_OUT_OF_MEMORY);
        return ITA_OUT_OF_MEMORY;
    }

    int ret = loadCalibration();
    if (ret == 0) {
        m_rangeInForce = m_range;
        // A measurement core that could not be made is this registration's
        // failure too, not a success without temperatures.
        ret = m_mt->loadData(m_parser->getPH(), m_parser->getFPArray(), m_parser->getCurves());
        if (ret == 0 && m_productType <= 1) {
            const DATA_HEAD *head = m_parser->getPH();
            m_monitor->setFPAArray(m_parser->getFPArray(), head->ucFocusNumber, head->ucRes);
        }
    }
    // An empty configuration leaves the defaults of both.
    const auto lens = static_cast<ITAFieldAngle>(m_parser->getPH()->ucLensType);
    m_mt->loadConfig(m_config.mtConfig, m_config.mtConfigCount, m_range, lens);
    m_processor->loadConfig(&m_config, m_range, lens);
    if ((m_mode == ITA_X16 || m_mode == ITA_Y16) && m_mt->getMtParams() != nullptr) {
        m_parser->parseCalibrateParam(m_cameraID, m_registry, m_range, m_mt->getMtParams());
    }
    // A registry without the focus motor leaves the autofocus without one.
    m_autoFocus->setRegister(m_registry, m_cameraID);
    m_parser->isColdOrHot(m_cameraID, m_registry, m_mt->getMtParams(), m_coldHotDelay, &coldHotStatus);
    if (ret == 0 && !configMemory) {
        ret = ITA_OUT_OF_MEMORY;
    }
    return ret;
}

bool ITAWrapper::readConfigText(bool *periodsSet)
{
    unsigned char *buffer = m_parser->getConfBuf();
    if (buffer == nullptr) {
        log(LOG_LEVEL_ERROR, "ReadConfig ret=%d", ITA_ALLOCATE_MEM_ERR);
        return false;
    }
    int length = 0;
    int ret = m_registry->ReadConfig(m_cameraID, buffer, Parser::CONFIG_BUFFER_LEN, &length, m_registry->userParam);
    if (ret != 0 || length < 1) {
        log(LOG_LEVEL_WARN, "ReadConfig failed. product=%d %d %d %d", m_productType, ret, length, m_cameraID);
        m_parser->releaseConfBuf();
        return true;
    }
    // A registration repeated with a new text replaces the configuration:
    // appended entries would leave the first text's entries winning.
    ITA_CONFIG config{};
    ret = m_parser->parseConfig(buffer, length, &config);
    m_parser->releaseConfBuf();
    if (ret != 0) {
        log(LOG_LEVEL_ERROR, "parseConfig ret=%d", ret);
        Parser::releaseConfig(&config);
        return ret != ITA_ALLOCATE_MEM_ERR;
    }
    Parser::releaseConfig(&m_config);
    m_config = config;
    *periodsSet = m_config.functionConfig != nullptr && applyFunctionConfig(*m_config.functionConfig);
    log(LOG_LEVEL_INFO, "ReadConfig OK. product=%d", m_productType);
    return true;
}

bool ITAWrapper::createDetectorDriver()
{
    // Only raw-frame mode drives the module itself; each driver is made once.
    if (m_mode != ITA_X16) {
        return true;
    }
    const ITA_REGISTRY *r = m_registry;
    if (m_productType == 0 && m_detectorI2C == nullptr && r->I2COpen != nullptr && r->I2CClose != nullptr &&
        r->I2CRead != nullptr && r->I2CWrite != nullptr) {
        m_detectorI2C = new (std::nothrow) DetectorWrapper(m_registry, m_cameraID, m_range);
        if (m_detectorI2C == nullptr) {
            return false;
        }
        m_detectorI2C->setLogger(m_logger);
        m_detectorI2C->setDebug(isDebug);
    }
    if (m_productType == 1 && m_detectorSPI == nullptr && m_registry->SPITransmit != nullptr &&
        m_registry->SPIWrite != nullptr) {
        m_detectorSPI = new (std::nothrow) Brant120(m_registry, m_cameraID, m_range);
        if (m_detectorSPI == nullptr) {
            return false;
        }
        m_detectorSPI->setLogger(m_logger);
        m_detectorSPI->setDebug(isDebug);
    }
    return true;
}

int ITAWrapper::loadCalibration()
{
    if (m_internalFlash <= 0 && m_productType > 1) {
        const IMAGE_MEASURE_STRUCT *tec = tecParams();
        if (tec == nullptr) {
            return ITA_UNSUPPORT_OPERATION;   // no TEC measurement could be made
        }
        const int ret = m_parser->parseCurveData(m_cameraID, m_registry, static_cast<ITAFieldAngle>(tec->lens),
                                                 m_range, tec->gear);
        if (ret != 0) {
            log(LOG_LEVEL_ERROR, "parseCurveData ret=%d", ret);
        }
        return ret;
    }
    // A switch value below 1 leaves the packages to the callbacks, as the
    // parser ignores it too.
    const int ret = m_internalFlash > 0 ? m_parser->parseFlashPackage(m_cameraID, m_registry, m_range)
                                        : m_parser->parsePackageData(m_cameraID, m_registry, m_range, ITA_ANGLE_25);
    if (ret != 0) {
        log(LOG_LEVEL_ERROR, "parsePackageData ret=%d", ret);
    }
    return ret;
}
