// Arbitrary key scripts: nothing may crash or take unbounded memory; a script
// taken gives steps in time order that the player can perform (a known button,
// a point on the screen, a charge in percent, a file name without control
// bytes), and a refused one gives one whole line naming the script and its
// line, with no raw control byte, and no steps.
#include "SimKeyScript.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool printable(const std::string &s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<SimAction> steps;
    std::string error;
    if (!sim_key_script_parse(std::string(reinterpret_cast<const char *>(data), size), "keys.txt", &steps, &error)) {
        if (!steps.empty() || error.rfind("keys.txt:", 0) != 0 || !printable(error))
            abort();
        return 0;
    }
    double last = 0.0;
    for (const SimAction &a : steps) {
        bool ok = std::isfinite(a.t) && a.t >= last && a.line >= 1;
        switch (a.kind) {
        case SimActionKind::Button:
            ok = ok && a.button != nullptr;
            break;
        case SimActionKind::Touch:
            ok = ok && a.x >= 0 && a.x < 320 && a.y >= 0 && a.y < 240;
            break;
        case SimActionKind::Battery:
            ok = ok && a.percent >= 0 && a.percent <= 100;
            break;
        case SimActionKind::Charger:
            ok = ok && !a.text.empty();
            break;
        case SimActionKind::MeterNext:
            break;
        case SimActionKind::Screenshot:
            ok = ok && !a.text.empty() && printable(a.text);
            break;
        }
        if (!ok)
            abort();
        last = a.t;
    }
    return 0;
}
