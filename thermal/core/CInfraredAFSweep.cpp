// Hall-sensor lens: callbacks, sweeps and the contrast autofocus.
//
// A sweep starts the lens moving and samples it every 20 ms (hall position,
// then clarity). The clarity lags behind the lens, so the best position of a
// sweep is the hall value two entries before the one with the highest
// clarity, the sweep's start counting as its first entry.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CInfraredAF.h"
#include "porting.h"

namespace {
constexpr int kSampleMs = 20;
constexpr int kNearEnough = 50;      // hall counts from the end that finish a sweep
constexpr int kLag = 2;              // entries the clarity lags behind
constexpr int kRoughSamples = 40;
constexpr int kSlowSamples = 11;
constexpr int kLimitSpeed = 900;     // speed of the move to the start limit
constexpr int kSettleMs = 120;       // pause at the start limit before the start clarity
constexpr int kUnitK = 1000;         // clarity ratio per mille
constexpr int kFlatK = 900;
}  // namespace

struct CInfraredAF::Sweep {
    static constexpr int kMaxSamples = 100;
    int halls[kMaxSamples + 1];  // the start, then one entry per sample
    int count = 0;
    int maxClarity = 0;
    int maxIndex = 0;
    int clarity = 0;             // of the newest entry
    int best() const { return halls[std::max(maxIndex - kLag, 0)]; }
    int hall() const { return halls[count - 1]; }
    int samples() const { return count - 1; }
};

int CInfraredAF::readHall()
{
    int hall = 0;
    m_registry->GetHall(m_cameraID, &hall, m_registry->userParam);
    return hall;
}

int CInfraredAF::readClarity()
{
    int clarity = 0;
    m_registry->GetClarity(m_cameraID, &clarity, m_registry->userParam);
    return clarity;
}

int CInfraredAF::readDistanceCm()
{
    int millimetres = 0;
    m_registry->GetLaserDistance(m_cameraID, &millimetres, m_registry->userParam);
    return millimetres / 10;
}

void CInfraredAF::moveTo(int hall, int speed, bool wait)
{
    m_registry->MoveHall(m_cameraID, hall, speed, wait ? 1 : 0, m_registry->userParam);
}

void CInfraredAF::stop() { m_registry->StopLens(m_cameraID, m_registry->userParam); }

void CInfraredAF::beginSweep(Sweep &sweep, int startClarity)
{
    sweep.halls[0] = readHall();
    sweep.count = 1;
    sweep.maxClarity = startClarity;
    sweep.maxIndex = 0;
    sweep.clarity = startClarity;
}

void CInfraredAF::sample(Sweep &sweep)
{
    porting_thread_sleep(kSampleMs);
    const int hall = readHall();
    const int clarity = readClarity();
    if (sweep.count <= Sweep::kMaxSamples) {
        sweep.halls[sweep.count++] = hall;
    }
    sweep.clarity = clarity;
    if (clarity > sweep.maxClarity) {
        sweep.maxClarity = clarity;
        sweep.maxIndex = sweep.count - 1;
    }
}

int CInfraredAF::sweepTo(int end, int speed, int maxSamples, const char *format, int *runTimes)
{
    Sweep sweep;
    // No clarity is read at the start of a calibration sweep: any sample beats it.
    beginSweep(sweep, -1);
    moveTo(end, speed, false);
    while (std::abs(sweep.hall() - end) > kNearEnough && sweep.samples() < maxSamples) {
        sample(sweep);
        if (format != nullptr) {
            std::printf(format, sweep.samples(), sweep.clarity, sweep.best(), sweep.hall());
        }
    }
    *runTimes = sweep.samples();
    return sweep.best();
}

int CInfraredAF::laserSweepUp(int high)
{
    Sweep sweep;
    beginSweep(sweep, readClarity());
    moveTo(high, m_laser.s32LowSpeed, false);
    while (sweep.hall() < high - kNearEnough && sweep.samples() < kSlowSamples) {
        sample(sweep);
        std::printf("runTimes=%d,maxClearity=%d,maxHallLow=%d,hall=%d\n", sweep.samples(), sweep.maxClarity,
                    sweep.best(), sweep.hall());
    }
    stop();
    std::printf("maxClearity=%d,maxHallLow=%d,hall=%d\n", sweep.maxClarity, sweep.best(), sweep.hall());
    const int target = clampHall(sweep.best() - m_laser.s32Diff);
    moveTo(target, m_laser.s32FastSpeed, true);
    std::printf("over,maxHall-hcc= %d\n", target);
    stop();
    return 0;
}

int CInfraredAF::laserSweepDown(int low)
{
    Sweep sweep;
    beginSweep(sweep, readClarity());
    moveTo(low, m_laser.s32LowSpeed, false);
    while (sweep.hall() > low + kNearEnough && sweep.samples() < kSlowSamples) {
        sample(sweep);
        std::printf("runTimes=%d,maxClearity=%d,maxHallLow=%d,hall=%d\n", sweep.samples(), sweep.maxClarity,
                    sweep.best(), sweep.hall());
    }
    stop();
    std::printf("maxClearity=%d,maxHallLow=%d,hall=%d \n", sweep.maxClarity, sweep.best(), sweep.hall());
    const int target = clampHall(sweep.best() + m_laser.s32Diff);
    moveTo(target, m_laser.s32FastSpeed, true);
    std::printf("over,maxHall+hcc= %d \n", target);
    stop();
    return 0;
}

int CInfraredAF::CAF()
{
    const bool goingFar = readHall() < middle;
    const int from = clampHall(goingFar ? LimitNear : LimitFar);
    const int to = clampHall(goingFar ? LimitFar : LimitNear);
    std::printf(goingFar ? "CAF 1,goto LimitNear %d\n" : "CAF 6,goto LimitFar %d\n", from);
    moveTo(from, kLimitSpeed, true);
    porting_thread_sleep(kSettleMs);
    std::printf(goingFar ? "LimitNear=%d,LenContrastPara.s32ThresholdRatio=%d\n"
                         : "LimitFar=%d, LenContrastPara.s32ThresholdRatio=%d\n",
                from, m_contrast.s32ThresholdRatio);
    const int startClarity = readClarity();
    std::printf(goingFar ? "CAF 2,goto LimitFar_fx\n" : "CAF 7,goto LimitNear_fx\n");

    // Rough sweep over the whole travel; it ends early once the clarity has
    // clearly risen and then stopped rising, or has stayed low.
    Sweep rough;
    beginSweep(rough, startClarity);
    moveTo(to, m_contrast.s32FastSpeed, false);
    int maxK = kUnitK;
    int stale = 0;
    bool early = false;
    while (std::abs(rough.hall() - to) > kNearEnough && rough.samples() < kRoughSamples) {
        const int before = rough.maxIndex;
        sample(rough);
        const int k = startClarity != 0
                          ? static_cast<int>(static_cast<int64_t>(rough.clarity) * kUnitK / startClarity)
                          : 0;
        if (rough.maxIndex != before) {
            maxK = k;
            stale = 0;
        } else {
            ++stale;
        }
        std::printf("maxClearity=%d, clearity=%d,clearityK=%d,maxK=%d,maxK_n=%d,maxHallFast%d,hall=%d,runTimes=%d\n",
                    rough.maxClarity, rough.clarity, k, maxK, stale, rough.best(), rough.hall(), rough.samples());
        if ((maxK >= m_contrast.s32ThresholdRatio && stale >= m_contrast.s32ThresholdN1) ||
            (maxK <= kFlatK && stale >= m_contrast.s32ThresholdN2)) {
            early = true;
            break;
        }
    }
    stop();
    if (early) {
        std::printf("maxK=%d,maxK_n=%d,maxHallFast%d,hall=%d,runTimes=%d\n", maxK, stale, rough.best(), rough.hall(),
                    rough.samples());
    } else {
        std::printf("maxK=%d,maxHallFast=%d,n=%d,hall=%d,runTimes=%d\n", maxK, rough.best(), stale, rough.hall(),
                    rough.samples());
    }

    // Slow sweep over a window around the rough best, set back against the
    // rough sweep's direction by the lens's hysteresis.
    const int length = m_contrast.s32Length;
    int start;
    int end;
    if (goingFar) {
        const int centre = rough.best() - m_contrast.s32LowDiff;
        std::printf("maxHallFast - LenContrastPara.s32LowDiff=%d\n", centre);
        start = clampHall(std::min(centre + length, LimitFar));
        end = clampHall(std::max(centre - length, LimitNear));
        std::printf("CAF 3,goto startHallLow %d\n", start);
    } else {
        const int centre = rough.best() + m_contrast.s32LowDiff;
        start = clampHall(std::max(centre - length, LimitNear));
        end = clampHall(std::min(centre + length, LimitFar));
        std::printf("CAF 8,goto startHallLow %d\n", start);
        std::printf("CAF 9,goto endHallLow %d\n", end);
    }
    moveTo(start, m_contrast.s32FastSpeed, true);
    std::printf("starthall=%d\n", start);
    Sweep fine;
    beginSweep(fine, readClarity());
    moveTo(end, m_contrast.s32LowSpeed, false);
    while (std::abs(fine.hall() - end) > kNearEnough && fine.samples() < kSlowSamples) {
        sample(fine);
        std::printf("runTimes_low=%d,maxClearity=%d,maxHallLow=%d,hall=%d\n", fine.samples(), fine.maxClarity,
                    fine.best(), fine.hall());
    }
    stop();
    std::printf("maxClearity=%d,maxHallLow=%d,hall=%d,runTimes_low=%d\n", fine.maxClarity, fine.best(), fine.hall(),
                fine.samples());

    int target;
    if (end < start) {
        target = clampHall(fine.best() + m_contrast.s32LowDiff);
        std::printf("CAF 5,goto maxHallLow+hcc %d\n", target);
    } else {
        target = clampHall(fine.best() - m_contrast.s32LowDiff);
        std::printf("CAF 10,goto maxHallLow - LenContrastPara.s32LowDiff=%d\n", target);
    }
    moveTo(target, m_contrast.s32FastSpeed, true);
    std::printf("over,hall=%d\n", readHall());
    stop();
    return 0;
}
