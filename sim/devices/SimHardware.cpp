/*
 * Connects the simulated devices to one detector model. A frame, register transfer, sensor
 * conversion or shutter movement starts in a device and comes back through a callback given in the
 * constructor, which takes m_lock before it touches the detector. install() puts the devices at
 * their paths and uninstall() takes them away. The file part writes the packages and the uptime
 * under the board's root.
 */
#include "SimHardware.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "board_dev.h"
#include "board_path.h"
#include "sim_board.h"

SimHardware::SimHardware()
    : m_pixels(SimFrameModel::PIXELS),
      m_capture([this](uint8_t *frame, size_t len) { renderCapture(frame, len); }),
      m_spi([this](const uint8_t *tx, uint8_t *rx, int len) {
          std::lock_guard<std::mutex> guard(m_lock);
          SimRegisterFile &regs = m_detector.registers();
          // A null rx marks a send-only transfer and selects the write path of the register file.
          return rx ? regs.spiTransfer(tx, rx, len) : regs.spiWrite(tx, len);
      }),
      m_adc([this](int input) { return inputCode(input); }),
      m_motor([this](bool closed) {
          std::lock_guard<std::mutex> guard(m_lock);
          m_detector.sensors().shutterControl(closed ? ITA_STATUS_CLOSE : ITA_STATUS_OPEN);
      })
{
    // The device measures its matrices at 0.5 m: the scene stands there.
    m_detector.frames().setSceneDistance(SCENE_DISTANCE_M);
}

SimHardware::~SimHardware() { uninstall(); }

void SimHardware::install()
{
    board_dev_install(SIM_VIDEO_DEVICE, &m_capture);
    board_dev_install(SIM_SPI_DEVICE, &m_spi);
    board_dev_install(SIM_I2C_DEVICE, &m_adc);
    sim_board_set_gpio_observer(&SimHardware::onGpio, this);
    m_installed = true;
}

void SimHardware::uninstall()
{
    // The destructor calls this too, so after an explicit uninstall it must leave the paths alone,
    // which may by then hold other devices.
    if (!m_installed)
        return;
    board_dev_install(SIM_VIDEO_DEVICE, nullptr);
    board_dev_install(SIM_SPI_DEVICE, nullptr);
    board_dev_install(SIM_I2C_DEVICE, nullptr);
    sim_board_set_gpio_observer(nullptr, nullptr);
    m_installed = false;
}

void SimHardware::onGpio(int gpio, int value, void *self)
{
    static_cast<SimHardware *>(self)->m_motor.onLine(gpio, value);
}

int16_t SimHardware::inputCode(int input)
{
    // The converter's callback calls this without holding m_lock, because a std::mutex cannot be
    // taken twice by one thread.
    std::lock_guard<std::mutex> guard(m_lock);
    const SimSensors::Temps t = m_detector.sensors().temps();
    switch (input) {
    case 0: return static_cast<int16_t>(SimSensors::thermistorCode(t.lens));
    case 1: return static_cast<int16_t>(SimSensors::fpaCode(t.fpa));
    case 2: return static_cast<int16_t>(SimSensors::thermistorCode(t.shutter));
    default: return 0;
    }
}

// Two zero header lines, then the pixels little-endian, as the module sends them.
void SimHardware::renderCapture(uint8_t *frame, size_t len)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_detector.renderFrame(m_pixels.data());
    std::memset(frame, 0, len);
    const size_t header = SimDetector::HEADER_LINES_BYTES;
    // Both bytes of a pixel must fit in len, so a short frame ends on a whole pixel. The cast
    // keeps the bit pattern of negative values: -2 is 0xFFFE and goes out as FE, then FF.
    for (size_t i = 0; i < m_pixels.size() && header + 2 * i + 1 < len; ++i) {
        const auto v = static_cast<uint16_t>(m_pixels[i]);
        frame[header + 2 * i] = static_cast<uint8_t>(v & 0xFF);
        frame[header + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
}

namespace {

bool write_file(const char *abs_path, const void *data, size_t len)
{
    const std::string path = board_path(abs_path);
    std::error_code ec;
    // An error here is not looked at by itself: without the directory the stream fails to open,
    // and the result below is false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(len));
    return static_cast<bool>(out);
}

}  // namespace

bool SimHardware::layoutRoot(double uptimeS)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::vector<uint8_t> &low = m_detector.packageBytes(ITA_INDUSTRY_LOW);
    const std::vector<uint8_t> &high = m_detector.packageBytes(ITA_INDUSTRY_HIGH);
    // The chain stops at the first file that fails, so later ones are then not written.
    return write_file(SIM_PACKAGE_LOW, low.data(), low.size()) &&
           write_file(SIM_PACKAGE_HIGH, high.data(), high.size()) && setUptime(uptimeS);
}

// Replaced by a rename: the frame thread reading the file in between must
// never see it empty (it ends the process on an unreadable uptime).
bool SimHardware::setUptime(double seconds)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.2f %.2f\n", seconds, seconds * 3.5);
    const std::string next = std::string(SIM_UPTIME_FILE) + ".next";
    std::error_code ec;
    // write_file closes its stream on return, so the text is out before the rename. The comma
    // operator makes the rename's error code the result.
    return write_file(next.c_str(), text, static_cast<size_t>(n)) &&
           (std::filesystem::rename(board_path(next.c_str()), board_path(SIM_UPTIME_FILE), ec), !ec);
}
