// Production tools: consistency checks against reference temperatures, the
// calibration curve from black-body points, and the response-rate stepping.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "CorvelLog.h"
#include "ToolBox.h"
#include "porting.h"

namespace {
constexpr int kTag = 4;
// Curve shift: the smallest Y16 goes to 2000 unless the largest would pass 15000.
constexpr int kCurveLow = 2000;
constexpr int kCurveHigh = 15000;
constexpr int kCurveFloor = -400;  // tenths of a degree
constexpr int kPointsPerSegment = 3;

// The first test is written as a negation so that NaN, for which every ordering comparison is
// false, ends at SHRT_MIN and never reaches the cast, where it would be undefined. A value of
// 40000 becomes 32767.
short toShort(double value)
{
    // Saturated: a wrapped entry could pass the order check of a broken fit.
    if (!(value > SHRT_MIN)) {
        return SHRT_MIN;
    }
    return value < SHRT_MAX ? static_cast<short>(value) : SHRT_MAX;
}
}  // namespace

int ToolBox::IfConsistency(float temp, float *pOtherPointTemp, int otherPointNum, ITA_IFCONSISTENCY_TYPE *pResult)
{
    if (pOtherPointTemp == nullptr || pResult == nullptr) {
        logError("pOtherPointTemp:%p, pResult:%p", static_cast<void *>(pOtherPointTemp), static_cast<void *>(pResult));
        return ITA_NULL_PTR_ERR;
    }
    if (otherPointNum <= 0) {
        logError("otherPointNum:%d", otherPointNum);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Both formulas give 0.5 at 100, so the tolerance has no jump there. At 300 it is 1.5.
    const double tolerance = temp <= 100.0f ? 0.5 : 0.005 * temp;
    bool consistent = true;
    for (int i = 0; i < otherPointNum; ++i) {
        // A NaN reading fails the comparison and so counts as inconsistent.
        consistent = consistent && std::fabs(static_cast<double>(pOtherPointTemp[i]) - temp) <= tolerance;
    }
    *pResult = consistent ? ITA_CONSISTENT : ITA_NOT_CONSISTENT;
    return 0;
}

int ToolBox::AutoCheckTemperature(float *pStandTemp, float *pMeasureTemp, int arrLength, int *pNonConformTempIndex,
                                  int *pNonConformTempNum)
{
    if (pStandTemp == nullptr || pMeasureTemp == nullptr || pNonConformTempIndex == nullptr ||
        pNonConformTempNum == nullptr) {
        logError("pStandTemp:%p, pMeasureTemp:%p, pNonConformTempIndex:%p, pNonConformTempNum:%p",
                 static_cast<void *>(pStandTemp), static_cast<void *>(pMeasureTemp),
                 static_cast<void *>(pNonConformTempIndex), static_cast<void *>(pNonConformTempNum));
        return ITA_NULL_PTR_ERR;
    }
    if (arrLength <= 0) {
        logError("arrLength:%d", arrLength);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    int count = 0;
    for (int i = 0; i < arrLength; ++i) {
        const double s = pStandTemp[i];
        const double d = std::fabs(s - pMeasureTemp[i]);
        // The bounds belong to the conforming side: at a standard of 200 a difference of up to 4
        // passes. A NaN on either side matches none of the three bands and is listed as
        // non-conforming.
        const bool conforms = (s > 0.0 && s <= 100.0 && d <= 2.0) || (s > 100.0 && d <= 0.02 * s) ||
                              (s <= 0.0 && d <= 3.0);
        if (!conforms) {
            pNonConformTempIndex[count++] = i;
        }
    }
    // The index array must have room for arrLength entries, since the unused tail is filled too.
    // Five points with the second and fourth out of tolerance give 1, 3, -1, -1, -1 and a count of
    // 2.
    std::fill(pNonConformTempIndex + count, pNonConformTempIndex + arrLength, -1);
    *pNonConformTempNum = count;
    return 0;
}

// Three-point segments through the sorted points, each a quadratic of
// temperature over Y16 (coefficients c0, c1, c2). An odd count 2m + 1 gives
// segments on points 2k..2k + 2; an even count 2m the same for k < m - 1 and
// the last three points for the last segment.
int ToolBox::fitCurveSegments(const double *temps, const double *y16, int count, double (*segments)[3])
{
    const int m = count / 2;
    for (int k = 0; k < m; ++k) {
        // Seven points start their segments at 0, 2 and 4. Six points start them at 0, 2 and 3, so
        // the last segment overlaps the one before it and still has three points.
        const int first = (count % 2 == 0 && k == m - 1) ? count - kPointsPerSegment : 2 * k;
        const int ret = Polyfit(kPointsPerSegment, y16 + first, temps + first, 2, segments[k]);
        if (ret != 0) {
            return ret;
        }
    }
    return 0;
}

// Builds a lookup table whose index is the shifted Y16 and whose value is the temperature in
// tenths of a degree. The points are sorted and shifted, quadratics are fitted through them, the
// table is filled from those pieces, both ends are clamped, and IfLegalCurve has the last word. A
// table it rejects stays in pCurve, marked by a valid length of 0.
int ToolBox::GenerateCurve(double *pTempMatrix, short *pY16, int arrLength, int limit, short *pCurve,
                           int curveLength, int *pValidCurveLength)
{
    if (pY16 == nullptr || pTempMatrix == nullptr || pCurve == nullptr || pValidCurveLength == nullptr) {
        logError("pY16:%p, pTempMatrix:%p, pCurve:%p, pValidCurveLength:%p", static_cast<void *>(pY16),
                 static_cast<void *>(pTempMatrix), static_cast<void *>(pCurve),
                 static_cast<void *>(pValidCurveLength));
        return ITA_NULL_PTR_ERR;
    }
    // A segment needs three points: with fewer there is no curve to fit.
    if (curveLength < 1 || arrLength < kPointsPerSegment) {
        logError("arrLength:%d, curveLength:%d", arrLength, curveLength);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Work copies: the caller's points stay as they were given.
    const int m = arrLength / 2;
    auto *work = static_cast<double *>(porting_calloc_mem(2 * arrLength + 3 * m, sizeof(double), kTag));
    auto *y16 = static_cast<short *>(porting_calloc_mem(arrLength, sizeof(short), kTag));
    if (work == nullptr || y16 == nullptr) {
        porting_free_mem(work);
        porting_free_mem(y16);
        logError("GenerateCurve ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    double *temps = work;
    double *x = work + arrLength;
    auto *segments = reinterpret_cast<double(*)[3]>(work + 2 * arrLength);
    std::memcpy(temps, pTempMatrix, arrLength * sizeof(double));
    std::memcpy(y16, pY16, arrLength * sizeof(short));
    // The two arrays are sorted independently, which pairs the smallest Y16 with the lowest
    // temperature. The points may therefore arrive in any order, but the pairing holds only if
    // temperature rises with Y16.
    QuickSort(y16, 0, arrLength - 1);
    QuickSort(temps, 0, arrLength - 1);
    // Y16 from 3000 to 12000 allows shifts of 3000 and -1000; the smaller wins and the points span
    // 2000 to 11000. From 1000 to 15500 the choices are -500 and 1000, so the points span 500 to
    // 15000.
    const int shift = std::min(kCurveHigh - y16[arrLength - 1], kCurveLow - y16[0]);
    bool repeated = false;
    for (int i = 0; i < arrLength; ++i) {
        x[i] = y16[i] + shift;
        repeated = repeated || (i > 0 && y16[i] == y16[i - 1]);
    }
    // Two points at one Y16 leave their segment's fit undefined.
    int ret = repeated ? ITA_ILLEGAL_PAPAM_ERR : fitCurveSegments(temps, x, arrLength, segments);
    if (ret != 0) {
        logError("pY16 repeated or fit failed, ret=%d", ret);
    } else {
        // Fills the half-open index range from one point up to the next, clipped to the table, so
        // points beyond curveLength cause no write outside it. Values are cut, not rounded: 36.57
        // degrees is stored as 365.
        auto fill = [&](double from, double to, const double *coef) {
            const int first = std::max(0, static_cast<int>(from));
            const int last = std::min(curveLength, static_cast<int>(to));
            for (int i = first; i < last; ++i) {
                pCurve[i] = toShort(std::trunc(10.0 * Polyval(i, coef)));
            }
        };
        // The first piece is extended down to index 0 and the last one up to the end of the table,
        // so every entry gets a value.
        fill(0, x[2], segments[0]);
        for (int k = 1; k <= m - 2; ++k) {
            fill(x[2 * k], x[2 * k + 2], segments[k]);
        }
        // This has to come after the loop: with an even count the last segment starts one point
        // before the previous one ends, and its values replace those on the shared stretch. With
        // six points that is the range from x[3] to x[4].
        fill(x[arrLength - kPointsPerSegment], curveLength, segments[m - 1]);
        // Only the unbroken run at the low end is raised to the floor. A dip further up is left in
        // place for IfLegalCurve to see. The ceiling below works the same way from the top.
        for (int i = 0; i < curveLength && pCurve[i] <= kCurveFloor - 1; ++i) {
            pCurve[i] = kCurveFloor;
        }
        // The limit plus ten percent is cut to whole degrees before it becomes tenths: 125 gives
        // 137.5, then 137, then 1370.
        const short ceiling = toShort(static_cast<int>(limit * 1.1) * 10.0);
        for (int i = curveLength - 1; i >= 0 && pCurve[i] > ceiling; --i) {
            pCurve[i] = ceiling;
        }
        if (IfLegalCurve(pCurve, curveLength)) {
            *pValidCurveLength = curveLength;
        } else {
            *pValidCurveLength = 0;
            logError("Check curve ERROR");
            ret = ITA_ERROR;
        }
    }
    porting_free_mem(y16);
    porting_free_mem(work);
    return ret;
}

// Searches for the setting whose response lands within tolerance of the target, one proposal per
// call. The first call steps by 1, the second takes the change in response as the slope, and later
// calls reuse that slope. With a target of 100, a response of 40 at setting 10 proposes 11; a
// response of 50 there gives slope 10 and proposes 11 + 50 / 10 = 16. The progress lives in the
// object, so calls must follow one another for the same search.
int ToolBox::AutoResponseRate(short y16Before, short y16After, int current, int *pOutINT, short target,
                              short tolerance)
{
    if (pOutINT == nullptr) {
        logError("pOutINT is null");
        return ITA_NULL_PTR_ERR;
    }
    const auto diff = static_cast<short>(y16After - y16Before);
    if (diff >= target - tolerance && diff <= target + tolerance) {
        *pOutINT = current;
        ++m_responseCalls;
        return 0;
    }
    int step;
    if (m_responseCalls == 0) {
        step = 1;
    } else if (m_responseCalls == 1) {
        // This difference is a change per unit step only if the caller really applied the step of
        // 1 proposed by the first call.
        m_responseSlope = static_cast<int16_t>(diff - m_responsePrevDiff);
        if (m_responseSlope == 0) {
            logError("return ITA_RESPONSE_RATE_INEFFECTIVE");
            return ITA_RESPONSE_RATE_INEFFECTIVE;
        }
        step = (target - diff) / m_responseSlope;
    } else {
        // The slope can still be zero here, and the guard then proposes the current setting again
        // instead of dividing by zero.
        step = m_responseSlope != 0 ? (target - diff) / m_responseSlope : 0;
    }
    m_responsePrevDiff = diff;
    *pOutINT = current + step;
    ++m_responseCalls;
    return 0;
}
