#pragma once
// The shutter motor behind its H-bridge driver: GPIO 100 wakes the driver,
// GPIO 101 and 102 are the bridge inputs. Driving 101 high and 102 low closes
// the shutter, 101 low and 102 high opens it; both low lets the motor rest. A
// drive moves the shutter only when it lasts long enough to carry the blade
// across, and only while the driver is awake.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class SimShutterMotor {
public:
    static constexpr int GPIO_SLEEP = 100;
    static constexpr int GPIO_IN1 = 101;
    static constexpr int GPIO_IN2 = 102;
    static constexpr int64_t CLOSE_MIN_US = 8000;
    static constexpr int64_t OPEN_MIN_US = 25000;

    // Told of every completed movement: true closed, false opened.
    using Moved = std::function<void(bool closed)>;

    // Microseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;

    // `clock` defaults to the monotonic clock.
    explicit SimShutterMotor(Moved moved, Clock clock = nullptr);

    // A level change of one line (other lines are ignored).
    void onLine(int gpio, int value);

    struct Pulse {
        bool closing;
        int64_t durationUs;
        bool moved;
    };
    // Every drive that ended since the last clear.
    std::vector<Pulse> pulses() const;
    void clearPulses();

private:
    enum class Drive { Rest, Closing, Opening };
    Drive driveLocked() const;

    mutable std::mutex m_lock;
    Moved m_moved;
    Clock m_clock;
    int m_sleep = 0;
    int m_in1 = 0;
    int m_in2 = 0;
    Drive m_drive = Drive::Rest;
    int64_t m_driveStartUs = 0;
    std::vector<Pulse> m_pulses;
};
