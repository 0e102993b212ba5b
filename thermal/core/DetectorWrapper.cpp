/*
 * Brings up the detector through its paged registers, loads the settings of a gear and runs its
 * NUC. DetectorInit computes the frame timing, takes the settings block of the current range from
 * the package, then writes timing and fixed settings. ChangeGears reads the block of a new range,
 * or falls back to defaults, and hands the values to applyGear. Bus work sits between open and
 * close, with m_bus carrying its result, and g_sensorType, settled in DetectorInit, selects the
 * variant values later.
 */
#include "DetectorWrapper.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "CorvelLog.h"
#include "porting.h"

namespace {
constexpr int kAdcMiddleDefault = 12000;
// A 16-bit settings field holding this counts as not filled in.
constexpr unsigned short kUnset = 0xFFFF;
constexpr unsigned char kRegSeed = 0x01;   // bit 0 busy while the module seeds its timing
constexpr unsigned char kSeedStart = 0x01;
constexpr unsigned char kSeedDone = 0x80;
constexpr unsigned char kRegNucCtrl = 0x40;
constexpr int kTimingRegs = 20;
constexpr int kFrameWindow25 = 768;        // clocks per line unit up to 25 frames/s
constexpr int kFrameWindowFast = 1250;     // above 25 frames/s

// One step of the fixed settings written at bring-up.
struct FixedStep {
    // Decides how value is read: a page number, a register value or a sleep time. For SensorGsk it
    // is ignored, since the value is chosen by sensor type when the step runs.
    enum Kind : unsigned char { Page, Write, Wait, SensorGsk } kind;
    unsigned char reg;
    unsigned char value;
};
constexpr FixedStep P(unsigned char page) { return {FixedStep::Page, 0, page}; }
constexpr FixedStep W(unsigned char reg, unsigned char value) { return {FixedStep::Write, reg, value}; }

// Order matters, because a write lands on the page selected last. Register 0x1F gets 0x00 on page
// 0xA8 and 0x60 on page 0xAB, and 0x10 on page 0xAB is first 0x61 and later 0xE1. A step moved
// past a P entry would reach a different register.
constexpr FixedStep kFixedSettings[] = {
    P(0xA8), W(0x1F, 0x00), W(0x35, 0x15),
    P(0xAB), W(0x20, 0xA5),
    P(0xA8), {FixedStep::Wait, 0, 1},
    P(0xAB), W(0x0B, 0x88), W(0x10, 0x61), W(0x15, 0x48), W(0x1D, 0x05),
    P(0xA8),
    P(0xAB), W(0x0E, 0x3E), W(0x10, 0xE1),
    P(0xA8), W(0x2C, 0x05), W(0x24, 0x20), W(0x25, 0x20),
    P(0xAB), W(0x1F, 0x60), W(0x17, 0x07), W(0x18, 0xFF), W(0x19, 0xFF), W(0x1A, 0xFF), W(0x1B, 0xFF),
    W(0x12, 0xF0), W(0x1C, 0x02), W(0x0C, 0x88), W(0x14, 0x80), {FixedStep::SensorGsk, 0x0F, 0},
    W(0x0A, 0x88), W(0x07, 0x20), W(0x13, 0x00),
    P(0xA9), W(0x3E, 0x80), W(0x3F, 0x80), W(0x40, 0x74),
    P(0xA8),
    P(0xA9), W(0x57, 0x5A),
    P(0xA8), W(0x3E, 0x00), W(0x41, 0x6F), W(0x42, 0x25), W(0x43, 0x0F), W(0x44, 0x1C), W(0x45, 0xB3),
    W(0x46, 0x22), W(0x47, 0xCB), W(0x48, 0x1E), W(0x49, 0x41),
};
}  // namespace

// The values a gear change writes: from the package's block or the defaults.
struct DetectorWrapper::GearValues {
    // The brace lists in ChangeGears and SensorPerfectSet fill this struct by position. A field
    // added or moved here must be moved in each of them, or neighbouring numbers silently change
    // meaning.
    bool useN;  // integration given as an N value
    unsigned short integration, hssd, gain, rasel, nucStep, nucHigh, nucLow;
    unsigned short pnmosFlag, stbEnable, stbNum, poll, refPoll;
    bool levels;  // GSK, VCM, VRD and RD_RC too
    unsigned short gsk, vcm, vrd, rc;
    bool fine;    // sensor type 2: AD step and fine NUC levels too
    unsigned short adStep, fineHigh, fineLow;
};

DetectorWrapper::DetectorWrapper(ITA_REGISTRY *registry, int cameraID, ITARange range)
    : m_config{}, m_cameraID(cameraID), m_registry(registry), m_range(range), m_logger(nullptr),
      isDebug(false), m_clockHz(kClock12MHz), m_bus(0)
{
    // Type 2 holds until DetectorInit finds a valid block that says otherwise, so ChangeGears has
    // a variant to pick defaults for even without one.
    g_sensorType = 2;
}

void DetectorWrapper::notify(ITA_EVENT_TYPE event)
{
    // A registry without an event callback is accepted; the event is then dropped.
    if (m_registry != nullptr && m_registry->NotifyEvent != nullptr) {
        m_registry->NotifyEvent(m_cameraID, event, nullptr, m_registry->userParam);
    }
}

bool DetectorWrapper::SensorParamisValid(const SENSORCONFIG_STATUS &c)
{
    // The limit of INT depends on how it is given: 150 passes with UseRegINTFlag 1, where
    // applyGear writes it as an N value, and fails with 0.
    const unsigned intMax = c.UseRegINTFlag == 1 ? 256 : 100;
    return c.Gain <= 7 && c.UseRegINTFlag <= 1 && c.INT <= intMax && c.Hssd < 32 && c.Rasel <= 40 && c.Poll < 256;
}

bool DetectorWrapper::CheckOtherSensorParamValid(const SENSORCONFIG_STATUS &c)
{
    for (unsigned short v : {c.NUC_Step, c.NUC_low, c.NUC_high, c.Vsk_ad_low, c.Vsk_ad_high, c.Vsk_Thres}) {
        if (v == kUnset) {
            return false;
        }
    }
    if (c.gPorNmos >= 2 || c.gStb_en >= 2 || c.gStbNum >= 16) {
        return false;
    }
    if (c.GSK > 255 || c.VCM > 255 || c.VRD > 255 || c.RD_RC > 255) {
        return false;
    }
    // A block of zeros passes every test above and those of SensorParamisValid, so this is the one
    // that rejects it.
    return c.GSK != 0 || c.VCM != 0 || c.VRD != 0 || c.RD_RC != 0;
}

int DetectorWrapper::readConfig(ITARange range, SENSORCONFIG_STATUS *config)
{
    if (m_registry == nullptr || m_registry->ReadPackageData == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    // Reading into a local buffer first leaves the caller's block untouched when the read fails.
    unsigned char bytes[sizeof(SENSORCONFIG_STATUS)] = {};
    const int ret = m_registry->ReadPackageData(m_cameraID, bytes, kConfigOffset, sizeof bytes, range,
                                                m_registry->userParam);
    if (ret == 0) {
        std::memcpy(config, bytes, sizeof bytes);
    }
    return ret;
}

// Brings the detector up for a clock and frame rate. An unreadable or invalid settings block is
// logged but does not end the bring-up, which goes on with the default ADC middle value and the
// present sensor type. Bus failures and a seed that never completes do make it fail.
int DetectorWrapper::DetectorInit(int clockHz, unsigned char option1, unsigned char option2, unsigned char frameRate)
{
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "DetectorInit clock=%d sensorType=%d %d %d %d", clockHz, g_sensorType.load(), option1,
        option2, frameRate);
    // The frame timing divides by both.
    if (clockHz <= 0 || frameRate == 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "DetectorInit clock=%d fps=%d ret=%d", clockHz, frameRate, ITA_ARG_OUT_OF_RANGE);
        return ITA_ARG_OUT_OF_RANGE;
    }
    if (!hasBus()) {
        return ITA_HAL_UNREGISTER;
    }
    m_clockHz = clockHz;

    // Frame timing: a line window m and the remainder W of half a frame period.
    const int64_t c = clockHz;
    const int f = frameRate;
    const int userValue = 1 + (option1 != 0 ? 2 : 0) + (option2 != 0 ? 4 : 0);
    const int window = f <= 25 ? kFrameWindow25 : kFrameWindowFast;
    // m is the number of whole line windows in a frame, and w the clocks left over in half a
    // frame. At 12,000,000 Hz and 9 frames/s, lines is 1736.1, so m is 1736 and w is 666666 - 384
    // * 1736 = 42. As w stays below half a window, two register bytes hold it.
    const double lines = static_cast<double>(c) / (static_cast<double>(window) * f);
    const auto m = static_cast<int64_t>(std::floor(lines));
    const int w = static_cast<int>(c / (2 * f) - (window / 2) * m);
    unsigned char frameRegs[4];
    // The two rate classes put the computed count in different registers. At 12,000,000 Hz, 25
    // frames/s give m = 625 and v = 425, stored low byte first as 0xA9, 0x01 in the second pair;
    // 30 frames/s give m = 320 and v = 64, stored as 0x40, 0x00 in the first pair.
    if (f <= 25) {
        const int64_t v = m - 200;
        frameRegs[0] = 0x80;
        frameRegs[1] = 0x00;
        frameRegs[2] = static_cast<unsigned char>(v & 0xFF);
        frameRegs[3] = static_cast<unsigned char>((v >> 8) & 0xFF);
    } else {
        const int64_t v = m - 256;
        frameRegs[0] = static_cast<unsigned char>(v & 0xFF);
        frameRegs[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
        frameRegs[2] = 0xA9;
        frameRegs[3] = 0x01;
    }
    // The seed start must remain last, so that the module begins with the other values in place.
    // Registers 0x0C and 0x0D hold the frame rate times 16: 25 becomes 400, written as 0x90 and
    // 0x01. The log below picks entries 8 to 11 by index, so moving rows changes what it reports.
    const struct {
        unsigned char reg;
        unsigned char value;
    } timing[kTimingRegs] = {
        {0x02, 0x00}, {0x03, 0x01}, {0x04, 0xC8}, {0x05, 0x00},
        {0x06, frameRegs[0]}, {0x07, frameRegs[1]}, {0x08, frameRegs[2]}, {0x09, frameRegs[3]},
        {0x0A, static_cast<unsigned char>(w & 0xFF)}, {0x0B, static_cast<unsigned char>((w >> 8) & 0xFF)},
        {0x0C, static_cast<unsigned char>((f * 16) & 0xFF)}, {0x0D, static_cast<unsigned char>((f >> 4) & 3)},
        {0x0E, 0x00}, {0x10, static_cast<unsigned char>(userValue)}, {0x16, 0x00}, {0x2F, 0x00},
        {0x30, static_cast<unsigned char>(clockHz == kClock12MHz ? 0x24 : 0x3D)}, {0x31, 0x02}, {0x33, 0x00},
        {kRegSeed, kSeedStart},
    };
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "DetectorInit userValue=%#x %#x %#x %#x %#x %#x %#x %#x %#x %d %d %f %d %d", userValue,
        frameRegs[0], frameRegs[1], frameRegs[2], frameRegs[3], timing[8].value, timing[9].value, timing[10].value,
        timing[11].value, clockHz, f, lines, static_cast<int>(m), w);

    // The default serves three cases: a failed read, an invalid block, and a valid block whose
    // field is 0. m_config and g_sensorType change only with a valid block.
    int adcMiddle = kAdcMiddleDefault;
    SENSORCONFIG_STATUS block{};
    const int readRet = readConfig(m_range, &block);
    if (readRet != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "DetectorWrapper ReadPackageData failed!");
    } else if (!configValid(block)) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "DetectorWrapper SensorParam check failed!");
    } else {
        m_config = block;
        g_sensorType = block.SensorVersion == kSensorVersion2 ? 2 : 1;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "DetectorWrapper SensorVerion=%#x sensorType=%d", block.SensorVersion,
            g_sensorType.load());
        adcMiddle = block.ADC_CALIB_NMIDDLE != 0 ? block.ADC_CALIB_NMIDDLE : kAdcMiddleDefault;
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "DetectorInit ADC_CALIB_NMIDDLE=%d", adcMiddle);
    }

    // Once this succeeds, no path returns before close, so the bus is not left open. Keep it that
    // way when adding checks.
    if (open() != 0) {
        return m_bus;
    }
    // NUC enable.
    page(kPageMain);
    write(0x49, 0x40);
    // Read first so that the other bits of the register survive; DoNUC uses the lowest two.
    write(kRegNucCtrl, static_cast<unsigned char>(read(kRegNucCtrl) | 0x10));
    // ADC middle value.
    page(kPageAdc);
    write(0x1C, 0x04);
    // Low byte first: 12000 is 0x2EE0, so 0x0B gets 0xE0 and 0x0C gets 0x2E.
    write(0x0B, static_cast<unsigned char>(adcMiddle & 0xFF));
    write(0x0C, static_cast<unsigned char>(adcMiddle >> 8));
    // The timing table also has registers 0x0B and 0x0C. Without the change back to the main page,
    // its values would overwrite the ADC middle value just set.
    page(kPageMain);

    for (int i = 0; i < kTimingRegs && m_bus == 0; ++i) {
        write(timing[i].reg, timing[i].value);
        porting_thread_sleep(1);
        // The value read back is for the debug log and is not compared with the one written.
        const unsigned char back = read(timing[i].reg);
        porting_thread_sleep(1);
        if (isDebug) {
            CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "I2CWrite i=%d addr=0x%x val=0x%x read=0x%x", i, timing[i].reg, timing[i].value,
                back);
        }
    }

    // The module clears bit 0 of 0x01 once its timing is seeded; a module that
    // never does is not brought up.
    porting_thread_sleep(5);
    bool ready = false;
    for (int n = 0; n < kReadyReads && m_bus == 0 && !ready; ++n) {
        const unsigned char v = read(kRegSeed);
        // A zero bit counts only if the read itself worked, so a failed transfer cannot pass for a
        // seeded module.
        ready = m_bus == 0 && (v & 0x01) == 0;
        if (isDebug) {
            CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "I2CRead 0x01 rd_data=%d seed_ready_cnt=%d", v, n);
        }
    }
    // An earlier bus error keeps its own code. The timeout goes into m_bus as well, so the later
    // steps that test it, such as the waits, are skipped.
    if (m_bus == 0 && !ready) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "DetectorInit seed not ready. ret=%d", ITA_WAIT_TIMEOUT);
        m_bus = ITA_WAIT_TIMEOUT;
    }
    write(kRegSeed, kSeedDone);
    porting_thread_sleep(1);

    for (const FixedStep &s : kFixedSettings) {
        switch (s.kind) {
        case FixedStep::Page:
            page(s.value);
            break;
        case FixedStep::Write:
            write(s.reg, s.value);
            break;
        case FixedStep::Wait:
            if (m_bus == 0) {
                porting_thread_sleep(s.value);
            }
            break;
        case FixedStep::SensorGsk:
            // In decimal these are 218 and 66, the GSK defaults ChangeGears uses for the same two
            // sensor types.
            write(s.reg, g_sensorType == 2 ? 0xDA : 0x42);
            break;
        }
    }

    if (isDebug) {
        for (int i = 0; i < kTimingRegs && m_bus == 0; ++i) {
            const unsigned char back = read(timing[i].reg);
            CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "I2CRead i=%d addr=0x%x read=0x%x", i, timing[i].reg, back);
        }
    }
    if (close() != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "DetectorInit ret=%d", m_bus);
        return m_bus;
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "DetectorInit return ok.sensorType=%d", g_sensorType.load());
    return 0;
}

bool DetectorWrapper::configValid(const SENSORCONFIG_STATUS &c)
{
    const unsigned intMax = c.UseRegINTFlag == 1 ? 256 : 100;
    // Gives the reason for one kind of refusal; the checks below still decide. With a flag above 1
    // neither limit applies, so nothing is said about INT.
    if (c.UseRegINTFlag <= 1 && c.INT > intMax) {
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "INT Error  UseRegINTFlag=%d INT=%d", c.UseRegINTFlag, c.INT);
    }
    return SensorParamisValid(c) && CheckOtherSensorParamValid(c);
}

// Writes one set of gear values in a fixed order within a single open and close. Groups switched
// off by levels or fine count as done without touching their registers, which keep what they had.
int DetectorWrapper::applyGear(const GearValues &v)
{
    if (open() != 0) {
        return m_bus;
    }
    // Each setter starts its own bus record: a failure stops the sequence,
    // a value a register cannot hold is skipped.
    const std::function<int()> steps[] = {
        [&] { return v.useN ? Sensor_NValue_Set(v.integration) : Sensor_INT_Set(v.integration); },
        [&] { return Sensor_gHssd_Set(v.hssd); },
        [&] { return Sensor_Gain_Set(v.gain); },
        [&] { return Sensor_gRaSel(v.rasel); },
        [&] { return Sensor_NUCParamSet(v.nucStep, v.nucHigh, v.nucLow); },
        [&] { return Sensor_PNMOS_Set(v.pnmosFlag, v.stbEnable, v.stbNum); },
        [&] { return Sensor_Poll_Set(v.poll); },
        [&] { return Sensor_REF_POLL(v.refPoll); },
        [&] { return v.levels ? Sensor_Gsk_Set(v.gsk) : 0; },
        [&] { return v.levels ? Sensor_VCM_Set(v.vcm) : 0; },
        [&] { return v.levels ? Sensor_VRD_Set(v.vrd) : 0; },
        [&] { return v.levels ? Sensor_RC_Set(v.rc) : 0; },
        [&] { return v.fine ? Sensor_Ad_Step_Set(v.adStep) : 0; },
        [&] { return v.fine ? NUC_Fine_Set(v.fineHigh, v.fineLow) : 0; },
    };
    int ret = 0;
    for (const auto &step : steps) {
        const int r = step();
        // ITA_ARG_OUT_OF_RANGE means that one value did not fit, so the rest are still written and
        // the gear change can succeed without it. Other codes end the sequence.
        if (r != 0 && r != ITA_ARG_OUT_OF_RANGE) {
            ret = r;
            break;
        }
    }
    // Replaces whatever the last setter left in m_bus, so a skipped value does not turn into the
    // result of the whole sequence.
    m_bus = ret;
    return close();
}

int DetectorWrapper::ChangeGears(ITARange range)
{
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "Detector ChangeGears range=%d sensorType=%d", range, g_sensorType.load());
    if (m_registry == nullptr || m_registry->ReadPackageData == nullptr || !hasBus()) {
        return ITA_HAL_UNREGISTER;
    }
    // Stored before any bus work, so it stays changed even if the gear change fails, and a later
    // DetectorInit reads the block of this range.
    m_range = range;
    SENSORCONFIG_STATUS c{};
    bool valid = false;
    if (readConfig(range, &c) != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "ChangeGears ReadPackageData failed!");
    } else if (!configValid(c)) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "ChangeGears SensorParam check failed!");
    } else {
        valid = true;
    }
    const bool type2 = g_sensorType == 2;
    GearValues v{};
    if (valid) {
        // The three fine values are replaced as a set: an AD_STEP of 255 discards good fine levels
        // too, and 128, 12683 and 11683 are used. This keeps the step and its levels from coming
        // from different sources.
        const bool fineUnset = c.AD_STEP < 1 || c.AD_STEP > 254 || c.NUC_HIGH_fine == kUnset ||
                               c.NUC_LOW_fine == kUnset;
        if (type2 && isDebug) {
            CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "ChangeGears SENSOR_V1C AD_STEP=%d, NUC_HIGH_fine=%d, NUC_LOW_fine=%d", c.AD_STEP,
                c.NUC_HIGH_fine, c.NUC_LOW_fine);
        }
        v = {c.UseRegINTFlag == 1, c.INT, c.Hssd, c.Gain, c.Rasel, c.NUC_Step, c.NUC_high, c.NUC_low,
             c.gPorNmos, c.gStb_en, c.gStbNum, c.Poll, c.Ref_poll, true, c.GSK, c.VCM, c.VRD, c.RD_RC, type2,
             static_cast<unsigned short>(fineUnset ? 128 : c.AD_STEP),
             static_cast<unsigned short>(fineUnset ? 12683 : c.NUC_HIGH_fine),
             static_cast<unsigned short>(fineUnset ? 11683 : c.NUC_LOW_fine)};
    } else if (type2) {
        // Defaults for a block that could not be read or failed its checks. Type 2 includes the AD
        // step and fine NUC levels; type 1 has fine off, so its last three zeros are never
        // written.
        v = {false, 40, 16, 4, 37, 32, 12683, 11683, 0, 1, 8, 0, 0, true, 218, 21, 32, 116, true, 128, 12683, 11683};
    } else {
        v = {false, 35, 16, 3, 36, 32, 12683, 11683, 0, 1, 8, 0, 0, true, 66, 17, 104, 189, false, 0, 0, 0};
    }
    const int ret = applyGear(v);
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "ChangeGears ret=%d", ret);
        return ret;
    }
    // With defaults in use, c does not hold what was written, so it is not logged.
    if (valid && isDebug) {
        logConfig(c);
    }
    return 0;
}

void DetectorWrapper::logConfig(const SENSORCONFIG_STATUS &c)
{
    // Names and arguments are paired by position, so a field has to be added at the same place in
    // both lists.
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO,
        "ChangeGears Detect_Tmp=%d INT=%d Gain=%d Rasel=%d Hssd=%d NUC_Step=%d NUC_low=%d NUC_high=%d "
        "Vsk_ad_low=%d Vsk_ad_high=%d Vsk_Thres=%d gPorNmos=%d gStb_en=%d gStbNum=%d Ref_poll=%d Poll=%d "
        "NUCValue=%d GSK=%d VCM=%d VRD=%d RD_RC=%d PMOS_Loop_High=%d PMOS_Loop_Low=%d Rasel_Loop_High=%d "
        "Rasel_Loop_Low=%d NUC_HIGH_fine=%d NUC_LOW_fine=%d ADC_CALIB_NMIDDLE=%d SensorVersion=%#x AD_STEP=%d "
        "UseRegINTFlag=%d",
        c.Detect_Tmp, c.INT, c.Gain, c.Rasel, c.Hssd, c.NUC_Step, c.NUC_low, c.NUC_high, c.Vsk_ad_low,
        c.Vsk_ad_high, c.Vsk_Thres, c.gPorNmos, c.gStb_en, c.gStbNum, c.Ref_poll, c.Poll, c.NUCValue, c.GSK, c.VCM,
        c.VRD, c.RD_RC, c.PMOS_Loop_High, c.PMOS_Loop_Low, c.Rasel_Loop_High, c.Rasel_Loop_Low, c.NUC_HIGH_fine,
        c.NUC_LOW_fine, c.ADC_CALIB_NMIDDLE, c.SensorVersion, c.AD_STEP, c.UseRegINTFlag);
}

// Starts a NUC, holds it for kNucHoldMs and stops it. ITA_NUC_BEGIN is followed by ITA_NUC_END on
// both return paths, including a failed open, so a listener that pauses work on the first event is
// released again.
int DetectorWrapper::DoNUC()
{
    notify(ITA_NUC_BEGIN);
    if (open() != 0) {
        notify(ITA_NUC_END);
        return m_bus;
    }
    page(kPageMain);
    // Sets bits 0 and 1, while the stop below clears bit 0 alone. From 0x10 the register goes to
    // 0x13 and then to 0x12.
    write(kRegNucCtrl, static_cast<unsigned char>(read(kRegNucCtrl) | 0x03));
    const unsigned char started = read(kRegNucCtrl);
    if (isDebug) {
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "state nuc write start 0x%x.", started);
    }
    // There is nothing to wait for if the start did not reach the module.
    if (m_bus == 0) {
        porting_thread_sleep(kNucHoldMs);
    }
    write(kRegNucCtrl, static_cast<unsigned char>(read(kRegNucCtrl) & 0xFE));
    const unsigned char stopped = read(kRegNucCtrl);
    const int ret = close();
    notify(ITA_NUC_END);
    if (ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "DoNUC ret=%d", ret);
        return ret;
    }
    if (isDebug) {
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "state nuc write stop 0x%x.", stopped);
    }
    return 0;
}

int DetectorWrapper::SensorPerfectSet()
{
    // Uses fixed values and does not read the package. levels and fine are false, so GSK, VCM,
    // VRD, RC, the AD step and the fine NUC levels keep what the last gear change or bring-up gave
    // them, and m_range does not change.
    return applyGear({false, 40, 16, 3, 35, 32, 8500, 7000, 0, 1, 8, 0, 0, false, 0, 0, 0, 0, false, 0, 0, 0});
}
