#ifndef THERMAL_CORE_DETECTORWRAPPER_H
#define THERMAL_CORE_DETECTORWRAPPER_H
/*
 * Driver of the detector module reached over I2C (product type 0) through the
 * registry's I2COpen, I2CClose, I2CRead and I2CWrite callbacks. Registers are
 * 8-bit addresses with 8-bit values in three pages that register 0x7C
 * selects; every operation leaves the module on page 0xA8.
 *
 * Each of bring-up, gear change and NUC opens and closes the bus itself. A bus
 * call that fails ends the operation: the bus is closed and the failure
 * returned, so a half-written register set is never reported as done.
 */
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ITADTD.h"

class CorvelLog;

// Per-range detector settings, 66 bytes at offset 216 of the range's package.
struct SENSORCONFIG_STATUS {
    uint16_t Detect_Tmp;
    uint16_t INT;               // integration, or an N value with UseRegINTFlag 1
    uint16_t Gain;              // 0..7
    uint16_t Rasel;             // 0..40
    uint16_t Hssd;              // below 32
    uint16_t NUC_Step;
    uint16_t NUC_low;
    uint16_t NUC_high;
    uint16_t Vsk_ad_low;
    uint16_t Vsk_ad_high;
    uint16_t Vsk_Thres;
    uint16_t gPorNmos;          // 0 or 1
    uint16_t gStb_en;           // 0 or 1
    uint16_t gStbNum;           // below 16
    uint16_t Ref_poll;
    uint16_t Poll;              // below 256
    uint16_t NUCValue;
    uint16_t GSK;
    uint16_t VCM;
    uint16_t VRD;
    uint16_t RD_RC;
    uint16_t PMOS_Loop_High;
    uint16_t PMOS_Loop_Low;
    uint16_t Rasel_Loop_High;
    uint16_t Rasel_Loop_Low;
    uint16_t NUC_HIGH_fine;
    uint16_t NUC_LOW_fine;
    uint16_t ADC_CALIB_NMIDDLE; // 0: 12000
    uint16_t SensorVersion;     // 0x3143: sensor type 2, else type 1
    uint16_t AD_STEP;
    uint16_t reserved60[2];
    uint16_t UseRegINTFlag;     // 0 or 1
};
static_assert(sizeof(SENSORCONFIG_STATUS) == 66);
static_assert(offsetof(SENSORCONFIG_STATUS, SensorVersion) == 56);
static_assert(offsetof(SENSORCONFIG_STATUS, AD_STEP) == 58);
static_assert(offsetof(SENSORCONFIG_STATUS, UseRegINTFlag) == 64);

// Sensor type of the I2C modules, shared by every instance: 2 after a driver
// is made, then what the last bring-up with a valid configuration read.
extern std::atomic<int> g_sensorType;

class DetectorWrapper {
public:
    static constexpr unsigned char kDeviceAddress = 0x8A;
    static constexpr unsigned char kRegPage = 0x7C;
    static constexpr unsigned char kPageMain = 0xA8;
    static constexpr unsigned char kPageAdc = 0xA9;
    static constexpr unsigned char kPageAnalog = 0xAB;
    static constexpr int kConfigOffset = 216;
    static constexpr int kClock12MHz = 12000000;
    static constexpr unsigned short kSensorVersion2 = 0x3143;
    static constexpr int kReadyReads = 10000;
    static constexpr int kNucHoldMs = 1000;

    DetectorWrapper(ITA_REGISTRY *registry, int cameraID, ITARange range);
    DetectorWrapper(const DetectorWrapper &) = delete;
    DetectorWrapper &operator=(const DetectorWrapper &) = delete;

    void setLogger(CorvelLog *logger) { m_logger = logger; }
    void setDebug(bool on) { isDebug = on; }

    int DetectorInit(int clockHz, unsigned char option1, unsigned char option2, unsigned char frameRate);
    int ChangeGears(ITARange range);
    int DoNUC();

    // Register setters: each selects its page and ends on page 0xA8, with the
    // bus already open. 0, a bus failure, or ITA_ARG_OUT_OF_RANGE (nothing
    // written) for a value its registers cannot hold.
    int Sensor_INT_Set(unsigned short value);
    int Sensor_NValue_Set(unsigned short value);
    int Sensor_gHssd_Set(unsigned short value);
    int Sensor_Gain_Set(unsigned short value);
    int Sensor_gRaSel(unsigned short ones);
    int Sensor_NUCParamSet(unsigned short step, unsigned short high, unsigned short low);
    int Sensor_PNMOS_Set(unsigned short flag, unsigned short enable, unsigned short number);
    int Sensor_Poll_Set(unsigned short value);
    int Sensor_REF_POLL(unsigned short value);
    int Sensor_VCM_Set(unsigned short value);
    int Sensor_VRD_Set(unsigned short value);
    int Sensor_RC_Set(unsigned short value);
    int Sensor_Gsk_Set(unsigned short value);
    int Sensor_Ad_Step_Set(unsigned short value);
    int NUC_Fine_Set(unsigned short high, unsigned short low);
    int SetNucAll(unsigned short value);
    int SensorPerfectSet();

    static bool SensorParamisValid(const SENSORCONFIG_STATUS &c);
    static bool CheckOtherSensorParamValid(const SENSORCONFIG_STATUS &c);

    int clockHz() const { return m_clockHz; }
    const SENSORCONFIG_STATUS &config() const { return m_config; }

private:
    struct GearValues;

    bool hasBus() const;
    // Bus access with a sticky result: after a failure nothing more is sent.
    void write(unsigned char reg, unsigned char value);
    unsigned char read(unsigned char reg);
    void page(unsigned char p) { write(kRegPage, p); }
    int setByte(const char *name, unsigned char pageValue, unsigned char reg, unsigned short value);
    int open();
    // Closes the bus; the first failure of the operation wins.
    int close();
    void notify(ITA_EVENT_TYPE event);
    int readConfig(ITARange range, SENSORCONFIG_STATUS *config);
    // Both checks, logging an integration beyond its bound.
    bool configValid(const SENSORCONFIG_STATUS &c);
    int applyGear(const GearValues &v);
    void logConfig(const SENSORCONFIG_STATUS &c);

    SENSORCONFIG_STATUS m_config;
    int m_cameraID;
    ITA_REGISTRY *m_registry;  // the instance's copy, not owned
    ITARange m_range;
    CorvelLog *m_logger;
    bool isDebug;
    int m_clockHz;
    int m_bus;                 // first bus failure of the running operation
};

#endif
