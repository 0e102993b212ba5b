// The NORMAL matrix keeps its table of temperatures between calls and converts
// only raw values it has not converted yet. Every input of the conversion that
// changes between two matrices must make it start afresh: a kept temperature of
// old inputs would be a wrong reading that nothing else shows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "measure_fixture.h"

namespace {

using measure_test::PackageMeasure;

constexpr int W = 120, H = 90;
constexpr float kDistance = 0.5f;

// The package writer's curves with every correction's values away from
// neutral, so that each switch and value below moves the readings, and a frame
// of a gradient with a hot corner.
struct Scene {
    Scene()
    {
        m.settle(25.0f, 22.0f);
        Mt_Params &p = params();
        p.realTimeLensTemp = 27.0f;
        p.orinalShutterTemp = 24.0f;
        p.shutterCorr = 1;
        p.humidity = 0.9f;
        p.transmit = 0.8f;
        p.transTemp = 40.0f;
        p.extraTransmit = 0.7f;
        p.extraTransTemp = 35.0f;
        p.environTemp = 20.0f;
        p.tempA0 = p.tempA1 = 1.1f;
        p.tempB0 = p.tempB1 = 0.5f;
        p.lowShutterCorrK = 30.0f;
        m.mt.refreshCoreParaInfo();
        frame.resize(W * H);
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                frame[r * W + c] = m.sceneY16(20.0 + 0.05 * c + (r > 40 && c > 60 ? 30.0 : 0.0), 22.0);
    }

    Mt_Params &params() { return *m.mt.getMtParams(); }

    std::vector<float> matrix(float distance = kDistance, const std::vector<short> *image = nullptr)
    {
        std::vector<float> out(W * H, -999.0f);
        const short *y16 = image ? image->data() : frame.data();
        EXPECT_EQ(m.mt.calcTempMatrix(const_cast<short *>(y16), W, H, distance, 0, 0, W, H, ITA_NORMAL_MATRIX,
                                      out.data()),
                  0);
        return out;
    }

    // The point conversion of one raw value at a distance: what every pixel
    // of a NORMAL matrix must read.
    float point(short v, float distance)
    {
        float t = -999.0f;
        EXPECT_EQ(m.pointAt(v, distance, t), 0);
        return t;
    }

    // Pixels of `out` that do not read the point conversion of `image`.
    int wrongPixels(const std::vector<float> &out, const std::vector<short> &image, float distance)
    {
        std::map<short, float> exact;
        int wrong = 0;
        for (int i = 0; i < W * H; ++i) {
            auto it = exact.find(image[i]);
            if (it == exact.end())
                it = exact.emplace(image[i], point(image[i], distance)).first;
            wrong += out[i] != it->second;
        }
        return wrong;
    }

    PackageMeasure m;
    std::vector<short> frame;
};

TEST(NormalTable, EveryInputOfTheConversionStartsTheTableAfresh)
{
    struct Case {
        const char *input;
        std::function<void(Scene &)> change;
        float distance = kDistance;
        std::function<void(Scene &)> before = nullptr;   // makes the input count for this frame
    };
    auto mixedLens = [](Scene &t) { t.params().fieldType = ITA_ANGLE_50; };
    const Case cases[] = {
        {"curve values rewritten in place", [](Scene &t) { t.m.loadGear(0); }},
        {"range", [](Scene &t) { t.m.mt.changeRange(ITA_INDUSTRY_HIGH, static_cast<ITAFieldAngle>(t.params().fieldType)); }},
        {"gear", [](Scene &t) { t.m.mt.core()->refreshGear(1); }},
        {"lens", [](Scene &t) { t.params().fieldType = ITA_ANGLE_50; }},
        {"shutter temperature at the last closing", [](Scene &t) { t.params().currentShutterTemp = 26.0f; }},
        {"shutter temperature at start-up", [](Scene &t) { t.params().orinalShutterTemp = 22.0f; }},
        {"lens temperature", [](Scene &t) { t.params().realTimeLensTemp = 29.0f; }},
        {"lens temperature at the last closing", [](Scene &t) { t.params().currentLensTemp = 24.0f; }},
        {"FPA temperature", [](Scene &t) { t.params().realTimeFpaTemp = 24.0f; }},
        {"emissivity", [](Scene &t) { t.params().emiss = 0.7f; }},
        {"distance of the matrix", [](Scene &) {}, 1.0f},
        {"reflected temperature", [](Scene &t) { t.params().reflectTemp = 60.0f; }},
        {"humidity", [](Scene &t) { t.params().humiCorr = 1, t.params().humidity = 0.95f; }},
        {"transmittance", [](Scene &t) { t.params().transCorr = 1, t.params().transmit = 0.6f; }},
        {"medium temperature", [](Scene &t) { t.params().transCorr = 1, t.params().transTemp = 10.0f; }},
        {"ambient correction switch", [](Scene &t) { t.params().environCorr = 1; }},
        {"lens drift switch", [](Scene &t) { t.params().lensCorr = 0; }},
        {"shutter drift switch", [](Scene &t) { t.params().shutterCorr = 0; }},
        {"distance switch", [](Scene &t) { t.params().distanceCompen = 0; }},
        {"emissivity switch", [](Scene &t) { t.params().emissCorr = 0; }},
        {"transmittance switch", [](Scene &t) { t.params().transCorr = 1; }},
        {"second medium switch", [](Scene &t) { t.params().extraTransCorr = 1; }},
        {"humidity switch", [](Scene &t) { t.params().humiCorr = 1; }},
        {"final correction switch", [](Scene &t) { t.params().tempCorr = 1; }},
        {"near KF", [](Scene &t) { t.params().nearKFAuto = 9000.0f; }, kDistance, mixedLens},
        {"far KF", [](Scene &t) { t.params().farKFManual = 11000.0f; }},
        {"near B", [](Scene &t) { t.params().nearBManual = 150.0f; }, kDistance, mixedLens},
        {"far B", [](Scene &t) { t.params().farBAuto = -120.0f; }},
        {"global gain", [](Scene &t) { t.params().fKf = 9500.0f; }},
        {"raw offset", [](Scene &t) { t.params().sDeltaY16 = 40; }},
        {"distance polynomial", [](Scene &t) { t.params().coefB2 += 0.05f; }},
    };
    // One scene (its curves take long to make), put back after every case.
    Scene scene;
    const Mt_Params start = scene.params();
    const std::vector<short> curves = scene.m.curves;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        scene.params() = start;
        scene.m.curves = curves;
        scene.m.mt.refreshCoreParaInfo();
        if (c.before)
            c.before(scene);
        const std::vector<float> before = scene.matrix();   // the table as the change finds it
        c.change(scene);
        const std::vector<float> after = scene.matrix(c.distance);
        EXPECT_EQ(scene.wrongPixels(after, scene.frame, c.distance), 0);
        EXPECT_NE(after, before) << "the change must move readings of this frame";
    }
}

// Unchanged inputs: a frame whose range reaches beyond the converted values,
// one inside them and one apart from them all read exactly.
TEST(NormalTable, KeptTableServesWiderNarrowerAndDistantFrames)
{
    Scene scene;
    scene.matrix();
    const std::vector<short> &frame = scene.frame;
    std::vector<short> image = frame;
    const struct {
        const char *frame;
        int shift;   // added to every raw value
        int spread;  // times the raw values' distance from the first pixel
    } frames[] = {{"wider", 0, 2}, {"narrower", 0, 0}, {"shifted up", 300, 1}, {"far above", 6000, 1},
                  {"below", -800, 1}};
    for (const auto &f : frames) {
        SCOPED_TRACE(f.frame);
        for (int i = 0; i < W * H; ++i)
            image[i] = static_cast<short>(frame[0] + f.shift + (frame[i] - frame[0]) * f.spread);
        EXPECT_EQ(scene.wrongPixels(scene.matrix(kDistance, &image), image, kDistance), 0);
    }
}

}  // namespace
