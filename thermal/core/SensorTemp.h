#pragma once
// Shutter, lens and focal-plane-array temperatures through the GetSensorTemp
// callback, converted from raw converter codes with the formulas of the
// detector modules of product types 0 and 1.
#include "ITADTD.h"
#include "Mt_Params.h"

class CorvelLog;

class SensorTemp {
public:
    // Two readings further apart than this point at a broken sensor or converter.
    static constexpr float SPREAD_WARNING = 15.0f;

    explicit SensorTemp(ITAProductType type) : m_productType(type) {}

    void setProductType(ITAProductType type) { m_productType = type; }
    void setLogger(CorvelLog *logger) { m_logger = logger; }

    // Reads shutter, lens and FPA in that order into the measurement parameters.
    // Returns the FPA reading's result (zero or positive) or the first negative one.
    int getSensorTemp(int cameraID, ITA_REGISTRY *registry, Mt_Params *params);

    // Shutter and lens converter code to degrees C.
    float getTemp(short code) const;
    // FPA converter code to degrees C.
    float getFPATemp(short code) const;

private:
    int readOne(int cameraID, ITA_REGISTRY *registry, ITA_TEMP_TYPE type, float *target,
                bool fpa, const char *failLog);

    ITAProductType m_productType;
    CorvelLog *m_logger = nullptr;
};
