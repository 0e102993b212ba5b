/*
 * Turns level changes on three lines into timed drives. onLine() derives the drive state from the
 * levels, and when that state changes it records the drive that ended and reports it if it lasted
 * long enough.
 */
#include "SimShutterMotor.h"

#include "SimMonotonic.h"

SimShutterMotor::SimShutterMotor(Moved moved, Clock clock)
    : m_moved(std::move(moved)), m_clock(clock ? std::move(clock) : Clock(sim_monotonic_us))
{
}

SimShutterMotor::Drive SimShutterMotor::driveLocked() const
{
    // Equal inputs give rest whether both are low or both high.
    if (m_sleep == 0 || m_in1 == m_in2)
        return Drive::Rest;
    return m_in1 ? Drive::Closing : Drive::Opening;
}

void SimShutterMotor::onLine(int gpio, int value)
{
    bool report = false;
    bool closed = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const int level = value ? 1 : 0;
        if (gpio == GPIO_SLEEP)
            m_sleep = level;
        else if (gpio == GPIO_IN1)
            m_in1 = level;
        else if (gpio == GPIO_IN2)
            m_in2 = level;
        else
            return;
        const Drive next = driveLocked();
        if (next == m_drive)
            return;
        const int64_t now = m_clock();
        // A direct reversal ends one drive and starts the next at the same instant. Closing held
        // for 8000 us counts as moved, opening held for 24999 us does not.
        if (m_drive != Drive::Rest) {
            const bool closing = m_drive == Drive::Closing;
            const int64_t held = now - m_driveStartUs;
            const bool moved = held >= (closing ? CLOSE_MIN_US : OPEN_MIN_US);
            m_pulses.push_back({closing, held, moved});
            report = moved;
            closed = closing;
        }
        m_drive = next;
        m_driveStartUs = now;
    }
    // Called after the lock is released, so the receiver may read pulses() itself.
    if (report && m_moved)
        m_moved(closed);
}

std::vector<SimShutterMotor::Pulse> SimShutterMotor::pulses() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pulses;
}

void SimShutterMotor::clearPulses()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_pulses.clear();
}
