// KF/B self-calibration: a grid search over the gain factor and offset of one
// curve pair, running the full conversion for every candidate.
#include <cmath>
#include <limits>

#include "CMeasureTempCore.h"
#include "CorvelLog.h"

namespace {

constexpr int kHumanBody = 0;
constexpr int kLensAngle50 = 3;
constexpr int kGainSteps = 61;     // k = 0..60
constexpr int kOffsetSteps = 201;  // i = 0..200

// Weight of a point's error with the pair in force, and with a candidate: hot
// black bodies are hard to hold exactly, so their errors count less.
float weightBefore(int mtType, float t)
{
    if (mtType == kHumanBody)
        return 1.0f;
    if (t <= 0.0f)
        return 0.5f;
    if (t <= 100.0f)
        return 1.0f;
    return 1.0f / (0.01f * t);
}

float weightCandidate(int mtType, float t)
{
    if (mtType == kHumanBody)
        return 1.0f;
    if (t <= 100.0f)
        return 1.01f;
    return 2.0f / (0.02f * t);
}

}  // namespace

int CMeasureTempCore::fitPair(float Mt_Params::*kfField, float Mt_Params::*bField, float &kf, float &b,
                              Auto_CorrectTempPara *para)
{
    Mt_Params &p = *m_params;
    const float kf0 = p.*kfField;
    const float b0 = p.*bField;
    kf = kf0;
    b = b0;
    if (!para)
        return 0;
    // The record holds ten points; a larger count would read past it.
    if (para->count > AUTO_CORRECT_MAX_POINTS) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "AutoCorrectTemp point count %d above %d", para->count,
                   AUTO_CORRECT_MAX_POINTS);
        return 0;
    }
    const int n = para->count > 0 ? para->count : 0;

    // One plan per pair serves all its points. A point that does not convert
    // has no error; it makes the sum not a number, so that pair can be neither
    // kept as better nor chosen.
    ConversionPlan plan;
    int planStatus = 0;
    auto replan = [&] { planStatus = makePlan(plan, p.distance, nullptr, nullptr); };
    auto error = [&](int i) {
        float t;
        if (planStatus != 0 || evaluate(plan, para->Y16[i], t, plan.debug) != 0)
            return std::numeric_limits<float>::quiet_NaN();
        return t - para->TBlackBody[i];
    };

    replan();
    float e0 = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float e = error(i);
        const float w = weightBefore(p.mtType, para->TBlackBody[i]);
        para->ErrorNoCorrect[i] = e;
        e0 += e * e * w * w;
    }

    // Starts above every sum: a fixed ceiling would let a badly calibrated pair
    // "improve" to a candidate that was never chosen.
    float best = std::numeric_limits<float>::infinity();
    const bool body = p.mtType == kHumanBody;
    for (int k = 0; k < kGainSteps; ++k) {
        const float gainStep = static_cast<float>(0.01 * k);
        for (int i = 0; i < kOffsetSteps; ++i) {
            float kfc, bc;
            if (m_width == 256 && body) {
                kfc = 10000.0f;
                bc = (10.0f - 0.1f * static_cast<float>(i)) * 100.0f;
            } else if (p.fieldType == kLensAngle50 && body) {
                kfc = (0.9f + static_cast<float>(0.01 * (k / 3))) * 10000.0f;
                bc = (3.3f - 0.1f * static_cast<float>(i / 3)) * 100.0f;
            } else {
                kfc = (0.7f + gainStep) * 10000.0f;
                bc = (10.0f - 0.1f * static_cast<float>(i)) * 100.0f;
            }
            p.*kfField = kfc;
            p.*bField = bc;
            if (n == 0) {
                if (k == 0 && i == 0) {
                    best = 0.0f;
                    kf = kfc;
                    b = bc;
                }
                continue;
            }
            replan();
            float errors[AUTO_CORRECT_MAX_POINTS];
            float sum = 0.0f;
            for (int j = 0; j < n; ++j) {
                errors[j] = error(j);
                const float w = weightCandidate(p.mtType, para->TBlackBody[j]);
                sum += errors[j] * errors[j] * w * w;
            }
            if (sum < best) {
                best = sum;
                kf = kfc;
                b = bc;
                for (int j = 0; j < n; ++j)
                    para->ErrorCorrect[j] = errors[j];
            }
        }
    }
    // The grid ends on KF 1.3 and B -10 C; the measurement must not keep
    // converting with that candidate once the fit is over.
    p.*kfField = kf0;
    p.*bField = b0;

    if (best < e0)
        return 1;
    kf = kf0;
    b = b0;
    for (int i = 0; i < n; ++i)
        para->ErrorCorrect[i] = para->ErrorNoCorrect[i];
    return 0;
}

int CMeasureTempCore::AutoCorrectTempNear(float &kf, float &b, Auto_CorrectTempPara *para)
{
    return fitPair(&Mt_Params::nearKFAuto, &Mt_Params::nearBAuto, kf, b, para);
}

int CMeasureTempCore::AutoCorrectTempFar(float &kf, float &b, Auto_CorrectTempPara *para)
{
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "actf %d %d %f", m_width, m_params->fieldType, m_params->farBManual);
    return fitPair(&Mt_Params::farKFAuto, &Mt_Params::farBAuto, kf, b, para);
}

int CMeasureTempCore::AutoCorrectTempFar_ByUser(float &kf, float &b, Auto_CorrectTempPara *para)
{
    return fitPair(&Mt_Params::farKFManual, &Mt_Params::farBManual, kf, b, para);
}

int CMeasureTempCore::AutoCorrectTempNear_ByUser(float &kf, float &b, Auto_CorrectTempPara *para)
{
    return fitPair(&Mt_Params::nearKFManual, &Mt_Params::nearBManual, kf, b, para);
}
