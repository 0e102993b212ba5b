// Modules that report more than raw pixels: the parameter line of each frame
// (sensor temperatures, shutter state, range, lens, calibration values), the
// hand-shakes it carries, the reduced frame cycle of the temperature-stabilised
// (TEC) modules and their measurement settings.
#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>

#include "CInfraredAF.h"
#include "CorvelLog.h"
#include "ITAWrapper.h"
#include "ImageProcessor.h"
#include "MTBase.h"
#include "Monitor.h"
#include "Parser.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {
// Bit 15 of word 9: the module's base update is under way.
constexpr int kFpgaFlagWord = 9;
constexpr uint32_t kFpgaTimeoutMs = 1500;
// The module runs its NUC this long before the shutter cycle for its new base.
constexpr uint32_t kMcuNucSettleMs = 1999;
constexpr uint16_t kBitHigh = 0x8000;
}  // namespace

// The record comes from m_mt and may be null; the TEC functions that fetch it through here test
// for that first and answer ITA_UNSUPPORT_OPERATION.
IMAGE_MEASURE_STRUCT *ITAWrapper::tecParams() const
{
    return m_mt->getTECParams();
}

// Product types above 1 go to the TEC record, type 0 in ITA_FPGA_Y16 only feeds the base
// hand-shake, and the rest, including type 1 in ITA_FPGA_Y16, update the measuring parameters. The
// lock is held throughout, so the three helpers take none themselves.
int ITAWrapper::updateParamLine(unsigned char *line, int length)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    if (m_productType > 1) {
        return updateTecLine(line, length);
    }
    if (m_mode == ITA_FPGA_Y16 && m_productType == 0) {
        return updateFpgaLine(line, length);
    }
    return updateMeasureLine(line, length);
}

int ITAWrapper::updateTecLine(unsigned char *line, int length)
{
    IMAGE_MEASURE_STRUCT *tec = tecParams();
    if (tec == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // The parser writes into this same record, so the old page, range and lens must be copied
    // before the call; afterwards there would be nothing left to compare with.
    const int oldPage = tec->gear, oldRange = tec->range, oldLens = tec->lens;
    // A line the parser refuses changes nothing and says so.
    const int ret = m_parser->parseTECLine(line, length, tec);
    if (ret != 0) {
        return ret;
    }
    avgB = m_parser->getAvgB();
    if (isDebug) {
        log(LOG_LEVEL_DEBUG, "TECLine %d %d %d %d %d %d %d", tec->gear, tec->range, tec->lens, oldPage, oldRange,
            oldLens, avgB);
    }
    // A range counts as changed only when it differs from both the last line and m_range. With the
    // last line at 0 and m_range already 1, a line reporting 1 asks for no new page on account of
    // its range.
    const bool rangeChanged = tec->range != oldRange && tec->range != m_range;
    if (tec->gear == oldPage && !rangeChanged && tec->lens == oldLens && !m_parser->isLensChanged()) {
        return lineRangeResult();
    }
    // loadCurvePage reads m_range during the next frame, so it has to hold the line's range by
    // then.
    m_range = static_cast<ITARange>(tec->range);
    int gear = m_currentGear;
    m_mt->calcFPAGear(&gear);
    isChangingRange = true;   // the next frame loads the curve page
    // Only a new lens value reaches the autofocus; a page load caused by isLensChanged alone
    // leaves it as it is.
    if (tec->lens != oldLens && m_laserAF != nullptr) {
        m_laserAF->updateLens(static_cast<ITAFieldAngle>(tec->lens));
    }
    return lineRangeResult();
}

int ITAWrapper::lineRangeResult() const
{
    // The line's other values are taken; its range word is refused like an
    // unknown ITA_SetMeasureRange, and the caller learns it.
    return m_parser->isLineRangeRefused() ? ITA_ARG_OUT_OF_RANGE : 0;
}

// Moves m_fpgaState from 1 to 2. The flag bit must first be seen set, which m_fpgaFlag remembers,
// and then clear; a clear bit alone may just mean that the module has not started yet.
int ITAWrapper::updateFpgaLine(unsigned char *line, int length)
{
    if (m_fpgaState != 1) {
        return 0;
    }
    // Word 9 fills bytes 18 and 19, so the line needs at least 20 bytes.
    if (length < 2 * (kFpgaFlagWord + 1)) {
        return ITA_INVALIDE_PARAMLINE;
    }
    // The low byte comes first: line[18] = 0x34 and line[19] = 0x80 give 0x8034, which has bit 15
    // set.
    const uint16_t word = static_cast<uint16_t>(line[2 * kFpgaFlagWord] | (line[2 * kFpgaFlagWord + 1] << 8));
    const bool isFPGAB = (word & kBitHigh) != 0;
    const uint32_t now = porting_get_ms();
    // The times are unsigned, so without this step a clock that went back would make now -
    // m_fpgaTime huge and end the wait at once.
    if (now < m_fpgaTime) {
        m_fpgaTime = now;   // the clock went back: the count starts again
    }
    if (isFPGAB) {
        m_fpgaFlag = true;
    } else if (m_fpgaFlag) {
        m_fpgaFlag = false;
        m_fpgaState = 2;   // the module has its new base: the shutter cycle can finish
    } else if (now - m_fpgaTime > kFpgaTimeoutMs) {
        // Only a bit that was never seen set can time out. With m_fpgaTime at 10000, a line at
        // 11500 still waits and one at 11501 moves on, so a missed signal does not hold the
        // shutter cycle for good.
        m_fpgaState = 2;
        log(LOG_LEVEL_WARN, "MODE_FPGA_Y16 Background collect Timeout:isFPGAB=%d a=%d c=%d b=%#x", isFPGAB,
            m_fpgaState, m_fpgaFlag, word);
    }
    if (isDebug) {
        log(LOG_LEVEL_DEBUG, "MODE_FPGA_Y16 Background collect:isFPGAB=%d a=%d c=%d b=%#x", isFPGAB, m_fpgaState,
            m_fpgaFlag, word);
    }
    return 0;
}

// Parses the line into params() and then hands range, temperature and background mean on. A line
// the parser refuses returns before the monitor or the hand-shake sees any of it.
int ITAWrapper::updateMeasureLine(unsigned char *line, int length)
{
    Mt_Params *p = params();
    if (p == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    if (m_mode == ITA_MCU_X16 && nucStatus == 0) {
        // Between module NUCs the line is taken without its shutter state.
        const int ret = m_parser->parseParamLine(line, length, p, false);
        if (ret != 0) {
            return ret;
        }
        rangeFromLine(p->mtType, m_range);
        if (m_parser->getCoffStatus()) {
            m_mt->refreshCoreParaInfo();
        }
        if (isDebug) {
            log(LOG_LEVEL_DEBUG, "ParamLine MCU %d %d", p->mtType, m_parser->getCoffStatus());
        }
    } else {
        const int oldRange = p->mtType, oldLens = p->fieldType;
        const int ret = m_parser->parseParamLine(line, length, p, true);
        if (ret != 0) {
            return ret;
        }
        if (m_parser->getCoffStatus()) {
            m_mt->refreshCoreParaInfo();
        }
        if (isDebug) {
            log(LOG_LEVEL_DEBUG, "ParamLine %d %d %d %d %d", oldRange, p->mtType, oldLens, p->fieldType,
                m_parser->getCoffStatus());
        }
        rangeFromLine(p->mtType, oldRange);
        // A new lens needs its own package, which only the lens-aware read can fetch.
        if ((p->fieldType != oldLens || m_parser->isLensChanged()) && m_registry != nullptr &&
            m_registry->ReadPackageDataEx != nullptr) {
            // Without ReadPackageDataEx a lens change sets no flag here, so no reload is asked for
            // that could not fetch the lens's package.
            isChangingRange = true;
        }
    }

    if (m_productType == 1) {
        // Smoothing comes before the hand-over below, so the monitor's drift tests work on the
        // smoothed value, which also replaces the raw one in the record.
        p->realTimeFpaTemp = m_mt->smoothFocusTemp(p->realTimeFpaTemp);
    }
    // The monitor counts in hundredths of a degree: 35.5 becomes 3550.
    m_monitor->updateSensorTemp(mt_sat_int(p->realTimeFpaTemp * 100.0f));
    if (m_mode == ITA_Y16 || m_mode == ITA_FPGA_Y16) {
        avgB = m_parser->getAvgB();
        m_monitor->updateAVGB(avgB);
        if (m_mode == ITA_Y16) {
            m_mt->refreshShutterStatus(m_centerX16, m_mode);
        }
    } else if (m_mode == ITA_MCU_X16) {
        mcuNucHandshake(p);
    }
    return lineRangeResult();
}

// The module runs NUC and background itself; the line reports each stage.
void ITAWrapper::mcuNucHandshake(Mt_Params *p)
{
    // nucStatus goes 1, 2, 3 and back to 0, at most one step per line: to 2 when the module
    // reports that it collects its background, to 3 when it reports the end, to 0 once the
    // instance is no longer busy.
    if (nucStatus == 1 && p->isCollectingB == 1) {
        m_collectBackground = true;
        backgroundCount = skipCount = 0;
        nucStatus = 2;
        m_mt->refreshShutterStatus(m_centerX16, m_mode);
        log(LOG_LEVEL_INFO, "CollectBackground begin. nucStatus=%d m_mode=%d", nucStatus, m_mode);
    } else if (nucStatus == 2 && p->isCollectingB == 0) {
        m_collectBackground = false;
        backgroundCount = skipCount = 0;
        m_fpgaState = 0;
        m_fpgaFlag = false;
        m_fpgaTime = 0;
        isFirstNucPending = false;
        nucStatus = 3;
        m_mt->refreshShutterStatus(m_centerX16, m_mode);
        log(LOG_LEVEL_INFO, "CollectBackground end. nucStatus=%d m_mode=%d", nucStatus, m_mode);
    } else if (nucStatus == 3 && !isBusy()) {
        // Back at 0, updateMeasureLine again parses lines without their shutter state.
        nucStatus = 0;
    }
    if (m_productType == 1 && isMcuNucPending) {
        const uint32_t now = porting_get_ms();
        // The first test keeps the unsigned difference from wrapping. With m_mcuNucTime at 5000, a
        // line at 6999 still waits and one at 7000 starts the shutter cycle.
        if (now >= m_mcuNucTime && now - m_mcuNucTime > kMcuNucSettleMs) {
            p->isShutterBusy = 0;
            m_mcuNucTime = 0;
            isMcuNucPending = false;
            // The order counts: the shutter is told to close, gets m_shutterCloseDelay to do so,
            // and only then does the cycle begin. The instance lock stays held during the sleep,
            // so frames wait too.
            shutterControl(ITA_STATUS_CLOSE);
            porting_thread_sleep(m_shutterCloseDelay);
            shutterNow();
            isFirstNucPending = false;
        }
    }
}

// Runs under the instance lock, taken by doISP.
int ITAWrapper::doISPTEC(short *frame, int srcSize, ITA_ISP_RES *res, unsigned char *y8, int y8Len)
{
    // Each way out of this function has to clear the flag again, the skipped frame included.
    isInISP = true;
    m_frameTime = porting_get_ms();
    const uint32_t now = m_frameTime;
    // With m_width 384 and m_frameSize 110592 the index is 55296 - 192 = 55104, which is row 143,
    // column 192.
    m_centerX16 = frame[m_frameSize / 2 - m_width / 2];

    // Once a second: the frame rate and the shutter period; no sensors, no gears.
    if (secondDue(now)) {
        m_lastSensorTime = now;
        ratePeriod(now);
    }
    // A frame that is not admitted leaves before it is counted, processed or shown to the monitor,
    // so a due shutter or a waiting page load stays for the next admitted frame.
    if (!admitFrame(now)) {
        isInISP = false;
        return ITA_SKIP_FRAME;
    }
    countFrame();

    int result = 0;
    // Busy is only a result code here: the frame is still processed when res is given. It also
    // takes precedence over a null res.
    if (isBusy()) {
        result = ITA_SHUTTER_CLOSING;
    } else if (res == nullptr) {
        result = ITA_NULL_PTR_ERR;
    }
    if (res != nullptr && !isImageProcessOff) {
        const int ret = produceOutput(frame, srcSize, res, y8, y8Len);
        if (ret != 0) {
            log(LOG_LEVEL_ERROR, "doISPTEC ret=%d", ret);
            // An earlier code is kept, so a busy frame whose output fails still reports
            // ITA_SHUTTER_CLOSING; only ITA_OUT_OF_MEMORY replaces it.
            if (result == 0 || ret == ITA_OUT_OF_MEMORY) {
                result = ret;
            }
        }
    }
    // lisp takes over the previous frame's time before m_ispTime gets the new one, so these two
    // lines must not be swapped.
    lisp = m_ispTime;
    m_ispTime = static_cast<int>(porting_get_ms() - m_frameTime);
    if (res != nullptr) {
        collectionSteps(res, isBusy(), now);
    }

    // The page is loaded after the output, so this frame was still made with the old curves. The
    // flag is cleared even when the load fails; a page that cannot be read is therefore not tried
    // again on every frame.
    if (isChangingRange) {
        const int ret = loadCurvePage();
        isChangingRange = false;
        if (ret != 0) {
            keepRangeInForce(ret);
            result = withChangeResult(result, ret);
        }
    }
    if (res != nullptr && isCentralArmed && !isBusy()) {
        m_mt->refreshFrame(res->y16Data, res->info.w, res->info.h);
    }
    // The monitor is asked last, so a shutter or NUC it starts comes after this frame's output and
    // does not alter the result code.
    const int decision = m_monitor->timeLoopOnce(now);
    if (decision == Monitor::SHUTTER_NOW) {
        shutterNow();
    } else if (decision == Monitor::MONITOR_NUC_NOW) {
        nucNow();
    }
    isInISP = false;
    if (result != 0) {
        log(LOG_LEVEL_INFO, "ISPTEC %d", result);
    }
    return result;
}

// The curve page the module's record names (lens, range, page), and everything
// that follows from it.
int ITAWrapper::loadCurvePage()
{
    const IMAGE_MEASURE_STRUCT *tec = tecParams();
    if (tec == nullptr) {
        return ITA_UNSUPPORT_OPERATION;   // no TEC measurement could be made
    }
    // This read comes first because the parser's head, array and curves used below belong to the
    // page it fetches; on failure none of the later steps runs.
    const int ret = readRangeData(m_range, static_cast<ITAFieldAngle>(tec->lens), true);
    if (ret != 0) {
        return ret;
    }
    // Set only after a successful read, so a failed one leaves the name of the range that was in
    // force before.
    m_rangeInForce = m_range;
    const DATA_HEAD *head = m_parser->getPH();
    const auto lens = static_cast<ITAFieldAngle>(head->ucLensType);
    // The result is kept until the end: the range and both configurations are set for the new page
    // whatever loadData answers. They use the lens from the page's own head, not the one asked
    // for.
    const int loaded = m_mt->loadData(head, m_parser->getFPArray(), m_parser->getCurves());
    m_mt->changeRange(m_range, lens);
    m_mt->loadConfig(m_config.mtConfig, m_config.mtConfigCount, m_range, lens);
    m_processor->loadConfig(&m_config, m_range, lens);
    return loaded;
}

namespace {
// The settings record's members and the TEC record's fields they stand for.
constexpr std::pair<int ITA_TEC_INFO::*, int32_t IMAGE_MEASURE_STRUCT::*> kTecInts[] = {
    {&ITA_TEC_INFO::mtType, &IMAGE_MEASURE_STRUCT::range},
    {&ITA_TEC_INFO::lensType, &IMAGE_MEASURE_STRUCT::lens},
    {&ITA_TEC_INFO::gain1, &IMAGE_MEASURE_STRUCT::gain1},
    {&ITA_TEC_INFO::offset1, &IMAGE_MEASURE_STRUCT::offset1},
    {&ITA_TEC_INFO::shutterDriftCoef, &IMAGE_MEASURE_STRUCT::shutterDriftCoef},
    {&ITA_TEC_INFO::lensDriftCoef, &IMAGE_MEASURE_STRUCT::lensDriftCoef},
    {&ITA_TEC_INFO::environSlopeCoef, &IMAGE_MEASURE_STRUCT::environSlopeCoef},
    {&ITA_TEC_INFO::environOffsetCoef, &IMAGE_MEASURE_STRUCT::environOffsetCoef},
    {&ITA_TEC_INFO::gain2, &IMAGE_MEASURE_STRUCT::gain2},
    {&ITA_TEC_INFO::offset2, &IMAGE_MEASURE_STRUCT::offset2},
    {&ITA_TEC_INFO::atmosphereTransmit, &IMAGE_MEASURE_STRUCT::atmosphereTransmit},
};
// setTECInfo and getTECInfo walk the same tables in opposite directions, so a new row serves both.
// The distance coefficients, y16Offset and humidity need a copy or a conversion and are handled
// outside them.
constexpr std::pair<float ITA_TEC_INFO::*, float IMAGE_MEASURE_STRUCT::*> kTecFloats[] = {
    {&ITA_TEC_INFO::emiss, &IMAGE_MEASURE_STRUCT::emiss},
    {&ITA_TEC_INFO::distance, &IMAGE_MEASURE_STRUCT::distance},
    {&ITA_TEC_INFO::reflectTemp, &IMAGE_MEASURE_STRUCT::reflectTemp},
    {&ITA_TEC_INFO::environTemp, &IMAGE_MEASURE_STRUCT::environTemp},
    {&ITA_TEC_INFO::atmosphereTemp, &IMAGE_MEASURE_STRUCT::atmosphereTemp},
    {&ITA_TEC_INFO::windowTransmit, &IMAGE_MEASURE_STRUCT::windowTransmit},
    {&ITA_TEC_INFO::windowTemp, &IMAGE_MEASURE_STRUCT::windowTemp},
};
// Bit i of correctionSwitches.
constexpr uint8_t IMAGE_MEASURE_STRUCT::*kTecSwitches[] = {
    &IMAGE_MEASURE_STRUCT::humiCorr,       &IMAGE_MEASURE_STRUCT::shutterCorr, &IMAGE_MEASURE_STRUCT::lensCorr,
    &IMAGE_MEASURE_STRUCT::emissCorr,      &IMAGE_MEASURE_STRUCT::distanceCorr, &IMAGE_MEASURE_STRUCT::environCorr,
    &IMAGE_MEASURE_STRUCT::offsetCorr,     &IMAGE_MEASURE_STRUCT::atmosphereCorr, &IMAGE_MEASURE_STRUCT::windowCorr,
};
}  // namespace

int ITAWrapper::setTECInfo(ITA_TEC_INFO info)
{
    std::lock_guard<InstanceLock> guard(m_lock);
    IMAGE_MEASURE_STRUCT *t = tecParams();
    if (t == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // Another range or lens is another curve page: the next frame loads it, as
    // it does when the module's line changes them. A page that cannot be read
    // refuses the whole record.
    if (info.mtType != t->range || info.lensType != t->lens) {
        const int ret = requestRange(info.mtType, static_cast<ITAFieldAngle>(info.lensType));
        if (ret != 0) {
            return ret;
        }
    }
    // The record is written only after the range request has passed, so a refusal leaves it
    // untouched. The lens must be in place before the lock is released, because loadCurvePage
    // takes it from here.
    for (auto [from, to] : kTecInts) {
        t->*to = info.*from;
    }
    for (auto [from, to] : kTecFloats) {
        t->*to = info.*from;
    }
    std::memcpy(t->distanceCoef, info.distanceCoef, sizeof t->distanceCoef);
    t->y16Offset = mt_sat_short(static_cast<int32_t>(info.y16Offset));
    t->humidity = static_cast<int32_t>(info.humidity);
    for (size_t i = 0; i < std::size(kTecSwitches); ++i) {
        // Each switch becomes 0 or 1, and bits beyond the table are ignored. A value of 0x05 turns
        // on humiCorr and lensCorr and turns the other switches off.
        t->*kTecSwitches[i] = (info.correctionSwitches >> i) & 1;
    }
    return 0;
}

int ITAWrapper::getTECInfo(ITA_TEC_INFO *info)
{
    if (info == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    std::lock_guard<InstanceLock> guard(m_lock);
    const IMAGE_MEASURE_STRUCT *t = tecParams();
    if (t == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // The switches below are gathered with OR, so correctionSwitches has to start at zero.
    std::memset(info, 0, sizeof *info);
    for (auto [to, from] : kTecInts) {
        info->*to = t->*from;
    }
    for (auto [to, from] : kTecFloats) {
        info->*to = t->*from;
    }
    std::memcpy(info->distanceCoef, t->distanceCoef, sizeof info->distanceCoef);
    info->y16Offset = t->y16Offset;
    info->humidity = static_cast<unsigned int>(t->humidity);
    for (size_t i = 0; i < std::size(kTecSwitches); ++i) {
        // The reverse of the unpacking in setTECInfo: humiCorr (bit 0) and windowCorr (bit 8)
        // alone give 0x101.
        info->correctionSwitches = static_cast<uint16_t>(info->correctionSwitches | ((t->*kTecSwitches[i] & 1) << i));
    }
    const int *burn = m_parser->getBurnInfo();
    // The first burn word is packed: bit 0, bit 1, then nine bits from bit 2. For 0x2B that gives
    // burnBs 1, burnBf 1 and burnBdt 10.
    info->burnBs = burn[0] & 1;
    info->burnBf = (burn[0] >> 1) & 1;
    info->burnBdt = static_cast<uint16_t>((burn[0] >> 2) & 0x1FF);
    info->burnBt = static_cast<uint32_t>(burn[1]);
    return 0;
}
