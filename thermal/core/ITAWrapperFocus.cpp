// Focusing operations of the instance: the interceptor of the motor-lens
// autofocus, and the hall-sensor lens with its laser, reached by no exported
// function other than ITA_AddInterceptor.
#include <new>

#include "AutoFocus.h"
#include "CInfraredAF.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "Parser.h"

// Keeps the hall-sensor lens behind one pointer, m_laserAF, which also serves as the sign that
// registration succeeded. laserAFRegister must create that object first; until then the sweeps,
// calibrations and settings return ITA_HAL_UNREGISTER and do nothing. The interceptor goes to
// m_autoFocus instead and needs no registration. No method here takes the instance lock.
int ITAWrapper::addInterceptor(ITAInterceptor interceptor) { return m_autoFocus->addInterceptor(interceptor); }

int ITAWrapper::laserAFRegister(ITA_LASERAF_REGISTRY *registry)
{
    // A second registration is refused and the first object stays. A failed attempt leaves the
    // pointer null, so it can be repeated.
    if (m_laserAF != nullptr) {
        return ITA_INACTIVE_CALL;
    }
    // Every sweep calls every one of the six callbacks.
    if (registry == nullptr || registry->ReadAFTable == nullptr || registry->MoveHall == nullptr ||
        registry->GetClarity == nullptr || registry->GetLaserDistance == nullptr || registry->StopLens == nullptr ||
        registry->GetHall == nullptr) {
        log(LOG_LEVEL_ERROR, "laserAFRegister ret=%d", ITA_NULL_PTR_ERR);
        return ITA_NULL_PTR_ERR;
    }
    const auto lens = static_cast<ITAFieldAngle>(m_parser->getPH()->ucLensType);
    m_laserAF = new (std::nothrow) CInfraredAF(m_cameraID, registry, lens);
    // The nothrow form covers only the object's own memory, so isReady() is asked as well.
    // Deleting null is harmless, which lets both failures share this path.
    if (m_laserAF == nullptr || !m_laserAF->isReady()) {
        delete m_laserAF;
        m_laserAF = nullptr;
        log(LOG_LEVEL_ERROR, "laserAFRegister ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    return 0;
}

int ITAWrapper::laserAF()
{
    if (m_laserAF == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    // No result is taken from LDAF(): the 0 below says that it ran, not that focus was found.
    m_laserAF->LDAF();
    return 0;
}

int ITAWrapper::contrastAF()
{
    if (m_laserAF == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    m_laserAF->CAF();
    return 0;
}

int ITAWrapper::calibrateAF(ITAAFCalibrate type, int *result)
{
    if (m_laserAF == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    if (result == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    switch (type) {
    case ITA_AF_CALIBRATE_DIFF:
        return m_laserAF->DiffCalibrateAF(result);
    case ITA_AF_CALIBRATE_LASER:
        return m_laserAF->LaserCalibrateAF(result);
    default:
        return ITA_UNSUPPORT_OPERATION;
    }
}

int ITAWrapper::setInfoAF(ITAAFInfo type, void *info)
{
    if (m_laserAF == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    // The casts cannot check info: it must point to the struct that belongs to type.
    switch (type) {
    case ITA_AF_INFO_BASE:
        return m_laserAF->FocusBaseInfoSet(static_cast<ITA_FOCUS_BASE_CFG *>(info));
    case ITA_AF_INFO_LASER:
        return m_laserAF->FocusLaserInfoset(static_cast<ITA_FOCUS_LASER_CFG *>(info));
    case ITA_AF_INFO_CONTRAST:
        return m_laserAF->FocusContrastInfoset(static_cast<ITA_FOCUS_CONTRAST_CFG *>(info));
    default:
        return ITA_UNSUPPORT_OPERATION;
    }
}
