#include "SimRunOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool whole_number(const std::string &text, long *out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < 1)
        return false;
    *out = v;
    return true;
}

bool positive_number(const std::string &text, double *out)
{
    if (text.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0.0)
        return false;
    *out = v;
    return true;
}

}  // namespace

const char *sim_run_usage(void)
{
    return "Usage: run-sim [options]\n"
           "Runs the device's thermal bring-up and frame thread on the simulated board and prints one JSON\n"
           "object per second on standard output; progress and the firmware's own lines go to standard error.\n"
           "\n"
           "  --scene FILE       scene as JSON (default: a 22 C room, a 36.5 C face over the centre, an 80 C cup):\n"
           "                     {\"background_c\": 22, \"objects\": [\n"
           "                       {\"shape\": \"disc\", \"x\": 52, \"y\": 42, \"radius\": 18, \"temp_c\": 36.5},\n"
           "                       {\"shape\": \"rect\", \"x\": 88, \"y\": 38, \"width\": 18, \"height\": 30,\n"
           "                        \"temp_c\": 80}]}\n"
           "                     positions and sizes in detector pixels (120 x 90), temperatures -30..500 C\n"
           "  --seconds N        run for N seconds (default 10)\n"
           "  --frames N         run until the library accepted N frames instead\n"
           "  --png-every N      write every N-th picture as PNG (needs --out)\n"
           "  --out DIR          folder for the PNG files (made when missing)\n"
           "  --unthrottled      no 25 fps pacing: the detector delivers as fast as frames are taken\n"
           "  --help             this text\n"
           "\n"
           "Each line: {\"t_s\", \"fps\", \"centre_c\", \"max_c\", \"min_c\", \"range\",\n"
           "            \"frame_us\": {\"isp\", \"point\", \"matrix\", \"handover\"}} (temperatures null before the\n"
           "first measurement; frame_us are means per measured frame in microseconds).\n"
           "Exit status 2 on a bad option or scene.\n";
}

bool sim_run_parse(int argc, const char *const *argv, SimRunOptions *o, std::string *error)
{
    bool seconds_given = false;
    bool png_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        const size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        auto take = [&](const char *what) {
            if (has_value)
                return true;
            if (i + 1 >= argc) {
                *error = arg + " needs " + what;
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o->help = true;
        } else if (arg == "--unthrottled") {
            o->unthrottled = true;
        } else if (arg == "--scene") {
            if (!take("a file"))
                return false;
            o->sceneFile = value;
        } else if (arg == "--out") {
            if (!take("a folder"))
                return false;
            o->outDir = value;
        } else if (arg == "--seconds") {
            if (!take("a number"))
                return false;
            if (!positive_number(value, &o->seconds)) {
                *error = "--seconds takes a positive number, not \"" + value + "\"";
                return false;
            }
            seconds_given = true;
        } else if (arg == "--frames" || arg == "--png-every") {
            if (!take("a whole number"))
                return false;
            long *target = arg == "--frames" ? &o->frames : &o->pngEvery;
            if (!whole_number(value, target)) {
                *error = arg + " takes a whole number from 1, not \"" + value + "\"";
                return false;
            }
            png_given = png_given || arg == "--png-every";
        } else {
            *error = "unknown option \"" + std::string(argv[i]) + "\"";
            return false;
        }
        if ((arg == "--help" || arg == "--unthrottled") && has_value) {
            *error = arg + " takes no value";
            return false;
        }
    }
    if (seconds_given && o->frames > 0) {
        *error = "--seconds and --frames exclude each other";
        return false;
    }
    if (png_given != !o->outDir.empty()) {
        *error = png_given ? "--png-every needs --out" : "--out needs --png-every";
        return false;
    }
    return true;
}
