/*
 * Joins a simulated lens, an EEPROM and a scene behind the library's callbacks. Drive calls go to
 * the lens, and each position it reports back is rendered by the scene and passed to the frame
 * sink.
 */
#include "SimMotorFocus.h"

SimMotorFocus::SimMotorFocus(SimDcLens::Config lens, SimFocusScene::Config scene, SimDcLens::Clock clock)
    : m_lens(lens, std::move(clock)), m_scene(scene)
{
    // Captures this, so the object must stay at its address. The frame is local: a sink that needs
    // it after the call must copy it.
    m_lens.onMoved([this](double position) {
        if (m_sink) {
            const std::vector<short> frame = m_scene.render(position);
            m_sink(frame.data(), m_scene.config().width, m_scene.config().height);
        }
    });
}

void SimMotorFocus::attach(ITA_REGISTRY &registry)
{
    registry.PWMDrive = [](int, int duty, int enable, void *user) -> ITA_RESULT {
        static_cast<SimMotorFocus *>(user)->m_lens.pwmDrive(duty, enable);
        return ITA_OK;
    };
    registry.EEPROMRead = [](int, unsigned short address, unsigned char *value, void *user) -> ITA_RESULT {
        return static_cast<SimMotorFocus *>(user)->m_eeprom.read(address, value) == 0 ? ITA_OK : ITA_I2C_ERROR;
    };
    registry.EEPROMWrite = [](int, unsigned short address, unsigned char value, void *user) -> ITA_RESULT {
        return static_cast<SimMotorFocus *>(user)->m_eeprom.write(address, value) == 0 ? ITA_OK : ITA_I2C_ERROR;
    };
    registry.userParam = this;
}
