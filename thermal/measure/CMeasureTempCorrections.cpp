// Distance and radiometric corrections of the temperature core.
#include <cmath>
#include <cstdint>
#include <mutex>

#include "CMeasureTempCore.h"
#include "nEmissCurve.h"

namespace {

constexpr int kLensAngle90 = 4;
constexpr int kHumanBody = 0;

// Share of the body distance correction that applies at housing temperature s:
// the correction was fitted near 31..36 C and fades out in a hot housing.
float bodyDistanceFactor(float s, int type)
{
    if (type != 1) {
        if (s < 18.0f)
            return 1.8f;
        if (s < 31.0f)
            return 2.908f - 0.06154f * s;
        if (s <= 36.0f)
            return 1.0f;
        if (s <= 41.0f)
            return 8.2f - 0.2f * s;
        return 0.0f;
    }
    float f;
    if (s < 18.0f)
        f = 1.4f;
    else if (s < 31.0f)
        f = 1.954f - 0.03077f * s;
    else if (s <= 36.0f)
        f = 1.0f;
    else if (s <= 42.5f)
        f = 6.538f - 0.1538f * s;
    else
        f = 0.0f;
    return s <= 42.5f ? f * 1.2f : 0.0f;
}

// Bisection over the radiance table as the calibration tools do it: the last
// probe is the answer, an exact hit stops at once.
int bisectSearch(int t)
{
    int lo = 0, hi = EMISS_TABLE_LAST, mid = 0;
    while (hi >= lo) {
        mid = (lo + hi) / 2;
        if (nEmissCurve[mid] < t)
            lo = mid + 1;
        else if (nEmissCurve[mid] == t)
            break;
        else
            hi = mid - 1;
    }
    return mid;
}

// The bisection depends on the temperature alone; every conversion runs it, so
// its answers for the table's whole temperature span are worked out once.
constexpr int kBisectLow = -450;
constexpr int kBisectHigh = 21000;
uint16_t g_bisect[kBisectHigh - kBisectLow + 1];
std::once_flag g_bisectOnce;

int bisect(int t)
{
    if (t < kBisectLow || t > kBisectHigh)
        return bisectSearch(t);
    std::call_once(g_bisectOnce, [] {
        for (int v = kBisectLow; v <= kBisectHigh; ++v)
            g_bisect[v - kBisectLow] = static_cast<uint16_t>(bisectSearch(v));
    });
    return g_bisect[t - kBisectLow];
}

// Fractional radiance index of a temperature in tenths, between the table
// rows it falls on (0 and the last index at the table's ends).
double radianceIndex(int temp10)
{
    const int16_t *e = nEmissCurve;
    if (temp10 >= e[EMISS_TABLE_LAST])
        return EMISS_TABLE_LAST;
    if (temp10 <= e[0])
        return 0.0;
    const int mid = bisect(temp10);
    const int v = e[mid];
    if (v == temp10 || mid == 0 || mid >= EMISS_TABLE_LAST)
        return mid;
    if (temp10 > v)
        return mid + static_cast<double>(temp10 - v) / (e[mid + 1] - v);
    return mid - static_cast<double>(v - temp10) / (v - e[mid - 1]);
}

// Temperature in tenths at a fractional radiance index, the index clamped to the table.
double tableAt(double c)
{
    const int16_t *e = nEmissCurve;
    int i;
    if (!(c > 0.0))
        i = 0;
    else if (c >= EMISS_TABLE_LAST)
        i = EMISS_TABLE_LAST;
    else
        i = static_cast<int>(c);
    const int next = i < EMISS_TABLE_LAST ? e[i + 1] : e[EMISS_TABLE_LAST];
    return e[i] + (next - e[i]) * (c - i);
}

}  // namespace

int CMeasureTempCore::DistCorr(float &out, float t, float d, float s, int mtDisType)
{
    const Mt_Params &p = *m_params;
    if (p.mtType != kHumanBody) {
        if (mtDisType == 0)
            out = (p.coefA1 * d + p.coefA2) * t * t + (p.coefB1 * d + p.coefB2) * t + p.coefC1 * d + p.coefC2;
        else
            out = (p.coefA1 * d * d + p.coefA2 * d + p.coefA3) * t * t +
                  (p.coefB1 * d * d + p.coefB2 * d + p.coefB3) * t + p.coefC1 * d * d + p.coefC2 * d + p.coefC3;
        return 0;
    }
    if (p.fieldType == kLensAngle90) {
        out = t + (d - p.coefA2) * p.coefA1;
        return 0;
    }
    const float delta =
        (p.coefA1 * d + p.coefA2) * t * t + (p.coefB1 * d + p.coefB2) * t + p.coefC1 * d + p.coefC2 - t;
    out = t + bodyDistanceFactor(s, p.bodyDistCorrType) * delta;
    return 0;
}

int CMeasureTempCore::GetY16FromT(int temp10)
{
    if (temp10 >= nEmissCurve[EMISS_TABLE_LAST])
        return EMISS_TABLE_LAST;
    if (temp10 <= nEmissCurve[0])
        return 0;
    return bisect(temp10);
}


float CMeasureTempCore::EmissCorrection(short temp10, int factor100, int radIndex)
{
    if (factor100 <= 0)
        return nEmissCurve[EMISS_TABLE_LAST];
    // Radiance of the reading, in hundredths of a table position.
    const double x = radianceIndex(temp10) * 100.0;
    // Remove the background's share and scale the target's share back to 100 %.
    const double c = (x - static_cast<double>((100 - factor100) * radIndex)) / factor100;
    return static_cast<float>(tableAt(c));
}

short CMeasureTempCore::DeEmissCor(short temp10, int radIndex, int factor100)
{
    // The target's radiance share at factor100 percent plus the background's.
    const double f = (static_cast<double>(radIndex) * (100 - factor100) + factor100 * radianceIndex(temp10)) / 100.0;
    return static_cast<short>(tableAt(f));
}

float CMeasureTempCore::DistanceReverseCorrection(float t, int mtDisType)
{
    const Mt_Params &p = *m_params;
    if (p.mtType == kHumanBody && p.fieldType == kLensAngle90)
        return t - (p.distance - p.coefA2) * p.coefA1;
    if (p.correctDistance == p.distance)
        return t;
    const float d = p.distance;
    float a, b, c;
    if (p.mtType != kHumanBody && mtDisType != 0) {
        a = p.coefA1 * d * d + p.coefA2 * d + p.coefA3;
        b = p.coefB1 * d * d + p.coefB2 * d + p.coefB3;
        c = p.coefC1 * d * d + p.coefC2 * d + p.coefC3;
    } else {
        a = p.coefA1 * d + p.coefA2;
        b = p.coefB1 * d + p.coefB2;
        c = p.coefC1 * d + p.coefC2;
    }
    if (p.mtType == kHumanBody) {
        // The body range moves the reading only by its housing's share f of the
        // polynomial's correction: T + f (aT^2 + bT + c - T), a quadratic too.
        const float f = bodyDistanceFactor(p.realTimeShutterTemp, p.bodyDistCorrType);
        a *= f;
        b = 1.0f - f + f * b;
        c *= f;
    }
    if (a == 0.0f)
        return b != 0.0f ? (t - c) / b : t;
    // The root that continues the identity at a = 0, (sqrt(D) - b) / 2a, taken
    // as 2 (t - c) / (b + sqrt(D)): the calibrated a is a few millionths, and
    // sqrt(D) - b would cancel to a few significant digits. A negative
    // discriminant leaves no temperature (not a number, refused by the caller).
    const double q = static_cast<double>(t) - c;
    const double disc = static_cast<double>(b) * b + 4.0 * a * q;
    if (disc < 0.0)
        return NAN;
    const double den = b + std::sqrt(disc);
    if (den != 0.0)
        return static_cast<float>(2.0 * q / den);
    return static_cast<float>(std::sqrt(disc) / a);
}
