// Analysis objects: shapes become pixel lists in the analyser, and each
// object's raw-value statistics are read from a frame.
#include "AnalysisStats.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "CorvelLog.h"
#include "ERROR.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {

constexpr int kTagMeasure = 1;

// Objects to fill: the smaller of the analyser's count and the output's (a
// difference is logged with `what`, "Y16" or "TEMP").
int analysisCount(const PolygonAnalysiser &analyser, CorvelLog *logger, int outCount, const char *what)
{
    const size_t objects = analyser.size();
    int n = static_cast<int>(std::min<size_t>(objects, INT32_MAX));
    if (outCount < 0 || static_cast<size_t>(outCount) != objects) {
        CORVEL_LOG(logger, LOG_LEVEL_WARN, "analysis object count[%zu] inconsistent with %s array count[%d]",
                   objects, what, outCount);
        // Five objects with room for three give 3, with room for eight 5. A negative outCount
        // comes through as it is, and both callers treat a result of 0 or less as nothing to do.
        n = std::min(n, outCount);
    }
    return n;
}

// Entry i belongs to object i, so n may exceed neither the analyser's size nor the room in
// entries. An object without a usable pixel is logged and keeps zeros, and the rest are still
// filled.
int fillY16(const PolygonAnalysiser &analyser, CorvelLog *logger, const short *y16, int w, int h,
            ITA_AnalysisY16Info *entries, int n)
{
    for (int i = 0; i < n; ++i) {
        const ShapePoints &pixels = analyser.at(static_cast<size_t>(i));
        ITA_AnalysisY16Info &entry = entries[i];
        // Cleared before the checks, so that both early exits leave a defined result.
        entry = ITA_AnalysisY16Info{0, 0, 0};
        if (pixels.empty()) {
            CORVEL_LOG(logger, LOG_LEVEL_WARN, "analysis object[%d] contain point number[%zu]", i, pixels.size());
            continue;
        }
        // Starting from the opposite extremes lets the first pixel replace both. They stay
        // inverted if no pixel lies in the frame, hence the test of used before the entry is
        // written.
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
            CORVEL_LOG(logger, LOG_LEVEL_WARN, "analysis object[%d] no valid point", i);
            continue;
        }
        // The mean truncates towards zero: -3 and -4 sum to -7 and give -3. It lies between lo and
        // hi, so the cast loses nothing.
        entry = ITA_AnalysisY16Info{hi, lo, static_cast<int16_t>(sum / used)};
    }
    return 0;
}

}  // namespace

// All or nothing: the lists are built locally, and the analyser's add is reached only once every
// shape has passed. The first shape that fails ends the call with its error code.
int analysis_add(PolygonAnalysiser &analyser, CorvelLog *logger, ITA_Shape *shapes, int count)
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
            // The check comes before the conversion, so a rejected shape is never converted.
            int err = analyser.checkShape(&s);
            if (err == 0)
                err = analyser.analysiser(s.type, analyser.convert(&s), lists[i]);
            if (err != 0) {
                CORVEL_LOG(logger, LOG_LEVEL_WARN, "analysis object[%d] add fail, type=%d, count: %d, err=%d", i,
                           s.type, s.count, err);
                return err;
            }
        }
        return analyser.add(lists);
    } catch (const std::bad_alloc &) {
        return ITA_OUT_OF_MEMORY;
    }
}

int analysis_y16(const PolygonAnalysiser &analyser, CorvelLog *logger, const short *y16, int w, int h,
                 ITA_AnalysisY16Array *out)
{
    if (!y16 || !out)
        return ITA_NULL_PTR_ERR;
    const int n = analysisCount(analyser, logger, out->count, "Y16");
    // Tested before the array pointer, so a null array is an error only when there is something to
    // write. A count above the number of objects leaves the surplus entries untouched.
    if (n <= 0)
        return 0;
    if (!out->y16Array) {
        CORVEL_LOG(logger, LOG_LEVEL_ERROR, "analysis object[%d] Y16 array[%d] is null, size=%d", n, out->count, n);
        return ITA_NULL_PTR_ERR;
    }
    return fillY16(analyser, logger, y16, w, h, out->y16Array, n);
}

// Hands the caller a newly allocated array of *n entries, which the caller then owns. *stats is
// null on every other path, but *n may still be positive after an error, so the return code has to
// be checked first. outArray is only tested for null; its contents are neither read nor written
// here.
int analysis_stats(const PolygonAnalysiser &analyser, CorvelLog *logger, const short *y16, int w, int h,
                   int outCount, const void *outArray, short offset, ITA_AnalysisY16Info **stats, int *n)
{
    *stats = nullptr;
    *n = analysisCount(analyser, logger, outCount, "TEMP");
    if (*n <= 0)
        return 0;
    if (!outArray)
        return ITA_NULL_PTR_ERR;
    auto *s = static_cast<ITA_AnalysisY16Info *>(porting_calloc_mem(*n, sizeof(ITA_AnalysisY16Info), kTagMeasure));
    if (!s) {
        CORVEL_LOG(logger, LOG_LEVEL_ERROR, "alloc mem fail: size=%zu", static_cast<size_t>(*n) * sizeof *s);
        return ITA_OUT_OF_MEMORY;
    }
    fillY16(analyser, logger, y16, w, h, s, *n);
    if (offset != 0) {
        // Saturated: a wrapped hot value would read as the coldest one.
        for (int i = 0; i < *n; ++i) {
            // Subtracting in 32 bits keeps the true result for the saturation: 32000 with an
            // offset of -2000 is 34000 and becomes 32767, where a plain 16-bit wrap would give
            // -31536.
            s[i].maxY16 = mt_sat_short(static_cast<int32_t>(s[i].maxY16) - offset);
            s[i].minY16 = mt_sat_short(static_cast<int32_t>(s[i].minY16) - offset);
            s[i].avgY16 = mt_sat_short(static_cast<int32_t>(s[i].avgY16) - offset);
        }
    }
    *stats = s;
    return 0;
}
