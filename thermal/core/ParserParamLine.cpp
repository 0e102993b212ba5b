// Parameter lines: the block of little-endian 16-bit words some modules send
// with every frame. Fixed layouts put each value at a known word; framed lines
// (word 0 0xAA55, word 1 the number of payload words) carry typed records from
// word 15 on, each a header word (type in the high byte, the number L of words
// that follow in the low byte) and its L words.
//
// The line comes from the caller with its length, and nothing past that length
// is read: a line too short for the words its layout needs, or a framed line
// whose payload or records run past it, is refused before any value is taken.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "CorvelLog.h"
#include "Parser.h"

namespace {

constexpr uint16_t kFrameMark = 0xAA55;
constexpr uint16_t kTecMarkA = 0x55AA;
constexpr uint16_t kTecWordsA = 56;
constexpr uint16_t kTecMarkB = 0xBB55;
constexpr int kTecMarkBWord = 128;
constexpr uint16_t kTecMarkC = 0x4308;
constexpr int kTecMarkCWord = 68;
constexpr int kTecLensBitByte = 241;
constexpr uint16_t kFixedPlatform = 0x0100;
constexpr uint16_t kFixedVersion = 0x00C0;
constexpr int kFirstRecordWord = 15;
constexpr int kEndRecordType = 4;
// Manual KF values a module may report; anything else is no calibration.
constexpr float kManualKfLowest = 6000.0f;
constexpr float kManualKfHighest = 14000.0f;
constexpr float kKfNeutral = 10000.0f;

// Framed lines of each kind seen by the process: the first one is identified in the log.
std::atomic<unsigned> g_framedParamLines{0};
std::atomic<unsigned> g_framedTecLines{0};

float hundredths(int16_t v)
{
    return v / 100.0f;
}

}  // namespace

// The words of one line, read only inside its length.
struct Parser::LineWords {
    const unsigned char *line;
    int length;   // bytes

    bool has(int word) const { return word >= 0 && 2 * word + 1 < length; }
    bool hasByte(int index) const { return index >= 0 && index < length; }
    uint16_t u(int word) const
    {
        return static_cast<uint16_t>(line[2 * word] | (line[2 * word + 1] << 8));
    }
    int16_t s(int word) const { return static_cast<int16_t>(u(word)); }
    uint8_t low(int word) const { return line[2 * word]; }

    // Payload end (exclusive word index) of a framed line, or -1 when the
    // payload would run past the line or end before the records begin.
    int payloadEnd() const
    {
        const int end = 2 + u(1);
        return end >= kFirstRecordWord && has(end - 1) ? end : -1;
    }

    // Walks the records of a framed line, calling visit(type, first word) for
    // each and stopping after the end record. False when a record runs past the
    // payload or has fewer words than its type is read with (need[type]).
    template <typename Visit>
    bool walk(const int (&need)[kEndRecordType + 1], Visit visit) const
    {
        const int end = payloadEnd();
        if (end < 0)
            return false;
        for (int at = kFirstRecordWord; at < end;) {
            const int type = u(at) >> 8;
            const int words = u(at) & 0xFF;
            if (at + words >= end || (type <= kEndRecordType && words < need[type]))
                return false;
            visit(type, at);
            if (type == kEndRecordType)
                break;
            at += words + 1;
        }
        return true;
    }

    // One record of a framed line: r.s(k) and r.u(k) are its word k (0: the header).
    struct Record {
        const LineWords *w;
        int at;
        int16_t s(int k) const { return w->s(at + k); }
        uint16_t u(int k) const { return w->u(at + k); }
    };

    // A framed line: checked whole first, identified in the log on the first
    // line of its kind, then each record handed to visit(type, record).
    template <typename Visit>
    bool readFramed(const int (&need)[kEndRecordType + 1], std::atomic<unsigned> &seen, CorvelLog *logger,
                    const char *what, Visit visit) const
    {
        if (!walk(need, [](int, int) {}))
            return false;
        if (seen.fetch_add(1) == 0)
            logIdentity(logger, what);
        walk(need, [&](int type, int at) { visit(type, Record{this, at}); });
        return true;
    }

    // A framed line's identification words, logged once per process and kind.
    void logIdentity(CorvelLog *logger, const char *what) const
    {
        const uint16_t p = u(2), v = u(3), j = u(4), k = u(5);
        CORVEL_LOG(logger, LOG_LEVEL_INFO, "%s platform:%d %d %d v:%d %d %d proj:%c %c %d %c, %d %d %d %d", what,
                   p >> 8, (p >> 4) & 0xF, p & 0xF, v >> 12, (v >> 6) & 0x3F, v & 0x3F, j >> 8, j & 0xFF, k >> 8,
                   k & 0xFF, s(9), s(10), u(11) >> 8, u(11) & 0xFF);
    }
};

int Parser::isCorrChanged(float highShutter, float lowShutter, float highLens, float lowLens)
{
    const float now[4] = {highShutter, lowShutter, highLens, lowLens};
    m_coffStatus = 0;
    for (int i = 0; i < 4; ++i) {
        if (now[i] != m_corrFactors[i])
            m_coffStatus = 1;
        m_corrFactors[i] = now[i];
    }
    return m_coffStatus;
}

void Parser::takeLineRange(int32_t &range, int word)
{
    // A range word outside the package ranges is refused like ITA_SetMeasureRange
    // refuses it: the range in force stays, the rest of the line is taken. A
    // module repeats it in every line; it is logged when it changes.
    if (package_range_known(word)) {
        range = word;
        m_refusedRangeWord = kNoRangeWord;
        return;
    }
    if (word != m_refusedRangeWord)
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "paramLine range=%d ret=%d", word, ITA_ARG_OUT_OF_RANGE);
    m_refusedRangeWord = word;
    isRangeWordRefused = true;
}

void Parser::setLltt(int bit)
{
    m_lastLltt = m_lltt;
    m_lltt = bit;
}

int Parser::shortLine(const char *who, int length)
{
    CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "%s length=%d ret=%d", who, length, ITA_INVALIDE_PARAMLINE);
    return ITA_INVALIDE_PARAMLINE;
}

int Parser::parseParamLine(const unsigned char *line, int length, Mt_Params *mt, bool takeShutterState)
{
    // A missing line is no reading: values made up for it would be taken as the
    // module's sensor temperatures.
    isRangeWordRefused = false;
    if (!line || length <= 0 || !mt)
        return shortLine("parseParamLine", length);
    const LineWords w{line, length};
    int ret = 0;
    if (m_productType == 0 && m_mode == ITA_MCU_X16) {
        ret = paramLineMcu0(w, *mt, takeShutterState);
    } else if (m_productType == 0 && m_mode == ITA_Y16) {
        ret = paramLineY16(w, *mt);
    } else if (m_productType == 1 && m_mode == ITA_MCU_X16) {
        ret = paramLineMcu1(w, *mt, takeShutterState);
    } else if (m_productType > 1) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "parseParamLine m_type=%d", m_productType);
        ret = ITA_UNSUPPORT_OPERATION;
    }
    if (mt->isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "paramLine p=%d m=%d  F=%f S=%f L=%f %d %hhu %hhu %d", m_productType,
                   m_mode, mt->realTimeFpaTemp, mt->realTimeShutterTemp, mt->realTimeLensTemp, mt->mtType,
                   mt->isShutterBusy, mt->isCollectingB, mt->fieldType);
    return ret;
}

int Parser::paramLineMcu0(const LineWords &w, Mt_Params &mt, bool takeShutterState)
{
    // The automatic calibration values of ranges 1 and 2 sit at the line's end.
    const int range = mt.mtType;
    const int last = range == 1 ? 235 : (range == 2 ? 241 : 13);
    if (!w.has(last))
        return shortLine("parseParamLine", w.length);
    if (isColdStart())
        mt.orinalShutterTemp = getTemp(w.s(8));
    mt.realTimeShutterTemp = getTemp(w.s(9));
    mt.realTimeLensTemp = getTemp(w.s(10));
    mt.realTimeFpaTemp = getFPATemp(w.s(11));
    if (takeShutterState) {
        mt.isCollectingB = w.low(12);
        mt.isShutterBusy = w.low(13);
    }
    if (range == 1 || range == 2) {
        const int at[4] = {range == 1 ? 231 : 238, range == 1 ? 232 : 239, range == 1 ? 234 : 240,
                           range == 1 ? 235 : 241};
        mt.nearBAuto = w.s(at[0]);
        mt.nearKFAuto = w.s(at[1]);
        mt.farBAuto = w.s(at[2]);
        mt.farKFAuto = w.s(at[3]);
    } else {
        mt.nearBAuto = mt.nearKFAuto = mt.farBAuto = mt.farKFAuto = 0.0f;
    }
    return 0;
}

int Parser::paramLineY16(const LineWords &w, Mt_Params &mt)
{
    if (!w.has(3))
        return shortLine("parseParamLine", w.length);
    if (w.u(0) != kFrameMark) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "product=%d mode=%d parseParamLine failed! %#x %d %d", m_productType,
                   m_mode, w.u(0), w.s(1), w.s(2));
        return ITA_INVALIDE_PARAMLINE;
    }
    if (w.u(2) != kFixedPlatform || w.u(3) != kFixedVersion)
        return paramLineFramed(w, mt);

    const int range = mt.mtType;
    const int last = range == 2 ? 243 : (range == 1 ? 239 : (range == 0 ? 235 : 38));
    if (!w.has(last))
        return shortLine("parseParamLine", w.length);
    if (isColdStart())
        mt.orinalShutterTemp = hundredths(w.s(8));
    mt.realTimeShutterTemp = hundredths(w.s(9));
    mt.realTimeLensTemp = hundredths(w.s(10));
    mt.realTimeFpaTemp = hundredths(w.s(11));
    mt.isCollectingB = w.low(12);
    mt.isShutterBusy = w.low(13);
    m_avgB = w.s(38);
    if (range == 2) {
        mt.nearBAuto = w.s(238);
        mt.nearKFAuto = w.s(239);
        mt.farBAuto = w.s(240);
        mt.farKFAuto = w.s(241);
        mt.farBManual = w.s(242);
        mt.farKFManual = w.s(243);
    } else if (range == 1) {
        mt.farBAuto = w.s(238);
        mt.farKFAuto = w.s(239);
    } else if (range == 0) {
        mt.farBAuto = w.s(230);
        mt.farKFAuto = w.s(231);
        mt.nearBAuto = w.s(234);
        mt.nearKFAuto = w.s(235);
    }
    return 0;
}

int Parser::paramLineFramed(const LineWords &w, Mt_Params &mt)
{
    // Words each record type is read with: status 17, calibration 20, state 13.
    static constexpr int kNeed[kEndRecordType + 1] = {0, 0, 17, 20, 13};
    const bool good = w.readFramed(kNeed, g_framedParamLines, m_logger, "ParamLine", [&](int type,
                                                                                         const LineWords::Record &rec) {
        if (type == 2) {
            mt.fieldType = (rec.u(1) >> 8) & 0xF;
            takeLineRange(mt.mtType, rec.u(1) & 0xF);
            setLltt(rec.u(1) >> 15);
            mt.centerX16 = rec.s(2);
            m_avgB = rec.s(3);
            if (isColdStart())
                mt.orinalShutterTemp = hundredths(rec.s(9));
            mt.realTimeShutterTemp = hundredths(rec.s(11));
            mt.realTimeLensTemp = hundredths(rec.s(12));
            mt.realTimeFpaTemp = hundredths(rec.s(13));
            mt.currentShutterTemp = hundredths(rec.s(15));
            mt.currentLensTemp = hundredths(rec.s(17));
        } else if (type == 3) {
            const bool high = mt.mtType == 2;
            (high ? mt.highShutterCorrK : mt.lowShutterCorrK) = rec.s(2);
            (high ? mt.highLensCorrK : mt.lowLensCorrK) = rec.s(4);
            isCorrChanged(mt.highShutterCorrK, mt.lowShutterCorrK, mt.highLensCorrK, mt.lowLensCorrK);
            const uint16_t sw = rec.u(5);
            mt.environCorr = (sw >> 6) & 1;
            mt.lensCorr = (sw >> 5) & 1;
            mt.shutterCorr = (sw >> 4) & 1;
            mt.distanceCompen = (sw >> 2) & 1;
            mt.emissCorr = (sw >> 1) & 1;
            mt.transCorr = sw & 1;
            mt.extraTransCorr = (sw >> 7) & 1;
            mt.distance = (rec.u(7) & 0xFF) / 10.0f;
            mt.environTemp = static_cast<float>(rec.s(7) >> 8);   // a signed byte of whole degrees
            mt.emiss = (rec.u(6) >> 8) / 100.0f;
            mt.humidity = (rec.u(6) & 0xFF) / 100.0f;
            mt.transmit = (rec.u(8) & 0xFF) / 100.0f;
            float *const kfb[8] = {&mt.nearKFAuto,   &mt.nearBAuto,   &mt.farKFAuto,   &mt.farBAuto,
                                   &mt.nearKFManual, &mt.nearBManual, &mt.farKFManual, &mt.farBManual};
            for (int i = 0; i < 8; ++i)
                *kfb[i] = rec.s(9 + i);
            mt.transTemp = hundredths(rec.s(17));
            mt.extraTransTemp = hundredths(rec.s(18));
            mt.extraTransmit = rec.s(19) / 100.0f;
            mt.reflectTemp = hundredths(rec.s(20));
        } else if (type == kEndRecordType) {
            mt.isShutterBusy = rec.u(1) & 1;
            mt.isCollectingB = (rec.u(1) >> 3) & 1;
            if (m_lltt) {
                mt.reserved272 = mt.fieldType;   // the lens in use until the new one's data is loaded
                mt.fieldType = rec.u(13) >> 8;
            }
            if (mt.isDebug)
                CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "m_lltt:%d,m_fieldType:%d,%d %d", m_lltt, mt.fieldType,
                           mt.reserved272, m_lastLltt);
        }
    });
    return good ? 0 : shortLine("parseParamLine framed", w.length);
}

int Parser::paramLineMcu1(const LineWords &w, Mt_Params &mt, bool takeShutterState)
{
    if (!w.has(102))
        return shortLine("parseParamLine", w.length);
    if (isColdStart())
        mt.orinalShutterTemp = getTemp(w.s(8));
    mt.realTimeShutterTemp = getTemp(w.s(9));
    mt.realTimeLensTemp = getTemp(w.s(10));
    mt.realTimeFpaTemp = getFPATemp(w.s(11));
    mt.emiss = w.line[100] / 100.0f;
    mt.distance = w.s(84) / 10.0f;
    takeLineRange(mt.mtType, w.s(48));
    if (takeShutterState)
        mt.isShutterBusy = w.low(12);
    float *const kfb[8] = {&mt.nearKFAuto,   &mt.nearBAuto,   &mt.farKFAuto,   &mt.farBAuto,
                           &mt.nearKFManual, &mt.nearBManual, &mt.farKFManual, &mt.farBManual};
    if (mt.mtType == 0 || mt.mtType == 1) {
        for (int i = 0; i < 8; ++i)
            *kfb[i] = w.s(87 + i);
        mt.lowShutterCorrK = w.s(97);
        mt.lowLensCorrK = w.s(98);
    } else {
        // The high range sends each pair B first.
        for (int i = 0; i < 8; ++i)
            *kfb[i] = w.s(89 + (i ^ 1));
        mt.highShutterCorrK = w.s(99);
        mt.highLensCorrK = w.s(100);
    }
    isCorrChanged(mt.highShutterCorrK, mt.lowShutterCorrK, mt.highLensCorrK, mt.lowLensCorrK);
    mt.shutterCorr = w.low(101);
    mt.lensCorr = w.low(102);
    for (auto [kf, b] : {std::pair{&mt.nearKFManual, &mt.nearBManual}, std::pair{&mt.farKFManual, &mt.farBManual}}) {
        if (*kf < kManualKfLowest || *kf > kManualKfHighest) {
            *kf = kKfNeutral;
            *b = 0.0f;
        }
    }
    if (mt.isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG,
                   "NearB:%.2f,NearKf:%.2f,FarB:%.2f,FarKf:%.2f,NearB2:%.2f,NearKf2:%.2f,FarB2:%.2f,FarKf2:%.2f,"
                   "fEmiss:%.2f,fDistance:%.2f,%.2f,%.2f,%.2f,%.2f",
                   mt.nearBAuto, mt.nearKFAuto, mt.farBAuto, mt.farKFAuto, mt.nearBManual, mt.nearKFManual,
                   mt.farBManual, mt.farKFManual, mt.emiss, mt.distance, mt.lowShutterCorrK, mt.lowLensCorrK,
                   mt.highShutterCorrK, mt.highLensCorrK);
    return 0;
}

int Parser::parseTECLine(const unsigned char *line, int length, IMAGE_MEASURE_STRUCT *tec)
{
    isRangeWordRefused = false;
    if (!line || !tec)
        return ITA_NULL_PTR_ERR;
    if (length <= 0)
        return ITA_ARG_OUT_OF_RANGE;
    if (m_productType < 2)
        return ITA_UNSUPPORT_OPERATION;
    const LineWords w{line, length};
    if (!w.has(1))
        return shortLine("parseTECLine", length);
    IMAGE_MEASURE_STRUCT &t = *tec;
    const uint16_t mark = w.u(0);
    // Each layout is known by its marks; a mark beyond the line names no layout.
    if (mark == kTecMarkA && w.u(1) == kTecWordsA) {
        if (!w.has(43))
            return shortLine("parseTECLine", length);
        t.y16Offset = w.s(17);
        t.shutterTemp = hundredths(w.s(24));
        t.lensRefTemp = hundredths(w.s(25));
        t.shutterRefTemp = t.environTemp = hundredths(w.s(27));
        t.status[0] = w.low(28);
        t.lensTemp = hundredths(w.s(37));
        t.lens = w.u(15) & 3;
        t.gear = w.s(43);
        takeLineRange(t.range, w.s(18));
    } else if (mark == kFrameMark && w.has(kTecMarkBWord) && w.u(kTecMarkBWord) == kTecMarkB) {
        t.shutterTemp = hundredths(w.s(33));
        t.shutterRefTemp = t.environTemp = hundredths(w.s(31));
        t.lensTemp = hundredths(w.s(32));
        const uint8_t status = w.line[23] & 3;
        // The lens reference is the lens temperature at the shutter's closing.
        if (t.lensRefTemp == 0.0f || (t.status[0] == 0 && status == 1))
            t.lensRefTemp = t.lensTemp;
        t.status[0] = status;
        takeLineRange(t.range, w.u(21) & 3);
        t.lens = (w.u(26) >> 4) & 0xF;
        const int gear = (w.u(21) >> 4) & 0xF;
        t.gear = gear == 0 ? 0 : gear - 1;
    } else if (mark == kFrameMark && w.hasByte(kTecLensBitByte) && w.u(kTecMarkCWord) == kTecMarkC) {
        t.shutterTemp = hundredths(w.s(28));
        t.shutterRefTemp = t.environTemp = hundredths(w.s(27));
        t.lensTemp = hundredths(w.s(29));
        t.lensRefTemp = hundredths(w.s(31));
        t.status[0] = (w.u(25) >> 1) & 3;
        takeLineRange(t.range, (w.u(26) & 7) + 1);
        const int gear = (w.u(26) >> 3) & 0xF;
        t.gear = gear == 0 ? 0 : gear - 1;
        t.lens = (w.u(70) >> 1) & 0xF;
        setLltt(w.line[kTecLensBitByte] & 1);
    } else if (mark == kFrameMark) {
        if (int ret = tecLineFramed(w, t))
            return ret;
    } else {
        if (t.isDebug)
            CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "invalide %#x %#x %#x %#x", mark, w.u(1), w.has(2) ? w.u(2) : 0,
                       w.has(3) ? w.u(3) : 0);
        return ITA_INVALIDE_PARAMLINE;
    }
    if (t.isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "TECLine l=%d  r=%d g=%d S=%f L=%f %d %hhu %hhu lltt=%d last=%d", t.lens,
                   t.range, t.gear, t.shutterTemp, t.lensTemp, t.y16Offset, t.status[0], t.status[1], m_lltt,
                   m_lastLltt);
    return 0;
}

int Parser::tecLineFramed(const LineWords &w, IMAGE_MEASURE_STRUCT &t)
{
    // Words each record type is read with: status 17, state and burn-in 16.
    static constexpr int kNeed[kEndRecordType + 1] = {0, 0, 17, 0, 16};
    const bool good = w.readFramed(kNeed, g_framedTecLines, m_logger, "parseTECLine", [&](int type,
                                                                                         const LineWords::Record &rec) {
        if (type == 2) {
            t.gear = (rec.u(1) >> 4) & 0xF;
            takeLineRange(t.range, rec.u(1) & 0xF);
            t.lens = (rec.u(1) >> 8) & 0xF;
            m_avgB = t.y16Offset = rec.s(3);
            t.shutterTemp = hundredths(rec.s(11));
            t.shutterRefTemp = t.environTemp = hundredths(rec.s(9));
            t.lensTemp = hundredths(rec.s(12));
            t.lensRefTemp = hundredths(rec.s(17));
            if (t.isDebug)
                CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "d1 %#x %#x %#x %#x", rec.u(1), rec.u(3), rec.u(9), rec.u(11));
        } else if (type == kEndRecordType) {
            t.status[0] = rec.u(1) & 1;
            t.status[1] = (rec.u(1) >> 3) & 1;
            const uint16_t burn = rec.u(15);
            const int bs = burn & 1, bf = (burn >> 1) & 1, bdt = (burn >> 2) & 0x1FF, bt = rec.u(16) & 0xFF;
            m_burnInfo[0] = bs | (bf << 1) | (bdt << 2);
            m_burnInfo[1] = bt;
            if (t.isDebug) {
                CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "d2 %#x %#x %#x %#x", rec.u(1), rec.u(13), rec.u(15), rec.u(16));
                CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "bs:%d,bf:%d,bdt:%d,bt:%d", bs, bf, bdt, bt);
            }
        }
    });
    return good ? 0 : shortLine("parseTECLine framed", w.length);
}
