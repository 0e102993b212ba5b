// Moves and sweeps of the motor-lens autofocus for bench work on a lens: long
// drives to the stops and series of sharpness readings. The library's own
// operations call none of them.
#include "AutoFocus.h"
#include "CorvelLog.h"

namespace {
// The duty picks the direction, 25 for far and 75 for near. Moves in this file start with a second
// argument of 1 and end with 0, and the ending call passes the far duty even after a near move.
constexpr int kDutyFar = 25;
constexpr int kDutyNear = 75;
constexpr int kShortMoveMs = 330;
constexpr int kLongMoveMs = 1000;
constexpr int kStopMarginMs = 300;
constexpr int kSweepPasses = 60;
constexpr int kSweepBeforeMs = 15;
constexpr int kSweepAfterMs = 20;
constexpr int kReadingPauseMs = 30;
constexpr uint32_t kNearMaxTolerance = 100;
}  // namespace

void AutoFocus::AF_GetFar()
{
    drive(kDutyFar, 1);
    sleepMs(kShortMoveMs);
    drive(kDutyFar, 0);
}

void AutoFocus::AF_GetNear()
{
    drive(kDutyNear, 1);
    sleepMs(kShortMoveMs);
    drive(kDutyFar, 0);
}

void AutoFocus::PWM_Init()
{
    // Driving for the whole travel plus 300 ms brings the lens to the far stop from wherever it
    // stood, provided m_totalTravel covers the real travel.
    drive(kDutyFar, 1);
    sleepMs(m_totalTravel + kStopMarginMs);
    drive(kDutyFar, 0);
}

void AutoFocus::PWM_TotalFar_1()
{
    // A fixed second, whatever m_totalTravel says, unlike PWM_Init.
    drive(kDutyFar, 1);
    sleepMs(kLongMoveMs);
    drive(kDutyFar, 0);
}

void AutoFocus::PWM_TotalNear_1()
{
    drive(kDutyNear, 1);
    sleepMs(kLongMoveMs);
    drive(kDutyFar, 0);
}

void AutoFocus::AF_VcmInit() { PWM_TotalFar_1(); }

void AutoFocus::AF_VcmSet() { vcmSweep(true); }
void AutoFocus::AF_VcmSet1() { vcmSweep(false); }

// Repeats the same move 60 times and reads the sharpness after each one. The outcome goes to the
// log only: nothing is stored and the lens is not brought back to the best pass. The pauses alone
// add up to 60 x 35 ms, about 2.1 s, for which the caller is blocked.
void AutoFocus::vcmSweep(bool near)
{
    int best = 0;
    uint32_t bestValue = 0;
    for (int i = 0; i < kSweepPasses; ++i) {
        sleepMs(kSweepBeforeMs);
        if (near) {
            PWM_TotalNear();
        } else {
            PWM_TotalFar();
        }
        sleepMs(kSweepAfterMs);
        const uint32_t value = AF_GetTotalValue();
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "[%s:%d]:countxxxxxxxxxxxx = <%d>,i = <%d>", __func__, __LINE__,
            static_cast<int>(value), i);
        // Strictly greater, so among equal readings the earliest pass wins, and readings of 0
        // throughout leave best at 0.
        if (value > bestValue) {
            bestValue = value;
            best = i;
        }
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "[%s:%d]:af_count = <%d>", __func__, __LINE__, best);
}

// Does not move the lens: it takes 60 readings 30 ms apart, at least 1.8 s in all, and returns the
// largest, or 0 if there was no signal.
uint32_t AutoFocus::AF_GetMax()
{
    uint32_t largest = 0;
    for (int i = 0; i < kSweepPasses; ++i) {
        const uint32_t value = AF_GetTotalValue();
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "[%s:%d]:Sharpness_Value = <%d>,i = <%d>", __func__, __LINE__, static_cast<int>(value),
            i);
        largest = value > largest ? value : largest;
        sleepMs(kReadingPauseMs);
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "[%s:%d]:Max_val = <%d>", __func__, __LINE__, static_cast<int>(largest));
    return largest;
}

uint32_t AutoFocus::AF_VCM_Down()
{
    const uint32_t largest = AF_GetMax();
    uint32_t value = 0;
    for (int j = 0; j < kSweepPasses; ++j) {
        value = AF_GetTotalValue();
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "[%s:%d]:Sharpness_Value1 = <%d>,j = <%d>", __func__, __LINE__, static_cast<int>(value),
            j);
        // The tolerance is added to the reading because largest - 100 would wrap round for an
        // unsigned maximum below 100. With a maximum of 5000 the loop ends at the first reading of
        // 4900 or more; if none comes, the last of the 60 is returned.
        if (value + kNearMaxTolerance >= largest) {
            break;
        }
        sleepMs(kReadingPauseMs);
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "[%s:%d]:val_down = <%d>", __func__, __LINE__, static_cast<int>(value));
    return value;
}
