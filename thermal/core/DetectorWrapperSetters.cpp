// Register setters of the I2C detector and the bus access they share.
#include <algorithm>

#include "CorvelLog.h"
#include "DetectorWrapper.h"

namespace {
// The limits are unsigned short like the setters' arguments, because std::min deduces a single
// type from both and would not compile with an int limit.
constexpr unsigned short kByteMax = 0xFF;
constexpr unsigned short kMaxInt = 60;
constexpr unsigned short kMaxHssd = 31;
constexpr unsigned short kMaxGain = 7;
// One less than the 40 bits of the five registers: the last of them takes seven.
constexpr unsigned short kMaxRaselOnes = 39;
// Registers of the setters (page 0xA8 unless said).
constexpr unsigned char kRegGctiaLow = 0x2D;
// The count has two registers since it can pass 255, for example 404 - 4 * 20 = 324 = 0x144, which
// goes out as 0x44 low and 0x01 high.
constexpr unsigned char kRegGctiaHigh = 0x2E;
constexpr unsigned char kRegGain = 0x28;
constexpr unsigned char kRegVcm = 0x35;
constexpr unsigned char kRegNucHighLow = 0x41;   // 0x42 high byte
constexpr unsigned char kRegNucLowLow = 0x43;    // 0x44 high byte
constexpr unsigned char kRegFineHighLow = 0x45;  // 0x46 high byte
constexpr unsigned char kRegFineLowLow = 0x47;   // 0x48 high byte
constexpr unsigned char kRegNucAll = 0x49;
constexpr unsigned char kRegNucCtrl = 0x40;
// The same address as kRegNucCtrl; only the selected page tells them apart, so a setter that
// stayed on page 0xA9 would turn a later NUC control write into an RC write.
constexpr unsigned char kRegRc = 0x40;           // page 0xA9
// Page 0xAB.
constexpr unsigned char kRegAdStep = 0x05;
constexpr unsigned char kRegNucStep = 0x07;
constexpr unsigned char kRegPnmos = 0x0C;
constexpr unsigned char kRegGsk = 0x0F;
constexpr unsigned char kRegHssd = 0x12;
constexpr unsigned char kRegRefPoll = 0x13;
constexpr unsigned char kRegPoll = 0x14;
constexpr unsigned char kRegRaselFirst = 0x1B;   // filled downwards to 0x17
constexpr unsigned char kRegRaselLast = 0x17;
constexpr unsigned char kRegPnmosLoop = 0x1C;
constexpr unsigned char kRegVrd = 0x1F;
}  // namespace

std::atomic<int> g_sensorType{2};

// All four callbacks are required together, so a partly filled registry fails at open() rather
// than halfway through a register sequence.
bool DetectorWrapper::hasBus() const
{
    const ITA_REGISTRY *r = m_registry;
    return r != nullptr && r->I2COpen != nullptr && r->I2CClose != nullptr && r->I2CRead != nullptr &&
           r->I2CWrite != nullptr;
}

void DetectorWrapper::write(unsigned char reg, unsigned char value)
{
    // The sticky result lets a setter list its writes without testing each one: the first failure
    // silences the rest and is what the setter returns.
    if (m_bus != 0) {
        return;
    }
    m_bus = hasBus() ? m_registry->I2CWrite(m_cameraID, reg, value, m_registry->userParam) : ITA_HAL_UNREGISTER;
    if (m_bus != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "I2CWrite failed. addr=0x%x val=0x%x ret=%d", reg, value, m_bus);
    }
}

// A failed read returns 0, and a setter that merges this into a new value does no harm with it:
// m_bus is then set, so the write that follows is skipped.
unsigned char DetectorWrapper::read(unsigned char reg)
{
    unsigned char value = 0;
    if (m_bus != 0) {
        return 0;
    }
    m_bus = hasBus() ? m_registry->I2CRead(m_cameraID, reg, &value, m_registry->userParam) : ITA_HAL_UNREGISTER;
    if (m_bus != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "I2CRead failed. addr=0x%x ret=%d", reg, m_bus);
        return 0;
    }
    return value;
}

int DetectorWrapper::open()
{
    // The assignment also drops whatever failure the previous operation left, which starts a new
    // one with a clean result.
    m_bus = hasBus() ? m_registry->I2COpen(m_cameraID, kDeviceAddress, m_registry->userParam) : ITA_HAL_UNREGISTER;
    if (m_bus != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "I2COpen failed. ret=%d", m_bus);
    }
    return m_bus;
}

int DetectorWrapper::close()
{
    // The close is sent even after a failure, as it does not look at m_bus first. A failure of the
    // close itself counts only when nothing failed before it.
    const int ret = hasBus() ? m_registry->I2CClose(m_cameraID, m_registry->userParam) : ITA_HAL_UNREGISTER;
    if (m_bus == 0 && ret != 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "I2CClose failed. ret=%d", ret);
        m_bus = ret;
    }
    return m_bus;
}

// The integration count: the module counts down from 64 steps at 12 MHz; other
// clocks take it from 404.
int DetectorWrapper::Sensor_INT_Set(unsigned short value)
{
    // Each setter starts again from 0, so a caller has to test every return before going on: the
    // next setter would wipe the failure and close() could no longer report it.
    m_bus = 0;
    const int n = std::min(value, kMaxInt);
    // With value 20 this gives 4 * 44 = 176 at 12 MHz and 404 - 80 = 324 at another clock. Values
    // above 60 count as 60, which keeps the count at 16 or 164 at the least. A longer integration
    // means a smaller count.
    const int g = m_clockHz == kClock12MHz ? 4 * (64 - n) : 404 - 4 * n;
    page(kPageMain);
    write(kRegGctiaLow, static_cast<unsigned char>(g & 0xFF));
    write(kRegGctiaHigh, static_cast<unsigned char>(g >> 8));
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, m_clockHz == kClock12MHz ? "12MHZ Sensor_INT_Set value=%d gctia=%d"
                                                 : "6MHZ Sensor_INT_Set value=%d gctia=%d",
        value, g);
    return m_bus;
}

int DetectorWrapper::Sensor_NValue_Set(unsigned short value)
{
    m_bus = 0;
    // The value is the count itself and goes to the same two registers as Sensor_INT_Set, so the
    // later of the two calls wins. The 148 is the difference between the two bases there, 404 -
    // 256: N 176 gives 176 or 324, the same counts as integration 20.
    const int g = std::min(value, kByteMax) + (m_clockHz == kClock12MHz ? 0 : 148);
    page(kPageMain);
    write(kRegGctiaLow, static_cast<unsigned char>(g & 0xFF));
    write(kRegGctiaHigh, static_cast<unsigned char>(g >> 8));
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, m_clockHz == kClock12MHz ? "12MHZ Sensor_NValue_Set value=%d gctia=%d"
                                                 : "6MHZ Sensor_NValue_Set value=%d gctia=%d",
        value, g);
    return m_bus;
}

int DetectorWrapper::Sensor_gHssd_Set(unsigned short value)
{
    m_bus = 0;
    page(kPageAnalog);
    const unsigned char old = read(kRegHssd);
    // The upper three bits of the register are kept and the value takes the lower five. With 0xA7
    // in the register and a value of 40, cut to 31, the result is 0xA0 | 0x1F = 0xBF.
    write(kRegHssd, static_cast<unsigned char>((old & 0xE0) | std::min(value, kMaxHssd)));
    // The value read is dropped, but a failure of this read still becomes the setter's result.
    read(kRegHssd);
    page(kPageMain);
    return m_bus;
}

int DetectorWrapper::Sensor_Gain_Set(unsigned short value)
{
    m_bus = 0;
    page(kPageMain);
    write(kRegGain, static_cast<unsigned char>(std::min(value, kMaxGain)));
    return m_bus;
}

// `ones` set bits counted from bit 0 of 0x1B: 0x1B..0x18 hold 8 each, 0x17 the
// last 7. Registers past the one the count ends in are left alone.
int DetectorWrapper::Sensor_gRaSel(unsigned short ones)
{
    if (ones > kMaxRaselOnes) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "Sensor_gRaSel value=%d ret=%d", ones, ITA_ARG_OUT_OF_RANGE);
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_bus = 0;
    page(kPageAnalog);
    // Index of the register the count ends in, 0 to 4. For 20 it is 2: 0x1B and 0x1A get 0xFF and
    // 0x19 gets (1 << 4) - 1 = 0x0F. For 16 it is also 2, and 0x19 is written as 0; a count of 0
    // clears 0x1B.
    const int last = ones / 8;
    for (int i = 0; i <= last; ++i) {
        const auto reg = static_cast<unsigned char>(kRegRaselFirst - i);
        write(reg, i < last ? 0xFF : static_cast<unsigned char>((1u << (ones % 8)) - 1));
        // Reached only by counts from 32 up; the read serves for its failure, not its value.
        if (reg == kRegRaselLast) {
            read(reg);
        }
    }
    page(kPageMain);
    return m_bus;
}

int DetectorWrapper::Sensor_NUCParamSet(unsigned short step, unsigned short high, unsigned short low)
{
    // Only the step has to fit one register; high and low are split over two each and take any
    // 16-bit value. The test comes before m_bus is reset, so close() knows nothing of this refusal
    // and the caller must carry the code itself.
    if (step > kByteMax) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_bus = 0;
    page(kPageAnalog);
    write(kRegNucStep, static_cast<unsigned char>(step));
    page(kPageMain);
    // A high of 0x1234 puts 0x12 into 0x42 and then 0x34 into 0x41.
    write(kRegNucHighLow + 1, static_cast<unsigned char>(high >> 8));
    write(kRegNucHighLow, static_cast<unsigned char>(high & 0xFF));
    write(kRegNucLowLow + 1, static_cast<unsigned char>(low >> 8));
    write(kRegNucLowLow, static_cast<unsigned char>(low & 0xFF));
    return m_bus;
}

int DetectorWrapper::Sensor_PNMOS_Set(unsigned short flag, unsigned short enable, unsigned short number)
{
    m_bus = 0;
    page(kPageAnalog);
    // The enable flag becomes bit 7 and the number the low four bits: enable 1 with number 5 gives
    // 0x85. The register is written whole, without keeping old bits.
    write(kRegPnmos, static_cast<unsigned char>(((enable << 7) & 0x80) | (number & 0x0F)));
    write(kRegPnmosLoop, flag != 0 ? 8 : 2);
    page(kPageMain);
    return m_bus;
}

int DetectorWrapper::Sensor_Poll_Set(unsigned short value)
{
    m_bus = 0;
    page(kPageAnalog);
    // Read first so that the upper four bits, which are not part of this setting, go back
    // unchanged.
    const unsigned char old = read(kRegPoll);
    write(kRegPoll, static_cast<unsigned char>((old & 0xF0) | (value & 0x0F)));
    page(kPageMain);
    return m_bus;
}

int DetectorWrapper::Sensor_REF_POLL(unsigned short value)
{
    m_bus = 0;
    page(kPageAnalog);
    // As in Sensor_Poll_Set, but here the upper three bits are the ones preserved.
    const unsigned char old = read(kRegRefPoll);
    write(kRegRefPoll, static_cast<unsigned char>((old & 0xE0) | (value & 0x1F)));
    page(kPageMain);
    return m_bus;
}

// A register that takes the value as it is: a value above a byte is not cut.
int DetectorWrapper::setByte(const char *name, unsigned char pageValue, unsigned char reg, unsigned short value)
{
    if (value > kByteMax) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "%s value=%d ret=%d", name, value, ITA_ARG_OUT_OF_RANGE);
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_bus = 0;
    page(pageValue);
    write(reg, static_cast<unsigned char>(value));
    // A register on the main page needs no second page select, since the module is already where
    // the setter has to leave it.
    if (pageValue != kPageMain) {
        page(kPageMain);
    }
    return m_bus;
}

int DetectorWrapper::Sensor_VCM_Set(unsigned short value) { return setByte("Sensor_VCM_Set", kPageMain, kRegVcm, value); }
int DetectorWrapper::Sensor_VRD_Set(unsigned short value) { return setByte("Sensor_VRD_Set", kPageAnalog, kRegVrd, value); }
int DetectorWrapper::Sensor_RC_Set(unsigned short value) { return setByte("Sensor_RC_Set", kPageAdc, kRegRc, value); }
int DetectorWrapper::Sensor_Gsk_Set(unsigned short value) { return setByte("Sensor_Gsk_Set", kPageAnalog, kRegGsk, value); }
int DetectorWrapper::Sensor_Ad_Step_Set(unsigned short value)
{
    return setByte("Sensor_Ad_Step_Set", kPageAnalog, kRegAdStep, value);
}

int DetectorWrapper::NUC_Fine_Set(unsigned short high, unsigned short low)
{
    m_bus = 0;
    page(kPageMain);
    // Same byte order as Sensor_NUCParamSet, and no range test, as each pair of registers holds
    // all 16 bits.
    write(kRegFineHighLow + 1, static_cast<unsigned char>(high >> 8));
    write(kRegFineHighLow, static_cast<unsigned char>(high & 0xFF));
    write(kRegFineLowLow + 1, static_cast<unsigned char>(low >> 8));
    write(kRegFineLowLow, static_cast<unsigned char>(low & 0xFF));
    return m_bus;
}

int DetectorWrapper::SetNucAll(unsigned short value)
{
    if (value > kByteMax) {
        return ITA_ARG_OUT_OF_RANGE;
    }
    m_bus = 0;
    page(kPageMain);
    write(kRegNucAll, static_cast<unsigned char>(value));
    // The value is in its register before bit 0x10 of the control register is set. The other
    // control bits are read and written back, and if that read fails the control register is not
    // touched.
    const unsigned char old = read(kRegNucCtrl);
    write(kRegNucCtrl, static_cast<unsigned char>(old | 0x10));
    return m_bus;
}
