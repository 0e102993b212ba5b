#ifndef THERMAL_CORE_AUTOFOCUS_H
#define THERMAL_CORE_AUTOFOCUS_H
/*
 * Focus of a lens that a DC motor moves between two end stops, with no
 * position sensor: the position is the accumulated drive time (time_cnt, ms
 * from the far stop). Sharpness is measured on the newest 16-bit frame; a
 * hill-climbing search steps the lens until it has passed the sharpness peak
 * and then steps back by a learned number of steps. The motor and a small
 * parameter block in an EEPROM are reached through the PWMDrive, EEPROMRead and
 * EEPROMWrite callbacks.
 *
 * Every instance owns one; it stays idle (no thread, no frame copy) until the
 * first focus operation.
 */
#include <atomic>
#include <cstdint>
#include <mutex>

#include "ITADTD.h"

class CorvelLog;

class AutoFocus {
public:
    // EEPROM parameter block: byte addresses of the EEPROMRead/EEPROMWrite callbacks.
    static constexpr unsigned short kBlockAddress = 0x800;
    static constexpr unsigned short kLengthAddress = 0x810;
    static constexpr int kBlockBytes = 16;

    // Search statuses that end a search (besides 0: focused).
    enum Status : int {
        kFocused = 0,
        kFarEdgeNoTry = 246,
        kFar2Near = 249,
        kSearchFar = 250,
        kNearEdgeNoTry = 251,
        kStopGoingNear = 252,
        kNear2Far = 254,
        kSearchNear = 255,
        kStopGoingFar = 247,
    };

    AutoFocus();
    ~AutoFocus();
    AutoFocus(const AutoFocus &) = delete;
    AutoFocus &operator=(const AutoFocus &) = delete;
    // False when the lock of the frame copy could not be made.
    bool isReady() const { return m_mutex != 0; }

    void setLogger(CorvelLog *logger) { m_logger = logger; }
    // -1001 unless the table and its PWMDrive, EEPROMRead and EEPROMWrite are
    // all there. The table is the instance's own copy and outlives this object.
    int setRegister(const ITA_REGISTRY *registry, int cameraID);
    // Focus operations 21..25 of ITA_BaseControl. The first call initialises
    // the lens and starts the worker; -7 while a request is still pending.
    int AFControl(ITABCType op, void *arg);
    // The newest 16-bit frame, from the frame cycle once focusing was asked for.
    int refreshFrame(const short *y16, int width, int height);
    int addInterceptor(ITAInterceptor interceptor);

    // Moves: drive towards far (duty 25) or near (duty 75) for ms, then stop.
    void AF_GetStepFar(int ms);
    void AF_GetStepNear(int ms);
    // Measures sharpness and shifts the value history; returns the new value.
    uint32_t AF_GetTotalValue();
    void AF_Para_Init();
    void AF_Init();
    void ReadData_AFPARA();
    void WriteData_AFPARA();
    void AF_GetParaStop(int loop, int status);
    // The searches; each returns the status it ended with, or
    // ITA_AUTOFOCUS_ERROR when no measurement of the search saw any detail
    // (no frame, or a featureless one): the lens then stands anywhere.
    int AF_Auto_Simple(int mode);
    int AF_Auto(int mode);

    // Moves and sweeps for bench work on a lens; the library calls none of them.
    void AF_GetFar();
    void AF_GetNear();
    void PWM_Init();
    void PWM_TotalFar_1();
    void PWM_TotalNear_1();
    void AF_VcmInit();
    void PWM_TotalFar() {}
    void PWM_TotalNear() {}
    void AF_VcmSet();
    void AF_VcmSet1();
    uint32_t AF_GetMax();
    uint32_t AF_VCM_Down();

    // State, for the instance and tests.
    uint16_t timeCount() const { return time_cnt; }
    uint16_t totalTravel() const { return m_totalTravel; }
    uint8_t stepPeriod() const { return m_stepPeriod; }
    uint8_t stepTime() const { return m_stepTime; }
    uint8_t settleTime() const { return m_settleTime; }
    uint16_t diffMinSharpValueMax() const { return diff_min_sharp_value_max; }
    uint8_t farStopSteps() const { return m_farStopSteps; }
    uint8_t nearStopSteps() const { return m_nearStopSteps; }
    uint32_t sharpValue() const { return sharp_value; }
    uint32_t sharpValueMax() const { return sharp_value_max; }
    bool isBusy() const { return busy != 0; }
    bool parametersSaved() const { return m_paraSaved != 0; }
    bool isRequestPending() const { return request.load() != 0; }
    int searchMode() const { return mode; }
    bool edgeFlag() const { return m_edgeFlag != 0; }
    // The copy of the newest frame (null until the frame cycle has fed one).
    const short *frameCopy() const { return m_frame; }
    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }
    // Sharpness of the frame copy before scaling (0 without one), over the
    // fixed window, or over the middle half of a frame too small for it.
    int32_t laplacianY16();
    // True on the worker thread of `af` (its searches call the motor and
    // EEPROM callbacks there, outside any call of the library). Compares the
    // address only: `af` may be gone.
    static bool isWorkerThreadOf(const AutoFocus *af);

private:
    struct Search;
    static void AFRunningFunc(void *self);
    void drive(int duty, int enable);
    void sleepMs(int ms);
    bool peakBehind() const;
    bool falling() const;
    void stepAndMeasure(bool near, const char *phase, int status);
    int runSearch(Search &s, int mode);
    struct Direction;
    int search(Search &s, bool startNear);
    int leaveEdge(Search &s, const Direction &d);
    int stopAtPeak(Search &s, bool wentNear);
    bool startWorker();
    bool readByte(unsigned short address, unsigned char *value);
    void vcmSweep(bool near);

    uint16_t time_cnt;
    uint16_t m_totalTravel;
    uint8_t m_stepPeriod;
    uint8_t m_stepTime;
    uint8_t m_settleTime;
    int16_t m_maxPosition;          // time_cnt when sharp_value_max was last raised
    uint32_t sharp_value;
    uint32_t sharp_value_pre0;
    uint32_t sharp_value_pre1;
    uint32_t sharp_value_max;
    uint16_t diff_min_sharp_value_max;
    uint8_t m_farStopSteps;
    uint8_t m_nearStopSteps;
    std::atomic<uint8_t> busy;
    uint8_t m_edgeFlag;
    uint8_t m_paraSaved;
    bool m_signalSeen;              // a measurement of the current search found detail
    CorvelLog *m_logger;
    const ITA_REGISTRY *m_registry;
    int m_cameraID;
    uint64_t m_thread;
    uint64_t m_mutex;               // guards the frame copy
    std::atomic<bool> running;
    // Written by the caller's thread, cleared by the worker when its search ends.
    std::atomic<int> request;
    std::atomic<int> mode;
    short *m_frame;
    int m_frameWidth;
    int m_frameHeight;
    std::atomic<ITAInterceptor> m_interceptor;
    std::mutex m_controlLock;       // one AFControl at a time
};

#endif
