// Arbitrary scene files: nothing may crash; a scene taken keeps every value in
// the ranges the detector bench relies on, and a refused one leaves the scene
// as it was with an error of one line that shows no raw control byte.
#include "SimScene.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool in(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SimScene s = SimScene::room();
    std::string error;
    if (!s.parse(std::string(reinterpret_cast<const char *>(data), size), &error)) {
        if (error.empty() || s.objects.size() != 2)
            abort();
        for (const char c : error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                abort();
        return 0;
    }
    bool ok = in(s.backgroundC, SimScene::MIN_C, SimScene::MAX_C);
    for (const SimSceneObject &o : s.objects)
        ok = ok && in(o.tempC, SimScene::MIN_C, SimScene::MAX_C) && in(o.x, -1000, 1000) && in(o.y, -1000, 1000) &&
             (o.shape == SimSceneObject::Shape::Disc ? in(o.radius, 0, 1000)
                                                     : in(o.width, 0, 1000) && in(o.height, 0, 1000));
    if (!ok)
        abort();
    return 0;
}
