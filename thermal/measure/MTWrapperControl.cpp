// Parameter get/set of the measurement front end.
#include <cmath>
#include <cstring>

#include "ControlValue.h"
#include "CorvelLog.h"
#include "ERROR.h"
#include "MTWrapper.h"
#include "SaturatingCast.h"

// The switch mostly just selects a target field, its limits and what else is needed; the shared
// code after it checks, stores and refreshes. The read operations finish inside the switch.
// Depending on the operation, value is the input or the output buffer, and it must be large enough
// for the type in question.
int MTWrapper::parametersControl(ITAMCType op, void *value)
{
    if (!value) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "MTWrapper::parametersControl ret=%d", ITA_NULL_PTR_ERR);
        return ITA_NULL_PTR_ERR;
    }
    if (m_params.isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "measureControl op=%d", op);
    Mt_Params &p = m_params;
    uint8_t *switchField = nullptr;
    float *floatField = nullptr;
    // Infinite limits mean that the operation has no range of its own; the finite check further
    // down still refuses an infinite value.
    float lo = -INFINITY, hi = INFINITY;
    // loOpen excludes the lower limit itself, needCore refuses the operation before a package is
    // loaded, and rechoose has the core pick its drift coefficients again after the write. An
    // operation that sets rechoose must set needCore too, since the refresh uses m_core without
    // another test.
    bool loOpen = false, needCore = false, rechoose = false;
    switch (op) {
    case ITA_SET_DISTANCE: floatField = &p.distance, lo = 0.0f, loOpen = true, hi = 10000.0f; break;
    // Emissivity must lie above 0 and may reach 1: 0.0 is refused, 1.0 is accepted. Transmittance
    // and humidity follow the same rule.
    case ITA_SET_EMISS: floatField = &p.emiss, lo = 0.0f, loOpen = true, hi = 1.0f; break;
    case ITA_SET_TRANSMIT: floatField = &p.transmit, lo = 0.0f, loOpen = true, hi = 1.0f; break;
    case ITA_REFLECT_TEMP: floatField = &p.reflectTemp; break;
    case ITA_SET_ENVIRON: floatField = &p.environTemp, lo = -10000.0f, hi = 10000.0f; break;
    case ITA_SET_HUMI: floatField = &p.humidity, lo = 0.0f, loOpen = true, hi = 1.0f; break;
    case ITA_LOW_LENS_CORR_K: floatField = &p.lowLensCorrK, needCore = rechoose = true; break;
    case ITA_HIGH_LENS_CORR_K: floatField = &p.highLensCorrK, needCore = rechoose = true; break;
    case ITA_OTHER_LENS_CORR_K: floatField = &p.lensCorrK, needCore = rechoose = true; break;
    case ITA_LOW_SHUTTER_CORR_K: floatField = &p.lowShutterCorrK, needCore = rechoose = true; break;
    case ITA_HIGH_SHUTTER_CORR_K: floatField = &p.highShutterCorrK, needCore = rechoose = true; break;
    case ITA_OTHER_SHUTTER_CORR_K: floatField = &p.shutterCorrK, needCore = rechoose = true; break;
    case ITA_SET_TRANS_TEMP: floatField = &p.transTemp, needCore = true; break;
    case ITA_SET_EXTRA_TRANS_TEMP: floatField = &p.extraTransTemp, needCore = true; break;
    case ITA_SET_EXTRA_TRANSMIT: floatField = &p.extraTransmit, needCore = true; break;
    case ITA_ENVIRON_CORR: switchField = &p.environCorr; break;
    case ITA_LENS_CORR: switchField = &p.lensCorr; break;
    case ITA_DISTANCE_COMPEN: switchField = &p.distanceCompen; break;
    case ITA_EMISS_CORR: switchField = &p.emissCorr; break;
    case ITA_TRANS_CORR: switchField = &p.transCorr; break;
    case ITA_EXTRA_TRANS_CORR: switchField = &p.extraTransCorr, needCore = true; break;
    case ITA_SHUTTER_CORR: switchField = &p.shutterCorr; break;
    case ITA_HUMI_CORR: switchField = &p.humiCorr; break;
    case ITA_TEMP_CORR: switchField = &p.tempCorr; break;
    case ITA_GET_ENVIRON: {
        float ambient = p.environTemp;
        // An ambient temperature set by the user takes precedence and needs no core. Otherwise the
        // core is asked, with the record's value as the starting content of the variable.
        if (!m_userAmbient) {
            if (!m_core)
                return ITA_MT_NOT_READY;
            m_core->GetEnvirTemp(ambient);
        }
        // Copied bytewise because value is an untyped pointer whose alignment is not known.
        std::memcpy(value, &ambient, sizeof ambient);
        return 0;
    }
    case ITA_GET_FPA_TEMP:
        std::memcpy(value, &p.realTimeFpaTemp, sizeof p.realTimeFpaTemp);
        return 0;
    case ITA_CENTRAL_TEMPER:
        return m_centre.mean(value);
    // These operations report success without touching value, so a return of 0 does not prove that
    // the operation was carried out.
    default:   // ITA_SUB_AVGB, ITA_GET_AVGB and unknown operations: the instance's
        return 0;
    }

    // Comes before any write, so an operation refused for lack of a core leaves the record
    // unchanged.
    if (needCore && !m_core)
        return ITA_MT_NOT_READY;
    // Switch operations end here. Every operation that gets past this line has set floatField,
    // which a new case in the switch must respect.
    if (switchField)
        return read_switch(value, *switchField) ? 0 : ITA_ARG_OUT_OF_RANGE;
    const float v = read_float(value);
    // Not-a-number passes every ordered comparison's negation, so refuse it first.
    if (!std::isfinite(v) || (loOpen ? !(v > lo) : !(v >= lo)) || !(v <= hi))
        return ITA_ARG_OUT_OF_RANGE;
    *floatField = v;
    // Set only once the value has been accepted; from then on ITA_GET_ENVIRON answers with the
    // stored temperature instead of asking the core.
    if (op == ITA_SET_ENVIRON)
        m_userAmbient = 1;
    if (rechoose)
        m_core->RefreshCorrK();
    return 0;
}

// Stores one calibration value chosen by type. Types not listed are ignored without any report,
// and the core is not called.
void MTWrapper::setKFB(ITACalibrateType type, float value)
{
    // A value that is not a number would make every conversion one: ignored.
    if (!std::isfinite(value))
        return;
    Mt_Params &p = m_params;
    // The type itself is the index, so this order must follow the enumeration, with
    // ITA_NEAR_KF_AUTO at 0 and ITA_FAR_B_MANUAL at 7. Reordering either side would store a factor
    // in the wrong field.
    float *kfb[] = {&p.nearKFAuto,   &p.nearBAuto,   &p.farKFAuto,   &p.farBAuto,
                    &p.nearKFManual, &p.nearBManual, &p.farKFManual, &p.farBManual};
    if (type >= ITA_NEAR_KF_AUTO && type <= ITA_FAR_B_MANUAL)
        *kfb[type] = value;
    else if (type == ITA_KF)
        p.fKf = value;
    else if (type == ITA_DELTA_Y16Z)
        p.sDeltaY16 = mt_sat_short(static_cast<double>(value));
    else if (type == ITA_DELTA_Y16J_A)
        p.fDeltaY16jA = value;
    else if (type == ITA_DELTA_Y16J_B)
        p.fDeltaY16jB = value;
    else if (type == ITA_DELTA_Y16J_C)
        p.fDeltaY16jC = value;
}

// Replaces the user settings as a unit and needs a loaded package. The record comes by value, so
// the values checked are the ones stored. Only finiteness is tested here; keeping distance,
// emissivity and the like within their ranges is up to the caller.
int MTWrapper::setMeasureInfo(ITA_MEASURE_INFO info)
{
    if (!m_core)
        return ITA_MT_NOT_READY;
    // Holds all 24 floats of the record. A float added to ITA_MEASURE_INFO has to be entered here,
    // in the copy below and in getMeasureInfo; sDeltaY16 and the switches are absent because every
    // bit pattern of an integer is a number.
    const float floats[] = {info.nearKFAuto,   info.nearBAuto,      info.farKFAuto,    info.farBAuto,
                            info.nearKFManual, info.nearBManual,    info.farKFManual,  info.farBManual,
                            info.highShutterCorrK, info.lowShutterCorrK, info.shutterCorrK,
                            info.highLensCorrK, info.lowLensCorrK,  info.lensCorrK,    info.distance,
                            info.emiss,        info.transmit,       info.humidity,     info.reflectTemp,
                            info.correctDistance, info.fKf,         info.fDeltaY16jA,  info.fDeltaY16jB,
                            info.fDeltaY16jC};
    // A value that is not a number would make every conversion one: the whole
    // record is refused, nothing of it applied.
    for (float v : floats) {
        if (!std::isfinite(v))
            return ITA_ARG_OUT_OF_RANGE;
    }
    Mt_Params &p = m_params;
    p.distanceCompen = info.distanceCompen;
    p.emissCorr = info.emissCorr;
    p.transCorr = info.transCorr;
    p.humiCorr = info.humiCorr;
    p.nearKFAuto = info.nearKFAuto, p.nearBAuto = info.nearBAuto;
    p.farKFAuto = info.farKFAuto, p.farBAuto = info.farBAuto;
    p.nearKFManual = info.nearKFManual, p.nearBManual = info.nearBManual;
    p.farKFManual = info.farKFManual, p.farBManual = info.farBManual;
    p.highShutterCorrK = info.highShutterCorrK, p.lowShutterCorrK = info.lowShutterCorrK;
    p.shutterCorrK = info.shutterCorrK;
    p.highLensCorrK = info.highLensCorrK, p.lowLensCorrK = info.lowLensCorrK, p.lensCorrK = info.lensCorrK;
    p.distance = info.distance, p.emiss = info.emiss, p.transmit = info.transmit;
    p.humidity = info.humidity, p.reflectTemp = info.reflectTemp, p.correctDistance = info.correctDistance;
    p.fKf = info.fKf;
    p.sDeltaY16 = info.sDeltaY16;
    p.fDeltaY16jA = info.fDeltaY16jA, p.fDeltaY16jB = info.fDeltaY16jB, p.fDeltaY16jC = info.fDeltaY16jC;
    // One refresh after all the writes is enough, as the shutter and lens factors have all been
    // replaced by now.
    m_core->RefreshCorrK();
    return 0;
}

// Works without a core, since it reads only the record. A null pointer is ignored.
void MTWrapper::getMeasureInfo(ITA_MEASURE_INFO *info) const
{
    if (!info)
        return;
    const Mt_Params &p = m_params;
    // Zeroes the bytes that no assignment below reaches, such as those between sDeltaY16 and
    // fDeltaY16jA, so the caller does not receive leftovers of its own buffer.
    std::memset(info, 0, sizeof *info);
    info->distanceCompen = p.distanceCompen;
    info->emissCorr = p.emissCorr;
    info->transCorr = p.transCorr;
    info->humiCorr = p.humiCorr;
    info->nearKFAuto = p.nearKFAuto, info->nearBAuto = p.nearBAuto;
    info->farKFAuto = p.farKFAuto, info->farBAuto = p.farBAuto;
    info->nearKFManual = p.nearKFManual, info->nearBManual = p.nearBManual;
    info->farKFManual = p.farKFManual, info->farBManual = p.farBManual;
    info->highShutterCorrK = p.highShutterCorrK, info->lowShutterCorrK = p.lowShutterCorrK;
    info->shutterCorrK = p.shutterCorrK;
    info->highLensCorrK = p.highLensCorrK, info->lowLensCorrK = p.lowLensCorrK;
    info->lensCorrK = p.lensCorrK;
    info->distance = p.distance, info->emiss = p.emiss, info->transmit = p.transmit;
    info->humidity = p.humidity, info->reflectTemp = p.reflectTemp;
    info->correctDistance = p.correctDistance;
    info->fKf = p.fKf;
    info->sDeltaY16 = p.sDeltaY16;
    info->fDeltaY16jA = p.fDeltaY16jA, info->fDeltaY16jB = p.fDeltaY16jB, info->fDeltaY16jC = p.fDeltaY16jC;
}

// Reports settings together with live state such as the gear and the housing temperatures. The
// structure is not cleared first, so members without an assignment here keep what the caller had
// in them.
void MTWrapper::getParamInfo(ITA_PARAM_INFO *info)
{
    if (!info)
        return;
    const Mt_Params &p = m_params;
    // The record stores switches as bytes while the structure uses the enumeration, hence the
    // explicit cast; the number itself is passed on unchanged.
    auto sw = [](uint8_t v) { return static_cast<ITA_SWITCH>(v); };
    info->fpaGear = p.fpaGear;
    info->distance = p.distance, info->emiss = p.emiss, info->transmit = p.transmit;
    info->reflectTemp = p.reflectTemp;
    info->environCorr = sw(p.environCorr), info->lensCorr = sw(p.lensCorr);
    info->distanceCompen = sw(p.distanceCompen), info->emissCorr = sw(p.emissCorr);
    info->transCorr = sw(p.transCorr);
    info->lowLensCorrK = p.lowLensCorrK, info->highLensCorrK = p.highLensCorrK, info->lensCorrK = p.lensCorrK;
    info->shutterCorr = sw(p.shutterCorr);
    info->lowShutterCorrK = p.lowShutterCorrK, info->highShutterCorrK = p.highShutterCorrK;
    info->shutterCorrK = p.shutterCorrK;
    info->nearKFAuto = p.nearKFAuto, info->nearBAuto = p.nearBAuto;
    info->farKFAuto = p.farKFAuto, info->farBAuto = p.farBAuto;
    info->nearKFManual = p.nearKFManual, info->nearBManual = p.nearBManual;
    info->farKFManual = p.farKFManual, info->farBManual = p.farBManual;
    info->orinalShutterTemp = p.orinalShutterTemp, info->currentShutterTemp = p.currentShutterTemp;
    info->realTimeShutterTemp = p.realTimeShutterTemp, info->realTimeLensTemp = p.realTimeLensTemp;
    info->currentLensTemp = p.currentLensTemp, info->realTimeFpaTemp = p.realTimeFpaTemp;
    info->humidity = p.humidity;
    info->fKf = p.fKf;
    info->sDeltaY16 = p.sDeltaY16;
    info->fDeltaY16jA = p.fDeltaY16jA, info->fDeltaY16jB = p.fDeltaY16jB, info->fDeltaY16jC = p.fDeltaY16jC;
}

// The fit of reference points belongs to the modules with thermo-electric
// stabilisation; these modules calibrate through the KF/B fits instead.
int MTWrapper::AutoCorrectTemp(float *, short *, int) { return ITA_UNSUPPORT_OPERATION; }
