#include "CMeasureTempCore.h"

#include <algorithm>
#include <cmath>

#include "CorvelLog.h"
#include "ERROR.h"
#include "porting.h"
#include "SaturatingCast.h"
#include "nEmissCurve.h"

namespace {

constexpr int kLensAngle90 = 4;   // ITA_ANGLE_90: body lens, near curve
constexpr int kLensAngle50 = 3;   // ITA_ANGLE_50: near/far mix
constexpr int kHumanBody = 0;     // ITA_HUMAN_BODY

// Ambient correction of the body range, degrees C added for an ambient a.
float environOffset(float a)
{
    auto clamp = [](float v) { return v < -3.0f ? -3.0f : (v > 1.8f ? 1.8f : v); };
    if (a < 18.0f)
        return -2.7654f;
    if (a < 31.0f)
        return clamp(0.2047f * a - 6.45f);
    if (a <= 36.0f)
        return 0.0f;
    if (a <= 43.0f)
        return clamp(0.2286f * a - 8.229f);
    return 1.6007996f;
}

}  // namespace

CMeasureTempCore::CMeasureTempCore(Mt_Params *params, int width, int height, short *curves)
    : m_width(width), m_height(height), m_size(width * height), m_curves(curves), m_params(params)
{
    RefreshCorrK();
}

CMeasureTempCore::~CMeasureTempCore()
{
    if (m_table)
        porting_free_mem(m_table);
    if (m_sortBuffer)
        porting_free_mem(m_sortBuffer);
    if (m_tableCurves)
        porting_free_mem(m_tableCurves);
}

void CMeasureTempCore::reload(Mt_Params *params, short *curves)
{
    m_params = params;
    m_curves = curves;
}

int CMeasureTempCore::curveCeiling(const short *curve, int len, int v)
{
    if (v <= curve[0])
        return 0;
    if (v >= curve[len - 1])
        return len;
    // First entry above v in 1..len-1 by a branch-free binary search: the curves
    // rise with temperature, so this is the first such entry of a forward scan.
    const short *base = curve + 1;
    int n = len - 1;
    while (n > 1) {
        const int half = n / 2;
        base = base[half] <= v ? base + half : base;
        n -= half;
    }
    return static_cast<int>(base - curve) + (*base <= v ? 1 : 0);
}

int CMeasureTempCore::curveCeilingNear(const short *curve, int len, int v, int hint)
{
    if (v <= curve[0])
        return 0;
    if (v >= curve[len - 1])
        return len;
    // Neighbouring raw values of a matrix land on neighbouring entries: look a
    // few entries around the last answer before searching the whole curve.
    constexpr int kWalk = 4;
    int k = hint < 1 ? 1 : (hint > len - 1 ? len - 1 : hint);
    if (curve[k] > v) {
        for (int step = 0; step < kWalk; ++step, --k) {
            if (k == 1 || curve[k - 1] <= v)
                return k;
        }
    } else {
        for (int step = 0; step < kWalk; ++step) {
            ++k;   // curve[len - 1] > v, so k stays inside
            if (curve[k] > v)
                return k;
        }
    }
    return curveCeiling(curve, len, v);
}

int CMeasureTempCore::LensTempDriftCorr(float &drift)
{
    drift = (m_params->realTimeLensTemp - m_params->currentLensTemp) * m_lensCorrK;
    return 0;
}

int CMeasureTempCore::ShutterTempDriftCorr(float &drift)
{
    drift = (m_params->currentShutterTemp - m_params->orinalShutterTemp) * m_shutterCorrK;
    return 0;
}

float CMeasureTempCore::TemperCorr(float temp)
{
    const Mt_Params &p = *m_params;
    return temp > p.tempThr ? p.tempA1 * temp + p.tempB1 : p.tempA0 * temp + p.tempB0;
}

int CMeasureTempCore::makePlan(ConversionPlan &plan, float distance, float *kfOut, float *bOut)
{
    Mt_Params &p = *m_params;
    plan = ConversionPlan{};
    plan.debug = p.isDebug != 0;
    plan.len = p.curveLength;
    if (!m_curves || plan.len <= 0)
        return plan.status = ITA_NO_PACKAGE;

    // A housing or FPA temperature that is not a number would become a curve
    // index or a gear (a NaN shutter read 24.9 C, +inf 200.0 C): refused.
    const bool housingFinite =
        std::isfinite(p.currentShutterTemp) && std::isfinite(p.curveStartTemp) && std::isfinite(p.realTimeFpaTemp) &&
        std::isfinite(p.realTimeShutterTemp) &&
        (!p.lensCorr || (std::isfinite(p.realTimeLensTemp) && std::isfinite(p.currentLensTemp))) &&
        (!p.shutterCorr || std::isfinite(p.orinalShutterTemp));
    if (!housingFinite)
        return plan.status = ITA_INVALID_SENSOR_VALUE;
    plan.inputsFinite = true;

    const float d0 = p.gDistanceArray[0];
    const float d1 = p.gDistanceArray[1];
    const bool bodyLens = p.fieldType == kLensAngle90 && p.mtType == kHumanBody;
    p.correctDistance = bodyLens ? d0 : d1;

    // Curve constants shared by every raw value.
    const int idx = mt_sat_int(10.0f * p.currentShutterTemp - 10.0f * p.curveStartTemp);
    plan.fk = p.fKf / 10000.0f;
    const float nearKF = (p.nearKFAuto / 10000.0f) * (p.nearKFManual / 10000.0f);
    const float nearB = p.nearBAuto / 100.0f + p.nearBManual / 100.0f;
    float farKF = (p.farKFAuto / 10000.0f) * (p.farKFManual / 10000.0f);
    float farB = p.farBAuto / 100.0f + p.farBManual / 100.0f;
    if (m_width == 256 && p.mtType == kHumanBody) {
        // Body module of 256 columns: the far calibration only holds for warm
        // housings; colder ones use the near pair, blended over 18..26 C.
        const float s = p.realTimeShutterTemp;
        if (s < 18.0f) {
            farKF = nearKF;
            farB = nearB;
        } else if (s <= 26.0f) {
            const float c = (farB - nearB) * 0.125f;
            farKF = nearKF;
            farB = nearB - 18.0f * c + s * c;
        } else {
            if (!(s <= 31.0f))
                farB = farB + (0.01818f * s - 0.5636f);
            if (kfOut && bOut) {
                *kfOut = farKF;
                *bOut = farB;
            }
        }
    }

    // A gain or offset that is not a number made the raw value index 0 (a NaN
    // KF read -30.0 C): refused like a zero gain.
    if (!std::isfinite(plan.fk) || !std::isfinite(nearKF) || !std::isfinite(nearB) || !std::isfinite(farKF) ||
        !std::isfinite(farB)) {
        plan.inputsFinite = false;
        return plan.status = ITA_INVALID_KF_ERROR;
    }

    const int len = plan.len;
    auto setCurve = [&](CurveEval &c, const short *curve, bool far) {
        c.curve = curve;
        c.kf = far ? farKF : nearKF;
        c.b = far ? farB : nearB;
        c.sv = idx < len ? curve[idx] : curve[len - 1];
        if (c.kf == 0.0f || plan.fk == 0.0f)
            c.status = ITA_INVALID_KF_ERROR;   // a code, not the reading -2002.0
        else
            p.shutterCurveY16 = c.sv;
    };
    const int gearCount = p.fpaGearCount < MT_MAX_FPA_GEARS ? p.fpaGearCount : MT_MAX_FPA_GEARS;
    const int g = m_gear;
    int blendStatus = 0;
    if (idx < 0) {
        // Shutter colder than the first curve entry: no reference value exists.
        // Reported as a code: as the temperature -2010.0 it passed the later
        // steps and reached the caller as a reading.
        for (CurveEval &c : plan.curves)
            c = CurveEval{m_curves, 0, 0, 0, ITA_INVALIDE_ENVIRTEMP, 0};
        plan.curveCount = 2;
    } else if (g <= 0 || g >= gearCount) {
        plan.curveCount = 2;
        setCurve(plan.curves[0], m_curves, false);
        setCurve(plan.curves[1], m_curves + len, true);
        plan.wLo = 1.0f;
    } else {
        plan.curveCount = 4;
        for (int k = 0; k < 4; ++k)
            setCurve(plan.curves[k], m_curves + k * len, k % 2 == 1);
        const float f = p.realTimeFpaTemp;
        const float tLo = p.gFpaTempArray[g - 1];
        const float tHi = p.gFpaTempArray[g];
        // Two gears at one temperature leave no interval to blend over (the
        // weights would divide by zero); reported once the plan is complete.
        if (tHi > tLo) {
            plan.wHi = 1.0f - (tHi - f) / ((tHi - f) + (f - tLo));
            plan.wLo = 1.0f - (f - tLo) / ((tHi - f) + (f - tLo));
        } else {
            blendStatus = ITA_FPA_TEMP_ARRAY_ERROR;
        }
    }

    // Drifts beyond the int16 span saturate the raw value anyway; bounding them
    // keeps the int arithmetic on the raw value from overflowing.
    auto driftCounts = [](float d) { return std::clamp(mt_sat_int(d), -65536, 65536); };
    float drift = 0.0f;
    m_lensDrift = m_shutterDrift = 0.0f;
    if (p.lensCorr) {
        LensTempDriftCorr(drift);
        m_lensDrift = drift;
        plan.lensDrift = driftCounts(drift);
    }
    if (p.shutterCorr) {
        ShutterTempDriftCorr(drift);
        m_shutterDrift = drift;
        plan.shutterDrift = driftCounts(drift);
    }
    const float fpa = p.realTimeFpaTemp;
    float fpaOffset = 0.0f;
    if (fpa < 5.0f)
        fpaOffset = fpa * p.fDeltaY16jB + fpa * fpa * p.fDeltaY16jA + p.fDeltaY16jC;
    plan.fpaOffset = mt_sat_short(fpaOffset);
    plan.humiCorr = p.humiCorr == 1;
    plan.humidity = p.humidity;
    // Drift, FPA offset, humidity and distance that are not numbers would be
    // turned into zero counts or weights: the conversion is refused instead.
    if (!std::isfinite(m_lensDrift) || !std::isfinite(m_shutterDrift) || !std::isfinite(fpaOffset) ||
        (plan.humiCorr && !std::isfinite(plan.humidity)) || !std::isfinite(distance) ||
        (p.environCorr && !std::isfinite(p.environTemp))) {
        plan.inputsFinite = false;
        return plan.status = ITA_ARG_OUT_OF_RANGE;
    }

    plan.distance = distance;
    if (distance <= d0) {
        plan.wN = 1.0f;
    } else if (distance >= d1) {
        plan.wF = 1.0f;
    } else {
        plan.wN = 1.0f - (distance - d0) / (d1 - d0);
        plan.wF = 1.0f - (d1 - distance) / (d1 - d0);
    }
    const bool compen = p.distanceCompen == 1;
    if (p.fieldType == kLensAngle50)
        plan.distMode = compen ? kDistMix : kDistNear;
    else
        plan.distMode = bodyLens ? kDistNear : kDistFar;
    plan.distPoly = p.fieldType != kLensAngle50 && compen && distance != p.correctDistance;
    plan.shutterTemp = p.realTimeShutterTemp;

    // Factors above 0.98 (compared in double: 0.98f itself lies above) leave the
    // reading alone. Percentages round: 0.53 is 53 %, not 52.
    const struct {
        uint8_t on;
        float factor;
        float medium;
    } rad[3] = {{p.transCorr, p.transmit, p.transTemp},
                {p.extraTransCorr, p.extraTransmit, p.extraTransTemp},
                {p.emissCorr, p.emiss, p.reflectTemp}};
    for (int k = 0; k < 3; ++k) {
        if (!rad[k].on || !(static_cast<double>(rad[k].factor) <= 0.98))
            continue;
        if (!(rad[k].factor > 0.0f) || !std::isfinite(rad[k].medium))
            return plan.status = ITA_ARG_OUT_OF_RANGE;
        const int percent = static_cast<int>(std::lround(rad[k].factor * 100.0));
        if (percent <= 0)
            return plan.status = ITA_ARG_OUT_OF_RANGE;
        plan.rad[k] = RadStep{true, percent, GetY16FromT(mt_sat_int(rad[k].medium * 10.0f))};
    }
    plan.truncate = p.mtType != kHumanBody;
    plan.environCorr = p.environCorr != 0;
    plan.environOffset = environOffset(p.environTemp);
    plan.tempCorr = p.tempCorr != 0;

    if (blendStatus)
        return plan.status = blendStatus;
    // A failed curve only fails the conversion when its temperature is used.
    const bool useNear = plan.distMode != kDistFar;
    const bool useFar = plan.distMode != kDistNear;
    for (int k = 0; k < plan.curveCount; ++k) {
        const bool far = k % 2 == 1;
        if (plan.curves[k].status && (far ? useFar : useNear))
            return plan.status = plan.curves[k].status;
    }
    return 0;
}

float CMeasureTempCore::curveTemperature(ConversionPlan &plan, CurveEval &c, int16_t y, bool log)
{
    if (c.status)
        return static_cast<float>(c.status);
    const Mt_Params &p = *m_params;
    const int v = mt_sat_int(static_cast<float>(c.sv) + static_cast<float>(y) * c.kf * plan.fk +
                             static_cast<float>(p.sDeltaY16) + static_cast<float>(plan.fpaOffset));
    if (log && m_logger) {
        m_logger->output(LOG_LEVEL_DEBUG, "SV=%d %0.2f %0.2f", c.sv, m_lensDrift, m_shutterDrift);
        m_logger->output(LOG_LEVEL_DEBUG, "pCurve=%d %d", c.curve[0], c.curve[plan.len - 1]);
        m_logger->output(LOG_LEVEL_DEBUG, "Y16J=%d", plan.fpaOffset);
    }
    const int k = curveCeilingNear(c.curve, plan.len, v, c.hint);
    c.hint = k;
    return p.curveStartTemp + static_cast<float>(k) / 10.0f + c.b;
}

int CMeasureTempCore::GetSingleCurveTemperature(float &temp, short y16, const short *curve, int len,
                                                int far, float *kfOut, float *bOut)
{
    if (!curve || len <= 0)
        return ITA_NO_PACKAGE;
    ConversionPlan plan;
    makePlan(plan, m_params->distance, kfOut, bOut);
    if (!plan.inputsFinite)
        return plan.status;
    CurveEval c = plan.curves[far ? 1 : 0];
    if (c.status)
        return c.status;
    const int idx = mt_sat_int(10.0f * m_params->currentShutterTemp - 10.0f * m_params->curveStartTemp);
    c.curve = curve;
    c.sv = idx < len ? curve[idx] : curve[len - 1];
    plan.len = len;
    const int16_t y = mt_sat_short(mt_sat_short(y16 - plan.lensDrift) + plan.shutterDrift);
    temp = curveTemperature(plan, c, y, plan.debug);
    return 0;
}

int CMeasureTempCore::evaluate(ConversionPlan &plan, short y16, float &temp, bool log)
{
    const Mt_Params &p = *m_params;
    int16_t y = y16;
    if (plan.humiCorr)
        y = mt_sat_short((1.0f - (plan.humidity - 0.6f) / 50.0f) * static_cast<float>(y));
    const int16_t yIn = y;
    y = mt_sat_short(mt_sat_short(y - plan.lensDrift) + plan.shutterDrift);

    float near, far;
    if (plan.curveCount == 2) {
        plan.nearLo = near = curveTemperature(plan, plan.curves[0], y, log);
        plan.farLo = far = curveTemperature(plan, plan.curves[1], y, log);
    } else {
        plan.nearLo = curveTemperature(plan, plan.curves[0], y, log);
        plan.farLo = curveTemperature(plan, plan.curves[1], y, log);
        plan.nearHi = curveTemperature(plan, plan.curves[2], y, log);
        plan.farHi = curveTemperature(plan, plan.curves[3], y, log);
        near = plan.nearLo * plan.wLo + plan.nearHi * plan.wHi;
        far = plan.farLo * plan.wLo + plan.farHi * plan.wHi;
    }

    float t;
    if (plan.distMode == kDistMix)
        t = plan.wN * near + plan.wF * far;
    else
        t = plan.distMode == kDistNear ? near : far;
    if (plan.distPoly)
        DistCorr(t, t, plan.distance, plan.shutterTemp, p.mtDisType);
    if (log && m_logger)
        m_logger->output(LOG_LEVEL_DEBUG, "DistCorr=%.2f", t);
    // The radiometric tables and the truncation take the temperature as an
    // index: one that is not a number (distance coefficients) is refused here.
    if (!std::isfinite(t))
        return ITA_ARG_OUT_OF_RANGE;

    for (const RadStep &r : plan.rad) {
        if (r.on)
            t = EmissCorrection(mt_sat_short(mt_sat_int(t * 10.0f)), r.factor100, r.radIndex) / 10.0f;
    }
    if (plan.truncate)
        t = static_cast<float>(mt_sat_int(t * 10.0f)) / 10.0f;
    if (log && m_logger)
        m_logger->output(LOG_LEVEL_DEBUG, "EmissCorr=%.2f", t);
    if (plan.environCorr)
        t += plan.environOffset;
    if (plan.tempCorr)
        t = TemperCorr(t);
    if (log && m_logger)
        logClosing(plan, yIn, t, near, far);
    if (!std::isfinite(t))
        return ITA_ARG_OUT_OF_RANGE;
    temp = t;
    return 0;
}

int CMeasureTempCore::GetTempByY16(float &temp, short y16, float *kfOut, float *bOut)
{
    ConversionPlan plan;
    if (int ret = makePlan(plan, m_params->distance, kfOut, bOut))
        return ret;
    return evaluate(plan, y16, temp, plan.debug);
}

int CMeasureTempCore::GetTempByY16AtDistance(float &temp, short y16, float distance)
{
    ConversionPlan plan;
    if (int ret = makePlan(plan, distance, nullptr, nullptr))
        return ret;
    return evaluate(plan, y16, temp, plan.debug);
}

void CMeasureTempCore::logClosing(const ConversionPlan &plan, int16_t y, float temp, float near, float far)
{
    const Mt_Params &p = *m_params;
    CorvelLog &log = *m_logger;
    log.output(LOG_LEVEL_DEBUG, "\t%hhu\t%hhu\t%d\t%hd\t%.2f\t%hd\t%hd\t%hhu\t%d\t%d\t%d", p.isShutterBusy,
               p.isCollectingB, m_gear, y, temp, p.centerX16, static_cast<short>(p.shutterCurveY16),
               p.gearMark, p.fieldType, p.mtType, p.mtDisType);
    log.output(LOG_LEVEL_DEBUG, " DIS \t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", p.coefA1,
               p.coefA2, p.coefA3, p.coefB1, p.coefB2, p.coefB3, p.coefC1, p.coefC2, p.coefC3);
    log.output(LOG_LEVEL_DEBUG, " TEPM TRANS \t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", p.realTimeFpaTemp,
               p.realTimeShutterTemp, p.realTimeLensTemp, p.orinalShutterTemp, p.currentShutterTemp,
               p.currentLensTemp, p.environTemp);
    log.output(LOG_LEVEL_DEBUG,
               "TEMP PARAM \t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f",
               m_shutterCorrK, m_lensCorrK, m_shutterDrift, m_lensDrift, plan.distance, p.emiss,
               p.transmit, p.reflectTemp, p.humidity, p.transTemp, p.extraTransmit, p.extraTransTemp);
    log.output(LOG_LEVEL_DEBUG, " CORR \t%hhu\t%hhu\t%hhu\t%hhu\t%hhu\t%hhu\t%hhu\t%hhu", p.environCorr,
               p.lensCorr, p.shutterCorr, p.distanceCompen, p.emissCorr, p.transCorr, p.humiCorr,
               p.extraTransCorr);
    log.output(LOG_LEVEL_DEBUG, " KF B \t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", p.nearKFAuto,
               p.nearBAuto, p.farKFAuto, p.farBAuto, p.nearKFManual, p.nearBManual, p.farKFManual,
               p.farBManual);
    // One gear block prints in the upper pair for gear 0, in the lower pair at the top.
    float nLo = plan.nearLo, fLo = plan.farLo, nHi = plan.nearHi, fHi = plan.farHi;
    float wHi = plan.wHi, wLo = plan.wLo;
    if (plan.curveCount == 2) {
        if (m_gear <= 0) {
            nHi = nLo, fHi = fLo, nLo = fLo = 0.0f, wHi = 1.0f, wLo = 0.0f;
        } else {
            nHi = fHi = 0.0f, wHi = 0.0f, wLo = 1.0f;
        }
    }
    log.output(LOG_LEVEL_DEBUG, "SINGEL TEMP \t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", nLo,
               fLo, nHi, fHi, plan.wN, plan.wF, wHi, wLo, far, near);
    log.output(LOG_LEVEL_DEBUG, "TEMP CORR \t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", p.tempThr, p.tempA0, p.tempB0,
               p.tempA1, p.tempB1);
}
