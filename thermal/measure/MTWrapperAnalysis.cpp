// Analysis objects of the measurement front end: shapes become pixel lists in
// the analyser, and each object's raw-value statistics and temperatures are
// read from a frame.
#include <algorithm>
#include <cstdint>
#include <new>

#include "CorvelLog.h"
#include "ERROR.h"
#include "MTWrapper.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {
constexpr int kTagMeasure = 1;
}  // namespace

int MTWrapper::analysisCount(int outCount, const char *what) const
{
    const size_t objects = m_analyser.size();
    int n = static_cast<int>(std::min<size_t>(objects, INT32_MAX));
    if (outCount < 0 || static_cast<size_t>(outCount) != objects) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "analysis object count[%zu] inconsistent with %s array count[%d]",
                   objects, what, outCount);
        n = std::min(n, outCount);
    }
    return n;
}

int MTWrapper::AnalysisAdd(ITA_Shape *shapes, int count)
{
    if (!shapes)
        return ITA_NULL_PTR_ERR;
    if (count <= 0)
        return ITA_ILLEGAL_PAPAM_ERR;
    // The pixel lists grow with the shapes; no exception may leave the library.
    try {
        std::vector<ShapePoints> lists(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const ITA_Shape &s = shapes[i];
            int err = m_analyser.checkShape(&s);
            if (err == 0)
                err = m_analyser.analysiser(s.type, m_analyser.convert(&s), lists[i]);
            if (err != 0) {
                CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "analysis object[%d] add fail, type=%d, count: %d, err=%d", i,
                           s.type, s.count, err);
                return err;
            }
        }
        return m_analyser.add(lists);
    } catch (const std::bad_alloc &) {
        return ITA_OUT_OF_MEMORY;
    }
}

int MTWrapper::AnalysisClear()
{
    return m_analyser.clear();
}

int MTWrapper::AnalysisY16(short *y16, int w, int h, ITA_AnalysisY16Array *out)
{
    if (!y16 || !out)
        return ITA_NULL_PTR_ERR;
    const int n = analysisCount(out->count, "Y16");
    if (n <= 0)
        return 0;
    if (!out->y16Array) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "analysis object[%d] Y16 array[%d] is null, size=%d", n, out->count, n);
        return ITA_NULL_PTR_ERR;
    }
    for (int i = 0; i < n; ++i) {
        const ShapePoints &pixels = m_analyser.at(static_cast<size_t>(i));
        ITA_AnalysisY16Info &entry = out->y16Array[i];
        entry = ITA_AnalysisY16Info{0, 0, 0};
        if (pixels.empty()) {
            CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "analysis object[%d] contain point number[%zu]", i, pixels.size());
            continue;
        }
        int16_t hi = INT16_MIN, lo = INT16_MAX;
        int64_t sum = 0, used = 0;
        for (const ITA_POINT &p : pixels) {
            // Only pixels of this frame: a column past the edge would read the next row.
            if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
                continue;
            const int16_t v = y16[static_cast<int64_t>(p.y) * w + p.x];
            hi = std::max(hi, v);
            lo = std::min(lo, v);
            sum += v;
            ++used;
        }
        if (used == 0) {
            CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "analysis object[%d] no valid point", i);
            continue;
        }
        entry = ITA_AnalysisY16Info{hi, lo, static_cast<int16_t>(sum / used)};
    }
    return 0;
}

int MTWrapper::AnalysisTemp(short *y16, int w, int h, ITA_TempArray *out, short offset)
{
    if (!y16 || !out)
        return ITA_NULL_PTR_ERR;
    if (!m_core)
        return ITA_MT_NOT_READY;
    const int n = analysisCount(out->count, "TEMP");
    if (n <= 0)
        return 0;
    if (!out->tempArray)
        return ITA_NULL_PTR_ERR;
    auto *stats = static_cast<ITA_AnalysisY16Info *>(porting_calloc_mem(n, sizeof(ITA_AnalysisY16Info), kTagMeasure));
    if (!stats) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "alloc mem fail: size=%zu", static_cast<size_t>(n) * sizeof *stats);
        return ITA_OUT_OF_MEMORY;
    }
    ITA_AnalysisY16Array y16Stats{stats, n};
    int ret = AnalysisY16(y16, w, h, &y16Stats);
    if (ret != 0) {
        porting_free_mem(stats);
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "AnalysisY16 fail. err=%d", ret);
        return ret;
    }
    if (offset != 0) {
        // Saturated: a wrapped hot value would read as the coldest one.
        for (int i = 0; i < n; ++i) {
            stats[i].maxY16 = mt_sat_short(static_cast<int32_t>(stats[i].maxY16) - offset);
            stats[i].minY16 = mt_sat_short(static_cast<int32_t>(stats[i].minY16) - offset);
            stats[i].avgY16 = mt_sat_short(static_cast<int32_t>(stats[i].avgY16) - offset);
        }
    }
    ret = m_core->GetAnalysisTempByY16(stats, out->tempArray, n);
    porting_free_mem(stats);
    return ret;
}
