// Table helpers of the temperature core for callers that keep their own
// 16384-entry tables, and the single-pixel measurement by coordinate.
#include <algorithm>

#include "CMeasureTempCore.h"
#include "ERROR.h"

namespace {

inline int clampIndex(int v)
{
    return std::clamp(v + CMeasureTempCore::kTableOffset, 0, CMeasureTempCore::kTableLen - 1);
}

}  // namespace

int CMeasureTempCore::tableAtDistance(float *table, short max, short min, bool logEnds)
{
    if (!table)
        return ITA_NULL_PTR_ERR;
    ConversionPlan plan;
    if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
        return ret;
    return fillTable(plan, table, max, min, logEnds);
}

// The two differ only in whether the end conversions are logged.
int CMeasureTempCore::calcTempCurveOld(float *table, short max, short min)
{
    return tableAtDistance(table, max, min, true);
}

int CMeasureTempCore::calcTempCurve(float *table, short max, short min)
{
    return tableAtDistance(table, max, min, false);
}

int CMeasureTempCore::calcTempMap(float *table, short max, short min)
{
    if (!table)
        return ITA_NULL_PTR_ERR;
    ConversionPlan plan;
    if (int ret = makePlan(plan, m_params->distance, nullptr, nullptr))
        return ret;
    int sample[kFastSamples];
    float temp[kFastSamples];
    float slope[kFastSamples - 1];
    if (int ret = sampleRange(plan, min, max, sample, temp, slope))
        return ret;
    // Raw values outside the table's span have no entry to write.
    const int lo = std::max<int>(min, -kTableOffset);
    const int hi = std::min<int>(max - 1, kTableLen - 1 - kTableOffset);
    int k = 0;
    for (int v = lo; v <= hi; ++v) {
        while (k < kFastSamples - 2 && sample[k + 1] <= v)
            ++k;
        table[v + kTableOffset] = temp[k] + static_cast<float>(v - sample[k]) * slope[k];
    }
    if (max >= -kTableOffset && max < kTableLen - kTableOffset)
        table[max + kTableOffset] = temp[kFastSamples - 1];
    return 0;
}

void CMeasureTempCore::calcMatrixFromMap(float *out, const float *table, const short *y16, int n)
{
    // Values beyond the table read its nearest end, as calcMatrixFromCurve does.
    calcMatrixFromCurve(out, table, y16, n);
}

void CMeasureTempCore::calcMatrixFromCurve(float *out, const float *table, const short *y16, int n)
{
    if (!out || !table || !y16)
        return;
    for (int i = 0; i < n; ++i)
        out[i] = table[clampIndex(y16[i])];
}

int CMeasureTempCore::GetTempByCoord(float &out, const short *y16, unsigned short col, unsigned short row)
{
    if (!y16)
        return ITA_NULL_PTR_ERR;
    if (col >= m_width || row >= m_height)
        return ITA_INVALID_COORD;
    int v = y16[row * m_width + col];
    if (col > 0 && row > 0 && col + 1 < m_width && row + 1 < m_height) {
        int sum = 0;
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = col - 1; c <= col + 1; ++c)
                sum += y16[r * m_width + c];
        v = sum / 9;
    }
    return GetTempByY16(out, static_cast<short>(v));
}
