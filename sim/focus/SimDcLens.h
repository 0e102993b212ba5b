#pragma once
// A lens moved by a DC motor between two end stops. The position is the drive
// time in milliseconds from the far stop (0) to the near stop (the travel);
// a drive beyond a stop leaves the lens at it. The gear train has backlash:
// after the direction reverses, the first backlashMs of drive only take up
// the slack. The motor is driven through the focus callback (duty 75 towards
// near, 25 towards far, enable 0 stops), and the drive time is measured on
// the clock given, so a test on the library's virtual clock runs in test time.
#include <cstdint>
#include <functional>
#include <mutex>

class SimDcLens {
public:
    static constexpr int kDutyNear = 75;
    static constexpr int kDutyFar = 25;

    using Clock = std::function<int64_t()>;   // microseconds
    using Moved = std::function<void(double positionMs)>;

    struct Config {
        double travelMs = 300.0;
        double backlashMs = 0.0;
        double startMs = 150.0;
    };

    SimDcLens(Config config, Clock clock);

    // The motor driver: enable 1 starts a drive in the duty's direction, 0 stops.
    void pwmDrive(int duty, int enable);
    // Told of the position each time the motor stops.
    void onMoved(Moved moved) { m_moved = std::move(moved); }

    double positionMs() const;
    bool atNearStop() const { return positionMs() >= m_config.travelMs; }
    bool atFarStop() const { return positionMs() <= 0.0; }
    int drives() const;
    bool isDriving() const;

private:
    void finishDriveLocked(int64_t nowUs);

    Config m_config;
    Clock m_clock;
    Moved m_moved;
    mutable std::mutex m_lock;
    double m_position;
    int m_direction = 0;       // +1 near, -1 far while driving
    int m_lastDirection = 0;   // of the last drive, for the backlash
    double m_slack = 0.0;      // backlash still to take up
    int64_t m_driveStartUs = 0;
    int m_drives = 0;
};
