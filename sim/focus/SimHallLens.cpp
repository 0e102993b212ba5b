/*
 * Models the lens as a list of knots, each giving a time, a position and a constant velocity
 * towards a target. moveHall and stop add a knot under the lock; hall, opticalPosition and clarity
 * work out the position from the list when asked, so motion needs no thread. Since clarity looks
 * lagMs into the past, it depends on earlier knots staying in the list.
 */
#include "SimHallLens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kSpeedDivisor = 40.0;  // speed s: s / 40 counts per ms
constexpr int kMinDistanceCm = 100;
constexpr int kFocusFraction = 1500;    // counts the table keeps clear of each limit
}  // namespace

SimHallLens::SimHallLens(Config config, Clock clock, Sleep sleep)
    : m_config(std::move(config)), m_clock(std::move(clock)), m_sleep(std::move(sleep))
{
    // addKnotLocked takes an index modulo the list size, so an empty list would divide by zero.
    if (m_config.hysteresis.empty()) {
        m_config.hysteresis.push_back(0);
    }
    // From here on the path is never empty, which positionAt relies on when it falls back to the
    // front knot.
    m_path.push_back(Knot{m_clock(), static_cast<double>(m_config.start), 0.0, 0.0, 0, 0});
}

int SimHallLens::tableHall(const Config &config, int distanceCm)
{
    // Nearer scenes focus nearer; far scenes approach a far-end position.
    const int d = std::max(distanceCm, kMinDistanceCm);
    // With the default limits the span is 7000: 100 cm or less gives 15000, 200 cm gives 18500,
    // and far distances approach 22000.
    const double span = config.limitFar - config.limitNear - 2 * kFocusFraction;
    return config.limitNear + kFocusFraction + static_cast<int>(span * (1.0 - static_cast<double>(kMinDistanceCm) / d));
}

int SimHallLens::focusHall() const
{
    // Capped at the last index of a default 2000-entry table. The default 3000 mm becomes 300 cm,
    // hence 19666 before the offset.
    return tableHall(m_config, std::min(m_config.distanceMm / 10, 1999)) + m_config.tableOffset;
}

double SimHallLens::positionAt(int64_t t, const Knot **knot) const
{
    // The knot in force is the one before the first knot later than t. A time before the whole
    // path gets the first knot and its start position.
    auto it = std::upper_bound(m_path.begin(), m_path.end(), t, [](int64_t time, const Knot &k) { return time < k.t; });
    const Knot &k = it == m_path.begin() ? m_path.front() : *(it - 1);
    if (knot != nullptr) {
        *knot = &k;
    }
    if (k.v == 0.0 || t <= k.t) {
        return k.p;
    }
    const double p = k.p + k.v * static_cast<double>(t - k.t);
    // Stopping at the target here means that an arrival needs no knot of its own.
    return k.v > 0 ? std::min(p, k.target) : std::max(p, k.target);
}

void SimHallLens::addKnotLocked(int64_t now, double velocity, double target, int direction)
{
    const Knot *last = nullptr;
    const double p = positionAt(now, &last);
    int hysteresis = last->hysteresis;
    // Only a turn towards far takes a new value. stop keeps the last direction, so far, stop, far
    // uses one value, while far, near, far uses two.
    if (direction > 0 && last->direction <= 0) {
        // A new motion towards far: the next hysteresis value of the list.
        hysteresis = m_config.hysteresis[m_nextHysteresis % m_config.hysteresis.size()];
        ++m_nextHysteresis;
    }
    // `last` points into m_path and may dangle once the loop below pops, so what is needed from it
    // is copied first.
    const int latest = direction != 0 ? direction : last->direction;
    // Knots at the same time replace each other.
    while (!m_path.empty() && m_path.back().t >= now && m_path.size() > 1) {
        m_path.pop_back();
    }
    m_path.push_back(Knot{now, p, velocity, target, latest, hysteresis});
}

void SimHallLens::moveHall(int target, int speed, int wait)
{
    int64_t travelUs = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const int64_t now = m_clock();
        // Recorded before clamping, so a request beyond the limits still shows in lowestTarget or
        // highestTarget.
        m_lowestTarget = std::min(m_lowestTarget, target);
        m_highestTarget = std::max(m_highestTarget, target);
        const double from = positionAt(now, nullptr);
        const double to = std::clamp(static_cast<double>(target), static_cast<double>(m_config.limitNear),
                                     static_cast<double>(m_config.limitFar));
        // The floor of 1 keeps the travel time finite. Speed 400 gives 0.01 counts per us: 1000
        // counts take 100 ms, and a waiting move sleeps 140 ms with the default lag.
        const double countsPerUs = std::max(speed, 1) / kSpeedDivisor / 1000.0;
        const int direction = to > from ? 1 : (to < from ? -1 : 0);
        addKnotLocked(now, direction * countsPerUs, to, direction);
        travelUs = static_cast<int64_t>(std::ceil(std::fabs(to - from) / countsPerUs));
        ++m_moves;
    }
    // The lock is released before sleeping, so that the lens can be read meanwhile. A move that
    // covers no distance returns at once.
    if (wait != 0 && travelUs > 0) {
        // The driver returns once the lens is at rest and the picture shows it.
        m_sleep(travelUs + static_cast<int64_t>(m_config.lagMs) * 1000);
    }
}

void SimHallLens::stop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Freezes the lens where it is now; with zero velocity positionAt does not look at the target.
    addKnotLocked(m_clock(), 0.0, 0.0, 0);
}

int SimHallLens::hall() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(std::lround(positionAt(m_clock(), nullptr)));
}

int SimHallLens::opticalPosition() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Knot *knot = nullptr;
    const double p = positionAt(m_clock(), &knot);
    return static_cast<int>(std::lround(p)) - (knot->direction > 0 ? knot->hysteresis : 0);
}

int SimHallLens::clarity() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Knot *knot = nullptr;
    // The knot from lagMs ago supplies the hysteresis too, so position and direction belong to the
    // same moment.
    const double p = positionAt(m_clock() - static_cast<int64_t>(m_config.lagMs) * 1000, &knot);
    const double optical = p - (knot->direction > 0 ? knot->hysteresis : 0);
    // focusHall takes no lock, so it can be called with m_lock held. On focus the defaults give
    // 10000; 800 counts away they give 5500.
    const double offset = (optical - focusHall()) / m_config.depth;
    return m_config.clarityBase + static_cast<int>(m_config.clarityPeak / (1.0 + offset * offset));
}

int SimHallLens::readTable(unsigned char *buffer, int bufferLen, int *length) const
{
    ++m_tableReads;
    // Two bytes per centimetre: a 101-byte buffer gets 50 entries and a length of 100.
    const int entries = std::min(m_config.tableEntries, bufferLen / 2);
    for (int cm = 0; cm < entries; ++cm) {
        const auto value = static_cast<int16_t>(tableHall(m_config, cm));
        std::memcpy(buffer + 2 * cm, &value, sizeof value);
    }
    *length = 2 * entries;
    return 0;
}

int SimHallLens::lowestTarget() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // INT32_MAX until the first move.
    return m_lowestTarget;
}

int SimHallLens::highestTarget() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_highestTarget;
}

int SimHallLens::moves() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_moves;
}

void SimHallLens::attach(ITA_LASERAF_REGISTRY &registry)
{
    // The lambdas capture nothing and find the lens through userParam, so it must outlive the
    // registry's use of them.
    registry.ReadAFTable = [](int, unsigned char *buffer, int bufferLen, int *length, ITA_FIELD_ANGLE,
                              void *user) -> ITA_RESULT {
        return static_cast<ITA_RESULT>(static_cast<SimHallLens *>(user)->readTable(buffer, bufferLen, length));
    };
    registry.MoveHall = [](int, int hall, int speed, int wait, void *user) {
        static_cast<SimHallLens *>(user)->moveHall(hall, speed, wait);
    };
    registry.GetClarity = [](int, int *clarity, void *user) { *clarity = static_cast<SimHallLens *>(user)->clarity(); };
    registry.GetLaserDistance = [](int, int *mm, void *user) { *mm = static_cast<SimHallLens *>(user)->distanceMm(); };
    registry.StopLens = [](int, void *user) { static_cast<SimHallLens *>(user)->stop(); };
    registry.GetHall = [](int, int *hall, void *user) { *hall = static_cast<SimHallLens *>(user)->hall(); };
    registry.userParam = this;
}
