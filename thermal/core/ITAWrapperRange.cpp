// Measuring-range changes. A change is asked for by ITA_SetMeasureRange, by a
// module's parameter line or by the TEC settings, and the next frame carries
// it out: the range's calibration data into force, the measurement and the
// image processor onto the range, the detector re-geared and a NUC.
//
// A range is promised only when its data can be read: a request of the caller
// reads it as the frame will (and keeps nothing), so a missing package file or
// flash image is the caller's error, not a range that reads as changed while
// the old curves go on measuring. When the frame's read fails all the same (a
// module's line asked, or the data went in between), the frame says so and the
// range reported returns to the one in force.
#include <mutex>

#include "CalibrationPackage.h"
#include "CorvelLog.h"
#include "DetectorWrapper.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "MTBase.h"
#include "Monitor.h"
#include "Parser.h"

ITAFieldAngle ITAWrapper::rangeLens() const
{
    if (const IMAGE_MEASURE_STRUCT *tec = tecParams()) {
        return static_cast<ITAFieldAngle>(tec->lens);
    }
    return static_cast<ITAFieldAngle>(params()->fieldType);
}

int ITAWrapper::readRangeData(ITARange range, ITAFieldAngle lens, bool commit)
{
    // A TEC module's data is the curve page its record names.
    if (const IMAGE_MEASURE_STRUCT *tec = tecParams()) {
        return m_parser->parseCurveData(m_cameraID, m_registry, lens, range, tec->gear, commit);
    }
    if (m_internalFlash > 0) {
        return m_parser->parseFlashPackage(m_cameraID, m_registry, range, commit);
    }
    return m_parser->parsePackageData(m_cameraID, m_registry, range, lens, commit);
}

int ITAWrapper::setMeasureRange(ITARange range)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (package_range_known(range) && range == m_range) {
        return ITA_INACTIVE_CALL;
    }
    const int ret = requestRange(range, rangeLens());
    if (ret == 0) {
        log(LOG_LEVEL_INFO, "setMeasureRange %d", range);
    }
    return ret;
}

int ITAWrapper::requestRange(int range, ITAFieldAngle lens)
{
    // A value outside the ranges names no package file and no defaults.
    int ret = package_range_known(range) ? 0 : ITA_ARG_OUT_OF_RANGE;
    // Before registration there is nothing to read through: registration
    // loads the range asked for.
    if (ret == 0 && m_registry != nullptr) {
        ret = readRangeData(static_cast<ITARange>(range), lens, false);
    }
    if (ret != 0) {
        log(LOG_LEVEL_ERROR, "setMeasureRange %d ret=%d", range, ret);
        return ret;
    }
    isChangingRange = true;
    m_range = static_cast<ITARange>(range);
    return 0;
}

void ITAWrapper::rangeFromLine(int range, int previous)
{
    // A line back on the range in force ends the refusal: when the module
    // names the refused range again later, its data may be there by then.
    if (range == m_range) {
        m_refusedRange = -1;
    }
    if (range == previous) {
        return;
    }
    // A module goes on reporting its range in every line: a range whose data
    // could not be read is not tried again at every frame while it does.
    if (range == m_refusedRange) {
        restoreMeasureRange(m_range);
        return;
    }
    m_range = static_cast<ITARange>(range);
    isChangingRange = true;
}

void ITAWrapper::restoreMeasureRange(ITARange range)
{
    // The measurement's range chooses its drift coefficients: it must be that
    // of the curves, not one a line named.
    Mt_Params *p = params();
    if (p != nullptr && p->mtType != range) {
        p->mtType = range;
        m_mt->refreshCoreParaInfo();
    }
}

void ITAWrapper::keepRangeInForce(int ret)
{
    log(LOG_LEVEL_ERROR, "changeRange range=%d ret=%d", m_range, ret);
    m_refusedRange = m_range;
    // With no data in force yet the request stays for a later registration.
    if (m_rangeInForce) {
        m_range = *m_rangeInForce;
        restoreMeasureRange(m_range);
    }
}

int ITAWrapper::withChangeResult(int frame, int change)
{
    // A failed change is told once: the range a module's lines go on naming
    // is not read again. The frame's own state (a shutter cycle, the first NUC
    // still to come) the next frames tell again, so the failure outranks it; a
    // fault of the frame itself (no result record, no memory) stays.
    const bool state = frame == 0 || frame == ITA_SHUTTER_CLOSING || frame == ITA_FIRST_NUC_NOT_FINISH;
    return change != 0 && state ? change : frame;
}

int ITAWrapper::changeRange()
{
    const int ret = takeRange();
    isChangingRange = false;
    return ret;
}

int ITAWrapper::takeRange()
{
    Mt_Params *p = params();
    const int ret = readRangeData(m_range, rangeLens(), true);
    if (ret != 0) {
        keepRangeInForce(ret);
        return ret;
    }
    m_rangeInForce = m_range;
    m_refusedRange = -1;
    const DATA_HEAD *head = m_parser->getPH();
    const auto lens = static_cast<ITAFieldAngle>(head->ucLensType);
    m_mt->loadData(head, m_parser->getFPArray(), m_parser->getCurves());
    m_mt->changeRange(m_range, lens);
    const auto configLens = m_parser->getLensType() != 0 ? static_cast<ITAFieldAngle>(p->reserved272) : lens;
    m_mt->loadConfig(m_config.mtConfig, m_config.mtConfigCount, m_range, configLens);
    m_processor->loadConfig(&m_config, m_range, lens);
    m_monitor->setFPAArray(m_parser->getFPArray(), head->ucFocusNumber, head->ucRes);
    int detector = 0;
    if (m_productType == 1 && m_detectorSPI != nullptr) {
        regearDetector(head->ucRes);
    }
    if (m_productType == 0 && m_detectorI2C != nullptr) {
        std::lock_guard<InstanceLock> bus(m_detectorLock);
        // A module left on the other range's settings measures with the wrong
        // gain: the frame says so.
        detector = m_detectorI2C->ChangeGears(m_range);
    }
    if (isBusy()) {
        isRangeNucPending = true;
    } else {
        m_monitor->nucManual(1);
    }
    m_currentGear = -1;
    if (isManualGear && m_manualGear == -1) {
        m_manualGear = 0;
    }
    if (m_mode == ITA_X16 || m_mode == ITA_Y16) {
        m_parser->parseCalibrateParam(m_cameraID, m_registry, m_range, p);
    }
    return detector;
}
