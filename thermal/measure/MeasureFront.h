#pragma once
// What both measurement front ends do alike over their own core (CMeasureTempCore
// or MeasureTempCoreTEC): the checks of a request before the core sees it, the
// services whose core operations share their names, the analysis objects and
// the central temperature's ring.
#include <cmath>
#include <cstdint>
#include <limits>

#include "AnalysisStats.h"
#include "CentreRing.h"
#include "CorvelLog.h"
#include "ERROR.h"
#include "MTBase.h"
#include "PolygonAnalysiser.h"
#include "porting.h"

template <typename Core>
class MeasureFront : public MTBase {
public:
    MeasureFront(int width, int height) : m_analyser(width, height) {}
    ~MeasureFront() override { delete m_core; }
    MeasureFront(const MeasureFront &) = delete;
    MeasureFront &operator=(const MeasureFront &) = delete;

    int calcBodyTemp(float surface, float ambient, float *body) override
    {
        if (!m_core)
            return ITA_MT_NOT_READY;
        if (!body)
            return ITA_NULL_PTR_ERR;
        // Not-a-number or infinite inputs have no body temperature to report.
        if (!std::isfinite(surface) || !std::isfinite(ambient))
            return ITA_ARG_OUT_OF_RANGE;
        m_core->SurfaceTempToBody(*body, surface, ambient);
        if (isDebugOn())
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "\ttemp=\t%f\t, bodyTemp=\t%f\t envirTemp=\t%f\t", surface, *body,
                       ambient);
        return 0;
    }

    int calcY16ByTemp(float temp, short *y16) override
    {
        if (!m_core)
            return ITA_MT_NOT_READY;
        if (!y16)
            return ITA_NULL_PTR_ERR;
        return m_core->CalY16ByTemp(*y16, temp);
    }

    int calcY16MatrixByTemp(float *temps, int w, int h, short *y16, int len) override
    {
        if (!m_core)
            return ITA_MT_NOT_READY;
        if (!temps || !y16)
            return ITA_NULL_PTR_ERR;
        // The core fills w x h values: the output must hold them all.
        if (len <= 0 || !frameSizeValid(w, h) || static_cast<int64_t>(w) * h > len)
            return ITA_ARG_OUT_OF_RANGE;
        return m_core->CalY16MatrixByTempMatrix(temps, y16, h, w);
    }

    int isChangeRange(short *y16, int w, int h, int range, float ratio1, float ratio2, int thrLowToHigh,
                      int thrHighToLow, int *out) override
    {
        if (int ret = checkRangeRequest(y16, w, h, out))
            return ret;
        const int ret = m_core->autoChangeRange(y16, w, h, range, ratio1, ratio2, thrLowToHigh, thrHighToLow);
        if (ret < 0)
            return ret;
        *out = ret;
        return 0;
    }

    int isMultiChangeRange(short *y16, int w, int h, int range, float ratioUp, float ratioDown, int thrLowToMid,
                           int thrMidToLow, int thrMidToHigh, int thrHighToMid, int *out) override
    {
        if (int ret = checkRangeRequest(y16, w, h, out))
            return ret;
        const int ret = m_core->autoMultiChangeRange(y16, w, h, range, ratioUp, ratioDown, thrLowToMid,
                                                     thrMidToLow, thrMidToHigh, thrHighToMid);
        // -1 is a decision (one range down); failures lie below it.
        if (ret < -1)
            return ret;
        *out = ret;
        return 0;
    }

    int refreshFrame(short *y16, int width, int height) override { return m_centre.refresh(y16, width, height); }
    int AnalysisAdd(ITA_Shape *shapes, int count) override
    {
        return analysis_add(m_analyser, m_logger, shapes, count);
    }
    int AnalysisClear() override { return m_analyser.clear(); }
    int AnalysisY16(short *y16, int w, int h, ITA_AnalysisY16Array *out) override
    {
        return analysis_y16(m_analyser, m_logger, y16, w, h, out);
    }
    int AnalysisTemp(short *y16, int w, int h, ITA_TempArray *out, short offset) override
    {
        if (!y16 || !out)
            return ITA_NULL_PTR_ERR;
        if (!m_core)
            return ITA_MT_NOT_READY;
        ITA_AnalysisY16Info *stats = nullptr;
        int n = 0;
        int ret = analysis_stats(m_analyser, m_logger, y16, w, h, out->count, out->tempArray, offset, &stats, &n);
        if (ret != 0 || !stats)
            return ret;
        ret = convertStats(stats, out->tempArray, n);
        porting_free_mem(stats);
        return ret;
    }

    Core *core() const { return m_core; }
    const PolygonAnalysiser &analyser() const { return m_analyser; }

protected:
    virtual bool isDebugOn() const = 0;
    // Max, min and mean raw values of n objects to temperatures with the core.
    virtual int convertStats(const ITA_AnalysisY16Info *stats, ITA_AnalysisTemp *out, int n) = 0;

    // A frame of w x h values whose count fits an int.
    static bool frameSizeValid(int w, int h)
    {
        return w >= 1 && h >= 1 && static_cast<int64_t>(w) * h <= std::numeric_limits<int>::max();
    }

    int checkRangeRequest(const short *y16, int w, int h, const int *out) const
    {
        if (!m_core)
            return ITA_MT_NOT_READY;
        if (!y16 || !out)
            return ITA_NULL_PTR_ERR;
        return frameSizeValid(w, h) ? 0 : ITA_ARG_OUT_OF_RANGE;
    }

    // The checks of a matrix request: 0, or the refusal (logged for a rectangle
    // that does not lie inside the frame).
    int checkMatrixRequest(const short *y16, int width, int height, float distance, int x, int y, int w, int h,
                           const float *out) const
    {
        if (!m_core)
            return ITA_MT_NOT_READY;
        if (!out || !y16)
            return ITA_NULL_PTR_ERR;
        if (!std::isfinite(distance) || distance <= 0.0f || distance > 10000.0f)
            return ITA_ARG_OUT_OF_RANGE;
        if (width <= 0 || height <= 0 || x < 0 || y < 0 || w <= 0 || h <= 0 || x > width - w || y > height - h) {
            CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "calcTempMatrix %d %d %d %d ret=%d", x, y, w, h,
                       ITA_ARG_OUT_OF_RANGE);
            return ITA_ARG_OUT_OF_RANGE;
        }
        return 0;
    }

    void setFrontLogger(CorvelLog *logger)
    {
        m_logger = logger;
        m_analyser.setLogger(logger);
        if (m_core)
            m_core->setLogger(logger);
    }

    Core *m_core = nullptr;
    CorvelLog *m_logger = nullptr;
    CentreRing m_centre;
    PolygonAnalysiser m_analyser;
};
