// Reverse conversion of the temperature core: a temperature back to the raw
// value that the conversion reads as that temperature, for one value and for a
// matrix. It undoes every correction of the conversion in reverse order, each
// under the rule the conversion applies it by: the final correction, the
// ambient correction, the emissivity, the second medium and the transmittance,
// the distance polynomial (with the body range's housing factor), the curves
// and the humidity scaling. Only the 0.1 C truncation of the reading has no
// inverse; the raw value whose reading is closest is then searched from the
// inverse's answer. Temperatures beyond what the raw values read give the
// span's end and ITA_ARG_OUT_OF_RANGE.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "CMeasureTempCore.h"
#include "CorvelLog.h"
#include "ERROR.h"
#include "MeasureAlgorithms.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {
constexpr int kCurveTop = 16383;   // 14-bit detector ceiling above the curve's end

// A plan that leaves the temperature without a raw value (a drift, offset,
// distance or radiometric input that is not usable): reported as such, so that
// ITA_ARG_OUT_OF_RANGE means a temperature beyond the span alone.
int reverseFailure(int planFailure)
{
    return planFailure == ITA_ARG_OUT_OF_RANGE ? ITA_MT_OUT_OF_RANGE : planFailure;
}

// The first raw value after `from` on the way to `to` (upwards or downwards)
// where `holds` is true, found by bisection. `holds` must be monotone on the
// way: false up to some raw value, true from there to `to`. Neither end is
// asked: `from` counts as not holding and `to` as holding, so `to` is the
// answer when nothing between them holds.
template <typename Holds>
int firstRawWhere(int from, int to, Holds holds)
{
    while (std::abs(to - from) > 1) {
        const int mid = from + (to - from) / 2;
        (holds(mid) ? to : from) = mid;
    }
    return to;
}

// Where the readings cross a temperature, searched upwards (dir +1) from a raw
// value that reads below it or downwards (dir -1) from one that reads above:
// `far` is the first raw value on the way that reads at or past the
// temperature, `near` the one before it. Without a crossing `near` is the end
// of the raw scale.
struct Crossing {
    int dir;
    int near, far;
    bool crossed;
};

// Both searches read through `read(y, reading)`, false for a raw value that
// cannot be read; such a value counts as short of what is searched.
template <typename Read>
Crossing crossingFrom(Read read, float temp, int start, int dir)
{
    auto past = [&](int y) {
        float r = 0;
        return read(y, r) && (r - temp) * static_cast<float>(dir) >= 0.0f;
    };
    // Galloping: steps of 1, 2, 4, ... from the start until a reading reaches
    // the temperature, then the bisection between the last two steps.
    const int bound = dir > 0 ? INT16_MAX : INT16_MIN;
    int near = start;
    for (int64_t step = 1; near != bound; step *= 2) {
        const int y = static_cast<int>(std::clamp<int64_t>(start + dir * step, INT16_MIN, INT16_MAX));
        if (past(y)) {
            const int far = firstRawWhere(near, y, past);
            return {dir, far - dir, far, true};
        }
        near = y;
    }
    return {dir, near, near, false};
}

// Of the two sides of the crossing, the raw value whose reading is closer to
// the temperature; on a tie the near side, where the start (the inverse's
// answer) reads. The start stays unless a reading strictly closer is found,
// and on the near reading's plateau the raw value nearest the start is given.
template <typename Read>
int closerSide(Read read, float temp, int start, float startReading, const Crossing &c)
{
    // Without a crossing the raw scale's end reads closest on this side.
    float rNear = 0;
    if (!read(c.near, rNear))
        return start;
    const float errStart = std::fabs(startReading - temp);
    const float errNear = std::fabs(rNear - temp);
    float rFar = 0;
    if (c.crossed && read(c.far, rFar) && std::fabs(rFar - temp) < errNear)
        return std::fabs(rFar - temp) < errStart ? c.far : start;
    if (!(errNear < errStart))
        return start;
    // The first raw value from the start that reads the near reading.
    return firstRawWhere(start, c.near, [&](int y) {
        float r = 0;
        return read(y, r) && (r - rNear) * static_cast<float>(c.dir) >= 0.0f;
    });
}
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

bool CMeasureTempCore::readAt(ConversionPlan &plan, int y16, float &reading)
{
    return evaluate(plan, static_cast<short>(y16), reading, false) == 0;
}

void CMeasureTempCore::spanOf(ConversionPlan &plan, ReadingSpan &span)
{
    // Readings rise with the raw value and stop at the curves' ends: the
    // extreme raw values read the span's ends.
    span = ReadingSpan{};
    span.known = readAt(plan, INT16_MIN, span.bottom) && readAt(plan, INT16_MAX, span.top) && span.bottom <= span.top;
}

short CMeasureTempCore::spanEndRaw(ConversionPlan &plan, const ReadingSpan &span, bool top)
{
    // Top: the first raw value that reads the top (where the curves end);
    // bottom: the last raw value that reads the bottom (where they begin).
    // The extreme raw values read the ends, as the span was made; the search
    // starts one step beyond the other end of the raw scale. A raw value that
    // cannot be read counts as not at the end.
    float r = 0;
    if (top)
        return static_cast<short>(
            firstRawWhere(INT16_MIN - 1, INT16_MAX, [&](int y) { return readAt(plan, y, r) && r >= span.top; }));
    return static_cast<short>(
        firstRawWhere(INT16_MAX + 1, INT16_MIN, [&](int y) { return readAt(plan, y, r) && r <= span.bottom; }));
}

short CMeasureTempCore::nearestReading(ConversionPlan &plan, float temp, short start)
{
    // The inverse lands near the raw value that reads closest to the
    // temperature, but not always within a few steps: where one of two blended
    // gear curves has reached its end and the other has not, the blend of the
    // two inverses lies a hundred raw values and more below (high range at
    // 1.5 m: 516.5 C gave 6788, which reads 514.1 C). Readings rise with the
    // raw value, so the two raw values around the temperature are found by
    // galloping from the inverse's answer towards it and then bisecting, and
    // the closer of the two is given.
    float r0 = 0;
    if (!readAt(plan, start, r0) || r0 == temp)
        return start;
    auto read = [&](int y, float &r) { return readAt(plan, y, r); };
    const Crossing crossing = crossingFrom(read, temp, start, r0 < temp ? 1 : -1);
    return static_cast<short>(closerSide(read, temp, start, r0, crossing));
}

int CMeasureTempCore::reverseOne(ConversionPlan &plan, ReadingSpan &span, float temp, short &y16, bool log)
{
    if (span.known && (temp >= span.top || temp <= span.bottom)) {
        // The span's ends are the raw values where the curves end and begin,
        // also for a temperature beyond them, which is reported.
        const bool top = temp >= span.top;
        int &end = top ? span.rawTop : span.rawBottom;
        if (end == ReadingSpan::kUnknown)
            end = spanEndRaw(plan, span, top);
        y16 = static_cast<short>(end);
        if (log && m_logger)
            m_logger->output(LOG_LEVEL_DEBUG, "y16:%d span %.2f..%.2f", y16, span.bottom, span.top);
        return temp > span.top || temp < span.bottom ? ITA_ARG_OUT_OF_RANGE : 0;
    }
    short y = 0;
    int ret = reverse(plan, temp, y, log);
    if (ret == ITA_MT_OUT_OF_RANGE && span.known) {
        // A temperature that the readings reach has a raw value even where the
        // distance root is missing: searched from the middle.
        y = 0;
        ret = 0;
    }
    if (ret)
        return ret;
    y16 = nearestReading(plan, temp, y);
    if (log && m_logger)
        m_logger->output(LOG_LEVEL_DEBUG, "y16:%d", y16);
    return 0;
}

int CMeasureTempCore::CalY16ByTemp(short &y16, float temp)
{
    if (!std::isfinite(temp))
        return ITA_MT_OUT_OF_RANGE;
    ConversionPlan plan;
    if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
        return reverseFailure(ret);
    ReadingSpan span;
    spanOf(plan, span);
    return reverseOne(plan, span, temp, y16, plan.debug);
}

int CMeasureTempCore::CalY16MatrixByTempMatrix(const float *temps, short *y16, int rows, int cols)
{
    ConversionPlan plan;
    ReadingSpan span;
    bool planned = false;
    bool beyond = false;
    const int ret = measure_alg::reverse_matrix(temps, y16, rows, cols, [&](float t, short &out) {
        // The plan is made once, when the first temperature needs it.
        if (!planned) {
            if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
                return reverseFailure(ret);
            spanOf(plan, span);
            planned = true;
        }
        // Each tenth as its single conversion gives it; one beyond the span
        // (the span's end) is reported once the matrix is complete.
        const int r = reverseOne(plan, span, t, out, false);
        if (r == ITA_ARG_OUT_OF_RANGE) {
            beyond = true;
            return 0;
        }
        return r;
    });
    return ret == 0 && beyond ? ITA_ARG_OUT_OF_RANGE : ret;
}
