/*
 * Turns detector settings into register accesses through the two SPI callbacks of the registry.
 * DetectorInit merges the fixed start-up values, the package's block and the computed frame period
 * into one table, which is written and then read back. ChangeGears later applies package values,
 * integration time, gain and resolution, and can finish with a NUC. Registers shared by several
 * fields go through updateReg, which reads before it writes, so those settings need both
 * callbacks. The clock stored by DetectorInit scales the integration counts, so it has to run
 * before the first gear change unless the clock is 8 MHz.
 */
#include "Brant120.h"

#include <cstdarg>
#include <cstdio>

#include "CorvelLog.h"
#include "porting.h"

namespace {
// A slower clock would give 0 whole MHz, and with that an integration count of 0 for every time.
constexpr int kMinClockHz = 1000000;
constexpr int kHzPerMHz = 1000000;
constexpr unsigned char kMaxGain = 7;
constexpr unsigned char kMaxRes = 15;
// Values of the package's detector block that go to 0x16/0x17 at every gear change.
constexpr int kBlockRes = 6;
constexpr int kBlockRes2 = 7;
// A detector block with this byte non-zero carries its own start-up values.
constexpr int kBlockValidByte = 20;
// Frame control entries of the start-up table (0x22, 0x23).
constexpr int kFrameLowIndex = 15;
// Both indices are positions in kStartupTable, so they must move along if entries are added or
// reordered there.
constexpr int kFrameHighIndex = 16;
// Gear used when a package leaves gain, integration and resolution all 0.
constexpr unsigned char kDefaultGain = 2;
constexpr unsigned char kDefaultIntegration = 44;
constexpr unsigned char kDefaultRes = 9;
}  // namespace

// The order matters beyond the writing: a package block replaces values by position, so its byte 6
// belongs to 0x16, byte 7 to 0x17 and byte 20 to 0xF1.
const DETECTOR_CONF Brant120::kStartupTable[kConfCount] = {
    {0x10, 0x2F}, {0x11, 0x00}, {0x12, 0x00}, {0x13, 0x00}, {0x14, 0x00}, {0x15, 0x01},
    {0x16, 0xC9}, {0x17, 0x80}, {0x18, 0x1D}, {0x19, 0x34}, {0x1A, 0x38}, {0x1B, 0x30},
    {0x1C, 0x0C}, {0x20, 0xFA}, {0x21, 0x00}, {0x22, 0xD0}, {0x23, 0x07}, {0x29, 0x5F},
    {0x2A, 0x30}, {0xF0, 0x6D}, {0xF1, 0x24},
};

// 8 MHz is assumed until DetectorInit stores the real clock, and nothing is logged until setLogger
// has been called.
Brant120::Brant120(ITA_REGISTRY *registry, int cameraID, ITARange range)
    : m_cameraID(cameraID),
      m_registry(registry),
      m_range(range),
      m_logger(nullptr),
      isDebug(false),
      m_clkMHz(8)
{
}

void Brant120::log(int level, const char *format, ...)
{
    // Failures and warnings always; transaction details only with debugging on.
    if (m_logger == nullptr || (level < LOG_LEVEL_WARN && !isDebug)) {
        return;
    }
    va_list args;
    va_start(args, format);
    m_logger->outputv(static_cast<LOG_LEVEL_T>(level), format, args);
    va_end(args);
}

int Brant120::sensorWriteReg(unsigned char reg, unsigned char value)
{
    if (m_registry == nullptr || m_registry->SPIWrite == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    unsigned char frame[3] = {kWriteCommand, reg, value};
    const int ret = m_registry->SPIWrite(m_cameraID, frame, 3, m_registry->userParam);
    log(LOG_LEVEL_INFO, "sensorWriteReg ret=%d", ret);
    return ret;
}

// A null value pointer is accepted when only the status matters. The output is zeroed first, so a
// caller without a registered callback gets 0 and not an old value.
int Brant120::sensorReadReg(unsigned char reg, unsigned char *value)
{
    if (value != nullptr) {
        *value = 0;
    }
    if (m_registry == nullptr || m_registry->SPITransmit == nullptr) {
        return ITA_HAL_UNREGISTER;
    }
    unsigned char tx[4] = {kReadCommand, reg, 0x00, 0x00};
    unsigned char rx[4] = {0, 0, 0, 0};
    const int ret = m_registry->SPITransmit(m_cameraID, tx, rx, 4, m_registry->userParam);
    if (value != nullptr) {
        *value = rx[3];
    }
    log(LOG_LEVEL_INFO, "sensorReadReg ret=%d %d %d", ret, reg, rx[3]);
    return ret;
}

// Stops at the first failing access and returns its code, which leaves the registers after it
// unwritten. The read-back starts only once the whole table is written, and a failing read fails
// the start-up too.
int Brant120::sensorRegInitial(const DETECTOR_CONF *table)
{
    for (int i = 0; i < kConfCount; ++i) {
        const int ret = sensorWriteReg(table[i].reg, table[i].value);
        if (ret != 0) {
            log(LOG_LEVEL_ERROR, "Brant120 WriteReg ret=%d", ret);
            return ret;
        }
    }
    // Read back for the log only: the module answers some registers with
    // status bits, so the values are not compared.
    for (int i = 0; i < kConfCount; ++i) {
        unsigned char value = 0;
        const int ret = sensorReadReg(table[i].reg, &value);
        if (ret != 0) {
            log(LOG_LEVEL_ERROR, "Brant120 ReadReg ret=%d", ret);
            return ret;
        }
        log(LOG_LEVEL_DEBUG, "Brant120 ReadReg i=%d addr=%x, data=%x", i, table[i].reg, value);
    }
    return 0;
}

// The two options are only logged. A clock that is refused leaves the stored m_clkMHz and the
// module untouched.
int Brant120::DetectorInit(int clockHz, unsigned char option0, unsigned char option1,
                           unsigned char fps, const DATA_DETECTOR *block)
{
    if (clockHz < kMinClockHz) {
        log(LOG_LEVEL_ERROR, "DetectorInit clkHz=%d %d %d %d %d", m_clkMHz, clockHz, option0, option1,
            fps);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    // Whole MHz only: 8,500,000 Hz is stored as 8, and integration counts are computed with that.
    m_clkMHz = clockHz / kHzPerMHz;
    log(LOG_LEVEL_INFO, "DetectorInit clkHz=%d %d %d %d %d", m_clkMHz, clockHz, option0, option1, fps);

    DETECTOR_CONF table[kConfCount];
    for (int i = 0; i < kConfCount; ++i) {
        table[i] = kStartupTable[i];
    }
    // Byte 20 serves twice: as the sign that the block is filled, and as the value for the last
    // entry, 0xF1.
    if (block != nullptr && block->ucRegister[kBlockValidByte] != 0) {
        for (int i = 0; i < kConfCount; ++i) {
            log(LOG_LEVEL_INFO, "DetectorInit %d %#x %#x %#x", i, table[i].reg, table[i].value,
                block->ucRegister[i]);
            table[i].value = block->ucRegister[i];
        }
    }
    // Frame period in units of 100 clocks.
    const int frameControl = fps == 0 ? 0 : clockHz / (fps * 100);
    // Set after the block has been merged, so the requested frame rate wins over the package's own
    // bytes. With 8,000,000 Hz and 40 fps the period is 8,000,000 / 4,000 = 2000 = 0x07D0, so 0xD0
    // goes to 0x22 and 0x07 to 0x23, the same as the table's defaults.
    table[kFrameLowIndex].value = static_cast<unsigned char>(frameControl & 0xFF);
    table[kFrameHighIndex].value = static_cast<unsigned char>((frameControl >> 8) & 0xFF);
    log(LOG_LEVEL_INFO, "DetectorInit frameControl=%d, %#x, %#x, %d, %d", frameControl,
        table[kFrameLowIndex].value, table[kFrameHighIndex].value, clockHz, fps);
    return sensorRegInitial(table);
}

int Brant120::updateReg(unsigned char reg, unsigned char clear, unsigned char set,
                        const char *errFormat, int step, const char *dataFormat)
{
    unsigned char value = 0;
    int ret = sensorReadReg(reg, &value);
    // Writing after a failed read would build on a value that was never received and destroy the
    // bits outside the field.
    if (ret != 0) {
        log(LOG_LEVEL_ERROR, errFormat, ret, step);
        return ret;
    }
    log(LOG_LEVEL_DEBUG, dataFormat, value);
    // Clear comes before set, so a field is replaced and its neighbours survive: gain 5 on 0x2F
    // gives (0x2F & 0x8F) | 0x50 = 0x5F.
    ret = sensorWriteReg(reg, static_cast<unsigned char>((value & ~clear) | set));
    if (ret != 0) {
        log(LOG_LEVEL_ERROR, errFormat, ret, step + 1);
    }
    return ret;
}

int Brant120::configGain(unsigned char gain)
{
    // A gain above 7 would spill into bit 7 once shifted, which is not part of the field.
    if (gain > kMaxGain) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    return updateReg(kRegGain, 0x70, static_cast<unsigned char>(gain << 4), "configGain ret=%d %d", 1,
                     "Brant120 configGain 0x10 data=%d");
}

int Brant120::configInt(unsigned short integration)
{
    // Integration time in clock periods of the module: microseconds x MHz.
    const auto count = static_cast<uint16_t>(m_clkMHz * integration);
    // At 8 MHz and 44 microseconds the count is 352 = 0x0160, sent as 0x60 and then 0x01. The
    // product has to fit 16 bits, which at 8 MHz allows up to 8191 microseconds. Both registers
    // are written whole, so no read is needed.
    int ret = sensorWriteReg(kRegIntLow, static_cast<unsigned char>(count & 0xFF));
    if (ret != 0) {
        log(LOG_LEVEL_ERROR, "configInt ret=%d 1", ret);
        return ret;
    }
    ret = sensorWriteReg(kRegIntHigh, static_cast<unsigned char>(count >> 8));
    if (ret != 0) {
        log(LOG_LEVEL_ERROR, "configInt ret=%d 2", ret);
        return ret;
    }
    log(LOG_LEVEL_DEBUG, "Brant120 configInt ret=%d", ret);
    return 0;
}

int Brant120::configRes(unsigned char res)
{
    if (res > kMaxRes) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    return updateReg(kRegRes, 0x0F, res, "configRes ret=%d %d", 1, "Brant120 configRes 0x16 data=%d");
}

// Each step runs only if the one before succeeded. The steps are numbered 1, 3 and 5 so that the
// number in the error line names the access: 4, for instance, is the write of 0x1B.
int Brant120::startNUC()
{
    int ret = updateReg(kRegNucRun, 0x01, 0x00, "startNUC ret=%d %d", 1,
                        "Brant120 startNUC 0x18 data=%d");
    if (ret == 0) {
        ret = updateReg(kRegNucEnable1, 0x00, 0x80, "startNUC ret=%d %d", 3,
                        "Brant120 startNUC 0x1B data=%d");
    }
    if (ret == 0) {
        ret = updateReg(kRegNucEnable2, 0x00, 0x80, "startNUC ret=%d %d", 5,
                        "Brant120 startNUC 0x1c data=%d");
    }
    return ret;
}

int Brant120::stopNUC()
{
    // Only the run bit is put back; bit 7 of 0x1B and 0x1C stays set.
    return updateReg(kRegNucRun, 0x00, 0x01, "stopNUC ret=%d %d", 1, "Brant120 stopNUC 0x18 data=%d");
}

void Brant120::notify(ITA_EVENT_TYPE event)
{
    if (m_registry != nullptr && m_registry->NotifyEvent != nullptr) {
        m_registry->NotifyEvent(m_cameraID, event, nullptr, m_registry->userParam);
    }
}

// Blocks the caller for at least 960 ms. There is no early return, so each begin event is followed
// by its end event, and stopNUC runs even when startNUC failed. The return value is 0 in either
// case.
int Brant120::DoNUC()
{
    notify(ITA_NUC_BEGIN);
    // Failures are logged by the steps; the NUC is best effort and the frame
    // cycle goes on with the previous correction.
    startNUC();
    porting_thread_sleep(kNucHalfWaitMs);
    stopNUC();
    porting_thread_sleep(kNucHalfWaitMs);
    notify(ITA_NUC_END);
    return 0;
}

// Returns 0 even when a register access fails; the setters' codes are not passed on. A gain above
// 7 or a resolution above 15 is refused by its setter and that field keeps what the register
// holds.
int Brant120::ChangeGears(ITARange range, unsigned char gain, unsigned char integration,
                          unsigned char res, const DATA_DETECTOR *block, bool doNUC)
{
    log(LOG_LEVEL_INFO, "Detector ChangeGears range=%d %d %d %d", range, gain, integration, res);
    // The defaults apply only when all three are 0. A gain of 0 beside a non-zero integration time
    // is a real setting and is kept.
    if (gain == 0 && integration == 0 && res == 0) {
        log(LOG_LEVEL_WARN, "Detector ChangeGears default %d %d %d", kDefaultGain, kDefaultIntegration,
            kDefaultRes);
        gain = kDefaultGain;
        integration = kDefaultIntegration;
        res = kDefaultRes;
    }
    m_range = range;
    if (block != nullptr) {
        // This replaces the whole of 0x16, including the upper nibble that configRes preserves.
        // With a block byte of 0xC9 and a resolution of 12 the register ends as 0xCC.
        sensorWriteReg(kRegRes, block->ucRegister[kBlockRes]);
        sensorWriteReg(kRegRes2, block->ucRegister[kBlockRes2]);
    }
    // configRes last: its nibble lands on the 0x16 value just written.
    configInt(integration);
    configGain(gain);
    configRes(res);
    if (doNUC) {
        DoNUC();
    }
    return 0;
}
