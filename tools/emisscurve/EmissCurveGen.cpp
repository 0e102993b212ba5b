#include "EmissCurveGen.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Long-wave band of the uncooled microbolometer, micrometres.
constexpr double kBandLow = 8.0;
constexpr double kBandHigh = 14.0;
constexpr int kSimpsonIntervals = 120;  // even
// First and second radiation constants for wavelengths in micrometres:
// c1L = 2hc^2 in W um^4 / (m^2 sr), c2 = hc/k in um K.
constexpr double kC1L = 1.191042972e8;
constexpr double kC2 = 1.438776877e4;
constexpr double kKelvin = 273.15;

// Rows that pin the radiance scale: (temperature in C, table position). Between
// two rows the position is linear in band radiance. The end rows sit half a step
// inside the clamped plateaus so that rounding puts the first -45.0 C and the
// first 2100.0 C exactly at entries 1811 and 40049.
struct Anchor {
    double tempC;
    double index;
};
constexpr Anchor kAnchors[] = {
    {-44.95, 1811.5}, {0.0, 1896.0},     {100.0, 2282.0},    {500.0, 6123.0},
    {1000.0, 13471.0}, {2000.0, 35970.0}, {2099.95, 40048.5},
};
constexpr int kAnchorCount = sizeof(kAnchors) / sizeof(kAnchors[0]);

constexpr int kBottom = -450;   // -45.0 C
constexpr int kTop = 21000;     // 2100.0 C
constexpr int kMaxStep = 6;

// Temperatures are searched on a grid of this step (C); between grid points the
// radiance is interpolated linearly, which is far below a tenth of a degree.
constexpr double kGridLow = -60.0;
constexpr double kGridHigh = 2200.0;
constexpr double kGridStep = 0.01;

double planck(double lambdaUm, double kelvin)
{
    return kC1L / (std::pow(lambdaUm, 5) * std::expm1(kC2 / (lambdaUm * kelvin)));
}

}  // namespace

double emiss_band_radiance(double tempC)
{
    const double kelvin = tempC + kKelvin;
    const double h = (kBandHigh - kBandLow) / kSimpsonIntervals;
    double sum = planck(kBandLow, kelvin) + planck(kBandHigh, kelvin);
    for (int k = 1; k < kSimpsonIntervals; ++k)
        sum += (k % 2 ? 4.0 : 2.0) * planck(kBandLow + k * h, kelvin);
    return sum * h / 3.0;
}

std::string emiss_curve_generate(int16_t *out)
{
    // Below 0 C the scale follows the tangent of the band radiance at 0 C. The
    // table spends only 85 positions on the last 45 degrees above its -45 C floor;
    // on the true curve, which flattens towards the cold end, that would leave
    // gaps of 8 tenths between neighbouring entries, the tangent keeps them even.
    const double slopeAtZero = (emiss_band_radiance(0.05) - emiss_band_radiance(-0.05)) / 0.1;
    const double radAtZero = emiss_band_radiance(0.0);
    auto scaleRadiance = [&](double tempC) {
        return tempC >= 0.0 ? emiss_band_radiance(tempC) : radAtZero + slopeAtZero * tempC;
    };

    double anchorRad[kAnchorCount];
    for (int k = 0; k < kAnchorCount; ++k)
        anchorRad[k] = scaleRadiance(kAnchors[k].tempC);

    // Table position of a radiance: piecewise linear through the anchor rows,
    // the end segments extended beyond them.
    auto position = [&](double rad) {
        int k = 0;
        while (k < kAnchorCount - 2 && rad > anchorRad[k + 1])
            ++k;
        const double f = (rad - anchorRad[k]) / (anchorRad[k + 1] - anchorRad[k]);
        return kAnchors[k].index + f * (kAnchors[k + 1].index - kAnchors[k].index);
    };

    const int gridCount = static_cast<int>((kGridHigh - kGridLow) / kGridStep) + 1;
    std::vector<double> gridPos(gridCount);
    for (int g = 0; g < gridCount; ++g)
        gridPos[g] = position(scaleRadiance(kGridLow + g * kGridStep));

    int g = 0;
    for (int i = 0; i < EMISS_CURVE_LEN; ++i) {
        while (g < gridCount - 2 && gridPos[g + 1] < i)
            ++g;
        const double f = (i - gridPos[g]) / (gridPos[g + 1] - gridPos[g]);
        const double tempC = kGridLow + (g + f) * kGridStep;
        long tenths = std::lround(tempC * 10.0);
        if (tenths < kBottom)
            tenths = kBottom;
        if (tenths > kTop)
            tenths = kTop;
        out[i] = static_cast<int16_t>(tenths);
    }

    struct Row {
        int index;
        int value;
    };
    static constexpr Row kRows[] = {{0, kBottom},   {1811, kBottom}, {1896, 0},
                                    {2282, 1000},   {6123, 5000},    {13471, 10000},
                                    {35970, 20000}, {40049, kTop},   {EMISS_CURVE_LEN - 1, kTop}};
    char why[96];
    for (const Row &row : kRows) {
        if (out[row.index] != row.value) {
            std::snprintf(why, sizeof why, "entry %d is %d, not %d", row.index, out[row.index], row.value);
            return why;
        }
    }
    if (out[1812] == kBottom || out[40048] == kTop)
        return "the plateaus reach beyond entries 1811 and 40049";
    for (int i = 1; i < EMISS_CURVE_LEN; ++i) {
        const int step = out[i] - out[i - 1];
        if (step < 0 || step > kMaxStep) {
            std::snprintf(why, sizeof why, "step %d at entry %d", step, i);
            return why;
        }
    }
    return {};
}
