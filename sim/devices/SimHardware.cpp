#include "SimHardware.h"

#include <cstring>

#include "board_dev.h"
#include "sim_board.h"

SimHardware::SimHardware()
    : m_pixels(SimFrameModel::PIXELS),
      m_capture([this](uint8_t *frame, size_t len) { renderCapture(frame, len); }),
      m_spi([this](const uint8_t *tx, uint8_t *rx, int len) {
          std::lock_guard<std::mutex> guard(m_lock);
          SimRegisterFile &regs = m_detector.registers();
          return rx ? regs.spiTransfer(tx, rx, len) : regs.spiWrite(tx, len);
      }),
      m_adc([this](int input) { return inputCode(input); }),
      m_motor([this](bool closed) {
          std::lock_guard<std::mutex> guard(m_lock);
          m_detector.sensors().shutterControl(closed ? ITA_STATUS_CLOSE : ITA_STATUS_OPEN);
      })
{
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
    for (size_t i = 0; i < m_pixels.size() && header + 2 * i + 1 < len; ++i) {
        const auto v = static_cast<uint16_t>(m_pixels[i]);
        frame[header + 2 * i] = static_cast<uint8_t>(v & 0xFF);
        frame[header + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
}
