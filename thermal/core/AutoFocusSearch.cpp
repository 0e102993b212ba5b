// The hill-climbing searches of the motor-lens autofocus. The lens is stepped
// in one direction and measured after each step; once the sharpness has
// passed its peak the lens steps back by the learned stop steps. A search that
// finds the values falling turns round; one that reaches an end stop steps
// off it and ends.
#include <algorithm>

#include "AutoFocus.h"
#include "CorvelLog.h"

namespace {
// How near an end stop (ms of travel) counts as being at it.
constexpr int kEdgeMs = 5;
// Steps back over the ground just covered when the values fall.
constexpr int kReverseSteps = 3;
// Steps back and their pauses while a calibration learns the stop steps.
constexpr int kCalibrationSteps = 10;
constexpr int kCalibrationPauseMs = 1000;
constexpr int kSavedPauseMs = 1;

}  // namespace

// What a search going one way logs and ends with.
struct AutoFocus::Direction {
    bool near;
    int status;            // searching
    int peakStatus;        // searching, rising seen (full variant)
    const char *phase;
    int reverseStatus;     // turning round
    const char *reversePhase;
    int oneTryStatus;      // would turn round with one try left
    int edgeStatus;
    const char *edgePhase;
};

struct AutoFocus::Search {
    int tries;     // try_cnt_left
    int warmUps;   // steps measured before a search judges the values
    bool full;     // the full variant tells the peak search apart in its statuses
    int mode;
};

bool AutoFocus::peakBehind() const
{
    return sharp_value_pre0 > std::max(sharp_value, sharp_value_pre1);
}

bool AutoFocus::falling() const
{
    return sharp_value_pre1 > sharp_value_pre0 && sharp_value_pre0 > sharp_value;
}

void AutoFocus::stepAndMeasure(bool near, const char *phase, int status)
{
    if (near) {
        AF_GetStepNear(m_stepTime);
    } else {
        AF_GetStepFar(m_stepTime);
    }
    sleepMs(m_settleTime);
    AF_GetTotalValue();
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d] Auto Focus %s, status is %d, time_cnt is %d", __func__, __LINE__, phase, status,
        time_cnt);
}

int AutoFocus::AF_Auto_Simple(int searchMode)
{
    Search search{39, 4, false, searchMode};
    return runSearch(search, searchMode);
}

int AutoFocus::AF_Auto(int searchMode)
{
    Search search{40, 3, true, searchMode};
    const int status = runSearch(search, searchMode);
    m_edgeFlag = search.tries == 0 ? 1 : 0;
    busy = 0;
    return status;
}

int AutoFocus::runSearch(Search &s, int searchMode)
{
    busy = 1;
    bool near;
    switch (searchMode) {
    case 3:  // from the far stop, learning the far-stop steps
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d] Auto Focus Engage, mode is %d", __func__, __LINE__, searchMode);
        AF_GetStepFar(2 * m_totalTravel);
        m_paraSaved = 0;
        near = true;
        break;
    case 1:
        AF_GetStepFar(m_totalTravel);
        near = true;
        break;
    case 2:  // from the near stop, learning the near-stop steps
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d] Auto Focus Engage, mode is %d", __func__, __LINE__, searchMode);
        AF_GetStepNear(2 * m_totalTravel);
        m_paraSaved = 0;
        near = false;
        break;
    default:
        AF_GetStepNear(m_totalTravel);
        near = false;
        break;
    }
    m_signalSeen = false;
    int status = search(s, near);
    // A sharpness of 0 throughout is no peak found but no signal at all: the
    // search's own status would read as focused at whatever edge it reached.
    if (!m_signalSeen) {
        status = ITA_AUTOFOCUS_ERROR;
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "AutoFocus search without sharpness ret=%d", status);
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO,
        "[%s:%d] Auto Focus finish, status is %d, sharp_value is %d, sharp_value_max is %d, try_cnt_left is %d",
        __func__, __LINE__, status, static_cast<int>(sharp_value), static_cast<int>(sharp_value_max), s.tries);
    return status;
}

int AutoFocus::search(Search &s, bool startNear)
{
    static constexpr Direction kNear{true, kSearchNear, 253, "get near", kNear2Far, "near2far", kSearchFar,
                                     kNearEdgeNoTry, "NEAR_EDGE"};
    static constexpr Direction kFar{false, kSearchFar, 248, "get far", kFar2Near, "far2near", kSearchNear,
                                    kFarEdgeNoTry, "FAR_EDGE"};
    const Direction *d = startNear ? &kNear : &kFar;
    for (;;) {
        sharp_value = 0;
        sharp_value_max = 0;
        for (int i = 0; i < s.warmUps; ++i) {
            stepAndMeasure(d->near, "will begin", d->status);
        }
        bool rising = false;
        bool turned = false;
        while (!turned) {
            const int status = s.full && rising ? d->peakStatus : d->status;
            stepAndMeasure(d->near, d->phase, status);
            rising = rising || sharp_value > sharp_value_pre0;
            const bool atEdge = d->near ? time_cnt >= m_totalTravel - kEdgeMs : time_cnt <= kEdgeMs;
            if (peakBehind()) {
                return atEdge ? leaveEdge(s, *d) : stopAtPeak(s, d->near);
            }
            if (falling()) {
                if (atEdge) {
                    return leaveEdge(s, *d);
                }
                if (s.tries == 0) {
                    return d->reverseStatus;
                }
                for (int i = 0; i < kReverseSteps; ++i) {
                    stepAndMeasure(!d->near, d->reversePhase, d->reverseStatus);
                }
                if (s.tries == 1) {
                    return d->oneTryStatus;
                }
                s.tries -= 2;
                d = d->near ? &kFar : &kNear;
                turned = true;
                continue;
            }
            if (atEdge) {
                return leaveEdge(s, *d);
            }
            if (s.tries == 0) {
                return status;
            }
            --s.tries;
        }
    }
}

int AutoFocus::leaveEdge(Search &s, const Direction &d)
{
    if (s.tries == 0) {
        return d.edgeStatus;
    }
    stepAndMeasure(!d.near, d.edgePhase, d.edgeStatus);
    --s.tries;
    return kFocused;
}

int AutoFocus::stopAtPeak(Search &s, bool wentNear)
{
    const int status = wentNear ? kStopGoingNear : kStopGoingFar;
    if (s.tries == 0) {
        return status;
    }
    // Mode 3 learns the far-stop steps, mode 2 the near-stop steps: step back
    // slowly and note after how many steps the peak lies behind again.
    if (s.mode == (wentNear ? 3 : 2)) {
        for (int i = 0; i < kCalibrationSteps; ++i) {
            if (wentNear) {
                AF_GetStepFar(m_stepTime);
            } else {
                AF_GetStepNear(m_stepTime);
            }
            sleepMs(m_paraSaved ? kSavedPauseMs : kCalibrationPauseMs);
            AF_GetTotalValue();
            AF_GetParaStop(i, status);
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d] Auto Focus will stop, status is %d, time_cnt is %d", __func__, __LINE__,
                status, time_cnt);
        }
        return kFocused;
    }
    const int steps = wentNear ? m_farStopSteps : m_nearStopSteps;
    for (int i = 0; i < steps; ++i) {
        stepAndMeasure(!wentNear, "will stop", status);
    }
    return kFocused;
}

void AutoFocus::AF_GetParaStop(int loop, int status)
{
    const int64_t offMax = static_cast<int64_t>(sharp_value_pre0) - sharp_value_max;
    if (m_paraSaved || !peakBehind() || (offMax < 0 ? -offMax : offMax) >= diff_min_sharp_value_max) {
        return;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "[%s:%d] Auto Focus ParaStopGet, Current Loop is %d, Current Status is %d", __func__,
        __LINE__, loop, status);
    if (status == kStopGoingFar) {
        m_nearStopSteps = static_cast<uint8_t>(loop);
    } else if (status == kStopGoingNear) {
        m_farStopSteps = static_cast<uint8_t>(loop);
    }
    m_paraSaved = 1;
    WriteData_AFPARA();
}
