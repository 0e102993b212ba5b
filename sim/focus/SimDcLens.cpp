/*
 * Works out the lens position from how long the motor ran. pwmDrive() notes the start of a drive,
 * and the next call settles it through finishDriveLocked().
 */
#include "SimDcLens.h"

#include <algorithm>

SimDcLens::SimDcLens(Config config, Clock clock)
    : m_config(config), m_clock(std::move(clock)), m_position(std::clamp(config.startMs, 0.0, config.travelMs))
{
}

void SimDcLens::finishDriveLocked(int64_t nowUs)
{
    double driven = static_cast<double>(nowUs - m_driveStartUs) / 1000.0;
    if (m_direction != m_lastDirection && m_lastDirection != 0) {
        m_slack = m_config.backlashMs;
    }
    // With 20 ms of backlash, a reversed drive of 50 ms moves the lens by 30. One of 15 ms moves
    // nothing and leaves 5 for the next drive the same way.
    const double takenUp = std::min(driven, m_slack);
    m_slack -= takenUp;
    driven -= takenUp;
    m_position = std::clamp(m_position + m_direction * driven, 0.0, m_config.travelMs);
    m_lastDirection = m_direction;
    m_direction = 0;
}

void SimDcLens::pwmDrive(int duty, int enable)
{
    double position;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const int64_t now = m_clock();
        if (m_direction != 0) {
            finishDriveLocked(now);
        }
        if (enable != 0) {
            // Any duty other than kDutyNear drives towards far.
            m_direction = duty == kDutyNear ? 1 : -1;
            m_driveStartUs = now;
            ++m_drives;
            return;
        }
        position = m_position;
    }
    if (m_moved) {
        m_moved(position);
    }
}

double SimDcLens::positionMs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // During a drive this is still the position from before it.
    return m_position;
}

int SimDcLens::drives() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_drives;
}

bool SimDcLens::isDriving() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_direction != 0;
}
