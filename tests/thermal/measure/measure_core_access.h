#pragma once
// Test access to the reverse conversion of the temperature core: the inverse's
// answer before the search for the closest reading, that search from any
// start, and the reading of every raw value, each under one snapshot of the
// parameters as the conversion makes it.
#include <cstdint>
#include <vector>

#include "CMeasureTempCore.h"

class CMeasureTempCoreTestAccess {
public:
    // 0, or the failure of the plan or of the inverse steps.
    static int inverse(CMeasureTempCore &c, float temp, short &y16)
    {
        CMeasureTempCore::ConversionPlan plan;
        if (int ret = c.makePlan(plan, c.m_params->distance, nullptr, nullptr))
            return ret;
        return c.reverse(plan, temp, y16, false);
    }

    // The raw value the search gives for a temperature inside the span.
    static short nearest(CMeasureTempCore &c, float temp, short start)
    {
        CMeasureTempCore::ConversionPlan plan;
        if (c.makePlan(plan, c.m_params->distance, nullptr, nullptr) != 0)
            return start;
        return c.nearestReading(plan, temp, start);
    }

    // out[y - INT16_MIN] := the reading of raw value y; false when the plan
    // fails or some raw value cannot be read.
    static bool readings(CMeasureTempCore &c, std::vector<float> &out)
    {
        CMeasureTempCore::ConversionPlan plan;
        if (c.makePlan(plan, c.m_params->distance, nullptr, nullptr) != 0)
            return false;
        out.assign(UINT16_MAX + 1, 0.0f);
        for (int y = INT16_MIN; y <= INT16_MAX; ++y) {
            if (!c.readAt(plan, y, out[static_cast<size_t>(y - INT16_MIN)]))
                return false;
        }
        return true;
    }
};
