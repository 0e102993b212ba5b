// Conversion and reverse conversion of the TEC temperature core.
#include "MeasureTempCoreTEC.h"

#include <algorithm>
#include <cmath>

#include "CMeasureTempCore.h"
#include "CorvelLog.h"
#include "ERROR.h"
#include "SaturatingCast.h"
#include "nEmissCurve.h"
#include "porting.h"

namespace {

constexpr float kKelvinOffset = 273.5f;
// StandardTempToY16 clamps to these two limits. Both fit a short, so its final cast cannot wrap.
constexpr int kRawLowest = -16383;
constexpr int kRawHighest = 16384;
// Factors above this many percent are no correction; below 1 % nothing is seen.
constexpr int kFactorNeutral = 98;

// The polynomial a + b K + c K² gives tenths of a degree on the absolute scale, hence the division
// by 10 in distanceForward and the multiplication by 10 in distanceReverse. Terms 0, 10, 0
// therefore leave a temperature as it is.
struct DistanceTerms {
    double a, b, c;   // constant, linear (in K) and quadratic (in K) terms
};

// The distance correction is a quadratic in the absolute temperature whose
// coefficients depend on the distance: six coefficients (c7..c9 all -1) or nine.
DistanceTerms distanceTerms(const IMAGE_MEASURE_STRUCT &p, bool six)
{
    const double d = p.distance;
    // Both layouts start with the quadratic term and end with the constant one. Six coefficients
    // are pairs (distance slope, then fixed part); nine are triples (distance squared, distance,
    // fixed part). Each group has its own decimal scale.
    const int32_t *c = p.distanceCoef;
    if (six)
        return {c[5] / 1e3 + c[4] / 1e3 * d, c[3] / 1e6 + c[2] / 1e6 * d, c[1] / 1e9 + c[0] / 1e9 * d};
    return {c[6] / 1e3 * d * d + c[7] / 1e2 * d + c[8] / 1e2, c[3] / 1e5 * d * d + c[4] / 1e5 * d + c[5] / 1e4,
            c[0] / 1e10 * d * d + c[1] / 1e9 * d + c[2] / 1e7};
}

// One of the three entries differing from -1 is enough to select the nine-coefficient form.
// Forward and reverse both ask here, so they cannot pick different forms for the same parameters.
bool sixCoefficients(const IMAGE_MEASURE_STRUCT &p)
{
    return p.distanceCoef[6] == -1 && p.distanceCoef[7] == -1 && p.distanceCoef[8] == -1;
}

float distanceForward(const IMAGE_MEASURE_STRUCT &p, float t, bool six)
{
    const DistanceTerms k = distanceTerms(p, six);
    // Without b and c the polynomial would turn every temperature into the same constant, so
    // coefficients left at zero mean no correction. distanceReverse ends in the same pass-through.
    if (k.b == 0.0 && k.c == 0.0)
        return t;
    const double kelvin = static_cast<float>(t + kKelvinOffset);
    return static_cast<float>((k.a + kelvin * k.b + kelvin * kelvin * k.c) / 10.0 - kKelvinOffset);
}

// The root of the forward quadratic that continues it; not a number when the
// coefficients leave no real one.
float distanceReverse(const IMAGE_MEASURE_STRUCT &p, float t, bool six)
{
    if (p.distance <= 0.0f)
        return t;
    const DistanceTerms k = distanceTerms(p, six);
    const double e = (t + kKelvinOffset) * 10.0;
    if (k.c != 0.0) {
        // Solves a + b K + c K² = e for K. With a = 0, b = 10, c = 0.01, 26.5 C is K = 300 and
        // goes forward to e = 3900, or 116.5 C. Back again, the discriminant is 156 + 100 = 256,
        // its root 16, and (16 - 10) / 0.01 / 2 = 300, which is 26.5 C.
        const double disc = 4.0 * k.c * e + k.b * k.b - 4.0 * k.c * k.a;
        // The NaN survives the offset subtraction in CalY16ByTemp, whose finiteness check turns it
        // into ITA_MT_OUT_OF_RANGE.
        if (disc < 0.0)
            return NAN;
        return static_cast<float>((std::sqrt(disc) - k.b) / k.c * 0.5 - kKelvinOffset);
    }
    if (k.b != 0.0)
        return static_cast<float>((e - k.a) / k.b - kKelvinOffset);
    return t;
}

// A temperature seen through factor100 percent of a medium at mediumTemp:
// forward (the target behind it) or reverse (what the camera sees).
float throughMedium(float t, float mediumTemp, int factor100, bool reverse)
{
    // The emission functions work in whole tenths held in a short, so each pass through a medium
    // reduces the temperature to 0.1 C steps. Forward followed by reverse need not return the
    // exact input.
    const short t10 = mt_sat_short(mt_sat_int(t * 10.0f));
    const int rad = MeasureTempCoreTEC::GetY16FromT(mt_sat_int(mediumTemp * 10.0f));
    const short r = reverse ? MeasureTempCoreTEC::DeEmissCor(t10, rad, factor100)
                            : MeasureTempCoreTEC::EmissCor(t10, rad, factor100);
    return r / 10.0f;
}

int percent(float fraction)
{
    // Turns a fraction into the whole percent that EmissCor and DeEmissCor expect: 0.95 becomes
    // 95, and 0.99 becomes 99, which lies above kFactorNeutral and so corrects nothing.
    return mt_sat_int(fraction * 100.0f);
}

}  // namespace

// The curve and the parameters are kept as pointers, not copied, and the destructor does not free
// them. They must stay valid until reload replaces them or the core is destroyed.
MeasureTempCoreTEC::MeasureTempCoreTEC(int, int, int L, short *curve, IMAGE_MEASURE_STRUCT *params)
    : m_len(L), m_curve(curve), m_params(params)
{
}

MeasureTempCoreTEC::~MeasureTempCoreTEC()
{
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "MeasureTempCoreTEC1 %#x",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_table)));
    porting_free_mem(m_table);
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "MeasureTempCoreTEC2 %#x",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_sortBuffer)));
    porting_free_mem(m_sortBuffer);
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "MeasureTempCoreTEC3");
}

void MeasureTempCoreTEC::reload(int L, short *curve, IMAGE_MEASURE_STRUCT *params)
{
    // m_offset and the two drifts still belong to the old curve and parameters after this.
    // GetTempByY16 and CalY16ByTemp recompute them before they use the new curve.
    m_len = L;
    m_curve = curve;
    m_params = params;
}

// The shutter temperature's place on the curve: the middle of the first
// position above it and the last one below it (binary searches: the curve is
// non-decreasing).
void MeasureTempCoreTEC::refreshCurveOffset()
{
    const short *c = m_curve;
    const int L = m_len;
    const int t = mt_sat_int(m_params->shutterTemp * 10.0f);
    int first = 0;
    if (t >= c[0]) {
        const int i = static_cast<int>(std::upper_bound(c + 1, c + L, t) - (c + 1));
        first = i < L - 1 ? i : 0;
    }
    int last;
    if (c[L - 1] < t) {
        last = L - 1;
    } else {
        const int k = static_cast<int>(std::lower_bound(c + 1, c + L - 1, t) - c) - 1;
        last = k >= 1 ? k : m_offset;
    }
    // For a curve 100, 150, 200, 200, 200, 300 and a shutter at 20.0 C (t = 200), first is 4, the
    // end of the flat stretch, and last is 1, the entry before it. The offset becomes 5 / 2 = 2,
    // which lies on the stretch.
    m_offset = (first + last) / 2;
}

float MeasureTempCoreTEC::ShutterTempDriftCorr()
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    // The drift is in raw counts: a coefficient of 250 and a shutter 2 degrees above its reference
    // give 5. It is stored because curveTemp subtracts it and StandardTempToY16 adds it back, so
    // this must run before either.
    m_shutterDrift = p.shutterDriftCoef / 100.0f * (p.shutterTemp - p.shutterRefTemp);
    return m_shutterDrift;
}

float MeasureTempCoreTEC::LensTempDriftCorr()
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    m_lensDrift = p.lensDriftCoef / 100.0f * (p.lensTemp - p.lensRefTemp);
    return m_lensDrift;
}

// 60 percent is the neutral humidity. At 80 percent the factor is 1 - 20 / 5000 = 0.996, so 10000
// becomes about 9960.
short MeasureTempCoreTEC::HumidityCorrection(short y, int humidity)
{
    return mt_sat_short(mt_sat_int((1.0f - static_cast<float>(humidity - 60) / 5000.0f) * y));
}

// The curve position of a raw value after the drifts, with the given gain parts.
float MeasureTempCoreTEC::curveTemp(short y, int gain1, int gain2)
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    // The drift methods compute their values whatever the switches say; the switches take effect
    // here. Subtracting in 32 bits keeps the short from wrapping before it is saturated.
    if (p.shutterCorr)
        y = mt_sat_short(static_cast<int32_t>(y) - mt_sat_int(m_shutterDrift));
    if (p.lensCorr)
        y = mt_sat_short(static_cast<int32_t>(y) - mt_sat_int(m_lensDrift));
    // The sum is 64 bits wide because the scaled value may already sit at the limit of an int.
    // With an offset of 2000, a gain of 0.5 and y = 100 the position is 2050; positions beyond
    // either end read the curve's end entry, in tenths of a degree.
    const int64_t e = static_cast<int64_t>(m_offset) + mt_sat_int(gain(gain1, gain2) * y);
    return m_curve[std::clamp<int64_t>(e, 0, m_len - 1)] / 10.0f;
}

float MeasureTempCoreTEC::StandardY16ToTempWithY16Correction(short y)
{
    ShutterTempDriftCorr();
    LensTempDriftCorr();
    return curveTemp(y, m_params->gain1, m_params->gain2);
}

// Uses the drifts and m_offset as last computed, so refreshCurveOffset and both drift methods must
// have run for the current parameters.
float MeasureTempCoreTEC::StandardY16ToTempWithY16CorrectionInSecondCorrect(short y, int gain1, int gain2)
{
    return curveTemp(y, gain1, gain2);
}

float MeasureTempCoreTEC::offsetPart() const
{
    // The offsets are hundredths of a degree: 150 and -30 together add 1.2 C.
    return static_cast<float>(m_params->offset1 + m_params->offset2) / 100.0f;
}

float MeasureTempCoreTEC::DistanceCorrectionWithSixPara(float temp)
{
    return distanceForward(*m_params, temp, true);
}

float MeasureTempCoreTEC::DistanceCorrectionWithNinePara(float temp)
{
    return distanceForward(*m_params, temp, false);
}

short MeasureTempCoreTEC::EmissCor(short temp10, int radIndex, int factor100)
{
    if (factor100 < 1)
        return nEmissCurve[EMISS_TABLE_LAST];
    if (factor100 > kFactorNeutral)
        return temp10;
    // EmissCorrection takes the factor before the radiation index, the reverse of this method's
    // own order and of DeEmissCor. Swapped arguments would still compile.
    return mt_sat_short(static_cast<double>(CMeasureTempCore::EmissCorrection(temp10, factor100, radIndex)));
}

short MeasureTempCoreTEC::DeEmissCor(short temp10, int radIndex, int factor100)
{
    // The inverse of EmissCor: a factor it leaves alone is left alone here too.
    if (factor100 > kFactorNeutral)
        return temp10;
    return CMeasureTempCore::DeEmissCor(temp10, radIndex, factor100);
}

int MeasureTempCoreTEC::GetY16FromT(int temp10)
{
    return CMeasureTempCore::GetY16FromT(temp10);
}

float MeasureTempCoreTEC::EmissionCorrectionNew(float temp)
{
    return throughMedium(temp, m_params->reflectTemp, percent(m_params->emiss), false);
}

float MeasureTempCoreTEC::EmissionReverseCorrectionNew(float temp)
{
    return throughMedium(temp, m_params->reflectTemp, percent(m_params->emiss), true);
}

float MeasureTempCoreTEC::AtmosphereCorrection(float temp)
{
    // atmosphereTransmit is already a whole percent and must not go through percent(), unlike the
    // emissivity and the window transmittance, which are fractions.
    return throughMedium(temp, m_params->atmosphereTemp, m_params->atmosphereTransmit, false);
}

float MeasureTempCoreTEC::AtmosphereReverseCorrection(float temp)
{
    return throughMedium(temp, m_params->atmosphereTemp, m_params->atmosphereTransmit, true);
}

float MeasureTempCoreTEC::WindowTransmittanceCorrection(float temp)
{
    return throughMedium(temp, m_params->windowTemp, percent(m_params->windowTransmit), false);
}

float MeasureTempCoreTEC::WindowTransmittanceReverseCorrection(float temp)
{
    return throughMedium(temp, m_params->windowTemp, percent(m_params->windowTransmit), true);
}

namespace {
// The ambient's distance from the gear's reference; no correction for other gears.
bool ambientDelta(const IMAGE_MEASURE_STRUCT &p, float *delta)
{
    if (p.gear == 0)
        *delta = p.environTemp - MeasureTempCoreTEC::kGear0Ambient;
    else if (p.gear == 1)
        *delta = p.environTemp - MeasureTempCoreTEC::kGear1Ambient;
    else
        return false;
    return true;
}
}  // namespace

float MeasureTempCoreTEC::EnvironmentCorrection(float temp)
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    // The error per degree of ambient difference is itself linear in the temperature. With an
    // offset coefficient of 1000, a slope coefficient of 100, an ambient 5 degrees above the
    // reference and 50 C, the slope is 0.1 + 0.5 = 0.6, so 3 degrees are removed and 47 C remains.
    const float slope = p.environOffsetCoef / 10000.0f + p.environSlopeCoef / 10000.0f * temp;
    float delta = 0.0f;
    const float removed = ambientDelta(p, &delta) ? delta * slope : 0.0f;
    const float result = temp - removed;
    if (p.isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "EC %f %f %d %d %d %f %f %f", temp, result, p.gear, p.environSlopeCoef,
                   p.environOffsetCoef, slope, p.environTemp, removed);
    return result;
}

float MeasureTempCoreTEC::EnvironmentReverseCorrection(float temp)
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    float delta = 0.0f;
    if (!ambientDelta(p, &delta))
        return temp;
    // The forward formula solved for its input: (47 + 0.1 x 5) / (1 - 0.01 x 5) = 47.5 / 0.95
    // gives back 50 C.
    return (temp + p.environOffsetCoef / 10000.0f * delta) / (1.0f - p.environSlopeCoef / 10000.0f * delta);
}

float MeasureTempCoreTEC::DistanceReverseCorrectionWithSixPara(float temp)
{
    return distanceReverse(*m_params, temp, true);
}

float MeasureTempCoreTEC::DistanceReverseCorrectionWithNinePara(float temp)
{
    return distanceReverse(*m_params, temp, false);
}

// The raw value is corrected first (offset, humidity, drifts), then looked up on the curve, and
// the temperature is corrected after that. CalY16ByTemp undoes these steps from last to first, so
// a step added, moved or gated differently here needs the same change there.
float MeasureTempCoreTEC::GetTempByY16(float &temp, short y16)
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    refreshCurveOffset();
    short y = mt_sat_short(static_cast<int32_t>(y16) + p.y16Offset);
    if (p.humiCorr)
        y = HumidityCorrection(y, p.humidity);
    float t = StandardY16ToTempWithY16Correction(y);
    if (p.offsetCorr)
        t += offsetPart();
    if (p.distanceCorr)
        t = sixCoefficients(p) ? DistanceCorrectionWithSixPara(t) : DistanceCorrectionWithNinePara(t);
    if (p.emissCorr)
        t = EmissionCorrectionNew(t);
    if (p.range != 0) {
        if (p.environCorr)
            t = EnvironmentCorrection(t);
        if (p.atmosphereCorr)
            t = AtmosphereCorrection(t);
        if (p.windowCorr)
            t = WindowTransmittanceCorrection(t);
    }
    temp = t;
    return t;
}

// The corrections after the curve, undone in reverse order (everything but the offset).
float MeasureTempCoreTEC::reverseCorrections(float temp)
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    float t = temp;
    // The same range gate as in GetTempByY16: range 0 skips window, atmosphere and environment in
    // both directions.
    if (p.range != 0) {
        if (p.windowCorr)
            t = WindowTransmittanceReverseCorrection(t);
        if (p.atmosphereCorr)
            t = AtmosphereReverseCorrection(t);
        if (p.environCorr)
            t = EnvironmentReverseCorrection(t);
    }
    if (p.emissCorr)
        t = EmissionReverseCorrectionNew(t);
    if (p.distanceCorr)
        t = sixCoefficients(p) ? DistanceReverseCorrectionWithSixPara(t) : DistanceReverseCorrectionWithNinePara(t);
    return t;
}

short MeasureTempCoreTEC::StandardTempToY16(float temp, bool first)
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    const int t10 = mt_sat_int(temp * 10.0f);
    int n;
    // On a flat stretch, first picks its lowest position and otherwise its highest; between two
    // entries they pick the upper and the lower neighbour. The limits keep temperatures beyond the
    // curve on its end entries.
    if (first) {
        n = static_cast<int>(std::lower_bound(m_curve, m_curve + m_len, t10) - m_curve);
        n = std::min(n, m_len - 1);
    } else {
        n = static_cast<int>(std::upper_bound(m_curve, m_curve + m_len, t10) - m_curve) - 1;
        n = std::max(n, 0);
    }
    // A zero gain leaves no raw value for a position: the quotient saturates.
    int32_t y = mt_sat_int(static_cast<double>(n - m_offset) / gain(p.gain1, p.gain2));
    if (p.shutterCorr)
        y += mt_sat_short(mt_sat_int(m_shutterDrift));
    if (p.lensCorr)
        y += mt_sat_short(mt_sat_int(m_lensDrift));
    return static_cast<short>(std::clamp(y, kRawLowest, kRawHighest));
}

short MeasureTempCoreTEC::HumidityReverseCorrection(short y, int humidity)
{
    // The inverse factor, since 5060 - humidity equals 5000 - (humidity - 60): at 80 percent, 9960
    // x 5000 / 4980 is about 10000 again.
    return mt_sat_short(mt_sat_int(5000.0f / static_cast<float>(5060 - humidity) * y));
}

int MeasureTempCoreTEC::CalY16ByTemp(short &y16, float temp)
{
    const IMAGE_MEASURE_STRUCT &p = *m_params;
    if (p.isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "CalY16ByTemp:%d %.2f %d %d", y16, temp, p.range, p.gear);
    float t = reverseCorrections(temp);
    if (p.offsetCorr)
        t -= offsetPart();
    // Checked before the curve search, which needs a finite number to convert to tenths. On this
    // return y16 keeps the caller's value.
    if (!std::isfinite(t))
        return ITA_MT_OUT_OF_RANGE;
    refreshCurveOffset();
    ShutterTempDriftCorr();
    LensTempDriftCorr();
    // Averaging both ends puts the result in the middle of a flat stretch: positions 2 and 4 with
    // m_offset 2 and gain 1 give 0 and 2, so y is 1, position 3. StandardTempToY16 reads m_offset
    // and the drifts, hence the three calls before it.
    const int sum = StandardTempToY16(t, true) + StandardTempToY16(t, false);
    short y = static_cast<short>(sum / 2);
    if (p.humiCorr)
        y = HumidityReverseCorrection(y, p.humidity);
    // GetTempByY16 adds y16Offset before everything else, so it comes off last, after the
    // humidity.
    y16 = mt_sat_short(static_cast<int32_t>(y) - p.y16Offset);
    if (p.isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "CalY16ByTemp:%d %.2f", y16, temp);
    return 0;
}

int MeasureTempCoreTEC::SurfaceTempToBody(float &body, float surface, float ambient)
{
    return CMeasureTempCore::SurfaceTempToBody(body, surface, ambient);
}
