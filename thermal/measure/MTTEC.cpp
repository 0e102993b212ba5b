/*
 * Serves modules that supply their own parameter record. The controls, range changes and restored
 * blocks all write m_params, and the core is given that record's address, so the settings and the
 * conversions meet there. The first loadData creates the core and later ones reload it; the record
 * can be changed before a core exists, but conversions cannot run. Matrix requests pass a common
 * check first, then go to the fast or the full conversion.
 */
#include "MTTEC.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "ControlValue.h"
#include "CorvelLog.h"
#include "ERROR.h"
#include "SaturatingCast.h"
#include "porting.h"

namespace {

// The float fields of the record, emissivity to lens reference, in a row.
constexpr size_t kFirstFloat = offsetof(IMAGE_MEASURE_STRUCT, emiss);
constexpr int kFloatCount = 11;
// Offset 88 plus 10 steps of 4 bytes gives 128, the last float. If a field is added or moved, this
// stops the build before setMtParams checks the wrong bytes.
static_assert(offsetof(IMAGE_MEASURE_STRUCT, lensRefTemp) == kFirstFloat + (kFloatCount - 1) * sizeof(float));

}  // namespace

// The range argument is ignored: the record starts at range 0 until changeRange or a restored
// block sets another. The core has to wait for loadData, as it needs the curves.
MTTEC::MTTEC(ITARange, int width, int height, ITAProductType type)
    : MeasureFront(width, height), m_width(width), m_height(height), m_frameBytes(width * height * 2),
      m_params(tec_default_params()), m_productType(type)
{
}

void MTTEC::setLogger(CorvelLog *logger)
{
    setFrontLogger(logger);
}

// The header and the FPA array are not used and may be null; only the curves are required.
int MTTEC::loadData(const DATA_HEAD *, short *, short *curves)
{
    if (!curves)
        return ITA_NULL_PTR_ERR;
    if (m_core) {
        // Reloading keeps the same core object, still tied to this record, so settings made so far
        // survive new curves.
        m_core->reload(MeasureTempCoreTEC::kCurveLen, curves, &m_params);
        return 0;
    }
    // If this allocation fails, m_core stays null: conversions keep answering ITA_MT_NOT_READY and
    // a later loadData tries again.
    m_core = new (std::nothrow)
        MeasureTempCoreTEC(m_width, m_height, MeasureTempCoreTEC::kCurveLen, curves, &m_params);
    if (!m_core)
        return ITA_OUT_OF_MEMORY;
    m_core->setLogger(m_logger);
    return 0;
}

int MTTEC::loadConfig(const ITA_MT_CONFIG *entries, int count, ITARange range, ITAFieldAngle lens)
{
    // The TEC record comes from the module; the configuration only has to know it.
    for (int i = 0; entries && i < count; ++i) {
        // Range and lens must match in the same entry. Nothing is copied from it, and a null list
        // ends in ITA_NO_MT_CONF.
        if (entries[i].lensType == lens && entries[i].mtType == range)
            return 0;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "MTTEC::loadConfig  ret = %d ", ITA_NO_MT_CONF);
    return ITA_NO_MT_CONF;
}

int MTTEC::refreshShutterStatus(short, ITAMode)
{
    return ITA_UNSUPPORT_OPERATION;
}

// The module reports its gear and the instance keeps its own. A new gear (the
// instance asks only when a line brings a new page, range or lens) puts the
// reflected and window temperatures at the ambient that gear is calibrated at;
// a user's value set after the change stays until the next one.
int MTTEC::calcFPAGear(int *gear)
{
    // Zero and negative gears share the first ambient; every positive gear, 2 as well as 1, takes
    // the second.
    const float ambient =
        m_params.gear <= 0 ? MeasureTempCoreTEC::kGear0Ambient : MeasureTempCoreTEC::kGear1Ambient;
    m_params.reflectTemp = ambient;
    m_params.windowTemp = ambient;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "change FPAGear gear=%d old=%d", m_params.gear, gear ? *gear : 0);
    // The temperatures above have changed despite this code. The caller's gear is only read for
    // the log, never written.
    return ITA_UNSUPPORT_OPERATION;
}

int MTTEC::changeRange(ITARange range, ITAFieldAngle lens)
{
    // Only the range enters the record; the lens is logged, and the record's own lens code stays
    // as it was.
    m_params.range = range;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "changeRange mtType=%d fieldType=%d", range, lens);
    return 0;
}

// The format and the arguments must agree one for one in order and type. Integers are logged in
// their stored scale, so a gain of 1.00 appears as 100.
void MTTEC::logRecord(const char *head, short y16, float temp) const
{
    const IMAGE_MEASURE_STRUCT &p = m_params;
    const int32_t *c = p.distanceCoef;
    CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG,
               "%s\t%d\t%.2f\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d"
               "\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d"
               "\t%d\t%hhu\t%hhu\t%d",
               head, y16, temp, p.y16Offset, p.gain1, p.offset1, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8],
               p.shutterDriftCoef, p.lensDriftCoef, p.environSlopeCoef, p.environOffsetCoef, p.gain2, p.offset2,
               p.gear, p.humidity, p.atmosphereTransmit, p.range, p.emiss, p.distance, p.reflectTemp, p.environTemp,
               p.windowTransmit, p.windowTemp, p.shutterTemp, p.shutterRefTemp, p.lensTemp, p.lensRefTemp,
               p.humiCorr, p.shutterCorr, p.lensCorr, p.emissCorr, p.distanceCorr, p.environCorr, p.offsetCorr,
               p.atmosphereCorr, p.windowCorr, p.lineY16, p.status[0], p.status[1], p.lens);
}

int MTTEC::calcTempByY16(short y16, float *temp)
{
    if (!m_core)
        return ITA_MT_NOT_READY;
    if (!temp)
        return ITA_NULL_PTR_ERR;
    m_core->GetTempByY16(*temp, y16);
    if (m_params.isDebug)
        logRecord("MT:", y16, *temp);
    return 0;
}

int MTTEC::calcTempMatrix(short *y16, int width, int height, float distance, int x, int y, int w, int h,
                          ITAMatrixType type, float *out)
{
    if (int ret = checkMatrixRequest(y16, width, height, distance, x, y, w, h, out))
        return ret;
    // Any type other than ITA_FAST_MATRIX takes the full conversion. The distance comes from the
    // call and is not stored, while the emissivity comes from the record.
    const int ret = type == ITA_FAST_MATRIX
                        ? m_core->GetTempMatrixFast(y16, out, width, height, x, y, w, h, distance, m_params.emiss)
                        : m_core->GetTempMatrix(y16, out, width, height, x, y, w, h, distance, m_params.emiss);
    // Logs the region's middle pixel, indexed by frame stride in y16 and by region stride in out.
    // With width 384, x 10, y 20, w 4 and h 2 that is y16[8076] and out[6]. The 64-bit cast keeps
    // the row product from overflowing.
    if (ret == 0 && m_params.isDebug)
        logRecord("Matrix:", y16[static_cast<int64_t>(y + h / 2) * width + x + w / 2], out[(h / 2) * w + w / 2]);
    return ret;
}

int MTTEC::parametersControl(ITAMCType op, void *value)
{
    if (!value) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "MTTEC::parametersControl ret=%d", ITA_NULL_PTR_ERR);
        return ITA_NULL_PTR_ERR;
    }
    IMAGE_MEASURE_STRUCT &p = m_params;
    if (p.isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "measureControl op=%d", op);
    // The switch below only picks one target field and its bounds; the value is checked and stored
    // after it, so a refused value leaves the record unchanged.
    uint8_t *switchField = nullptr;
    float *floatField = nullptr;
    int32_t *intField = nullptr;
    float lo = -INFINITY, hi = INFINITY;
    // When set, the lower bound itself is refused: a distance of 0 fails, while 10000 passes.
    bool loOpen = false;
    switch (op) {
    case ITA_SET_DISTANCE: floatField = &p.distance, lo = 0.0f, loOpen = true, hi = 10000.0f; break;
    case ITA_SET_EMISS: floatField = &p.emiss, lo = 0.0f, loOpen = true, hi = 1.0f; break;
    case ITA_SET_TRANSMIT: floatField = &p.windowTransmit, lo = 0.0f, loOpen = true, hi = 1.0f; break;
    case ITA_REFLECT_TEMP: floatField = &p.reflectTemp; break;
    case ITA_SET_ENVIRON: floatField = &p.environTemp, lo = -10000.0f, hi = 10000.0f; break;
    case ITA_GET_ENVIRON: std::memcpy(value, &p.environTemp, sizeof p.environTemp); return 0;
    case ITA_GET_FPA_TEMP: std::memcpy(value, &p.shutterTemp, sizeof p.shutterTemp); return 0;
    case ITA_ENVIRON_CORR: switchField = &p.environCorr; break;
    case ITA_LENS_CORR: switchField = &p.lensCorr; break;
    case ITA_DISTANCE_COMPEN: switchField = &p.distanceCorr; break;
    case ITA_EMISS_CORR: switchField = &p.emissCorr; break;
    case ITA_TRANS_CORR: switchField = &p.windowCorr; break;
    // The record holds one lens coefficient, so the low and high requests write the same field and
    // the last one wins. The shutter pair below works alike.
    case ITA_LOW_LENS_CORR_K:
    case ITA_HIGH_LENS_CORR_K: intField = &p.lensDriftCoef; break;
    case ITA_SHUTTER_CORR: switchField = &p.shutterCorr; break;
    case ITA_LOW_SHUTTER_CORR_K:
    case ITA_HIGH_SHUTTER_CORR_K: intField = &p.shutterDriftCoef; break;
    // Writes a two-byte raw value, not a temperature, and fails with ITA_INACTIVE_CALL while the
    // ring holds only zeros.
    case ITA_CENTRAL_TEMPER: return m_centre.mean(value);
    // An operation not listed reports success without reading or writing value.
    default: return 0;
    }
    // The bytes are read as an integer, so a float 1.0f is refused: its bit pattern is far above
    // 1.
    if (switchField)
        return read_switch(value, *switchField) ? 0 : ITA_ARG_OUT_OF_RANGE;
    const float v = read_float(value);
    // Not-a-number passes every ordered comparison's negation, so refuse it first.
    if (!std::isfinite(v) || (loOpen ? !(v > lo) : !(v >= lo)) || !(v <= hi))
        return ITA_ARG_OUT_OF_RANGE;
    if (intField)
        *intField = mt_sat_int(v);
    else
        *floatField = v;
    return 0;
}

void MTTEC::setMtParams(void *src, int len)
{
    if (!src || len <= 0)
        return;
    // A saved scene may carry a longer block; only the record's own bytes count.
    const size_t n = static_cast<size_t>(len) < sizeof m_params ? static_cast<size_t>(len) : sizeof m_params;
    // Starting from the current record lets a short block replace only its own part: 100 bytes end
    // after reflectTemp, and environTemp onwards stays.
    IMAGE_MEASURE_STRUCT incoming = m_params;
    std::memcpy(&incoming, src, n);
    // A value that is not a number would turn every temperature into one: each
    // such field keeps its value.
    for (int i = 0; i < kFloatCount; ++i) {
        const size_t at = kFirstFloat + i * sizeof(float);
        float v;
        std::memcpy(&v, reinterpret_cast<const unsigned char *>(&incoming) + at, sizeof v);
        if (!std::isfinite(v))
            std::memcpy(reinterpret_cast<unsigned char *>(&incoming) + at,
                        reinterpret_cast<const unsigned char *>(&m_params) + at, sizeof v);
    }
    // Assigned only after the check, so the record the core points to never receives a non-finite
    // float from the block.
    m_params = incoming;
}

int MTTEC::AutoCorrectTemp(float *temps, short *y16s, int n)
{
    if (!temps || !y16s)
        return ITA_NULL_PTR_ERR;
    if (n <= 0)
        return ITA_ILLEGAL_PAPAM_ERR;
    // Arguments are checked first here, so a null array or an empty count is reported even before
    // curves are loaded.
    if (!m_core)
        return ITA_MT_NOT_READY;
    return m_core->AutoCorrectTemp(temps, y16s, n);
}

// The caller must make sure that the core exists and both arrays hold n entries; with n at 0
// nothing is touched.
int MTTEC::convertStats(const ITA_AnalysisY16Info *stats, ITA_AnalysisTemp *out, int n)
{
    for (int i = 0; i < n; ++i) {
        m_core->GetTempByY16(out[i].maxTemp, stats[i].maxY16);
        m_core->GetTempByY16(out[i].minTemp, stats[i].minY16);
        // This is the temperature of the average raw value, which can differ from the average of
        // the temperatures where the curve is not straight.
        m_core->GetTempByY16(out[i].avgTemp, stats[i].avgY16);
    }
    return 0;
}
