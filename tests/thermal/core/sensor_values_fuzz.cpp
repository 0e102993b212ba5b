// Random sensor, calibration-parameter and scene values through the registry
// callbacks into the sensor reader, the measurement and the frame cycle of a
// whole instance on the simulated module. Nothing may crash, and no
// temperature that is not a number may be reported as a success.
//
// Input, taken value by value (zeros once used up): from the front, for every
// reading of GetSensorTemp, a result byte, a kind (int32), a code (int16) and a
// temperature (float); from the back, the 18 answers of ReadCalibrateParam
// (result byte, float) and a scene block (length byte, then that many bytes
// laid over the measurement record). A result byte's low bits choose success
// (0), a failure, or the raw code handed back as the result.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ITADTD.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "SimFrameModel.h"
#include "instance_fuzz.h"

namespace {

instance_fuzz::Input *g_input = nullptr;

int answerResult(uint8_t selector, int code)
{
    switch (selector & 3) {
    case 1:
        return ITA_READ_SENSOR_ERROR;
    case 2:
        return code;  // as the device's glue does: the raw reading as the result
    default:
        return ITA_OK;
    }
}

ITA_RESULT fuzzSensor(int, ITA_TEMP_TYPE, ITA_SENSOR_VALUE *kind, int *code, float *temp, void *)
{
    const uint8_t selector = g_input->take<uint8_t>();
    const int32_t kindValue = g_input->take<int32_t>();
    const int16_t raw = g_input->take<int16_t>();
    const float value = g_input->take<float>();
    std::memcpy(kind, &kindValue, sizeof kindValue);
    *code = raw;
    *temp = value;
    return static_cast<ITA_RESULT>(answerResult(selector, raw));
}

ITA_RESULT fuzzCalibrateParam(int, ITA_RANGE, ITA_CALIBRATE_TYPE, float *value, void *)
{
    const uint8_t selector = g_input->takeBack<uint8_t>();
    *value = g_input->takeBack<float>();
    return (selector & 1) ? ITA_READ_CALIBRATE_ERROR : ITA_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    instance_fuzz::Input input(data, size);
    g_input = &input;
    porting_test::ScopedVirtualClock clock;
    ITA_REGISTRY registry = instance_fuzz::moduleRegistry();
    registry.GetSensorTemp = fuzzSensor;
    registry.ReadCalibrateParam = fuzzCalibrateParam;
    const HANDLE_T h = instance_fuzz::startInstance(ITA_X16, ITA_INDUSTRY_LOW, &registry);

    std::vector<uint8_t> scene(input.takeBack<uint8_t>());
    for (uint8_t &b : scene) {
        b = input.takeBack<uint8_t>();
    }
    Mt_Params *params = instanceOf(h)->measurement()->getMtParams();
    std::vector<uint8_t> record(reinterpret_cast<uint8_t *>(params), reinterpret_cast<uint8_t *>(params + 1));
    if (!scene.empty()) {
        std::memcpy(record.data(), scene.data(), std::min(scene.size(), record.size()));
    }
    instanceOf(h)->measurement()->setMtParams(record.data(), static_cast<int>(record.size()));

    // Past the first NUC; a second apart, so every frame reads the sensors.
    // Without a result record a frame runs the whole cycle but the picture,
    // which these values do not reach.
    std::vector<int16_t> pixels;
    for (int i = 0; i < 14 && !input.done(); ++i) {
        pixels = instance_fuzz::moduleFrame();
        ITA_ISP(h, reinterpret_cast<unsigned char *>(pixels.data()), SimFrameModel::PIXELS * 2, nullptr);
        porting_test::advanceVirtualClock(1'000'000);
        instance_fuzz::checkTemperatures(h, instance_fuzz::moduleFrame().data(), 120, 90);
    }
    ITA_Uninit(h);
    g_input = nullptr;
    return 0;
}
