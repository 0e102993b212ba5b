/*
 * Keeps one parameter record next to the temperature core, so that a call either changes the
 * record after checking its input or hands a conversion to the core. The constructor fills the
 * record with the defaults of the range; loadData then copies the package header into it and
 * creates the core, or reloads an existing one. Until that has succeeded, the core-backed calls
 * answer ITA_MT_NOT_READY, while configuration values, range changes and saved scenes are still
 * stored in the record. After coefficients change, RefreshCorrK makes the core choose again, and
 * refreshShutterStatus moves latched housing temperatures into the record's current values.
 */
#include "MTWrapper.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "CorvelLog.h"
#include "ERROR.h"

// Pins the byte layout of the settings record, so a reordered, resized or repacked member stops
// the build instead of shifting what a caller with the same layout reads. Four one-byte switches
// come first and the floats start at 4. The fields are not evenly spaced to the end: sDeltaY16
// sits at 88 and the next asserted field at 96.
static_assert(sizeof(ITA_MEASURE_INFO) == 108);
static_assert(offsetof(ITA_MEASURE_INFO, distanceCompen) == 0);
static_assert(offsetof(ITA_MEASURE_INFO, emissCorr) == 1);
static_assert(offsetof(ITA_MEASURE_INFO, transCorr) == 2);
static_assert(offsetof(ITA_MEASURE_INFO, humiCorr) == 3);
static_assert(offsetof(ITA_MEASURE_INFO, nearKFAuto) == 4);
static_assert(offsetof(ITA_MEASURE_INFO, farBManual) == 32);
static_assert(offsetof(ITA_MEASURE_INFO, highShutterCorrK) == 36);
static_assert(offsetof(ITA_MEASURE_INFO, lowShutterCorrK) == 40);
static_assert(offsetof(ITA_MEASURE_INFO, shutterCorrK) == 44);
static_assert(offsetof(ITA_MEASURE_INFO, highLensCorrK) == 48);
static_assert(offsetof(ITA_MEASURE_INFO, lowLensCorrK) == 52);
static_assert(offsetof(ITA_MEASURE_INFO, lensCorrK) == 56);
static_assert(offsetof(ITA_MEASURE_INFO, distance) == 60);
static_assert(offsetof(ITA_MEASURE_INFO, emiss) == 64);
static_assert(offsetof(ITA_MEASURE_INFO, transmit) == 68);
static_assert(offsetof(ITA_MEASURE_INFO, humidity) == 72);
static_assert(offsetof(ITA_MEASURE_INFO, reflectTemp) == 76);
static_assert(offsetof(ITA_MEASURE_INFO, correctDistance) == 80);
static_assert(offsetof(ITA_MEASURE_INFO, fKf) == 84);
static_assert(offsetof(ITA_MEASURE_INFO, sDeltaY16) == 88);
static_assert(offsetof(ITA_MEASURE_INFO, fDeltaY16jA) == 96);
static_assert(offsetof(ITA_MEASURE_INFO, fDeltaY16jB) == 100);
static_assert(offsetof(ITA_MEASURE_INFO, fDeltaY16jC) == 104);

namespace {

// Start values that differ by range. The order inside coef matters, because setDefaults reads it
// by index: 0 to 2 go to A1 to A3, 3 to 5 to the B group and 6 to 8 to the C group.
struct RangeDefaults {
    float coef[9];   // A1 A2 A3 B1 B2 B3 C1 C2 C3
    float highLensK, lowLensK, otherLensK;
};

// Distance polynomials fitted per range on the reference lens.
constexpr RangeDefaults kBody = {{0.00264772f, -0.00346983f, 0.000324697f, -0.135885626f, 1.16863942f,
                                  0.86882055f, 2.04842758f, -2.53014588f, 4.03203297f},
                                 500.0f, 500.0f, 500.0f};
// The third coefficient of each group is the same as in the body range; only the first two of each
// group and the lens factors differ.
constexpr RangeDefaults kIndustryLow = {{-0.000115399f, 0.000189614f, 0.000324697f, 0.0535147861f,
                                         0.914778352f, 0.868820548f, -1.92038238f, 3.08537054f, 4.03203297f},
                                        0.0f, 110.0f, 110.0f};
constexpr RangeDefaults kOther = {{1.21949834e-5f, -2.42852639e-5f, -1.45562808e-5f, 0.0303295515f,
                                   0.955956221f, 0.932616591f, -0.71505028f, 0.523719013f, 0.449407756f},
                                  0.0f, 110.0f, 110.0f};

// The float fields of the record, as runs of consecutive floats.
struct FloatSpan {
    // The offset counts bytes from the start of Mt_Params, the count is in floats.
    size_t offset;
    int count;
};
// setMtParams tests exactly these positions for finite values. Integer fields must stay outside
// the runs: a 32-bit -1 has all bits set, reads as not-a-number when taken for a float, and would
// be put back to its old value by mistake.
constexpr FloatSpan kFloatSpans[] = {
    {offsetof(Mt_Params, coefA1), 9},
    {offsetof(Mt_Params, gFpaTempArray), MT_MAX_FPA_GEARS + MT_MAX_DISTANCES + 2},
    {offsetof(Mt_Params, orinalShutterTemp), 8},
    {offsetof(Mt_Params, nearKFAuto), 23},
    {offsetof(Mt_Params, fKf), 1},
    {offsetof(Mt_Params, fDeltaY16jA), 3},
    {offsetof(Mt_Params, tempThr), 5},
};
// Each assert ties a run to its last field, which lies count - 1 floats after the first: nine
// coefficients put coefC3 eight floats behind coefA1. For the FPA run the literal 15 means 16
// floats, so gears and distances together must make 14. Whoever adds a float to a run has to
// change the count and the assert together.
static_assert(offsetof(Mt_Params, coefC3) == offsetof(Mt_Params, coefA1) + 8 * sizeof(float));
static_assert(offsetof(Mt_Params, reservedHeaderValue) == offsetof(Mt_Params, gFpaTempArray) + 15 * sizeof(float));
static_assert(offsetof(Mt_Params, environTemp) == offsetof(Mt_Params, orinalShutterTemp) + 7 * sizeof(float));
static_assert(offsetof(Mt_Params, correctDistance) == offsetof(Mt_Params, nearKFAuto) + 22 * sizeof(float));
static_assert(offsetof(Mt_Params, fDeltaY16jC) == offsetof(Mt_Params, fDeltaY16jA) + 2 * sizeof(float));
static_assert(offsetof(Mt_Params, tempB1) == offsetof(Mt_Params, tempThr) + 4 * sizeof(float));

}  // namespace

MTWrapper::MTWrapper(ITARange range, int width, int height, ITAProductType type)
    : MeasureFront(width, height), m_width(width), m_height(height), m_frameBytes(width * height * 2),
      m_productType(type)
{
    // Runs in the body, after the initialiser list, because the farBManual default depends on
    // m_width and m_height. No core exists for this record until loadData accepts a package.
    setDefaults(range);
}

// Clears the record first, so every field not assigned below starts at zero. That matters for
// orinalShutterTemp: refreshShutterStatus takes zero to mean that no earlier start temperature is
// known and reports a cold start.
void MTWrapper::setDefaults(ITARange range)
{
    std::memset(&m_params, 0, sizeof m_params);
    Mt_Params &p = m_params;
    // Only the body range and the low industrial range have their own tables; every other range
    // value, including an unknown one, gets kOther.
    const RangeDefaults &d = range == ITA_HUMAN_BODY ? kBody : (range == ITA_INDUSTRY_LOW ? kIndustryLow : kOther);
    p.coefA1 = d.coef[0], p.coefA2 = d.coef[1], p.coefA3 = d.coef[2];
    p.coefB1 = d.coef[3], p.coefB2 = d.coef[4], p.coefB3 = d.coef[5];
    p.coefC1 = d.coef[6], p.coefC2 = d.coef[7], p.coefC3 = d.coef[8];
    p.highLensCorrK = d.highLensK;
    p.lowLensCorrK = d.lowLensK;
    p.lensCorrK = d.otherLensK;
    p.lensCorr = 1;
    p.distanceCompen = 1;
    // The body range starts with the emissivity correction switched off, although its emissivity
    // is still set to 0.98 below; the other ranges start with it on and 0.95.
    p.emissCorr = range == ITA_HUMAN_BODY ? 0 : 1;
    p.environTemp = 25.0f;
    p.nearKFAuto = p.farKFAuto = p.nearKFManual = p.farKFManual = 10000.0f;
    // Only the 256 x 192 sensor starts with a manual far offset; for other sizes it stays at the
    // zero left by the memset.
    if (m_width == 256 && m_height == 192)
        p.farBManual = 600.0f;
    p.distance = 1.5f;
    p.emiss = range == ITA_HUMAN_BODY ? 0.98f : 0.95f;
    p.transmit = 1.0f;
    p.humidity = 0.6f;
    p.reflectTemp = p.transTemp = p.extraTransTemp = 23.0f;
    p.extraTransmit = 1.0f;
    p.mtType = range;
    p.fKf = 10000.0f;
    p.tempA0 = p.tempA1 = 1.0f;
}

void MTWrapper::setLogger(CorvelLog *logger)
{
    setFrontLogger(logger);
}

// Takes over a calibration package. Null arguments change nothing, whereas a header that does not
// fit also removes the core. The record is filled before the core is created or reloaded, because
// the core receives its address and must find the new counts and curve length there.
int MTWrapper::loadData(const DATA_HEAD *header, short *fpaArray, short *curves)
{
    if (!header || !fpaArray || !curves)
        return ITA_NULL_PTR_ERR;
    // The record holds ten gears, and the core addresses exactly two curves per
    // gear block (near, far); anything else would be read out of bounds.
    if (header->ucFocusNumber < 1 || header->ucFocusNumber > MT_MAX_FPA_GEARS ||
        header->ucDistanceNumber != PACKAGE_CORE_DISTANCES || header->usCurveLength < 1) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR,
                   "loadData: unsupported package gears=%d distances=%d length=%d ret=%d", header->ucFocusNumber,
                   header->ucDistanceNumber, header->usCurveLength, ITA_WRONG_PACKAGE_HEADER);
        // With the core gone, later conversions answer ITA_MT_NOT_READY instead of using the
        // curves of the previous package. The record has not been touched at this point and keeps
        // its earlier header values.
        delete m_core;
        m_core = nullptr;
        return ITA_WRONG_PACKAGE_HEADER;
    }
    Mt_Params &p = m_params;
    p.gearMark = header->ucGearMark;
    // Despite its name, ucFocusNumber is used as the number of FPA gears. The check above keeps it
    // between 1 and MT_MAX_FPA_GEARS, which is what bounds the writes to gFpaTempArray below.
    p.fpaGearCount = header->ucFocusNumber;
    p.distanceCount = header->ucDistanceNumber;
    p.fieldType = header->ucLensType;
    p.focusType = header->ucFocusType;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "fieldType=%d,focusType=%d,gearMark=%d", p.fieldType, p.focusType,
               p.gearMark);
    for (int i = 0; i < p.fpaGearCount; ++i) {
        // For example, a stored 2534 becomes 25.34.
        p.gFpaTempArray[i] = fpaArray[i] / 100.0f;   // stored in hundredths
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "gFpaTempArray[%d] = %f ", i, p.gFpaTempArray[i]);
    }
    for (int i = 0; i < p.distanceCount; ++i) {
        // For example, a stored 15 becomes 1.5 m.
        p.gDistanceArray[i] = header->usDistance[i] / 10.0f;   // stored in tenths of a metre
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "gDistanceArray[%d] = %f ", i, p.gDistanceArray[i]);
    }
    p.curveStartTemp = header->sCurveStartTemp;
    p.reservedHeaderValue = header->sSecondTemp;
    p.curveLength = header->usCurveLength;
    if (!m_core) {
        // The nothrow form turns a failed allocation into a null pointer, so it can be reported as
        // ITA_OUT_OF_MEMORY; the record already holds the new header by then.
        m_core = new (std::nothrow) CMeasureTempCore(&m_params, m_width, m_height, curves);
        if (!m_core)
            return ITA_OUT_OF_MEMORY;
        // A logger set before the first package could not reach a core that did not exist yet, so
        // the new core is given the current one here.
        m_core->setLogger(m_logger);
    } else {
        m_core->reload(&m_params, curves);
    }
    return 0;
}

// Applies the first entry whose lens and range both match; later duplicates are ignored. Without a
// match the record stays as it is and ITA_NO_MT_CONF is returned, yet the coefficients are still
// chosen again if the list had entries. A null or empty list skips that step too.
int MTWrapper::loadConfig(const ITA_MT_CONFIG *entries, int count, ITARange range, ITAFieldAngle lens)
{
    const bool hasEntries = entries && count > 0;
    const ITA_MT_CONFIG *e = nullptr;
    for (int i = 0; hasEntries && i < count; ++i) {
        if (entries[i].lensType == lens && entries[i].mtType == range) {
            e = &entries[i];
            break;
        }
    }
    if (!e) {
        if (hasEntries)
            finishConfig(range, lens);
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "MTWrapper::loadConfig  ret = %d ", ITA_NO_MT_CONF);
        return ITA_NO_MT_CONF;
    }
    Mt_Params &p = m_params;
    // Pairs each key with its target and its new value, so the check and the write below walk the
    // same list and cannot drift apart. A new float key needs only one row here.
    const struct {
        int key;
        float *field;
        float value;
    } values[] = {
        {MT_CONFIG_CORRECT_DISTANCE, &p.correctDistance, e->correctDistance},
        {MT_CONFIG_DISTANCE, &p.distance, e->distance},
        {MT_CONFIG_LOW_LENS_CORR_K, &p.lowLensCorrK, e->lowLensCorrK},
        {MT_CONFIG_HIGH_LENS_CORR_K, &p.highLensCorrK, e->highLensCorrK},
        {MT_CONFIG_LOW_SHUTTER_CORR_COFF, &p.lowShutterCorrK, e->lowShutterCorrCoff},
        {MT_CONFIG_HIGH_SHUTTER_CORR_COFF, &p.highShutterCorrK, e->highShutterCorrCoff},
        {MT_CONFIG_COEF_A1, &p.coefA1, e->coefA1}, {MT_CONFIG_COEF_A2, &p.coefA2, e->coefA2},
        {MT_CONFIG_COEF_B1, &p.coefB1, e->coefB1}, {MT_CONFIG_COEF_B2, &p.coefB2, e->coefB2},
        {MT_CONFIG_COEF_C1, &p.coefC1, e->coefC1}, {MT_CONFIG_COEF_C2, &p.coefC2, e->coefC2},
        {MT_CONFIG_COEF_A3, &p.coefA3, e->coefA3}, {MT_CONFIG_COEF_B3, &p.coefB3, e->coefB3},
        {MT_CONFIG_COEF_C3, &p.coefC3, e->coefC3},
    };
    // Checks everything before storing anything: if 14 of the 15 values are good and the last is
    // infinite, none is written. A value whose key is not marked present is neither checked nor
    // used.
    for (const auto &v : values) {
        if (e->present[v.key] == 1 && !std::isfinite(v.value)) {
            CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "MTWrapper::loadConfig  ret = %d ", ITA_ARG_OUT_OF_RANGE);
            return ITA_ARG_OUT_OF_RANGE;
        }
    }
    for (const auto &v : values) {
        if (e->present[v.key] == 1)
            *v.field = v.value;
    }
    // Not a float, so it stays outside the table; it is still written only after all floats have
    // passed.
    if (e->present[MT_CONFIG_MT_DIS_TYPE] == 1)
        p.mtDisType = e->mtDisType;
    finishConfig(range, lens);
    return 0;
}

// Re-chooses the drift coefficients and logs the values in force after a
// configuration pass (whenever the text had entries, matching or not).
void MTWrapper::finishConfig(ITARange range, ITAFieldAngle lens)
{
    const Mt_Params &p = m_params;
    // Before a package is loaded there is no core to inform, and the values just wait in the
    // record that loadData later hands to the core.
    if (m_core)
        m_core->RefreshCorrK();
    else
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "MTWrapper::loadConfig ITA_MT_NOT_READY");
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO,
               "MTWrapper::loadConfig  %f %f %f %f %f %f %d %f %f %f %f %f %f %f %f %f %d %d", p.correctDistance,
               p.distance, p.lowLensCorrK, p.highLensCorrK, p.lowShutterCorrK, p.highShutterCorrK, p.mtDisType,
               p.coefA1, p.coefA2, p.coefB1, p.coefB2, p.coefC1, p.coefC2, p.coefA3, p.coefB3, p.coefC3, range,
               lens);
}

// Separates the moving real-time housing temperatures from the ones in force, which are frozen
// when a busy period begins. If the shutter reads 31.2 at the first busy call and 31.5 two calls
// later, the current value stays 31.2 until the next closing.
int MTWrapper::refreshShutterStatus(short centreValue, ITAMode mode)
{
    Mt_Params &p = m_params;
    // Seeds the latches from the first readings, since otherwise the current temperatures would be
    // published as 0 until the shutter first closes. The latched centre value is not seeded and
    // stays 0 until then. A non-zero original shutter temperature, such as one restored through
    // setMtParams, marks a hot start and is kept.
    if (!m_firstRefreshDone) {
        m_firstRefreshDone = true;
        m_latchedLensTemp = p.realTimeLensTemp;
        m_latchedShutterTemp = p.realTimeShutterTemp;
        if (p.orinalShutterTemp == 0.0f) {
            p.orinalShutterTemp = p.realTimeShutterTemp;
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Cold start.%f", p.orinalShutterTemp);
        } else {
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Hot start.%f %f", p.orinalShutterTemp, p.realTimeShutterTemp);
        }
    }
    // Checked on every call, not only the first. The negated form also catches not-a-number, which
    // fails both comparisons; 1.0 and 100.0 themselves are accepted.
    if (!(p.orinalShutterTemp >= 1.0f && p.orinalShutterTemp <= 100.0f))
        p.orinalShutterTemp = p.realTimeShutterTemp;
    if (p.isShutterBusy || p.isCollectingB) {
        if (p.isDebug)
            CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "shutter now. %d %d %d", p.isShutterBusy, p.isCollectingB,
                       m_latchFlag);
        // Latch once per busy period: the first call sees the shutter as it closed.
        if (m_latchFlag == 0) {
            m_latchedLensTemp = p.realTimeLensTemp;
            m_latchedShutterTemp = p.realTimeShutterTemp;
            m_latchedCentre = centreValue;
        }
        m_latchFlag = 1;
    } else {
        // Re-arms the latch, so the next closing takes fresh readings.
        m_latchFlag = 0;
    }
    // Must run before the current value is overwritten below, because it still holds the previous
    // call's temperature here. With 30.0 in force and a new latch of 31.0, last becomes 30.0 and
    // current 31.0; one call later both are 31.0. In another mode, or outside the open interval 1
    // to 100, last takes the latch at once.
    if (mode == ITA_Y16 && p.currentShutterTemp > 1.0f && p.currentShutterTemp < 100.0f) {
        p.lastShutterTemp = p.currentShutterTemp;
        if (p.isDebug)
            CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "refreshShutterStatus1 %.2f %.2f %.2f %.2f %d",
                       p.currentShutterTemp, p.currentLensTemp, p.realTimeShutterTemp, p.realTimeLensTemp,
                       p.isShutterBusy);
    } else {
        p.lastShutterTemp = m_latchedShutterTemp;
        if (p.isDebug)
            CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "refreshShutterStatus2 %.2f %.2f %.2f %.2f %d",
                       m_latchedShutterTemp, m_latchedLensTemp, p.realTimeShutterTemp, p.realTimeLensTemp,
                       p.isShutterBusy);
    }
    p.currentShutterTemp = m_latchedShutterTemp;
    p.currentLensTemp = m_latchedLensTemp;
    p.centerX16 = m_latchedCentre;
    return 0;
}

// On each failure the caller's gear is left untouched. A missing core is reported before a null
// pointer, and is logged only in debug mode.
int MTWrapper::calcFPAGear(int *gear)
{
    if (!m_core) {
        if (m_params.isDebug)
            CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "calcFPAGear error. ITA_MT_NOT_READY ret=%d", ITA_MT_NOT_READY);
        return ITA_MT_NOT_READY;
    }
    if (!gear)
        return ITA_NULL_PTR_ERR;
    // No gear follows from an FPA temperature that is not a number.
    if (!std::isfinite(m_params.realTimeFpaTemp))
        return ITA_INVALID_SENSOR_VALUE;
    *gear = m_core->GetFpaGear();
    return 0;
}

// Stores range and lens even without a core, so the choice is kept although ITA_MT_NOT_READY is
// returned. setDefaults is not run again: coefficients, emissivity and user settings stay as they
// are.
int MTWrapper::changeRange(ITARange range, ITAFieldAngle lens)
{
    m_params.mtType = range;
    m_params.fieldType = lens;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "changeRange mtType=%d fieldType=%d", range, lens);
    if (!m_core)
        return ITA_MT_NOT_READY;
    m_core->ChangeRange();
    return 0;
}

// Passes the record's gear to the core and has it choose the drift coefficients again. setMtParams
// replaces the record without calling the core, so this is the step that brings the core into line
// afterwards.
int MTWrapper::refreshCoreParaInfo()
{
    if (!m_core)
        return ITA_MT_NOT_READY;
    m_core->refreshGear(m_params.fpaGear);
    m_core->RefreshCorrK();
    return 0;
}

// Without a core the answer is 0.0, which a caller cannot tell from a real zero.
float MTWrapper::smoothFocusTemp(float fpaTemp)
{
    return m_core ? m_core->smoothFocusTemp(fpaTemp) : 0.0f;
}

int MTWrapper::calcTempByY16(short y16, float *temp)
{
    if (!m_core)
        return ITA_MT_NOT_READY;
    if (!temp)
        return ITA_NULL_PTR_ERR;
    return m_core->GetTempByY16(*temp, y16);
}

int MTWrapper::calcTempMatrix(short *y16, int width, int height, float distance, int x, int y, int w, int h,
                              ITAMatrixType type, float *out)
{
    if (int ret = checkMatrixRequest(y16, width, height, distance, x, y, w, h, out))
        return ret;
    // The distance is the call's own: the user's distance in the parameters
    // stays what the point measurement and the settings see. The method's own
    // failure is passed on: a matrix left unfilled is not a success.
    if (type == ITA_FAST_MATRIX)
        return m_core->GetTempMatrixByY16(out, y16, width, height, x, y, w, h, distance);
    // Every matrix type other than ITA_FAST_MATRIX takes this path.
    return m_core->calcMatrixFromCurveOld(out, y16, width, height, x, y, w, h, distance);
}

// Overlays the record with a saved block, which may be shorter or longer than the record. The
// merge happens in a copy, and m_params is replaced in one assignment once the floats have been
// checked.
void MTWrapper::setMtParams(void *src, int len)
{
    if (!src || len <= 0)
        return;
    // A saved scene may carry a longer block; only the record's own bytes count.
    const size_t n = static_cast<size_t>(len) < sizeof m_params ? static_cast<size_t>(len) : sizeof m_params;
    // Starting from the present record means that fields beyond a short block keep their values.
    Mt_Params incoming = m_params;
    std::memcpy(&incoming, src, n);
    // A value that is not a number would turn every temperature into one (or,
    // made an index, into a believable one): each such field keeps its value.
    int kept = 0;
    for (const FloatSpan &span : kFloatSpans) {
        for (int i = 0; i < span.count; ++i) {
            const size_t at = span.offset + i * sizeof(float);
            float v;
            // The field is reached by byte offset, so memcpy is used to read it as a float without
            // breaking the aliasing rules.
            std::memcpy(&v, reinterpret_cast<const unsigned char *>(&incoming) + at, sizeof v);
            if (!std::isfinite(v)) {
                std::memcpy(reinterpret_cast<unsigned char *>(&incoming) + at,
                            reinterpret_cast<const unsigned char *>(&m_params) + at, sizeof v);
                ++kept;
            }
        }
    }
    if (kept > 0)
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "setMtParams %d values not finite, kept.", kept);
    // The core reads the curve buffer of the loaded package; a scene saved with
    // another (or a damaged) package must not make it read past that buffer.
    if (m_core)
        incoming.curveLength = m_params.curveLength;
    m_params = incoming;
}

// Cubic in the raw value, evaluated in double because its terms are large and largely cancel. For
// v = 10000 they are about -40.24, 121.84, -182.18 and 127.36, which gives 26.79.
float MTWrapper::getTemp(short v) const
{
    const double x = v;
    return static_cast<float>(-4.0235e-11 * x * x * x + 1.218402729e-6 * x * x - 0.018218076216914 * x +
                              127.361304901973);
}

// Linear conversion: 14640 gives 18300 - 15800 = 2500, hence 25.0.
float MTWrapper::getJPMTemp(short v) const
{
    return (1.25f * v - 15800.0f) / 100.0f;
}

// Joins up to four bytes from data[pos], lowest byte first, and cuts out a bit field. Bytes 0x34
// 0x12 with shift 4 and 8 bits give 0x1234, then 0x123, then 0x23. Refused arguments return 0, the
// same as a field that is zero. The caller must make sure that pos + bytes lies within the buffer,
// whose length is not known here.
unsigned int MTWrapper::getBitsValue(const unsigned char *data, int pos, int bytes, int shift, int bits)
{
    if (!data || bytes < 1 || bytes > 4 || bits < 1 || bits > 32 || shift < 0 || shift > 31 || shift + bits > 32)
        return 0;
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(data[pos + i]) << (8 * i);
    v >>= shift;
    // Shifting a 32-bit one by 32 is undefined, so the full width skips the mask; 5 bits, for
    // instance, give the mask 31.
    return bits == 32 ? v : v & ((1u << bits) - 1u);
}
