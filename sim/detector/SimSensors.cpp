/*
 * Turns a temperature programme into the sensor readings and converter codes of the simulated
 * module. A reading takes the programme's value at the current porting clock, picks the sensor,
 * and then either returns the temperature or runs it through the inverse of the conversion curve.
 * Shutter commands are kept apart from this: they set a closed flag and a timed log, and do not
 * affect the temperatures.
 */
#include "SimSensors.h"

#include <cmath>

#include "porting.h"

namespace {
// Range of the converter's positive codes.
constexpr int kCodeMax = 32767;
}  // namespace

SimSensors::SimSensors()
{
    setTemps({25.0, 25.0, 25.0});
}

void SimSensors::setTemps(Temps temps)
{
    m_programme = {{0, temps}};
}

void SimSensors::setProgramme(std::vector<KeyPoint> points)
{
    // An empty programme is ignored, because tempsAt() reads front() and back() and needs at least
    // one point.
    if (!points.empty()) {
        m_programme = std::move(points);
    }
}

SimSensors::Temps SimSensors::tempsAt(uint32_t timeMs) const
{
    if (timeMs <= m_programme.front().timeMs) {
        return m_programme.front().temps;
    }
    for (size_t i = 1; i < m_programme.size(); ++i) {
        const KeyPoint &a = m_programme[i - 1];
        const KeyPoint &b = m_programme[i];
        // Reaching this point means timeMs is past a.timeMs, so the unsigned difference cannot
        // wrap and the divisor is above 0, even when two points share a time. From 20 C at 0 ms to
        // 30 C at 1000 ms, 250 ms gives f = 0.25 and 22.5 C.
        if (timeMs <= b.timeMs) {
            const double f = static_cast<double>(timeMs - a.timeMs) / static_cast<double>(b.timeMs - a.timeMs);
            return {a.temps.shutter + f * (b.temps.shutter - a.temps.shutter),
                    a.temps.lens + f * (b.temps.lens - a.temps.lens),
                    a.temps.fpa + f * (b.temps.fpa - a.temps.fpa)};
        }
    }
    return m_programme.back().temps;
}

SimSensors::Temps SimSensors::temps() const
{
    return tempsAt(porting_get_ms());
}

double SimSensors::thermistorTemp(int code)
{
    const double x = code;
    return -4.0235e-11 * x * x * x + 1.218402729e-6 * x * x - 0.018218076216914 * x + 127.361304901973;
}

double SimSensors::fpaTemp(int code)
{
    return 371.29 - 0.0201 * code;
}

int SimSensors::thermistorCode(double tempC)
{
    // The curve falls monotonically over the converter's codes: bisection.
    int lo = 0;
    int hi = kCodeMax;
    if (tempC >= thermistorTemp(lo)) {
        return lo;
    }
    if (tempC <= thermistorTemp(hi)) {
        return hi;
    }
    // The curve stays above tempC at lo and at or below it at hi, so the loop ends on two
    // neighbouring codes around the target. The nearer one is returned, the lower on a tie.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (thermistorTemp(mid) > tempC ? lo : hi) = mid;
    }
    return std::fabs(thermistorTemp(lo) - tempC) <= std::fabs(thermistorTemp(hi) - tempC) ? lo : hi;
}

int SimSensors::fpaCode(double tempC)
{
    // 25 C gives 346.29 / 0.0201, rounded to 17228, which fpaTemp() reads back as about 25.007 C.
    // Codes outside the converter's range are clamped.
    const long code = std::lround((371.29 - tempC) / 0.0201);
    return static_cast<int>(code < 0 ? 0 : (code > kCodeMax ? kCodeMax : code));
}

int SimSensors::channelOf(ITA_TEMP_TYPE type)
{
    switch (type) {
    case ITA_LENS_TEMP:
        return 0;
    case ITA_FPA_TEMP:
        return 1;
    case ITA_SHUTTER_TEMP:
        return 2;
    }
    return -1;
}

int SimSensors::getSensorTemp(ITA_TEMP_TYPE type, ITA_SENSOR_VALUE *kind, int *value, float *temp)
{
    // The board's glue sets the kind to converter counts before it looks at
    // the sensor type.
    if (m_form == Form::RawCode && kind != nullptr) {
        *kind = ITA_AD_VALUE;
    }
    const Temps now = temps();
    double t = 0.0;
    switch (type) {
    case ITA_SHUTTER_TEMP:
        t = now.shutter;
        break;
    case ITA_LENS_TEMP:
        t = now.lens;
        break;
    case ITA_FPA_TEMP:
        t = now.fpa;
        break;
    default:
        // The board's glue answers an unknown sensor with 0 and no reading.
        return 0;
    }
    // A failure in this form leaves kind, value and temp as the caller had them. The raw form
    // below never writes temp.
    if (m_form == Form::Contract) {
        if (m_failing) {
            return ITA_READ_SENSOR_ERROR;
        }
        if (kind != nullptr) {
            *kind = ITA_TEMP_VALUE;
        }
        if (temp != nullptr) {
            *temp = static_cast<float>(t);
        }
        return 0;
    }
    // A failed converter transfer reads as -1, stored like any reading.
    const int code = m_failing ? -1 : (type == ITA_FPA_TEMP ? fpaCode(t) : thermistorCode(t));
    if (value != nullptr) {
        *value = code;
    }
    return code;
}

int SimSensors::shutterControl(ITA_SHUTTER_STATUS status)
{
    // Every command is logged, also one that repeats the present state or is neither open nor
    // close.
    m_shutterLog.push_back({porting_get_ms(), status});
    if (status == ITA_STATUS_OPEN) {
        m_closed = false;
    } else if (status == ITA_STATUS_CLOSE) {
        m_closed = true;
    }
    return 0;
}
