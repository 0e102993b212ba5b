#pragma once
// Shutter and the three sensor temperatures of the simulated module.
//
// Temperatures follow a programme of key points (time in ms of the porting
// clock, shutter, lens and FPA in degrees C), linear between points and held
// before the first and after the last. They are reported in one of two forms:
//   Contract: the registry's documented form, ITA_TEMP_VALUE with the
//             temperature, result 0;
//   RawCode:  the device glue's form, ITA_AD_VALUE with the converter code
//             and the code itself as the result (-1 on a failed reading).
#include <cstdint>
#include <vector>

#include "ITADTD.h"

class SimSensors {
public:
    enum class Form { Contract, RawCode };

    struct Temps {
        double shutter;
        double lens;
        double fpa;
    };
    struct KeyPoint {
        uint32_t timeMs;
        Temps temps;
    };
    struct ShutterEvent {
        uint32_t timeMs;
        ITA_SHUTTER_STATUS status;
    };

    SimSensors();

    // Temperatures.
    void setTemps(Temps temps);                    // constant from now on
    void setProgramme(std::vector<KeyPoint> points);
    Temps tempsAt(uint32_t timeMs) const;
    Temps temps() const;                           // now
    void setForm(Form form) { m_form = form; }
    Form form() const { return m_form; }
    // Every reading fails while set.
    void setFailing(bool failing) { m_failing = failing; }
    int getSensorTemp(ITA_TEMP_TYPE type, ITA_SENSOR_VALUE *kind, int *value, float *temp);

    // Converter codes of the board: shutter and lens thermistors share one
    // curve, the FPA sensor is linear. Inverse of the library's conversions.
    static int thermistorCode(double tempC);
    static int fpaCode(double tempC);
    static double thermistorTemp(int code);
    static double fpaTemp(int code);
    // Converter channel of a sensor on the board: lens 0, FPA 1, shutter 2.
    static int channelOf(ITA_TEMP_TYPE type);

    // Shutter.
    int shutterControl(ITA_SHUTTER_STATUS status);
    bool shutterClosed() const { return m_closed; }
    const std::vector<ShutterEvent> &shutterLog() const { return m_shutterLog; }
    void clearShutterLog() { m_shutterLog.clear(); }

private:
    std::vector<KeyPoint> m_programme;
    Form m_form = Form::RawCode;
    bool m_failing = false;
    bool m_closed = false;
    std::vector<ShutterEvent> m_shutterLog;
};
