#include "SimControls.h"

#include "SimMeter.h"
#include "sim_board.h"


namespace {

struct Reading {
    const char *shown;  // as the state line names it
    double value;
    int decimals;
    bool overload;  // the chip's "0L" instead of digits
};

// Readings M steps through: zero, each decimal position, a negative one and
// the overload indication.
const Reading kReadings[] = {{"0.000", 0.0, 3, false},   {"1.234", 1.234, 3, false}, {"12.34", 12.34, 2, false},
                             {"123.4", 123.4, 1, false}, {"-5.678", -5.678, 3, false}, {"0L", 0.0, 0, true}};
constexpr int kReadingCount = sizeof kReadings / sizeof kReadings[0];

}  // namespace

bool SimControls::setBattery(int percent)
{
    if (sim_board_set_battery_file("capacity", std::to_string(percent).c_str()) != 0)
        return false;
    m_percent = percent;
    return true;
}

bool SimControls::setCharger(const char *status)
{
    if (sim_board_set_battery_file("status", status) != 0)
        return false;
    m_status = status;
    return true;
}

bool SimControls::batteryNext()
{
    for (int level : LEVELS)
        if (level < m_percent)
            return setBattery(level);
    return setBattery(LEVELS[0]);
}

bool SimControls::chargerNext()
{
    if (m_status == "Charging")
        return setCharger("Full");
    if (m_status == "Full")
        return setCharger("Discharging");
    return setCharger("Charging");
}

void SimControls::meterNext()
{
    m_reading = (m_reading + 1) % kReadingCount;
    const Reading &r = kReadings[m_reading];
    const int function = m_meter->function();
    // The function's own indicators (unit, AC/DC) stay; only the digits change.
    const uint32_t flags = m_meter->display(function).flags;
    m_meter->set_display(function, r.overload ? SimMeterDisplay::text(" 0L ", flags)
                                                      : SimMeterDisplay::number(r.value, r.decimals, flags));
}

std::string SimControls::state() const
{
    std::string status = m_status == "Charging" ? "charging" : m_status == "Full" ? "full" : "discharging";
    return "battery " + std::to_string(m_percent) + " %, " + status + ", meter " + kReadings[m_reading].shown;
}
