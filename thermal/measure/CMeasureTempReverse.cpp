// Reverse conversion of the temperature core: a temperature back to the raw
// value that the conversion reads as that temperature, for one value and for a
// matrix. It undoes every correction of the conversion in reverse order, each
// under the rule the conversion applies it by: the final correction, the
// ambient correction, the emissivity, the second medium and the transmittance,
// the distance polynomial (with the body range's housing factor), the curves
// and the humidity scaling. Only the 0.1 C truncation of the reading has no
// inverse.
#include <algorithm>
#include <cmath>

#include "CMeasureTempCore.h"
#include "CorvelLog.h"
#include "ERROR.h"
#include "MeasureAlgorithms.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {
constexpr int kCurveTop = 16383;   // 14-bit detector ceiling above the curve's end
}  // namespace

float CMeasureTempCore::TemperReverseCorrection(float temp)
{
    const Mt_Params &p = *m_params;
    return temp > p.tempThr ? (temp - p.tempB1) / p.tempA1 : (temp - p.tempB0) / p.tempA0;
}

short CMeasureTempCore::GetY16ByTemp(const ConversionPlan &plan, const CurveEval &c, float temp, bool log)
{
    const Mt_Params &p = *m_params;
    const int len = plan.len;
    const int i = mt_sat_short(mt_sat_int((temp - p.curveStartTemp - c.b) * 10.0f));
    const int value = i < 0 ? 0 : (i < len ? c.curve[i] : kCurveTop);
    // The conversion adds the offsets after the gain and moves the raw value by
    // the drifts before it; undone in that order, the result converts back.
    const float counts = static_cast<float>(value - c.sv - p.sDeltaY16 - plan.fpaOffset);
    const int y = mt_sat_int(counts / c.kf / plan.fk) + plan.lensDrift - plan.shutterDrift;
    if (log && m_logger) {
        const int s = mt_sat_int(10.0f * p.currentShutterTemp - 10.0f * p.curveStartTemp);
        m_logger->output(LOG_LEVEL_DEBUG, "temp:%.2f,usIndex:%d,iTempIndex:%d,sValue:%d,fKf:%.2f,fB:%.2f", temp, s,
                         i, value, c.kf, c.b);
        m_logger->output(LOG_LEVEL_DEBUG, "iShutterValue:%d,sValue:%d", c.sv, value - c.sv);
        m_logger->output(LOG_LEVEL_DEBUG, "fShutterCorrIncrement:%.2f,fLensCorrIncrement:%.2f,sValue:%d",
                         m_shutterDrift, m_lensDrift, y);
    }
    return mt_sat_short(y);
}

int CMeasureTempCore::reverse(const ConversionPlan &plan, float temp, short &y16, bool log)
{
    const Mt_Params &p = *m_params;
    float t = temp;
    if (p.tempCorr)
        t = TemperReverseCorrection(t);
    // The ambient correction is an offset added after the radiometric steps.
    if (plan.environCorr)
        t -= plan.environOffset;
    // The conversion sees through the transmittance, then the second medium,
    // then the emissivity: undone from the last.
    for (int k = 2; k >= 0; --k) {
        const RadStep &r = plan.rad[k];
        if (!r.on)
            continue;
        t = DeEmissCor(mt_sat_short(mt_sat_int(t * 10.0f)), r.radIndex, r.factor100) / 10.0f;
        if (log && m_logger)
            m_logger->output(LOG_LEVEL_DEBUG, "ReverseTemp:%.2f,fEmiss:%.2f", t, r.factor100 / 100.0f);
    }
    if (plan.distPoly) {
        t = DistanceReverseCorrection(t, p.mtDisType);
        if (log && m_logger)
            m_logger->output(LOG_LEVEL_DEBUG, "ReverseTemp:%.2f", t);
    }
    if (!std::isfinite(t))
        return ITA_MT_OUT_OF_RANGE;

    // Only the curves the conversion reads: an unused one may have no gain.
    const bool blend = plan.curveCount == 4;
    const bool useNear = plan.distMode != kDistFar;
    const bool useFar = plan.distMode != kDistNear;
    auto curveY16 = [&](int k, bool used) { return used ? GetY16ByTemp(plan, plan.curves[k], t, log) : short{0}; };
    const short nearLo = curveY16(0, useNear);
    const short farLo = curveY16(1, useFar);
    const short nearHi = blend ? curveY16(2, useNear) : nearLo;
    const short farHi = blend ? curveY16(3, useFar) : farLo;
    const float wHi = blend ? plan.wHi : 0.0f;
    const float wLo = blend ? plan.wLo : 1.0f;
    const float nearY = nearHi * wHi + nearLo * wLo;
    const float farY = farHi * wHi + farLo * wLo;
    // The curve the conversion reads at this lens and distance; a near/far mix
    // is undone as the gear blend is, on the raw values.
    float y;
    if (plan.distMode == kDistMix)
        y = plan.wN * nearY + plan.wF * farY;
    else
        y = plan.distMode == kDistNear ? nearY : farY;
    // The humidity scaling acts on the raw value before everything else.
    if (plan.humiCorr)
        y /= 1.0f - (plan.humidity - 0.6f) / 50.0f;
    y16 = mt_sat_short(mt_sat_int(y));
    if (log && m_logger) {
        m_logger->output(LOG_LEVEL_DEBUG, "FN:%d,FF:%d,BN:%d,BF:%d", nearLo, farLo, nearHi, farHi);
        m_logger->output(LOG_LEVEL_DEBUG, "BW:%.2f,FW:%.2f,NW:%.2f,FW:%.2f", wHi, wLo, plan.wN, plan.wF);
    }
    return 0;
}

short CMeasureTempCore::nearestReading(ConversionPlan &plan, float temp, short y16)
{
    // Readings rise with the raw value in steps of one curve entry, and the
    // reading is cut to tenths: the inverse lands a step or two from the raw
    // value that reads closest to the temperature (further where the curve
    // rises less than a count per entry). Walk towards the temperature and
    // keep the closest reading; a walk that finds nothing closer keeps the
    // inverse's answer.
    constexpr int kMaxWalk = 32;
    float reading;
    if (evaluate(plan, y16, reading, false) || reading == temp)
        return y16;
    const int dir = reading < temp ? 1 : -1;
    short best = y16;
    float bestError = std::fabs(reading - temp);
    int y = y16;
    for (int step = 0; step < kMaxWalk; ++step) {
        y += dir;
        if (y < INT16_MIN || y > INT16_MAX || evaluate(plan, static_cast<short>(y), reading, false))
            break;
        const float error = std::fabs(reading - temp);
        if (error < bestError) {
            best = static_cast<short>(y);
            bestError = error;
        }
        if ((reading - temp) * static_cast<float>(dir) >= 0.0f)
            break;   // passed the temperature: further only reads further away
    }
    return best;
}

int CMeasureTempCore::CalY16ByTemp(short &y16, float temp)
{
    if (!std::isfinite(temp))
        return ITA_MT_OUT_OF_RANGE;
    ConversionPlan plan;
    if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
        return ret;
    short y = 0;
    if (int ret = reverse(plan, temp, y, plan.debug))
        return ret;
    y16 = nearestReading(plan, temp, y);
    if (plan.debug && m_logger)
        m_logger->output(LOG_LEVEL_DEBUG, "y16:%d", y16);
    return 0;
}

int CMeasureTempCore::CalY16MatrixByTempMatrix(const float *temps, short *y16, int rows, int cols)
{
    ConversionPlan plan;
    bool planned = false;
    return measure_alg::reverse_matrix(temps, y16, rows, cols, [&](float t, short &out) {
        // The plan is made once, when the first temperature needs it.
        if (!planned) {
            if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
                return ret;
            planned = true;
        }
        short y = 0;
        if (int ret = reverse(plan, t, y, false))
            return ret;
        out = nearestReading(plan, t, y);
        return 0;
    });
}
