/*
 * Routes the library's C callbacks to one bench object, which travels through the registry as
 * userParam. Package requests are served from two in-memory files, SPI traffic goes to the
 * register file or to a selected flash, and sensor, shutter, I2C and curve requests go to their
 * own models. Register writes come back through a hook that can start a NUC in the frame model,
 * and later frames use the reference it took. The registry and the bench hold plain pointers, so
 * the bench and its attached modules must outlive their use by the library.
 */
#include "SimDetector.h"

#include <cstring>

#include "PackageWriter.h"
#include "porting.h"

namespace {

// Depends on userParam holding a SimDetector pointer, which each attach method stores.
SimDetector *bench(void *user) { return static_cast<SimDetector *>(user); }

// Why [offset, offset + length) of a stored package cannot be read or written
// (a missing package, a bad buffer or a span outside the file); 0 when it can.
int spanError(const std::vector<uint8_t> *file, const void *buffer, int offset, int length)
{
    if (file == nullptr) {
        return ITA_NO_PACKAGE;
    }
    // The sum is made in 64 bits so that a large offset plus length cannot wrap and slip past the
    // size test. For a file of 1000 bytes, offset 990 with length 10 passes and length 11 fails;
    // length 0 at offset 1000 is accepted.
    if (buffer == nullptr || offset < 0 || length < 0 ||
        static_cast<int64_t>(offset) + length > static_cast<int64_t>(file->size())) {
        return ITA_DATA_SIZE_ERROR;
    }
    return 0;
}

ITA_RESULT cbReadPackage(int, unsigned char *buffer, int offset, int length, ITA_RANGE range, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->readPackage(buffer, offset, length, range));
}

ITA_RESULT cbWritePackage(int, unsigned char *buffer, int offset, int length, ITA_RANGE range, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->writePackage(buffer, offset, length, range));
}

// The SPI bus: the module's flash while its select is held, else the registers.
ITA_RESULT cbSpiWrite(int, unsigned char *data, int length, void *user)
{
    SimSpiFlash *flash = bench(user)->flash();
    // The select state is tested on each transfer because flash and registers share the same
    // callbacks. With no flash attached, the bytes go to the registers.
    if (flash != nullptr && flash->selected()) {
        return static_cast<ITA_RESULT>(flash->spiWrite(data, length));
    }
    return static_cast<ITA_RESULT>(bench(user)->registers().spiWrite(data, length));
}

ITA_RESULT cbSpiTransfer(int, unsigned char *tx, unsigned char *rx, int length, void *user)
{
    SimSpiFlash *flash = bench(user)->flash();
    if (flash != nullptr && flash->selected()) {
        return static_cast<ITA_RESULT>(flash->spiTransfer(tx, rx, length));
    }
    return static_cast<ITA_RESULT>(bench(user)->registers().spiTransfer(tx, rx, length));
}

// Needs an attached flash, as the pointer is used without a test; attachFlash() sets it before
// registering this callback.
ITA_RESULT cbFlashSelect(int, void *user) { return static_cast<ITA_RESULT>(bench(user)->flash()->select()); }

ITA_RESULT cbFlashRelease(int, void *user) { return static_cast<ITA_RESULT>(bench(user)->flash()->deselect()); }

ITA_RESULT cbReadCurve(int, unsigned char *buffer, int bufferLen, int *length, ITA_FIELD_ANGLE lens, ITA_RANGE range,
                       int page, void *user)
{
    // The last argument tells the module which callback asked: false for this form, true for the
    // Ex form.
    return static_cast<ITA_RESULT>(bench(user)->tec()->readCurveData(buffer, bufferLen, length, lens, range, page, false));
}

ITA_RESULT cbReadCurveEx(int, unsigned char *buffer, int bufferLen, int *length, ITA_FIELD_ANGLE lens,
                         ITA_RANGE range, int page, void *, int, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->tec()->readCurveData(buffer, bufferLen, length, lens, range, page, true));
}

ITA_RESULT cbReadConfig(int, unsigned char *buffer, int bufferLen, int *length, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->tec()->readConfig(buffer, bufferLen, length));
}

ITA_RESULT cbI2COpen(int, unsigned char address, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->i2c()->open(address));
}

ITA_RESULT cbI2CClose(int, void *user) { return static_cast<ITA_RESULT>(bench(user)->i2c()->close()); }

ITA_RESULT cbI2CRead(int, unsigned char reg, unsigned char *value, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->i2c()->read(reg, value));
}

ITA_RESULT cbI2CWrite(int, unsigned char reg, unsigned char value, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->i2c()->write(reg, value));
}

ITA_RESULT cbSensor(int, ITA_TEMP_TYPE type, ITA_SENSOR_VALUE *kind, int *value, float *temp, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->sensors().getSensorTemp(type, kind, value, temp));
}

ITA_RESULT cbShutter(int, ITA_SHUTTER_STATUS status, void *user)
{
    return static_cast<ITA_RESULT>(bench(user)->sensors().shutterControl(status));
}

ITA_RESULT cbNotify(int, ITA_EVENT_TYPE event, void *, void *user)
{
    bench(user)->notifyEvent(event);
    return ITA_OK;
}

void cbOutputLog(int, const char *line, void *user)
{
    bench(user)->logLine(line);
}

// NUC bits of the module: 0x18 bit 0 (0 runs, 1 stops), enables 0x1B/0x1C bit 7.
constexpr uint8_t kRegNucRun = 0x18;
constexpr uint8_t kRegNucEnable1 = 0x1B;
constexpr uint8_t kRegNucEnable2 = 0x1C;

}  // namespace

SimDetector::SimDetector()
{
    // The hook captures this object's address. Copying is deleted in the class, so no second bench
    // can end up with a hook that reports to the first.
    m_regs.onWrite = [this](uint8_t a, uint8_t o, uint8_t n) { onRegisterWrite(a, o, n); };
    // Writing a package evaluates the model for every curve entry: the default
    // pair is made once per process.
    static const std::vector<uint8_t> low =
        mkpackage::write_package(mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW));
    static const std::vector<uint8_t> high =
        mkpackage::write_package(mkpackage::default_design(mkpackage::RANGE_INDUSTRY_HIGH));
    // Each bench takes its own copy of the shared defaults, so a package written or patched in one
    // test does not leak into the next bench.
    m_low = low;
    m_high = high;
    m_hasLow = m_hasHigh = true;
    m_frames.setDesigns(mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW),
                      mkpackage::default_design(mkpackage::RANGE_INDUSTRY_HIGH));
}

// Without notify, NotifyEvent keeps whatever the registry held. The SPI entries are the same
// functions attachFlash() installs, so the two calls may come in either order.
void SimDetector::attach(ITA_REGISTRY &registry, bool notify)
{
    registry.ReadPackageData = cbReadPackage;
    registry.WritePackageData = cbWritePackage;
    registry.SPIWrite = cbSpiWrite;
    registry.SPITransmit = cbSpiTransfer;
    registry.GetSensorTemp = cbSensor;
    registry.ShutterControl = cbShutter;
    if (notify) {
        registry.NotifyEvent = cbNotify;
    }
    registry.userParam = this;
}

void SimDetector::attachI2C(ITA_REGISTRY &registry, SimI2CDetector &module)
{
    m_i2c = &module;
    registry.I2COpen = cbI2COpen;
    registry.I2CClose = cbI2CClose;
    registry.I2CRead = cbI2CRead;
    registry.I2CWrite = cbI2CWrite;
    registry.userParam = this;
}

void SimDetector::attachFlash(ITA_REGISTRY &registry, SimSpiFlash &flash)
{
    m_flash = &flash;
    registry.SPIWrite = cbSpiWrite;
    registry.SPITransmit = cbSpiTransfer;
    registry.InternalFlashPrepare = cbFlashSelect;
    registry.InternalFlashDone = cbFlashRelease;
    registry.userParam = this;
}

void SimDetector::attachTec(ITA_REGISTRY &registry, SimTecModule &module, bool useEx)
{
    m_tec = &module;
    if (useEx) {
        // Clearing the plain entry leaves the Ex callback as the registry's source of curve pages.
        registry.ReadCurveData = nullptr;
        registry.ReadCurveDataEx = cbReadCurveEx;
    } else {
        registry.ReadCurveData = cbReadCurve;
    }
    registry.ReadConfig = cbReadConfig;
    registry.userParam = this;
}

void SimDetector::attachLog(ITA_REGISTRY &registry)
{
    registry.OutputLog = cbOutputLog;
    registry.userParam = this;
}

// Matches a substring of a single line; text spread over two lines is not found.
bool SimDetector::logged(const std::string &text) const
{
    for (const auto &l : m_logLines) {
        if (l.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void SimDetector::usePackages(const mkpackage::PackageDesign &low, const mkpackage::PackageDesign &high)
{
    m_low = mkpackage::write_package(low);
    m_high = mkpackage::write_package(high);
    m_hasLow = m_hasHigh = true;
    m_frames.setDesigns(low, high);
}

// Null stands for a removed file as well as an unknown range, and spanError() turns both into
// ITA_NO_PACKAGE.
std::vector<uint8_t> *SimDetector::packageFor(int range)
{
    // As the device's glue: ranges 0 and 1 read the low file, 2 the high file.
    if (range == ITA_HUMAN_BODY || range == ITA_INDUSTRY_LOW) {
        return m_hasLow ? &m_low : nullptr;
    }
    if (range == ITA_INDUSTRY_HIGH) {
        return m_hasHigh ? &m_high : nullptr;
    }
    return nullptr;
}

// Replaces the stored bytes alone: the frame model keeps its designs, so a test can serve a
// damaged package while the frames stay unchanged. Ranges other than the high one land in the low
// file.
void SimDetector::setPackageBytes(int range, std::vector<uint8_t> bytes)
{
    if (range == ITA_INDUSTRY_HIGH) {
        m_high = std::move(bytes);
        m_hasHigh = true;
    } else {
        m_low = std::move(bytes);
        m_hasLow = true;
    }
}

// Just the presence flag is cleared. The bytes stay reachable through packageBytes(), while reads
// and writes fail until setPackageBytes() or usePackages() restores the file.
void SimDetector::removePackage(int range)
{
    (range == ITA_INDUSTRY_HIGH ? m_hasHigh : m_hasLow) = false;
}

// Ignores the presence flags and returns the live buffer, so an edit made here shows in the next
// readPackage().
std::vector<uint8_t> &SimDetector::packageBytes(int range)
{
    return range == ITA_INDUSTRY_HIGH ? m_high : m_low;
}

int SimDetector::readPackage(unsigned char *buffer, int offset, int length, int range)
{
    std::vector<uint8_t> *file = packageFor(range);
    if (const int err = spanError(file, buffer, offset, length)) {
        return err;
    }
    std::memcpy(buffer, file->data() + offset, static_cast<size_t>(length));
    return 0;
}

int SimDetector::writePackage(const unsigned char *buffer, int offset, int length, int range)
{
    std::vector<uint8_t> *file = packageFor(range);
    // The file is opened for update: never created, never extended.
    if (const int err = spanError(file, buffer, offset, length)) {
        return err;
    }
    std::memcpy(file->data() + offset, buffer, static_cast<size_t>(length));
    return 0;
}

void SimDetector::notifyEvent(ITA_EVENT_TYPE event)
{
    m_events.push_back({porting_get_ms(), event});
}

void SimDetector::onRegisterWrite(uint8_t address, uint8_t oldValue, uint8_t newValue)
{
    // The module trims its offsets when the run bit returns to "stop" with
    // both NUC enables set.
    const bool stopped = address == kRegNucRun && (oldValue & 0x01) == 0 && (newValue & 0x01) != 0;
    // Needs the change from 0 to 1: a write taking 0x18 from 0x00 to 0x01 counts, while repeating
    // 0x01 does not. The enables are looked up at this moment, so they must already be set when
    // the run bit stops.
    if (stopped && (m_regs.reg(kRegNucEnable1) & 0x80) != 0 && (m_regs.reg(kRegNucEnable2) & 0x80) != 0) {
        // The new reference is the shutter's own temperature with the FPA's, whatever scene is
        // set.
        const SimSensors::Temps t = m_sensors.temps();
        m_frames.nuc(t.shutter, t.fpa);
    }
}

double SimDetector::frameRate() const
{
    // The period is low byte first: 0x60 in 0x22 and 0x09 in 0x23 give 2400, and at 6000000 Hz
    // that is 6000000 / 240000 = 25 frames per second. A zero period is caught below before it can
    // divide.
    const int period = m_regs.reg(0x22) | (m_regs.reg(0x23) << 8);
    return period == 0 ? 0.0 : static_cast<double>(m_clockHz) / (period * 100.0);
}

// The caller's buffer must hold SimFrameModel::PIXELS values, 120 x 90 = 10800. Rendering with
// noise on advances the model's random state, so two calls in a row differ.
void SimDetector::renderFrame(int16_t *pixels)
{
    const SimSensors::Temps t = m_sensors.temps();
    m_frames.render(m_regs, m_sensors.shutterClosed(), t.shutter, t.fpa, pixels);
}

std::vector<uint8_t> SimDetector::captureFrame()
{
    // Zero filling supplies the header lines, since the loop below writes from byte 480 on. The
    // whole buffer is 480 + 21600 = 22080 bytes.
    std::vector<uint8_t> bytes(CAPTURE_FRAME_BYTES, 0);
    std::vector<int16_t> pixels(SimFrameModel::PIXELS);
    renderFrame(pixels.data());
    for (int i = 0; i < SimFrameModel::PIXELS; ++i) {
        // Going through the unsigned type keeps the bit pattern of negative counts for the split:
        // -2 becomes 0xFFFE and is stored as 0xFE, 0xFF.
        const auto v = static_cast<uint16_t>(pixels[i]);
        bytes[HEADER_LINES_BYTES + 2 * i] = static_cast<uint8_t>(v & 0xFF);
        bytes[HEADER_LINES_BYTES + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return bytes;
}
