#ifndef THERMAL_CORE_CINFRAREDAF_H
#define THERMAL_CORE_CINFRAREDAF_H
/*
 * Focus of a motorised lens whose position a hall sensor reports. Laser
 * autofocus (LDAF) reads the laser distance, looks the lens position up in the
 * lens's table and fine-tunes by image clarity in a short slow sweep; contrast
 * autofocus (CAF) sweeps the whole travel fast to find the clarity peak
 * roughly and then slowly around it. Two calibrations measure the lens's
 * hysteresis between the travel directions (return_diff) and the offset of
 * the laser table (laser_diff).
 *
 * Everything runs on the caller's thread and blocks it for the whole sweep.
 * The hardware is reached only through the copied ITA_LASERAF_REGISTRY.
 */
#include <cstdint>

#include "ITADTD.h"

struct LenContrastPara {
    int s32Length;          // half-width of the slow window
    int s32LowDiff;         // offset from the rough peak and final correction
    int s32LowSpeed;
    int s32FastSpeed;
    int s32LastDiff;
    int s32ThresholdN1;     // samples without a new maximum that end a rising fast sweep
    int s32ThresholdN2;     // ... that end a flat fast sweep
    int s32ThresholdRatio;  // clarity per mille of the start that counts as rising
};

struct LenLaserPara {
    int s32Length;          // half-width of the window around the table position
    int s32Diff;            // final correction (hall counts)
    int s32LowSpeed;
    int s32FastSpeed;
    int laser_diff;         // offset of the best position from the table
};

class CInfraredAF {
public:
    static constexpr int kTableEntries = 2000;  // lens position by distance in cm

    // The caller has checked that every callback of the table is there.
    CInfraredAF(int cameraID, const ITA_LASERAF_REGISTRY *registry, ITAFieldAngle angle);
    ~CInfraredAF();
    CInfraredAF(const CInfraredAF &) = delete;
    CInfraredAF &operator=(const CInfraredAF &) = delete;
    // False when the table copy or the lens table could not be allocated.
    bool isReady() const { return m_registry != nullptr && m_table != nullptr; }

    int updateLens(ITAFieldAngle angle);
    int FocusBaseInfoSet(const ITA_FOCUS_BASE_CFG *cfg);
    int FocusLaserInfoset(const ITA_FOCUS_LASER_CFG *cfg);
    int FocusContrastInfoset(const ITA_FOCUS_CONTRAST_CFG *cfg);
    int LDAF();
    int CAF();
    // 1 when the three passes agree (the value is stored and written to out), else 0.
    int DiffCalibrateAF(int *out);
    int LaserCalibrateAF(int *out);

    // The mean of three calibration differences, or 0 (result false) when any
    // of them lies more than 299 from it.
    static bool agreedMean(const int diffs[3], int *mean);

    int limitNear() const { return LimitNear; }
    int limitFar() const { return LimitFar; }
    int returnDiff() const { return return_diff; }
    int laserDiff() const { return m_laser.laser_diff; }
    const LenContrastPara &contrastPara() const { return m_contrast; }
    const LenLaserPara &laserPara() const { return m_laser; }
    int tableEntries() const { return m_tableEntries; }

private:
    struct Sweep;
    int readHall();
    int readClarity();
    int readDistanceCm();
    void moveTo(int hall, int speed, bool wait);
    void stop();
    int clampHall(int hall) const;
    int tableAt(int distanceCm) const;
    void sample(Sweep &sweep);
    // Starts moving towards end and samples until within reach of it; the
    // best position, and the number of samples in runTimes.
    int sweepTo(int end, int speed, int maxSamples, const char *format, int *runTimes);
    void beginSweep(Sweep &sweep, int startClarity);
    // The slow sweeps of laser focusing and the final move.
    int laserSweepUp(int high);
    int laserSweepDown(int low);

    int LimitNear;
    int LimitFar;
    int middle;
    int16_t *m_table;
    int m_tableEntries;
    int return_diff;
    LenContrastPara m_contrast;
    LenLaserPara m_laser;
    int m_cameraID;
    ITAFieldAngle m_angle;
    bool m_angleSet;
    ITA_LASERAF_REGISTRY *m_registry;
};

#endif
