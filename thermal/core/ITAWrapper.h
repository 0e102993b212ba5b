#ifndef THERMAL_CORE_ITAWRAPPER_H
#define THERMAL_CORE_ITAWRAPPER_H
/*
 * The object behind every HANDLE_T: one camera's library instance. Each
 * exported ITA_* function checks its handle and a few arguments and then calls
 * exactly one method here, returning its result unchanged.
 *
 * Operations whose behaviour is not available in this build return
 * ITA_UNSUPPORT_OPERATION; none of them reports success without doing its work.
 */
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "Debugger.h"
#include "ITAConfig.h"
#include "ITADTD.h"
#include "InfraredPara.h"
#include "InstanceLock.h"

class AutoFocus;
class Brant120;
class CollectK;
class StartReview;
class DetectorWrapper;
class CInfraredAF;
class CorvelLog;
class ToolBox;
class ImageProcessor;
class MTBase;
class Monitor;
class Parser;
struct IMAGE_MEASURE_STRUCT;
struct Mt_Params;

class ITAWrapper {
public:
    ITAWrapper(ITAMode mode, ITARange range, int width, int height, int cameraID);
    ~ITAWrapper();
    // False when any allocation of the construction failed: such an instance is
    // destroyed at once and never handed out.
    bool isReady() const { return m_ready; }
    ITAWrapper(const ITAWrapper &) = delete;
    ITAWrapper &operator=(const ITAWrapper &) = delete;

    // Set-up.
    int setRegister(ITA_REGISTRY *registry);
    int configureDetector(int clock);
    int detectorControl(ITADCType op, void *param);
    int prepare(ITA_IMG_INFO *info);
    int getVersion(ITA_VERSION_INFO *version);
    int getParamInfo(ITA_PARAM_INFO *info);
    int setMeasureRange(ITARange range);
    int debugger(ITADebugType op, void *param);

    // Frame processing. y8 is null for the plain colour-picture cycle.
    int doISP(unsigned char *src, int srcSize, ITA_ISP_RES *res, unsigned char *y8, int y8Len);
    int updateParamLine(unsigned char *line, int length);

    // Shutter steps, run by the frame cycle: close the shutter (after a module
    // NUC for nucNow) and start collecting; collectBackground takes each frame
    // while collecting and opens the shutter again.
    int shutterNow();
    int nucNow();
    int collectBackground(short *frame, int bytes);

    // Controls.
    int baseControl(ITABCType op, void *param);
    int measureControl(ITAMCType op, void *param);
    int imageControl(ITAICType op, void *param);
    int correctBadPoints(ITACorrectType op, void *param);
    int customPalette(ITAPaletteOPType op, void *param);
    int setDimmingType(ITADRTType type, ITA_DRT_PARAM *param);
    int setEqualLine(ITAEqualLineType type, ITA_EQUAL_LINE_PARAM param);
    int potCoverRestrain(ITAPotCoverType op, void *param);
    // Stores nothing: 0 for a palette with data and a length, else -1002.
    int addCustomPalette(int index, unsigned char *data, int length);

    // Measurement.
    int measureTempPoint(short y16, float *temp);
    int measureTempMatrix(short *y16Image, int y16W, int y16H, int x, int y, int w, int h,
                          float distance, ITAMatrixType method, float *matrix);
    int calcY16ByTemp(float temp, short *y16);
    int calcY16MatrixByTemp(float *temps, int w, int h, short *y16, int len);
    int measureBody(float surfaceTemp, float envirTemp, float *bodyTemp);
    int isChangeRange(short *y16, int w, int h, int range, float areaTh1, float areaTh2,
                      int low2high, int high2low, int *isChange);
    int isMultiChangeRange(short *y16, int w, int h, int range, float areaTh1, float areaTh2,
                           int low2mid, int mid2low, int mid2high, int high2mid, int *isChange);
    int setMeasureInfo(ITA_MEASURE_INFO info);
    int getMeasureInfo(ITA_MEASURE_INFO *info);
    int getScene(ITA_SCENE_PARAM *scene);
    int setScene(ITA_SCENE_PARAM scene);
    int AutoCorrectTemp(float *temps, short *y16s, int count);
    // Analysis objects (no exported function reaches them): shapes to pixel
    // lists, and their statistics on a frame of the instance's size.
    int AnalysisAdd(ITA_Shape *shapes, int count);
    int AnalysisClear();
    int AnalysisY16(short *y16, ITA_AnalysisY16Array *out);
    int AnalysisTemp(short *y16, ITA_TempArray *out);

    // Image utilities.
    int getColorImage(unsigned char *y8, int w, int h, unsigned char *palette, int paletteLen,
                      unsigned char *dst, int dstLen);
    int zoomY16(short *src, int srcW, int srcH, short *dst, int dstW, int dstH);
    int processBiCubic(void *dst, void *src, int w, int h, int dstW, int dstH,
                       ITADataType dataType);
    int convertY8(const unsigned char *y8, int w, int h, unsigned char *dst, int dstW, int dstH,
                  int dstLen, ITAY8DataMode mode);

    // Factory collection, calibration and review. The finishing callbacks of
    // a collection, a base of K and a review run on the frame thread once the
    // frame has released the instance lock, so they may call the library.
    static constexpr int MAX_COLLECTIONS = 5;
    static constexpr int MAX_COLLECT_SAMPLES = 20;
    int startCollect(ITA_COLLECT_PARAM param, ITACollectFinish callback, void *user);
    int startCollectEx(ITA_COLLECT_PARAM_EX param, ITACollectFinish callback, void *user);
    int startCalibrate(float *kf, float *b, ITACalibrateResult *result);
    int startCalibrateEx(int *result);
    int calibrateByUser(ITARange range, ITACalibrateType type, float value);
    int calibrateWithTemp(float *reference, float *measured);
    int startReview(float refTemp, ITAReviewFinish callback, void *user);
    int collectK(int gear, float blackTemp, ITACollectKFinish callback, void *user);
    int saveK(int gear, ITACollectKFinish callback, void *user);
    int GetSRInitParam(char *input, char *output);
    // Robust average of a collection: sorts the samples, takes the middle one
    // (index count / 2) and averages those within 19 of it (integer division;
    // 0 when none is). mid, used and sum report the middle, the samples
    // averaged and their sum.
    static int blackBodyAverage(short *samples, int count, int *mid, int *used, int *sum);
    // The first collection whose error after a KF/B fit lies outside the
    // range's tolerance (human body 0.4 C; else 6 % of T up to 20 C and 2 %
    // above), -1 when every one is within.
    static int firstFitError(ITARange range, const float *temps, const float *errors, int count);

    // TEC modules and autofocus interceptor.
    int setTECInfo(ITA_TEC_INFO info);
    int getTECInfo(ITA_TEC_INFO *info);
    int addInterceptor(ITAInterceptor interceptor);

    // Hall-sensor lens focusing (no exported function reaches these).
    int laserAFRegister(ITA_LASERAF_REGISTRY *registry);
    int laserAF();
    int contrastAF();
    int calibrateAF(ITAAFCalibrate type, int *result);
    int setInfoAF(ITAAFInfo type, void *info);

    // Production tools (no exported function reaches these): the tool box's
    // operations of the same names, -1001 without a tool box.
    int AutoResponseRate(short y16Before, short y16After, int current, int *pOutINT, short target,
                         short tolerance);
    int AutoGetKMatirx(short *pLowBase, short *pHighBase, int width, int height, unsigned short *pKMatrix);
    int AutoCorrectBadPoint(unsigned short *pKMatrix, int width, int height, unsigned short threshold,
                            int *pBadPointInfo);
    int AddBadPoint(unsigned short *pKMatrix, int x, int y, int width, int height);
    int AddBadLine(unsigned short *pKMatrix, int lineIndex, int width, int height, ITA_ADDBADLINE_MODE mode);
    int IfConsistency(float temp, float *pOtherPointTemp, int otherPointNum, ITA_IFCONSISTENCY_TYPE *pResult);
    int GenerateCurve(double *pTempMatrix, short *pY16, int arrLength, int limit, short *pCurve, int curveLength,
                      int *pValidCurveLength);
    int AutoGetDrift(ITA_DRIFT_INFO *pDriftInfo, int driftInfoLength, int *pShutterDrift, int *pLenDrift);
    int AutoMeasureDistanceCoff(float *pTempMatrix, double *pDistance, int numOfBlackBody, int numOfDistance,
                                int standDistance, int *pDistanceCoff, ITA_DISTANCECOFF_MODE mode);
    int AutoMeasureAmbientCoff(double *pStandardAmbientTemp, float standardAmbient, double *pCurrentAmbientTemp,
                               float currentAmbient, int tempMatrixSize, int *pK3, int *pB2);
    int AutoCheckTemperature(float *pStandTemp, float *pMeasureTemp, int arrLength, int *pNonConformTempIndex,
                             int *pNonConformTempNum);

    // Read access for the instance's own components.
    ITAMode mode() const { return m_mode; }
    ITARange range() const { return m_range; }
    ITAProductType productType() const { return m_productType; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int cameraID() const { return m_cameraID; }
    const ITA_REGISTRY *registry() const { return m_registry; }

    // Accelerator selection, forwarded to the image processor.
    int setAccelerate(ITAAccelerateType type);
    int setAlgorAccelerate(ITAlgorType algo, ITAAccelerateType type);
    int getCurrentAlgorCostTime(ITAAlgorCostTime *cost);

    // Components, for the instance's own parts and tests (null when absent).
    Brant120 *detectorSPI() const { return m_detectorSPI; }
    DetectorWrapper *detectorI2C() const { return m_detectorI2C; }
    Parser *parser() const { return m_parser; }
    MTBase *measurement() const { return m_mt; }
    Monitor *monitor() const { return m_monitor; }
    ImageProcessor *processor() const { return m_processor; }
    AutoFocus *autoFocus() const { return m_autoFocus; }
    CInfraredAF *laserFocus() const { return m_laserAF; }
    CollectK *kCollector() const { return m_collectK; }
    const unsigned short *gainMatrix() const { return m_gainMat; }
    CorvelLog *logger() const { return m_logger; }
    const short *background() const { return m_background; }
    bool isRangeChangePending() const { return isChangingRange; }
    bool isFrameRunning() const { return isInISP; }
    // True on a thread the instance itself runs (the focus worker): the
    // instance cannot be destroyed from there, the destruction joins it.
    bool onOwnThread() const;

    // Shutter-step parameters (frames, frames skipped after closing, delays in ms).
    int getShutterFrameNumber() const { return shutterFrameNumber; }
    int backgroundDelayFrames() const { return m_bDelay; }
    int shutterCloseDelay() const { return m_shutterCloseDelay; }
    int shutterOpenDelay() const { return m_shutterOpenDelay; }
    int getMaxFramerate() const { return maxFramerate; }
    unsigned char detectorFps() const { return m_detectorFps; }
    unsigned char detectorOption(int index) const { return index == 0 ? m_detectorOption0 : m_detectorOption1; }

private:
    // Callbacks a frame owes its caller, delivered after the lock is released.
    struct Notices {
        int cameraID = 0;
        ITACollectFinish collectDone = nullptr;
        void *collectUser = nullptr;
        ITACollectKFinish kDone = nullptr;
        int kGear = 0;
        unsigned short *kBase = nullptr;
        int kBytes = 0;
        void *kUser = nullptr;
        ITAReviewFinish reviewDone = nullptr;
        bool reviewPass = false;
        float reviewAverage = 0.0f;
        float reviewDeviation = 0.0f;
        void *reviewUser = nullptr;
    };
    static void deliver(const Notices &notices);

    void log(int level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    // The image less the background mean, in m_measureCopy (grown as needed,
    // logging firstLine or growLine); null when it cannot be had.
    short *backgroundFreeCopy(const short *image, int w, int h, const char *firstLine, const char *growLine);
    // Waits up to 200 ms for a range or gear change; always 0.
    int checkMeasureTempPreCondition();
    // The image a range test reads, or why it may not run now.
    int rangeTestImage(short *&y16, int w, int h, int *isChange);
    bool buildComponents();
    // False: no memory for the text. periodsSet: the text set the shutter periods.
    bool readConfigText(bool *periodsSet);
    bool applyFunctionConfig(const ITA_FUNCTION_CONFIG &config);
    bool createDetectorDriver();
    int loadCalibration();

    // prepare for a caller that holds the instance lock.
    int prepareLocked(ITA_IMG_INFO *info);

    // The frame cycle under the instance lock (doISP takes the lock and
    // delivers the notices).
    int processFrame(unsigned char *src, int srcSize, ITA_ISP_RES *res, unsigned char *y8, int y8Len);
    // Steps of the frame cycle.
    Mt_Params *params() const;
    // The TEC record of the measurement (null for product types 0 and 1).
    IMAGE_MEASURE_STRUCT *tecParams() const;
    bool isBusy() const;
    void onceASecond(uint32_t now);
    // The once-a-second gate (a clock going back opens it), and what every
    // product type does behind it: the frame rate and the shutter period.
    bool secondDue(uint32_t now);
    void ratePeriod(uint32_t now);
    static void countFrame();
    void readSensors();
    void chooseGear();
    void switchGear(int gear);
    bool admitFrame(uint32_t now);
    int produceOutput(short *frame, int bytes, ITA_ISP_RES *res, unsigned char *y8, int y8Len);
    // Range changes (ITAWrapperRange.cpp). The frame's step: the pending
    // range's data into force and everything that follows from it; 0, or why
    // the range or the detector did not change.
    int changeRange();
    int takeRange();
    // What a frame that carried out a range change returns: `frame`, the
    // frame's own result, unless the change failed.
    static int withChangeResult(int frame, int change);
    // The calibration data of a range as a range change reads it (a TEC
    // module's curve page, the flash image or the package through the
    // callbacks): into force with commit, else only checked.
    int readRangeData(ITARange range, ITAFieldAngle lens, bool commit);
    // The lens the range's data is read with.
    ITAFieldAngle rangeLens() const;
    // A change to `range` for the next frame, taken only for one of the package
    // ranges whose data can be read; the error otherwise, and nothing changes.
    int requestRange(int range, ITAFieldAngle lens);
    // A range a module's parameter line reports, for the next frame when it is
    // not `previous`; one whose data failed to load is not tried again while
    // the lines repeat it, and the measurement stays on the range asked for
    // before.
    void rangeFromLine(int range, int previous);
    // The measurement's range set back to `range` (its drift coefficients follow).
    void restoreMeasureRange(ITARange range);
    // After a failed change: the range reported returns to the one in force.
    void keepRangeInForce(int ret);
    void actOnDecision(int decision);
    // Writes a gear's settings to the SPI module, without its NUC.
    void regearDetector(unsigned char res);
    void closeShutterForBackground();
    void openShutter();
    void finishBackground();
    void notify(ITA_EVENT_TYPE event);

    // Parameter lines and the TEC frame cycle (ITAWrapperTec.cpp).
    int updateTecLine(unsigned char *line, int length);
    int updateFpgaLine(unsigned char *line, int length);
    int updateMeasureLine(unsigned char *line, int length);
    // ITA_ARG_OUT_OF_RANGE when the last line's range word was refused, else 0.
    int lineRangeResult() const;
    void mcuNucHandshake(Mt_Params *p);
    int doISPTEC(short *frame, int srcSize, ITA_ISP_RES *res, unsigned char *y8, int y8Len);
    int loadCurvePage();
    int shutterControl(ITA_SHUTTER_STATUS status);
    // Frame steps of the factory operations: a raw frame into the K
    // collector, the centre of the output into the review, and the black-body
    // collection (busy: a shutter cycle runs).
    void collectKStep(short *frame);
    void reviewStep(const ITA_ISP_RES *res, uint32_t now);
    void collectionSteps(const ITA_ISP_RES *res, bool busy, uint32_t now);
    void beginCollection(float blackTemp, ITACollectFinish callback, void *user);
    void finishCollection();
    // The end of every calibration: automatic shutter back on in the raw
    // modes, collections cleared.
    void endCollections();
    // The shutter policy of ITA_SHUTTER_POLICY (false: no automatic shutter).
    void setShutterPolicy(bool automatic);
    int writeCalibrateParam(ITACalibrateType type, float value);

    // Conversions for a caller that holds the instance lock, with the
    // instance's background rule.
    int pointTemp(short y16, float *temp);
    int y16OfTemp(float temp, short *y16);
    // The long waits of the shutter steps (motor delays, the module's own NUC
    // of about a second and its settling), run by the frame cycle with the
    // instance lock released so that controls on another thread keep their
    // 200 ms answers. isInISP stays raised meanwhile, so the geometry
    // controls and ITA_Uninit still keep off the running frame. Called with
    // the instance lock held by the calling thread (the frame cycle, or the
    // module-NUC hand-shake of a parameter line).
    void sleepOutsideLock(int ms);
    void detectorNucOutsideLock();

    // Control operations' helpers.
    int changeGearControl(int gear);
    int imageProcessControl(int value);
    int manualShutter(bool close);
    int centralTemperature(void *param);
    int setTuning(ITAICType op, void *param);

    // The waiting rule of the geometry controls: up to 200 sleeps of 1 ms for
    // a running frame; true with the instance lock held.
    bool waitForFrame(std::unique_lock<InstanceLock> &guard, const char *name);

    ITAMode m_mode;
    ITARange m_range;
    ITAProductType m_productType;  // 1: the 120x90 SPI module, else 0 until configured
    int m_width;                   // detector frame size
    int m_height;
    int m_cameraID;
    int m_y16Width;                // 16-bit output size after rotation
    int m_y16Height;
    ITA_REGISTRY *m_registry;      // the instance's copy of the callback table (porting tag 3)
    ITA_CONFIG m_config;           // parsed configuration text; all empty without one

    // Owned components.
    DetectorWrapper *m_detectorI2C;
    Brant120 *m_detectorSPI;
    ImageProcessor *m_processor;
    Monitor *m_monitor;
    Parser *m_parser;
    MTBase *m_mt;

    // Gears and ranges.
    int m_currentGear;             // -1: none yet
    bool isManualGear;
    int m_manualGear;              // -1: none requested
    // The "isChangeRange" flag of the log lines (the name is taken by the
    // measurement operation): raised by a range request, cleared by the frame
    // doing it. Atomic, as are isChangeGear and isInISP: the measurements and
    // the waiting controls poll them without the lock.
    std::atomic<bool> isChangingRange;
    std::atomic<bool> isChangeGear;  // raised while a frame switches gears
    // The range whose calibration data the measurement holds, none before the
    // first load: a change that fails leaves the range reported on it.
    std::optional<ITARange> m_rangeInForce;
    // The last range whose data failed to load in a frame (-1: none since the
    // last change that worked).
    int m_refusedRange;
    bool isRangeNucPending;        // the NUC of a range change waits for the shutter cycle to end

    // Background.
    bool isSubAvgB;
    short avgB;

    // Image geometry.
    float m_scale;
    ITARotateType m_rotate;
    bool isGeometryChanged;
    ITAFlipType m_flip;
    ITAPixelFormat m_pixelFormat;
    int m_palette;
    int m_frameSize;               // width x height pixels
    short m_centerX16;             // centre pixel of the current frame
    bool isImageRealloc;           // output picture must be re-allocated before the next frame

    // Buffers (porting tag 3).
    short *m_background;           // X16 modes only: frameSize values
    unsigned char *m_imgDst;       // output picture
    short *m_y16Data;              // 16-bit output
    ITA_IMG_INFO m_imgInfo;        // sizes of both, as last handed to the caller
    short *m_measureCopy;          // matrix measurement with the background mean removed
    int m_measureCopyBytes;

    InstanceLock m_lock;
    // The module's bus and its driver's state: held by whoever talks to the
    // detector (set-up, registration, the debug switch, the frame's module
    // NUC), since the frame runs that NUC with the instance lock released.
    // Taken after the instance lock, never the other way round.
    InstanceLock m_detectorLock;
    std::atomic<bool> isInISP;     // a frame is being processed
    bool isReverse;                // frames arrive inverted as 0x3FFF - value
    // Last run of the once-a-second block, none before the first. Not 0 for
    // none: the millisecond clock starts at 0, and a block run in its first
    // millisecond ran again at the next frame, reading the sensors twice and
    // counting one frame as the rate of the first second.
    std::optional<uint32_t> m_lastSensorTime;

    // Shutter cycle.
    bool m_collectBackground;      // background frames are being collected
    int backgroundCount;
    int skipCount;
    int m_fpgaState;               // hand-shake of modules that build their own background
    bool m_fpgaFlag;
    uint32_t m_fpgaTime;
    std::atomic<bool> isFirstNucPending;
    int nucStatus;                 // 0 none, 1 module NUC requested, 2 NUC done, background pending
    int m_anotherShutter;          // 0 off, 1 armed, 2 requested, 3 running
    int m_repeatCorrection;
    int m_repeatFailCount;
    int shutterFrameNumber;        // background frames collected per shutter cycle
    int m_bDelay;                  // frames skipped after closing
    int m_shutterCloseDelay;       // ms
    int m_shutterOpenDelay;        // ms

    Debugger m_debugger;
    CorvelLog *m_logger;
    bool isDebug;

    // Timing and frame rate.
    uint32_t m_frameTime;          // start of the current frame (ms)
    int m_ispTime;                 // duration of the last frame (ms)
    bool isImageProcessOff;
    int m_rateCount;
    int lisp;
    int m_consume;
    int maxFramerate;
    int userFps;                   // 0: no limit
    uint32_t m_mcuNucTime;         // last module NUC of the module-NUC mode
    // A module NUC awaits its background. Not told by m_mcuNucTime != 0: the
    // millisecond clock starts at 0, and a NUC asked in its first millisecond
    // would never be followed up, leaving the shutter busy for good.
    bool isMcuNucPending;

    AutoFocus *m_autoFocus;
    std::atomic<bool> isAFActive;  // frames feed the autofocus (set by a control, read by the frame)
    CInfraredAF *m_laserAF;        // created by laserAFRegister
    ToolBox *m_toolBox;
    bool isCentralArmed;           // frames feed the central temperature
    stDGGTPara m_potCoverPara;

    // Black-body collections.
    int shutterCollectInterval;    // s
    int collectInterval;           // s
    int collectNumberOfTimes;      // samples per collection, 1..MAX_COLLECT_SAMPLES
    int m_autoCollect;             // 0 idle, 1 waiting, 2 sampling, 3 collection finished
    int collectTimes;              // samples of the current collection
    int collectCount;              // collections finished
    float m_blackTemps[MAX_COLLECTIONS];
    ITACollectFinish m_collectCallbacks[MAX_COLLECTIONS];
    void *m_collectUsers[MAX_COLLECTIONS];
    short m_blackY16Array[MAX_COLLECT_SAMPLES];
    short m_blackY16Avg[MAX_COLLECTIONS];
    int collectType;
    float collectParam;
    int m_collectTypeEx;           // 0 two-point gain factor, 1 one-point offset
    uint32_t m_samplingStart;      // frame time at which the current collection began sampling
    Notices m_notices;

    // Gain-matrix collection and accuracy review, made on first use.
    CollectK *m_collectK;
    unsigned short *m_gainMat;     // porting tag 3
    StartReview *m_review;

    // Bad points.
    int badPointTotalNumber;
    int badpointCount;
    ITA_POINT *m_badPoints;        // allocated on first use (porting tag 3)
    ITA_POINT m_tryPoint;

    // Detector options, applied at the next configureDetector.
    unsigned char m_detectorOption0;
    unsigned char m_detectorOption1;
    unsigned char m_detectorFps;

    int m_internalFlash;           // 0: packages come through the package callbacks
    int m_coldHotDelay;            // s
    unsigned char coldHotStatus;
    unsigned char m_y16CollectState;  // 1 ask, 2 asked, 3 shutter busy seen, 4 done
    bool m_ready;                  // every allocation of the construction succeeded
};

#endif
