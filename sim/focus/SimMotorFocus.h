#pragma once
// The motor-lens focus bench: a DC lens, its parameter EEPROM and a scene,
// behind the PWMDrive, EEPROMRead and EEPROMWrite callbacks of the library's
// registry (userParam = this). Each time the motor stops, the frame the lens
// now sees is handed to the frame sink, as the camera would deliver one while
// the lens settles.
#include <functional>

#include "ITADTD.h"
#include "SimDcLens.h"
#include "SimEeprom.h"
#include "SimFocusScene.h"

class SimMotorFocus {
public:
    using FrameSink = std::function<void(const short *frame, int width, int height)>;

    SimMotorFocus(SimDcLens::Config lens, SimFocusScene::Config scene, SimDcLens::Clock clock);

    void attach(ITA_REGISTRY &registry);
    void onFrame(FrameSink sink) { m_sink = std::move(sink); }

    SimDcLens &lens() { return m_lens; }
    SimEeprom &eeprom() { return m_eeprom; }
    const SimFocusScene &scene() const { return m_scene; }

private:
    SimDcLens m_lens;
    SimEeprom m_eeprom;
    SimFocusScene m_scene;
    FrameSink m_sink;
};
