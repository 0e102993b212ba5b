/*
 * Builds and tears down the object behind one camera handle. The constructor gives the fields
 * their idle values, then buildComponents creates the parts in order of dependency and shares one
 * logger among them. Its result becomes m_ready, which the creator has to check through isReady
 * before using the instance. The destructor copes with complete and partly built instances: it
 * stops feeding the autofocus, waits for a running frame, saves state through the registry,
 * deletes the parts and ends with the logger.
 */
#include "ITAWrapper.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "AutoFocus.h"
#include "Brant120.h"
#include "DetectorWrapper.h"
#include "CInfraredAF.h"
#include "CollectK.h"
#include "CorvelLog.h"
#include "ImageProcessor.h"
#include "MTWrapper.h"
#include "Monitor.h"
#include "Parser.h"
#include "StartReview.h"
#include "ToolBox.h"
#include "porting.h"

namespace {
// Owner tag of the instance's frame buffers and its copy of the callback table.
constexpr int kInstanceTag = 3;
// Width of the 120x90 module driven over SPI; every other width is an I2C module.
constexpr int kSpiModuleWidth = 120;
// Shutter step: frames collected, frames skipped after closing, close and open
// delays in ms; the module-NUC mode moves a slower shutter.
constexpr int kShutterFrames = 9;
constexpr int kShutterFramesMcu = 13;
constexpr int kSkipFrames = 5;
constexpr int kCloseDelayMs = 100;
constexpr int kOpenDelayMs = 70;
// Serves as both the close and the open delay, so a module-NUC cycle waits 800 ms in total against
// 170 ms with the defaults.
constexpr int kDelayMcuMs = 400;
// Picture defaults.
constexpr int kDefaultContrast = 255;
constexpr int kDefaultBrightness = 70;
}  // namespace

// The width alone picks the kind of module: 120 gives m_productType 1 and isReverse false, any
// other width gives 0 and true. The owning pointers start as null, which lets the destructor run
// after a build that stopped halfway.
ITAWrapper::ITAWrapper(ITAMode mode, ITARange range, int width, int height, int cameraID)
    : m_mode(mode),
      m_range(range),
      m_productType(width == kSpiModuleWidth ? 1 : 0),
      m_width(width),
      m_height(height),
      m_cameraID(cameraID),
      m_y16Width(width),
      m_y16Height(height),
      m_registry(nullptr),
      m_config{},
      m_detectorI2C(nullptr),
      m_detectorSPI(nullptr),
      m_processor(nullptr),
      m_monitor(nullptr),
      m_parser(nullptr),
      m_mt(nullptr),
      m_currentGear(-1),
      isManualGear(false),
      m_manualGear(-1),
      isChangingRange(false),
      isChangeGear(false),
      m_refusedRange(-1),
      isRangeNucPending(false),
      isSubAvgB(false),
      avgB(0),
      m_scale(1.0f),
      m_rotate(ITA_ROTATE_NONE),
      isGeometryChanged(false),
      m_flip(static_cast<ITAFlipType>(0)),
      m_pixelFormat(ITA_RGB888),
      m_palette(0),
      m_frameSize(width * height),
      m_centerX16(0),
      isImageRealloc(false),
      m_background(nullptr),
      m_imgDst(nullptr),
      m_y16Data(nullptr),
      m_imgInfo{},
      m_measureCopy(nullptr),
      m_measureCopyBytes(0),
      isInISP(false),
      isReverse(width != kSpiModuleWidth),
      m_collectBackground(false),
      backgroundCount(0),
      skipCount(0),
      m_fpgaState(0),
      m_fpgaFlag(false),
      m_fpgaTime(0),
      isFirstNucPending(true),
      nucStatus(0),
      m_anotherShutter(0),
      m_repeatCorrection(0),
      m_repeatFailCount(0),
      shutterFrameNumber(kShutterFrames),
      m_bDelay(kSkipFrames),
      m_shutterCloseDelay(kCloseDelayMs),
      m_shutterOpenDelay(kOpenDelayMs),
      m_logger(nullptr),
      isDebug(false),
      m_frameTime(porting_get_ms()),
      m_ispTime(15),
      isImageProcessOff(false),
      m_rateCount(25),
      lisp(15),
      m_consume(0),
      maxFramerate(25),
      userFps(0),
      m_mcuNucTime(0),
      isMcuNucPending(false),
      m_autoFocus(nullptr),
      isAFActive(false),
      m_laserAF(nullptr),
      m_toolBox(nullptr),
      isCentralArmed(false),
      m_potCoverPara{},
      shutterCollectInterval(10),
      collectInterval(1),
      collectNumberOfTimes(15),
      m_autoCollect(0),
      collectTimes(0),
      collectCount(0),
      m_blackTemps{},
      m_collectCallbacks{},
      m_collectUsers{},
      m_blackY16Array{},
      m_blackY16Avg{},
      collectType(0),
      collectParam(0.0f),
      m_collectTypeEx(0),
      m_samplingStart(0),
      m_notices{},
      m_collectK(nullptr),
      m_gainMat(nullptr),
      m_review(nullptr),
      badPointTotalNumber(30),
      badpointCount(0),
      m_badPoints(nullptr),
      m_tryPoint{-1, -1},
      m_detectorOption0(0),
      m_detectorOption1(1),
      m_detectorFps(25),
      m_internalFlash(0),
      m_coldHotDelay(3600),
      coldHotStatus(1),
      m_y16CollectState(1),
      m_ready(false)
{
    // A component a constructor could not build leaves the instance unready: it
    // is never handed out, and the destructor frees what was built.
    try {
        // std::nothrow covers only the memory of the component itself; its constructor may still
        // throw bad_alloc from an allocation inside. Catching it here lets this constructor
        // finish. If the exception escaped, the destructor would not run and the parts already
        // built would leak.
        m_ready = buildComponents();
    } catch (const std::bad_alloc &) {
        m_ready = false;
    }
}

// Returns at the first failure without cleaning up, since the destructor frees whatever exists by
// then. The logger comes first because the later parts receive it, and the parser precedes the
// processor, which takes its K data.
bool ITAWrapper::buildComponents()
{
    m_logger = new (std::nothrow) CorvelLog();
    m_monitor = new (std::nothrow) Monitor(m_productType);
    // The order of the tests matters: m_logger is compared with null before its isReady is called.
    if (!m_lock.isReady() || !m_detectorLock.isReady() || m_logger == nullptr || !m_logger->isReady() ||
        m_monitor == nullptr) {
        return false;
    }
    m_monitor->setLogger(m_logger);
    m_monitor->closeShutterPolicy(false);

    if (m_mode == ITA_X16 || m_mode == ITA_MCU_X16) {
        // One short per pixel: a 120 x 90 module needs 10800 values, or 21600 bytes. In the other
        // modes the pointer stays null, so users of background() must expect that.
        m_background = static_cast<short *>(porting_calloc_mem(m_frameSize, sizeof(short), kInstanceTag));
        if (m_background == nullptr) {
            return false;
        }
        if (m_mode == ITA_MCU_X16) {
            shutterFrameNumber = kShutterFramesMcu;
            m_shutterCloseDelay = kDelayMcuMs;
            m_shutterOpenDelay = kDelayMcuMs;
        }
    } else if (m_mode == ITA_Y16) {
        // Corrected frames arrive: no first NUC to wait for.
        m_monitor->closeShutterPolicy(true);
        isFirstNucPending = false;
    }

    m_parser = new (std::nothrow) Parser(m_mode, m_width, m_height, m_productType);
    m_mt = new (std::nothrow) MTWrapper(m_range, m_width, m_height, m_productType);
    if (m_parser == nullptr || !m_parser->isReady() || m_mt == nullptr) {
        return false;
    }
    m_parser->setLogger(m_logger);
    m_mt->setLogger(m_logger);

    m_autoFocus = new (std::nothrow) AutoFocus();
    if (m_autoFocus == nullptr || !m_autoFocus->isReady()) {
        return false;
    }
    m_autoFocus->setLogger(m_logger);

    // Scale and pixel format come from the fields set in the constructor, so the processor and the
    // instance start out in agreement.
    m_processor = new (std::nothrow) ImageProcessor(m_mode, m_width, m_height, m_scale, m_pixelFormat);
    if (m_processor == nullptr || !m_processor->isReady()) {
        return false;
    }
    m_processor->setLogger(m_logger);
    m_processor->setDebugger(&m_debugger);
    if (m_mode == ITA_X16 || m_mode == ITA_MCU_X16) {
        // The size is in bytes, two for each pixel. The destructor deletes the processor before
        // the parser, so the parser's K data outlives its user; keep that order.
        m_processor->setCurrentK(m_parser->getCurrentK(), m_frameSize * 2);
    }
    m_processor->setPaletteIndex(static_cast<ITAPaletteType>(m_palette));
    m_processor->setDimmingType(ITA_DRT_LINEAR, nullptr);
    m_processor->setContrast(kDefaultContrast);
    m_processor->setBrightness(kDefaultBrightness);

    m_toolBox = new (std::nothrow) ToolBox();
    if (m_toolBox == nullptr) {
        return false;
    }
    m_toolBox->setLogger(m_logger);
    return true;
}

bool ITAWrapper::onOwnThread() const
{
    // Hands the pointer to a static function, so nothing is dereferenced here even if the
    // autofocus was never built.
    return AutoFocus::isWorkerThreadOf(m_autoFocus);
}

// Must not run on the focus worker, which it joins, and the caller must have stopped sending
// frames. Each step tolerates parts that were never created.
ITAWrapper::~ITAWrapper()
{
    log(LOG_LEVEL_INFO, "ITAWrapper destroy.");
    isAFActive = false;
    // A frame on another thread finishes first.
    while (isInISP) {
        // Polls the flag instead of relying on the lock alone, because a frame releases the lock
        // during long shutter waits while isInISP stays raised.
        porting_thread_sleep(1);
        log(LOG_LEVEL_INFO, "Waiting to end a process.");
    }
    // A frame raises the flag just after taking the lock: one that has taken it
    // but not yet raised the flag is waited for here.
    m_lock.lock();
    m_lock.unlock();
    log(LOG_LEVEL_INFO, "End a process.");
    // Has to come before the deletions below, as it uses the parser, the measurement parameters
    // and the callback table together. It is skipped when no table was registered or the build
    // failed early.
    if (m_registry != nullptr && m_parser != nullptr && m_mt != nullptr) {
        m_parser->saveColdOrHot(m_cameraID, m_registry, m_mt->getMtParams());
    }

    delete m_monitor;
    m_monitor = nullptr;
    log(LOG_LEVEL_INFO, "delete monitor.");
    // The worker ends here, after its search, while the logger still exists.
    delete m_autoFocus;
    m_autoFocus = nullptr;
    log(LOG_LEVEL_INFO, "delete af.");
    delete m_detectorI2C;
    m_detectorI2C = nullptr;
    delete m_detectorSPI;
    m_detectorSPI = nullptr;
    delete m_processor;
    m_processor = nullptr;
    log(LOG_LEVEL_INFO, "delete processor.");
    delete m_parser;
    m_parser = nullptr;
    delete m_mt;
    m_mt = nullptr;

    // Several of these buffers exist only in some modes or after first use, so porting_free_mem is
    // handed null pointers and has to accept them.
    porting_free_mem(m_background);
    porting_free_mem(m_registry);
    porting_free_mem(m_imgDst);
    porting_free_mem(m_y16Data);
    porting_free_mem(m_measureCopy);
    porting_free_mem(m_badPoints);
    porting_free_mem(m_gainMat);
    delete m_laserAF;
    m_laserAF = nullptr;
    delete m_collectK;
    m_collectK = nullptr;
    delete m_review;
    m_review = nullptr;
    delete m_toolBox;
    m_toolBox = nullptr;
    // A static function, hence callable although m_parser is already gone.
    Parser::releaseConfig(&m_config);

    log(LOG_LEVEL_INFO, "delete success.");
    // Comes last because the components hold this logger and the lines above still write to it.
    delete m_logger;
}

void ITAWrapper::log(int level, const char *format, ...)
{
    // Reached without a logger when its allocation failed; the destructor still logs in that case,
    // and its messages are dropped.
    if (m_logger == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    m_logger->outputv(static_cast<LOG_LEVEL_T>(level), format, args);
    va_end(args);
}
