// Hall-sensor lens: set-up, settings, laser autofocus and the two
// calibrations. The sweeps and the contrast autofocus are in CInfraredAFSweep.cpp.
#include "CInfraredAF.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "porting.h"

namespace {
constexpr int kTag = 4;  // autofocus and tools
// Distances up to this many cm are too close for the laser table: contrast
// focusing takes over.
constexpr int kLaserMinCm = 100;
// 20 m in cm; the table is indexed directly by the distance in cm.
constexpr int kLaserMaxCm = 2000;
// Calibration: passes, samples per sweep, the spread the passes may have.
constexpr int kPasses = 3;
constexpr int kCalibrationSamples = 100;
// Largest distance from the mean, in Hall units, that a single pass may have. The final check of
// the laser calibration uses the same limit.
constexpr int kAgreement = 299;
constexpr int kLaserSamples = 11;
}  // namespace

CInfraredAF::CInfraredAF(int cameraID, const ITA_LASERAF_REGISTRY *registry, ITAFieldAngle angle)
    : LimitNear(13500),
      LimitFar(23500),
      middle((13500 + 23500) / 2),
      m_table(nullptr),
      m_tableEntries(0),
      return_diff(0),
      m_contrast{500, 1000, 300, 800, 1000, 3, 5, 1100},
      m_laser{500, 1000, 200, 900, 0},
      m_cameraID(cameraID),
      m_angle(angle),
      m_angleSet(false),
      m_registry(nullptr)
{
    // The table is copied by its own size: seven words, wider where pointers are.
    m_registry = static_cast<ITA_LASERAF_REGISTRY *>(porting_calloc_mem(1, sizeof(ITA_LASERAF_REGISTRY), kTag));
    m_table = static_cast<int16_t *>(porting_calloc_mem(kTableEntries, sizeof(int16_t), kTag));
    // On a failed allocation the object stays without a registry copy or a lens table, and
    // updateLens, which uses both, is not reached.
    if (m_registry == nullptr || m_table == nullptr) {
        return;
    }
    std::memcpy(m_registry, registry, sizeof(ITA_LASERAF_REGISTRY));
    updateLens(angle);
    std::printf("-----------CInfraredAF init \n");
    std::printf("----LimitNear:%d LimitFar:%d return_diff:%d \n", LimitNear, LimitFar, return_diff);
}

CInfraredAF::~CInfraredAF()
{
    porting_free_mem(m_table);
    porting_free_mem(m_registry);
}

// Reads the lens table again only when the angle changes; m_angleSet makes the first call read
// although the constructor has already stored the angle. The angle is noted before the read, so
// after a failed read a call with the same angle does not try again. The table then counts as
// empty and LDAF works by contrast.
int CInfraredAF::updateLens(ITAFieldAngle angle)
{
    if (m_angleSet && m_angle == angle) {
        return 0;
    }
    m_angle = angle;
    m_angleSet = true;
    // Cleared first so that a shorter table, or a failed read, leaves no entries of the previous
    // lens behind.
    std::memset(m_table, 0, kTableEntries * sizeof(int16_t));
    m_tableEntries = 0;
    int length = 0;
    const int bytes = kTableEntries * static_cast<int>(sizeof(int16_t));
    if (m_registry->ReadAFTable(m_cameraID, reinterpret_cast<unsigned char *>(m_table), bytes, &length, angle,
                                m_registry->userParam) == 0 &&
        length > 0) {
        // A length beyond the table's size does not make entries out of thin air.
        m_tableEntries = std::min(length / 2, kTableEntries);
    }
    return 0;
}

int CInfraredAF::FocusBaseInfoSet(const ITA_FOCUS_BASE_CFG *cfg)
{
    if (cfg == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    LimitNear = cfg->LimitNear;
    LimitFar = cfg->LimitFar;
    return_diff = cfg->return_diff;
    // A non-zero return_diff also becomes the tolerance of both focusing methods, while 0 leaves
    // theirs alone. FocusLaserInfoset and FocusContrastInfoset write the same fields, so whichever
    // is called last decides.
    if (return_diff != 0) {
        m_contrast.s32LowDiff = return_diff;
        m_contrast.s32LastDiff = return_diff;
        m_laser.s32Diff = return_diff;
    }
    // Has to follow the limits whenever they change: 13500 and 23500 give 18500.
    middle = (LimitNear + LimitFar) / 2;
    std::printf("-----------FocusBaseInfoSet \n");
    std::printf("----LimitNear:%d LimitFar:%d return_diff:%d \n", LimitNear, LimitFar, return_diff);
    return 0;
}

// Replaces all laser settings at once, including a laser_diff learned by LaserCalibrateAF, so a
// caller who wants to keep that offset must pass it in.
int CInfraredAF::FocusLaserInfoset(const ITA_FOCUS_LASER_CFG *cfg)
{
    if (cfg == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    m_laser.s32Length = cfg->s32Length;
    m_laser.s32FastSpeed = cfg->s32FastSpeed;
    m_laser.s32LowSpeed = cfg->s32LowSpeed;
    m_laser.s32Diff = cfg->s32Diff;
    m_laser.laser_diff = cfg->laser_diff;
    std::printf("-----------FocusLaserInfoset \n");
    std::printf("LenLaserPara.s32Diff = %d, LenLaserPara.s32Length = %d, LenLaserPara.s32FastSpeed = %d, "
                "LenLaserPara.s32LowSpeed = %d, LenLaserPara.laser_diff = %d\n",
                m_laser.s32Diff, m_laser.s32Length, m_laser.s32FastSpeed, m_laser.s32LowSpeed, m_laser.laser_diff);
    return 0;
}

int CInfraredAF::FocusContrastInfoset(const ITA_FOCUS_CONTRAST_CFG *cfg)
{
    if (cfg == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    m_contrast.s32Length = cfg->s32Length;
    m_contrast.s32FastSpeed = cfg->s32FastSpeed;
    m_contrast.s32LowSpeed = cfg->s32LowSpeed;
    // These two overwrite what FocusBaseInfoSet derived from a non-zero return_diff.
    m_contrast.s32LowDiff = cfg->s32LowDiff;
    m_contrast.s32LastDiff = cfg->s32LastDiff;
    m_contrast.s32ThresholdRatio = cfg->s32ThresholdRatio;
    m_contrast.s32ThresholdN1 = cfg->s32ThresholdN1;
    m_contrast.s32ThresholdN2 = cfg->s32ThresholdN2;
    std::printf("-----------FocusContrastInfoset \n");
    std::printf("LenContrastPara.s32Length = %d, LenContrastPara.s32FastSpeed = %d, LenContrastPara.s32LowSpeed = %d, "
                "LenContrastPara.s32LowDiff = %d, LenContrastPara.s32LastDiff = %d, "
                "LenContrastPara.s32ThresholdRatio = %d, LenContrastPara.s32ThresholdN1 = %d, "
                "LenContrastPara.s32ThresholdN2 = %d\n",
                m_contrast.s32Length, m_contrast.s32FastSpeed, m_contrast.s32LowSpeed, m_contrast.s32LowDiff,
                m_contrast.s32LastDiff, m_contrast.s32ThresholdRatio, m_contrast.s32ThresholdN1,
                m_contrast.s32ThresholdN2);
    return 0;
}

int CInfraredAF::clampHall(int hall) const
{
    // The limits may be configured in either order; std::clamp requires the lower bound first,
    // hence the min and max.
    return std::clamp(hall, std::min(LimitNear, LimitFar), std::max(LimitNear, LimitFar));
}

int CInfraredAF::tableAt(int distanceCm) const
{
    // Only the entries the lens's table read gave are real, the rest of the
    // 2,000 are zero (a lens position at no end of the travel): a distance past
    // the last real entry takes that entry, as one past 20 m takes the 20 m one.
    // A negative reading takes the first. Callers make sure there is an entry.
    return m_table[std::clamp(distanceCm, 0, m_tableEntries - 1)];
}

// The laser distance gives an expected Hall position from the lens table, and only a window around
// it is searched for the sharpest image. The lens first drives fast to the window's end on the
// side it comes from and then sweeps across to the other end.
int CInfraredAF::LDAF()
{
    int distance = readDistanceCm();
    std::printf("LDAF 2,distance= %d cm\n", distance);
    // Without a lens table the laser distance says nothing about the lens.
    if (distance <= kLaserMinCm || m_tableEntries == 0) {
        return CAF();
    }
    distance = std::min(distance, kLaserMaxCm);
    const int table = tableAt(distance);
    std::printf("hallTable= %d\n", table);
    // With a table value of 18000, an offset of 200 and a length of 500 the window runs from 17700
    // to 18700. Each end is clamped separately, so near a limit the window gets narrower instead
    // of leaving the travel.
    const int low = clampHall(table + m_laser.laser_diff - m_laser.s32Length);
    const int high = clampHall(table + m_laser.laser_diff + m_laser.s32Length);
    const int start = readHall();
    std::printf("hall_start= %d\n", start);
    // The side is judged by the bare table value, without laser_diff; a lens exactly on it takes
    // the upper end. The two messages in each branch only tell whether the lens started outside
    // the window or inside it.
    if (start < table) {
        std::printf(start < low ? "LDAF 31,move_to_lefthall= %d\n" : "LDAF 32,move_to_lefthall= %d\n", low);
        moveTo(low, m_laser.s32FastSpeed, true);
        return laserSweepUp(high);
    }
    std::printf(start < high ? "LDAF 33,move_to_righthall= %d\n" : "LDAF 34,move_to_righthall= %d\n", high);
    moveTo(high, m_laser.s32FastSpeed, true);
    return laserSweepDown(low);
}

// Every pass must lie within 299 of the mean, so one stray pass rejects all three. Passes of 100,
// 200 and 600 have the mean 300, and the last is 300 away: refused, with a mean of 0. With 590 as
// the last one the mean is 296 and the passes are accepted.
bool CInfraredAF::agreedMean(const int diffs[3], int *mean)
{
    const int m = (diffs[0] + diffs[1] + diffs[2]) / kPasses;
    for (int i = 0; i < kPasses; ++i) {
        if (diffs[i] - m > kAgreement || m - diffs[i] > kAgreement) {
            *mean = 0;
            return false;
        }
    }
    *mean = m;
    return true;
}

// Learns by how much the sharpest Hall position differs between travelling from near to far and
// back. Three round trips are made and their differences averaged: peaks at 18400 going out and
// 18100 coming back count as 300. Returns 1 when the trips agree and 0 otherwise; a null out
// returns 0 without moving the lens.
int CInfraredAF::DiffCalibrateAF(int *out)
{
    if (out == nullptr) {
        return 0;
    }
    // Only the first trip needs this move, since each one ends at the near limit, where the next
    // begins.
    moveTo(clampHall(LimitNear), m_laser.s32FastSpeed, true);
    std::printf("caliAF 1,hall= %d\n", readHall());
    int diffs[kPasses];
    for (int i = 0; i < kPasses; ++i) {
        int runs1 = 0;
        int runs2 = 0;
        const int best1 = sweepTo(clampHall(LimitFar), m_laser.s32LowSpeed, kCalibrationSamples,
                                  "runTimes1=%d,clearity=%d,maxHallLow1=%d,hall=%d\n", &runs1);
        stop();
        std::printf("caliAF 2,hall= %d\n", readHall());
        const int best2 = sweepTo(clampHall(LimitNear), m_laser.s32LowSpeed, kCalibrationSamples,
                                  "runTimes2=%d,clearity=%d,maxHallLow2=%d,hall=%d\n", &runs2);
        stop();
        std::printf("caliAF 3,hall= %d\n", readHall());
        diffs[i] = best1 - best2;
        std::printf("maxHallLow1 =%d, runTimes1=%d,runTimes2=%d,maxHallLow2=%d\n", best1, runs1, runs2, best2);
    }
    int mean = 0;
    const bool agreed = agreedMean(diffs, &mean);
    std::printf("returnDiff=%d,returndiff[0]=%d,returndiff[1]=%d,returndiff[2]=%d\n", mean, diffs[0], diffs[1],
                diffs[2]);
    // When the trips disagree the mean is 0, so this also discards an earlier return_diff.
    return_diff = mean;
    *out = mean;
    return agreed ? 1 : 0;
}

// Learns the offset between the lens table and the position where the image is really sharpest.
// The offset is kept only if three sweeps agree and a laser focusing run confirms it; otherwise it
// ends as 0 and the method returns 0.
int CInfraredAF::LaserCalibrateAF(int *out)
{
    if (out == nullptr) {
        return 0;
    }
    // No lens table, no offset to learn.
    if (m_tableEntries == 0) {
        m_laser.laser_diff = 0;
        *out = 0;
        return 0;
    }
    // The distance is read once for all three sweeps, so the target must stay where it is until
    // they are done.
    const int table = tableAt(readDistanceCm());
    int diffs[kPasses];
    for (int i = 0; i < kPasses; ++i) {
        // Going back to the near limit makes every sweep run in the same direction, so the
        // difference between directions that DiffCalibrateAF measures does not scatter the
        // results.
        moveTo(clampHall(LimitNear), m_laser.s32FastSpeed, true);
        std::printf("laserAF 1,hall= %d\n", readHall());
        int runs = 0;
        const int best = sweepTo(clampHall(LimitFar), m_laser.s32LowSpeed, kCalibrationSamples, nullptr, &runs);
        diffs[i] = best - table;
        std::printf("maxHallLow=%d, runTimes=%d\n", best, runs);
        stop();
        std::printf("laserAF 2,hall= %d\n", readHall());
    }
    stop();
    std::printf("laserAF end,hall= %d\n", readHall());
    int mean = 0;
    const bool agreed = agreedMean(diffs, &mean);
    std::printf("laser_diff=%d,laserdiff[0]=%d,laserdiff[1]=%d,laserdiff[2]=%d\n", mean, diffs[0], diffs[1],
                diffs[2]);
    // Cleared before the LDAF run below, which would otherwise centre its window using the
    // previous offset. It also means that a calibration that fails from here on leaves no old
    // offset in force.
    m_laser.laser_diff = 0;
    *out = 0;
    if (!agreed) {
        return 0;
    }
    // The table plus the measured offset must be where laser focusing, with
    // no offset yet, ends up.
    LDAF();
    const int hall = readHall();
    // With a table value of 18000 and a mean of 250 the lens must have ended between 17951 and
    // 18549.
    if (mean + table - hall > kAgreement || hall - (mean + table) > kAgreement) {
        return 0;
    }
    m_laser.laser_diff = mean;
    *out = mean;
    return 1;
}
