#pragma once
// A motorised lens whose position a hall sensor reports, with a laser
// rangefinder, looking at a scene at a known distance. The hall value runs
// from the near limit (low) to the far limit (high); a move at speed s covers
// s / 40 hall counts per millisecond. The image clarity lags behind the lens
// (it describes the lens position lagMs ago) and peaks where the optical
// position meets the scene's focus. The gear train has hysteresis: while the
// lens last moved towards far, the optics sit `hysteresis` counts behind the
// hall value. Several hysteresis values are taken in turn, one per move
// towards far, to make passes that disagree.
//
// The lens table maps distance in cm to the hall position of focus; the
// scene's true focus lies tableOffset counts from the table.
//
// Times come from the clock given; a move that waits for its end passes the
// time through the sleep given, so a test on the virtual clock runs in test time.
// A waiting move returns once the lens is at rest and the clarity has caught
// up with it (lagMs after arrival).
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "ITADTD.h"

class SimHallLens {
public:
    using Clock = std::function<int64_t()>;  // microseconds
    using Sleep = std::function<void(int64_t us)>;

    struct Config {
        int limitNear = 13500;
        int limitFar = 23500;
        int start = 18000;
        int lagMs = 40;
        std::vector<int> hysteresis{0};
        int distanceMm = 3000;
        int tableOffset = 0;
        int tableEntries = 2000;   // entries the table read returns
        double depth = 800.0;      // focus offset (counts) at which the clarity peak has halved
        int clarityBase = 1000;
        int clarityPeak = 9000;
    };

    SimHallLens(Config config, Clock clock, Sleep sleep);

    // Callbacks of the laser autofocus table (userParam = this).
    void attach(ITA_LASERAF_REGISTRY &registry);

    void moveHall(int target, int speed, int wait);
    void stop();
    int hall() const;
    int clarity() const;
    int distanceMm() const { return m_config.distanceMm; }
    int readTable(unsigned char *buffer, int bufferLen, int *length) const;

    // The lens table and the scene's true focus.
    static int tableHall(const Config &config, int distanceCm);
    int focusHall() const;
    // Where the optics are focused now.
    int opticalPosition() const;
    int moves() const;
    int tableReads() const { return m_tableReads; }
    // The lowest and highest target a move asked for.
    int lowestTarget() const;
    int highestTarget() const;

private:
    // A piece of the lens's path: from time t at position p, moving at
    // velocity v (counts per us) until it reaches target.
    struct Knot {
        int64_t t;
        double p;
        double v;
        double target;
        int direction;  // of the latest motion: +1 towards far, -1 towards near, 0 none yet
        int hysteresis;
    };
    double positionAt(int64_t t, const Knot **knot) const;
    void addKnotLocked(int64_t now, double velocity, double target, int direction);

    Config m_config;
    Clock m_clock;
    Sleep m_sleep;
    mutable std::mutex m_lock;
    std::vector<Knot> m_path;
    size_t m_nextHysteresis = 0;
    int m_moves = 0;
    int m_lowestTarget = INT32_MAX;
    int m_highestTarget = INT32_MIN;
    mutable int m_tableReads = 0;
};
