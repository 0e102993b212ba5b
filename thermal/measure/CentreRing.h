#pragma once
// The central temperature's raw values: the mean of the 3x3 block around the
// frame's centre of each of the last eight frames, and their mean.
#include <cstdint>
#include <cstring>

#include "ERROR.h"

class CentreRing {
public:
    static constexpr int kLen = 8;

    // 0, ITA_NULL_PTR_ERR, or ITA_ARG_OUT_OF_RANGE for frames below 4 x 4.
    int refresh(const short *y16, int width, int height)
    {
        if (!y16)
            return ITA_NULL_PTR_ERR;
        if (width < 4 || height < 4)
            return ITA_ARG_OUT_OF_RANGE;
        const int r = height / 2 - 1;
        const int c = width / 2 - 1;
        int sum = 0;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                sum += y16[(r + dr) * width + c + dc];
        m_ring[m_count % kLen] = static_cast<int16_t>(sum / 9);
        m_count = (m_count + 1) % (kLen * 1024);
        return 0;
    }

    // The int16 mean of the non-zero entries into value; ITA_INACTIVE_CALL when all are 0.
    int mean(void *value) const
    {
        int sum = 0, used = 0;
        for (int16_t v : m_ring) {
            sum += v;
            used += v != 0;
        }
        if (used == 0)
            return ITA_INACTIVE_CALL;
        const int16_t m = static_cast<int16_t>(sum / used);
        std::memcpy(value, &m, sizeof m);
        return 0;
    }

private:
    int16_t m_ring[kLen] = {};
    int m_count = 0;
};
