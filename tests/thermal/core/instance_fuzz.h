#pragma once
// Shared by the fuzz targets that drive a whole library instance on the
// simulated module: the input as a stream of values, and the check that no
// temperature is reported as a success unless it is a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ITADTD.h"
#include "ITAHandle.h"
#include "ITAWrapper.h"
#include "MTBase.h"
#include "SimDetector.h"
#include "SimFrameModel.h"

namespace instance_fuzz {

// The simulated module, made once (its packages come from a physical model,
// far slower than a run); every run starts from its register reset.
inline SimDetector &module()
{
    static SimDetector *bench = new SimDetector();
    bench->registers().reset();
    bench->registers().clearLog();
    bench->sensors().clearShutterLog();
    return *bench;
}

// A frame of the module, rendered once; each use gets a fresh copy.
inline std::vector<int16_t> moduleFrame()
{
    static const std::vector<int16_t> frame = [] {
        std::vector<int16_t> f(SimFrameModel::PIXELS);
        module().renderFrame(f.data());
        return f;
    }();
    return frame;
}

// The fuzz input taken value by value from its front and from its back (two
// streams that meet); zeros once it is used up.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_end(size) {}
    template <typename T>
    T take()
    {
        T v{};
        const size_t n = m_end - m_pos < sizeof v ? m_end - m_pos : sizeof v;
        std::memcpy(&v, m_data + m_pos, n);
        m_pos += n;
        return v;
    }
    template <typename T>
    T takeBack()
    {
        T v{};
        const size_t n = m_end - m_pos < sizeof v ? m_end - m_pos : sizeof v;
        m_end -= n;
        std::memcpy(&v, m_data + m_end, n);
        return v;
    }
    bool done() const { return m_pos >= m_end; }

private:
    const uint8_t *m_data;
    size_t m_pos = 0;
    size_t m_end;
};

// Lines of the instance's logger go nowhere (no log file per run).
inline void ignoreLog(int, const char *, void *) {}

// The module's callbacks (and no log output) in a table the caller may change
// further before it is registered.
inline ITA_REGISTRY moduleRegistry()
{
    ITA_REGISTRY registry{};
    module().attach(registry);
    registry.OutputLog = ignoreLog;
    return registry;
}

// An instance of the 120 x 90 module, registered and its detector configured
// (each step may fail: the caller goes on as the device would).
inline HANDLE_T startInstance(ITAMode mode, ITARange range, ITA_REGISTRY *registry)
{
    const HANDLE_T h = ITA_Init(mode, range, 120, 90, 1);
    if (h == 0) {
        __builtin_trap();
    }
    ITA_Register(h, registry);
    ITA_ConfigureDetector(h, 6000000);
    return h;
}

inline void requireNumber(float v)
{
    if (!std::isfinite(v)) {
        __builtin_trap();
    }
}

// Every temperature the instance hands out with a success: point conversions
// of telling raw values, both matrix methods over a 16 x 12 block from the
// middle of the 16-bit image, the ambient and FPA readings and the parameter
// report.
inline void checkTemperatures(HANDLE_T handle, const short *image, int width, int height)
{
    MTBase *mt = instanceOf(handle)->measurement();
    const short values[] = {-32768, -2000, -1024, 0, 1000, 15359, 16000, 32767, image[width * height / 2]};
    for (short v : values) {
        float t = 0.0f;
        if (mt->calcTempByY16(v, &t) == ITA_OK) {
            requireNumber(t);
        }
        if (ITA_MeasureTempPoint(handle, v, &t) == ITA_OK) {
            requireNumber(t);
        }
    }
    constexpr int kW = 16, kH = 12;
    std::vector<short> block(kW * kH);
    for (int r = 0; r < kH; ++r) {
        std::memcpy(&block[r * kW], image + (height / 2 - kH / 2 + r) * width + width / 2 - kW / 2, kW * sizeof(short));
    }
    std::vector<float> matrix(block.size());
    for (ITAMatrixType type : {ITA_NORMAL_MATRIX, ITA_FAST_MATRIX}) {
        if (mt->calcTempMatrix(block.data(), kW, kH, 0.5f, 0, 0, kW, kH, type, matrix.data()) == ITA_OK) {
            for (float t : matrix) {
                requireNumber(t);
            }
        }
        if (ITA_MeasureTempMatrix(handle, block.data(), kW, kH, 0, 0, kW, kH, 0.5f, type, matrix.data(),
                                  kW * kH) == ITA_OK) {
            for (float t : matrix) {
                requireNumber(t);
            }
        }
    }
    for (ITAMCType op : {ITA_GET_ENVIRON, ITA_GET_FPA_TEMP}) {
        float t = 0.0f;
        if (mt->parametersControl(op, &t) == ITA_OK) {
            requireNumber(t);
        }
    }
    ITA_PARAM_INFO info{};
    if (ITA_GetParamInfo(handle, &info) == ITA_OK) {
        for (float t : {info.orinalShutterTemp, info.currentShutterTemp, info.realTimeShutterTemp,
                        info.realTimeLensTemp, info.currentLensTemp, info.realTimeFpaTemp}) {
            requireNumber(t);
        }
    }
}

}  // namespace instance_fuzz
