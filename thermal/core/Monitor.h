#pragma once
// Decides once per frame whether the shutter should close for a fresh
// background (a shutter cycle) or the detector should be re-trimmed first (a
// NUC): from the time since the last one, the drift of the focal-plane (FPA)
// temperature, manual requests and, on the 120x90 module, a closed loop that
// steps the detector's resolution when it runs hotter than its calibration.
//
// Temperatures are hundredths of a degree Celsius, times milliseconds of
// porting_get_ms, settings seconds. Everything runs on the frame thread except
// the request and setting calls, which the instance makes under its lock; the
// two requests are atomics all the same, as they are the hand-over between
// the threads.
#include <atomic>
#include <cstdint>

#include "ITADTD.h"
#include "InfraredPara.h"
#include "Mt_Params.h"

class CorvelLog;

class Monitor {
public:
    // Decisions of timeLoopOnce.
    static constexpr int NOTHING = 0;
    static constexpr int SHUTTER_NOW = 1;
    static constexpr int MONITOR_NUC_NOW = 2;
    static constexpr int LOOP_START = 3;
    static constexpr int LOOP_REPEAT = 4;
    static constexpr int NUC_RECOVERY = 5;
    // Closed-loop states.
    static constexpr int LOOP_NONE = 0;
    static constexpr int LOOP_RUNNING = 1;
    static constexpr int CLOSED_LOOP_SUCCESS = 2;
    static constexpr int CLOSED_LOOP_FAILED = 3;

    explicit Monitor(ITAProductType type);
    Monitor(const Monitor &) = delete;
    Monitor &operator=(const Monitor &) = delete;

    void setLogger(CorvelLog *logger) { m_logger = logger; }
    void setProductType(ITAProductType type) { m_productType = type; }

    int timeLoopOnce(uint32_t now);
    void updateSensorTemp(int temp) { fpaTemp = temp; }
    void updatePeriod(uint32_t now);
    void updateAVGB(short avg);
    int setFPAArray(const short *array, int count, unsigned char startRes);
    unsigned char calcRes(unsigned char res);

    int shutterManual(int force);
    int nucManual(int force);
    int setInterval(unsigned seconds);
    int autoShutter(unsigned value);
    void closeShutterPolicy(bool on) { isCloseShutterPolicy = on; }
    void setShutterTempUpper(float celsius) { shutterTempUpper = static_cast<int>(celsius * 100); }
    void setNucTempUpper(float celsius) { nucTempUpper = static_cast<int>(celsius * 100); }
    void setShutterIntervalBottom(unsigned seconds) { shutterIntervalBottom = seconds; }
    void setNucIntervalBottom(unsigned seconds) { nucIntervalBottom = seconds; }
    int setShutterParam(unsigned t1, unsigned p1, unsigned t2, unsigned p2, unsigned t3, unsigned p3);

    uint32_t getLastShutterTime() const { return m_lastShutterTime; }
    int isSaveColdHot(uint32_t now);
    void updatePotCoverAlgoPara(const Mt_Params *params, stDGGTPara *para);

    // Read access for the instance and tests.
    unsigned getShutterPeriod() const { return shutterPeriod; }
    uint32_t getLastNucTime() const { return m_lastNucTime; }
    int getLoopState() const { return m_loopState; }
    short getMaxFpaTemp() const { return maxFpaTemp; }
    bool isPolicyClosed() const { return isCloseShutterPolicy; }

private:
    int temperatureNuc(uint32_t now);

    int m_productType;
    unsigned shutterPeriod = 30;
    uint32_t m_lastShutterTime = 0;
    uint32_t m_lastNucTime = 0;
    uint32_t m_lastColdHotTime = 0;
    std::atomic<bool> isManualShutter{false};
    std::atomic<bool> isManualNuc{false};
    int fpaTemp = 0;
    int m_shutterFpaTemp = 0;
    int m_nucFpaTemp = 0;
    int shutterTempUpper = 0;
    int nucTempUpper = 0;
    unsigned shutterIntervalBottom = 3;
    unsigned nucIntervalBottom = 5;
    bool isAutoShutter = true;
    bool isCloseShutterPolicy = false;
    CorvelLog *m_logger = nullptr;
    uint32_t m_firstNucTime = 0;
    // Whether a NUC, and the first NUC, have been decided. Not told by the
    // times being 0: the clock reads 0 at its first reading and again after it
    // was set back, and a first NUC decided then was asked for once more and
    // left the shutter schedule without its start.
    bool m_hadNuc = false;
    bool m_hadFirstNuc = false;
    unsigned bootTimeToNow1 = 3600;
    unsigned shutterPeriod1 = 30;
    unsigned bootTimeToNow2 = 7200;
    unsigned shutterPeriod2 = 60;
    unsigned bootTimeToNow3 = 7200;  // kept and validated; the schedule has two steps
    unsigned shutterPeriod3 = 90;
    unsigned m_coldHotMinutes = 10;
    bool isPeriodFixed = false;
    short maxFpaTemp = 0;
    short avgB = 0;
    int m_loopState = LOOP_NONE;
};
