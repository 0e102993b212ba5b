#include "SimFrameModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int kHzPerMHz = 1000000;

// The air model: the reference lens's distance fit of the industrial low range
// (A1, A2, B1, B2, C1, C2 of (A1 d + A2) T^2 + (B1 d + B2) T + C1 d + C2). An
// instance opened in the low range keeps that fit after a range change, so the
// device reads both ranges through it.
constexpr double kAirFit[6] = {-0.000115399, 0.000189614, 0.0535147861, 0.914778352, -1.92038238, 3.08537054};

int regGain(const SimRegisterFile &regs) { return (regs.reg(0x10) >> 4) & 0x07; }
int regRes(const SimRegisterFile &regs) { return regs.reg(0x16) & 0x0F; }
int regIntegration(const SimRegisterFile &regs) { return regs.reg(0x20) | (regs.reg(0x21) << 8); }
}  // namespace

SimFrameModel::SimFrameModel()
    : m_low(mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW)),
      m_high(mkpackage::default_design(mkpackage::RANGE_INDUSTRY_HIGH)),
      m_scene(PIXELS, static_cast<float>(REFERENCE_BEFORE_NUC)),
      m_pattern(PIXELS, 0.0),
      m_trim(PIXELS, 0.0)
{
}

void SimFrameModel::setDesigns(const mkpackage::PackageDesign &low, const mkpackage::PackageDesign &high)
{
    m_low = low;
    m_high = high;
}

void SimFrameModel::setUniformScene(double tempC)
{
    std::fill(m_scene.begin(), m_scene.end(), static_cast<float>(tempC));
}

void SimFrameModel::setScene(const std::vector<float> &temps)
{
    if (temps.size() == m_scene.size()) {
        m_scene = temps;
    }
}

double SimFrameModel::apparentFarTemp(const mkpackage::PackageDesign &design, double tempC, double metres)
{
    const double calibration = design.distances.size() > 1 ? design.distances[1] / 10.0 : 1.5;
    if (std::fabs(metres - calibration) < 1e-6)
        return tempC;
    const double *f = kAirFit;
    const double a = f[0] * metres + f[1];
    const double b = f[2] * metres + f[3];
    const double c = f[4] * metres + f[5];
    // The fit rises steeply over the calibrated span: Newton from the target.
    double x = tempC;
    for (int i = 0; i < 20; ++i) {
        const double step = (a * x * x + b * x + c - tempC) / (2.0 * a * x + b);
        x -= step;
        if (std::fabs(step) < 1e-9)
            break;
    }
    return x;
}

void SimFrameModel::setFixedPattern(double amplitude, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-amplitude, amplitude);
    for (double &p : m_pattern) {
        p = amplitude > 0.0 ? dist(rng) : 0.0;
    }
}

void SimFrameModel::setNoise(double sigma, uint32_t seed)
{
    m_noiseSigma = sigma;
    m_rng.seed(seed);
}

void SimFrameModel::nuc(double shutterC, double fpaC)
{
    m_refShutterC = shutterC;
    m_refFpaC = fpaC;
    m_trim = m_pattern;
    ++m_nucCount;
}

const mkpackage::PackageDesign &SimFrameModel::activeDesign(const SimRegisterFile &regs) const
{
    const int mhz = m_clockHz / kHzPerMHz;
    const bool high = regGain(regs) == m_high.gain &&
                      regIntegration(regs) == static_cast<uint16_t>(mhz * m_high.integration);
    return high ? m_high : m_low;
}

double SimFrameModel::signalScale(const SimRegisterFile &regs) const
{
    const mkpackage::PackageDesign &design = activeDesign(regs);
    const int mhz = m_clockHz / kHzPerMHz;
    const int count0 = static_cast<uint16_t>(mhz * design.integration);
    if (count0 == 0) {
        return 0.0;
    }
    const double gain = (1.0 + regGain(regs)) / (1.0 + design.gain);
    const double integration = static_cast<double>(regIntegration(regs)) / count0;
    const double res = std::ldexp(1.0, regRes(regs) - (design.res & 0x0F));
    return gain * integration * res;
}

void SimFrameModel::render(const SimRegisterFile &regs, bool shutterClosed, double shutterC, double fpaC,
                           int16_t *out)
{
    const mkpackage::PackageDesign &design = activeDesign(regs);
    const double scale = signalScale(regs);
    // Raw values are relative to the shutter on the curve the scene is read on.
    const int curve = m_distance > 0.0 ? 1 : 0;
    const double reference = mkpackage::response_counts(design, m_refShutterC, m_refFpaC, curve);
    const double plate = mkpackage::response_counts(design, shutterC, fpaC, curve);
    std::normal_distribution<double> noise(0.0, m_noiseSigma > 0.0 ? m_noiseSigma : 1.0);
    // Scenes are mostly a few distinct temperatures, and each response is an
    // integral over the band: remember the responses of this frame.
    constexpr size_t kCached = 32;
    std::pair<float, double> cache[kCached];
    size_t cached = 0;
    auto responseOf = [&](float t) {
        for (size_t k = 0; k < cached; ++k)
            if (cache[k].first == t)
                return cache[k].second;
        const double r = m_distance > 0.0
                             ? mkpackage::response_counts(design, apparentFarTemp(design, t, m_distance), fpaC, 1)
                             : mkpackage::response_counts(design, t, fpaC, 0);
        if (cached < kCached)
            cache[cached++] = {t, r};
        return r;
    };
    for (int i = 0; i < PIXELS; ++i) {
        const double response = shutterClosed ? plate : responseOf(m_scene[i]);
        double v = scale * (response - reference) + m_pattern[i] - m_trim[i] + m_level;
        if (m_noiseSigma > 0.0) {
            v += noise(m_rng);
        }
        out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
}
