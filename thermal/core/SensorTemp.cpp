#include "SensorTemp.h"

#include <cmath>
#include <cstring>

#include "CorvelLog.h"

float SensorTemp::getTemp(short code) const
{
    if (m_productType != 0 && m_productType != 1)
        return 0.0f;
    // Thermistor curve of the module's shutter and lens sensors.
    const double x = code;
    return static_cast<float>(-4.0235e-11 * x * x * x + 1.218402729e-6 * x * x -
                              0.018218076216914 * x + 127.361304901973);
}

float SensorTemp::getFPATemp(short code) const
{
    const double x = code;
    if (m_productType == 0)
        return static_cast<float>((1.25 * x - 15800.0) / 100.0);
    if (m_productType == 1)
        return static_cast<float>(371.29 - 0.0201 * x);
    return 0.0f;
}

int SensorTemp::readOne(int cameraID, ITA_REGISTRY *registry, ITA_TEMP_TYPE type, float *target,
                        bool fpa, const char *failLog)
{
    // A callback that reports success without filling the outputs leaves the
    // parameter as it was.
    ITA_SENSOR_VALUE kind = ITA_TEMP_VALUE;
    int code = 0;
    float temp = *target;
    const int ret = registry->GetSensorTemp(cameraID, type, &kind, &code, &temp,
                                            registry->userParam);
    if (ret < 0) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, failLog, ret);
        return ret;
    }
    // The kind is read as a plain number: a callback may store any value there.
    int kindValue = 0;
    static_assert(sizeof(kind) == sizeof(kindValue));
    std::memcpy(&kindValue, &kind, sizeof kindValue);
    if (kindValue == ITA_TEMP_VALUE) {
        // A reading that is not a number would become a believable temperature
        // further on (a NaN shutter read 24.9 C): refused, the last one stays.
        if (!std::isfinite(temp)) {
            CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, failLog, ITA_INVALID_SENSOR_VALUE);
            return ITA_INVALID_SENSOR_VALUE;
        }
        *target = temp;
    } else if (kindValue == ITA_AD_VALUE) {
        *target = fpa ? getFPATemp(static_cast<short>(code)) : getTemp(static_cast<short>(code));
    }
    return ret;
}

int SensorTemp::getSensorTemp(int cameraID, ITA_REGISTRY *registry, Mt_Params *params)
{
    if (!registry || !registry->GetSensorTemp)
        return ITA_HAL_UNREGISTER;
    if (!params)
        return ITA_NULL_PTR_ERR;

    int ret = readOne(cameraID, registry, ITA_SHUTTER_TEMP, &params->realTimeShutterTemp, false,
                      "GetSensorShutterTemp %d");
    if (ret < 0)
        return ret;
    ret = readOne(cameraID, registry, ITA_LENS_TEMP, &params->realTimeLensTemp, false,
                  "GetSensorLensTemp %d");
    if (ret < 0)
        return ret;
    ret = readOne(cameraID, registry, ITA_FPA_TEMP, &params->realTimeFpaTemp, true,
                  "GetSensorFPATemp %d");
    if (ret < 0)
        return ret;

    const float fpa = params->realTimeFpaTemp;
    const float shutter = params->realTimeShutterTemp;
    const float lens = params->realTimeLensTemp;
    if (std::fabs(fpa - shutter) > SPREAD_WARNING || std::fabs(fpa - lens) > SPREAD_WARNING ||
        std::fabs(shutter - lens) > SPREAD_WARNING)
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "GetSensorTemp FpaTemp=%f ShutterTemp=%f LensTemp=%f", fpa,
                   shutter, lens);
    if (params->isDebug)
        CORVEL_LOG(m_logger, LOG_LEVEL_DEBUG, "GetSensor Fpa=%f Shutter=%f Lens=%f", fpa, shutter, lens);
    return ret;
}
