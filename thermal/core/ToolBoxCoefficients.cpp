// Production tools: distance and ambient correction coefficients. They leave
// as integers scaled by fixed powers of ten.
#include "ToolBox.h"
#include "porting.h"

namespace {
constexpr int kTag = 4;
constexpr double kKelvinOffset = 273.5;  // as the calibration stations have always used
constexpr int kMaxBlackBodies = 4096;

// Multipliers for the quadratic, linear and constant terms of one fit, applied before conversion
// to integer.
struct Scales {
    double c2, c1, c0;
};
}  // namespace

// Works in two stages. Each row of pTempMatrix holds the black-body readings at one distance, and
// a quadratic is fitted that maps that row onto the standard row. Each of the three coefficients
// is then fitted as a function of distance, so the result describes the correction between the
// measured distances too. standDistance is a row number counted from 1, not a distance.
int ToolBox::AutoMeasureDistanceCoff(float *pTempMatrix, double *pDistance, int numOfBlackBody, int numOfDistance,
                                     int standDistance, int *pDistanceCoff, ITA_DISTANCECOFF_MODE mode)
{
    if (pTempMatrix == nullptr || pDistance == nullptr || pDistanceCoff == nullptr) {
        logError("pTempMatrix:%p, pDistance:%p, pDistanceCoff:%p", static_cast<void *>(pTempMatrix),
                 static_cast<void *>(pDistance), static_cast<void *>(pDistanceCoff));
        return ITA_NULL_PTR_ERR;
    }
    // The standard row must be one of the rows, and every fit needs at least
    // as many points as coefficients: refused before the caller's array changes.
    const int minDistances = mode == ITA_DISTANCECOFF_LINEAR ? 2 : 3;
    if (standDistance <= 0 || numOfDistance <= 0 || numOfBlackBody <= 0 || standDistance > numOfDistance ||
        numOfBlackBody < 3 || numOfBlackBody > kMaxBlackBodies || numOfDistance < minDistances) {
        logError("numOfBlackBody:%d, numOfDistance:%d, standDistance:%d", numOfBlackBody, numOfDistance,
                 standDistance);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // The block is cut into x and y with one entry per black body, then the three coefficient
    // series and the distances with one entry per distance. A change to one of these lengths has
    // to change the total as well.
    auto *work = static_cast<double *>(porting_calloc_mem(2 * numOfBlackBody + 4 * numOfDistance, sizeof(double),
                                                          kTag));
    if (work == nullptr) {
        logError("AutoMeasureDistanceCoff ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    double *x = work;
    double *y = work + numOfBlackBody;
    double *series[3] = {y + numOfBlackBody, y + numOfBlackBody + numOfDistance,
                         y + numOfBlackBody + 2 * numOfDistance};  // quadratic, linear, constant term
    double *distances = series[2] + numOfDistance;
    const int cells = numOfBlackBody * numOfDistance;
    // The offset is added in the caller's own array and stays there after the return, so each call
    // needs freshly measured values.
    for (int i = 0; i < cells; ++i) {
        pTempMatrix[i] += static_cast<float>(kKelvinOffset);
    }
    const float *standard = pTempMatrix + (standDistance - 1) * numOfBlackBody;
    // The target is in tenths while x stays in whole units: a reading of 25 becomes 298.5 in x and
    // 2985 in y. The fitted coefficients carry this factor of ten.
    for (int i = 0; i < numOfBlackBody; ++i) {
        y[i] = standard[i] * 10.0;
    }
    int ret = 0;
    for (int d = 0; d < numOfDistance && ret == 0; ++d) {
        for (int i = 0; i < numOfBlackBody; ++i) {
            x[i] = pTempMatrix[d * numOfBlackBody + i];
        }
        double coef[3] = {};
        ret = Polyfit(numOfBlackBody, x, y, 2, coef);
        // Polyfit returns ascending powers, whereas the series and the output run from the
        // quadratic term down, hence the reversed indices.
        series[0][d] = coef[2];
        series[1][d] = coef[1];
        series[2][d] = coef[0];
        distances[d] = pDistance[d];
    }
    if (ret == 0 && (mode == ITA_DISTANCECOFF_QUADRATIC || mode == ITA_DISTANCECOFF_LINEAR)) {
        const bool quadratic = mode == ITA_DISTANCECOFF_QUADRATIC;
        static constexpr Scales kQuadratic[3] = {{1e10, 1e9, 1e7}, {1e5, 1e5, 1e4}, {1000, 100, 100}};
        static constexpr double kLinear[3] = {1e9, 1e6, 1000};
        int out[9];
        for (int s = 0; s < 3 && ret == 0; ++s) {
            double fit[3] = {};
            ret = Polyfit(numOfDistance, distances, series[s], quadratic ? 2 : 1, fit);
            // The quadratic mode writes three integers per series, so the linear-term series (s =
            // 1) fills entries 3 to 5. The linear mode writes pairs, so the same series fills
            // entries 2 and 3, and the last three entries are set to -1.
            if (quadratic) {
                out[3 * s] = DoubleToInt(fit[2] * kQuadratic[s].c2);
                out[3 * s + 1] = DoubleToInt(fit[1] * kQuadratic[s].c1);
                out[3 * s + 2] = DoubleToInt(fit[0] * kQuadratic[s].c0);
            } else {
                out[2 * s] = DoubleToInt(fit[1] * kLinear[s]);
                out[2 * s + 1] = DoubleToInt(fit[0] * kLinear[s]);
                out[6 + s] = -1;
            }
        }
        // Results go through out so that the caller's array changes only when all three fits
        // succeeded.
        if (ret == 0) {
            for (int i = 0; i < 9; ++i) {
                pDistanceCoff[i] = out[i];
            }
        }
    }
    porting_free_mem(work);
    return ret;
}

// Turns each pair of readings into a drift per degree of ambient change, then fits that drift as a
// straight line over the current reading. The slope becomes K3 and the intercept B2, both
// multiplied by 10000. Neither is written when the fit fails.
int ToolBox::AutoMeasureAmbientCoff(double *pStandardAmbientTemp, float standardAmbient, double *pCurrentAmbientTemp,
                                    float currentAmbient, int tempMatrixSize, int *pK3, int *pB2)
{
    if (pStandardAmbientTemp == nullptr || pCurrentAmbientTemp == nullptr || pK3 == nullptr || pB2 == nullptr) {
        logError("pStandardAmbientTemp:%p, pCurrentAmbientTemp:%p, pK3:%p, pB2:%p",
                 static_cast<void *>(pStandardAmbientTemp), static_cast<void *>(pCurrentAmbientTemp),
                 static_cast<void *>(pK3), static_cast<void *>(pB2));
        return ITA_NULL_PTR_ERR;
    }
    // A line needs two points.
    if (tempMatrixSize < 2) {
        logError("tempMatrixSize:%d", tempMatrixSize);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Equal ambients give no rate of change to divide by.
    const double ambientStep = static_cast<double>(currentAmbient) - standardAmbient;
    if (ambientStep == 0.0) {
        logError("standardAmbient:%f, currentAmbient:%f", standardAmbient, currentAmbient);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    auto *rate = static_cast<double *>(porting_calloc_mem(tempMatrixSize, sizeof(double), kTag));
    if (rate == nullptr) {
        logError("AutoMeasureAmbientCoff ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    for (int i = 0; i < tempMatrixSize; ++i) {
        // A point that reads 50 at an ambient of 25 and 51 at an ambient of 35 has a rate of 1 /
        // 10 = 0.1.
        rate[i] = (pCurrentAmbientTemp[i] - pStandardAmbientTemp[i]) / ambientStep;
    }
    double line[3] = {};
    const int ret = Polyfit(tempMatrixSize, pCurrentAmbientTemp, rate, 1, line);
    porting_free_mem(rate);
    if (ret == 0) {
        *pK3 = DoubleToInt(line[1] * 10000.0);
        *pB2 = DoubleToInt(line[0] * 10000.0);
    }
    return ret;
}
