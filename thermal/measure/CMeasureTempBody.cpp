// Body (core) temperature from a skin temperature, and the temperatures of the
// raw-value statistics of analysis objects.
#include <cmath>

#include "CMeasureTempCore.h"
#include "ERROR.h"

namespace {

constexpr float kSkinLowest = 28.0f;
constexpr float kSkinHighest = 40.0f;
constexpr int kSkinSteps = 121;   // 28.0 .. 40.0 in 0.1 C
constexpr float kBodyLowest = 35.8f;
constexpr float kBodyHighest = 42.0f;

// Fitted body temperature for skin temperature x at ambient a.
double bodyModel(double x, double a)
{
    return 52.33 + 1.603 * a + 0.00294 * a * a - 5.163e-5 * a * a * a +
           x * (-0.4126 - 0.08027 * a + 7.151e-5 * a * a) + x * x * (-0.0422 + 7.524e-4 * a) +
           0.001295 * x * x * x;
}

// Not-a-number lands on the lower bound instead of passing every comparison.
float clampTo(float v, float lo, float hi)
{
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

}  // namespace

int CMeasureTempCore::SurfaceTempToBody(float &body, float surface, float ambient)
{
    const float s = clampTo(surface, kSkinLowest, kSkinHighest);
    // The model is only monotonic between its extremes over the skin range.
    double lowest = 0.0, highest = 0.0;
    int iLow = 0, iHigh = 0;
    float x = kSkinLowest;
    for (int i = 0; i < kSkinSteps; ++i, x += 0.1f) {
        const double v = bodyModel(x, ambient);
        if (i == 0 || v < lowest) {
            lowest = v;
            iLow = i;
        }
        if (i == 0 || v >= highest) {
            highest = v;
            iHigh = i;
        }
    }
    const float xMin = kSkinLowest + 0.1f * static_cast<float>(iLow);
    const float xMax = kSkinLowest + 0.1f * static_cast<float>(iHigh);
    const float xs = s < xMin ? xMin : (xMax < s ? xMax : s);
    const float v = clampTo(static_cast<float>(bodyModel(xs, ambient)), kBodyLowest, kBodyHighest);
    const float range = kBodyHighest - kBodyLowest;
    body = clampTo(kBodyLowest + range * std::pow((v - kBodyLowest) / range, 1.2f), kBodyLowest, kBodyHighest);
    return 0;
}

int CMeasureTempCore::GetAnalysisTempByY16(const ITA_AnalysisY16Info *in, ITA_AnalysisTemp *out, int n)
{
    if (!in || !out)
        return ITA_NULL_PTR_ERR;
    if (n <= 0)
        return 0;
    // The same conversion as a point measurement (final correction and FPA
    // offset included), so an object's maximum reads as its hottest pixel does.
    ConversionPlan plan;
    if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
        return ret;
    for (int i = 0; i < n; ++i) {
        if (int ret = evaluate(plan, in[i].maxY16, out[i].maxTemp, false))
            return ret;
        if (int ret = evaluate(plan, in[i].minY16, out[i].minTemp, false))
            return ret;
        if (int ret = evaluate(plan, in[i].avgY16, out[i].avgTemp, false))
            return ret;
    }
    return 0;
}
