// Bad points picked by the user: a trial marks one in the live gain matrix at
// the next frame; the list is written into the package's gain data on saving.
#include <cstring>

#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "Parser.h"
#include "porting.h"

namespace {
constexpr int kInstanceTag = 3;
}

// Each operation reads param in its own way: the two point operations take an ITA_POINT, saving
// takes an int range. Confirmed points gather in m_badPoints until a save writes them out, while a
// trial point sits apart in m_tryPoint and never enters the list.
int ITAWrapper::correctBadPoints(ITACorrectType op, void *param)
{
    if (param == nullptr) {
        log(LOG_LEVEL_ERROR, "correctBadPoints ret=%d", ITA_NULL_PTR_ERR);
        return ITA_NULL_PTR_ERR;
    }
    // Held until return, so no other call can append to or save the list while it is being moved
    // to a larger buffer.
    std::lock_guard<InstanceLock> guard(m_lock);
    // The list is allocated on the first call, whichever operation that is, with room for
    // badPointTotalNumber points.
    if (m_badPoints == nullptr) {
        m_badPoints = static_cast<ITA_POINT *>(porting_calloc_mem(badPointTotalNumber, sizeof(ITA_POINT), kInstanceTag));
        if (m_badPoints == nullptr) {
            log(LOG_LEVEL_ERROR, "correctBadPoints ret=%d", ITA_ALLOCATE_MEM_ERR);
            return ITA_ALLOCATE_MEM_ERR;
        }
    }
    // Coordinates count from zero, so with a width of 384 an x of 383 passes and 384 is refused.
    auto inside = [this](const ITA_POINT &p) { return p.x >= 0 && p.x < m_width && p.y >= 0 && p.y < m_height; };
    switch (op) {
    case ITA_TRY_CORRECT_POINT: {
        const ITA_POINT point = *static_cast<ITA_POINT *>(param);
        // A non-negative x means a trial is still pending, and -1 means the slot is free. A second
        // trial is refused rather than replacing the first.
        if (m_tryPoint.x >= 0) {
            log(LOG_LEVEL_WARN, "TRY_CORRECT_POINT is busying. x=%d y=%d", m_tryPoint.x, m_tryPoint.y);
            return ITA_INACTIVE_CALL;
        }
        const int ret = inside(point) ? 0 : ITA_ILLEGAL_PAPAM_ERR;
        if (ret == 0) {
            m_tryPoint = point;
        }
        log(LOG_LEVEL_INFO, "TRY_CORRECT_POINT:x=%d y=%d ret=%d", point.x, point.y, ret);
        return ret;
    }
    case ITA_CORRECT_POINT: {
        const ITA_POINT point = *static_cast<ITA_POINT *>(param);
        // The list doubles when full, before the new point is checked, so even a refused point can
        // trigger the growth. With 8 of 8 slots used, capacity becomes 16.
        if (badpointCount == badPointTotalNumber) {
            auto *bigger = static_cast<ITA_POINT *>(
                porting_calloc_mem(badPointTotalNumber * 2, sizeof(ITA_POINT), kInstanceTag));
            if (bigger == nullptr) {
                log(LOG_LEVEL_ERROR, "correctBadPoints ret=%d", ITA_ALLOCATE_MEM_ERR);
                return ITA_ALLOCATE_MEM_ERR;
            }
            // The old buffer is released only after its points are copied. A failed allocation
            // above leaves both list and capacity as they were.
            std::memcpy(bigger, m_badPoints, sizeof(ITA_POINT) * static_cast<size_t>(badpointCount));
            porting_free_mem(m_badPoints);
            m_badPoints = bigger;
            badPointTotalNumber *= 2;
            log(LOG_LEVEL_INFO, "current badpointCount =%d,badPointTotalNumber =%d", badpointCount,
                badPointTotalNumber);
        }
        const int ret = inside(point) ? 0 : ITA_ILLEGAL_PAPAM_ERR;
        if (ret == 0) {
            // Duplicates are not filtered out. The index moves on here, so the log line below
            // shows the new count.
            m_badPoints[badpointCount++] = point;
        }
        log(LOG_LEVEL_INFO, "CORRECT_POINT:i=%d x=%d y=%d ret=%d", badpointCount, point.x, point.y, ret);
        return ret;
    }
    case ITA_SAVE_POINTS: {
        if (badpointCount == 0) {
            log(LOG_LEVEL_WARN, "SAVE_POINTS:No bad Point. count=%d", badpointCount);
            return ITA_INACTIVE_CALL;
        }
        const auto range = static_cast<ITARange>(*static_cast<int *>(param));
        const int ret = m_parser->saveBadPoints(m_badPoints, badpointCount, m_cameraID, m_registry, range);
        log(LOG_LEVEL_INFO, "SAVE_POINTS:range=%d count=%d ret=%d", range, badpointCount, ret);
        // A failed write keeps the list, so the user's points can be saved again.
        if (ret == 0) {
            // Only the count is reset; the buffer keeps its grown capacity for the next points.
            badpointCount = 0;
            m_tryPoint = {-1, -1};
        }
        return ret;
    }
    default:
        return 0;
    }
}
