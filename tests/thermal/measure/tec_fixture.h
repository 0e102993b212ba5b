#pragma once
// A TEC measurement over a straight curve page whose readings are worked out
// by hand: entry i holds (i - 2000) tenths of a degree, so with the shutter at
// 25.0 C the curve offset is 2249 and a raw value y (gain 1.0) reads
// (249 + y) / 10 C. Every correction starts switched off.
#include <vector>

#include "MTTEC.h"

namespace measure_test {

struct TecMeasure {
    static constexpr int kLen = MeasureTempCoreTEC::kCurveLen;
    static constexpr int kZero = 2000;   // entry of 0.0 C

    std::vector<short> page = std::vector<short>(kLen);
    MTTEC mt{ITA_INDUSTRY_LOW, 120, 90, 2};

    TecMeasure()
    {
        for (int i = 0; i < kLen; ++i)
            page[i] = static_cast<short>(i - kZero);
        mt.loadData(nullptr, nullptr, page.data());
        IMAGE_MEASURE_STRUCT &p = params();
        p.humiCorr = p.shutterCorr = p.lensCorr = p.emissCorr = p.distanceCorr = 0;
        p.environCorr = p.offsetCorr = p.atmosphereCorr = p.windowCorr = 0;
        p.shutterTemp = 25.0f;
    }

    IMAGE_MEASURE_STRUCT &params() { return *mt.getTECParams(); }
    MeasureTempCoreTEC &core() { return *mt.core(); }

    // What the straight page reads for curve position 2249 + counts.
    static float reading(int counts) { return static_cast<float>(2249 + counts - kZero) / 10.0f; }

    float temp(short y16)
    {
        float t = 0.0f;
        mt.calcTempByY16(y16, &t);
        return t;
    }
};

}  // namespace measure_test
