#pragma once
// Calibration package of a measuring range: header, detector block, FPA table,
// the pair of curve blocks of the current gear and the gain matrix (K) of the
// current gear, read and written only through the package callbacks of the
// registry. Also reads the sensor temperatures and keeps the cold/hot record.
//
// A package is checked whole before anything of it is taken: a rejected or
// unreadable package leaves the earlier one fully in force. The curve buffer
// only grows, so the pointer handed to the measurement stays valid across gear
// changes; it moves only on a load (package, curve page, scene), after which the
// caller re-points the measurement.
#include <cstdint>

#include "CalibrationPackage.h"
#include "ColdHotRecord.h"
#include "ITAConfig.h"
#include "ITADTD.h"
#include "ImageMeasureStruct.h"
#include "Mt_Params.h"
#include "SensorTemp.h"

class CorvelLog;
class Flash120;

class Parser {
public:
    // Entries of the curve buffer when it is first made, and of a TEC curve page.
    static constexpr int DEFAULT_CURVE_ENTRIES = 100000;
    static constexpr int TEC_CURVE_ENTRIES = 16384;
    // Scene blob: header, N, N FPA entries, flag byte, int16 value, zero tail.
    static constexpr int RESERVED_FIXED_LEN = 423;
    static constexpr int RESERVED_SHORT_MAX = 415;

    Parser(ITAMode mode, int width, int height, ITAProductType type);
    ~Parser();
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    // False when the gain matrix of the raw-frame modes could not be allocated.
    bool isReady() const { return !holdsK() || m_k != nullptr; }

    void setProductType(ITAProductType type);
    void setLogger(CorvelLog *logger);

    // The loads of a range's calibration data (a package through the callbacks
    // or from the flash images, a TEC module's curve page). Without commit the
    // data is only read and checked as a load would, and nothing changes: a
    // range change learns whether the range can be had before it is promised.
    int parsePackageData(int cameraID, ITA_REGISTRY *registry, ITARange range, ITAFieldAngle lens,
                         bool commit = true);
    int changeGear(int cameraID, ITA_REGISTRY *registry, int gear, ITAFieldAngle lens);
    int parseCurveData(int cameraID, ITA_REGISTRY *registry, ITAFieldAngle lens, ITARange range,
                       int page, bool commit = true);
    int parseCalibrateParam(int cameraID, ITA_REGISTRY *registry, ITARange range,
                            Mt_Params *params);
    int saveK(int cameraID, unsigned short *k, ITA_REGISTRY *registry, int gear, short fpaTemp);
    int saveBadPoints(ITA_POINT *points, int count, int cameraID, ITA_REGISTRY *registry,
                      ITARange range);
    int correctBadPoint(ITA_POINT point);

    DATA_HEAD *getPH() { return &m_head; }
    DATA_DETECTOR *getDP() { return &m_detector; }
    short *getFPArray() { return m_fpaArray; }
    short *getCurves() { return m_curves; }
    unsigned short *getCurrentK() { return m_k; }
    int getCurvesLen() const;
    // Entries of the curve blocks a header describes (both distances).
    static int curveEntries(const DATA_HEAD &head) { return 2 * head.ucDistanceNumber * head.usCurveLength; }
    int setCurves(short *src, int count);
    unsigned char *getReservedData(int *len, bool flag, short value);
    int setReservedData(unsigned char *blob, int len, bool *flag, short *value);

    // Lens-type word handed to ReadPackageDataEx / ReadCurveDataEx as lens information.
    void setLensType(unsigned short word) { m_lensType = word; }
    unsigned short getLensType() const { return m_lensType; }

    // Sensor temperatures and cold/hot record.
    int getSensorTemp(int cameraID, ITA_REGISTRY *registry, Mt_Params *params);
    float getTemp(short code) const { return m_sensor.getTemp(code); }
    float getFPATemp(short code) const { return m_sensor.getFPATemp(code); }
    int isColdOrHot(int cameraID, ITA_REGISTRY *registry, Mt_Params *params, int seconds,
                    unsigned char *status);
    int saveColdOrHot(int cameraID, ITA_REGISTRY *registry, Mt_Params *params);
    void setChStatus(unsigned char value) { m_coldHot.setChStatus(value); }
    unsigned char getChStatus() const { return m_coldHot.getChStatus(); }

    // Gear points of the package in force (0 before any load).
    int getGearPoints() const { return m_gearPoints; }
    // Entries the curve buffer can hold.
    int getCurveCapacity() const { return m_curveCapacity; }

    // Configuration text (ParserConfig.cpp). The input buffer is made on first
    // use and kept until released; parseConfig adds to the record it is given.
    static constexpr int CONFIG_BUFFER_LEN = 0x20000;
    static constexpr int CONFIG_LINE_LEN = 512;
    unsigned char *getConfBuf();
    void releaseConfBuf();
    void setConfEncrypt(bool on);
    int parseConfig(unsigned char *text, int length, ITA_CONFIG *config);
    // Releases the record's blocks and zeroes it.
    static void releaseConfig(ITA_CONFIG *config);
    // One line of at most lineSize - 1 characters into line (zero-terminated);
    // returns the characters consumed: the whole line through its newline, so
    // a line cut to fit (truncated set) never starts another line.
    static int readLine(const char *text, int remaining, char *line, int lineSize,
                        bool *truncated = nullptr);
    // Value readers: 0, or -1 when the key is not before the line's "=", or
    // there is no ";" after it, or nothing between them.
    static int stringToInt(const char *line, const char *key, int *value);
    static int stringToFloat(const char *line, const char *key, float *value);
    static int stringToDistanceRange(const char *line, const char *key, float *low, float *high);
    int stringToCharArray(const char *line, const char *key, char *field, int fieldSize);

    // Parameter lines (ParserParamLine.cpp): the module's per-frame report of its
    // sensors, shutter, range, lens and calibration values. A line is read only
    // within its length; a line too short for its layout, or a framed line whose
    // records run past it, is refused with ITA_INVALIDE_PARAMLINE and nothing of
    // it is taken. takeShutterState also takes the shutter and collection flags
    // where the module-NUC layouts carry them.
    int parseParamLine(const unsigned char *line, int length, Mt_Params *mt, bool takeShutterState);
    int parseTECLine(const unsigned char *line, int length, IMAGE_MEASURE_STRUCT *tec);
    // Whether the last line's range word was refused (one outside the package
    // ranges): the range stayed, the line's other values were taken.
    bool isLineRangeRefused() const { return isRangeWordRefused; }
    // The lens-type bit of the last line, and whether it differs from the one before.
    int getlltt() const { return m_lltt; }
    bool isLensChanged() const { return m_lltt != m_lastLltt; }
    // 1 when any of the four factors differs from those of the last call, else 0;
    // keeps the four for the next call.
    int isCorrChanged(float highShutter, float lowShutter, float highLens, float lowLens);
    int getCoffStatus() const { return m_coffStatus; }
    // Background mean the last line reported.
    short getAvgB() const { return m_avgB; }
    // Burn-in information of the last TEC line: [0] bit 0 bs, bit 1 bf, bits
    // 2..10 bdt; [1] bt.
    const int *getBurnInfo() const { return m_burnInfo; }

    // Packages in the module's own flash (ParserFlash.cpp). With the switch on,
    // every package read, gear change and package write goes to the images.
    int setBuiltInFlash(int value, ITA_REGISTRY *registry, int cameraID);
    bool isBuiltInFlashOn() const { return isBuiltInFlash; }
    int readBuiltInFlash();
    int readFlashPackage(unsigned char *dst, int offset, int length, ITARange range);
    int writeFlashPackage(const unsigned char *src, int offset, int length, ITARange range);
    int parseFlashPackage(int cameraID, ITA_REGISTRY *registry, ITARange range, bool commit = true);
    int getCorrectionFactors(float *nine);

private:
    struct Access;
    struct ConfigWalk;
    // A package loaded from the flash: its image, size and first sector.
    struct FlashPackage {
        unsigned char *image = nullptr;
        int size = 0;
        unsigned sector = 0;
    };
    enum { FLASH_LOW = 0, FLASH_HIGH = 1, FLASH_HUMAN = 2, FLASH_PACKAGES = 3 };

    int loadPackage(const Access &io, bool commit);
    // A flash image cut short by an interrupted write is refused with
    // ITA_CHECKSUM_ERROR; `ret` (0 or ITA_WRONG_PACKAGE_HEADER) otherwise.
    // layout is null for a header that failed its check.
    int checkFlashImage(ITARange range, const PackageLayout *layout, int ret);
    Parser *flashAccess() { return isBuiltInFlash ? this : nullptr; }
    void releaseFlashImages();
    bool takeFlashPackage(int which, int flag, int32_t size, unsigned sector);
    FlashPackage *flashPackageFor(ITARange range);
    FlashPackage *flashSpan(ITARange range, const void *buffer, int offset, int length, int *ret, const char *who,
                            int spanError);

    bool holdsK() const { return m_mode == ITA_X16 || m_mode == ITA_MCU_X16; }
    bool ensureCurveCapacity(int entries);
    int readCurvePair(const Access &io, const PackageLayout &layout, int gear, short *pair);
    int readHeader(const Access &io, DATA_HEAD *head, PackageLayout *layout);
    // Logs a failed access as "<what> ret=<code>"; returns the code.
    int logFailure(int ret, const char *what);

    struct LineWords;
    int paramLineMcu0(const LineWords &w, Mt_Params &mt, bool takeShutterState);
    int paramLineY16(const LineWords &w, Mt_Params &mt);
    int paramLineFramed(const LineWords &w, Mt_Params &mt);
    int paramLineMcu1(const LineWords &w, Mt_Params &mt, bool takeShutterState);
    int tecLineFramed(const LineWords &w, IMAGE_MEASURE_STRUCT &tec);
    void setLltt(int bit);
    void takeLineRange(int32_t &range, int word);
    int shortLine(const char *who, int length);
    bool isColdStart() const { return m_coldHot.getChStatus() == ColdHotRecord::COLD; }

    ITAMode m_mode;
    ITAProductType m_productType;
    int m_width;
    int m_height;
    int m_frameSize;
    CorvelLog *m_logger = nullptr;

    ITARange m_range = ITA_INDUSTRY_LOW;
    unsigned short *m_k = nullptr;          // live K, width x height, X16 modes only
    int m_gearPoints = 0;                   // N of the package in force
    PackageLayout m_layout{};               // sections of the package in force
    short *m_fpaArray = nullptr;            // jwTableArray, N entries
    short *m_curves = nullptr;              // lower block, then upper block
    int m_curveCapacity = 0;                // entries
    unsigned char *m_headerBuf = nullptr;   // 512-byte header region
    DATA_HEAD m_head{};
    DATA_DETECTOR m_detector{};
    unsigned short m_lensType = 0;
    unsigned char *m_reserved = nullptr;    // scene blob
    int m_reservedGears = 0;

    unsigned char *m_confBuf = nullptr;    // configuration input, CONFIG_BUFFER_LEN bytes
    bool isConfEncrypt = true;

    bool isBuiltInFlash = false;
    Flash120 *m_flash = nullptr;
    bool m_flashLoaded = false;             // the information block has been read
    int m_flashVersion = 0;                 // layout of the information block
    FlashPackage m_flashPackages[FLASH_PACKAGES];
    float m_correctionFactors[9] = {};

    SensorTemp m_sensor;
    ColdHotRecord m_coldHot;

    // State kept from parameter lines.
    short m_avgB = 0;
    int m_lltt = 0;
    int m_lastLltt = 0;
    float m_corrFactors[4] = {};
    int m_coffStatus = 0;
    int m_burnInfo[2] = {};
    // A range word no package has: refused for the last line, and the last one
    // logged (kNoRangeWord: none since the last good one).
    static constexpr int kNoRangeWord = INT32_MIN;
    bool isRangeWordRefused = false;
    int m_refusedRangeWord = kNoRangeWord;
};
