// Production tools: lens and shutter drift coefficients from a recorded
// sequence of Y16 values and temperatures. The Y16 level restarts after each
// shutter event, so every stretch between events is measured from its own
// first sample.
#include <cmath>

#include "ToolBox.h"
#include "porting.h"

namespace {
constexpr int kTag = 4;
constexpr int kSearchSteps = 500;        // each side of the fitted slope
constexpr double kShutterStep = 0.1;
constexpr double kSearchLimit = 1000.0;  // a search keeps only errors below this
}  // namespace

int ToolBox::AutoGetDrift(ITA_DRIFT_INFO *pDriftInfo, int driftInfoLength, int *pShutterDrift, int *pLenDrift)
{
    if (pDriftInfo == nullptr || pShutterDrift == nullptr || pLenDrift == nullptr) {
        logError("pDriftInfo:%p, pShutterDrift:%p, pLenDrift:%p", static_cast<void *>(pDriftInfo),
                 static_cast<void *>(pShutterDrift), static_cast<void *>(pLenDrift));
        return ITA_NULL_PTR_ERR;
    }
    if (driftInfoLength < 1) {
        logError("driftInfoLength:%d", driftInfoLength);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Per sample outside shutter events: its stretch's reference sample, the
    // lens temperature step, the shutter temperature step, the corrected value
    // being tried and the one kept.
    auto *ref = static_cast<int *>(porting_calloc_mem(driftInfoLength, sizeof(int), kTag));
    auto *work = static_cast<double *>(porting_calloc_mem(5 * driftInfoLength, sizeof(double), kTag));
    if (ref == nullptr || work == nullptr) {
        porting_free_mem(ref);
        porting_free_mem(work);
        logError("AutoGetDrift ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    double *dLens = work;
    double *dShutter = work + driftInfoLength;
    double *dY = work + 2 * driftInfoLength;
    double *tried = work + 3 * driftInfoLength;
    double *kept = work + 4 * driftInfoLength;
    int *index = ref;  // reused below: the samples outside shutter events, in order

    int count = 0;
    int reference = -1;
    bool restart = true;
    for (int i = 0; i < driftInfoLength; ++i) {
        if (IfShutter(pDriftInfo[i].shutterFlag)) {
            restart = true;
            continue;
        }
        if (restart) {
            reference = i;
            restart = false;
        }
        dLens[count] = pDriftInfo[i].lensTemp - pDriftInfo[reference].lensTemp;
        dY[count] = pDriftInfo[i].y16 - pDriftInfo[reference].y16;
        tried[count] = pDriftInfo[reference].y16;  // the reference level, until the search needs the room
        index[count++] = i;
    }
    // Two samples are the least a straight line can be fitted to.
    if (count < 2) {
        porting_free_mem(ref);
        porting_free_mem(work);
        logError("driftInfoLength:%d", driftInfoLength);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    double line[3] = {};
    int ret = Polyfit(count, dLens, dY, 1, line);
    double lensDrift = 0.0;
    double shutterDrift = 0.0;
    if (ret == 0) {
        // References kept apart from the values tried.
        for (int s = 0; s < count; ++s) {
            dShutter[s] = tried[s];
            kept[s] = pDriftInfo[index[s]].y16;  // uncorrected unless the lens search keeps a value
        }
        double best = kSearchLimit;
        for (int j = -kSearchSteps; j <= kSearchSteps; ++j) {
            const double e = line[1] + j;
            double sum = 0.0;
            for (int s = 0; s < count; ++s) {
                tried[s] = std::trunc(pDriftInfo[index[s]].y16 - dLens[s] * e);
                sum += (tried[s] - dShutter[s]) * (tried[s] - dShutter[s]);
            }
            const double rms = std::sqrt(sum / count);
            if (rms < best) {
                best = rms;
                lensDrift = e;
                for (int s = 0; s < count; ++s) {
                    kept[s] = tried[s];
                }
            }
        }
        const ITA_DRIFT_INFO &first = pDriftInfo[index[0]];
        for (int s = 0; s < count; ++s) {
            dShutter[s] = pDriftInfo[index[s]].shutterTemp - first.shutterTemp;
            dY[s] = kept[s] - first.y16;
        }
        ret = Polyfit(count, dShutter, dY, 1, line);
        if (ret == 0) {
            best = kSearchLimit;
            for (int j = -kSearchSteps; j <= kSearchSteps; ++j) {
                const double v = line[1] + kShutterStep * j;
                double sum = 0.0;
                for (int s = 1; s < count; ++s) {
                    const double w = kept[s] - dShutter[s] * v - first.y16;
                    sum += w * w;
                }
                if (sum / count < best) {
                    best = sum / count;
                    shutterDrift = v;
                }
            }
        }
    }
    porting_free_mem(ref);
    porting_free_mem(work);
    if (ret != 0) {
        logError("AutoGetDrift ret=%d", ret);
        return ret;
    }
    *pLenDrift = DoubleToInt(100.0 * lensDrift);
    *pShutterDrift = DoubleToInt(100.0 * shutterDrift);
    return 0;
}
