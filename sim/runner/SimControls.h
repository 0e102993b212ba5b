#pragma once
// The simulated battery, charger and meter as the window's keys and the key
// script change them.
#include <string>

class SimMeter;

class SimControls {
public:
    // Charge levels that B steps through: one for each level the firmware tells
    // apart, down to the low-battery one.
    static constexpr int LEVELS[] = {100, 80, 60, 30, 10, 3};

    explicit SimControls(SimMeter *meter) : m_meter(meter) {}

    // Writes the board's battery files; false when they cannot be written.
    bool setBattery(int percent);
    bool setCharger(const char *status);  // "Charging", "Discharging", "Full"
    bool batteryNext();                   // the next of LEVELS below the charge now (wrapping to the top)
    bool chargerNext();                   // unplugged → charging → full → unplugged
    // The meter shows the next reading of its list, in the function it is in.
    void meterNext();

    // "battery 80 %, discharging, meter 1.234".
    std::string state() const;

private:
    SimMeter *m_meter;
    int m_percent = 80;  // as the simulated board starts
    std::string m_status = "Discharging";
    int m_reading = 0;
};
